#pragma once
// UTF-16 files (a spreadsheet's "Unicode text") read as UTF-8 and answered
// in UTF-16 again. Unpaired surrogates pass as their three-byte forms
// (as WTF-8 has them), so every text comes back as it came; they are not
// valid UTF-8, so a rating holding one is reported as such.

#include <cstddef>
#include <string>
#include <string_view>

namespace ladder::cli {

class Utf16Decoder {
public:
    explicit Utf16Decoder(bool bigEndian) : bigEndian_(bigEndian) {}

    // Appends the UTF-8 of the bytes to out; a code unit or surrogate pair
    // split between calls is completed by the next one.
    void Decode(const char* bytes, std::size_t length, std::string& out);
    // Ends the input: an odd byte left over becomes U+FFFD.
    void Finish(std::string& out);

private:
    void Unit(unsigned unit, std::string& out);

    bool bigEndian_;
    int oddByte_ = -1;      // the first byte of a unit not yet complete
    unsigned highUnit_ = 0;  // a high surrogate waiting for its pair, or 0
};

// Appends the UTF-8 text as UTF-16; bytes that are not UTF-8 (nor a
// surrogate's three-byte form) become U+FFFD.
void AppendUtf16(std::string& out, std::string_view utf8, bool bigEndian);

}  // namespace ladder::cli
