#include "JsonText.h"

#include <charconv>

namespace ladder::cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

bool NeedsEscape(unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; }

void AppendEscape(std::string& out, unsigned char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\b': out += "\\b"; return;
        case '\f': out += "\\f"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        default: break;
    }
    const char escape[] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 0xF]};
    out.append(escape, sizeof escape);
}

void AppendNumber(std::string& out, std::size_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The text between the quotes of a JSON string literal.
void AppendEscapedText(std::string& out, std::string_view text) {
    std::size_t runStart = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!NeedsEscape(c)) continue;
        out.append(text.data() + runStart, i - runStart);
        AppendEscape(out, c);
        runStart = i + 1;
    }
    out.append(text.data() + runStart, text.size() - runStart);
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    AppendEscapedText(out, text);
    out += '"';
}

void AppendResultObject(std::string& out, const RatingSheet& sheet, const RowsWritten& written,
                        std::optional<std::string_view> failure) {
    out += "{\"rows\": [";
    for (int row = 0; row < 4; ++row) {
        if (row > 0) out += ", ";
        if (!written[row]) {
            out += "null";
            continue;
        }
        out += '[';
        AppendJsonString(out, sheet.WinText[row]);
        out += ", ";
        AppendJsonString(out, sheet.LossText[row]);
        out += ", ";
        AppendJsonString(out, sheet.ProbText[row]);
        out += ']';
    }
    out += "], \"error\": ";
    if (failure)
        AppendJsonString(out, *failure);
    else
        out += "null";
    out += '}';
}

void AppendInvalidObject(std::string& out, std::size_t lineNumber, std::string_view problem) {
    out += "{\"invalid\": \"line ";
    AppendNumber(out, lineNumber);
    out += ": ";
    AppendEscapedText(out, problem);
    out += "\"}";
}

}  // namespace ladder::cli
