import { launchChromium, serveFolder } from './browser.mjs';
const [webDir, file] = process.argv.slice(2);
const server = await serveFolder(webDir);
const browser = await launchChromium();
try {
  const page = await browser.newPage({ viewport: { width: 1024, height: 800 } });
  await page.goto(server.url);
  await page.waitForSelector('html[data-engine="ready"]');
  await page.click('#ViewLink');
  await page.evaluate(() => {
    window.longest = 0;
    new PerformanceObserver((list) => { for (const e of list.getEntries()) window.longest = Math.max(window.longest, e.duration); })
      .observe({ type: 'longtask' });
  });
  const t0 = Date.now();
  await page.setInputFiles('#SeasonFile', file);
  const busySeen = await page.evaluate(() => document.getElementById('SeasonView').getAttribute('aria-busy'));
  await page.waitForFunction(() => !document.getElementById('SeasonView').hasAttribute('aria-busy') && /jogadores/.test(document.getElementById('SeasonState').textContent), null, { timeout: 120000 });
  const t1 = Date.now();
  console.log(JSON.stringify({ ms: t1 - t0, busySeen, longestTaskMs: await page.evaluate(() => window.longest),
    rows: await page.evaluate(() => document.querySelectorAll('#SeasonTable tbody tr').length) }));
} finally { await browser.close(); await server.close(); }
