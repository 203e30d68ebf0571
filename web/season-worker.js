// The season's replay off the page's thread: a long season would otherwise
// hold the page still while it plays. The season's module, from the same file
// the page would load (kept by the service worker); a file's bytes in, the
// outputs out.
'use strict';

importScripts('season-engine.js');

// The script starts the module as it runs.
const engineReady = self.seasonEngine;

self.addEventListener('message', async (event) => {
  const engine = await engineReady;
  const { refused, outputs } = engine.replaySeason(event.data);
  self.postMessage({ refused, outputs }, outputs.map((output) => output.buffer));
});
