#pragma once
// The Process command over the four-row rating sheet. No window needed: the
// main window and the command-line companion both run this same code.

#include <array>
#include <charconv>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Failures.h"
#include "MatchEvaluation.h"

namespace ladder {

enum class ResultColumn { Win, Loss, Prob };

// The numbers behind a run's result texts, by row index.
using RowResults = std::array<RowResult, 4>;

// Rows are indexed 0 to 3 here (row N is index N - 1). Texts are UTF-8.
struct RatingSheet {
    // Called right after each result text is written, so a bound window shows
    // every text at once, also those written before a failure. (First, beside
    // the rating texts that a run reads with it.)
    std::function<void(int rowIndex, ResultColumn column, const std::string& text)> OnResultWritten;

    std::array<std::string, 4> RatingText{"0", "0", "0", "0"};
    std::array<StatusChoice, 4> Status{};
    std::array<std::string, 4> WinText{"0", "0", "0", "0"};
    std::array<std::string, 4> LossText{"0", "0", "0", "0"};
    std::array<std::string, 4> ProbText{"0", "0", "0", "0"};

    std::string& ResultText(int rowIndex, ResultColumn column);
    const std::string& ResultText(int rowIndex, ResultColumn column) const;
};

// A failure's message holds at most this many characters; a longer one is
// replaced by a message that says so.
inline constexpr std::size_t kLongestMessage = 4096;
// A conversion message: a quote, the rating text, then this.
inline constexpr std::string_view kConversionPattern = "' is not a valid integer value";
// Rating texts of this many characters or more are too long to quote.
inline constexpr std::size_t kShortestUnquotableRating = kLongestMessage - 1 - kConversionPattern.size() + 1;

class ConversionError : public Failure {
public:
    // row: the sheet's row (1 to 4) whose text it is, 0 when not known.
    explicit ConversionError(std::string_view ratingText, int row = 0);
    int Row() const { return row_; }

private:
    int row_;
};

// A rating as typed: leading blanks, an optional sign and decimal digits
// (-2147483647 to 2147483647), or "$" and up to eight significant
// hexadecimal digits taken as 32-bit two's complement.
std::int32_t ParseRating(std::string_view text);
// The same conversion, with nothing for a text that ParseRating rejects.
std::optional<std::int32_t> ConvertRating(std::string_view text);

// Converts all four ratings, then evaluates and writes row by row. Throws the
// first failure; rows written before it keep their new texts.
void ProcessSheet(RatingSheet& sheet);
// The same run, but a rating text that does not convert comes back as the
// failure ProcessSheet would throw (nothing is written then): a batch meets
// thousands of mistyped ratings and a throw costs microseconds. Failures of
// the arithmetic are thrown as ever. With results, each written row's
// numbers are stored there too, before its texts are written; with
// rowsWritten, how many rows (from row 1 on) were written, also when a
// failure is thrown.
std::optional<ConversionError> ProcessConvertibleSheet(RatingSheet& sheet, RowResults* results = nullptr,
                                                       int* rowsWritten = nullptr);

// The decimal text of a value: its digits without leading zeros, "-" first
// when it is negative, then the suffix (at most four characters), and
// nothing that depends on the locale. Held in place: writing one allocates
// nothing.
class DecimalText {
public:
    explicit DecimalText(std::int32_t value, std::string_view suffix = {}) {
        if (suffix.size() > kLongestSuffix) throw std::invalid_argument("a suffix of at most four characters");
        char* end = characters_.data();
        if (static_cast<std::uint32_t>(value) < 100) {
            // Points and percents: one or two digits, written without a branch.
            const auto tens = static_cast<char>(value / 10), ones = static_cast<char>(value % 10);
            end[0] = static_cast<char>('0' + (tens ? tens : ones));
            end[1] = static_cast<char>('0' + ones);
            end += tens ? 2 : 1;
        } else {
            end = std::to_chars(end, characters_.data() + characters_.size(), value).ptr;
        }
        for (const char c : suffix) *end++ = c;
        size_ = static_cast<std::uint8_t>(end - characters_.data());
    }
    std::string_view View() const { return {characters_.data(), size_}; }
    operator std::string_view() const { return View(); }

private:
    static constexpr std::size_t kLongestSuffix = 4;
    std::array<char, 11 + kLongestSuffix> characters_;  // "-2147483648" and the suffix
    std::uint8_t size_ = 0;
};

// A written row's three texts as the window shows them: "12", "37", "76%".
inline std::array<DecimalText, 3> RowTexts(const RowResult& result) {
    return {DecimalText(result.WinPoints), DecimalText(result.LossPoints), DecimalText(result.WinPercent, "%")};
}

// Sets a short text that mostly keeps its length from run to run (a rating,
// a result): overwritten in place, character by character, when it does,
// without a call into the string.
inline void ReplaceText(std::string& target, std::string_view text) {
    if (target.size() != text.size()) return void(target.assign(text));
    for (std::size_t i = 0; i < text.size(); ++i) target[i] = text[i];
}

// The text a failure is shown with: its message, plus "." unless the message
// is empty or ends in a character whose code is 46 or less.
std::string FailureDisplayText(std::string_view message);

// A row's status as the window names it.
constexpr std::string_view StatusText(StatusChoice status) {
    return status == StatusChoice::MoreThan30 ? "MAIS de 30 jogos" : "MENOS de 30 jogos";
}

// Unicode characters in a UTF-8 text (bytes that are not continuations).
std::size_t CharacterCount(std::string_view text);

}  // namespace ladder
