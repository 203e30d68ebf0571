// Lines of the common shape are read without the JSON reader: that reading
// must give exactly the answer of the full one, and must be taken for the
// lines a season file is made of.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "JsonLineProcessor.h"
#include "PlainSheetLine.h"

namespace {

using ladder::cli::JsonLineProcessor;

// What the two processors wrote for one line. valid is the shortcut processor's verdict; BothWays
// has by then compared it with the full reader's, so one flag is enough.
struct Answers {
    std::string shortcut, full;
    bool valid = false;
};

// The line processed both ways (each processor parses in place, so each
// gets a copy with the byte after the line).
Answers BothWays(std::string_view line) {
    // Static, so one pair of processors serves all the lines of these tests, and anything a line
    // left behind in them would show in a later answer. They differ only in the last argument.
    static JsonLineProcessor withShortcut(ladder::RowForm::Texts, true);
    static JsonLineProcessor fullOnly(ladder::RowForm::Texts, false);
    Answers answers;
    std::string first(line), second(line);
    // The length handed over is still line.size(): the newline lies just past the line and is not
    // part of it.
    first.push_back('\n');
    second.push_back('\n');
    answers.valid = withShortcut.Process(first.data(), line.size(), 7, answers.shortcut);
    const bool validFull = fullOnly.Process(second.data(), line.size(), 7, answers.full);
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns Answers.
    EXPECT_EQ(answers.valid, validFull) << line;
    return answers;
}

// Asks the plain reader directly. The two answers of BothWays are meant to be equal, so they
// cannot tell which way a line was read.
bool TakesShortcut(std::string_view line) {
    ladder::SheetInput input;
    return ladder::cli::ReadPlainSheetLine(line, input);
}

TEST(PlainLine, CommonShapesTakeTheShortcutAndAnswerAsTheFullReader) {
    const char* const lines[] = {
        R"({"ratings": ["1200", "1000"]})",
        R"({"ratings": ["1200", "1000"], "status": [1, 0]})",
        R"({"status": [0, 1, 1], "ratings": ["1500", "1480", "1700"]})",
        R"({"ratings":["$4B0"," 1000","-5","+7"],"status":[1,1,1,1]})",
        R"({"ratings": [1200, 1000, -0, 0]})",
        R"({"ratings": [99999999999, "1000"]})",
        R"({"ratings": ["abc", "1 500", "", "15OO"]})",
        R"({"ratings": ["20000", "0"]})",
        R"({"ratings": ["Jogador ümlaut €", "1"]})",
        R"({"ratings": []})",
        R"({"status": [1]})",
        "\t{ \"ratings\" :\t[ \"1200\" , \"1000\" ] , \"status\" : [ 0 ] }\r",
    };
    for (const std::string_view line : lines) {
        EXPECT_TRUE(TakesShortcut(line)) << line;
        const Answers answers = BothWays(line);
        EXPECT_TRUE(answers.valid) << line;
        EXPECT_EQ(answers.shortcut, answers.full) << line;
    }
    // The answers themselves, for the first line.
    EXPECT_EQ(BothWays(lines[0]).shortcut,
              R"({"rows": [["12", "37", "76%"], ["37", "12", "24%"], null, null], "error": null})" "\n");
}

// A refusal by the plain reader is no verdict on the line: some of these are well-formed JSON with
// another key, an escape or a fifth entry, others are broken. So only the equality of the two
// answers is checked, not valid.
TEST(PlainLine, OtherLinesAreLeftToTheFullReader) {
    const char* const lines[] = {
        R"({"ratings": ["1", "2", "3", "4", "5"]})",
        R"({"status": [0, 0, 0, 0, 0]})",
        R"({"ratings": ["1200"], "ratings": ["1000"]})",
        R"({"status": [1], "status": [0]})",
        R"({"ratings": ["1200"], "game": 17})",
        R"({"ratings": ["1200"], "rows": []})",
        R"({"ratings": ["12\u0030", "1000"]})",
        R"({"ratings": ["1200\\", "1000"]})",
        R"({"rat\u0069ngs": ["1200"]})",
        R"({"ratings": ["1200"], "status": [-0]})",
        R"({"ratings": ["1200"], "status": [2]})",
        R"({"ratings": ["1200"], "status": [1.0]})",
        R"({"ratings": ["1200"], "status": ["1"]})",
        R"({"ratings": [1.5, "1000"]})",
        R"({"ratings": [1e3, "1000"]})",
        R"({"ratings": [01200, "1000"]})",
        R"({"ratings": [true, "1000"]})",
        R"({"ratings": [["1200"], "1000"]})",
        R"({"ratings": [12345678901234567890, "1"]})",
        R"({"ratings": ["1200", "1000"],})",
        R"({"ratings": ["1200", "1000",]})",
        R"({"ratings": ["1200", "1000"]} x)",
        R"({"ratings": ["1200" "1000"]})",
        R"({"ratings": "1200"})",
        "{\"ratings\": [\"12\t00\"]}",
        "{\"ratings\": [\"1200\"]}\n",
        R"({})",
        R"([])",
        R"({"ratings": ["1200"])",
        "",
    };
    for (const std::string_view line : lines) {
        EXPECT_FALSE(TakesShortcut(line)) << line;
        const Answers answers = BothWays(line);
        EXPECT_EQ(answers.shortcut, answers.full) << line;
    }
}

// Lines put together from the pieces where the two readings could part:
// sheets with random entries and blanks, now and then a stray piece.
TEST(PlainLine, RandomLinesAnswerAsTheFullReader) {
    const char* const values[] = {"\"1200\"", "\"1000\"", "\"\"", "\"a\\\"b\"", "0", "1", "-0", "2", "-", "1.0",
                                  "1e2", "007", "12345678901234567", "123456789012345678901", "true", "null",
                                  "\"$FF\"", "\"\xC3\xBC\"", "[]", "{}"};
    const char* const strays[] = {"{", "}", "[", "]", ",", ":", "\"x\"", "\"ratings\"", "\"status\"", "\\", "\"x\": 1,"};
    const char* const blanks[] = {"", "", " ", "\t", "\r"};
    // A fixed seed, so a failing line comes up again on the next run with the same library.
    std::mt19937 random(20261216);
    const auto pick = [&random](const auto& list) {
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
    };
    const auto chance = [&random](int in) { return std::uniform_int_distribution<int>(0, in - 1)(random) == 0; };
    int shortcuts = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string line = pick(blanks);
        line += "{";
        for (const char* key : {"\"ratings\"", "\"status\""}) {
            // Each key is left out one time in four, which also gives lines with no key at all.
            if (chance(4)) continue;
            if (line.back() != '{') line += ",";
            line += pick(blanks);
            line += key;
            line += pick(blanks);
            line += ":[";
            // Up to five entries, one more than the plain reader takes.
            const int entries = std::uniform_int_distribution<int>(0, 5)(random);
            for (int entry = 0; entry < entries; ++entry) {
                if (entry > 0) line += ",";
                line += pick(blanks);
                line += chance(3) ? pick(values) : (key[1] == 'r' ? "\"1500\"" : "1");
                line += pick(blanks);
            }
            line += "]";
        }
        line += "}";
        line += pick(blanks);
        // The position may equal line.size(), so a stray piece can also land behind the end.
        if (chance(8)) line.insert(std::uniform_int_distribution<std::size_t>(0, line.size())(random), pick(strays));
        shortcuts += TakesShortcut(line);
        const Answers answers = BothWays(line);
        ASSERT_EQ(answers.shortcut, answers.full) << line;
    }
    // The shortcut was really taken, and really left, on many of them.
    EXPECT_GT(shortcuts, 2000);
    // Between a tenth and nine tenths of the 20000 lines: outside that, one of the two ways would
    // hardly have been tested.
    EXPECT_LT(shortcuts, 18000);
}

}  // namespace
