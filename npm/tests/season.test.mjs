// replaySeason: seasons with known standings, refused games, carried-over
// players, tables, and a random season against ladder-calc season.
// VANTREL_LADDER_PACKAGE, LADDER_CALC, LADDER_SHEET_TOOLS as for
// vantrel-ladder.test.mjs (random_season.py is beside write_reference.py).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

const where = process.env.VANTREL_LADDER_PACKAGE
  ? pathToFileURL(join(process.env.VANTREL_LADDER_PACKAGE, 'index.js')).href
  : import.meta.resolve('vantrel-ladder');
const { replaySeason, processSheet, SeasonError, LadderError } = await import(where);

const duel = (game, a, b, winner, disconnected = []) =>
  ({ ...(game === null ? {} : { game }), players: [a, b], winner, disconnected });
const standing = (rank, player, rating, change, games, wins, losses, disconnects, status = 'MENOS de 30 jogos') =>
  ({ rank, player, rating, change, games, wins, losses, disconnects, status });

// The sheet of a veteran (30 games) at 1200 against a new player at 1000.
const [vet, fresh] = processSheet([1200, 1000], [1, 0]).rows;

// Seasons with standings known from the rules: equal ratings give 25 points
// either way in a duel; a four at 1000 gives the winner 37 and each other 12.
const seasons = [
  ['duel', [duel('g1', 'ana', 'bruno', 'ana')], {},
    [standing(1, 'ana', 1025, 25, 1, 1, 0, 0), standing(2, 'bruno', 975, -25, 1, 0, 1, 0)]],
  ['disconnected loses', [duel(null, 'ana', 'bruno', 'bruno', ['ana'])], { start: 1500 },
    [standing(1, 'bruno', 1525, 25, 1, 1, 0, 0), standing(2, 'ana', 1475, -25, 1, 0, 0, 1)]],
  ['four', [{ players: ['d', 'c', 'b', 'a'], winner: 'c', disconnected: ['a'] }], {},
    [standing(1, 'c', 1037, 37, 1, 1, 0, 0), standing(2, 'a', 988, -12, 1, 0, 0, 1),
      standing(3, 'b', 988, -12, 1, 0, 1, 0), standing(4, 'd', 988, -12, 1, 0, 1, 0)]],
  ['carried over, 30 games make MAIS', [duel(1, 'vet', 'new', 'new')],
    { status: [{ player: 'vet', rating: 1200, games: 30 }] },
    [standing(1, 'vet', 1200 - vet.loss, -vet.loss, 31, 0, 1, 0, 'MAIS de 30 jogos'),
      standing(2, 'new', 1000 + fresh.win, fresh.win, 1, 1, 0, 0)]],
  ['equal ratings by code point', [],
    { status: ['ána', 'zoe', 'ana', 'Zoë', 'Ana'].map((player) => ({ player, rating: 1000 })) },
    ['Ana', 'Zoë', 'ana', 'zoe', 'ána'].map((player, i) => standing(i + 1, player, 1000, 0, 0, 0, 0, 0))],
];

test('known seasons', () => {
  for (const [name, games, options, want] of seasons) assert.deepEqual(replaySeason(games, options).standings, want, name);
});

// Refused seasons: [games, status, message, game].
const refused = [
  [[duel('g1', 'ana', 'bruno', 'x')], null, 'game g1: the winner "x" is not a player of the game', 'g1'],
  [[duel('g1', 'ana', 'bruno', 'ana'), { players: ['ana'], winner: 'ana' }], null,
    'line 2: a game lists 2 to 4 players, this one 1', 2],
  [[{ game: 7, players: ['a', 'b', 'c', 'd', 'e'], winner: 'a' }], null,
    'game 7: a game lists 2 to 4 players, this one 5', '7'],
  [[{ game: 'd', players: ['a', 'b', 'a'], winner: 'a' }], null, 'game d: "a" is listed twice', 'd'],
  [[{ game: 'w', players: ['a', 'b'] }], null, 'game w: no winner', 'w'],
  [[duel('x', 'a', 'b', 'a', ['a'])], null, 'game x: the winner "a" is listed as disconnected', 'x'],
  [[duel('x', 'a', 'b', 'a', ['c'])], null, 'game x: the disconnected "c" is not a player of the game', 'x'],
  [[{ game: 'z', players: ['a', 'b', 'zero'], winner: 'a' }], [{ player: 'zero', rating: 0 }],
    'game z: a rating of 0 leaves a seat empty: the sheet of 3 players would rate 2', 'z'],
  [[duel('o', 'big', 'nil', 'big')], [{ player: 'big', rating: 20000 }, { player: 'nil', rating: 0 }],
    'game o: the sheet fails in row 2: Floating point overflow', 'o'],
  [[{ game: 'p', players: 'ab', winner: 'a' }], null, 'game p: "players" is not a list of names', 'p'],
  [[{ game: 1.5, players: ['a', 'b'], winner: 'a' }], null, 'line 1: "game" is not a text or a number', 1],
  [[], [{ player: 'a', rating: 1 }, { player: 'a', rating: 2 }], 'status line 2: "a" is listed twice', null],
  [[], [{ player: 'a', rating: '12x' }], 'status line 1: "rating" is not a whole number', null],
  [[], [{ player: 'a' }], 'status line 1: no "rating"', null],
  [[], [{ player: 'a', rating: -(2 ** 31) }], 'status line 1: "rating" is out of range', null],
];

test('refused seasons', () => {
  for (const [games, status, message, game] of refused) {
    assert.throws(() => replaySeason(games, { status }), (failure) => {
      assert.ok(failure instanceof SeasonError && failure instanceof LadderError, message);
      assert.deepEqual([failure.name, failure.message, failure.game], ['SeasonError', message, game]);
      return true;
    });
  }
});

function randomSeason(count, players, seed) {
  const tools = process.env.LADDER_SHEET_TOOLS, calc = process.env.LADDER_CALC;
  assert.ok(tools && calc, 'LADDER_SHEET_TOOLS and LADDER_CALC name the reference');
  const out = execFileSync('python3', [join(tools, 'random_season.py'), calc, String(count), String(players), String(seed)],
    { maxBuffer: 1 << 28, encoding: 'utf8' });
  return JSON.parse(out);
}

const columnsOf = (games) => {
  const columns = { game: [], player1: [], player2: [], player3: [], player4: [], winner: [], disconnected: [] };
  for (const game of games) {
    columns.game.push(game.game ?? null);
    for (let k = 0; k < 4; ++k) columns[`player${k + 1}`].push(game.players[k] ?? null);
    columns.winner.push(game.winner);
    columns.disconnected.push(game.disconnected.join('|'));
  }
  return columns;
};

test('status read back, tables, and ladder-calc season', () => {
  const { games, status, standings, svg } = randomSeason(2000, 40, 1);
  const whole = replaySeason(games, { status });
  assert.deepEqual(whole.standings, standings);
  assert.equal(whole.svg(), svg);
  // The two halves as one season: the first's standings carried over.
  const first = replaySeason(games.slice(0, 1000), { status });
  const second = replaySeason(games.slice(1000), { status: first.standings });
  const keep = ({ change, ...rest }) => rest;
  assert.deepEqual(second.standings.map(keep), whole.standings.map(keep));
  // The same games as a table: an object of columns, and its rows.
  const columns = columnsOf(games);
  const rows = columns.game.map((_, i) => Object.fromEntries(Object.keys(columns).map((c) => [c, columns[c][i]])));
  for (const table of [columns, rows]) {
    const got = replaySeason(table, { status });
    assert.deepEqual([got.standings, got.history, got.svg()], [whole.standings, whole.history, whole.svg()]);
  }
});

test('history and chart', () => {
  const games = [duel(null, 'ana', 'bruno', 'ana'), duel(null, 'ana', 'cid', 'cid'), duel(null, 'bruno', 'cid', 'cid')];
  const top = replaySeason(games, { top: 2 });
  assert.deepEqual([...top.history.keys()], ['cid', 'ana']);
  assert.deepEqual(top.history.get('ana'), [[0, 1000], [1, 1025], [2, top.standings[1].rating]]);
  const followed = replaySeason(games, { players: ['bruno', 'nobody'] });
  assert.deepEqual([...followed.history.keys()], ['bruno']);
  assert.ok(followed.svg().startsWith('<?xml') && followed.svg().includes('bruno') && !followed.svg().includes('cid'));
});
