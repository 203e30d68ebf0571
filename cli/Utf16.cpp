/*
 * Converts UTF-16 bytes in either byte order to UTF-8 piece by piece, and UTF-8 text back to
 * UTF-16. Decode joins bytes into 16-bit units and passes each to Unit, which pairs surrogates and
 * appends the code point. Half a unit or an unpaired high surrogate stays in the decoder between
 * calls, so Finish must follow the last Decode or that remainder is lost. AppendUtf16 keeps no
 * state: a sequence cut off at the end of its text becomes replacement characters.
 */
#include "Utf16.h"

namespace ladder::cli {

namespace {

constexpr unsigned kReplacement = 0xFFFD;

// Does not reject surrogates: 0xD800 takes the three-byte branch and becomes ED A0 80, which
// AppendUtf16 turns back into the same unit.
void AppendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

void AppendUnit(std::string& out, unsigned unit, bool bigEndian) {
    const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
    out += bigEndian ? high : low;
    out += bigEndian ? low : high;
}

bool IsHighSurrogate(unsigned unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(unsigned unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void Utf16Decoder::Decode(const char* bytes, std::size_t length, std::string& out) {
    out.reserve(out.size() + length * 3 / 2 + 4);
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        // -1 means no byte is held; 0 could not, being a valid first byte.
        if (oddByte_ < 0) {
            oddByte_ = byte;
            continue;
        }
        Unit(bigEndian_ ? (static_cast<unsigned>(oddByte_) << 8 | byte) : (static_cast<unsigned>(byte) << 8 | oddByte_),
             out);
        oddByte_ = -1;
    }
}

void Utf16Decoder::Unit(unsigned unit, std::string& out) {
    if (highUnit_ != 0) {
        if (IsLowSurrogate(unit)) {
            // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((highUnit_ - 0xD800) << 10) + (unit - 0xDC00));
            highUnit_ = 0;
            return;
        }
        // The held surrogate found no partner, so it goes out alone. The current unit is still
        // handled below, as it may itself start a pair.
        AppendUtf8(out, highUnit_);
        highUnit_ = 0;
    }
    if (IsHighSurrogate(unit)) {
        highUnit_ = unit;
        return;
    }
    AppendUtf8(out, unit);
}

void Utf16Decoder::Finish(std::string& out) {
    // The surrogate arrived before the odd byte, so it is written first.
    if (highUnit_ != 0) AppendUtf8(out, highUnit_);
    highUnit_ = 0;
    if (oddByte_ >= 0) AppendUtf8(out, kReplacement);
    oddByte_ = -1;
}

void AppendUtf16(std::string& out, std::string_view utf8, bool bigEndian) {
    // Enough for any input: no byte yields more than one two-byte unit.
    out.reserve(out.size() + 2 * utf8.size());
    const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* const end = at + utf8.size();
    while (at < end) {
        const unsigned lead = *at;
        if (lead < 0x80) {
            AppendUnit(out, lead, bigEndian);
            ++at;
            continue;
        }
        // Lead byte, length and smallest value of each form: overlong forms are not UTF-8.
        std::size_t length = 0;
        unsigned code = 0, least = 0;
        if (lead >= 0xC2 && lead <= 0xDF) length = 2, code = lead & 0x1F, least = 0x80;
        else if (lead >= 0xE0 && lead <= 0xEF) length = 3, code = lead & 0x0F, least = 0x800;
        else if (lead >= 0xF0 && lead <= 0xF4) length = 4, code = lead & 0x07, least = 0x10000;
        // A length of 0 marks a byte that cannot start a sequence. The remaining size is tested
        // before at[k] is read.
        bool whole = length > 0 && static_cast<std::size_t>(end - at) >= length;
        for (std::size_t k = 1; whole && k < length; ++k) {
            if ((at[k] & 0xC0) != 0x80) whole = false;
            else code = code << 6 | (at[k] & 0x3F);
        }
        // Only the lead byte is skipped, so a good character after a broken sequence survives: E2
        // 82 41 gives U+FFFD, U+FFFD, "A".
        if (!whole || code < least || code > 0x10FFFF) {
            AppendUnit(out, kReplacement, bigEndian);
            ++at;
            continue;
        }
        at += length;
        if (code >= 0x10000) {
            AppendUnit(out, 0xD800 + ((code - 0x10000) >> 10), bigEndian);
            AppendUnit(out, 0xDC00 + ((code - 0x10000) & 0x3FF), bigEndian);
        } else {
            AppendUnit(out, code, bigEndian);
        }
    }
}

}  // namespace ladder::cli
