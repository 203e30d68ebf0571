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

/** One run: four entries, null for a row not written. */
export interface Result {
  rows: [Row | null, Row | null, Row | null, Row | null];
}

/** A rating text is not an integer: nothing was written. */
export class ConversionError extends Error {
  constructor(message: string, rows: Result['rows'], row: number);
  name: 'ConversionError';
  /** The rows written before the failure (none). */
  rows: Result['rows'];
  /** The row whose rating does not convert, 1 to 4. */
  row: number;
}

/** The arithmetic overflowed in a row: the rows before it were written. */
export class FloatOverflowError extends Error {
  constructor(message: string, rows: Result['rows'], row: number);
  name: 'FloatOverflowError';
  rows: Result['rows'];
  /** The row whose arithmetic overflowed, 1 to 4. */
  row: number;
}

/** Runs the calculator's Process command on one sheet. */
export function processSheet(ratings: Rating[], statuses?: Status[] | null): Result;

/** The results of processMany: sheet i's row r at 4 * i + r. */
export class ManyResults {
  readonly written: Uint8Array;
  readonly win: Int32Array;
  readonly loss: Int32Array;
  readonly percent: Int32Array;
  /** 0 completed, 1 conversion failure, 2 overflow. */
  readonly outcome: Int8Array;
  readonly failedRow: Int8Array;
  readonly messages: (string | null)[];
  readonly length: number;
  rows(index: number): Result['rows'];
}

/** Runs many sheets; failures are in the result, not thrown. */
export function processMany(ratings: Rating[][], statuses?: (Status[] | null)[] | null): ManyResults;

/** The version of libvantrel-ladder inside. */
export const libraryVersion: string;
