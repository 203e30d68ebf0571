#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArithmeticEnvironment.h"
#include "RatingSheet.h"

using namespace ladder;

namespace {

std::string MessageOf(std::string_view text) {
    try {
        ParseRating(text);
    } catch (const ConversionError& e) {
        return e.Message();
    }
    return "<accepted>";
}

// The sheet's result texts, row by row: "win loss prob | ...".
std::string Results(const RatingSheet& s) {
    std::string out;
    for (int r = 0; r < 4; ++r) {
        if (r) out += " | ";
        out += s.WinText[r] + " " + s.LossText[r] + " " + s.ProbText[r];
    }
    return out;
}

// A sheet whose result texts mark "not written by this run".
RatingSheet MarkedSheet(std::array<std::string, 4> ratings, std::array<int, 4> statuses = {}) {
    RatingSheet s;
    s.RatingText = std::move(ratings);
    for (int r = 0; r < 4; ++r) {
        s.Status[r] = static_cast<StatusChoice>(statuses[r]);
        s.WinText[r] = s.LossText[r] = s.ProbText[r] = "old";
    }
    return s;
}

}  // namespace

TEST(ParseRating, AcceptedTexts) {
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"1500", 1500}, {" 1500", 1500}, {"+1500", 1500}, {"01500", 1500}, {"0000000000001500", 1500},
        {"$5DC", 1500}, {"$5dc", 1500}, {" $5DC", 1500}, {"$000005DC", 1500},
        {"-0", 0}, {"+0", 0}, {"0", 0},
        {"2147483647", 2147483647}, {"$7FFFFFFF", 2147483647}, {"-2147483647", -2147483647},
        {"$80000000", INT32_MIN}, {"$FFFFFFFF", -1}, {"$000000001", 1}, {"   -42", -42},
        {"2147483640", 2147483640}, {"214748364", 214748364},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRating(c.text), c.value) << '"' << c.text << '"';
}

TEST(ParseRating, RejectedTextsQuoteTheWholeText) {
    const char* rejected[] = {
        "", "   ", "-", "+", "$",
        "1500 ", "1 500", "1.500", "1,500", "15OO", "1e3", "0x5DC",
        "- 1500", "--1500", "+-1500", "-$5DC", "+$5DC", "$-5", "$ 5DC",
        "\t1500", "1500\n", "2147483648", "-2147483648", "21474836470", "4294967296", "99999999999",
        "$100000000", "$G", "\xC2\xA0" "1500", "１５００", "%s%d", "<b>x</b>",
    };
    for (const char* text : rejected)
        EXPECT_EQ(MessageOf(text), "'" + std::string(text) + "' is not a valid integer value") << '"' << text << '"';
    EXPECT_EQ(MessageOf(std::string("12\0" "3", 4)), std::string("'12\0" "3' is not a valid integer value", 35));
}

TEST(ParseRating, MessagesLongerThan4096CharactersAreReplaced) {
    // 4065 characters still fit ("'" + text + 30 more = 4096); 4066 do not.
    const std::string fits(4065, 'x');
    EXPECT_EQ(MessageOf(fits), "'" + fits + "' is not a valid integer value");
    EXPECT_EQ(MessageOf(std::string(4066, 'x')), "Format result longer than 4096 characters");
    // Characters, not bytes: 4065 two-byte letters still fit.
    std::string accented;
    for (int i = 0; i < 4065; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(MessageOf(accented), "'" + accented + "' is not a valid integer value");
    EXPECT_EQ(MessageOf(accented + "\xC3\xA9"), "Format result longer than 4096 characters");
}

TEST(ParseRating, MegabyteTexts) {
    std::string zeros(8 << 20, '0');
    zeros += "1500";
    EXPECT_EQ(ParseRating(zeros), 1500);
    EXPECT_EQ(ParseRating(" " + std::string(4 << 20, ' ') + "7"), 7);
    std::string digits(8 << 20, '9');
    EXPECT_EQ(MessageOf(digits), "Format result longer than 4096 characters");
    EXPECT_EQ(MessageOf(std::string(8 << 20, '\t')), "Format result longer than 4096 characters");
}

TEST(ProcessSheet, WholeRuns) {
    const struct {
        std::array<std::string, 4> ratings;
        std::array<int, 4> statuses;
        const char* results;
    } runs[] = {
        {{"0", "0", "0", "0"}, {}, "25 25 50% | 25 25 50% | old old old | old old old"},
        {{"1000", "1000", "0", "0"}, {}, "25 25 50% | 25 25 50% | old old old | old old old"},
        {{"1200", "1000", "0", "0"}, {}, "12 37 76% | 37 12 24% | old old old | old old old"},
        {{"1200", "1000", "0", "0"}, {1, 1, 0, 0}, "7 22 76% | 22 7 24% | old old old | old old old"},
        {{"2400", "2200", "0", "0"}, {1, 0, 0, 0}, "4 15 76% | 37 12 24% | old old old | old old old"},
        {{"1000", "1000", "1000", "1000"}, {}, "37 12 25% | 37 12 25% | 37 12 25% | 37 12 25%"},
        {{"1000", "1000", "1000", "0"}, {}, "33 16 33% | 33 16 33% | 33 16 33% | old old old"},
        {{"1000", "1000", "0", "1000"}, {}, "old old old | old old old | old old old | old old old"},
        {{" $4B0", "+01000", "-0", "0"}, {}, "12 37 76% | 37 12 24% | old old old | old old old"},
    };
    for (const auto& run : runs) {
        RatingSheet sheet = MarkedSheet(run.ratings, run.statuses);
        ProcessSheet(sheet);
        EXPECT_EQ(Results(sheet), run.results) << run.ratings[0] << ", " << run.ratings[1];
        EXPECT_EQ(sheet.RatingText, run.ratings);  // never rewritten
    }
}

TEST(ProcessSheet, FailuresKeepWhatWasWrittenBefore) {
    const struct {
        std::array<std::string, 4> ratings;
        const char* message;
        const char* results;
    } runs[] = {
        {{"1000", "abc", "0", "0"}, "'abc' is not a valid integer value", "old old old | old old old | old old old | old old old"},
        {{"1000", "x", "0", "y"}, "'x' is not a valid integer value", "old old old | old old old | old old old | old old old"},
        {{"1000", "1000", "", "0"}, "'' is not a valid integer value", "old old old | old old old | old old old | old old old"},
        {{"20000", "0", "0", "0"}, "Floating point overflow", "0 20 100% | old old old | old old old | old old old"},
        {{"0", "20000", "0", "0"}, "Floating point overflow", "old old old | old old old | old old old | old old old"},
        {{"20000", "1000", "1100", "1200"}, "Floating point overflow", "0 20 100% | old old old | old old old | old old old"},
        {{"1000", "1100", "20000", "1200"}, "Floating point overflow", "old old old | old old old | old old old | old old old"},
        // Seats 1 and 2 together need every ordered pair, so a group fails at seat 1 or 2.
        {{"1000", "1000", "-20000", "1000"}, "Floating point overflow", "old old old | old old old | old old old | old old old"},
    };
    for (const auto& run : runs) {
        RatingSheet sheet = MarkedSheet(run.ratings);
        try {
            ProcessSheet(sheet);
            ADD_FAILURE() << "no failure for " << run.ratings[0];
        } catch (const Failure& f) {
            EXPECT_EQ(f.Message(), run.message);
        }
        EXPECT_EQ(Results(sheet), run.results) << run.ratings[0] << ", " << run.ratings[1] << ", " << run.ratings[2];
    }
}

TEST(ProcessSheet, ReportsEachTextAsItIsWrittenInOrder) {
    RatingSheet sheet = MarkedSheet({"20000", "1000", "1100", "1200"});
    std::vector<std::string> seen;
    sheet.OnResultWritten = [&](int row, ResultColumn column, const std::string& text) {
        // The sheet already holds the text when the hook runs.
        EXPECT_EQ(sheet.ResultText(row, column), text);
        seen.push_back(std::to_string(row + 1) + ":" + text);
    };
    EXPECT_THROW(ProcessSheet(sheet), FloatOverflowError);
    EXPECT_EQ(seen, (std::vector<std::string>{"1:0", "1:20", "1:100%"}));
}

TEST(ProcessSheet, LaterRunsLeaveUnevaluatedRowsAlone) {
    RatingSheet sheet;
    sheet.RatingText = {"1500", "1400", "1300", "1200"};
    ProcessSheet(sheet);
    const std::string group = Results(sheet);
    sheet.RatingText = {"1500", "1400", "1300", "0"};
    ProcessSheet(sheet);
    EXPECT_EQ(Results(sheet).substr(Results(sheet).rfind('|')), group.substr(group.rfind('|')));
    sheet.RatingText = {"1200", "1000", "0", "0"};
    ProcessSheet(sheet);
    EXPECT_EQ(sheet.ProbText[0], "76%");
    EXPECT_NE(sheet.ProbText[2], "0");  // row 3 still shows the group run
    const std::string before = Results(sheet);
    ProcessSheet(sheet);
    EXPECT_EQ(Results(sheet), before);
}

TEST(FailureDisplayText, AddsAFullStopOnlyAfterCodesAbove46) {
    const struct {
        const char* message;
        const char* shown;
    } cases[] = {
        {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
        {"Floating point overflow", "Floating point overflow."},
        {"", ""}, {"done.", "done."}, {"trailing ", "trailing "}, {"wow!", "wow!"}, {"(x)", "(x)"},
        {"''", "''"}, {"a/", "a/."}, {"9", "9."}, {"\xC3\xA9", "\xC3\xA9."}, {"-", "-"},
    };
    for (const auto& c : cases) EXPECT_EQ(FailureDisplayText(c.message), c.shown) << c.message;
}

TEST(DecimalText, PlainDigits) {
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(50), "50");
    EXPECT_EQ(DecimalText(-7), "-7");
    EXPECT_EQ(DecimalText(INT32_MIN), "-2147483648");
    EXPECT_EQ(DecimalText(1234567), "1234567");
}
