// The season's replay off the page's thread: a long season would otherwise
// hold the page still while it plays. The same module as the page's, from the
// same file (kept by the service worker); a file's bytes in, the outputs out.
'use strict';

importScripts('ladder-engine.js');

const engineReady = (() => {
  const text = self.ladderEngineWasm;
  self.ladderEngineWasm = null;
  const binary = atob(text);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
  return self.createLadderEngine({ wasmBinary: bytes });
})();

self.addEventListener('message', async (event) => {
  const engine = await engineReady;
  const { refused, outputs } = engine.replaySeason(event.data);
  self.postMessage({ refused, outputs }, outputs.map((output) => output.buffer));
});
