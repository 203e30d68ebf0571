'use strict';
// vantrel-ladder from CommonJS. The package is an ES module that waits for
// its WebAssembly engine at the top level, which require() cannot load; this
// entry hands out the ES module itself through a promise instead:
//
//   const { load } = require('vantrel-ladder');
//   load().then(({ processSheet }) => console.log(processSheet(['1200', 1000]).rows[0]));

let loading;

/** The package's ES module (processSheet, processMany, ...), once its engine is ready. */
function load() {
  if (!loading) loading = import('./index.js');
  return loading;
}

module.exports = { load };
