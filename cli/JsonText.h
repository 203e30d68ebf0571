#pragma once
// JSON output of the batch format, appended to a reused buffer so that a
// line costs no allocation once the buffer has grown.

#include <optional>
#include <string>
#include <string_view>

#include "SheetRun.h"

namespace ladder::cli {

// Appends text as a JSON string literal. The text must be valid UTF-8; it is
// copied as is apart from the escapes JSON requires.
void AppendJsonString(std::string& out, std::string_view text);

// {"rows": [R1, R2, R3, R4], "error": E} with R null for a row the run did
// not write, else the row in the given form; E null or the failure's message.
void AppendResultObject(std::string& out, const SheetRun& run, RowForm form);

// The same without its "{", for an object whose first members are written.
void AppendRowsAndError(std::string& out, const SheetRun& run, RowForm form);

// {"invalid": "line N: problem"}
void AppendInvalidObject(std::string& out, std::size_t lineNumber, std::string_view problem);

}  // namespace ladder::cli
