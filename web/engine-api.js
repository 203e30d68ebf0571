// The page's call into the library's C interface (vantrel/ladder.h) for the
// calculator, linked into its module after the glue: the page calls it and
// never touches the structs itself. Their layouts are Module.layout, linked
// just before (lib/src/wasm32_layout.json, which the compiler checks).

const SHEET = Module.layout.sheet;
const ROW = Module.layout.row;
const RESULT = Module.layout.result;
const ROW_TEXTS = [ROW.win_text, ROW.loss_text, ROW.prob_text];
// Each text's room: up to the next one, the last to the row's end.
const ROW_TEXT_ROOMS = [ROW.loss_text - ROW.win_text, ROW.prob_text - ROW.loss_text, ROW.size - ROW.prob_text];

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
  const sheet = _malloc(SHEET.size + RESULT.size + textBytes);
  const result = sheet + SHEET.size;
  try {
    let text = result + RESULT.size;
    for (let row = 0; row < 4; ++row) {
      HEAPU8.set(texts[row], text);
      HEAP32[((sheet + SHEET.rating_text) >> 2) + row] = text;
      HEAP32[((sheet + SHEET.rating_length) >> 2) + row] = texts[row].length;
      HEAP32[((sheet + SHEET.status) >> 2) + row] = statuses[row];
      text += texts[row].length;
    }
    const outcome = _vantrel_ladder_process(sheet, result);
    const written = HEAP32[(result + RESULT.rows_written) >> 2];
    const rows = [];
    for (let row = 0; row < 4; ++row) {
      if (!(written & (1 << row))) continue;
      const at = result + RESULT.rows + row * ROW.size;
      rows.push({ row, texts: ROW_TEXTS.map((offset, i) => apiCString(at + offset, ROW_TEXT_ROOMS[i])) });
    }
    const displayLength = HEAP32[(result + RESULT.display_length) >> 2];
    const failure = displayLength > 0 ? apiText(result + RESULT.display_text, displayLength) : null;
    const noRowEvaluated = outcome === Module.layout.NO_ROW_EVALUATED
      ? apiText(result + RESULT.message, HEAP32[(result + RESULT.message_length) >> 2]) : null;
    return { rows, failure, noRowEvaluated };
  } finally {
    _free(sheet);
  }
};
