// The page's service worker: keeps the site's own files from the first visit
// and serves them without the network. The build writes CACHE (named after a
// hash of every file) and FILES (every file with the SHA-256 of its bytes)
// into the copy it serves, so a new build is a new worker with a cache of its
// own, and the old cache goes as a whole.
'use strict';

const CACHE = '@CACHE@';
const FILES = @FILES@;

const hex = (buffer) => Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');

// A response's bytes if they are this build's file, else null.
async function ifBuilt(response, digest) {
  if (!response || !response.ok) return null;
  const body = await response.arrayBuffer();
  return hex(await crypto.subtle.digest('SHA-256', body)) === digest ? { body, response } : null;
}

// One file (under each of its paths, "./" and "index.html" being one),
// downloaded at most once: the copy an earlier version kept, else the copy
// the browser holds from the page's own loading (the first visit), else a
// fresh one from the host. A copy is taken only if its bytes are this build's.
async function obtain(paths, digest) {
  for (const path of paths) {
    const kept = await ifBuilt(await caches.match(path), digest);
    if (kept) return kept;
  }
  for (const path of paths) {
    const held = await fetch(path, { cache: 'only-if-cached', mode: 'same-origin' }).catch(() => null);
    const loaded = await ifBuilt(held, digest);
    if (loaded) return loaded;
  }
  const response = await fetch(paths[0], { cache: 'reload' });
  if (!response.ok) throw new Error(`${paths[0]}: ${response.status}`);
  return { body: await response.arrayBuffer(), response };
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    const files = new Map();
    for (const [path, digest] of Object.entries(FILES)) files.set(digest, [...(files.get(digest) ?? []), path]);
    await Promise.all([...files].map(async ([digest, paths]) => {
      const { body, response } = await obtain(paths, digest);
      const init = { status: response.status, statusText: response.statusText, headers: response.headers };
      await Promise.all(paths.map((path) => cache.put(path, new Response(body, init))));
    }));
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const kept = await cache.match(request, { ignoreSearch: true });
    return kept ?? fetch(request);
  })());
});
