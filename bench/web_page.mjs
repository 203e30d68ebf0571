// The page's weight and start-up: the files it transfers, and the time from
// navigation to a usable sheet in headless chromium, side by side in the same
// run with the bare sheet (the same HTML and stylesheet, no script, no engine).
// Goals: at most 1.5 times the bare sheet's time, at most 300 KB transferred.
//
//   node bench/web_page.mjs PAGE_DIR BARE_DIR [ROUNDS]
//
// bash bench/web.sh builds both folders and runs this.
import { readdirSync, statSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { launchChromium, serveFolder } from '../tests/web/browser.mjs';

const [pageDir, bareDir] = process.argv.slice(2, 4).map((p) => resolve(p));
const rounds = Number(process.argv[4] ?? 21);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = sorted.length >> 1;
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// Milliseconds from navigation to a usable sheet: the load event, and for the
// page also its engine being ready. Each kind keeps one tab, as a reader
// would, with the browser's cache off, so every round loads every file.
async function openTab(browser) {
  const context = await browser.newContext({ viewport: { width: 816, height: 473 } });
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  const sizes = new Map();
  page.on('response', async (response) => {
    try { sizes.set(response.url(), (await response.body()).length); } catch { /* no body */ }
  });
  return { context, page, sizes };
}

async function startUp(tab, url, withEngine) {
  tab.sizes.clear();
  await tab.page.goto(url, { waitUntil: 'load' });
  if (withEngine) await tab.page.waitForSelector('html[data-engine="ready"]');
  const ms = await tab.page.evaluate((withEngine) => {
    const load = performance.getEntriesByType('navigation')[0].loadEventEnd;
    if (!withEngine) return load;
    return Math.max(load, performance.getEntriesByName('ladder-ready')[0].startTime);
  }, withEngine);
  return { ms, bytes: [...tab.sizes.values()].reduce((a, b) => a + b, 0) };
}

const page = await serveFolder(pageDir);
const bare = await serveFolder(bareDir);
const browser = await launchChromium();
const pageTimes = [];
const bareTimes = [];
let pageBytes = 0;
let bareBytes = 0;
try {
  const pageTab = await openTab(browser);
  const bareTab = await openTab(browser);
  // A first round of each warms the browser itself; it is not counted.
  await startUp(pageTab, page.url, true);
  await startUp(bareTab, bare.url, false);
  for (let round = 0; round < rounds; ++round) {
    const a = await startUp(pageTab, page.url, true);
    const b = await startUp(bareTab, bare.url, false);
    pageTimes.push(a.ms);
    bareTimes.push(b.ms);
    pageBytes = a.bytes;
    bareBytes = b.bytes;
  }
} finally {
  await browser.close();
  await page.close();
  await bare.close();
}

console.log('The page\'s files (as served; gzip -9 for a host that compresses):');
let total = 0;
for (const name of readdirSync(pageDir).filter((n) => !n.startsWith('ladder-calc')).sort()) {
  const bytes = statSync(join(pageDir, name)).size;
  total += bytes;
  const gz = gzipSync(readFileSync(join(pageDir, name)), { level: 9 }).length;
  console.log(`  ${name.padEnd(18)} ${String(bytes).padStart(8)} bytes  ${String(gz).padStart(8)} gzipped`);
}
console.log(`  ${'total'.padEnd(18)} ${String(total).padStart(8)} bytes`);
const pageMs = median(pageTimes);
const bareMs = median(bareTimes);
console.log(`Transferred at start: page ${(pageBytes / 1000).toFixed(1)} kB, bare sheet ${(bareBytes / 1000).toFixed(1)} kB`);
console.log(`Navigation to a usable sheet, median of ${rounds} alternating rounds, cache off:`);
console.log(`  page (engine ready)   ${pageMs.toFixed(1)} ms   (min ${Math.min(...pageTimes).toFixed(1)}, max ${Math.max(...pageTimes).toFixed(1)})`);
console.log(`  bare sheet (load)     ${bareMs.toFixed(1)} ms   (min ${Math.min(...bareTimes).toFixed(1)}, max ${Math.max(...bareTimes).toFixed(1)})`);
const ratio = pageMs / bareMs;
console.log(`goal: at most 1.5x the bare sheet: ${ratio.toFixed(2)}x, ${ratio <= 1.5 ? 'met' : 'not met'}`);
console.log(`goal: at most 300 KB transferred: ${(pageBytes / 1000).toFixed(1)} kB, ${pageBytes <= 300000 ? 'met' : 'not met'}`);
