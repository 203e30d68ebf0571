#pragma once
// UTF-8 checks for the texts that reach a sheet: the window only ever holds
// Unicode text, so bytes that are not UTF-8 never reach the Process command.

#include <string_view>

namespace ladder::cli {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

}  // namespace ladder::cli
