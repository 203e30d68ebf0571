#include "JsonLinesBatch.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "JsonText.h"

namespace ladder::cli {

namespace {

constexpr std::size_t kReadSize = 1 << 20;
// Above this much pending output a write is due even while input keeps coming.
constexpr std::size_t kOutputHighWater = 1 << 18;

[[noreturn]] void ThrowSystemError(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

// Entries are numbered like the rows they fill, 1 to 4.
void AppendEntryNumber(std::string& out, std::size_t index) { out += static_cast<char>('1' + index); }

}  // namespace

JsonLinesBatch::JsonLinesBatch(int inputFd, int outputFd)
    : inputFd_(inputFd), outputFd_(outputFd), buffer_(kReadSize + simdjson::SIMDJSON_PADDING) {
    output_.reserve(kOutputHighWater + 4096);
}

std::size_t JsonLinesBatch::Run() {
    // Bytes [begin, end) of the buffer are unprocessed input; [begin, scanned)
    // is known to hold no line break.
    std::size_t begin = 0, end = 0, scanned = 0;
    bool atEnd = false;
    for (;;) {
        while (scanned < end) {
            const void* lineBreak = std::memchr(buffer_.data() + scanned, '\n', end - scanned);
            if (lineBreak == nullptr) {
                scanned = end;
                break;
            }
            const std::size_t stop = static_cast<const char*>(lineBreak) - buffer_.data();
            ProcessLine(buffer_.data() + begin, stop - begin);
            begin = scanned = stop + 1;
        }
        if (atEnd) break;

        // Keep the unfinished line and make room after it; a longer line
        // than the buffer holds makes the buffer grow.
        const std::size_t pending = end - begin;
        if (begin > 0) {
            std::memmove(buffer_.data(), buffer_.data() + begin, pending);
            scanned -= begin;
            begin = 0;
            end = pending;
        }
        const std::size_t capacity = buffer_.size() - simdjson::SIMDJSON_PADDING;
        if (capacity - end < kReadSize / 2) buffer_.resize(2 * capacity + simdjson::SIMDJSON_PADDING);

        if (!output_.empty() && (output_.size() >= kOutputHighWater || !InputWaiting())) Flush();
        const ssize_t got = read(inputFd_, buffer_.data() + end, buffer_.size() - simdjson::SIMDJSON_PADDING - end);
        if (got < 0) {
            if (errno == EINTR) continue;
            Flush();
            ThrowSystemError("read");
        }
        if (got == 0) {
            atEnd = true;
            // A last line without a line break still counts.
            if (end > begin) {
                buffer_[end] = '\n';
                ProcessLine(buffer_.data() + begin, end - begin);
            }
            begin = scanned = end;
            continue;
        }
        end += static_cast<std::size_t>(got);
    }
    Flush();
    return invalidLines_;
}

void JsonLinesBatch::ProcessLine(const char* line, std::size_t length) {
    ++lineNumber_;
    if (!ReadSheetInput(line, length)) {
        ++invalidLines_;
        AppendInvalidObject(output_, lineNumber_, problem_);
    } else {
        RunSheet(input_, [this](const RatingSheet& sheet, const RowsWritten& written,
                                std::optional<std::string_view> failure) {
            AppendResultObject(output_, sheet, written, failure);
        });
    }
    output_ += '\n';
}

bool JsonLinesBatch::ReadSheetInput(const char* line, std::size_t length) {
    input_ = SheetInput{};
    problem_.clear();

    simdjson::dom::element root;
    // The buffer holds the padding the parser reads past the line's end.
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
            problem_ = "unknown key \"";
            problem_ += field.key;
            problem_ += "\" (expected \"ratings\" and \"status\")";
            return false;
        }
    }
    return true;
}

bool JsonLinesBatch::ReadRatings(simdjson::dom::element value) {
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

bool JsonLinesBatch::ReadStatuses(simdjson::dom::element value) {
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

bool JsonLinesBatch::InputWaiting() const {
    pollfd input{inputFd_, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

void JsonLinesBatch::Flush() {
    std::size_t done = 0;
    while (done < output_.size()) {
        const ssize_t put = write(outputFd_, output_.data() + done, output_.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowSystemError("write");
        }
        done += static_cast<std::size_t>(put);
    }
    output_.clear();
}

}  // namespace ladder::cli
