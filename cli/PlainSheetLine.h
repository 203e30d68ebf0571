#pragma once
// The shape nearly every batch line has, read without the JSON reader:
// an object of "ratings" (strings without escapes, or integers) and
// "status" (0 or 1), each at most once with at most four entries, and
// nothing else. Any other line is left to the full reader, which answers it
// alike when it has this shape and says what is wrong when it has not.

#include <string_view>

#include "SheetRun.h"

namespace ladder::cli {

// Fills input and returns true when the line has that shape (its bytes
// already known to be UTF-8); returns false, input undefined, otherwise.
// The rating texts point into the line.
bool ReadPlainSheetLine(std::string_view line, SheetInput& input);

}  // namespace ladder::cli
