// The npm package's goal: one processSheet call in Node (CPU time per call).
//   node bench/bindings_node.mjs PACKAGE_FOLDER
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const { processSheet, processMany } = await import(pathToFileURL(join(process.argv[2], 'index.js')).href);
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
const sheets = Array.from({ length: 200000 }, (_, i) => [String(1000 + (i % 900)), String(1100 + (i % 700))]);
const before = process.cpuUsage();
processMany(sheets);
const used = process.cpuUsage(before);
console.log(`processMany  duel-texts  ${((used.user + used.system) * 1000 / sheets.length).toFixed(0).padStart(6)} ns a sheet`);
