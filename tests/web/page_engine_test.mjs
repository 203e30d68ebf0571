// The page's engine (ladder-engine.js, which computes each win expectancy when
// asked instead of carrying the table) against the native ladder-calc, through
// the call the page makes (processSheet, over the library's C interface): on
// random sheets and on edge cases, the rows each run writes, their texts, and
// the failure as the error box shows it.
//
//   node page_engine_test.mjs ENGINE_JS NATIVE_LADDER_CALC GENERATOR WORKDIR [LINES]
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import vm from 'node:vm';

const [engineJs, nativeCalc, generator, workdir, linesArg] = process.argv.slice(2);
const lines = Number(linesArg ?? 100000);

// Sheets at the edges, as JSON Lines the native program reads too.
const EDGE_SHEETS = [
  { ratings: ['20000', '0'] },
  { ratings: ['0', '20000'] },
  { ratings: ['1000', '1000', '0', '1000'] },
  { ratings: ['1000', '1000', '1000', '0'], status: [1, 0, 1] },
  { ratings: ['2147483647', '-2147483647', '5', '7'] },
  { ratings: ['$80000000', '$7FFFFFFF'] },
  { ratings: ['1500', '1500', '1500', '1500'], status: [1, 1, 1, 1] },
  { ratings: ['4937', '0'] },
  { ratings: ['0', '15293'] },
  { ratings: ['0', '15292'] },
  { ratings: ['1000', '1000', '', '0'] },
  { ratings: ['1000', 'déjà vu <b>'] },
  { ratings: ['x'.repeat(4065)] },
  { ratings: ['x'.repeat(4066)] },
  { ratings: ['é'.repeat(4066)] },
  { ratings: [' 01500', '+1400', '-0', ' $5dc'] },
];

mkdirSync(workdir, { recursive: true });
const sheetsPath = join(workdir, `page-engine-sheets-${lines}.jsonl`);
if (!existsSync(sheetsPath)) {
  const random = execFileSync('python3', [generator, String(lines), '--seed', '11'], { maxBuffer: 1 << 30 });
  const edges = EDGE_SHEETS.map((sheet) => JSON.stringify(sheet)).join('\n') + '\n';
  writeFileSync(sheetsPath + '.tmp', Buffer.concat([Buffer.from(edges), random]));
  renameSync(sheetsPath + '.tmp', sheetsPath);
}
const inputLines = readFileSync(sheetsPath, 'utf8').split('\n').filter((line) => line !== '');
let nativeOutput;
try {
  nativeOutput = execFileSync(nativeCalc, ['--jsonl', sheetsPath], { maxBuffer: 1 << 30 });
} catch (error) {
  nativeOutput = error.stdout;
}
const nativeLines = nativeOutput.toString().split('\n').filter((line) => line !== '');
assert.equal(nativeLines.length, inputLines.length, 'the native program answers every line');

// The page's engine, loaded as the page loads it: a classic script, its bytes inside.
vm.runInThisContext(readFileSync(engineJs, 'utf8'), { filename: engineJs });
const engine = await globalThis.ladderEngine;
const encoder = new TextEncoder();

// The error box's text: the message, and "." unless it is empty or its last
// byte's code is 46 (".") or less.
const displayed = (message) => {
  const bytes = encoder.encode(message);
  return bytes.length && bytes[bytes.length - 1] > 46 ? `${message}.` : message;
};

let differences = 0;
inputLines.forEach((line, index) => {
  const sheet = JSON.parse(line);
  const ratings = [0, 1, 2, 3].map((row) => sheet.ratings[row] ?? '0');
  const statuses = [0, 1, 2, 3].map((row) => (sheet.status ?? [])[row] ?? 0);
  const run = engine.processSheet(ratings, statuses);
  const rows = [null, null, null, null];
  for (const { row, texts } of run.rows) rows[row] = texts;
  const failure = run.failure;

  const native = JSON.parse(nativeLines[index]);
  const expected = { rows: native.rows, failure: native.error === null ? null : displayed(native.error) };
  try {
    assert.deepEqual({ rows, failure }, expected);
  } catch {
    if (++differences <= 10) {
      console.log(`line ${index + 1}: ${line.slice(0, 200)}\n  page engine: ${JSON.stringify({ rows, failure }).slice(0, 300)}` +
        `\n  native:      ${JSON.stringify(expected).slice(0, 300)}`);
    }
  }
});
console.log(`${inputLines.length} sheets: ${differences ? `${differences} differ` : 'the same as the native program'}`);
process.exit(differences ? 1 : 0);
