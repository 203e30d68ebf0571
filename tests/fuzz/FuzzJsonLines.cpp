// Any bytes as a JSON Lines batch: every input line gets exactly one output
// line; each is a JSON object of one of the two shapes; a line is answered
// with results exactly when it is a well-formed sheet, and then with what the
// Process command gives for that sheet (the rows written before a failure
// included); the streaming reader, inline or with worker threads, writes just
// what the line processor gives line by line.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <simdjson.h>

#include "ArithmeticEnvironment.h"
#include "JsonLineProcessor.h"
#include "JsonLinesBatch.h"
#include "RatingSheet.h"

namespace {

[[noreturn]] void Broken(const char* what, std::string_view line = {}) {
    std::fprintf(stderr, "property broken: %s\n", what);
    if (!line.empty()) std::fprintf(stderr, "at: %.*s\n", static_cast<int>(std::min<std::size_t>(line.size(), 400)), line.data());
    std::abort();
}

// Lines as the batch reads them: each ends at a line break, and a last line
// without one still counts.
std::vector<std::string_view> SplitLines(std::string_view data) {
    std::vector<std::string_view> lines;
    while (!data.empty()) {
        const std::size_t end = data.find('\n');
        lines.push_back(data.substr(0, end));
        data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
    }
    return lines;
}

struct Sheet {
    std::array<std::string, 4> ratings{"0", "0", "0", "0"};
    std::array<int, 4> statuses{};
};

// The sheet a line describes, by the batch format's rules: one object with
// "ratings" (up to four texts without NUL) and "status" (up to four 0 or 1),
// each at most once and nothing else; a byte order mark may open line 1.
std::optional<Sheet> SheetOf(simdjson::dom::parser& parser, std::string_view line, std::size_t lineNumber) {
    if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    simdjson::dom::object object;
    if (parser.parse(simdjson::padded_string(line)).get_object().get(object)) return std::nullopt;
    Sheet sheet;
    bool ratings = false, status = false;
    for (const auto field : object) {
        simdjson::dom::array entries;
        if (field.value.get_array().get(entries) || entries.size() > 4) return std::nullopt;
        if (field.key == "ratings" && !ratings) {
            ratings = true;
            std::size_t row = 0;
            for (const auto entry : entries) {
                std::string_view text;
                if (entry.get_string().get(text) || text.find('\0') != std::string_view::npos) return std::nullopt;
                sheet.ratings[row++] = std::string(text);
            }
        } else if (field.key == "status" && !status) {
            status = true;
            std::size_t row = 0;
            for (const auto entry : entries) {
                std::int64_t value = 0;
                if (entry.get_int64().get(value) || (value != 0 && value != 1)) return std::nullopt;
                sheet.statuses[row++] = static_cast<int>(value);
            }
        } else {
            return std::nullopt;
        }
    }
    return sheet;
}

// Runs the Process command on a new sheet, as the window's first run would.
struct Expected {
    ladder::RatingSheet sheet;
    std::array<bool, 4> written{};
    std::optional<std::string> failure;
};

Expected Run(const Sheet& input) {
    Expected expected;
    for (int row = 0; row < 4; ++row) {
        expected.sheet.RatingText[row] = input.ratings[row];
        expected.sheet.Status[row] = static_cast<ladder::StatusChoice>(input.statuses[row]);
    }
    expected.sheet.OnResultWritten = [&expected](int row, ladder::ResultColumn, const std::string&) {
        expected.written[row] = true;
    };
    try {
        ladder::ProcessSheet(expected.sheet);
    } catch (const ladder::Failure& failure) {
        expected.failure = failure.what();
    }
    return expected;
}

// Checks one output line (without its line break) against its input line.
void CheckAnswer(simdjson::dom::parser& parser, std::string_view answer, bool valid, std::string_view line,
                 std::size_t lineNumber) {
    simdjson::dom::object object;
    if (parser.parse(simdjson::padded_string(answer)).get_object().get(object)) Broken("answer is not a JSON object", answer);
    if (!valid) {
        std::string_view invalid;
        if (object.size() != 1 || object["invalid"].get_string().get(invalid)) Broken("not an invalid-line answer", answer);
        const std::string prefix = "line " + std::to_string(lineNumber) + ": ";
        if (!invalid.starts_with(prefix) || invalid.size() == prefix.size()) Broken("invalid answer without its line", answer);
        return;
    }

    simdjson::dom::parser inputParser;
    const std::optional<Sheet> sheet = SheetOf(inputParser, line, lineNumber);
    if (!sheet) Broken("line answered with results although it is not a sheet", line);
    const Expected expected = Run(*sheet);

    simdjson::dom::array rows;
    simdjson::dom::element error;
    if (object.size() != 2 || object["rows"].get_array().get(rows) || rows.size() != 4 ||
        object["error"].get(error))
        Broken("not a result answer", answer);
    if (expected.failure) {
        std::string_view message;
        if (error.get_string().get(message) || message != *expected.failure) Broken("wrong failure", answer);
    } else if (!error.is_null()) {
        Broken("failure where the run completes", answer);
    }
    std::size_t row = 0;
    for (const auto entry : rows) {
        if (!expected.written[row]) {
            if (!entry.is_null()) Broken("a row the run did not write is reported", answer);
        } else {
            simdjson::dom::array texts;
            if (entry.get_array().get(texts) || texts.size() != 3) Broken("a written row is not three texts", answer);
            const std::array<std::string_view, 3> want{expected.sheet.WinText[row], expected.sheet.LossText[row],
                                                       expected.sheet.ProbText[row]};
            std::size_t column = 0;
            for (const auto text : texts) {
                std::string_view got;
                if (text.get_string().get(got) || got != want[column++]) Broken("a written row differs", answer);
            }
        }
        ++row;
    }
}

// Writes the bytes to an in-memory file and reads it back from the start.
int MemoryFile(const char* name, std::string_view bytes) {
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) Broken("no memory file");
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
        if (put <= 0) Broken("cannot fill the memory file");
        done += static_cast<std::size_t>(put);
    }
    lseek(fd, 0, SEEK_SET);
    return fd;
}

std::string ReadAll(int fd) {
    lseek(fd, 0, SEEK_SET);
    std::string bytes;
    char buffer[1 << 16];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<std::size_t>(got));
    return bytes;
}

// What the batch writes for the input, with the number of invalid lines.
std::pair<std::string, std::size_t> Stream(std::string_view input, unsigned jobs) {
    const int in = MemoryFile("input", input);
    const int out = MemoryFile("output", {});
    std::size_t invalid = 0;
    {
        ladder::cli::JsonLinesBatch batch(in, out, jobs);
        invalid = batch.Run();
    }
    std::string written = ReadAll(out);
    close(in);
    close(out);
    return {std::move(written), invalid};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ladder::EstablishArithmeticEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ladder::cli::JsonLineProcessor processor;
    static simdjson::dom::parser answerParser;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string expected;
    std::size_t invalidLines = 0, lineNumber = 0;
    for (const std::string_view line : SplitLines(input)) {
        ++lineNumber;
        // The processor reads a little past the line, as the batch's buffers allow.
        std::string padded(line);
        padded.resize(line.size() + simdjson::SIMDJSON_PADDING);
        std::string answer;
        const bool valid = processor.Process(padded.data(), line.size(), lineNumber, answer);
        if (!valid) ++invalidLines;
        if (answer.empty() || answer.back() != '\n' || answer.find('\n') != answer.size() - 1)
            Broken("not exactly one output line", line);
        CheckAnswer(answerParser, std::string_view(answer).substr(0, answer.size() - 1), valid, line, lineNumber);
        expected += answer;
    }

    // The whole batch costs several times the lines alone (its buffers are
    // large), so it runs for a share of the inputs: inline for half of them,
    // with worker threads for an eighth.
    for (const unsigned jobs : {1u, 3u}) {
        if (size % (jobs == 1 ? 2 : 8) != 0) continue;
        const auto [written, invalid] = Stream(input, jobs);
        if (written != expected) Broken("the batch wrote other lines than the line processor");
        if (invalid != invalidLines) Broken("the batch counted other invalid lines");
    }
    if (!ladder::ArithmeticEnvironmentIsEstablished()) Broken("arithmetic environment changed");
    return 0;
}
