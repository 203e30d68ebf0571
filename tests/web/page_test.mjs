// The calculator page in a real browser, used as a person would: keyboard,
// pointer, menus, the error box, the About window, and what the page may and
// may not do (requests, scripts, storage).
//
//   node page_test.mjs --web DIR --ui DIR --native LADDER_CALC CASE...
//
// DIR is the built page (build/web), --ui the windows' Designer files,
// LADDER_CALC the native program whose answers the page must give.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { launchChromium, serveFolder } from './browser.mjs';

const args = process.argv.slice(2);
const option = (name) => {
  const at = args.indexOf(name);
  if (at < 0) return null;
  const [value] = args.splice(at, 2).slice(1);
  return value;
};
const webDir = resolve(option('--web') ?? 'build/web');
const uiDir = resolve(option('--ui') ?? 'ui/windows');
const nativeCalc = option('--native');
const caseNames = args;

const APPLICATION_TITLE = "Vantrel's Ladder System";
const COLUMNS = ['win', 'loose', 'prob'];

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
    assert.equal(await page.textContent('#Announcer'),
      'Jogador 1 Ganha 12, Jogador 1 Perde 37, Jogador 1 Prob 76%. ' +
      'Jogador 2 Ganha 37, Jogador 2 Perde 12, Jogador 2 Prob 24%');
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
    assert.deepEqual([about.left, about.top], [356 - 214, 202 - 179]);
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
    assert.match(await page.textContent('#Ended'), /Vantrel's Ladder System terminou/);
  },

  // Every component where, as large as, and drawn as the designs say.
  async layout_from_design({ page }) {
    const mainUi = readFileSync(join(uiDir, 'MainWindow.ui'), 'utf8');
    const aboutUi = readFileSync(join(uiDir, 'About.ui'), 'utf8');
    await openMenuItem(page, 'Help1', 'About1');
    const problems = await page.evaluate(([mainUi, aboutUi]) => {
      const problems = [];
      const parse = (text) => new DOMParser().parseFromString(text, 'application/xml');
      const prop = (widget, name) => [...widget.children].find((c) => c.tagName === 'property' && c.getAttribute('name') === name);
      const num = (node, tag) => Number(node.getElementsByTagName(tag)[0].textContent);
      const rgb = (widget, role) => {
        const p = prop(widget, 'palette');
        if (!p) return null;
        const colourRole = [...p.getElementsByTagName('active')[0].children].find((c) => c.getAttribute('role') === role);
        if (!colourRole) return null;
        const c = colourRole.getElementsByTagName('color')[0];
        return `rgb(${num(c, 'red')}, ${num(c, 'green')}, ${num(c, 'blue')})`;
      };
      const check = (what, got, want) => { if (got !== want) problems.push(`${what}: ${got}, designed ${want}`); };
      const checkWidgets = (parent, origin, prefix, inheritedFont) => {
        for (const widget of [...parent.children].filter((c) => c.tagName === 'widget')) {
          const name = widget.getAttribute('name');
          const element = document.getElementById(prefix + name);
          if (!element) { problems.push(`${name}: missing`); continue; }
          const rect = prop(widget, 'geometry').getElementsByTagName('rect')[0];
          const box = element.getBoundingClientRect();
          const isPicture = !!prop(widget, 'pixmap');
          check(`${name} left`, box.left - origin.left, num(rect, 'x'));
          check(`${name} top`, box.top - origin.top, num(rect, 'y'));
          if (!isPicture) {
            check(`${name} width`, box.width, num(rect, 'width'));
            check(`${name} height`, box.height, num(rect, 'height'));
          }
          const style = getComputedStyle(element);
          let font = { ...inheritedFont };
          const f = prop(widget, 'font');
          if (f) {
            const family = f.getElementsByTagName('family')[0];
            if (family) font.family = family.textContent;
            font.bold = f.getElementsByTagName('bold')[0]?.textContent === 'true';
            font.italic = f.getElementsByTagName('italic')[0]?.textContent === 'true';
          }
          const h = prop(widget, 'fontHeight');
          if (h) font.height = -num(h, 'number');
          if (!isPicture && widget.getAttribute('class') !== 'QRadioButton') {
            check(`${name} font size`, style.fontSize, `${font.height}px`);
            check(`${name} font weight`, style.fontWeight, font.bold ? '700' : '400');
            check(`${name} font style`, style.fontStyle, font.italic ? 'italic' : 'normal');
            check(`${name} first font`, style.fontFamily.split(',')[0].replace(/"/g, ''), font.family);
          }
          const colour = rgb(widget, 'WindowText');
          if (colour) check(`${name} colour`, style.color, colour);
          const background = prop(widget, 'autoFillBackground') && rgb(widget, 'Window');
          if (background) check(`${name} background`, style.backgroundColor, background);
          const tip = prop(widget, 'toolTip');
          if (tip) check(`${name} hint`, element.title, tip.textContent);
          if (widget.getAttribute('class') === 'TRadioGroup') checkWidgets(widget, box, '', font);
        }
      };
      const fontOf = (widget) => {
        const f = prop(widget, 'font');
        return {
          family: f.getElementsByTagName('family')[0].textContent,
          bold: f.getElementsByTagName('bold')[0].textContent === 'true',
          italic: f.getElementsByTagName('italic')[0].textContent === 'true',
          height: -num(prop(widget, 'fontHeight'), 'number'),
        };
      };
      const main = parse(mainUi);
      const clientArea = main.querySelector('widget[name="ClientArea"]');
      checkWidgets(clientArea, document.getElementById('ClientArea').getBoundingClientRect(), '', fontOf(clientArea));
      const about = parse(aboutUi).querySelector('widget[name="AboutForm"]');
      checkWidgets(about, document.querySelector('#AboutForm .client').getBoundingClientRect(), 'About', fontOf(about));
      const size = prop(about, 'geometry').getElementsByTagName('rect')[0];
      const client = document.querySelector('#AboutForm .client').getBoundingClientRect();
      check('About client width', client.width, num(size, 'width'));
      check('About client height', client.height, num(size, 'height'));
      check('caption', document.title, prop(main.documentElement.querySelector('widget'), 'windowTitle').textContent);
      check('About caption', document.getElementById('AboutFormCaption').textContent, prop(about, 'windowTitle').textContent);
      // Only the status groups show a hint.
      const hinted = [...document.querySelectorAll('#Form1 [title]')].map((e) => e.id).join(' ');
      check('hinted controls', hinted, 'RadioGroup1 RadioGroup2 RadioGroup3 RadioGroup4');
      return problems;
    }, [mainUi, aboutUi]);
    assert.deepEqual(problems, []);
  },

  // Names a screen reader hears, and axe-core's rules, with each window up.
  async accessibility({ page }) {
    for (let row = 1; row <= 4; ++row) {
      await page.getByRole('textbox', { name: `Jogador ${row} Rating`, exact: true }).waitFor();
      const group = page.getByRole('group', { name: `Jogador ${row} Status`, exact: true });
      assert.equal(await group.getByRole('radio').count(), 2);
      for (const column of ['Ganha', 'Perde', 'Prob']) {
        assert.equal(await page.getByRole('status', { name: `Jogador ${row} ${column}`, exact: true }).count(), 1);
      }
    }
    assert.equal(await page.getByRole('menubar').getByRole('menuitem').count(), 2);
    const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
    // Injected by the test driver, past the page's Content-Security-Policy.
    await page.evaluate(axeSource);
    // The About window's contact lines are blue on black by design (clBlue on
    // clBlack, 2.4:1), as the desktop draws them: the one contrast let pass.
    const designedBlue = ['#AboutLabel9', '#AboutLabel10', '#AboutLabel11'];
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
  },

  // Only the page's own files, all at load; then nothing, however it is used.
  async no_requests_beyond_the_page({ page, requests, origin, errors }) {
    assert.deepEqual([...new Set(requests)].sort(),
      ['/', '/ladder-engine.js', '/ladder.css', '/ladder.js', '/mainicon.png'].sort());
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
    assert.deepEqual(kept, { local: 0, session: 0, cookie: '', databases: 0 }, 'nothing stored');
  },

  // Opened from a folder: no server, the same answers.
  async opens_from_a_folder({ browser }) {
    const page = await browser.newPage({ viewport: { width: 816, height: 473 } });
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
  },
};

// --- Running ---------------------------------------------------------------------

async function runCase(browser, name) {
  const server = await serveFolder(webDir);
  const page = await browser.newPage({ viewport: { width: 816, height: 473 } });
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
  try {
    await page.goto(server.url);
    await page.waitForSelector('html[data-engine="ready"]', { timeout: 20000 });
    await cases[name]({ page, browser, requests: server.requests, origin: server.url, errors });
    assert.deepEqual(errors, [], 'errors in the page');
  } finally {
    await page.close();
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
