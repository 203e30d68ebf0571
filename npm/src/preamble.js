// Runs before emscripten's glue, which in Node expects CommonJS's require and
// __dirname; in a browser they stay unset and the glue does not ask for them.
const isNode = typeof process === 'object' && typeof process.versions === 'object' &&
  typeof process.versions.node === 'string';
const require = isNode ? (await import('node:module')).createRequire(import.meta.url) : undefined;
const __dirname = isNode ? require('node:path').dirname(require('node:url').fileURLToPath(import.meta.url)) : '';
