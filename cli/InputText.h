#pragma once
// What every batch reader (JSON lines, CSV) knows of its input text.

#include <cstddef>
#include <string_view>

namespace ladder::cli {

// Put at the start of a file by some editors; skipped there.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A message quotes a rejected input up to this many bytes.
inline constexpr std::size_t kLongestQuotedInput = 40;

}  // namespace ladder::cli
