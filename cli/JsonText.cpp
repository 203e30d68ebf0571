#include "JsonText.h"

#include <charconv>
#include <cstring>

#include "ResultColumns.h"

namespace ladder::cli {

namespace {

// Output is formed in place: the buffer is first grown by (an upper bound
// of) what a call writes, then cut back to what it wrote.

constexpr char kHexDigits[] = "0123456789abcdef";

// The size of a text as a JSON string literal, quotes included. Exact, so a
// long text does not claim several times its size.
std::size_t LiteralSize(std::string_view text) {
    std::size_t size = text.size() + 2;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
        const bool shortEscape = byte == '"' || byte == '\\' || byte == '\b' || byte == '\f' || byte == '\n' ||
                                 byte == '\r' || byte == '\t';
        size += shortEscape ? 1 : 5;  // \n or \u001f
    }
    return size;
}

char* Put(char* at, std::string_view text) {
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

char* PutEscaped(char* at, std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            *at++ = c;
            continue;
        }
        *at++ = '\\';
        switch (byte) {
            case '"': *at++ = '"'; break;
            case '\\': *at++ = '\\'; break;
            case '\b': *at++ = 'b'; break;
            case '\f': *at++ = 'f'; break;
            case '\n': *at++ = 'n'; break;
            case '\r': *at++ = 'r'; break;
            case '\t': *at++ = 't'; break;
            default:
                at = Put(at, "u00");
                *at++ = kHexDigits[byte >> 4];
                *at++ = kHexDigits[byte & 0xF];
        }
    }
    return at;
}

char* PutLiteral(char* at, std::string_view text) {
    *at++ = '"';
    at = PutEscaped(at, text);
    *at++ = '"';
    return at;
}

// Appends what write(at) writes from at on, at most bound bytes; write
// returns where it stopped. Short texts are formed on the stack and appended
// once: growing the string first would fill the room only to overwrite it.
template <typename Write>
void AppendWritten(std::string& out, std::size_t bound, Write&& write) {
    constexpr std::size_t kOnStack = 256;
    if (bound <= kOnStack) {
        char buffer[kOnStack];
        out.append(buffer, static_cast<std::size_t>(write(buffer) - buffer));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + bound);
    const char* end = write(out.data() + start);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    AppendWritten(out, LiteralSize(text), [text](char* at) { return PutLiteral(at, text); });
}

void AppendResultObject(std::string& out, const SheetRun& run, RowForm form) {
    out += '{';
    AppendRowsAndError(out, run, form);
}

void AppendRowsAndError(std::string& out, const SheetRun& run, RowForm form) {
    constexpr std::string_view kRowsStart = "\"rows\": [", kRowsEnd = "], \"error\": ", kNull = "null";
    // A written row: [ and ], and per result its value, quoted as a text,
    // with ", " between.
    constexpr std::size_t kRowMarks = 2 + 2 * kResultColumns.size() + 2 * (kResultColumns.size() - 1);
    constexpr std::size_t kLongestNumber = 11;
    std::size_t bound = 1 + kRowsStart.size() + kRowsEnd.size() + (run.failure ? LiteralSize(*run.failure) : kNull.size());
    for (int row = 0; row < 4; ++row) {
        bound += 2;  // ", "
        if (!run.written[row]) {
            bound += kNull.size();
            continue;
        }
        bound += kRowMarks;
        for (const ResultColumnInfo& column : kResultColumns)
            bound += form == RowForm::Texts ? (run.sheet.*column.text)[row].size() : kLongestNumber;
    }

    AppendWritten(out, bound, [&](char* at) {
        at = Put(at, kRowsStart);
        DecimalText number(0);
        for (int row = 0; row < 4; ++row) {
            if (row > 0) at = Put(at, ", ");
            if (!run.written[row]) {
                at = Put(at, kNull);
                continue;
            }
            *at++ = '[';
            for (std::size_t index = 0; index < kResultColumns.size(); ++index) {
                if (index > 0) at = Put(at, ", ");
                const std::string_view value = ResultValue(run, row, kResultColumns[index], form, number);
                // Result texts are digits and "%": nothing to escape.
                if (form == RowForm::Texts) *at++ = '"';
                at = Put(at, value);
                if (form == RowForm::Texts) *at++ = '"';
            }
            *at++ = ']';
        }
        at = Put(at, kRowsEnd);
        at = run.failure ? PutLiteral(at, *run.failure) : Put(at, kNull);
        *at++ = '}';
        return at;
    });
}

void AppendInvalidObject(std::string& out, std::size_t lineNumber, std::string_view problem) {
    constexpr std::string_view kStart = "{\"invalid\": \"line ", kEnd = "\"}";
    AppendWritten(out, kStart.size() + 24 + 2 + LiteralSize(problem) + kEnd.size(), [&](char* at) {
        at = Put(at, kStart);
        at = std::to_chars(at, at + 24, lineNumber).ptr;
        at = Put(at, ": ");
        at = PutEscaped(at, problem);
        return Put(at, kEnd);
    });
}

}  // namespace ladder::cli
