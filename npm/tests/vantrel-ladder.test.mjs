// The npm package against known runs and against the native ladder-calc.
// VANTREL_LADDER_PACKAGE: the package's folder (else the installed package is
// imported by its name); LADDER_CALC, LADDER_SHEETS, LADDER_SHEET_TOOLS: the
// native program, how many random sheets, and where write_reference.py is.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { Worker } from 'node:worker_threads';

const where = process.env.VANTREL_LADDER_PACKAGE
  ? pathToFileURL(join(process.env.VANTREL_LADDER_PACKAGE, 'index.js')).href
  : import.meta.resolve('vantrel-ladder');
const { processSheet, processMany, ConversionError, FloatOverflowError, LadderError, Outcome, libraryVersion } =
  await import(where);

const row = (win, loss, percent) => ({ win, loss, percent, texts: [String(win), String(loss), `${percent}%`] });

// The known runs, shared with the C and Python tests (known_runs.tsv).
const known = readFileSync(join(process.env.LADDER_SHEET_TOOLS, 'known_runs.tsv'), 'utf8')
  .split('\n').filter((line) => line && !line.startsWith('#')).map((line) => {
    const fields = line.split('\t');
    const rating = (field) => {
      if (!field.startsWith('i:')) return field.slice(2);
      const value = BigInt(field.slice(2));
      return value >= -(2n ** 53n) && value <= 2n ** 53n ? Number(value) : value;
    };
    const rowOf = (field) => {
      if (field === '-') return null;
      const [win, loss, percent] = field.split(' ');
      return row(Number(win), Number(loss), Number.parseInt(percent, 10));
    };
    return {
      ratings: fields.slice(0, 4).map(rating),
      statuses: fields.slice(4, 8).map(Number),
      rows: fields.slice(8, 12).map(rowOf),
      outcome: fields[12],
      failedRow: Number(fields[13]),
      message: fields[14],
    };
  });
const errors = { conversion: ConversionError, overflow: FloatOverflowError };
// What a run without a row says.
const NO_ROW_EVALUATED = known.find((run) => run.outcome === 'no_row').message;

test('known runs', () => {
  assert.ok(known.length > 10);
  for (const { ratings, statuses, rows, outcome, failedRow, message } of known) {
    const many = processMany([ratings], [statuses]);
    const kind = errors[outcome];
    if (kind) {
      assert.throws(() => processSheet(ratings, statuses), (failure) => {
        assert.ok(failure instanceof kind && failure instanceof LadderError && failure instanceof Error);
        assert.equal(failure.name, kind.name);
        assert.deepEqual([failure.message, failure.rows, failure.row], [message, rows, failedRow]);
        return true;
      });
      assert.deepEqual([many.outcome[0], many.failedRow[0], many.messages, many.rows(0)],
        [kind === ConversionError ? 1 : 2, failedRow, [message], rows]);
      continue;
    }
    const expected = outcome === 'no_row' ? Outcome.NO_ROW_EVALUATED : Outcome.COMPLETED;
    assert.deepEqual(processSheet(ratings, statuses), { rows, outcome: expected, message: message || null });
    assert.deepEqual([many.rows(0), many.outcome[0], many.messages], [rows, expected, [message || null]]);
  }
});

test('short sheets are the fresh sheet beyond them', () => {
  const duel = [row(25, 25, 50), row(25, 25, 50), null, null];
  assert.deepEqual(processSheet(['0']), { rows: duel, outcome: Outcome.COMPLETED, message: null });
  assert.deepEqual(processMany([['0']], null).rows(0), duel);
  assert.deepEqual(processSheet([1200, 1000], [1, 1]).rows.slice(0, 2), [row(7, 22, 76), row(22, 7, 24)]);
});

test('wrong arguments', () => {
  const wrong = [[[], null], [['1', '2', '3', '4', '5'], null], [[1.5], null], [[true], null], [[null], null],
    ['1200', null], [['1'], [2]], [['1'], [0, 0, 0, 0, 0]], [['1'], ['1']], [['1\0' + '2'], null]];
  for (const [ratings, statuses] of wrong) {
    assert.throws(() => processSheet(ratings, statuses), (e) => e instanceof TypeError || e instanceof RangeError,
      JSON.stringify(ratings));
  }
  assert.throws(() => processMany([['1']], [[0], [1]]), RangeError);
  // A very long rating text grows the room texts take.
  assert.throws(() => processSheet(['x'.repeat(5000)]), { message: 'Format result longer than 4096 characters' });
  assert.deepEqual(processSheet(['1200', '1000']).rows[0], row(12, 37, 76));
});

test('sheets as columns, against the same sheets typed', () => {
  // Random ratings, most near one another, some at the edges of the
  // arithmetic (overflow, the K factor's step, INT32_MIN, empty seats).
  let seed = 0x2545f491;
  const next = () => {
    seed ^= seed << 13;
    seed ^= seed >>> 17;
    seed ^= seed << 5;
    return seed >>> 0;
  };
  const edges = [0, 1, -1, 2399, 2400, 15292, 15293, -4936, -1973200, 20000, 2147483647, -2147483647, -2147483648];
  const count = 20000;
  const ratings = new Int32Array(4 * count), statuses = new Uint8Array(4 * count);
  for (let i = 0; i < count; ++i) {
    const level = next() % 3000;
    for (let r = 0; r < 4; ++r) {
      const roll = next() % 8;
      ratings[4 * i + r] = roll === 0 ? edges[next() % edges.length] : roll === 1 ? next() | 0 : level + (next() % 400);
      statuses[4 * i + r] = next() & 1;
    }
    const shape = next() % 4;
    if (shape === 0) ratings[4 * i + 2] = ratings[4 * i + 3] = 0;
    else if (shape === 1) ratings[4 * i + 3] = 0;
    else if (shape === 2) ratings[4 * i + 2] = 0;
  }
  const typed = [], typedStatuses = [];
  for (let i = 0; i < count; ++i) {
    typed.push(Array.from(ratings.subarray(4 * i, 4 * i + 4), String));
    typedStatuses.push(Array.from(statuses.subarray(4 * i, 4 * i + 4)));
  }
  const want = processMany(typed, typedStatuses);
  const got = processMany(ratings, statuses);
  for (const key of ['written', 'win', 'loss', 'percent', 'outcome', 'failedRow']) {
    assert.ok(got[key] instanceof want[key].constructor, key);
    assert.deepEqual(got[key], want[key], key);
  }
  assert.equal(got.messages, null);
  assert.equal(got.length, count);
  assert.deepEqual(processMany(ratings, statuses, { messages: true }).messages, want.messages);
  assert.deepEqual(got.rows(count - 1), want.rows(count - 1));
  for (const outcome of Object.values(Outcome)) assert.ok(want.outcome.includes(outcome), `outcome ${outcome}`);
  // Without statuses every status is 0; any integer typed array will do.
  const zero = processMany(typed, null);
  assert.deepEqual(processMany(ratings).win, zero.win);
  assert.deepEqual(processMany(ratings, new Int32Array(4 * count)).percent, zero.percent);
  assert.equal(processMany(new Int32Array(0)).length, 0);
});

test('sheets as columns, wrong arguments', () => {
  const four = Int32Array.of(1200, 1000, 0, 0);
  assert.throws(() => processMany(Int32Array.of(1200, 1000)), RangeError);
  assert.throws(() => processMany(four, Float64Array.of(0, 0, 0, 0)), TypeError);
  assert.throws(() => processMany(four, [0, 0, 0, 0]), TypeError);
  assert.throws(() => processMany(four, Uint8Array.of(0, 0)), RangeError);
  assert.throws(() => processMany(four, Uint8Array.of(0, 2, 0, 0)), { message: 'sheet 1: a status is 0 or 1' });
});

function referenceSheets(count, seed) {
  const tools = process.env.LADDER_SHEET_TOOLS, calc = process.env.LADDER_CALC;
  assert.ok(tools && calc, 'LADDER_SHEET_TOOLS and LADDER_CALC name the reference');
  const out = execFileSync('python3', [join(tools, 'write_reference.py'), calc, String(count), String(seed)],
    { maxBuffer: 1 << 30, encoding: 'utf8' });
  return out.split('\n').filter(Boolean).map((line) => {
    const sheet = JSON.parse(line);
    sheet.ratings = sheet.ratings.map((r) => (r !== null && typeof r === 'object' ? BigInt(r.bigint) : r));
    return sheet;
  });
}

function runOne(ratings, statuses) {
  try {
    return [processSheet(ratings, statuses).rows, null];
  } catch (failure) {
    if (!(failure instanceof ConversionError || failure instanceof FloatOverflowError)) throw failure;
    return [failure.rows, failure.message];
  }
}

const asCliRows = (rows) => rows.map((r) => (r ? r.texts : null));

test('the native ladder-calc\'s answers', () => {
  const count = Number(process.env.LADDER_SHEETS || 3000);
  const sheets = referenceSheets(count, 5);
  const many = processMany(sheets.map((s) => s.ratings), sheets.map((s) => s.statuses));
  const kinds = { none: 0, conversion: 0, overflow: 0, noRow: 0 };
  sheets.forEach((sheet, i) => {
    const [rows, message] = runOne(sheet.ratings, sheet.statuses);
    const what = `sheet ${i + 1}: ${JSON.stringify(sheet, (k, v) => (typeof v === 'bigint' ? `${v}n` : v))}`;
    assert.deepEqual([asCliRows(rows), message], [sheet.rows, sheet.error], what);
    const kind = message === 'Floating point overflow' ? 'overflow' : message !== null ? 'conversion'
      : rows.every((r) => r === null) ? 'noRow' : 'none';
    assert.deepEqual([many.rows(i), many.messages[i]], [rows, kind === 'noRow' ? NO_ROW_EVALUATED : message], what);
    assert.equal(many.outcome[i], { none: 0, conversion: 1, overflow: 2, noRow: 4 }[kind], what);
    kinds[kind] += 1;
  });
  assert.ok(kinds.conversion > count / 50 && kinds.overflow > count / 100 && kinds.noRow > 0, JSON.stringify(kinds));
});

test('eight threads at once', async () => {
  const sheets = referenceSheets(2000, 8);
  const ratings = sheets.map((s) => s.ratings), statuses = sheets.map((s) => s.statuses);
  const want = sheets.map((s) => runOne(s.ratings, s.statuses));
  const code = `
    import { workerData, parentPort } from 'node:worker_threads';
    const { processSheet, processMany } = await import(workerData.where);
    const out = workerData.ratings.map((ratings, i) => {
      try { return [processSheet(ratings, workerData.statuses[i]).rows, null]; }
      catch (failure) { return [failure.rows, failure.message]; }
    });
    const many = processMany(workerData.ratings, workerData.statuses);
    parentPort.postMessage({ out, many: workerData.ratings.map((_, i) => [many.rows(i), many.messages[i]]) });`;
  const workers = Array.from({ length: 8 }, () => new Promise((resolve, reject) => {
    const worker = new Worker(new URL(`data:text/javascript,${encodeURIComponent(code)}`),
      { workerData: { where, ratings, statuses } });
    worker.once('message', resolve);
    worker.once('error', reject);
  }));
  // The batch names a sheet without a match; the single run returns it.
  const wantMany = want.map(([rows, message]) =>
    [rows, message === null && rows.every((r) => r === null) ? NO_ROW_EVALUATED : message]);
  for (const got of await Promise.all(workers)) {
    assert.deepEqual(got.out, want);
    assert.deepEqual(got.many, wantMany);
  }
});

// The package's version, which the build writes from the project's.
const packageVersion = JSON.parse(readFileSync(new URL('package.json', where), 'utf8')).version;
test('version', () => assert.equal(libraryVersion, packageVersion));
