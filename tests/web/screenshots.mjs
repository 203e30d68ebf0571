// Screenshots of the page for docs/, taken as the desktop's are: the sheet after
// a run of 1200 / 1000 by keyboard, the About window, and the error box; and
// the sheet on a phone, before and after a run by taps.
//
//   node tests/web/screenshots.mjs WEB_DIR DOCS_DIR
import { join, resolve } from 'node:path';
import { launchChromium, serveFolder } from './browser.mjs';

const [webDir, docsDir] = process.argv.slice(2).map((p) => resolve(p));
const server = await serveFolder(webDir);
const browser = await launchChromium();
try {
  // The desktop's client area, menu bar included.
  const page = await browser.newPage({ viewport: { width: 816, height: 473 } });
  await page.goto(server.url);
  await page.waitForSelector('html[data-engine="ready"]');
  await page.keyboard.type('1200');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.type('1000');
  for (let i = 0; i < 6; ++i) await page.keyboard.press('Tab');
  await page.keyboard.press('Enter');
  await page.screenshot({ path: join(docsDir, 'web-page.png') });

  await page.keyboard.press('F10');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.locator('#AboutForm').screenshot({ path: join(docsDir, 'web-about.png') });
  await page.keyboard.press('Enter');

  await page.fill('#Edit2', 'abc');
  await page.click('#Button1');
  await page.locator('#ErrorBox').screenshot({ path: join(docsDir, 'web-error-box.png') });

  // A phone, upright: the sheet as it opens, and after a run by taps.
  const phone = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const onPhone = await phone.newPage();
  await onPhone.goto(server.url);
  await onPhone.waitForSelector('html[data-engine="ready"]');
  await onPhone.evaluate(() => document.activeElement.blur());
  await onPhone.screenshot({ path: join(docsDir, 'web-phone.png') });
  await onPhone.tap('#Edit1');
  await onPhone.keyboard.press('Control+A');
  await onPhone.keyboard.type('1200');
  await onPhone.keyboard.press('Enter');
  await onPhone.keyboard.press('Control+A');
  await onPhone.keyboard.type('1000');
  await onPhone.locator('#RadioGroup2Item1').tap();
  await onPhone.tap('#Button1');
  await onPhone.evaluate(() => document.activeElement.blur());
  await onPhone.evaluate(() => document.getElementById('Label1').scrollIntoView());
  await onPhone.screenshot({ path: join(docsDir, 'web-phone-results.png') });
  await phone.close();
  console.log(`saved web-page.png, web-about.png, web-error-box.png, web-phone.png and web-phone-results.png in ${docsDir}`);
} finally {
  await browser.close();
  await server.close();
}
