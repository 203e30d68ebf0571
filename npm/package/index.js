// vantrel-ladder: the points of ranked ladder games, exactly as Vantrel's
// Ladder System computes them. The engine (libvantrel-ladder in WebAssembly,
// inside engine.js) is ready once this module has loaded.
import createVantrelLadderEngine from './engine.js';

const engine = await createVantrelLadderEngine();

// Layouts of the C structs (wasm32), held by the engine's build.
const SHEET_SIZE = 64;
const ROW_SIZE = 52;
const RESULT_ROWS = 8;
const RESULT_FAILED_ROW = 216;
const RESULT_MESSAGE_LENGTH = 220;
const RESULT_MESSAGE = 224;
const RESULT_SIZE = 33004;
const SUMMARY_SIZE = 52;

/**
 * How a run ended: the C library's outcome values. NO_ROW_EVALUATED is no
 * failure: a sheet without a match (row 3 rated 0 while row 4 is not) writes
 * no row, as the window writes none.
 */
export const Outcome = Object.freeze({ COMPLETED: 0, CONVERSION_ERROR: 1, FLOAT_OVERFLOW: 2, NO_ROW_EVALUATED: 4 });
const { COMPLETED, CONVERSION_ERROR, FLOAT_OVERFLOW, NO_ROW_EVALUATED } = Outcome;
const INVALID_ARGUMENT = -1;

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
const sheetAt = engine._malloc(SHEET_SIZE);
const resultAt = engine._malloc(RESULT_SIZE);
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
  const at = address >> 2;
  let used = 0;
  for (let row = 0; row < 4; ++row) {
    const rating = row < ratings.length ? ratingOf(ratings[row]) : 0;
    if (typeof rating === 'number') {
      heap32[at + row] = 0;
      heap32[at + 4 + row] = 0;
      heap32[at + 8 + row] = rating;
    } else {
      const length = writeText(rating, textAddress + used, rating.length * 3);
      heap32[at + row] = textAddress + used;
      heap32[at + 4 + row] = length;
      heap32[at + 8 + row] = 0;
      used += length;
    }
    heap32[at + 12 + row] = row < statuses.length ? statusOf(statuses[row]) : 0;
  }
  return used;
}

function textAt_(address, room) {
  const heap = engine.HEAPU8;
  let text = '';
  for (let i = 0; i < room && heap[address + i] !== 0; ++i) text += String.fromCharCode(heap[address + i]);
  return text;
}

function readRows(resultAddress) {
  const heap32 = engine.HEAP32;
  const written = heap32[(resultAddress >> 2) + 1];
  const rows = [null, null, null, null];
  for (let row = 0; row < 4; ++row) {
    if (!(written & (1 << row))) continue;
    const at = resultAddress + RESULT_ROWS + row * ROW_SIZE;
    rows[row] = {
      win: heap32[at >> 2],
      loss: heap32[(at >> 2) + 1],
      percent: heap32[(at >> 2) + 2],
      texts: [textAt_(at + 12, 12), textAt_(at + 24, 12), textAt_(at + 36, 16)],
    };
  }
  return rows;
}

function readMessage(resultAddress) {
  const length = engine.HEAPU32[(resultAddress + RESULT_MESSAGE_LENGTH) >> 2];
  return fromUtf8.decode(engine.HEAPU8.subarray(resultAddress + RESULT_MESSAGE, resultAddress + RESULT_MESSAGE + length));
}

function failureOf(outcome, resultAddress, rows) {
  const message = readMessage(resultAddress);
  const row = engine.HEAP32[(resultAddress + RESULT_FAILED_ROW) >> 2];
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
 * or null). Failures do not throw: they are in the result, whose arrays hold
 * four entries per sheet (sheet i's row r at 4 * i + r): written (Uint8Array,
 * 1 for a written row), win, loss, percent (Int32Array, 0 for rows not
 * written); one per sheet: outcome (Int8Array, an Outcome: 0 completed,
 * 1 conversion failure, 2 overflow, 4 no row evaluated), failedRow
 * (Int8Array, 1 to 4 or 0) and messages (the failure's message, or for a
 * sheet without a row evaluated ladder-calc's words for it, else null).
 * rows(i) gives sheet i's rows as processSheet would.
 */
export function processMany(ratings, statuses) {
  if (!Array.isArray(ratings)) throw new TypeError('ratings is an array of sheets');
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
  const sheets = engine._malloc(count * SHEET_SIZE + count * SUMMARY_SIZE + bound + 1);
  try {
    const summaries = sheets + count * SHEET_SIZE;
    let texts = summaries + count * SUMMARY_SIZE;
    for (let i = 0; i < count; ++i) {
      const given = statuses ? checkStatuses(statuses[i]) : [];
      texts += fillSheet(sheets + i * SHEET_SIZE, ratings[i], given, texts);
    }
    engine._vantrel_ladder_process_many(sheets, count, summaries);
    const result = new ManyResults(count);
    const heap8 = engine.HEAP8, heap32 = engine.HEAP32;
    for (let i = 0; i < count; ++i) {
      const at = summaries + i * SUMMARY_SIZE;
      const outcome = heap8[at];
      if (outcome === INVALID_ARGUMENT) throw new TypeError(`sheet ${i + 1}: a rating text is not valid Unicode`);
      const written = engine.HEAPU8[at + 1];
      result.outcome[i] = outcome;
      result.failedRow[i] = heap8[at + 2];
      for (let row = 0; row < 4; ++row) {
        result.written[4 * i + row] = (written >> row) & 1;
        result.win[4 * i + row] = heap32[((at + 4) >> 2) + row];
        result.loss[4 * i + row] = heap32[((at + 20) >> 2) + row];
        result.percent[4 * i + row] = heap32[((at + 36) >> 2) + row];
      }
      if (outcome !== COMPLETED) {
        // Failures are few: each one's message comes from a run of its own.
        engine._vantrel_ladder_process(sheets + i * SHEET_SIZE, resultAt);
        result.messages[i] = readMessage(resultAt);
      }
    }
    return result;
  } finally {
    engine._free(sheets);
  }
}

/** The results of processMany (see there). */
export class ManyResults {
  constructor(count) {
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
      rows.push({ win, loss, percent, texts: [String(win), String(loss), `${percent}%`] });
    }
    return rows;
  }
}

/** The version of libvantrel-ladder inside. */
export const libraryVersion = textAt_(engine._vantrel_ladder_version(), 16);
