// The npm package's goals: one processSheet call in Node (CPU time per
// call), and processMany on sheets of integer ratings as columns (typed
// arrays in and out) against ladder-calc --jsonl --numbers -j 1 on the same
// sheets (CPU time, best of the rounds, taken in alternation; goal <= 2).
//   node bench/bindings_node.mjs PACKAGE_FOLDER [LADDER_CALC [SHEETS [ROUNDS]]]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const [folder, calc, sheetCount = '1000000', roundCount = '3'] = process.argv.slice(2);
const { processSheet, processMany } = await import(pathToFileURL(join(folder, 'index.js')).href);
const shapes = {
  'duel-texts': [['1200', '1000'], [1, 0]],
  'group-texts': [['1500', '1400', '1300', '1200'], [0, 1, 0, 1]],
  'duel-ints': [[1200, 1000], null],
};
for (const [name, [ratings, statuses]] of Object.entries(shapes)) {
  const calls = 500000;
  for (let i = 0; i < calls / 5; ++i) processSheet(ratings, statuses);
  const before = process.cpuUsage();
  for (let i = 0; i < calls; ++i) processSheet(ratings, statuses);
  const used = process.cpuUsage(before);
  console.log(`processSheet ${name.padEnd(11)} ${((used.user + used.system) * 1000 / calls).toFixed(0).padStart(6)} ns (goal <= 2000)`);
}
const cpuSeconds = (f) => {
  const before = process.cpuUsage();
  const result = f();
  const used = process.cpuUsage(before);
  return [(used.user + used.system) / 1e6, result];
};
const sheets = Array.from({ length: 200000 }, (_, i) => [String(1000 + (i % 900)), String(1100 + (i % 700))]);
const [seconds] = cpuSeconds(() => processMany(sheets));
console.log(`processMany  duel-texts  ${(seconds * 1e9 / sheets.length).toFixed(0).padStart(6)} ns a sheet`);
if (!calc) process.exit(0);

// A season of ladder games with integer ratings, as bench/generate_sheets.py
// draws them (two to four players near a level, statuses now and then).
const count = Number(sheetCount);
let seed = 1;
const random = () => {
  seed = (Math.imul(seed ^ (seed >>> 15), 0x2c1b3c6d) + 0x9e3779b9) >>> 0;
  seed = (seed ^ (seed >>> 12)) >>> 0;
  return seed / 4294967296;
};
const gauss = (mean, deviation) => mean + deviation * Math.sqrt(-2 * Math.log(1 - random())) * Math.cos(2 * Math.PI * random());
const ratings = new Int32Array(4 * count), statuses = new Uint8Array(4 * count);
const lines = [];
for (let i = 0; i < count; ++i) {
  const roll = random();
  const players = roll < 0.6 ? 2 : roll < 0.75 ? 3 : 4;
  const level = gauss(1500, 300), withStatus = random() < 0.7;
  for (let r = 0; r < players; ++r) {
    ratings[4 * i + r] = Math.max(1, Math.trunc(gauss(level, 120)));
    statuses[4 * i + r] = withStatus && random() < 0.4 ? 1 : 0;
  }
  const sheet = { ratings: Array.from(ratings.subarray(4 * i, 4 * i + players)) };
  if (withStatus) sheet.status = Array.from(statuses.subarray(4 * i, 4 * i + players));
  lines.push(JSON.stringify(sheet));
}
const work = mkdtempSync(join(tmpdir(), 'ladder-bench-'));
const file = join(work, 'sheets.jsonl');
writeFileSync(file, lines.join('\n') + '\n');
lines.length = 0;
// The children's CPU time, as bash's times reports it.
const cliSeconds = () => {
  const out = execFileSync('bash', ['-c', '"$0" --jsonl --numbers -j 1 "$1" >/dev/null; times', calc, file],
    { encoding: 'utf8' });
  const [user, system] = out.trim().split('\n')[1].split(/\s+/).map((t) => {
    const [, m, s] = t.match(/(\d+)m([\d.]+)s/);
    return 60 * Number(m) + Number(s);
  });
  return user + system;
};
const cli = [], columns = [];
let last;
for (let round = 0; round < Number(roundCount); ++round) {
  cli.push(cliSeconds());
  const [s, result] = cpuSeconds(() => processMany(ratings, statuses));
  columns.push(s);
  last = result;
}
rmSync(work, { recursive: true });
const best = (list) => Math.min(...list);
const failed = last.outcome.reduce((n, o) => n + (o !== 0), 0);
console.log(`processMany  columns: ${count} sheets (${failed} failed) in ${best(columns).toFixed(3)} s CPU; ` +
  `ladder-calc --jsonl --numbers -j 1: ${best(cli).toFixed(3)} s; ratio ${(best(columns) / best(cli)).toFixed(2)} (goal <= 2)`);
