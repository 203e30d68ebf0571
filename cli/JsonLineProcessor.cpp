#include "JsonLineProcessor.h"

#include <cstdint>

#include "JsonText.h"

namespace ladder::cli {

namespace {

// A parser keeps buffers as large as the largest line it has seen.
constexpr std::size_t kParserKeepCapacity = 1 << 20;
// Unknown keys are quoted in the message up to this many bytes.
constexpr std::size_t kLongestQuotedKey = 60;

// Entries are numbered like the rows they fill, 1 to 4.
void AppendEntryNumber(std::string& out, std::size_t index) { out += static_cast<char>('1' + index); }

// The longest prefix of a UTF-8 text with at most limit bytes that ends on a
// character boundary.
std::string_view Shortened(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

bool JsonLineProcessor::Process(const char* line, std::size_t length, std::size_t lineNumber, std::string& out) {
    // Tolerate the byte order mark some editors put at the start of a file.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (lineNumber == 1 && std::string_view(line, length).starts_with(kByteOrderMark)) {
        line += kByteOrderMark.size();
        length -= kByteOrderMark.size();
    }
    const bool valid = ReadSheetInput(line, length);
    if (valid) {
        RunSheet(input_, [&out](const RatingSheet& sheet, const RowsWritten& written,
                                std::optional<std::string_view> failure) {
            AppendResultObject(out, sheet, written, failure);
        });
    } else {
        AppendInvalidObject(out, lineNumber, problem_);
    }
    out += '\n';
    if (parser_.capacity() > kParserKeepCapacity) {
        // Failing to shrink only keeps the larger buffers.
        const auto error = parser_.allocate(kParserKeepCapacity);
        static_cast<void>(error);
    }
    return valid;
}

bool JsonLineProcessor::ReadSheetInput(const char* line, std::size_t length) {
    input_ = SheetInput{};
    problem_.clear();

    simdjson::dom::element root;
    if (const auto error = parser_.parse(line, length, false).get(root)) {
        problem_ = error == simdjson::EMPTY        ? "empty line"
                   : error == simdjson::UTF8_ERROR ? "not valid UTF-8"
                                                   : "not valid JSON";
        return false;
    }
    simdjson::dom::object object;
    if (root.get_object().get(object)) {
        problem_ = "not a JSON object";
        return false;
    }
    bool seenRatings = false, seenStatus = false;
    for (const auto field : object) {
        if (field.key == "ratings") {
            if (seenRatings) {
                problem_ = "ratings given twice";
                return false;
            }
            seenRatings = true;
            if (!ReadRatings(field.value)) return false;
        } else if (field.key == "status") {
            if (seenStatus) {
                problem_ = "status given twice";
                return false;
            }
            seenStatus = true;
            if (!ReadStatuses(field.value)) return false;
        } else {
            const std::string_view key = Shortened(field.key, kLongestQuotedKey);
            problem_ = "unknown key \"";
            problem_ += key;
            if (key.size() < field.key.size()) problem_ += "...";
            problem_ += "\" (expected \"ratings\" and \"status\")";
            return false;
        }
    }
    return true;
}

bool JsonLineProcessor::ReadRatings(simdjson::dom::element value) {
    simdjson::dom::array entries;
    if (value.get_array().get(entries)) {
        problem_ = "ratings is not an array";
        return false;
    }
    std::size_t index = 0;
    for (const auto entry : entries) {
        if (index == 4) {
            problem_ = "ratings has more than 4 entries";
            return false;
        }
        std::string_view text;
        if (entry.get_string().get(text)) {
            problem_ = "ratings entry ";
            AppendEntryNumber(problem_, index);
            problem_ += " is not a string";
            return false;
        }
        // A rating text never holds a NUL, and a failure's message could not carry one.
        if (text.find('\0') != std::string_view::npos) {
            problem_ = "ratings entry ";
            AppendEntryNumber(problem_, index);
            problem_ += " contains a NUL character";
            return false;
        }
        input_.ratingTexts[index++] = text;
    }
    return true;
}

bool JsonLineProcessor::ReadStatuses(simdjson::dom::element value) {
    simdjson::dom::array entries;
    if (value.get_array().get(entries)) {
        problem_ = "status is not an array";
        return false;
    }
    std::size_t index = 0;
    for (const auto entry : entries) {
        if (index == 4) {
            problem_ = "status has more than 4 entries";
            return false;
        }
        std::int64_t status = -1;
        if (entry.get_int64().get(status) || (status != 0 && status != 1)) {
            problem_ = "status entry ";
            AppendEntryNumber(problem_, index);
            problem_ += " is not 0 or 1";
            return false;
        }
        input_.statuses[index++] = static_cast<StatusChoice>(status);
    }
    return true;
}

}  // namespace ladder::cli
