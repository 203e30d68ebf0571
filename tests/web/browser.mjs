// Debian's chromium, headless, driven by playwright-core, and a static server
// for the built page on 127.0.0.1 that records every request it gets.
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';
import { chromium } from 'playwright-core';

export const CHROMIUM = '/usr/bin/chromium';
export const CHROMIUM_FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// The browser named here, never one of playwright's own downloads.
export function launchChromium() {
  return chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_FLAGS, headless: true });
}

// A browser with a profile on disk: chromium deems nothing installable in an
// off-the-record context, which is what launchChromium's contexts are.
export function launchChromiumWithProfile(profileDir, options = {}) {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: CHROMIUM, args: CHROMIUM_FLAGS, headless: true, ...options,
  });
}

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.png': 'image/png',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
};

// Serves a folder as any static host would: files as they are, nothing else.
// caching is what the host says of them: 'none' (no caching headers at all),
// 'validators' (Last-Modified and ETag, answering a conditional request with
// 304, as most servers do), 'no-cache' (the same, to be asked again on every
// use) or 'max-age' (the same, good for ten minutes). requests holds every
// address asked for; responses each answer's path, status and the request's
// Sec-Fetch-Dest (what asked: "document", "script", ... or "empty" for a fetch).
export async function serveFolder(folder, { caching = 'none' } = {}) {
  const requests = [];
  const responses = [];
  const server = createServer(async (request, response) => {
    requests.push(request.url);
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = normalize(join(folder, path.endsWith('/') ? path + 'index.html' : path));
    const answer = (status, headers) => {
      responses.push({ path, status, dest: request.headers['sec-fetch-dest'] ?? '' });
      return response.writeHead(status, headers);
    };
    if (!file.startsWith(normalize(folder) + sep)) {
      answer(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      const headers = { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' };
      if (caching !== 'none') {
        headers['Last-Modified'] = (await stat(file)).mtime.toUTCString();
        headers.ETag = `"${createHash('sha256').update(body).digest('hex').slice(0, 32)}"`;
        if (caching === 'no-cache') headers['Cache-Control'] = 'no-cache';
        if (caching === 'max-age') headers['Cache-Control'] = 'max-age=600';
        if (request.headers['if-none-match'] === headers.ETag) {
          answer(304, headers).end();
          return;
        }
      }
      answer(200, headers).end(body);
    } catch {
      answer(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    responses,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
