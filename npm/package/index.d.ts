/** A rating as typed ("1500", " $5DC") or an integer. */
export type Rating = string | number | bigint;
/** A games-played status: 0 fewer than 30 games, 1 more than 30. */
export type Status = 0 | 1;

/** A row the run wrote: its numbers and the window's three texts. */
export interface Row {
  win: number;
  loss: number;
  percent: number;
  texts: [string, string, string];
}

/** How a run ended: the C library's outcome values. */
export const Outcome: {
  readonly COMPLETED: 0;
  readonly CONVERSION_ERROR: 1;
  readonly FLOAT_OVERFLOW: 2;
  /** Not a failure: a sheet without a match (row 3 rated 0 while row 4 is not) writes no row. */
  readonly NO_ROW_EVALUATED: 4;
};
export type Outcome = (typeof Outcome)[keyof typeof Outcome];

/** One run: four entries, null for a row not written, and how it ended. */
export interface Result {
  rows: [Row | null, Row | null, Row | null, Row | null];
  /** Outcome.COMPLETED, or Outcome.NO_ROW_EVALUATED for a sheet without a match (no row written). */
  outcome: 0 | 4;
  /** For NO_ROW_EVALUATED, "no row evaluated: row 3 is rated 0 while row 4 is not, so there is no match"; else null. */
  message: string | null;
}

/** A run that failed: the base of ConversionError and FloatOverflowError. */
export class LadderError extends Error {
  constructor(message: string, rows: Result['rows'], row: number);
  /** The rows written before the failure. */
  rows: Result['rows'];
  /** The row the run stopped at, 1 to 4. */
  row: number;
}

/** A rating text is not an integer: nothing was written. */
export class ConversionError extends LadderError {
  name: 'ConversionError';
}

/** The arithmetic overflowed in a row: the rows before it were written. */
export class FloatOverflowError extends LadderError {
  name: 'FloatOverflowError';
}

/** Runs the calculator's Process command on one sheet. */
export function processSheet(ratings: Rating[], statuses?: Status[] | null): Result;

/** The results of processMany: sheet i's row r at 4 * i + r. */
export class ManyResults {
  readonly written: Uint8Array;
  readonly win: Int32Array;
  readonly loss: Int32Array;
  readonly percent: Int32Array;
  /** An Outcome per sheet: 0 completed, 1 conversion failure, 2 overflow, 4 no row evaluated. */
  readonly outcome: Int8Array;
  readonly failedRow: Int8Array;
  /**
   * The failure's message, or for no row evaluated ladder-calc's words for it; null when completed.
   * The whole array is null for sheets given as columns, unless options.messages was true.
   */
  readonly messages: (string | null)[] | null;
  readonly length: number;
  rows(index: number): Result['rows'];
}

/** Integer typed arrays that statuses given as columns may come in. */
export type StatusColumns = Int8Array | Uint8Array | Uint8ClampedArray | Int16Array | Uint16Array | Int32Array | Uint32Array;

/** Runs many sheets; failures are in the result, not thrown. */
export function processMany(ratings: Rating[][], statuses?: (Status[] | null)[] | null): ManyResults;
/**
 * Runs many sheets given as columns, fastest: four integer ratings a sheet
 * (sheet i's row r at 4 * i + r) and as many statuses, 0 or 1 (null: all 0).
 * No object per sheet; messages only when options.messages is true.
 */
export function processMany(ratings: Int32Array, statuses?: StatusColumns | null,
  options?: { messages?: boolean }): ManyResults;

/** A season refused: the game (or carried-over player) that breaks a rule, named in the message. */
export class SeasonError extends LadderError {
  constructor(message: string, game?: string | number | null);
  name: 'SeasonError';
  /** The game's id, its 1-based place for a game without one, or null for a carried-over player. */
  game: string | number | null;
}

/** A name, or a whole number read as its digits. */
export type Name = string | number | bigint;

/** A game: 2 to 4 players in sheet order, the winner, the players who disconnected (they lose). */
export interface SeasonGame {
  game?: Name | null;
  players: Name[];
  winner: Name;
  disconnected?: Name[] | null;
}

/** A game as a table's row: player1 to player4 (empty cells missing), disconnected as "a|b". */
export interface SeasonGameRow {
  game?: Name | null;
  player1: Name;
  player2: Name;
  player3?: Name | null;
  player4?: Name | null;
  winner: Name;
  disconnected?: string | Name[] | null;
}

/** A player carried over; a Standing reads back as one. */
export interface CarriedOver {
  player: Name;
  rating: number | bigint | string;
  /** Missing: the sum of the other counts. */
  games?: number | bigint | string | null;
  wins?: number | bigint | string | null;
  losses?: number | bigint | string | null;
  disconnects?: number | bigint | string | null;
}

/** A player in the standings, as ladder-calc season --jsonl writes it. */
export interface Standing {
  rank: number;
  player: string;
  rating: number;
  change: number;
  games: number;
  wins: number;
  losses: number;
  disconnects: number;
  status: 'MAIS de 30 jogos' | 'MENOS de 30 jogos';
}

/** A season replayed. */
export class Season {
  readonly standings: Standing[];
  /** Per player the chart shows, in standings order: [game, rating] points (game 0 before the first). */
  readonly history: Map<string, [number, number][]>;
  /** The chart, as ladder-calc season --plot draws it. */
  svg(): string;
}

/** Rows of a table as objects, or the table as an object of columns. */
export type Table<Row> = Iterable<Row> | { [column: string]: ArrayLike<unknown> };

export interface ReplayOptions {
  status?: Table<CarriedOver> | null;
  /** A new player's rating (1000). */
  start?: number;
  /** The players the chart follows (default: the `top` highest). */
  players?: string[] | null;
  /** The players the chart shows when none is named (10). */
  top?: number;
}

/** Replays a season's games in order, as ladder-calc season does; throws SeasonError for a game that breaks a rule. */
export function replaySeason(games: Table<SeasonGame | SeasonGameRow>, options?: ReplayOptions): Season;

/** The version of libvantrel-ladder inside. */
export const libraryVersion: string;
