#pragma once
// UTF-8 checks for the texts that reach a sheet: the window only ever holds
// Unicode text, so bytes that are not UTF-8 never reach the Process command.

#include <string>
#include <string_view>

namespace ladder {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The text with its control characters written out, as a terminal must be
// shown a typed text: the C0 controls and DEL as \x1B, the C1 controls as
// \u009B. A terminal would act on them (an escape sequence can move the
// cursor, recolour or retitle the window) instead of showing them.
std::string EscapeControls(std::string_view text);

}  // namespace ladder
