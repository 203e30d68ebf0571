/*
 * Checks how rating texts are converted, how a sheet is run and how numbers and failure messages
 * are turned into text, first on tables of fixed cases and then on random input. The table tests
 * fill the result cells with a marker beforehand, so a cell that a run did not write can be told
 * apart. For the random tests, RandomRatingText makes the input, ReferenceParse decides what it
 * should convert to, and RecordedRun turns a run into one string that is compared between runners.
 * The generators have fixed seeds, so a failing case comes back on the next run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "RatingSheet.h"
#include "ReferenceMatchEvaluation.h"

using namespace ladder;
using ::testing::Property;
using ::testing::StrEq;
using ::testing::Throws;
using ::testing::ThrowsMessage;

namespace {

// Converting text fails with a ConversionError carrying this message.
auto Parsing(std::string_view text) {
    // The conversion is put off until the matcher calls the lambda, which is how it can catch the
    // exception. The lambda holds only a view, so the text has to outlive the assertion.
    return [text] { ParseRating(text); };
}
auto FailsWith(const std::string& message) { return ThrowsMessage<ConversionError>(StrEq(message)); }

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
    // Statuses come as plain integers to keep the tables short; leaving them out gives 0 in all
    // four rows.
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
    // Hexadecimal is read as a 32-bit pattern: $5DC is 5*256 + 13*16 + 12 = 1500, $80000000 is the
    // lowest value and $FFFFFFFF is -1. Leading zeros do not count towards the length, so the nine
    // digits of $000000001 still fit. 214748364 is the largest number that another decimal digit
    // may follow.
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
    // Blanks may lead but not trail, and a tab is not a blank. A sign cannot be combined with $.
    // The lowest value is refused in decimal although $80000000 gives it. The texts with percent
    // signs and tags must come back letter for letter in the message.
    const char* rejected[] = {
        "", "   ", "-", "+", "$",
        "1500 ", "1 500", "1.500", "1,500", "15OO", "1e3", "0x5DC",
        "- 1500", "--1500", "+-1500", "-$5DC", "+$5DC", "$-5", "$ 5DC",
        "\t1500", "1500\n", "2147483648", "-2147483648", "21474836470", "4294967296", "99999999999",
        "$100000000", "$G", "\xC2\xA0" "1500", "１５００", "%s%d", "<b>x</b>",
    };
    for (const char* text : rejected)
        EXPECT_THAT(Parsing(text), FailsWith("'" + std::string(text) + "' is not a valid integer value"))
            << '"' << text << '"';
    // what() stops at the NUL; the message holds it.
    const std::string withNul("12\0" "3", 4);
    // The literals are split after \0 because \03 would be read as one octal escape, and the
    // lengths are given because a plain C string would end at the NUL. 35 is 6 characters for the
    // quoted text and 29 for the rest.
    const std::string quoted("'12\0" "3' is not a valid integer value", 35);
    EXPECT_THAT(Parsing(withNul), Throws<ConversionError>(Property(&Failure::Message, quoted)));
}

TEST(ParseRating, MessagesLongerThan4096CharactersAreReplaced) {
    // 4065 characters still fit ("'" + text + 30 more = 4096); 4066 do not.
    const std::string fits(4065, 'x');
    EXPECT_THAT(Parsing(fits), FailsWith("'" + fits + "' is not a valid integer value"));
    const std::string tooLong(4066, 'x');
    // The whole message is replaced, not cut short, and the exception is still a ConversionError.
    EXPECT_THAT(Parsing(tooLong), FailsWith("Format result longer than 4096 characters"));
    // Characters, not bytes: 4065 two-byte letters still fit.
    std::string accented;
    for (int i = 0; i < 4065; ++i) accented += "\xC3\xA9";
    // These letters take 8130 bytes, so a limit counted in bytes would already replace this
    // message.
    EXPECT_THAT(Parsing(accented), FailsWith("'" + accented + "' is not a valid integer value"));
    const std::string longer = accented + "\xC3\xA9";
    EXPECT_THAT(Parsing(longer), FailsWith("Format result longer than 4096 characters"));
}

TEST(ParseRating, MegabyteTexts) {
    // Length alone is no reason to refuse a text: eight million leading zeros or four million
    // blanks still convert. The two texts that fail are far too long to be quoted, so they get the
    // replacement message.
    std::string zeros(8 << 20, '0');
    zeros += "1500";
    EXPECT_EQ(ParseRating(zeros), 1500);
    EXPECT_EQ(ParseRating(" " + std::string(4 << 20, ' ') + "7"), 7);
    std::string digits(8 << 20, '9');
    EXPECT_THAT(Parsing(digits), FailsWith("Format result longer than 4096 characters"));
    const std::string tabs(8 << 20, '\t');
    EXPECT_THAT(Parsing(tabs), FailsWith("Format result longer than 4096 characters"));
}

TEST(ProcessSheet, WholeRuns) {
    // Points are cut to whole numbers, so a row's two need not add up to the full factor. Four
    // equal players have a chance of 25% each: with a factor of 50, a win gives 0.75*50 = 37.5,
    // cut to 37, and a loss costs 12.5, cut to 12. A zero in row 4 alone makes a group of three,
    // zeros in rows 3 and 4 a duel, and a zero in row 3 alone leaves all rows unevaluated. "-0"
    // counts as zero.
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
    // All four texts are converted before anything is written, so a bad one leaves each row at
    // "old", and the first bad row is the one reported. An overflow comes later, during
    // evaluation: 20000 against 0 gives row 1 its result, then row 2, the far weaker side, fails.
    // With the two swapped, row 1 fails and nothing is written.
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
        // Both conversion failures and overflows are caught as Failure here; the message tells
        // them apart. The sheet is changed in place, so the next check sees what the failed run
        // left.
        EXPECT_THAT([&sheet] { ProcessSheet(sheet); }, ThrowsMessage<Failure>(StrEq(run.message))) << run.ratings[0];
        EXPECT_EQ(Results(sheet), run.results) << run.ratings[0] << ", " << run.ratings[1] << ", " << run.ratings[2];
    }
}

TEST(ProcessSheet, ReportsEachTextAsItIsWrittenInOrder) {
    RatingSheet sheet = MarkedSheet({"20000", "1000", "1100", "1200"});
    std::vector<std::string> seen;
    // Rows reach the hook counted from 0; the recorded text counts them from 1.
    sheet.OnResultWritten = [&](int row, ResultColumn column, const std::string& text) {
        // The sheet already holds the text when the hook runs.
        EXPECT_EQ(sheet.ResultText(row, column), text);
        seen.push_back(std::to_string(row + 1) + ":" + text);
    };
    EXPECT_THROW(ProcessSheet(sheet), FloatOverflowError);
    // Row 1 is reported in full, in the order win, loss, chance, before row 2 overflows.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:0", "1:20", "1:100%"}));
}

// A run's report holds the sheet read-only: its texts are the sheet's own.
TEST(RatingSheet, ResultTextOfAReadOnlySheetIsTheColumnsText) {
    RatingSheet sheet;
    sheet.WinText[2] = "12";
    sheet.LossText[2] = "37";
    sheet.ProbText[2] = "76%";
    const RatingSheet& shown = sheet;
    // Addresses are compared, not texts, so returning a copy or another cell with equal text would
    // fail.
    EXPECT_EQ(&shown.ResultText(2, ResultColumn::Win), &sheet.WinText[2]);
    EXPECT_EQ(&shown.ResultText(2, ResultColumn::Loss), &sheet.LossText[2]);
    EXPECT_EQ(&shown.ResultText(2, ResultColumn::Prob), &sheet.ProbText[2]);
    EXPECT_EQ(&sheet.ResultText(2, ResultColumn::Prob), &sheet.ProbText[2]);
}

TEST(ProcessSheet, LaterRunsLeaveUnevaluatedRowsAlone) {
    RatingSheet sheet;
    sheet.RatingText = {"1500", "1400", "1300", "1200"};
    ProcessSheet(sheet);
    const std::string group = Results(sheet);
    sheet.RatingText = {"1500", "1400", "1300", "0"};
    ProcessSheet(sheet);
    // The part from the last bar on is row 4, which the run with three players must leave as the
    // first run wrote it.
    EXPECT_EQ(Results(sheet).substr(Results(sheet).rfind('|')), group.substr(group.rfind('|')));
    sheet.RatingText = {"1200", "1000", "0", "0"};
    ProcessSheet(sheet);
    EXPECT_EQ(sheet.ProbText[0], "76%");
    EXPECT_NE(sheet.ProbText[2], "0");  // row 3 still shows the group run
    // Running the same duel again must change nothing, neither its own two rows nor the leftovers
    // below.
    const std::string before = Results(sheet);
    ProcessSheet(sheet);
    EXPECT_EQ(Results(sheet), before);
}

TEST(FailureDisplayText, AddsAFullStopOnlyAfterCodesAbove46) {
    // The last character decides. Code 46 is the full stop itself; the blank, "!", "'", ")" and
    // "-" lie below it and get nothing added, while "/" is 47 and gets one. The accented letter
    // ends in a byte above 127, which must count as high and not as a negative char. An empty
    // message stays empty.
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
    const struct {
        std::int32_t value;
        const char* suffix;
        const char* text;
    } cases[] = {
        {0, "", "0"}, {9, "", "9"}, {10, "", "10"}, {50, "", "50"}, {99, "", "99"}, {100, "", "100"},
        {-1, "", "-1"}, {-7, "", "-7"}, {-100, "", "-100"}, {INT32_MIN, "", "-2147483648"},
        {INT32_MAX, "", "2147483647"}, {1234567, "", "1234567"},
        {0, "%", "0%"}, {7, "%", "7%"}, {100, "%", "100%"}, {INT32_MIN, "%abc", "-2147483648%abc"},
    };
    for (const auto& c : cases) EXPECT_EQ(DecimalText(c.value, c.suffix).View(), c.text) << c.value;
    // Four characters are the longest suffix accepted, even after the 11 characters of INT32_MIN.
    // Five are refused although this number has a single digit.
    EXPECT_THROW(DecimalText(1, "12345"), std::invalid_argument);
}

TEST(DecimalText, EveryValueNearZeroAndRandomOnesAsToString) {
    std::mt19937_64 random(13);
    std::vector<std::int32_t> values;
    // This range passes each change of length from one digit to six; the random values below cover
    // the longer numbers.
    for (std::int32_t v = -1000; v <= 100000; ++v) values.push_back(v);
    // The cast keeps the low 32 bits of each draw, so negative numbers come up as often as
    // positive ones.
    for (int i = 0; i < 100000; ++i) values.push_back(static_cast<std::int32_t>(random()));
    for (const std::int32_t v : values) {
        ASSERT_EQ(DecimalText(v).View(), std::to_string(v));
        ASSERT_EQ(std::string(DecimalText(v, "%")), std::to_string(v) + "%");
    }
}

// ---------------------------------------------------------------------------
// The command against a plain rendering of its rules, on many random sheets.

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The conversion's rules one by one, the value built in 64 bits.
std::optional<std::int32_t> ReferenceParse(std::string_view t) {
    std::size_t i = 0;
    while (i < t.size() && t[i] == ' ') ++i;
    std::uint64_t value = 0;
    if (i < t.size() && t[i] == '$') {
        if (++i == t.size()) return std::nullopt;
        for (; i < t.size(); ++i) {
            // Above 0x0FFFFFFF another digit would need more than 32 bits. In $100000000 the first
            // eight digits give 0x10000000, so the ninth is refused; leading zeros keep the value
            // at 0 and may go on without limit.
            if (HexValue(t[i]) < 0 || value > 0x0FFFFFFF) return std::nullopt;
            value = value * 16 + static_cast<std::uint64_t>(HexValue(t[i]));
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    }
    bool negative = false;
    // Only one sign is taken. A second sign, a blank or a $ after it is then refused as a
    // non-digit.
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    if (i == t.size()) return std::nullopt;
    for (; i < t.size(); ++i) {
        // The check comes before the digit is added, so the value stays far below the 64-bit limit
        // however long the text is. It lets 2147483648 and 2147483649 through, which the check
        // after the loop refuses.
        if (t[i] < '0' || t[i] > '9' || value > 214748364) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(t[i] - '0');
    }
    if (value > 2147483647) return std::nullopt;
    // The magnitude is at most 2147483647 here, so the negation cannot overflow.
    return negative ? -static_cast<std::int32_t>(value) : static_cast<std::int32_t>(value);
}

// A rating text as typed: ladder ratings, zeros, big gaps, numbers of nine
// and ten digits (where the range check starts), leading zeros and blanks,
// signs, hexadecimal, and texts that do not convert.
std::string RandomRatingText(std::mt19937_64& random, int row) {
    const auto between = [&random](std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(high - low + 1));
    };
    // A draw of 0 to 99; the bounds below are running percentages, so moving one changes the share
    // of its neighbour too.
    const int kind = static_cast<int>(between(0, 99));
    // Rows 3 and 4 are often zero, since otherwise hardly any sheet would be a duel.
    if (row >= 2 && kind < 30) return "0";
    if (kind < 55) return std::to_string(between(600, 2800));
    if (kind < 63) return std::to_string(between(-3000, 24000));
    if (kind < 68) return std::to_string(between(4000, 9000));
    if (kind < 72) return std::to_string(static_cast<std::int32_t>(random()));
    // Values on both sides of the 32-bit limit; a quarter get one more zero and so are out of
    // range by a whole digit.
    if (kind < 74) return std::to_string(between(2147483000LL, 2147483660LL)) + (between(0, 3) ? "" : "0");
    if (kind < 76) return std::to_string(between(1000000000LL, 99999999999LL));
    const auto repeated = [&](char c, std::int64_t low, std::int64_t high) {
        return std::string(static_cast<std::size_t>(between(low, high)), c);
    };
    if (kind < 79) return repeated('0', 0, 12) + std::to_string(between(0, 999999999));
    if (kind < 82) {
        char buffer[16];
        // The width adds leading zeros, up to nine digits in all. With the $ and the closing NUL
        // that is 11 bytes at most, within the buffer.
        std::snprintf(buffer, sizeof buffer, "$%0*llX", static_cast<int>(between(1, 9)),
                      static_cast<unsigned long long>(between(0, 0xFFFFFFFFLL)));
        return buffer;
    }
    if (kind < 85) return repeated(' ', 1, 3) + (between(0, 1) ? "-" : "+") + std::to_string(between(0, 3000));
    if (kind < 88) return std::to_string(between(1, 9)) + "x";
    if (kind < 90) return "";
    if (kind < 92) return between(0, 1) ? "-" : "$";
    if (kind < 94) return "1 500";
    return std::to_string(between(1000, 2000));
}

// Who runs the sheet: the plain reference, ProcessSheet, or
// ProcessConvertibleSheet (its conversion failures returned).
enum class Runner { Reference, Throwing, Returning };

// What a run gives: the texts written as they were written, then the twelve
// result texts and the failure's message.
std::string RecordedRun(RatingSheet sheet, Runner runner) {
    // The sheet is taken by value, so one starting sheet can be given to each runner in turn.
    std::string record;
    const auto written = [&](int row, const std::string& text) {
        record += std::to_string(row + 1) + ":" + text + " ";
    };
    sheet.OnResultWritten = [&](int row, ResultColumn, const std::string& text) { written(row, text); };
    std::string failure = "none";
    try {
        if (runner == Runner::Throwing) {
            ProcessSheet(sheet);
        } else if (runner == Runner::Returning) {
            // Only conversion failures are returned; an overflow is still thrown and caught below.
            // The added word shows which way the failure came.
            if (const std::optional<ConversionError> error = ProcessConvertibleSheet(sheet))
                failure = "returned " + error->Message();
        } else {
            Ratings r{};
            // All four ratings are converted before the first seat is evaluated, so a bad text in
            // row 4 still means that no result is written.
            for (int row = 0; row < 4; ++row) {
                const auto value = ReferenceParse(sheet.RatingText[row]);
                if (!value) throw ConversionError(sheet.RatingText[row]);
                r[row] = *value;
            }
            const MatchMode mode = MatchModeOf(r[0], r[1], r[2], r[3]);
            for (const int seat : EvaluatedSeats(mode, r)) {
                // The seat's three numbers are complete before its first text is written, so an
                // overflow leaves this row untouched and the earlier ones written.
                const RowResult x = ladder::testing::ReferenceEvaluateSeat(mode, r, seat, sheet.Status[seat - 1]);
                const int row = seat - 1;
                sheet.WinText[row] = std::to_string(x.WinPoints);
                written(row, sheet.WinText[row]);
                sheet.LossText[row] = std::to_string(x.LossPoints);
                written(row, sheet.LossText[row]);
                sheet.ProbText[row] = std::to_string(x.WinPercent) + "%";
                written(row, sheet.ProbText[row]);
            }
        }
    } catch (const Failure& f) {
        failure = f.Message();
    }
    // For 1200 against 1000, both with status 0, the record begins "1:12 1:37 1:76% 2:37 2:12
    // 2:24% | 12 37 76% | 37 12 24%" and ends in "| none". The first part shows the order of
    // writing, the second the final cells, including those left alone.
    return record + "| " + Results(sheet) + " | " + failure;
}

}  // namespace

TEST(ParseRating, RandomTextsAsTheRulesSay) {
    std::mt19937_64 random(11);
    for (int i = 0; i < 300000; ++i) {
        const std::string text = RandomRatingText(random, static_cast<int>(random() % 4));
        const auto expected = ReferenceParse(text);
        if (expected) {
            ASSERT_EQ(ParseRating(text), *expected) << '"' << text << '"';
        } else {
            ASSERT_THROW(ParseRating(text), ConversionError) << '"' << text << '"';
        }
        // ConvertRating gives an empty optional where ParseRating throws.
        ASSERT_EQ(ConvertRating(text), expected) << '"' << text << '"';
    }
}

TEST(ProcessSheet, RandomSheetsAsThePlainCommand) {
    std::mt19937_64 random(12);
    int failed = 0, groups = 0;
    for (int i = 0; i < 100000; ++i) {
        RatingSheet sheet;
        for (int row = 0; row < 4; ++row) {
            sheet.RatingText[row] = RandomRatingText(random, row);
            sheet.Status[row] = random() & 1 ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
            // What an earlier run left, of another length now and then.
            sheet.WinText[row] = random() & 1 ? "old" : "7";
            sheet.LossText[row] = random() & 1 ? "12" : "";
            sheet.ProbText[row] = "100%";
        }
        // The reference runs first on its own copy, so the sheet is still unchanged for the other
        // runners and for the messages.
        const std::string expected = RecordedRun(sheet, Runner::Reference);
        ASSERT_EQ(RecordedRun(sheet, Runner::Throwing), expected)
            << sheet.RatingText[0] << ", " << sheet.RatingText[1] << ", " << sheet.RatingText[2] << ", "
            << sheet.RatingText[3];
        // The same run with conversion failures returned, and only those.
        std::string returning = expected;
        for (int row = 0; row < 4; ++row) {
            if (ReferenceParse(sheet.RatingText[row])) continue;
            // The last bar in the record stands before the failure, because no generated text
            // contains one; the word goes right after it. A sheet whose texts all convert keeps
            // the expected record as it is, even if it overflows.
            returning.insert(returning.rfind(" | ") + 3, "returned ");
            break;
        }
        ASSERT_EQ(RecordedRun(sheet, Runner::Returning), returning) << sheet.RatingText[0] << ", " << sheet.RatingText[1];
        failed += expected.find("| none") == std::string::npos;
        // "3:" appears only when row 3 was written, which no duel does.
        groups += expected.find("3:") != std::string::npos;
    }
    // Failing runs and groups are among them.
    EXPECT_GT(failed, 10000);
    // These floors keep the comparison meaningful: if the generator changed so that failures or
    // groups became rare, the test would fail instead of passing on duels alone.
    EXPECT_GT(groups, 10000);
}
