#include "SheetRun.h"

#include <charconv>
#include <cstdint>

namespace ladder {

namespace {

constexpr std::size_t kLongText = 1 << 20;

}  // namespace

std::string_view SheetRunner::TextToRun(std::string_view text) {
    if (text.size() <= kLongText) return text;
    if (const std::optional<std::int32_t> value = ConvertRating(text)) {
        char digits[8];
        const char* end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint32_t>(*value), 16).ptr;
        standIn_.assign("$").append(digits, static_cast<std::size_t>(end - digits));
    } else {
        // Any text this long fails with the message that does not quote it.
        standIn_.assign(kShortestUnquotableRating, 'x');
    }
    return standIn_;
}

}  // namespace ladder
