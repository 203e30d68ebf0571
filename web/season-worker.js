// The season's replay off the page's thread: a long season would otherwise
// hold the page still while it plays. The season's module, from the same file
// the page would load (kept by the service worker); a file's bytes in, the
// outputs out.
'use strict';

importScripts('season-engine.js');

const engineReady = (() => {
  const text = self.seasonEngineWasm;
  self.seasonEngineWasm = null;
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return self.createSeasonEngine({ wasmBinary: bytes });
})();

self.addEventListener('message', async (event) => {
  const engine = await engineReady;
  const { refused, outputs } = engine.replaySeason(event.data);
  self.postMessage({ refused, outputs }, outputs.map((output) => output.buffer));
});
