/*
 * Checks text for well-formed UTF-8 in one forward pass, stopping at the first bad sequence; empty
 * text passes.
 */
#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace ladder::cli {

namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

bool IsValidUtf8(std::string_view text) {
    const auto* at = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = at + text.size();
    while (at < end) {
        // Most input is ASCII: skip it eight bytes at a time.
        if (end - at >= 8) {
            std::uint64_t eight;
            // Copied because the position may not be aligned for a 64-bit read. The mask tests the
            // top bit of every byte, so byte order does not matter.
            std::memcpy(&eight, at, sizeof eight);
            if ((eight & 0x8080808080808080u) == 0) {
                at += 8;
                continue;
            }
        }
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        // The second byte's range depends on the lead byte (Unicode table 3-7).
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // These limits keep out overlong forms and surrogates: E0 A0 80 is U+0800, and ED 9F
            // BF is U+D7FF, the last code before the surrogates.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length test must come first, as it guards the reads of at[1] and at[i]. The second
        // byte's range already implies a continuation byte, so the loop starts at the third.
        if (static_cast<std::size_t>(end - at) < length || at[1] < low || at[1] > high) return false;
        for (std::size_t i = 2; i < length; ++i)
            if (!IsContinuation(at[i])) return false;
        at += length;
    }
    return true;
}

}  // namespace ladder::cli
