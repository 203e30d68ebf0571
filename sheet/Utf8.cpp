/*
 * Validation walks the text once and stops at the first ill-formed sequence, while escaping is a
 * separate byte-wise pass that neither validates nor shares state with it.
 */
#include "Utf8.h"

#include <cstdint>
#include <cstring>

namespace ladder {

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
            // Copied rather than read through a cast pointer, since the position may not be
            // aligned for a 64-bit load.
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
            // E0 9F BF would be U+07FF, which fits in two bytes, so it is overlong; ED A0 80 would
            // be the surrogate U+D800.
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // The length test must come first: it keeps at[1] and the loop below inside the text when
        // a sequence is cut off at the end.
        if (static_cast<std::size_t>(end - at) < length || at[1] < low || at[1] > high) return false;
        for (std::size_t i = 2; i < length; ++i)
            if (!IsContinuation(at[i])) return false;
        at += length;
    }
    return true;
}

std::string EscapeControls(std::string_view text) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x20 || byte == 0x7F) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else if (byte == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            const auto second = static_cast<unsigned char>(text[++at]);
            shown += "\\u00";
            shown += kHex[second >> 4];
            shown += kHex[second & 0xF];
        } else {
            // Bytes of other multi-byte characters are 0x80 or above, so they pass through
            // unchanged.
            shown += text[at];
        }
    }
    return shown;
}

}  // namespace ladder
