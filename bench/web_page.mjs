// The page's weight and start-up: the site's files (font included), and the
// time from navigation to a usable sheet in headless chromium, side by side in
// the same run with the bare sheet (the same HTML and stylesheet, no script,
// no engine): cold, every file from the host, and warm, the page's files from
// its service worker's cache; on a 390 x 844 phone with its processor slowed
// four times, as a mid-range phone runs. Goals: at most 1.3 times the bare
// sheet's time in both, the whole site at most 300 KB.
//
//   node bench/web_page.mjs PAGE_DIR BARE_DIR [ROUNDS]
//
// bash bench/web.sh builds both folders and runs this.
import { readdirSync, statSync, readFileSync } from 'node:fs';
import { join, relative, resolve } from 'node:path';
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
async function openTab(browser, { worker = false } = {}) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
    serviceWorkers: worker ? 'allow' : 'block',
  });
  const page = await context.newPage();
  const session = await context.newCDPSession(page);
  await session.send('Network.enable');
  await session.send('Network.setCacheDisabled', { cacheDisabled: true });
  await session.send('Emulation.setCPUThrottlingRate', { rate: 4 });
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
const warmTimes = [];
const warmBareTimes = [];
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
  // Warm: a first visit installs the worker; then every file comes from its cache.
  const warmTab = await openTab(browser, { worker: true });
  await startUp(warmTab, page.url, true);
  await warmTab.page.evaluate(() => navigator.serviceWorker.ready);
  await warmTab.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  const warmBareTab = await openTab(browser);
  await startUp(warmBareTab, bare.url, false);
  for (let round = 0; round < rounds; ++round) {
    warmTimes.push((await startUp(warmTab, page.url, true)).ms);
    warmBareTimes.push((await startUp(warmBareTab, bare.url, false)).ms);
  }
} finally {
  await browser.close();
  await page.close();
  await bare.close();
}

console.log('The site\'s files (as served; gzip -9 for a host that compresses):');
let total = 0;
const walk = (dir) => readdirSync(dir, { withFileTypes: true }).flatMap((entry) =>
  entry.isDirectory() ? walk(join(dir, entry.name)) : [join(dir, entry.name)]);
for (const file of walk(pageDir).sort()) {
  const bytes = statSync(file).size;
  total += bytes;
  const gz = gzipSync(readFileSync(file), { level: 9 }).length;
  console.log(`  ${relative(pageDir, file).padEnd(42)} ${String(bytes).padStart(8)} bytes  ${String(gz).padStart(8)} gzipped`);
}
console.log(`  ${'total'.padEnd(42)} ${String(total).padStart(8)} bytes`);
const report = (label, times, bareTimesOf) => {
  const pageMs = median(times);
  const bareMs = median(bareTimesOf);
  console.log(`Navigation to a usable sheet, ${label}, median of ${rounds} alternating rounds:`);
  console.log(`  page (engine ready)   ${pageMs.toFixed(1)} ms   (min ${Math.min(...times).toFixed(1)}, max ${Math.max(...times).toFixed(1)})`);
  console.log(`  bare sheet (load)     ${bareMs.toFixed(1)} ms   (min ${Math.min(...bareTimesOf).toFixed(1)}, max ${Math.max(...bareTimesOf).toFixed(1)})`);
  const ratio = pageMs / bareMs;
  console.log(`goal: at most 1.3x the bare sheet, ${label}: ${ratio.toFixed(2)}x, ${ratio <= 1.3 ? 'met' : 'not met'}`);
};
console.log(`Transferred at start: page ${(pageBytes / 1000).toFixed(1)} kB, bare sheet ${(bareBytes / 1000).toFixed(1)} kB`);
report('cold (cache off, no worker)', pageTimes, bareTimes);
report('warm (the service worker\'s cache; bare sheet cache off)', warmTimes, warmBareTimes);
console.log(`goal: the site at most 300 KB: ${(total / 1000).toFixed(1)} kB, ${total <= 300000 ? 'met' : 'not met'}`);
