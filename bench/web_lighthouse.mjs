// Lighthouse (pinned in bench/lighthouse's lock file) on Debian's chromium, with its
// mobile and desktop presets, over http://127.0.0.1: the mobile preset three
// times, since its score varies from run to run. Goals: performance at least
// 0.95 in every run; every accessibility audit passing but the contrast of the
// design's own colours on the window's layout (desktop); best practices 1.00;
// SEO at least 0.9.
//
//   node bench/web_lighthouse.mjs PAGE_DIR
//
// bash bench/web.sh builds the page and runs this.
import { createRequire } from 'node:module';
import { resolve } from 'node:path';
import { CHROMIUM, CHROMIUM_FLAGS, serveFolder } from '../tests/web/browser.mjs';

const require = createRequire(new URL('./lighthouse/package.json', import.meta.url));
const { default: lighthouse } = await import(require.resolve('lighthouse'));
const { default: desktopConfig } = await import(require.resolve('lighthouse/core/config/desktop-config.js'));
const chromeLauncher = await import(require.resolve('chrome-launcher'));

const pageDir = resolve(process.argv[2] ?? 'build/web');
const server = await serveFolder(pageDir);
const chrome = await chromeLauncher.launch({
  chromePath: CHROMIUM,
  chromeFlags: ['--headless=new', ...CHROMIUM_FLAGS],
});
let failed = false;
try {
  const runs = [['mobile', undefined], ['mobile', undefined], ['mobile', undefined], ['desktop', desktopConfig]];
  for (const [preset, config] of runs) {
    const { lhr } = await lighthouse(server.url, { port: chrome.port, logLevel: 'error', output: 'json' }, config);
    const score = (id) => lhr.categories[id].score;
    const failing = lhr.categories.accessibility.auditRefs
      .map((ref) => lhr.audits[ref.id])
      .filter((audit) => audit.score !== null && audit.score < 1 && audit.scoreDisplayMode !== 'notApplicable');
    // The design's own colours (the About window's blue on black; on the
    // window's layout its small texts) are the one exception allowed, and only on the desktop.
    const allowed = (audit) => preset === 'desktop' && audit.id === 'color-contrast';
    const goals = [
      ['performance', score('performance'), score('performance') >= 0.95],
      ['accessibility', score('accessibility'), failing.every(allowed)],
      ['best practices', score('best-practices'), score('best-practices') === 1],
      ['seo', score('seo'), score('seo') >= 0.9],
    ];
    console.log(`Lighthouse ${lhr.lighthouseVersion}, ${preset} preset, ${lhr.environment.hostUserAgent.match(/Chrome\/[\d.]+/)?.[0]}:`);
    for (const [name, value, met] of goals) {
      console.log(`  ${name.padEnd(15)} ${value.toFixed(2)}  ${met ? 'met' : 'not met'}`);
      failed ||= !met;
    }
    for (const audit of failing) {
      const nodes = (audit.details?.items ?? []).map((item) => item.node?.selector).filter(Boolean);
      console.log(`  failing accessibility audit: ${audit.id}${allowed(audit) ? ' (allowed: the design\'s colours)' : ''}: ${nodes.join(', ')}`);
    }
    for (const id of ['first-contentful-paint', 'largest-contentful-paint', 'total-blocking-time', 'cumulative-layout-shift']) {
      console.log(`  ${lhr.audits[id].title.padEnd(28)} ${lhr.audits[id].displayValue}`);
    }
    for (const category of ['best-practices', 'seo']) {
      for (const ref of lhr.categories[category].auditRefs) {
        const audit = lhr.audits[ref.id];
        if (ref.weight > 0 && audit.score !== null && audit.score < 1) console.log(`  ${category}: ${audit.id} ${audit.title}`);
      }
    }
  }
} finally {
  await chrome.kill();
  await server.close();
}
process.exit(failed ? 1 : 0);
