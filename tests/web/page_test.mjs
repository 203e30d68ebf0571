// The calculator page in a real browser, used as a person would: keyboard,
// pointer, menus, the error box, the About window, and what the page may and
// may not do (requests, scripts, storage).
//
//   node page_test.mjs --web DIR --ui DIR --native LADDER_CALC CASE...
//
// DIR is the built page (build/web), --ui the windows' Designer files,
// LADDER_CALC the native program whose answers the page must give; the
// product name comes from the build facts (LADDER_PRODUCT_NAME, ctest sets it).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { createRequire } from 'node:module';
import { join, relative, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium, launchChromiumWithProfile, serveFolder } from './browser.mjs';

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  if (at < 0) return null;
  const [value] = args.splice(at, 2).slice(1);
  return value;
};
const webDir = resolve(option('--web') ?? 'build/web');
const uiDir = resolve(option('--ui') ?? 'ui/qt');
const nativeCalc = option('--native');
const caseNames = args;

const APPLICATION_TITLE = process.env.LADDER_PRODUCT_NAME;
if (!APPLICATION_TITLE) throw new Error('LADDER_PRODUCT_NAME: from the build (ctest sets it)');
// The windows as their Designer files give them, through the designs' reader.
const readDesign = (file) => JSON.parse(execFileSync('python3',
  [join(uiDir, '..', 'design', 'designfile.py'), join(uiDir, file)], { encoding: 'utf8' }));
const MAIN_DESIGN = readDesign('MainWindow.ui');
const ABOUT_DESIGN = readDesign('About.ui');
const [MAIN_WIDTH, MAIN_HEIGHT] = MAIN_DESIGN.outer_size;
const COLUMNS = ['win', 'loose', 'prob'];

// Every component of a design, each followed by its children.
function allComponents(design) {
  const all = [];
  const walk = (components) => components.forEach((component) => { all.push(component); walk(component.children); });
  walk(design.components);
  return all;
}
function designed(design, name) {
  const found = allComponents(design).find((component) => component.name === name);
  if (!found) throw new Error(`${name}: not in the design of ${design.name}`);
  return found;
}
// The main window's texts as designed: captions and the names a screen reader hears.
const MAIN_TEXT = (name) => designed(MAIN_DESIGN, name).text;
const MAIN_NAME = (name) => designed(MAIN_DESIGN, name).accessible_name;
const headingOf = (field) => allComponents(MAIN_DESIGN).find((c) => c.role === 'column heading' && c.sheet_field === field).text;
// The headings of the result columns (COLUMNS' order) and of the whole sheet (left to right).
const RESULT_HEADINGS = ['WinText', 'LossText', 'ProbText'].map(headingOf);
const SHEET_HEADINGS = ['RatingText', 'WinText', 'LossText', 'ProbText', 'Status'].map(headingOf);
const ROW_NAME = (row) => allComponents(MAIN_DESIGN).find((c) => c.role === 'row name' && c.sheet_row === row).text;
// A status group's items: fewer than 30 games, more than 30.
const STATUS_TEXTS = [0, 1].map((item) => MAIN_TEXT(`RadioGroup1Item${item}`));

// --- Helpers -----------------------------------------------------------------

// The native program's answer for one sheet: rows (null when not written) and the error.
function nativeAnswer(ratings, moreThan30Rows = []) {
  if (!nativeCalc) throw new Error('--native LADDER_CALC is needed for this case');
  const extra = moreThan30Rows.length ? ['-m', moreThan30Rows.join(',')] : [];
  let output;
  try {
    output = execFileSync(nativeCalc, ['--json', ...extra, '--', ...ratings]);
  } catch (error) {
    output = error.stdout;  // a failing sheet still answers, with exit status 1
  }
  return JSON.parse(output.toString());
}

async function results(page) {
  return page.evaluate((columns) => [1, 2, 3, 4].map((row) =>
    columns.map((column) => document.getElementById(`p${row}${column}`).textContent)), COLUMNS);
}

// The focused control: an id, or a status group's name for its radio items.
async function focused(page) {
  return page.evaluate(() => {
    const element = document.activeElement;
    if (element && element.type === 'radio') return `${element.name}[${element.value}]`;
    return element ? element.id || element.tagName : null;
  });
}

async function selection(page, id) {
  return page.evaluate((id) => {
    const field = document.getElementById(id);
    return [field.selectionStart, field.selectionEnd, field.value.length];
  }, id);
}

async function setRating(page, row, text) {
  await page.fill(`#Edit${row}`, text);
}

async function errorBox(page) {
  return page.evaluate(() => {
    const box = document.getElementById('ErrorBox');
    return {
      open: box.open,
      modal: box.matches(':modal'),
      title: document.getElementById(box.getAttribute('aria-labelledby')).textContent,
      text: document.getElementById('ErrorBoxText').textContent,
      childElements: document.getElementById('ErrorBoxText').children.length,
    };
  });
}

async function aboutBox(page) {
  return page.evaluate(() => {
    const about = document.getElementById('AboutForm');
    const rect = about.getBoundingClientRect();
    return { open: about.open, left: rect.left + scrollX, top: rect.top + scrollY, behind: about.classList.contains('behind') };
  });
}

async function openMenuItem(page, barItem, item) {
  await page.click(`#${barItem}`);
  await page.click(`#${item}`);
}


// Every file of the built site, as paths relative to it.
function siteFiles(dir = webDir) {
  return readdirSync(dir, { recursive: true, withFileTypes: true })
    .filter((entry) => entry.isFile())
    .map((entry) => relative(dir, join(entry.parentPath ?? entry.path, entry.name)).split('\\').join('/'))
    .sort();
}

// A new build published over a copy of the site: the files changed as given
// ({file: text => new text}), and the worker's list of files with their
// digests and its cache name made anew, as the build makes them. Returns the
// new cache name: the old one with "-2".
function publishNewBuild(dir, changes) {
  for (const [file, change] of Object.entries(changes)) {
    writeFileSync(join(dir, file), change(readFileSync(join(dir, file), 'utf8')));
  }
  const digest = (file) => createHash('sha256').update(readFileSync(join(dir, file))).digest('hex');
  let cache = null;
  const worker = readFileSync(join(dir, 'sw.js'), 'utf8')
    .replace(/const FILES = (\{[^;]*\});/, (_, files) => `const FILES = ${JSON.stringify(Object.fromEntries(
      Object.keys(JSON.parse(files)).map((path) => [path, digest(path === './' ? 'index.html' : path)])))};`)
    .replace(/const CACHE = "([^"]*)";/, (_, name) => `const CACHE = "${(cache = `${name}-2`)}";`);
  writeFileSync(join(dir, 'sw.js'), worker);
  return cache;
}

// Whether a box lies whole within the view and clear of the floating
// "Processar": a list of what is wrong, empty when nothing is.
async function underProcessar(page, selector) {
  return page.evaluate((selector) => {
    const box = document.querySelector(selector).getBoundingClientRect();
    const button = document.getElementById('Button1').getBoundingClientRect();
    const problems = [];
    if (box.top < 0 || box.bottom > innerHeight) problems.push(`${selector} out of the view: ${box.top}..${box.bottom} of ${innerHeight}`);
    if (box.top < button.bottom && box.bottom > button.top && box.left < button.right && box.right > button.left) {
      problems.push(`${selector} (${box.top}..${box.bottom}) under "Processar" (${button.top}..${button.bottom})`);
    }
    return problems;
  }, selector);
}

// The same, given a moment for the page to answer a change of the view.
async function clearOfProcessar(page, selector) {
  await page.waitForFunction((selector) => {
    const box = document.querySelector(selector).getBoundingClientRect();
    const button = document.getElementById('Button1').getBoundingClientRect();
    return box.top >= 0 && box.bottom <= innerHeight && (box.bottom <= button.top || box.top >= button.bottom);
  }, selector, { timeout: 2000 }).catch(() => {});
  return underProcessar(page, selector);
}

// Relative luminance of a CSS rgb() colour, and the contrast of two.
const luminance = (colour) => {
  const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
    const v = Number(c) / 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const contrast = (a, b) => {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
};

// Pages in a PDF that chromium wrote.
const pdfPages = (pdf) => (pdf.toString('latin1').match(/\/Type\s*\/Page[^s]/g) ?? []).length;

// A fresh page of the site in a context of its own, ready to use.
async function openSite(browser, url, options) {
  const context = await browser.newContext(options);
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForSelector('html[data-engine="ready"]');
  return { context, page };
}

// Media features that playwright does not set itself, through the DevTools protocol.
async function emulateMediaFeatures(page, features) {
  const session = await page.context().newCDPSession(page);
  await session.send('Emulation.setEmulatedMedia', { features });
  return session;
}

// Elements of the sheet that show text, and the controls a finger presses.
async function narrowLayoutFacts(page) {
  return page.evaluate(() => {
    const visible = (element) => {
      const box = element.getBoundingClientRect();
      const style = getComputedStyle(element);
      return box.width > 1 && box.height > 1 && style.visibility !== 'hidden' && style.display !== 'none'
        && style.clipPath === 'none';
    };
    const texts = [...document.querySelectorAll('#Form1 *')]
      .filter((element) => [...element.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim() !== ''))
      .filter(visible)
      .map((element) => ({ id: element.id || element.parentElement.id || element.tagName, size: parseFloat(getComputedStyle(element).fontSize) }));
    const targets = [...document.querySelectorAll('#Form1 .field, #Form1 .radioitem, #Form1 button')]
      .filter(visible)
      .map((element) => {
        const box = element.getBoundingClientRect();
        return { id: element.id || element.textContent, width: box.width, height: box.height };
      });
    return {
      scrollWidth: document.documentElement.scrollWidth,
      viewWidth: document.documentElement.clientWidth,
      texts,
      targets,
    };
  });
}

async function boxOf(page, selector) {
  return page.evaluate((selector) => {
    const box = document.querySelector(selector).getBoundingClientRect();
    return { left: box.left, top: box.top, right: box.right, bottom: box.bottom, width: box.width, height: box.height };
  }, selector);
}

// A run on a phone: taps and the on-screen keyboard only.
async function runByTaps(page) {
  const view = page.viewportSize();
  const facts = await narrowLayoutFacts(page);
  assert.ok(facts.scrollWidth <= facts.viewWidth, `no sideways scrolling: ${facts.scrollWidth} > ${facts.viewWidth}`);
  assert.deepEqual(facts.texts.filter((t) => t.size < 16), [], 'text at least 16 px');
  assert.deepEqual(facts.targets.filter((t) => t.width < 44 || t.height < 44), [], 'tap targets at least 44 x 44 px');

  // Per player, top to bottom: name, field, status, the three results side by side under their headings.
  for (let row = 1; row <= 4; ++row) {
    const name = await boxOf(page, `#Label${row}`);
    const field = await boxOf(page, `#Edit${row}`);
    const group = await boxOf(page, `#RadioGroup${row}`);
    const results = [];
    for (const column of COLUMNS) results.push(await boxOf(page, `#p${row}${column}`));
    assert.ok(name.bottom <= field.top && field.bottom <= group.top && group.bottom <= results[0].top, `row ${row} in one column`);
    assert.ok(results[0].top === results[1].top && results[1].top === results[2].top, `row ${row}'s results side by side`);
    assert.ok(results[2].right <= view.width, `row ${row}'s results within the view`);
    const headings = await page.evaluate((row) => ['win', 'loose', 'prob'].map((column) =>
      getComputedStyle(document.getElementById(`p${row}${column}`), '::before').content), row);
    assert.deepEqual(headings, RESULT_HEADINGS.map((text) => JSON.stringify(text)), 'each result under its heading');
    const hint = await page.locator(`#RadioGroup${row}Hint`);
    assert.ok(await hint.isVisible(), 'the hint is written under the group');
    assert.equal(await hint.textContent(), await page.getAttribute(`#RadioGroup${row}`, 'title'));
  }
  const instructions = await boxOf(page, '#Label21');
  assert.ok(instructions.top >= (await boxOf(page, '#p4prob')).bottom, 'the instructions after the rows');
  // Two players side by side where there is room (660 px, ladder.css), else one under another.
  const fields = [];
  for (let row = 1; row <= 4; ++row) fields.push(await boxOf(page, `#Edit${row}`));
  if (view.width >= 660) {
    assert.ok(fields[1].top === fields[0].top && fields[1].left >= fields[0].right + 8, 'players 1 and 2 side by side');
    assert.ok(fields[3].top === fields[2].top && fields[2].left === fields[0].left && fields[2].top > fields[0].bottom,
      'players 3 and 4 side by side under them');
  } else {
    assert.ok(fields.every((f) => f.left === fields[0].left), 'the players one under another');
  }

  // "Processar" within reach wherever the sheet is scrolled.
  for (const y of [0, 100000]) {
    await page.evaluate((y) => scrollTo(0, y), y);
    const button = await boxOf(page, '#Button1');
    assert.ok(button.top >= 0 && button.bottom <= view.height, `"Processar" in view at scroll ${y}`);
  }
  await page.evaluate(() => scrollTo(0, 0));

  // The keyboard: digits first, and its action key moves on without running anything.
  assert.equal(await page.getAttribute('#Edit1', 'inputmode'), 'numeric');
  assert.equal(await page.getAttribute('#Edit1', 'enterkeyhint'), 'next');
  await page.tap('#Edit1');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('1200');
  await page.keyboard.press('Enter');
  assert.equal(await focused(page), 'Edit2', 'the action key moves to the next field');
  await page.keyboard.press('Control+A');
  await page.keyboard.type('$3E8');
  await page.keyboard.press('Enter');
  assert.equal(await focused(page), 'Edit3');
  assert.deepEqual(await results(page), Array(4).fill(['0', '0', '0']), 'and runs nothing');
  await page.locator('#RadioGroup1Item1').tap();
  assert.equal(await page.isChecked('#RadioGroup1Item1 input'), true, 'a tap chooses a status');
  await page.tap('#Button1');
  const native = nativeAnswer(['1200', '$3E8', '0', '0'], [1]);
  assert.deepEqual(await results(page), native.rows.map((row) => row ?? ['0', '0', '0']));
  assert.equal((await narrowLayoutFacts(page)).scrollWidth <= view.width, true, 'still no sideways scrolling');

  // The About window and the error box fit the view, their texts 16 px and more.
  await page.tap('#Help1');
  await page.tap('#About1');
  const about = await boxOf(page, '#AboutForm');
  assert.ok(about.left >= 0 && about.right <= view.width && about.bottom <= view.height, 'About within the view');
  assert.ok((await narrowLayoutFacts(page)).scrollWidth <= view.width, 'About adds no sideways scrolling');
  const small = await page.evaluate(() => [...document.querySelectorAll('#AboutForm .client > *, #AboutFormCaption')]
    .filter((e) => e.textContent.trim() && parseFloat(getComputedStyle(e).fontSize) < 16).map((e) => e.id));
  assert.deepEqual(small, []);
  const ok = await boxOf(page, '#AboutButton1');
  assert.ok(ok.width >= 44 && ok.height >= 44);
  await page.tap('#AboutButton1');
  assert.equal((await aboutBox(page)).open, false);
  await page.fill('#Edit2', 'abc');
  await page.tap('#Button1');
  const box = await boxOf(page, '#ErrorBox');
  assert.ok(box.left >= 0 && box.right <= view.width, 'the error box within the view');
  const okButton = await boxOf(page, '#ErrorBoxOk');
  assert.ok(okButton.width >= 44 && okButton.height >= 44);
  await page.tap('#ErrorBoxOk');
  assert.equal((await errorBox(page)).open, false);
}

// An image of the page, read pixel by pixel in the page itself.
async function pixelsOf(page, clip) {
  const png = (await page.screenshot({ clip })).toString('base64');
  // Decoded in a blank page of its own: the calculator's policy admits no data: images.
  const scratch = await page.context().newPage();
  return scratch.evaluate(async ({ png }) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return { width: image.width, data: [...context.getImageData(0, 0, image.width, image.height).data] };
  }, { png }).finally(() => scratch.close());
}

// The share of an area's pixels that are dark, counted in the page itself.
async function darkShare(page, clip) {
  const png = (await page.screenshot({ clip, scale: 'css' })).toString('base64');
  const scratch = await page.context().newPage();
  return scratch.evaluate(async ({ png }) => {
    const image = new Image();
    image.src = `data:image/png;base64,${png}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    let dark = 0;
    for (let at = 0; at < data.length; at += 4) dark += data[at] + data[at + 1] + data[at + 2] < 192;
    return dark / (data.length / 4);
  }, { png }).finally(() => scratch.close());
}

// Names a screen reader hears, and axe-core's rules, with each window up. On
// the window's own layout the design's colours are let pass (see below).
async function accessibilityAudit(page, wide) {
    for (let row = 1; row <= 4; ++row) {
      await page.getByRole('textbox', { name: MAIN_NAME(`Edit${row}`), exact: true }).waitFor();
      const group = page.getByRole('group', { name: MAIN_NAME(`RadioGroup${row}`), exact: true });
      assert.equal(await group.getByRole('radio').count(), designed(MAIN_DESIGN, `RadioGroup${row}`).children.length);
      for (const column of COLUMNS) {
        assert.equal(await page.getByRole('status', { name: MAIN_NAME(`p${row}${column}`), exact: true }).count(), 1);
      }
    }
    assert.equal(await page.getByRole('menubar').getByRole('menuitem').count(), MAIN_DESIGN.menu_bar.menus.length);
    const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
    // Injected by the test driver, past the page's Content-Security-Policy.
    await page.evaluate(axeSource);
    // The About window's contact lines are blue on black by design (clBlue on
    // clBlack, 2.4:1), as the desktop draws them: on the window's layout the
    // one contrast let pass; the one-column layout draws them lighter.
    const designedBlue = wide ? ['#AboutLabel9', '#AboutLabel10', '#AboutLabel11'] : [];
    const audit = async (state) => {
      const violations = await page.evaluate(async (designedBlue) => (await window.axe.run(document)).violations
        .map((v) => ({
          ...v,
          nodes: v.nodes.filter((n) => !(v.id === 'color-contrast' && designedBlue.includes(n.target.join(' ')))),
        }))
        .filter((v) => v.nodes.length)
        .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`), designedBlue);
      assert.deepEqual(violations, [], `axe-core, ${state}`);
    };
    await audit('the sheet');
    await page.click('#File1');
    await audit('a menu open');
    await page.keyboard.press('Escape');
    await openMenuItem(page, 'Help1', 'About1');
    await audit('About shown');
    await setRating(page, 1, 'abc');
    await page.click('#Button1');
    await audit('the error box up');
}

// --- "Temporada" ---------------------------------------------------------------

// Season files: names with markup and a separator in them, two to four
// players, disconnects; CSV with ";" and CRLF as a Portuguese spreadsheet saves it.
const SEASON_JSONL = [
  '{"game": "g1", "players": ["ana", "bruno"], "winner": "ana", "disconnected": []}',
  '{"game": "g2", "players": ["bruno", "<b>zé & co</b>", "carla"], "winner": "carla", "disconnected": ["bruno"]}',
  '{"game": "g3", "players": ["ana", "bruno", "carla", "<b>zé & co</b>"], "winner": "<b>zé & co</b>", "disconnected": []}',
  '{"game": "g4", "players": ["dora", "ana"], "winner": "dora"}',
].join('\n') + '\n';
const SEASON_CSV = [
  'game;player1;player2;player3;player4;winner;disconnected',
  '1;ana;bruno;;;bruno;',
  '2;carla;ana;bruno;;ana;carla|bruno',
  '3;dora;"e;f";;;"e;f";',
].join('\r\n') + '\r\n';

// A season file written where ladder-calc can read it too.
function seasonFile(name, text) {
  const dir = mkdtempSync(join(tmpdir(), 'ladder-season-'));
  const path = join(dir, name);
  writeFileSync(path, text);
  return path;
}

// ladder-calc season's answer: stdout (a Buffer), stderr and the exit status.
function nativeSeason(path, format) {
  if (!nativeCalc) throw new Error('--native LADDER_CALC is needed for this case');
  try {
    return { stdout: execFileSync(nativeCalc, ['season', format, path], { stdio: 'pipe' }), stderr: '', status: 0 };
  } catch (error) {
    return { stdout: error.stdout, stderr: error.stderr.toString(), status: error.status };
  }
}

// The standings' rows as ladder-calc season --jsonl gives them, in the table's columns.
function nativeStandingRows(path) {
  const answer = nativeSeason(path, '--jsonl');
  assert.equal(answer.status, 0, answer.stderr);
  return answer.stdout.toString().trim().split('\n').map((line) => JSON.parse(line)).map((s) => [
    String(s.rank), s.player, String(s.rating), s.change > 0 ? `+${s.change}` : String(s.change),
    String(s.games), String(s.wins), String(s.losses), String(s.disconnects), s.status]);
}

async function showSeasonView(page, tap = false) {
  await (tap ? page.tap('#ViewLink') : page.click('#ViewLink'));
  await page.locator('#SeasonView').waitFor({ state: 'visible' });
}

async function openSeasonFile(page, path, how = 'open') {
  const before = await page.textContent('#SeasonState');
  if (how === 'open') {
    await page.setInputFiles('#SeasonFile', path);
  } else {
    // A file dropped on the view, as from a file manager.
    await page.evaluate(([name, text]) => {
      const data = new DataTransfer();
      data.items.add(new File([text], name));
      const target = document.getElementById('SeasonHelp');
      for (const type of ['dragenter', 'dragover', 'drop']) {
        target.dispatchEvent(new DragEvent(type, { dataTransfer: data, bubbles: true, cancelable: true }));
      }
    }, [path.split('/').pop(), readFileSync(path, 'utf8')]);
  }
  await page.waitForFunction((before) => {
    const view = document.getElementById('SeasonView');
    return !view.hasAttribute('aria-busy') && document.getElementById('SeasonState').textContent !== before;
  }, before);
}

async function shownStandings(page) {
  return page.evaluate(() => {
    const box = document.getElementById('SeasonTableBox');
    if (box.hidden) return null;
    return [...box.querySelectorAll('tbody tr')].map((row) => [...row.cells].map((cell) => cell.textContent));
  });
}

async function axeViolations(page) {
  const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  if (!(await page.evaluate(() => Boolean(window.axe)))) await page.evaluate(axeSource);
  return page.evaluate(async () => (await window.axe.run(document)).violations
    .map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`));
}

// --- The cases -------------------------------------------------------------------

const cases = {
  // The typical run, by keyboard only.
  async keyboard_run({ page }) {
    assert.equal(await focused(page), 'Edit1', 'the focus starts in the first rating field');
    assert.deepEqual(await selection(page, 'Edit1'), [0, 1, 1], 'with its "0" selected');
    await page.keyboard.type('1200');
    assert.equal(await page.inputValue('#Edit1'), '1200', 'typing replaces the "0"');
    await page.keyboard.press('Enter');
    assert.deepEqual(await results(page), Array(4).fill(['0', '0', '0']), 'Enter in a field runs nothing');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'RadioGroup1[0]');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'Edit2');
    assert.deepEqual(await selection(page, 'Edit2'), [0, 1, 1], 'entering a field by Tab selects its text');
    await page.keyboard.type('1000');
    for (let i = 0; i < 6; ++i) await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'Button1');
    await page.keyboard.press('Enter');
    const expected = [['12', '37', '76%'], ['37', '12', '24%'], ['0', '0', '0'], ['0', '0', '0']];
    assert.deepEqual(await results(page), expected);
    assert.equal(await focused(page), 'Button1');
    await page.waitForFunction(() => document.getElementById('Announcer').textContent !== '');
    // Each written result by the name a screen reader knows it by.
    const announced = expected.slice(0, 2).map((texts, index) =>
      COLUMNS.map((column, i) => `${MAIN_NAME(`p${index + 1}${column}`)} ${texts[i]}`).join(', ')).join('. ');
    assert.equal(await page.textContent('#Announcer'), announced);
    // Space presses it too; the same input writes the same texts.
    await page.keyboard.press('Space');
    assert.deepEqual(await results(page), expected);
    assert.equal((await errorBox(page)).open, false);
    // A click puts the caret where it lands: nothing selected.
    await page.click('#Edit2', { position: { x: 60, y: 10 } });
    const [start, end] = await selection(page, 'Edit2');
    assert.equal(start, end, 'a click selects nothing');
  },

  // Four players with mixed statuses, then three: the native program's answers,
  // row 4 kept from the earlier run; the menu's "Processar" as the button's.
  async group_mixed_statuses({ page }) {
    const ratings = ['1500', '1400', '1300', '1200'];
    for (let row = 1; row <= 4; ++row) await setRating(page, row, ratings[row - 1]);
    // Statuses by keyboard: rows 1 and 3 "MAIS de 30 jogos".
    for (const row of [1, 3]) {
      await page.focus(`#Edit${row}`);
      await page.keyboard.press('Tab');
      await page.keyboard.press('ArrowDown');
      assert.equal(await focused(page), `RadioGroup${row}[1]`);
    }
    await page.click('#Button1');
    const four = nativeAnswer(ratings, [1, 3]);
    assert.equal(four.error, null);
    assert.deepEqual(await results(page), four.rows);

    await setRating(page, 4, '0');
    await setRating(page, 2, '1450');
    await openMenuItem(page, 'File1', 'Process1');
    const three = nativeAnswer(['1500', '1450', '1300', '0'], [1, 3]);
    assert.equal(three.rows[3], null, 'three players: row 4 is not evaluated');
    const shown = await results(page);
    assert.deepEqual(shown.slice(0, 3), three.rows.slice(0, 3));
    assert.deepEqual(shown[3], four.rows[3], 'row 4 keeps the four-player run\'s texts');
    await page.click('#Button1');
    assert.deepEqual(await results(page), shown, 'button and menu give the same texts');
  },

  // A rating the conversion rejects: the error box, then everything as before.
  async error_box_conversion({ page }) {
    await setRating(page, 1, '1000');
    await setRating(page, 2, 'abc');
    await page.focus('#Button1');
    await page.keyboard.press('Enter');
    const box = await errorBox(page);
    assert.deepEqual(box, {
      open: true, modal: true, title: APPLICATION_TITLE,
      text: "'abc' is not a valid integer value.", childElements: 0,
    });
    assert.equal(await focused(page), 'ErrorBoxOk', 'the focus is on OK');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'ErrorBoxOk', 'no other control takes input while the box is up');
    assert.deepEqual(await results(page), Array(4).fill(['0', '0', '0']), 'a conversion failure writes nothing');
    await page.keyboard.press('Enter');
    assert.equal((await errorBox(page)).open, false);
    assert.equal(await focused(page), 'Button1', 'the focus is back where it was');
    assert.equal(await page.inputValue('#Edit2'), 'abc', 'the typed text stays');
  },

  // An overflow at row 2: row 1's new texts stay, row 2 keeps its old ones.
  async error_box_overflow_keeps_row_1({ page }) {
    await setRating(page, 1, '1200');
    await setRating(page, 2, '1000');
    await page.click('#Button1');
    await setRating(page, 1, '20000');
    await setRating(page, 2, '0');
    await page.focus('#Edit2');
    await openMenuItem(page, 'File1', 'Process1');
    const box = await errorBox(page);
    assert.equal(box.open, true);
    assert.equal(box.title, APPLICATION_TITLE);
    assert.equal(box.text, 'Floating point overflow.');
    const native = nativeAnswer(['20000', '0', '0', '0']);
    assert.deepEqual(native.rows[0], ['0', '20', '100%']);
    const shown = await results(page);
    assert.deepEqual(shown[0], native.rows[0], 'row 1 was written before the failure');
    assert.deepEqual(shown[1], ['37', '12', '24%'], 'row 2 keeps the earlier run\'s texts');
    await page.click('#ErrorBoxOk');
    assert.equal(await focused(page), 'Edit2', 'the focus goes back to the field it was in');
    assert.deepEqual(await selection(page, 'Edit2'), [0, 1, 1]);
  },

  // Markup typed as a rating is text: shown literally, never run or fetched.
  async markup_shown_literally({ page, requests }) {
    const typed = '<img src="x.png" onerror="window.ran = 1"><b>1</b>';
    await setRating(page, 1, typed);
    requests.length = 0;
    await page.click('#Button1');
    const box = await errorBox(page);
    assert.equal(box.text, `'${typed}' is not a valid integer value.`);
    assert.equal(box.childElements, 0, 'no element made from the text');
    assert.equal(await page.evaluate(() => window.ran), undefined);
    assert.deepEqual(requests, [], 'nothing fetched');
  },

  // About: from the menu by keyboard, modeless, moved, hidden, shown again
  // where it was; its close box hides it too.
  async about_window({ page }) {
    await page.keyboard.press('F10');
    assert.equal(await focused(page), 'File1');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focused(page), 'Help1');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(page), 'About1');
    await page.keyboard.press('Enter');
    let about = await aboutBox(page);
    assert.equal(about.open, true);
    // Where the designs place it against the main window.
    assert.deepEqual([about.left, about.top],
      ABOUT_DESIGN.screen_position.map((at, i) => at - MAIN_DESIGN.screen_position[i]));
    assert.equal(await focused(page), 'AboutButton1', 'the focus is on "Ok"');
    await page.keyboard.press('Escape');
    assert.equal((await aboutBox(page)).open, true, 'Escape does nothing');

    // Modeless: the sheet stays usable.
    await page.click('#Edit3', { position: { x: 8, y: 8 } });
    await page.keyboard.type('5');
    assert.equal(await page.inputValue('#Edit3'), '05');
    assert.equal((await aboutBox(page)).behind, true, 'the main window comes to the front');
    await openMenuItem(page, 'Help1', 'About1');
    about = await aboutBox(page);
    assert.equal(about.behind, false, '"Sobre" brings it to the front');
    assert.equal(await page.locator('#AboutForm').count(), 1);

    // Moved by its caption.
    const caption = await page.locator('#AboutFormCaption').boundingBox();
    await page.mouse.move(caption.x + 10, caption.y + caption.height / 2);
    await page.mouse.down();
    await page.mouse.move(caption.x + 70, caption.y + caption.height / 2 + 40, { steps: 5 });
    await page.mouse.move(caption.x + 130, caption.y + caption.height / 2 + 90, { steps: 5 });
    await page.mouse.up();
    const moved = await aboutBox(page);
    assert.deepEqual([moved.left, moved.top], [about.left + 120, about.top + 90]);

    await page.click('#AboutButton1');
    assert.equal((await aboutBox(page)).open, false, '"Ok" hides it');
    await openMenuItem(page, 'Help1', 'About1');
    about = await aboutBox(page);
    assert.deepEqual([about.open, about.left, about.top], [true, moved.left, moved.top], 'shown again where it was');
    await page.click('#AboutForm .close');
    assert.equal((await aboutBox(page)).open, false, 'the close box hides it');
    await openMenuItem(page, 'Help1', 'About1');
    about = await aboutBox(page);
    assert.deepEqual([about.open, about.left, about.top], [true, moved.left, moved.top]);
    assert.equal(await focused(page), 'AboutButton1');
    await page.keyboard.press('Enter');
    assert.equal((await aboutBox(page)).open, false, 'Enter presses "Ok"');
  },

  // The tab order of the window; each status group one stop, arrows move its selection.
  async tab_order({ page }) {
    const order = ['Edit1', 'RadioGroup1[0]', 'Edit2', 'RadioGroup2[0]', 'Edit3', 'RadioGroup3[0]',
      'Edit4', 'RadioGroup4[0]', 'Button1'];
    const seen = [await focused(page)];
    for (let i = 1; i < order.length; ++i) {
      await page.keyboard.press('Tab');
      seen.push(await focused(page));
    }
    assert.deepEqual(seen, order);
    for (let i = order.length - 2; i >= 0; --i) {
      await page.keyboard.press('Shift+Tab');
      assert.equal(await focused(page), order[i]);
    }
    // Before the first field stands the menu bar, one stop.
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'File1');
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'Edit1');

    await page.keyboard.press('Tab');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(page), 'RadioGroup1[1]');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(page), 'RadioGroup1[0]', 'the selection moves round, never cleared');
    await page.keyboard.press('ArrowUp');
    assert.equal(await page.isChecked('#RadioGroup1Item1 input'), true);
    assert.equal(await page.isChecked('#RadioGroup1Item0 input'), false);
    await page.keyboard.press('Tab');
    assert.equal(await focused(page), 'Edit2', 'a group is one stop');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(page), 'RadioGroup1[1]', 'its stop is the selected item');
  },

  // The menus by keyboard: arrows, Escape back to the field, Tab out.
  async menus_by_keyboard({ page }) {
    await page.keyboard.type('1200');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.type('1000');
    await page.keyboard.press('F10');
    assert.equal(await focused(page), 'File1');
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'Process1');
    assert.equal(await page.getAttribute('#File1', 'aria-expanded'), 'true');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(page), 'Exit1');
    await page.keyboard.press('ArrowDown');
    assert.equal(await focused(page), 'Process1', 'the items go round');
    await page.keyboard.press('ArrowRight');
    assert.equal(await focused(page), 'About1', 'across to the next menu');
    assert.equal(await page.isVisible('#File1Menu'), false);
    await page.keyboard.press('Escape');
    assert.equal(await focused(page), 'Help1');
    assert.equal(await page.isVisible('#Help1Menu'), false);
    await page.keyboard.press('Escape');
    assert.equal(await focused(page), 'Edit2', 'Escape on the bar goes back to the field');
    // "Processar" from the menu: the focus is back in the field, the run done.
    await page.keyboard.press('F10');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'Edit2');
    assert.deepEqual((await results(page)).slice(0, 2), [['12', '37', '76%'], ['37', '12', '24%']]);
  },

  // "Sair": the page cannot close a window it did not open, so it ends in place.
  async sair_ends_the_program({ page }) {
    await openMenuItem(page, 'File1', 'Exit1');
    assert.equal(await page.isVisible('#Form1'), false);
    assert.equal(await page.isVisible('#Ended'), true);
    assert.equal(await focused(page), 'Ended');
    assert.ok((await page.textContent('#Ended')).includes(`${APPLICATION_TITLE} terminou`));
  },

  // Every component where, as large as, drawn and captioned as the designs say.
  async layout_from_design({ page }) {
    await openMenuItem(page, 'Help1', 'About1');
    const problems = await page.evaluate(([main, about]) => {
      const problems = [];
      const check = (what, got, want) => { if (got !== want) problems.push(`${what}: ${got}, designed ${want}`); };
      const rgb = (colour) => `rgb(${colour.join(', ')})`;
      const checkComponents = (components, origin, prefix) => {
        for (const component of components) {
          // Named by the page's id: the About window's prefixed.
          const name = prefix + component.name;
          const element = document.getElementById(name);
          if (!element) { problems.push(`${name}: missing`); continue; }
          const [x, y, width, height] = component.geometry;
          const box = element.getBoundingClientRect();
          const isPicture = component.pixmap !== '';
          check(`${name} left`, box.left - origin.left, x);
          check(`${name} top`, box.top - origin.top, y);
          if (!isPicture) {
            check(`${name} width`, box.width, width);
            check(`${name} height`, box.height, height);
          }
          const style = getComputedStyle(element);
          const { font } = component;
          if (!isPicture && component.qt_kind !== 'QRadioButton') {
            check(`${name} font size`, style.fontSize, `${-font.height}px`);
            check(`${name} font weight`, style.fontWeight, font.bold ? '700' : '400');
            check(`${name} font style`, style.fontStyle, font.italic ? 'italic' : 'normal');
            check(`${name} first font`, style.fontFamily.split(',')[0].replace(/"/g, ''), font.family);
          }
          if (component.colour) check(`${name} colour`, style.color, rgb(component.colour));
          if (component.background) check(`${name} background`, style.backgroundColor, rgb(component.background));
          if (component.hint) check(`${name} hint`, element.title, component.hint);
          // The caption (a field's first text); a group's items carry its texts.
          if (component.qt_kind === 'QLineEdit') check(`${name} text`, element.value, component.text);
          else if (!isPicture && component.qt_kind !== 'QGroupBox') check(`${name} text`, element.textContent, component.text);
          checkComponents(component.children, box, '');
        }
      };
      checkComponents(main.components, document.getElementById('ClientArea').getBoundingClientRect(), '');
      const client = document.querySelector('#AboutForm .client').getBoundingClientRect();
      checkComponents(about.components, client, 'About');
      check('About client width', client.width, about.client_size[0]);
      check('About client height', client.height, about.client_size[1]);
      check('caption', document.title, main.caption);
      check('About caption', document.getElementById('AboutFormCaption').textContent, about.caption);
      for (const menu of main.menu_bar.menus) {
        check(`${menu.name} title`, document.getElementById(menu.name).textContent, menu.title);
        for (const item of menu.items) check(`${item.name} text`, document.getElementById(item.name).textContent, item.text);
      }
      // Only the components the design gives a hint show one.
      const designedHints = [];
      const walk = (components) => components.forEach((c) => { if (c.hint) designedHints.push(c.name); walk(c.children); });
      walk(main.components);
      const hinted = [...document.querySelectorAll('#Form1 [title]')].map((e) => e.id).join(' ');
      check('hinted controls', hinted, designedHints.join(' '));
      return problems;
    }, [MAIN_DESIGN, ABOUT_DESIGN]);
    assert.deepEqual(problems, []);
  },

  async accessibility({ page }) { await accessibilityAudit(page, true); },
  async accessibility_narrow({ page }) { await accessibilityAudit(page, false); },

  // Only the page's own files, all at load; then nothing, however it is used.
  async no_requests_beyond_the_page({ page, requests, origin, errors }) {
    // The service worker keeps every file of the site on the first visit.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => caches.keys().then((keys) => keys.length === 1));
    const site = ['/', ...siteFiles().map((file) => `/${file}`)].sort();
    const asked = [...new Set(requests)].sort();
    assert.deepEqual(asked.filter((path) => !site.includes(path)), [], 'only the site\'s own files');
    for (const file of ['/', '/ladder-engine.js', '/ladder.css', '/ladder.js', '/mainicon.png', '/sw.js']) {
      assert.ok(asked.includes(file), `${file} is loaded`);
    }
    const seen = [];
    page.on('request', (request) => seen.push(request.url()));
    await setRating(page, 1, '1200');
    await setRating(page, 2, '1000');
    await page.click('#Button1');
    await setRating(page, 2, '$ZZ');
    await page.click('#Button1');
    await page.click('#ErrorBoxOk');
    await openMenuItem(page, 'Help1', 'About1');
    await page.click('#AboutButton1');
    assert.deepEqual(seen, [], `requests after load from ${origin}`);
    // The policy is in force: an inline script does not run.
    const ran = await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.inlineRan = true';
      document.body.append(script);
      return window.inlineRan === true;
    });
    assert.equal(ran, false, 'inline scripts are refused');
    const refusals = errors.splice(0).filter((text) => /Content Security Policy/.test(text));
    assert.equal(refusals.length, 1, 'the refusal is the policy\'s');
    const kept = await page.evaluate(async () => ({
      local: localStorage.length,
      session: sessionStorage.length,
      cookie: document.cookie,
      databases: (await indexedDB.databases()).length,
    }));
    assert.deepEqual(kept, { local: 0, session: 0, cookie: '', databases: 0 }, 'nothing stored but the worker\'s cache');
  },

  // A phone, upright, and the narrowest the layout is made for.
  async phone_390x844_by_taps({ page }) { await runByTaps(page); },
  async phone_320x568_by_taps({ page }) { await runByTaps(page); },
  async phone_844x390_sideways_by_taps({ page }) { await runByTaps(page); },
  async tablet_1280x800_by_taps({ page }) { await runByTaps(page); },

  // 200% zoom: one column, no sideways scrolling, the keyboard as on the desktop.
  async zoom_200({ page }) {
    const facts = await narrowLayoutFacts(page);
    assert.ok(facts.scrollWidth <= facts.viewWidth, 'no sideways scrolling');
    const fields = [];
    for (let row = 1; row <= 4; ++row) fields.push(await boxOf(page, `#Edit${row}`));
    assert.ok(fields.every((f) => f.left === fields[0].left), 'the fields in one column');
    const status = await boxOf(page, '#RadioGroup1');
    assert.ok(status.right <= 640, 'the status groups whole');
    const order = ['Edit1', 'RadioGroup1[0]', 'Edit2', 'RadioGroup2[0]', 'Edit3', 'RadioGroup3[0]',
      'Edit4', 'RadioGroup4[0]', 'Button1'];
    const seen = [await focused(page)];
    for (let i = 1; i < order.length; ++i) {
      await page.keyboard.press('Tab');
      seen.push(await focused(page));
    }
    assert.deepEqual(seen, order, 'the tab order of the window');
    await page.focus('#Edit1');
    await page.keyboard.type('1200');
    await page.keyboard.press('Enter');
    assert.equal(await focused(page), 'Edit1', 'Enter from a keyboard moves nowhere and runs nothing');
    await setRating(page, 2, '1000');
    await page.focus('#Button1');
    await page.keyboard.press('Enter');
    assert.deepEqual((await results(page)).slice(0, 2), [['12', '37', '76%'], ['37', '12', '24%']]);
  },

  // Chromium's own installability check, and the manifest's icons drawn from the program's icon.
  async installable({ page, origin }) {
    const profile = mkdtempSync(join(tmpdir(), 'ladder-profile-'));
    const context = await launchChromiumWithProfile(profile, DESIGN_VIEW);
    try {
      const own = await context.newPage();
      await own.goto(origin);
      await own.evaluate(() => navigator.serviceWorker.ready);
      const session = await context.newCDPSession(own);
      const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
    } finally {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    }
    const manifest = JSON.parse(readFileSync(join(webDir, 'manifest.webmanifest'), 'utf8'));
    assert.equal(manifest.name, APPLICATION_TITLE);
    assert.equal(manifest.display, 'standalone');
    assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ['192x192', '512x512']);
    assert.equal(manifest.background_color, '#000000', 'the window\'s background');
    // Each icon pixel is the 32 x 32 icon's pixel it covers.
    const icons = await page.evaluate(async (sources) => {
      const read = async (src) => {
        const image = new Image();
        image.src = src;
        await image.decode();
        const canvas = new OffscreenCanvas(image.width, image.height);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        return { size: image.width, data: context.getImageData(0, 0, image.width, image.height).data };
      };
      const icon = await read('mainicon.png');
      const mismatches = [];
      for (const src of sources) {
        const big = await read(src);
        const scale = big.size / icon.size;
        for (let y = 0; y < big.size; ++y) {
          for (let x = 0; x < big.size; ++x) {
            const a = (y * big.size + x) * 4;
            const b = (Math.floor(y / scale) * icon.size + Math.floor(x / scale)) * 4;
            for (let k = 0; k < 4; ++k) {
              if (big.data[a + k] !== icon.data[b + k]) { mismatches.push(`${src} ${x},${y}`); k = 4; x = big.size; y = big.size; }
            }
          }
        }
        if (big.size !== Number(src.match(/\d+/)[0])) mismatches.push(`${src} is ${big.size} px`);
      }
      return mismatches;
    }, manifest.icons.map((icon) => icon.src));
    assert.deepEqual(icons, []);
  },

  // After a first visit over http, the page reloads and runs with the host gone.
  async offline_after_first_visit({ browser }) {
    const server = await serveFolder(webDir);
    const context = await browser.newContext(DESIGN_VIEW);
    try {
      const page = await context.newPage();
      await page.goto(server.url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      const kept = await page.evaluate(async () => {
        const keys = await caches.keys();
        const cache = await caches.open(keys[0]);
        return { keys, files: (await cache.keys()).map((request) => new URL(request.url).pathname).sort() };
      });
      assert.equal(kept.keys.length, 1);
      assert.deepEqual(kept.files, ['/', ...siteFiles().filter((f) => f !== 'sw.js').map((f) => `/${f}`)].sort(),
        'every file of the site kept');
      await server.close();
      await context.setOffline(true);
      await page.reload();
      await page.waitForSelector('html[data-engine="ready"]');
      await setRating(page, 1, '1200');
      await setRating(page, 2, '1000');
      await page.click('#Button1');
      assert.deepEqual((await results(page)).slice(0, 2), [['12', '37', '76%'], ['37', '12', '24%']]);
    } finally {
      await context.close();
    }
  },

  // A new build served: its worker replaces the old cache as a whole.
  async new_build_replaces_the_cache({ browser }) {
    const copy = mkdtempSync(join(tmpdir(), 'ladder-site-'));
    cpSync(webDir, copy, { recursive: true });
    const server = await serveFolder(copy);
    const context = await browser.newContext(DESIGN_VIEW);
    try {
      const page = await context.newPage();
      await page.goto(server.url);
      await page.evaluate(() => navigator.serviceWorker.ready);
      const [first] = await page.evaluate(() => caches.keys());
      // The next build: another stylesheet, and so another cache name.
      publishNewBuild(copy, { 'ladder.css': (css) => `${css}\n#Label7 { --build: 2; }\n` });
      await page.evaluate(() => {
        navigator.serviceWorker.addEventListener('controllerchange', () => { window.newWorker = true; });
        return navigator.serviceWorker.getRegistration().then((r) => r.update());
      });
      await page.waitForFunction(() => window.newWorker === true);
      await page.waitForFunction((first) => caches.keys().then((keys) => keys.length === 1 && keys[0] !== first), first);
      await page.reload();
      const build = await page.evaluate(() => getComputedStyle(document.getElementById('Label7')).getPropertyValue('--build'));
      assert.equal(build.trim(), '2', 'the new build\'s files');
      assert.deepEqual(await page.evaluate(() => caches.keys()), [`${first}-2`], 'only the new cache');
    } finally {
      await context.close();
      await server.close();
      rmSync(copy, { recursive: true, force: true });
    }
  },

  // The error box in the middle of the window; OK keeps the keys whatever was clicked.
  async error_box_place_and_keys({ page }) {
    for (const [click, key] of [['backdrop', 'Enter'], ['text', 'Space'], ['caption', 'Tab']]) {
      await setRating(page, 1, 'abc');
      await page.click('#Button1');
      const box = await boxOf(page, '#ErrorBox');
      const view = page.viewportSize();
      assert.ok(Math.abs((box.left + box.right) / 2 - view.width / 2) <= 1, 'centred across');
      assert.ok(Math.abs((box.top + box.bottom) / 2 - view.height / 2) <= 1, 'centred down');
      const where = { backdrop: { x: 3, y: 3 }, text: null, caption: null }[click];
      if (where) await page.mouse.click(where.x, where.y);
      else await page.click(click === 'text' ? '#ErrorBoxText' : '#ErrorBoxCaption');
      assert.equal(await focused(page), 'ErrorBoxOk', `after a click on the ${click} the focus is on OK`);
      await page.keyboard.press(key);
      if (key === 'Tab') {
        assert.equal(await focused(page), 'ErrorBoxOk', 'Tab stays on OK');
        await page.keyboard.press('Enter');
      }
      assert.equal((await errorBox(page)).open, false, `${key} after a click on the ${click} presses OK`);
      assert.equal(await focused(page), 'Button1');
    }
  },

  // About in front and behind: whole, within reach, and kept within the view.
  async about_in_front_and_behind({ page }) {
    await page.setViewportSize({ width: 900, height: 700 });
    await openMenuItem(page, 'Help1', 'About1');
    const caption = await page.locator('#AboutFormCaption').boundingBox();
    // Down across the line where the window's height ends.
    await page.mouse.move(caption.x + 10, caption.y + 5);
    await page.mouse.down();
    await page.mouse.move(caption.x + 10, caption.y + 5 + 400, { steps: 5 });
    await page.mouse.up();
    const about = await boxOf(page, '#AboutForm');
    assert.ok(about.top < MAIN_HEIGHT && about.bottom > MAIN_HEIGHT, 'the window stands across the line');
    await page.click('#Edit1', { position: { x: 5, y: 5 } });
    assert.equal((await aboutBox(page)).behind, true);
    const hits = await page.evaluate(({ left, right, top, bottom }) => {
      const misses = [];
      for (let y = top + 2; y < bottom - 2; y += 10) {
        for (let x = left + 2; x < right - 2; x += 10) {
          if (!document.getElementById('AboutForm').contains(document.elementFromPoint(x, y))) misses.push(`${x},${y}`);
        }
      }
      return misses;
    }, about);
    assert.deepEqual(hits, [], 'behind, the whole window is still shown and reachable');
    await page.click('#AboutButton1');
    assert.equal((await aboutBox(page)).open, false, 'its "Ok" works from behind');

    // Dragged far past the right and bottom edges: it stops at them, no scroll bars appear.
    const before = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    await openMenuItem(page, 'Help1', 'About1');
    const start = await page.locator('#AboutFormCaption').boundingBox();
    await page.mouse.move(start.x + 10, start.y + 5);
    await page.mouse.down();
    await page.mouse.move(start.x + 2000, start.y + 2000, { steps: 5 });
    await page.mouse.up();
    const moved = await boxOf(page, '#AboutForm');
    assert.ok(moved.right <= 900 && moved.bottom <= 700, 'within the view');
    assert.ok(moved.right >= 899 && moved.bottom >= 699, 'at its edges');
    const after = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.scrollHeight]);
    assert.deepEqual(after, before, 'no scroll bars added');
    // Dragged far past the top-left: whole again.
    await page.mouse.move(moved.left + 10, moved.top + 10);
    await page.mouse.down();
    await page.mouse.move(-500, -500, { steps: 5 });
    await page.mouse.up();
    const back = await boxOf(page, '#AboutForm');
    assert.deepEqual([back.left, back.top], [0, 0]);
  },

  // A run that evaluates no row says so to a screen reader, as ladder-calc does.
  async no_row_evaluated_announced({ page }) {
    const ratings = ['1000', '1000', '0', '1000'];
    for (let row = 1; row <= 4; ++row) await setRating(page, row, ratings[row - 1]);
    await page.click('#Button1');
    assert.deepEqual(await results(page), Array(4).fill(['0', '0', '0']), 'nothing changes on the sheet');
    assert.equal((await errorBox(page)).open, false, 'and nothing is shown');
    await page.waitForFunction(() => document.getElementById('Announcer').textContent !== '');
    // What ladder-calc writes to its error stream for the same sheet.
    const message = execFileSync('sh', ['-c', '"$0" "$@" 2>&1 >/dev/null', nativeCalc, ...ratings], { encoding: 'utf8' });
    assert.equal(`ladder-calc: ${await page.textContent('#Announcer')}\n`, message);
  },

  // English texts marked as English on a Portuguese page.
  async languages({ page }) {
    const langs = await page.evaluate(() => Object.fromEntries(
      ['Label7', 'Label21', 'RadioGroup1Hint', 'AboutForm', 'ErrorBox', 'Label1', 'Label14', 'Button1']
        .map((id) => [id, document.getElementById(id).closest('[lang]').lang])));
    assert.deepEqual(langs, {
      Label7: 'en', Label21: 'en', RadioGroup1Hint: 'en', AboutForm: 'en', ErrorBox: 'en',
      Label1: 'pt', Label14: 'pt', Button1: 'pt',
    });
  },

  // Forced colours and more contrast: the result boxes framed and legible.
  async forced_colours_and_contrast({ page }) {
    await setRating(page, 1, '1200');
    await setRating(page, 2, '1000');
    await page.click('#Button1');
    for (const features of [[{ name: 'forced-colors', value: 'active' }], [{ name: 'prefers-contrast', value: 'more' }]]) {
      await emulateMediaFeatures(page, features);
      const boxes = await page.evaluate(() => [...document.querySelectorAll('.result')].map((element) => {
        const style = getComputedStyle(element);
        return {
          id: element.id,
          framed: parseFloat(style.borderTopWidth) >= 1 || parseFloat(style.outlineWidth) >= 1,
          text: style.color,
          background: style.backgroundColor,
        };
      }));
      for (const box of boxes) {
        assert.ok(box.framed, `${features[0].name}: ${box.id} framed`);
        assert.notEqual(box.text, box.background, `${features[0].name}: ${box.id} legible`);
      }
      // The frame can be seen: pixels of the box's edge differ from the page around it.
      const clip = await boxOf(page, '#p1win');
      const image = await pixelsOf(page, { x: clip.left - 2, y: clip.top - 2, width: clip.width + 4, height: clip.height + 4 });
      const at = (x, y) => image.data.slice((y * image.width + x) * 4, (y * image.width + x) * 4 + 3).join(',');
      assert.notEqual(at(2, 8), at(0, 8), `${features[0].name}: the left edge drawn`);
      await emulateMediaFeatures(page, []);
    }
  },

  // Printing: the sheet as shown, results and statuses visible, no menu bar or button.
  async print_stylesheet({ page }) {
    await setRating(page, 1, '1200');
    await setRating(page, 2, '1000');
    await page.check('#RadioGroup2Item1 input');
    await page.click('#Button1');
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.isVisible('#MainMenu1'), false, 'no menu bar');
    assert.equal(await page.isVisible('#Button1'), false, 'no button');
    const printed = await page.evaluate(() => ({
      results: [...document.querySelectorAll('.result')].map((e) => getComputedStyle(e).printColorAdjust),
      background: getComputedStyle(document.getElementById('p1win')).backgroundColor,
    }));
    assert.ok(printed.results.every((value) => value === 'exact'), 'the green boxes printed as they are');
    assert.equal(printed.background, 'rgb(0, 128, 0)');
    // The chosen item is marked, the other not: their centres differ.
    const centre = async (selector) => {
      const box = await boxOf(page, selector);
      const image = await pixelsOf(page, { x: box.left, y: box.top, width: box.width, height: box.height });
      const x = Math.floor(image.width / 2);
      return image.data.slice((x * image.width + x) * 4, (x * image.width + x) * 4 + 3).join(',');
    };
    const chosen = await centre('#RadioGroup2Item1 input');
    const other = await centre('#RadioGroup2Item0 input');
    assert.notEqual(chosen, other, 'the chosen status can be seen');
    const pdf = await page.pdf({ printBackground: false });
    assert.ok(pdf.length > 1000, 'the page prints');
  },

  // Copying gives per player the name, the rating and status the results were
  // computed from (not what was typed since) and the results, a tab between
  // cells, lined up under the column headings; the same in either layout.
  async copy_says_what_was_computed({ page }) {
    await setRating(page, 1, '1200');
    await setRating(page, 2, '1000');
    await page.check('#RadioGroup2Item1 input');
    await page.click('#Button1');
    await setRating(page, 1, '1300');
    const [win1, win2] = nativeAnswer(['1200', '1000', '0', '0'], [2]).rows;
    const row1 = [ROW_NAME(1), '1200', ...win1, STATUS_TEXTS[0]].join('\t');
    const row2 = [ROW_NAME(2), '1000', ...win2, STATUS_TEXTS[1]].join('\t');
    const cases = [
      // [selected from, to, copied]
      ['p1win', 'p1prob', win1.join('\t')],
      ['Label1', 'p1prob', row1],
      ['Label1', 'p2prob', `${row1}\n${row2}`],
      ['p1win', 'p2prob', `\t\t${win1.join('\t')}\n${row2}`],
      ['Label13', 'p1prob', `\t${SHEET_HEADINGS.join('\t')}\n${row1}`],
      // Row 3 as the design fills it: its rating field's and results' first texts.
      ['Label3', 'p3prob',
        [ROW_NAME(3), MAIN_TEXT('Edit3'), ...COLUMNS.map((column) => MAIN_TEXT(`p3${column}`)), STATUS_TEXTS[0]].join('\t')],
    ];
    for (const view of [DESIGN_VIEW.viewport, { width: 390, height: 844 }]) {
      await page.setViewportSize(view);
      const copied = await page.evaluate((cases) => cases.map(([from, to]) => {
        const range = document.createRange();
        range.setStartBefore(document.getElementById(from).firstChild);
        range.setEndAfter(document.getElementById(to).firstChild);
        getSelection().removeAllRanges();
        getSelection().addRange(range);
        const event = new ClipboardEvent('copy', { clipboardData: new DataTransfer(), bubbles: true, cancelable: true });
        document.dispatchEvent(event);
        return event.clipboardData.getData('text/plain');
      }), cases);
      assert.deepEqual(copied, cases.map(([, , text]) => text), `copied at ${view.width} x ${view.height}`);
    }
  },

  // Each label's text within its box with each font of its stack that this
  // browser can draw: the designed families where the system has them, and the
  // carried face, which it always has. Which face drew is chromium's word.
  async label_widths_with_each_font({ page, context }) {
    await openMenuItem(page, 'Help1', 'About1');
    await page.evaluate(() => document.fonts.ready);
    const session = await context.newCDPSession(page);
    await session.send('DOM.enable');
    await session.send('CSS.enable');
    const { root } = await session.send('DOM.getDocument');
    const labels = await page.evaluate(() => [...document.querySelectorAll('#ClientArea .label, #AboutForm .label')]
      .map((label) => ({
        id: label.id,
        families: getComputedStyle(label).fontFamily.split(',').map((f) => f.trim()).filter((f) => f !== 'sans-serif'),
      })));
    const overflows = [];
    const drawnWith = new Set();
    for (const { id, families } of labels) {
      const { nodeId } = await session.send('DOM.querySelector', { nodeId: root.nodeId, selector: `#${id}` });
      for (const family of families) {
        const width = await page.evaluate(([id, family]) => {
          const label = document.getElementById(id);
          label.style.fontFamily = family;
          const range = document.createRange();
          range.selectNodeContents(label);
          return range.getBoundingClientRect().width;
        }, [id, family]);
        const { fonts } = await session.send('CSS.getPlatformFontsForNode', { nodeId });
        const name = family.replace(/"/g, '').toLowerCase();
        if (!fonts.every((font) => font.familyName.toLowerCase() === name)) continue;
        drawnWith.add(name);
        const box = await page.evaluate((id) => document.getElementById(id).getBoundingClientRect().width, id);
        if (width > box) overflows.push(`${id} in ${family}: ${width.toFixed(1)} > ${box}`);
      }
      await page.evaluate((id) => { document.getElementById(id).style.fontFamily = ''; }, id);
    }
    assert.ok(drawnWith.has('dejavu sans condensed'), `faces measured: ${[...drawnWith]}`);
    assert.deepEqual(overflows, []);
    // The carried faces were all loaded with the page.
    const loaded = await page.evaluate(() => [...document.fonts].filter((f) => f.status === 'loaded')
      .map((f) => `${f.weight} ${f.style}`).sort());
    assert.deepEqual(loaded, ['bold normal', 'normal italic', 'normal normal']);
  },

  // The chosen status is the item that looks filled, the other an empty
  // ring, in the window's layout and the one-column layout.
  async chosen_status_looks_filled({ page }) {
    await page.check('#RadioGroup2Item1 input');
    for (const view of [DESIGN_VIEW.viewport, { width: 390, height: 844 }]) {
      await page.setViewportSize(view);
      for (const row of [1, 2]) {
        const marks = [];
        for (const item of [0, 1]) {
          const input = `#RadioGroup${row}Item${item} input`;
          await page.locator(input).scrollIntoViewIfNeeded();
          const box = await boxOf(page, input);
          const image = await pixelsOf(page, { x: box.left, y: box.top, width: box.width, height: box.height });
          const light = (at) => (image.data[at] + image.data[at + 1] + image.data[at + 2]) / 3;
          let lit = 0;
          for (let at = 0; at < image.data.length; at += 4) lit += light(at) > 128;
          const centre = Math.floor(image.width / 2);
          marks.push({
            checked: await page.isChecked(input),
            lit: lit / (image.data.length / 4),
            centre: light((centre * image.width + centre) * 4),
          });
        }
        const [chosen, other] = marks[0].checked ? marks : [marks[1], marks[0]];
        const where = `row ${row} at ${view.width} x ${view.height}: ${JSON.stringify(marks)}`;
        assert.ok(chosen.centre > 160 && other.centre < 96, `the chosen item filled, the other empty: ${where}`);
        assert.ok(chosen.lit > 1.5 * other.lit, `the chosen item the fuller: ${where}`);
      }
    }
  },

  // Nothing that has the focus or was just written lies under the floating
  // "Processar": the on-screen keyboard (the view's height halved) coming up,
  // the keyboard's action key, a run, Tab through every stop.
  async nothing_under_processar({ browser, origin }) {
    const keyboardUp = (page) => {
      const { width, height } = page.viewportSize();
      return page.setViewportSize({ width, height: Math.round(height / 2) });
    };
    const problems = [];
    const cases = [
      // [what, device, what is done: returns what must then be clear]
      ['390 x 844: row 1 typed, the keyboard up, its action key to row 2', PHONE(390, 844), async (page) => {
        await page.tap('#Edit1');
        await page.keyboard.type('1200');
        await keyboardUp(page);
        await page.keyboard.press('Enter');
        return ['#Edit2'];
      }],
      ['390 x 844: row 2 tapped, then the keyboard up', PHONE(390, 844), async (page) => {
        await page.tap('#Edit2');
        await keyboardUp(page);
        return ['#Edit2'];
      }],
      ['360 x 740: rows 1 and 2 typed, "Processar" tapped at the top of the sheet', PHONE(360, 740), async (page) => {
        await page.tap('#Edit1');
        await page.keyboard.type('1200');
        await page.keyboard.press('Enter');
        await page.keyboard.type('1000');
        await page.evaluate(() => scrollTo(0, 0));
        await page.tap('#Button1');
        return ['p1win', 'p1loose', 'p1prob', 'p2win', 'p2loose', 'p2prob'].map((id) => `#${id}`);
      }],
      ['360 x 740: Tab through every stop before "Processar"', PHONE(360, 740), async (page) => {
        for (let stop = 0; stop < 7; ++stop) {  // to row 4's status, the last before "Processar"
          await page.keyboard.press('Tab');
          const control = await page.evaluate(() => `#${(document.activeElement.closest('.radioitem') ?? document.activeElement).id}`);
          problems.push(...(await clearOfProcessar(page, control)).map((problem) => `Tab: ${problem}`));
        }
        return [];
      }],
    ];
    for (const [name, options, act] of cases) {
      const { context, page } = await openSite(browser, origin, options);
      try {
        for (const selector of await act(page)) {
          problems.push(...(await clearOfProcessar(page, selector)).map((problem) => `${name}: ${problem}`));
        }
      } finally {
        await context.close();
      }
    }
    assert.deepEqual(problems, []);
  },

  // A first visit downloads each file once: the worker keeps what the page
  // has loaded instead of downloading it again, from hosts as they come.
  async first_visit_downloads_once({ browser }) {
    // "/" and "/index.html" are one file.
    const file = (path) => (path === '/' ? '/index.html' : path);
    const site = siteFiles().map((f) => `/${f}`).sort();
    for (const caching of ['none', 'validators', 'no-cache', 'max-age']) {
      const server = await serveFolder(webDir, { caching });
      const context = await browser.newContext(DESIGN_VIEW);
      try {
        const page = await context.newPage();
        await page.goto(server.url);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
        const kept = await page.evaluate(async () => (await (await caches.open((await caches.keys())[0])).keys()).length);
        assert.equal(kept, site.length, `${caching}: every file kept ("/" for sw.js)`);
        const downloads = server.responses.filter((response) => response.status === 200);
        // The worker's downloads are fetches ("empty"); the page's documents, scripts, images, ...
        const byPage = new Set(downloads.filter((d) => !['empty', 'serviceworker'].includes(d.dest)).map((d) => file(d.path)));
        const again = downloads.filter((d) => d.dest === 'empty' && byPage.has(file(d.path))).map((d) => d.path);
        assert.deepEqual(again, [], `${caching}: downloaded again by the worker`);
        assert.deepEqual([...new Set(downloads.map((d) => file(d.path)))].sort(), site, `${caching}: every file downloaded`);
        // Without any caching header the browser itself loads the tab's icon
        // again (its copy has no validator, so is stale at once); with them,
        // nothing comes twice.
        if (caching !== 'none') {
          const twice = downloads.map((d) => file(d.path)).filter((path, i, all) => all.indexOf(path) !== i);
          assert.deepEqual(twice, [], `${caching}: downloaded twice`);
        }
      } finally {
        await context.close();
        await server.close();
      }
    }
  },

  // A visit after a new build was published runs the version it kept, says
  // that a new one is ready, and has it after "Recarregar" or at the next start.
  async new_version_announced({ browser }) {
    const build = (page) => page.evaluate(() =>
      getComputedStyle(document.getElementById('Label7')).getPropertyValue('--build').trim());
    for (const take of ['Recarregar', 'the next start']) {
      const copy = mkdtempSync(join(tmpdir(), 'ladder-site-'));
      cpSync(webDir, copy, { recursive: true });
      const server = await serveFolder(copy);
      const context = await browser.newContext(DESIGN_VIEW);
      try {
        const first = await context.newPage();
        await first.goto(server.url);
        await first.waitForFunction(() => navigator.serviceWorker.controller !== null);
        assert.equal(await first.isVisible('#UpdateNotice'), false, 'nothing said on the first visit');
        await first.close();
        publishNewBuild(copy, { 'ladder.css': (css) => `${css}\n#Label7 { --build: 2; }\n` });

        const page = await context.newPage();
        await page.goto(server.url);
        await page.waitForSelector('html[data-engine="ready"]');
        assert.equal(await build(page), '', 'the kept version runs');
        await page.locator('#UpdateNotice').waitFor({ state: 'visible', timeout: 10000 });
        assert.equal(await page.textContent('#UpdateNoticeText'), 'Nova versão disponível.');
        assert.equal(await page.textContent('#UpdateReload'), 'Recarregar');
        await page.waitForFunction(() => document.getElementById('Announcer').textContent === 'Nova versão disponível.');
        // Small, on the menu bar's strip: covering neither the menus nor the sheet.
        const notice = await boxOf(page, '#UpdateNotice');
        assert.ok(notice.bottom <= (await boxOf(page, '#ClientArea')).top, 'above the sheet');
        assert.ok(notice.left >= (await boxOf(page, '#Help1')).right, 'beside the menus');
        assert.equal(await focused(page), 'Edit1', 'the focus left where it was');

        let next = page;
        if (take === 'Recarregar') {
          await Promise.all([page.waitForEvent('load'), page.click('#UpdateReload')]);
        } else {
          await page.close();
          next = await context.newPage();
          await next.goto(server.url);
        }
        await next.waitForSelector('html[data-engine="ready"]');
        assert.equal(await build(next), '2', `the new version after ${take}`);
        assert.equal(await next.isVisible('#UpdateNotice'), false, `nothing said after ${take}`);
      } finally {
        await context.close();
        await server.close();
        rmSync(copy, { recursive: true, force: true });
      }
    }
  },

  // Printing: dark on white, one page, from the window and from a phone, on A4 and Letter.
  async print_one_page_dark_on_white({ browser, origin }) {
    const margins = (m) => ({ top: m, right: m, bottom: m, left: m });
    const cases = [
      // [from, device, paper]
      ['the window, A4', DESIGN_VIEW, { format: 'A4' }],
      ['the window, Letter with margins', DESIGN_VIEW, { format: 'Letter', margin: margins('0.4in') }],
      ['a phone, A4 with margins', PHONE(390, 844), { format: 'A4', margin: margins('1cm') }],
    ];
    for (const [name, options, paper] of cases) {
      const { context, page } = await openSite(browser, origin, options);
      try {
        await setRating(page, 1, '1200');
        await setRating(page, 2, '1000');
        await page.locator('#Button1').click();
        assert.equal(pdfPages(await page.pdf(paper)), 1, `${name}: one page`);
        assert.equal(pdfPages(await page.pdf({ ...paper, printBackground: true })), 1, `${name}: one page with backgrounds`);
        await page.emulateMedia({ media: 'print' });
        const printed = await page.evaluate(() => ({
          paper: [document.documentElement, document.body].map((e) => getComputedStyle(e).backgroundColor),
          texts: [...document.querySelectorAll('#ClientArea > :not(.result), #ClientArea .radioitem span')]
            .filter((e) => e.getBoundingClientRect().width > 1 && getComputedStyle(e).display !== 'none')
            .map((e) => ({ id: e.id || e.parentElement.id, colour: getComputedStyle(e).color })),
        }));
        assert.deepEqual(printed.paper, ['rgb(255, 255, 255)', 'rgb(255, 255, 255)'], `${name}: white paper`);
        const faint = printed.texts.filter((t) => contrast(t.colour, 'rgb(255, 255, 255)') < 4.5);
        assert.deepEqual(faint, [], `${name}: the texts dark`);
        // As drawn: the sheet mostly white.
        const sheet = await boxOf(page, '#ClientArea');
        const share = await darkShare(page, {
          x: sheet.left, y: sheet.top, width: Math.min(sheet.width, page.viewportSize().width), height: sheet.height,
        });
        assert.ok(share < 0.1, `${name}: ${Math.round(100 * share)}% of the sheet dark`);
      } finally {
        await context.close();
      }
    }
  },

  // Opened from a folder: no server, the same answers.
  async opens_from_a_folder({ browser }) {
    const page = await browser.newPage({ viewport: { width: MAIN_WIDTH, height: MAIN_HEIGHT } });
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    const urls = [];
    page.on('request', (request) => urls.push(request.url()));
    const folder = pathToFileURL(webDir + '/').href;
    await page.goto(folder + 'index.html');
    await page.waitForSelector('html[data-engine="ready"]');
    await setRating(page, 1, '1200');
    await setRating(page, 2, '1000');
    await page.click('#Button1');
    assert.deepEqual((await results(page)).slice(0, 2), [['12', '37', '76%'], ['37', '12', '24%']]);
    assert.deepEqual(errors, []);
    assert.deepEqual(urls.filter((url) => !url.startsWith(folder)), []);
    // A folder's origin is opaque: chromium refuses even to list workers there.
    const workers = await page.evaluate(async () => {
      try {
        return navigator.serviceWorker ? (await navigator.serviceWorker.getRegistrations()).length : 0;
      } catch (error) {
        return error.name === 'SecurityError' ? 0 : error.message;
      }
    });
    assert.equal(workers, 0, 'no worker from a folder');
    assert.ok(await page.evaluate(() => document.fonts.check('bold 11px "DejaVu Sans Condensed"')), 'the carried face loads');
  },
};

Object.assign(cases, {
  // A season opened or dropped: the standings ladder-calc season gives, the
  // chart with the names as text, the CSV it writes saved as a download; and
  // back to the sheet as it was.
  async season_standings_chart_and_csv({ page, requests }) {
    await setRating(page, 1, '1200');
    await showSeasonView(page);
    assert.equal(await page.isVisible('#ClientArea'), false, 'the sheet gives way to the season');
    assert.equal(await page.textContent('#ViewLink'), 'Calculadora');
    const seasons = [
      // [file, how it comes, the players the chart follows]
      [seasonFile('temporada.jsonl', SEASON_JSONL), 'open', 5],
      [seasonFile('temporada.csv', SEASON_CSV), 'drop', 5],
    ];
    for (const [path, how, players] of seasons) {
      requests.length = 0;
      await openSeasonFile(page, path, how);
      const where = `${path.split('/').pop()} (${how})`;
      assert.equal(await page.isVisible('#SeasonRefusal'), false, `${where}: ${await page.textContent('#SeasonRefusal')}`);
      assert.deepEqual(await shownStandings(page), nativeStandingRows(path), `${where}: the standings`);
      const chart = await page.evaluate(() => {
        const svg = document.querySelector('#SeasonChart svg');
        return {
          title: svg.querySelector('title').textContent,
          lines: svg.querySelectorAll('polyline').length,
          legend: [...svg.querySelectorAll('text')].map((t) => t.textContent),
          html: document.querySelectorAll('#SeasonView b').length,
          width: svg.getBoundingClientRect().width,
        };
      });
      assert.equal(chart.title, 'Rating por jogo');
      assert.equal(chart.lines, players, `${where}: a line per player`);
      assert.equal(chart.html, 0, `${where}: names are text, never markup`);
      assert.ok(chart.legend.some((text) => text.startsWith(how === 'open' ? '<b>zé & co</b> (' : 'e;f (')), `${where}: ${chart.legend}`);
      const [download] = await Promise.all([page.waitForEvent('download'), page.click('#SeasonSave')]);
      const saved = readFileSync(await download.path());
      assert.deepEqual(saved, nativeSeason(path, '--csv').stdout, `${where}: the saved CSV is ladder-calc's`);
      assert.match(download.suggestedFilename(), /^temporada-classificacao\.csv$/);
      assert.deepEqual(requests, [], `${where}: nothing sent`);
    }
    assert.deepEqual(await axeViolations(page), [], 'axe-core on the season view');
    await page.click('#ViewLink');
    assert.equal(await page.isVisible('#SeasonView'), false);
    assert.equal(await page.inputValue('#Edit1'), '1200', 'the sheet as it was');
    await page.goBack();
    assert.equal(await page.isVisible('#SeasonView'), true, 'Back returns to the season');
  },

  // A refused season: its one message, as ladder-calc gives it, and no standings.
  async season_refused({ page }) {
    await showSeasonView(page);
    await openSeasonFile(page, seasonFile('boa.jsonl', SEASON_JSONL));
    assert.notEqual(await shownStandings(page), null);
    const refused = [
      ['winner not a player', 'vencedor.jsonl',
        `${SEASON_JSONL}{"game": "x7", "players": ["ana", "bruno"], "winner": "carla"}\n`],
      ['not JSON', 'linha.jsonl', '{"game": "g1", "players": ["ana", "bruno"], "winner": "ana"}\n{oops\n'],
      ['no winner column', 'colunas.csv', 'game,player1,player2\n1,ana,bruno\n'],
    ];
    for (const [name, file, text] of refused) {
      const path = seasonFile(file, text);
      const native = nativeSeason(path, '--jsonl');
      assert.equal(native.status, 1, `${name}: ladder-calc refuses it`);
      await openSeasonFile(page, path);
      assert.equal(`ladder-calc: ${await page.textContent('#SeasonRefusal')}\n`, native.stderr, name);
      assert.equal(await page.isVisible('#SeasonRefusal'), true, name);
      assert.equal(await shownStandings(page), null, `${name}: no standings`);
      assert.equal(await page.isVisible('#SeasonChart'), false, `${name}: no chart`);
      assert.equal(await page.isDisabled('#SeasonSave'), true, `${name}: nothing to save`);
    }
    assert.deepEqual(await axeViolations(page), [], 'axe-core with a refusal shown');
  },

  // From a folder, where no worker can start: the page plays the season itself.
  async season_from_a_folder({ browser }) {
    const page = await browser.newPage(DESIGN_VIEW);
    try {
      await page.goto(`${pathToFileURL(webDir + '/').href}index.html#temporada`);
      await page.waitForSelector('html[data-engine="ready"]');
      assert.equal(await page.isVisible('#SeasonView'), true, 'the address opens the view');
      const path = seasonFile('temporada.csv', SEASON_CSV);
      await openSeasonFile(page, path);
      assert.deepEqual(await shownStandings(page), nativeStandingRows(path));
    } finally {
      await page.close();
    }
  },

  // On a phone, offline after the first visit: taps only, 16 px text, 44 px
  // targets, the table scrolling across by itself, axe-core's rules.
  async season_offline_phone_390x844({ browser }) {
    const server = await serveFolder(webDir);
    const context = await browser.newContext(PHONE(390, 844));
    try {
      const page = await context.newPage();
      await page.goto(server.url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await server.close();
      await context.setOffline(true);
      await page.reload();
      await page.waitForSelector('html[data-engine="ready"]');
      await showSeasonView(page, true);
      const path = seasonFile('temporada.jsonl', SEASON_JSONL);
      await openSeasonFile(page, path);
      assert.deepEqual(await shownStandings(page), nativeStandingRows(path));
      const facts = await page.evaluate(() => {
        const shown = (e) => e.getBoundingClientRect().width > 1 && getComputedStyle(e).display !== 'none';
        const texts = [...document.querySelectorAll('#SeasonView *, #ViewLink')]
          .filter((e) => !e.closest('svg') && shown(e))
          .filter((e) => [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim() !== ''))
          .filter((e) => parseFloat(getComputedStyle(e).fontSize) < 16).map((e) => e.id || e.textContent);
        const targets = [...document.querySelectorAll('#SeasonView button, #ViewLink')].filter(shown)
          .map((e) => e.getBoundingClientRect()).filter((b) => b.width < 44 || b.height < 44);
        const box = document.getElementById('SeasonTableBox');
        const chart = document.querySelector('#SeasonChart svg').getBoundingClientRect();
        return {
          texts, targets: targets.length,
          page: [document.documentElement.scrollWidth, document.documentElement.clientWidth],
          table: [box.scrollWidth, box.clientWidth, box.getBoundingClientRect().right],
          chartRight: chart.right,
        };
      });
      assert.deepEqual(facts.texts, [], 'text at least 16 px');
      assert.equal(facts.targets, 0, 'targets at least 44 x 44 px');
      assert.ok(facts.page[0] <= facts.page[1], `no sideways scrolling of the page: ${facts.page}`);
      assert.ok(facts.table[2] <= 390 && facts.chartRight <= 390, `the table and the chart within the view: ${facts.table}`);
      assert.ok(facts.table[0] > facts.table[1], 'the table scrolls across in its box');
      assert.deepEqual(await axeViolations(page), [], 'axe-core on the phone');
    } finally {
      await context.close();
    }
  },
});

// --- Running ---------------------------------------------------------------------

// The window's own size unless a case asks for a device of its own.
const DESIGN_VIEW = { viewport: { width: MAIN_WIDTH, height: MAIN_HEIGHT } };
const PHONE = (width, height) => ({
  viewport: { width, height }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
});
const CONTEXTS = {
  phone_390x844_by_taps: PHONE(390, 844),
  phone_320x568_by_taps: PHONE(320, 568),
  // Sideways and a tablet: the touch layout at any width, two players a line.
  phone_844x390_sideways_by_taps: PHONE(844, 390),
  tablet_1280x800_by_taps: { viewport: { width: 1280, height: 800 }, hasTouch: true },
  // 200% browser zoom on a 1280 x 800 window.
  zoom_200: { viewport: { width: 640, height: 400 }, deviceScaleFactor: 2 },
  accessibility_narrow: PHONE(390, 844),
};

async function runCase(browser, name) {
  const server = await serveFolder(webDir);
  const context = await browser.newContext(CONTEXTS[name] ?? DESIGN_VIEW);
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  try {
    await page.goto(server.url);
    await page.waitForSelector('html[data-engine="ready"]', { timeout: 20000 });
    // Loading ends when the service worker has kept the site's files and the
    // carried faces have arrived.
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(() => [...document.fonts].every((face) => face.status === 'loaded'));
    await cases[name]({ page, context, browser, requests: server.requests, origin: server.url, errors });
    assert.deepEqual(errors, [], 'errors in the page');
  } finally {
    await context.close();
    await server.close();
  }
}

const unknown = caseNames.filter((name) => !cases[name]);
if (unknown.length || !caseNames.length) {
  console.error(`cases: ${Object.keys(cases).join(' ')}${unknown.length ? `\nunknown: ${unknown.join(' ')}` : ''}`);
  process.exit(2);
}
const browser = await launchChromium();
let failed = 0;
try {
  for (const name of caseNames) {
    try {
      await runCase(browser, name);
      console.log(`ok ${name}`);
    } catch (error) {
      failed += 1;
      console.log(`FAIL ${name}\n${error.stack || error}`);
    }
  }
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
