// The same season through openskill: one rate() per game, the winner first
// and every other player tied second. Reads the games file itself, as the
// season replay does, and prints how many players it rated.
//
//   node openskill_replay.mjs GAMES.jsonl
import { readFileSync } from 'node:fs';
import { rate, rating } from 'openskill';

const players = new Map();
const text = readFileSync(process.argv[2], 'utf8');
let start = 0;
while (start < text.length) {
  let end = text.indexOf('\n', start);
  if (end < 0) end = text.length;
  const line = text.slice(start, end);
  start = end + 1;
  if (!line.trim()) continue;
  const game = JSON.parse(line);
  const order = [game.winner, ...game.players.filter((name) => name !== game.winner)];
  const teams = order.map((name) => {
    if (!players.has(name)) players.set(name, rating());
    return [players.get(name)];
  });
  const rated = rate(teams, { rank: order.map((_, i) => (i === 0 ? 1 : 2)) });
  order.forEach((name, i) => players.set(name, rated[i][0]));
}
console.log(players.size);
