// The calculator page: the main window's sheet bound to the engine's Process
// command, the menus, the About window and the error box.
//
// A classic script rather than a module: browsers refuse module scripts from a
// folder (file://), and the page is meant to open from one as well.
'use strict';

(() => {
  const byId = (id) => document.getElementById(id);
  const ROWS = 4;
  const COLUMNS = ['win', 'loose', 'prob'];

  // --- The engine ---------------------------------------------------------

  let engine = null;

  // ladder-engine.js starts its module as it arrives (it holds the module's
  // bytes: compiling them fetches nothing), before or after this script.
  const engineReady = (async () => {
    if (!globalThis.ladderEngine) {
      await new Promise((resolve, reject) => {
        const script = document.querySelector('script[src="ladder-engine.js"]');
        script.addEventListener('load', resolve);
        script.addEventListener('error', () => reject(new Error('ladder-engine.js did not load')));
      });
    }
    engine = await globalThis.ladderEngine;
    return engine;
  })();

  const decoder = new TextDecoder();

  // --- The main window ----------------------------------------------------

  const ratingField = (row) => byId(`Edit${row + 1}`);
  const resultBox = (row, column) => byId(`p${row + 1}${COLUMNS[column]}`);
  const status = (row) => Number(document.querySelector(`input[name="RadioGroup${row + 1}"]:checked`).value);

  // Screen readers hear the rows a run wrote.
  const announcer = byId('Announcer');
  function announce(text) {
    announcer.textContent = '';
    requestAnimationFrame(() => { announcer.textContent = text; });
  }

  function describeRows(rows) {
    return rows.map(({ row, texts }) =>
      texts.map((text, column) => `${resultBox(row, column).getAttribute('aria-label')} ${text}`).join(', ')
    ).join('. ');
  }

  // The rating text and status each row's results were computed from, by the
  // run that last wrote them (a copied row says what was computed).
  const computedFrom = [];

  // Button1Click: "Processar", from the button or the menu.
  function processSheet() {
    // From the menu with the season in view: the sheet comes back first.
    if (seasonShown()) location.hash = '';
    if (!engine) {
      engineReady.then(processSheet);
      return;
    }
    const ratingTexts = [];
    const statuses = [];
    for (let row = 0; row < ROWS; ++row) {
      ratingTexts.push(ratingField(row).value);
      statuses.push(status(row));
    }
    // One run of the Process command, as the library gives it (engine-api.js).
    const { rows, failure, noRowEvaluated } = engine.processSheet(ratingTexts, statuses);
    // Rows written before a failure keep their new texts.
    for (const { row, texts } of rows) {
      texts.forEach((text, column) => { resultBox(row, column).textContent = text; });
      computedFrom[row] = { rating: ratingTexts[row], status: statuses[row] };
    }
    // The new results in view, above a floating "Processar".
    if (rows.length) keepClear(resultBox(rows[rows.length - 1].row, 0));
    if (rows.length) announce(describeRows(rows));
    // The sheet shows nothing for a run that evaluates no row; ladder-calc says so.
    else if (noRowEvaluated !== null) announce(noRowEvaluated);
    if (failure !== null) showErrorBox(failure);
  }

  // Exit1Click: "Sair". A page may close only a window that a script opened;
  // elsewhere the program ends in place and says so.
  function endProgram() {
    closeMenus();
    window.close();
    if (window.closed) return;
    byId('Form1').hidden = true;
    const about = byId('AboutForm');
    if (about.open) about.close();
    about.hidden = true;
    const ended = byId('Ended');
    ended.hidden = false;
    ended.focus();
    document.title = byId('EndedText').textContent;
  }

  // About1Click: "Sobre" shows the About window, or only brings it to the front.
  function showAbout() {
    const about = byId('AboutForm');
    if (!about.open) about.show();
    about.classList.remove('behind');
    keepAboutInView();
    byId('AboutButton1').focus();
  }

  // The About window's Button1Click, also its close box.
  function hideAbout() {
    const about = byId('AboutForm');
    const hadFocus = about.contains(document.activeElement);
    about.close();
    if (hadFocus) focusControl(lastMainFocus);
  }

  // --- Rating fields: select all on entry other than by a click -------------

  let pointerFocus = false;
  for (let row = 0; row < ROWS; ++row) {
    const field = ratingField(row);
    field.addEventListener('pointerdown', () => { pointerFocus = true; });
    field.addEventListener('focus', () => {
      if (!pointerFocus) field.select();
      pointerFocus = false;
    });
  }
  document.addEventListener('pointerup', () => { pointerFocus = false; }, true);

  // On a touch screen the keyboard's action key ("next") moves to the next
  // field and runs nothing; a hardware Enter runs nothing either, as on the desktop.
  let lastPointer = 'mouse';
  document.addEventListener('pointerdown', (event) => { lastPointer = event.pointerType; }, true);
  const touchKeyboard = () => lastPointer === 'touch' || matchMedia('(pointer: coarse)').matches;
  for (let row = 0; row < ROWS; ++row) {
    ratingField(row).addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      if (!touchKeyboard()) return;
      if (row + 1 < ROWS) ratingField(row + 1).focus();
      else byId('Button1').focus();
    });
  }

  // Copying across the sheet gives its texts separated: a tab between the
  // cells of a line, a line end between lines. A player's line holds, in the
  // window's column order, the name, the rating and the status its results
  // were computed from, and the results; the cells of the players' lines and
  // of the column headings line up, as a spreadsheet takes them.
  const statusText = (row, value) =>
    byId(`RadioGroup${row + 1}`).querySelectorAll('.radioitem span')[value].textContent;

  function copiedText(element, range) {
    const row = Number(element.dataset.row) - 1;
    const from = computedFrom[row];
    if (element.classList.contains('field')) return from ? from.rating : element.value;
    if (element.classList.contains('radiogroup')) return statusText(row, from ? from.status : status(row));
    const part = document.createRange();
    part.selectNodeContents(element);
    if (element.contains(range.startContainer)) part.setStart(range.startContainer, range.startOffset);
    if (element.contains(range.endContainer)) part.setEnd(range.endContainer, range.endOffset);
    return part.toString();
  }

  document.addEventListener('copy', (event) => {
    const selection = getSelection();
    if (!selection.rangeCount || selection.isCollapsed) return;
    const range = selection.getRangeAt(0);
    // The sheet's columns left to right, as their headings stand; a player's name before them.
    const columns = [...clientArea.querySelectorAll('.heading')].map((heading) => heading.dataset.field);
    const parts = [...clientArea.querySelectorAll('.label, .field, .radiogroup, .result')]
      .filter((element) => range.intersectsNode(element))
      .map((element) => {
        const { row, field } = element.dataset;
        const inColumns = row !== undefined || element.classList.contains('heading');
        return {
          text: copiedText(element, range),
          // A player's components, the headings, or else what stands on one line on the screen.
          line: row !== undefined ? `row ${row}` : inColumns ? 'headings'
            : `top ${Math.round(element.getBoundingClientRect().top)}`,
          column: inColumns ? columns.indexOf(field) + 1 : null,
        };
      })
      .filter((part) => part.text !== '');
    if (parts.length < 2) return;
    const lines = [];
    for (const part of parts) {
      const last = lines[lines.length - 1];
      if (last && last.key === part.line) last.parts.push(part);
      else lines.push({ key: part.line, parts: [part] });
    }
    const placed = parts.filter((part) => part.column !== null).map((part) => part.column);
    const first = Math.min(...placed);
    const text = lines.map(({ parts: line }) => {
      if (line[0].column === null) return line.map((part) => part.text).join('\t');
      const cells = [];
      for (const part of line) cells[part.column - first] = part.text;
      return Array.from(cells, (cell) => cell ?? '').join('\t');
    }).join('\n');
    event.clipboardData.setData('text/plain', text);
    event.preventDefault();
  });

  // Where the focus goes back to after a menu, the About window or the error box.
  let lastMainFocus = ratingField(0);
  const clientArea = byId('ClientArea');
  clientArea.addEventListener('focusin', (event) => { lastMainFocus = event.target; });

  function focusControl(control) {
    if (control && document.contains(control) && !control.closest('[hidden]')) control.focus();
  }

  // --- Nothing the user works on under the floating "Processar" -------------
  // Where "Processar" floats at the bottom of the view, the stylesheet keeps
  // that strip as the root's scroll-padding-bottom, which the browser's own
  // scrolling to a focused control respects. The focused control, and the
  // results a run has just written, are also brought above the strip when the
  // view changes under them (an on-screen keyboard coming up).
  const processButton = byId('Button1');

  function keepClear(element) {
    const reserved = parseFloat(getComputedStyle(document.documentElement).scrollPaddingBottom) || 0;
    if (!element || !reserved) return;
    const view = window.visualViewport;
    const top = view ? view.offsetTop : 0;
    const bottom = Math.min(view ? view.offsetTop + view.height : innerHeight, innerHeight - reserved);
    const box = element.getBoundingClientRect();
    // Its bottom above the strip, as far as its top stays in view.
    if (box.bottom > bottom) scrollBy(0, Math.min(box.bottom - bottom, box.top - top));
    else if (box.top < top) scrollBy(0, box.top - top);
  }

  // A status item with its text, a field as it is.
  const focusBox = (control) => control.closest('.radioitem') ?? control;
  clientArea.addEventListener('focusin', (event) => {
    if (event.target !== processButton) keepClear(focusBox(event.target));
  });
  function keepFocusClear() {
    const control = document.activeElement;
    if (control && control !== processButton && clientArea.contains(control)) keepClear(focusBox(control));
  }
  window.addEventListener('resize', keepFocusClear);
  if (window.visualViewport) window.visualViewport.addEventListener('resize', keepFocusClear);

  // --- The error box --------------------------------------------------------

  const errorBox = byId('ErrorBox');
  let focusBeforeError = null;

  function showErrorBox(text) {
    focusBeforeError = document.activeElement;
    // Plain text: whatever a rating holds is shown as typed, never as markup.
    byId('ErrorBoxText').textContent = text;
    errorBox.showModal();
    byId('ErrorBoxOk').focus();
  }

  byId('ErrorBoxOk').addEventListener('click', () => errorBox.close());
  // OK is the box's only control and keeps the focus whatever is clicked:
  // Tab stays on it, Enter and Space press it, as in the system's box.
  const errorOk = byId('ErrorBoxOk');
  errorBox.addEventListener('pointerdown', (event) => {
    if (event.target !== errorOk) {
      event.preventDefault();
      errorOk.focus();
    }
  });
  errorBox.addEventListener('focusin', (event) => {
    if (event.target !== errorOk) errorOk.focus();
  });
  errorBox.addEventListener('keydown', (event) => {
    if (event.key === 'Tab') {
      event.preventDefault();
      errorOk.focus();
    } else if ((event.key === 'Enter' || event.key === ' ') && event.target !== errorOk) {
      event.preventDefault();
      errorOk.focus();
      errorOk.click();
    }
  });
  errorBox.addEventListener('close', () => {
    const back = focusBeforeError;
    focusBeforeError = null;
    if (back && back !== document.body) focusControl(back);
    else focusControl(lastMainFocus);
  });

  // --- The About window: modeless, moved by its caption ---------------------

  const about = byId('AboutForm');
  const aboutCaption = about.querySelector('.caption');
  let drag = null;

  aboutCaption.addEventListener('pointerdown', (event) => {
    if (event.button !== 0 || event.target.closest('button')) return;
    event.preventDefault();
    aboutCaption.setPointerCapture(event.pointerId);
    drag = { x: event.clientX - about.offsetLeft, y: event.clientY - about.offsetTop };
  });
  // The whole window stays within the page's view, as far as it fits.
  function placeAbout(left, top) {
    const view = document.documentElement;
    const maxLeft = scrollX + view.clientWidth - about.offsetWidth;
    const maxTop = scrollY + view.clientHeight - about.offsetHeight;
    about.style.left = `${Math.max(scrollX, Math.min(left, maxLeft))}px`;
    about.style.top = `${Math.max(scrollY, Math.min(top, maxTop))}px`;
  }
  function keepAboutInView() {
    if (about.open) placeAbout(about.offsetLeft, about.offsetTop);
  }
  window.addEventListener('resize', keepAboutInView);
  aboutCaption.addEventListener('pointermove', (event) => {
    if (!drag) return;
    placeAbout(event.clientX - drag.x, event.clientY - drag.y);
  });
  const endDrag = () => { drag = null; };
  aboutCaption.addEventListener('pointerup', endDrag);
  aboutCaption.addEventListener('lostpointercapture', endDrag);

  // Either window may be in front: the one last clicked or focused.
  const bringAboutForward = (forward) => { about.classList.toggle('behind', !forward); };
  about.addEventListener('pointerdown', () => bringAboutForward(true));
  about.addEventListener('focusin', () => bringAboutForward(true));
  byId('Form1').addEventListener('pointerdown', (event) => {
    if (!event.target.closest('.menubar')) bringAboutForward(false);
  });
  clientArea.addEventListener('focusin', () => bringAboutForward(false));

  // Escape does nothing here: the window has no cancel button.
  about.addEventListener('cancel', (event) => event.preventDefault());

  // --- The menu bar ---------------------------------------------------------

  const menubar = byId('MainMenu1');
  const barItems = [...menubar.querySelectorAll(':scope > li > [role="menuitem"]')];
  const menuOf = (barItem) => byId(barItem.getAttribute('aria-controls'));
  const menuItems = (barItem) => [...menuOf(barItem).querySelectorAll('[role="menuitem"]')];
  let focusBeforeMenu = null;

  function setRovingStop(barItem) {
    for (const item of barItems) item.tabIndex = item === barItem ? 0 : -1;
  }

  function openMenu(barItem, focusItem) {
    closeMenus(barItem);
    barItem.setAttribute('aria-expanded', 'true');
    menuOf(barItem).hidden = false;
    setRovingStop(barItem);
    const items = menuItems(barItem);
    if (focusItem === 'first') items[0].focus();
    else if (focusItem === 'last') items[items.length - 1].focus();
    else barItem.focus();
  }

  function closeMenus(except) {
    for (const item of barItems) {
      if (item === except) continue;
      item.setAttribute('aria-expanded', 'false');
      menuOf(item).hidden = true;
    }
  }

  const openBarItem = () => barItems.find((item) => item.getAttribute('aria-expanded') === 'true');

  function leaveMenus() {
    closeMenus();
    const back = focusBeforeMenu;
    focusBeforeMenu = null;
    focusControl(back && document.contains(back) ? back : lastMainFocus);
  }

  // The control the focus goes back to when the menus are left.
  menubar.addEventListener('focusin', (event) => {
    if (!menubar.contains(event.relatedTarget)) focusBeforeMenu = event.relatedTarget ?? lastMainFocus;
  });
  menubar.addEventListener('focusout', (event) => {
    if (!menubar.contains(event.relatedTarget)) closeMenus();
  });

  barItems.forEach((barItem, index) => {
    const step = (delta) => barItems[(index + delta + barItems.length) % barItems.length];
    barItem.addEventListener('click', () => {
      if (barItem.getAttribute('aria-expanded') === 'true') closeMenus();
      else openMenu(barItem, 'first');
    });
    // Moving across the bar with a menu open opens the menu under the pointer.
    barItem.addEventListener('pointerenter', () => {
      const open = openBarItem();
      if (open && open !== barItem) openMenu(barItem, 'first');
    });
    barItem.addEventListener('keydown', (event) => {
      const keys = {
        ArrowRight: () => (openBarItem() ? openMenu(step(1), 'first') : (setRovingStop(step(1)), step(1).focus())),
        ArrowLeft: () => (openBarItem() ? openMenu(step(-1), 'first') : (setRovingStop(step(-1)), step(-1).focus())),
        ArrowDown: () => openMenu(barItem, 'first'),
        ArrowUp: () => openMenu(barItem, 'last'),
        Home: () => { setRovingStop(barItems[0]); barItems[0].focus(); },
        End: () => { setRovingStop(barItems[barItems.length - 1]); barItems[barItems.length - 1].focus(); },
        Escape: () => (openBarItem() ? closeMenus() : leaveMenus()),
      };
      if (keys[event.key]) {
        event.preventDefault();
        keys[event.key]();
      }
    });

    const items = menuItems(barItem);
    items.forEach((item, itemIndex) => {
      item.addEventListener('keydown', (event) => {
        const move = (to) => items[(to + items.length) % items.length].focus();
        const keys = {
          ArrowDown: () => move(itemIndex + 1),
          ArrowUp: () => move(itemIndex - 1),
          Home: () => move(0),
          End: () => move(items.length - 1),
          ArrowRight: () => openMenu(step(1), 'first'),
          ArrowLeft: () => openMenu(step(-1), 'first'),
          Escape: () => { closeMenus(); barItem.focus(); },
        };
        if (event.key === 'Tab') {
          // Tab leaves the menus and goes on from the menu bar.
          closeMenus();
          barItem.focus();
          return;
        }
        if (keys[event.key]) {
          event.preventDefault();
          keys[event.key]();
        }
      });
      item.addEventListener('pointerenter', () => item.focus());
    });
  });

  // A press outside the menus closes them.
  document.addEventListener('pointerdown', (event) => {
    if (openBarItem() && !menubar.contains(event.target)) closeMenus();
  }, true);

  // F10 reaches the menu bar, as on the desktop.
  document.addEventListener('keydown', (event) => {
    if (event.key === 'F10' && !event.shiftKey && !event.ctrlKey && !event.altKey && !errorBox.open) {
      event.preventDefault();
      if (!menubar.contains(document.activeElement)) {
        setRovingStop(barItems[0]);
        barItems[0].focus();
      } else {
        leaveMenus();
      }
    }
  });

  // --- Handlers bound by name, as each window's design binds them --------------

  const handlers = {
    Form1: {
      Button1Click: processSheet,
      Exit1Click: endProgram,
      About1Click: showAbout,
    },
    AboutForm: {
      Button1Click: hideAbout,
    },
  };

  for (const [windowName, windowHandlers] of Object.entries(handlers)) {
    for (const control of byId(windowName).querySelectorAll('[data-handler]')) {
      const handler = windowHandlers[control.dataset.handler];
      if (!handler) throw new Error(`${windowName} has no handler ${control.dataset.handler}`);
      const fromMenu = menubar.contains(control);
      control.addEventListener('click', () => {
        // A menu command runs once the menu has closed and the focus is back.
        if (fromMenu) leaveMenus();
        handler();
      });
    }
  }

  // --- "Temporada": a season file replayed in the page --------------------------
  // The file's bytes go to the same season reader and core as ladder-calc
  // season, in the page's module: nothing leaves the page. The standings come
  // back as ladder-calc season --jsonl writes them, the chart as SVG, and the
  // CSV to save as ladder-calc season --csv writes it.

  const seasonView = byId('SeasonView');
  const viewLink = byId('ViewLink');
  const seasonFile = byId('SeasonFile');
  const seasonSave = byId('SeasonSave');
  const seasonState = byId('SeasonState');
  const seasonRefusal = byId('SeasonRefusal');
  const seasonTableBox = byId('SeasonTableBox');
  const seasonChart = byId('SeasonChart');
  const SEASON_OUTPUTS = { standings: 0, chart: 1, csv: 2, refusal: 3 };
  const STANDING_FIELDS = ['rank', 'player', 'rating', 'change', 'games', 'wins', 'losses', 'disconnects', 'status'];
  let savedCsv = null;

  const seasonShown = () => !seasonView.hidden;

  // The view follows the address ("#temporada"), so the browser's Back returns.
  function showView() {
    const season = location.hash === '#temporada';
    seasonView.hidden = !season;
    clientArea.hidden = season;
    viewLink.textContent = season ? 'Calculadora' : 'Temporada';
    viewLink.href = season ? '#' : '#temporada';
    document.documentElement.dataset.view = season ? 'season' : 'calculator';
  }
  window.addEventListener('hashchange', () => {
    showView();
    if (seasonShown()) byId('SeasonHeading').focus();
    else focusControl(lastMainFocus);
  });
  byId('SeasonHeading').tabIndex = -1;
  showView();

  // The season's module, loaded on the page the first time it is needed
  // (season-engine.js: the same file the worker loads).
  let seasonEngine = null;
  function loadSeasonEngine() {
    seasonEngine ??= new Promise((resolve, reject) => {
      const script = document.createElement('script');
      script.src = 'season-engine.js';
      script.onload = resolve;
      script.onerror = () => reject(new Error('season-engine.js did not load'));
      document.head.append(script);
    }).then(() => globalThis.seasonEngine).catch((error) => {
      seasonEngine = null;  // tried again next time
      throw error;
    });
    return seasonEngine;
  }

  // The replay on the page's thread: { refused, outputs } (see season-api.js).
  async function playHere(bytes) {
    const season = await loadSeasonEngine();
    // The busy state drawn before the replay takes the thread.
    await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    return season.replaySeason(bytes);
  }

  // Off the page's thread where a worker can start (not from a folder, file://).
  let seasonWorker;
  function playInWorker(bytes) {
    if (seasonWorker === undefined) {
      try {
        seasonWorker = /^https?:$/.test(location.protocol) ? new Worker('season-worker.js') : null;
      } catch {
        seasonWorker = null;
      }
    }
    if (!seasonWorker) return playHere(bytes);
    return new Promise((resolve) => {
      const done = (answer) => {
        seasonWorker.removeEventListener('message', onMessage);
        seasonWorker.removeEventListener('error', onError);
        resolve(answer);
      };
      const onMessage = (event) => done(event.data);
      // A worker that cannot run: the page plays it itself.
      const onError = (event) => {
        event.preventDefault();
        seasonWorker.terminate();
        seasonWorker = null;
        done(playHere(bytes));
      };
      seasonWorker.addEventListener('message', onMessage);
      seasonWorker.addEventListener('error', onError);
      seasonWorker.postMessage(bytes);
    });
  }

  let seasonOutputs = [];
  const seasonOutput = (which) => seasonOutputs[which];

  async function playSeason(file) {
    if (!file) return;
    seasonView.setAttribute('aria-busy', 'true');
    byId('SeasonOpen').disabled = true;
    seasonSave.disabled = true;
    seasonState.textContent = `Calculando ${file.name}…`;
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      const { refused, outputs } = await playInWorker(bytes);
      seasonOutputs = outputs;
      showSeason(file.name, refused);
    } catch (error) {
      showSeason(file.name, true, String(error));
    } finally {
      seasonView.removeAttribute('aria-busy');
      byId('SeasonOpen').disabled = false;
    }
  }

  function showSeason(name, refused, failure) {
    const tbody = seasonTableBox.querySelector('tbody');
    tbody.replaceChildren();
    for (const child of [...seasonChart.children]) if (child.tagName !== 'FIGCAPTION') child.remove();
    seasonTableBox.hidden = refused;
    seasonChart.hidden = refused;
    seasonRefusal.hidden = !refused;
    if (refused) {
      savedCsv = null;
      // Plain text: the message quotes what the file holds.
      seasonRefusal.textContent = failure ?? decoder.decode(seasonOutput(SEASON_OUTPUTS.refusal));
      seasonState.textContent = `${name}: temporada recusada.`;
      return;
    }
    seasonRefusal.textContent = '';
    const standings = decoder.decode(seasonOutput(SEASON_OUTPUTS.standings)).split('\n').filter(Boolean).map((line) => JSON.parse(line));
    for (const standing of standings) {
      const row = document.createElement('tr');
      for (const field of STANDING_FIELDS) {
        const cell = document.createElement(field === 'player' ? 'th' : 'td');
        if (field === 'player') cell.scope = 'row';
        const value = standing[field];
        cell.textContent = field === 'change' && value > 0 ? `+${value}` : String(value);
        cell.className = field;
        row.append(cell);
      }
      tbody.append(row);
    }
    // The chart parsed as SVG, never as HTML; its names are escaped by the engine.
    const chart = new DOMParser().parseFromString(decoder.decode(seasonOutput(SEASON_OUTPUTS.chart)), 'image/svg+xml');
    const svg = chart.documentElement;
    if (svg.namespaceURI === 'http://www.w3.org/2000/svg' && !chart.querySelector('parsererror')) {
      const drawing = document.importNode(svg, true);
      drawing.setAttribute('role', 'img');
      drawing.setAttribute('aria-labelledby', 'SeasonChartCaption');
      seasonChart.prepend(drawing);
    }
    savedCsv = { bytes: seasonOutput(SEASON_OUTPUTS.csv), name: `${name.replace(/\.[^.]*$/, '')}-classificacao.csv` };
    seasonSave.disabled = false;
    seasonState.textContent = `${name}: ${standings.length} ${standings.length === 1 ? 'jogador' : 'jogadores'}.`;
  }

  byId('SeasonOpen').addEventListener('click', () => seasonFile.click());
  seasonFile.addEventListener('change', () => {
    playSeason(seasonFile.files[0]);
    seasonFile.value = '';
  });

  // A file dropped anywhere on the view; elsewhere the browser would open it instead of the page.
  document.addEventListener('dragover', (event) => {
    if (!event.dataTransfer || ![...event.dataTransfer.types].includes('Files')) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = seasonShown() ? 'copy' : 'none';
    seasonView.classList.toggle('dropping', seasonShown());
  });
  document.addEventListener('dragleave', (event) => {
    if (!event.relatedTarget) seasonView.classList.remove('dropping');
  });
  document.addEventListener('drop', (event) => {
    if (!event.dataTransfer || !event.dataTransfer.files.length) return;
    event.preventDefault();
    seasonView.classList.remove('dropping');
    if (seasonShown()) playSeason(event.dataTransfer.files[0]);
  });

  // The standings saved as a download the page makes: no request.
  seasonSave.addEventListener('click', () => {
    if (!savedCsv) return;
    const url = URL.createObjectURL(new Blob([savedCsv.bytes], { type: 'text/csv' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = savedCsv.name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  });

  // --- Start ----------------------------------------------------------------

  // Typing at once replaces the first field's "0".
  ratingField(0).focus();

  // Once the page has loaded (not in its load event, which would wait for it).
  window.addEventListener('load', () => setTimeout(() => {
    // The carried faces the sheet did not need yet (the About window's) arrive
    // with the page, not later when a window first shows.
    const faces = document.fonts ? [...document.fonts].map((face) => face.load().catch(() => {})) : [];
    // Served over http(s), the page keeps its files for use offline; from a
    // folder (file://) it runs as it is, without a worker. The worker starts
    // once every file the page loads has arrived: its first fill takes them
    // from the browser's cache rather than downloading them again.
    if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
      Promise.all(faces).then(startWorker);
    }
  }));

  function startWorker() {
    const workers = navigator.serviceWorker;
    // A page the worker served (a visit after the first) is told when a new
    // version has taken over: the next start, or "Recarregar", shows it.
    if (workers.controller) workers.addEventListener('controllerchange', showUpdateNotice, { once: true });
    workers.register('sw.js')
      // A new version is looked for at every start.
      .then((registration) => (workers.controller ? registration.update() : undefined))
      .catch(() => {});
  }

  function showUpdateNotice() {
    const notice = byId('UpdateNotice');
    if (!notice.hidden) return;
    notice.hidden = false;
    announce(byId('UpdateNoticeText').textContent);
  }
  byId('UpdateReload').addEventListener('click', () => location.reload());

  engineReady.then(() => {
    document.documentElement.dataset.engine = 'ready';
    performance.mark('ladder-ready');
  }, (error) => {
    document.documentElement.dataset.engine = 'failed';
    throw error;
  });
})();
