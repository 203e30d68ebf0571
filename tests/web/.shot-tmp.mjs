import { launchChromium, serveFolder } from './browser.mjs';
const [webDir, file, out] = process.argv.slice(2);
const server = await serveFolder(webDir);
const browser = await launchChromium();
try {
  for (const [name, opts] of [['desktop', { viewport: { width: 1024, height: 900 } }],
    ['phone', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }],
    ['calc', { viewport: { width: 816, height: 473 } }], ['calcphone', { viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true }]]) {
    const context = await browser.newContext(opts);
    const page = await context.newPage();
    const t0 = Date.now();
    await page.goto(server.url);
    await page.waitForSelector('html[data-engine="ready"]');
    if (name.startsWith('calc')) { await page.screenshot({ path: `${out}/${name}.png` }); await context.close(); continue; }
    await page.click('#ViewLink');
    await page.setInputFiles('#SeasonFile', file);
    await page.waitForFunction(() => document.querySelector('#SeasonTableBox tbody tr') || !document.getElementById('SeasonRefusal').hidden);
    await page.screenshot({ path: `${out}/${name}.png`, fullPage: true });
    await context.close();
  }
} finally { await browser.close(); await server.close(); }
