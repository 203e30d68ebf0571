// vantrel-ladder: the points of ranked ladder games, exactly as Vantrel's
// Ladder System computes them. The engine (libvantrel-ladder in WebAssembly,
// inside engine.js) is ready once this module has loaded.
import createVantrelLadderEngine from './engine.js';

const engine = await createVantrelLadderEngine();

// Layouts of the C structs (wasm32) and the library's values, as the
// engine's build checked them against the header (engine.layout).
const { sheet: SHEET, row: ROW, result: RESULT, summary: SUMMARY, game: GAME, standing: STANDING, point: POINT } =
  engine.layout;
// A row's texts: offsets, and each one's room (up to the next, the last to the row's end).
const ROW_TEXTS = [ROW.win_text, ROW.loss_text, ROW.prob_text];
const ROW_TEXT_ROOMS = [ROW.loss_text - ROW.win_text, ROW.prob_text - ROW.loss_text, ROW.size - ROW.prob_text];

/**
 * How a run ended: the C library's outcome values. NO_ROW_EVALUATED is no
 * failure: a sheet without a match (row 3 rated 0 while row 4 is not) writes
 * no row, as the window writes none.
 */
export const Outcome = Object.freeze({
  COMPLETED: engine.layout.COMPLETED,
  CONVERSION_ERROR: engine.layout.CONVERSION_ERROR,
  FLOAT_OVERFLOW: engine.layout.FLOAT_OVERFLOW,
  NO_ROW_EVALUATED: engine.layout.NO_ROW_EVALUATED,
});
const { COMPLETED, CONVERSION_ERROR, FLOAT_OVERFLOW, NO_ROW_EVALUATED } = Outcome;
const { INVALID_ARGUMENT, REFUSED, OUT_OF_MEMORY, MESSAGE_SIZE } = engine.layout;

/** A run that failed: its message, the rows written before it, the row it stopped at. */
export class LadderError extends Error {
  constructor(message, rows, row) {
    super(message);
    this.name = new.target.name;
    this.rows = rows;
    this.row = row;
  }
}

/** A rating text that is not an integer: nothing was written. */
export class ConversionError extends LadderError {}

/** The arithmetic overflowed in a row: the rows before it were written. */
export class FloatOverflowError extends LadderError {}

const utf8 = new TextEncoder();
const fromUtf8 = new TextDecoder();

// One sheet and one result, kept for the life of the module.
const sheetAt = engine._malloc(SHEET.size);
const resultAt = engine._malloc(RESULT.size);
// Room for the texts of single runs; grown when a longer one comes.
let textRoom = 256;
let textAt = engine._malloc(textRoom);

function reserveText(bytes) {
  if (bytes <= textRoom) return;
  engine._free(textAt);
  textRoom = Math.max(bytes, 2 * textRoom);
  textAt = engine._malloc(textRoom);
}

// A rating as the engine takes it: an integer of 32 bits as is, or a text.
// Integers of other sizes go as their decimal text, which fails to convert
// as ladder-calc's does.
function ratingOf(rating) {
  if (typeof rating === 'string') {
    if (rating.includes('\0')) throw new TypeError('a rating text holds a NUL character');
    return rating;
  }
  if (typeof rating === 'number') {
    if (!Number.isInteger(rating)) throw new TypeError(`a rating is a text or an integer, not ${rating}`);
    if (rating >= -2147483648 && rating <= 2147483647) return rating | 0;
    return BigInt(rating).toString();
  }
  if (typeof rating === 'bigint') {
    if (rating >= -2147483648n && rating <= 2147483647n) return Number(rating);
    return rating.toString();
  }
  throw new TypeError(`a rating is a text or an integer, not ${rating === null ? 'null' : typeof rating}`);
}

function checkRatings(ratings) {
  if (!Array.isArray(ratings)) throw new TypeError('ratings is an array of one to four ratings');
  if (ratings.length < 1 || ratings.length > 4) throw new RangeError('one to four ratings');
}

function statusOf(status) {
  if (status !== 0 && status !== 1) throw new RangeError(`a status is 0 or 1, not ${status}`);
  return status;
}

function checkStatuses(statuses) {
  if (statuses === undefined || statuses === null) return [];
  if (!Array.isArray(statuses)) throw new TypeError('statuses is an array of 0 and 1');
  if (statuses.length > 4) throw new RangeError('at most four statuses');
  return statuses;
}

// Writes a text's UTF-8 bytes at address; returns their count.
function writeText(text, address, room) {
  const heap = engine.HEAPU8;
  const n = text.length;
  let i = 0;
  // Most ratings are a few ASCII characters.
  for (; i < n; ++i) {
    const c = text.charCodeAt(i);
    if (c >= 0x80 || i >= room) break;
    heap[address + i] = c;
  }
  if (i === n) return n;
  return utf8.encodeInto(text, heap.subarray(address, address + room)).written;
}

// Fills the sheet struct at address; texts from textAddress on. Returns the
// bytes the texts took.
function fillSheet(address, ratings, statuses, textAddress) {
  const heap32 = engine.HEAP32;
  const texts = (address + SHEET.rating_text) >> 2, lengths = (address + SHEET.rating_length) >> 2;
  const numbers = (address + SHEET.rating) >> 2, given = (address + SHEET.status) >> 2;
  let used = 0;
  for (let row = 0; row < 4; ++row) {
    const rating = row < ratings.length ? ratingOf(ratings[row]) : 0;
    if (typeof rating === 'number') {
      heap32[texts + row] = 0;
      heap32[lengths + row] = 0;
      heap32[numbers + row] = rating;
    } else {
      const length = writeText(rating, textAddress + used, rating.length * 3);
      heap32[texts + row] = textAddress + used;
      heap32[lengths + row] = length;
      heap32[numbers + row] = 0;
      used += length;
    }
    heap32[given + row] = row < statuses.length ? statusOf(statuses[row]) : 0;
  }
  return used;
}

function textAt_(address, room) {
  const heap = engine.HEAPU8;
  let text = '';
  for (let i = 0; i < room && heap[address + i] !== 0; ++i) text += String.fromCharCode(heap[address + i]);
  return text;
}

const readRowTexts = (at) => ROW_TEXTS.map((offset, i) => textAt_(at + offset, ROW_TEXT_ROOMS[i]));

function readRows(resultAddress) {
  const heap32 = engine.HEAP32;
  const written = heap32[(resultAddress + RESULT.rows_written) >> 2];
  const rows = [null, null, null, null];
  for (let row = 0; row < 4; ++row) {
    if (!(written & (1 << row))) continue;
    const at = resultAddress + RESULT.rows + row * ROW.size;
    rows[row] = {
      win: heap32[(at + ROW.win_points) >> 2],
      loss: heap32[(at + ROW.loss_points) >> 2],
      percent: heap32[(at + ROW.win_percent) >> 2],
      texts: readRowTexts(at),
    };
  }
  return rows;
}

// A batch row's texts, made by the engine from its numbers as a run makes
// them (in the single result's first row, which no run is using then).
function rowTexts(win, loss, percent) {
  const at = resultAt + RESULT.rows;
  const heap32 = engine.HEAP32;
  heap32[(at + ROW.win_points) >> 2] = win;
  heap32[(at + ROW.loss_points) >> 2] = loss;
  heap32[(at + ROW.win_percent) >> 2] = percent;
  engine._vantrel_ladder_row_texts(at);
  return readRowTexts(at);
}

function readMessage(resultAddress) {
  const length = engine.HEAPU32[(resultAddress + RESULT.message_length) >> 2];
  const at = resultAddress + RESULT.message;
  return fromUtf8.decode(engine.HEAPU8.subarray(at, at + length));
}

function failureOf(outcome, resultAddress, rows) {
  const message = readMessage(resultAddress);
  const row = engine.HEAP32[(resultAddress + RESULT.failed_row) >> 2];
  if (outcome === CONVERSION_ERROR) return new ConversionError(message, rows, row);
  if (outcome === FLOAT_OVERFLOW) return new FloatOverflowError(message, rows, row);
  return new RangeError(message);
}

// Room for a sheet's texts: three bytes per UTF-16 unit, and the digits of
// an integer beyond 32 bits (at most 309 for a number, any for a bigint).
function textBytesBound(ratings) {
  let bound = 0;
  for (const rating of ratings) {
    if (typeof rating === 'string') bound += rating.length * 3;
    else if (typeof rating === 'number' && !(rating >= -2147483648 && rating <= 2147483647)) bound += 320;
    else if (typeof rating === 'bigint') bound += rating.toString().length + 1;
  }
  return bound;
}

/**
 * Runs the calculator's Process command on one sheet: ratings, one to four
 * texts as typed or integers (missing ones "0"); statuses, as many 0 or 1
 * (missing ones 0). Returns {rows, outcome, message}: rows, four entries,
 * {win, loss, percent, texts} or null for a row not written; outcome,
 * Outcome.COMPLETED or Outcome.NO_ROW_EVALUATED (a sheet without a match);
 * message, null or for NO_ROW_EVALUATED ladder-calc's words for it. Throws
 * ConversionError or FloatOverflowError (both LadderError).
 */
export function processSheet(ratings, statuses) {
  checkRatings(ratings);
  const given = checkStatuses(statuses);
  reserveText(textBytesBound(ratings));
  fillSheet(sheetAt, ratings, given, textAt);
  const outcome = engine._vantrel_ladder_process(sheetAt, resultAt);
  if (outcome === INVALID_ARGUMENT) throw new TypeError('a rating text is not valid Unicode');
  const rows = readRows(resultAt);
  if (outcome === COMPLETED) return { rows, outcome, message: null };
  if (outcome === NO_ROW_EVALUATED) return { rows, outcome, message: readMessage(resultAt) };
  throw failureOf(outcome, resultAt, rows);
}

/**
 * Runs many sheets: ratings an array of sheets' ratings (each as for
 * processSheet), statuses null or one entry per sheet (an array of 0 and 1,
 * or null). Or, fastest, the sheets as columns of integers: ratings an
 * Int32Array of four ratings a sheet (sheet i's row r at 4 * i + r, 0 for an
 * empty seat), statuses null or an integer typed array (Uint8Array,
 * Int32Array, ...) laid out alike; no object is made per sheet then, and
 * messages is null unless options.messages is true. Failures do not throw:
 * they are in the result, whose arrays hold four entries per sheet (sheet
 * i's row r at 4 * i + r): written (Uint8Array, 1 for a written row), win,
 * loss, percent (Int32Array, 0 for rows not written); one per sheet: outcome
 * (Int8Array, an Outcome: 0 completed, 1 conversion failure, 2 overflow,
 * 4 no row evaluated), failedRow (Int8Array, 1 to 4 or 0) and messages (the
 * failure's message, or for a sheet without a row evaluated ladder-calc's
 * words for it, else null). rows(i) gives sheet i's rows as processSheet would.
 */
export function processMany(ratings, statuses, options) {
  if (ratings instanceof Int32Array) return processColumns(ratings, statuses, options);
  if (!Array.isArray(ratings)) throw new TypeError('ratings is an array of sheets, or an Int32Array');
  if (statuses !== undefined && statuses !== null) {
    if (!Array.isArray(statuses)) throw new TypeError('statuses is an array of sheets\' statuses');
    if (statuses.length !== ratings.length) throw new RangeError('as many sheets of statuses as of ratings');
  }
  const count = ratings.length;
  let bound = 0;
  for (const sheet of ratings) {
    checkRatings(sheet);
    bound += textBytesBound(sheet);
  }
  const sheets = engine._malloc(count * SHEET.size + count * SUMMARY.size + bound + 1);
  try {
    const summaries = sheets + count * SHEET.size;
    let texts = summaries + count * SUMMARY.size;
    for (let i = 0; i < count; ++i) {
      const given = statuses ? checkStatuses(statuses[i]) : [];
      texts += fillSheet(sheets + i * SHEET.size, ratings[i], given, texts);
    }
    engine._vantrel_ladder_process_many(sheets, count, summaries);
    const result = new ManyResults(count);
    const heap8 = engine.HEAP8, heap32 = engine.HEAP32;
    for (let i = 0; i < count; ++i) {
      const at = summaries + i * SUMMARY.size;
      const outcome = heap8[at + SUMMARY.outcome];
      if (outcome === INVALID_ARGUMENT) throw new TypeError(`sheet ${i + 1}: a rating text is not valid Unicode`);
      const written = engine.HEAPU8[at + SUMMARY.rows_written];
      result.outcome[i] = outcome;
      result.failedRow[i] = heap8[at + SUMMARY.failed_row];
      const win = (at + SUMMARY.win_points) >> 2, loss = (at + SUMMARY.loss_points) >> 2;
      const percent = (at + SUMMARY.win_percent) >> 2;
      for (let row = 0; row < 4; ++row) {
        result.written[4 * i + row] = (written >> row) & 1;
        result.win[4 * i + row] = heap32[win + row];
        result.loss[4 * i + row] = heap32[loss + row];
        result.percent[4 * i + row] = heap32[percent + row];
      }
      if (outcome !== COMPLETED) {
        // Failures are few: each one's message comes from a run of its own.
        engine._vantrel_ladder_process(sheets + i * SHEET.size, resultAt);
        result.messages[i] = readMessage(resultAt);
      }
    }
    return result;
  } finally {
    engine._free(sheets);
  }
}

const INTEGER_ARRAYS = [Int8Array, Uint8Array, Uint8ClampedArray, Int16Array, Uint16Array, Int32Array, Uint32Array];

// The sheets as columns: copied into the engine's memory whole, run there by
// the library's column entry point, and the answers copied out whole.
function processColumns(ratings, statuses, options) {
  if (ratings.length % 4 !== 0) throw new RangeError('four ratings a sheet');
  const count = ratings.length / 4;
  const hasStatuses = statuses !== undefined && statuses !== null;
  if (hasStatuses) {
    if (!INTEGER_ARRAYS.some((kind) => statuses instanceof kind))
      throw new TypeError('with ratings in an Int32Array, statuses is an integer typed array');
    if (statuses.length !== ratings.length) throw new RangeError('as many statuses as ratings');
  }
  // Ratings, statuses, then win, loss and percent (four int32 a sheet each),
  // then outcome, rows written and failed row (a byte a sheet each).
  const block = engine._malloc(80 * count + 3 * count + 1);
  if (!block) throw new RangeError('out of memory');
  try {
    const ratingsAt = block, statusesAt = block + 16 * count;
    const winAt = block + 32 * count, lossAt = block + 48 * count, percentAt = block + 64 * count;
    const outcomeAt = block + 80 * count, writtenAt = outcomeAt + count, failedAt = writtenAt + count;
    engine.HEAP32.set(ratings, ratingsAt >> 2);
    if (hasStatuses) engine.HEAP32.set(statuses, statusesAt >> 2);
    const done = engine._vantrel_ladder_process_columns(ratingsAt, hasStatuses ? statusesAt : 0, count, outcomeAt,
      writtenAt, failedAt, winAt, lossAt, percentAt);
    if (done === OUT_OF_MEMORY) throw new RangeError('out of memory');
    if (done < 0) throw new RangeError('the sheets failed unexpectedly');
    const heap8 = engine.HEAP8, heapU8 = engine.HEAPU8, heap32 = engine.HEAP32;
    const outcome = heap8.slice(outcomeAt, outcomeAt + count);
    const bits = heapU8.subarray(writtenAt, writtenAt + count);
    const written = new Uint8Array(4 * count);
    for (let i = 0; i < count; ++i) {
      const b = bits[i];
      if (b === 0) {
        if (outcome[i] === INVALID_ARGUMENT) throw new RangeError(`sheet ${i + 1}: a status is 0 or 1`);
        continue;
      }
      written[4 * i] = b & 1;
      written[4 * i + 1] = (b >> 1) & 1;
      written[4 * i + 2] = (b >> 2) & 1;
      written[4 * i + 3] = b >> 3;
    }
    const result = new ManyResults(count, {
      written,
      win: heap32.slice(winAt >> 2, (winAt >> 2) + 4 * count),
      loss: heap32.slice(lossAt >> 2, (lossAt >> 2) + 4 * count),
      percent: heap32.slice(percentAt >> 2, (percentAt >> 2) + 4 * count),
      outcome,
      failedRow: heap8.slice(failedAt, failedAt + count),
      messages: null,
    });
    if (options?.messages) {
      // Failures are few: each one's message comes from a run of its own.
      result.messages = new Array(count).fill(null);
      for (let i = 0; i < count; ++i) {
        if (outcome[i] === COMPLETED) continue;
        for (let row = 0; row < 4; ++row) {
          engine.HEAP32[((sheetAt + SHEET.rating_text) >> 2) + row] = 0;
          engine.HEAP32[((sheetAt + SHEET.rating_length) >> 2) + row] = 0;
          engine.HEAP32[((sheetAt + SHEET.rating) >> 2) + row] = ratings[4 * i + row];
          engine.HEAP32[((sheetAt + SHEET.status) >> 2) + row] = hasStatuses ? statuses[4 * i + row] : 0;
        }
        engine._vantrel_ladder_process(sheetAt, resultAt);
        result.messages[i] = readMessage(resultAt);
      }
    }
    return result;
  } finally {
    engine._free(block);
  }
}

/** The results of processMany (see there). */
export class ManyResults {
  constructor(count, arrays = null) {
    if (arrays) {
      Object.assign(this, arrays);
      return;
    }
    this.written = new Uint8Array(4 * count);
    this.win = new Int32Array(4 * count);
    this.loss = new Int32Array(4 * count);
    this.percent = new Int32Array(4 * count);
    this.outcome = new Int8Array(count);
    this.failedRow = new Int8Array(count);
    this.messages = new Array(count).fill(null);
  }

  get length() {
    return this.outcome.length;
  }

  /** Sheet index's rows, as processSheet or a failure gives them. */
  rows(index) {
    const rows = [];
    for (let row = 0; row < 4; ++row) {
      const k = 4 * index + row;
      if (!this.written[k]) {
        rows.push(null);
        continue;
      }
      const win = this.win[k], loss = this.loss[k], percent = this.percent[k];
      rows.push({ win, loss, percent, texts: rowTexts(win, loss, percent) });
    }
    return rows;
  }
}

/**
 * A season refused: a game (or a carried-over player) that breaks a rule of
 * the season. The message names it as ladder-calc season does ("game g1: no
 * winner", "line 3: ...", "status line 2: ..."); game is the game's id, or
 * for a game without one its 1-based place in the games, or null for a
 * carried-over player. rows and row say nothing (no row, 0).
 */
export class SeasonError extends LadderError {
  constructor(message, game = null) {
    super(message, [null, null, null, null], 0);
    this.game = game;
  }
}

const STATUS_TEXTS = ['MENOS de 30 jogos', 'MAIS de 30 jogos'];

/** A season replayed (see replaySeason): standings, history and the chart. */
export class Season {
  constructor(standings, history, svg) {
    this.standings = standings;
    this.history = history;
    this._svg = svg;
  }

  /** The chart, as ladder-calc season --plot draws it. */
  svg() {
    return this._svg;
  }
}

// A table's rows: an array (or any iterable) of objects as they are, or an
// object of columns (arrays of the same length).
function recordsOf(table, what) {
  if (table === null || typeof table !== 'object') throw new TypeError(`${what} is an array of objects or an object of columns`);
  if (typeof table[Symbol.iterator] === 'function') return table;
  const columns = Object.keys(table);
  const length = columns.length ? Math.max(...columns.map((c) => table[c].length)) : 0;
  return Array.from({ length }, (_, i) => Object.fromEntries(columns.map((c) => [c, table[c][i]])));
}

// A table's empty cell: null, undefined, NaN or an empty text.
const missing = (value) => value === null || value === undefined || value === '' || Number.isNaN(value);

// A name or an id: a text, or a whole number as its digits (ladder-calc
// reads the number 101 as "101").
function textOf(value, field, where, game) {
  if (missing(value)) return null;
  if (typeof value === 'string') return value;
  if (typeof value === 'number' && Number.isInteger(value)) return String(value);
  if (typeof value === 'bigint') return value.toString();
  throw new SeasonError(`${where}: "${field}" is not a text or a number`, game);
}

// A list of names, or one text of names separated by "|" (a table's cell).
function namesOf(value, field, where, game) {
  if (missing(value)) return [];
  if (typeof value === 'string') return value.split('|').filter((name) => name !== '');
  if (!Array.isArray(value)) throw new SeasonError(`${where}: "${field}" is not a list of names`, game);
  return value.map((name) => {
    if (typeof name === 'string') return name;
    if ((typeof name === 'number' && Number.isInteger(name)) || typeof name === 'bigint') return String(name);
    throw new SeasonError(`${where}: "${field}" is not a list of names`, game);
  });
}

function gameOf(record, index) {
  let where = `line ${index}`, game = index;
  if (record === null || typeof record !== 'object') throw new SeasonError(`${where}: a game is an object`, game);
  // An empty id names the game by its place, as it does in ladder-calc.
  const id = textOf(record.game, 'game', where, game);
  if (id) {
    where = `game ${id}`;
    game = id;
  }
  let players;
  if ('players' in record) {
    if (!Array.isArray(record.players)) throw new SeasonError(`${where}: "players" is not a list of names`, game);
    players = namesOf(record.players, 'players', where, game);
  } else {
    players = [1, 2, 3, 4].map((k) => textOf(record[`player${k}`], `player${k}`, where, game)).filter((n) => n !== null);
  }
  const winner = textOf(record.winner, 'winner', where, game);
  const disconnected = namesOf(record.disconnected, 'disconnected', where, game);
  return { id, players, winner, disconnected, game };
}

// A rating or a count: a whole number, or its digits.
function wholeOf(value, field, where) {
  if (missing(value)) return null;
  if (typeof value === 'number' && Number.isInteger(value)) return value;
  if (typeof value === 'bigint') return Number(value);
  if (typeof value === 'string' && /^-?[0-9]+$/.test(value)) return Number(value);
  throw new SeasonError(`${where}: "${field}" is not a whole number`);
}

// Texts in the engine's memory for one call: NUL-terminated UTF-8, and the
// arrays of pointers to them, in one block grown when needed.
class Scratch {
  constructor() {
    this.room = 0;
    this.at = 0;
    this.used = 0;
  }
  reserve(bytes) {
    if (bytes > this.room) {
      if (this.at) engine._free(this.at);
      this.room = Math.max(bytes, 2 * this.room, 4096);
      this.at = engine._malloc(this.room);
      if (!this.at) throw new RangeError('out of memory');
    }
    this.used = 0;
  }
  take(bytes) {
    const at = this.at + this.used;
    this.used += (bytes + 3) & ~3;
    return at;
  }
  text(text) {
    if (text.includes('\0')) throw new TypeError('a name holds a NUL character');
    const at = this.take(text.length * 3 + 1);
    const length = utf8.encodeInto(text, engine.HEAPU8.subarray(at, at + text.length * 3)).written;
    engine.HEAPU8[at + length] = 0;
    return at;
  }
  texts(list) {
    const at = this.take(4 * list.length);
    list.forEach((text, i) => {
      engine.HEAPU32[(at >> 2) + i] = this.text(text);
    });
    return at;
  }
  free() {
    if (this.at) engine._free(this.at);
  }
}

const bytesOf = (texts) => texts.reduce((sum, text) => sum + ((text.length * 3 + 4) & ~3) + 4, 64);

// An int64_t field (little-endian), exact below 2^53.
const int64At = (address) => engine.HEAPU32[address >> 2] + engine.HEAP32[(address >> 2) + 1] * 4294967296;
function int64To(address, value) {
  engine.HEAP32[address >> 2] = value | 0;
  engine.HEAP32[(address >> 2) + 1] = Math.floor(value / 4294967296);
}

function checked(outcome, message) {
  if (outcome === OUT_OF_MEMORY) throw new RangeError('out of memory');
  if (outcome === INVALID_ARGUMENT) throw new TypeError(readText(message) || 'an invalid name');
  if (outcome !== COMPLETED && outcome !== REFUSED) throw new RangeError('the season failed unexpectedly');
  return outcome;
}

const readText = (address) => {
  const heap = engine.HEAPU8;
  let end = address;
  while (heap[end] !== 0) ++end;
  return fromUtf8.decode(heap.subarray(address, end));
};

/**
 * Replays a season's games in order, as ladder-calc season does, into a
 * Season: standings (one object per player, as ladder-calc season --jsonl
 * writes them), history (a Map from each player the chart shows, in
 * standings order, to its [game, rating] points) and svg() (the chart).
 *
 * games: objects {game (optional id), players: [2 to 4 names], winner,
 * disconnected: [names]}, or a table (an array of row objects, or an object
 * of columns) with game, player1 to player4, winner and disconnected ("a|b").
 * options.status: players carried over, in the same forms, with player,
 * rating and optionally games, wins, losses, disconnects (standings read
 * back as they are); options.start: a new player's rating (1000);
 * options.players: the names the chart follows (default: the options.top,
 * 10, highest). Throws SeasonError naming the game that breaks a rule.
 */
export function replaySeason(games, options = {}) {
  const { status = null, start = 1000, players = null, top = 10 } = options ?? {};
  if (!Number.isInteger(start) || start <= -2147483648 || start > 2147483647)
    throw new RangeError('start is a whole number from -2147483647 to 2147483647');
  if (!Number.isInteger(top) || top < 0) throw new RangeError('top is a whole number, 0 or more');
  const followed = players === null || players === undefined ? [] : typeof players === 'string' ? [players] : [...players];
  if (!followed.every((name) => typeof name === 'string')) throw new TypeError('players is an array of names');
  const season = engine._vantrel_ladder_season_new(start);
  if (!season) throw new RangeError('out of memory');
  const scratch = new Scratch();
  const message = engine._malloc(MESSAGE_SIZE);
  try {
    scratch.reserve(bytesOf(followed));
    checked(engine._vantrel_ladder_season_follow(season, scratch.texts(followed), followed.length), message);
    if (status !== null && status !== undefined) {
      let index = 0;
      for (const record of recordsOf(status, 'status')) carryOver(season, record, ++index, scratch, message);
    }
    let index = 0;
    for (const record of recordsOf(games, 'games')) {
      const { id, players: names, winner, disconnected, game } = gameOf(record, ++index);
      scratch.reserve(bytesOf([id ?? '', winner ?? '', ...names, ...disconnected]) + GAME.size);
      const at = scratch.take(GAME.size);
      const heapU32 = engine.HEAPU32;
      heapU32[(at + GAME.id) >> 2] = id === null ? 0 : scratch.text(id);
      heapU32[(at + GAME.players) >> 2] = scratch.texts(names);
      heapU32[(at + GAME.player_count) >> 2] = names.length;
      heapU32[(at + GAME.winner) >> 2] = winner === null ? 0 : scratch.text(winner);
      heapU32[(at + GAME.disconnected) >> 2] = scratch.texts(disconnected);
      heapU32[(at + GAME.disconnected_count) >> 2] = disconnected.length;
      const outcome = checked(engine._vantrel_ladder_season_play(season, at, 0, message, MESSAGE_SIZE), message);
      if (outcome === REFUSED) throw new SeasonError(readText(message), game);
    }
    return results(season, followed, top, scratch);
  } finally {
    engine._free(message);
    scratch.free();
    engine._vantrel_ladder_season_free(season);
  }
}

function carryOver(season, record, index, scratch, message) {
  const where = `status line ${index}`;
  if (record === null || typeof record !== 'object') throw new SeasonError(`${where}: a player is an object`);
  if (record.player === null || record.player === undefined || Number.isNaN(record.player))
    throw new SeasonError(`${where}: no "player"`);
  const name = textOf(record.player, 'player', where, null) ?? '';
  const rating = wholeOf(record.rating, 'rating', where);
  if (rating === null) throw new SeasonError(`${where}: no "rating"`);
  if (rating <= -2147483648 || rating > 2147483647) throw new SeasonError(`${where}: "rating" is out of range`);
  const fields = ['games', 'wins', 'losses', 'disconnects'];
  const counts = fields.map((field) => wholeOf(record[field], field, where));
  scratch.reserve(bytesOf([name]) + STANDING.size);
  const at = scratch.take(STANDING.size);
  engine.HEAPU8.fill(0, at, at + STANDING.size);
  counts.forEach((count, i) => {
    // games missing: -1, the sum of the others; the others missing: 0.
    const value = count ?? (i === 0 ? -1 : 0);
    if (!Number.isSafeInteger(value)) throw new SeasonError(`${where}: "${fields[i]}" is not a whole number`);
    int64To(at + STANDING[fields[i]], value);
  });
  const text = scratch.text(name);
  engine.HEAPU32[(at + STANDING.player) >> 2] = text;
  engine.HEAPU32[(at + STANDING.player_length) >> 2] = utf8.encode(name).length;
  engine.HEAP32[(at + STANDING.rating) >> 2] = rating;
  const outcome = checked(engine._vantrel_ladder_season_carry_over(season, at, message, MESSAGE_SIZE), message);
  if (outcome === REFUSED) throw new SeasonError(readText(message));
}

function results(season, followed, top, scratch) {
  const count = engine._vantrel_ladder_season_players(season);
  const at = engine._malloc(count * STANDING.size + 1);
  const standings = [];
  try {
    if (engine._vantrel_ladder_season_standings(season, at, count) !== count) throw new RangeError('out of memory');
    for (let i = 0; i < count; ++i) {
      const row = at + i * STANDING.size;
      const name = engine.HEAPU32[(row + STANDING.player) >> 2];
      const length = engine.HEAPU32[(row + STANDING.player_length) >> 2];
      standings.push({
        rank: int64At(row + STANDING.rank),
        player: fromUtf8.decode(engine.HEAPU8.subarray(name, name + length)),
        rating: engine.HEAP32[(row + STANDING.rating) >> 2],
        change: int64At(row + STANDING.change),
        games: int64At(row + STANDING.games),
        wins: int64At(row + STANDING.wins),
        losses: int64At(row + STANDING.losses),
        disconnects: int64At(row + STANDING.disconnects),
        status: STATUS_TEXTS[engine.HEAP32[(row + STANDING.status) >> 2]],
      });
    }
  } finally {
    engine._free(at);
  }
  const wanted = new Set(followed);
  const shown = followed.length ? standings.filter((s) => wanted.has(s.player)) : standings.slice(0, top);
  const history = new Map();
  for (const { player } of shown) {
    scratch.reserve(bytesOf([player]));
    const name = scratch.text(player);
    const n = engine._vantrel_ladder_season_history(season, name, 0, 0);
    const points = engine._malloc(n * POINT.size + 1);
    engine._vantrel_ladder_season_history(season, name, points, n);
    history.set(player, Array.from({ length: n }, (_, i) => {
      const point = points + i * POINT.size;
      return [engine.HEAPU32[(point + POINT.game) >> 2], engine.HEAP32[(point + POINT.rating) >> 2]];
    }));
    engine._free(points);
  }
  const length = engine._vantrel_ladder_season_svg(season, top, 0, 0);
  if (length < 0) throw new RangeError('out of memory');
  const svgAt = engine._malloc(length + 1);
  engine._vantrel_ladder_season_svg(season, top, svgAt, length + 1);
  const svg = fromUtf8.decode(engine.HEAPU8.subarray(svgAt, svgAt + length));
  engine._free(svgAt);
  return new Season(standings, history, svg);
}

/** The version of libvantrel-ladder inside. */
export const libraryVersion = textAt_(engine._vantrel_ladder_version(), 16);
