// The page's call into the library's C interface (vantrel/ladder.h) for the
// calculator, linked into its module after the glue: the page calls it and
// never touches the structs itself. The offsets are the wasm32 layouts that
// lib/src/wasm32_layout.cpp holds the compiler to.

const SHEET_SIZE = 64;
const SHEET_RATING_LENGTH = 16;
const SHEET_STATUS = 48;
const ROW_SIZE = 52;
const ROW_TEXTS = [12, 24, 36];  // win_text, loss_text, prob_text
const RESULT_ROWS_WRITTEN = 4;
const RESULT_ROWS = 8;
const RESULT_MESSAGE_LENGTH = 220;
const RESULT_MESSAGE = 224;
const RESULT_DISPLAY_LENGTH = 16612;
const RESULT_DISPLAY = 16616;
const RESULT_SIZE = 33004;
const OUTCOME_NO_ROW_EVALUATED = 4;

const apiEncoder = new TextEncoder();
const apiDecoder = new TextDecoder();

function apiText(at, length) {
  return apiDecoder.decode(HEAPU8.subarray(at, at + length));
}

function apiCString(at, room) {
  let end = at;
  while (end < at + room && HEAPU8[end] !== 0) ++end;
  return apiText(at, end - at);
}

// One run of the Process command on a fresh sheet of these rating texts and
// statuses (0 or 1). Returns the rows written (0 to 3, each with its three
// texts), the error box's text or null, and what the run said when it
// evaluated no row, or null.
Module.processSheet = (ratingTexts, statuses) => {
  // A text field holds no NUL: as a Windows edit control does, a pasted text
  // ends at its first one.
  const texts = ratingTexts.map((text) => apiEncoder.encode(text.split('\0')[0]));
  const textBytes = texts.reduce((sum, bytes) => sum + bytes.length, 0);
  const sheet = _malloc(SHEET_SIZE + RESULT_SIZE + textBytes);
  const result = sheet + SHEET_SIZE;
  try {
    let text = result + RESULT_SIZE;
    for (let row = 0; row < 4; ++row) {
      HEAPU8.set(texts[row], text);
      HEAP32[(sheet >> 2) + row] = text;
      HEAP32[((sheet + SHEET_RATING_LENGTH) >> 2) + row] = texts[row].length;
      HEAP32[((sheet + SHEET_STATUS) >> 2) + row] = statuses[row];
      text += texts[row].length;
    }
    const outcome = _vantrel_ladder_process(sheet, result);
    const written = HEAP32[(result + RESULT_ROWS_WRITTEN) >> 2];
    const rows = [];
    for (let row = 0; row < 4; ++row) {
      if (!(written & (1 << row))) continue;
      const at = result + RESULT_ROWS + row * ROW_SIZE;
      rows.push({ row, texts: ROW_TEXTS.map((offset, i) => apiCString(at + offset, i < 2 ? 12 : 16)) });
    }
    const displayLength = HEAP32[(result + RESULT_DISPLAY_LENGTH) >> 2];
    const failure = displayLength > 0 ? apiText(result + RESULT_DISPLAY, displayLength) : null;
    const noRowEvaluated = outcome === OUTCOME_NO_ROW_EVALUATED
      ? apiText(result + RESULT_MESSAGE, HEAP32[(result + RESULT_MESSAGE_LENGTH) >> 2]) : null;
    return { rows, failure, noRowEvaluated };
  } finally {
    _free(sheet);
  }
};
