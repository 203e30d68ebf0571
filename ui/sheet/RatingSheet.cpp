/*
 * Turns the four rating texts of a sheet into result texts. ProcessSheet parses the ratings, lets
 * one MatchEvaluation work out the seats to be evaluated, and writes three texts for each, telling
 * the sheet's OnResultWritten hook after each write. A text that is no number leaves ParseRating
 * as a ConversionError, and FailureDisplayText gives a failure message the form the error box
 * shows.
 */
#include "RatingSheet.h"

#include <charconv>
#include <stdexcept>

namespace ladder {

namespace {

constexpr std::size_t kLongestMessage = 4096;
constexpr std::string_view kConversionPattern = "' is not a valid integer value";

// The limit counts characters, not bytes. The fixed parts take 31, so a text of 4065 characters is
// still quoted and one of 4066 gets the other message.
std::string ConversionMessage(std::string_view text) {
    // The pattern's quote, the text, and the rest of the pattern.
    if (1 + CharacterCount(text) + kConversionPattern.size() > kLongestMessage)
        return "Format result longer than 4096 characters";
    std::string message;
    message.reserve(text.size() + 1 + kConversionPattern.size());
    message += '\'';
    message += text;
    message += kConversionPattern;
    return message;
}

// A result text is a few characters, which a string holds in place; a run
// mostly replaces a text of the same length, overwritten character by
// character.
[[gnu::always_inline]] inline void WriteResult(RatingSheet& sheet, int rowIndex, ResultColumn column,
                                               std::string& target, const DecimalText& text) {
    const std::string_view characters = text.View();
    if (target.size() == characters.size()) {
        for (std::size_t i = 0; i < characters.size(); ++i) target[i] = characters[i];
    } else {
        target.assign(characters);
    }
    // The hook runs once the target holds the new text, and also when the text is the same as
    // before.
    if (sheet.OnResultWritten) sheet.OnResultWritten(rowIndex, column, target);
}

// Out of line, so that the reading itself stays small.
[[noreturn, gnu::noinline, gnu::cold]] void Reject(std::string_view text) { throw ConversionError(text); }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: the two bytes C3 A9 count
    // as one character.
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

ConversionError::ConversionError(std::string_view ratingText) : Failure(ConversionMessage(ratingText)) {}

// Accepts leading spaces, then either '$' with hex digits or an optional sign with decimal digits.
// Trailing spaces, a sign before '$' and a text without digits are rejected.
std::int32_t ParseRating(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;

    bool negative = false;
    if (i < text.size() && text[i] == '$') {
        ++i;
        if (i == text.size()) Reject(text);
        std::uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = HexDigitValue(text[i]);
            // Tested before the shift by one digit, so no bits are lost. All 32 bits may be used:
            // $FFFFFFFF gives -1.
            if (digit < 0 || value > 0x0FFFFFFFU) Reject(text);
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        return static_cast<std::int32_t>(value);
    }
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) Reject(text);
    std::uint32_t value = 0;
    const auto digit = [&text](std::size_t at) {
        // Characters below '0' wrap round to huge values, so one comparison rejects both sides.
        const auto d = static_cast<std::uint32_t>(static_cast<unsigned char>(text[at])) - '0';
        if (d > 9) Reject(text);
        return d;
    };
    if (text.size() - i <= 9) {
        // Nine digits stay below 2^31: no range to check.
        for (; i < text.size(); ++i) value = value * 10 + digit(i);
    } else {
        for (; i < text.size(); ++i) {
            const std::uint32_t d = digit(i);
            // At the limit the next step gives at most 2147483649, which still fits 32 unsigned
            // bits; the check after the loop decides the rest.
            if (value > 214748364U) Reject(text);
            value = value * 10 + d;
        }
    }
    // The bound is on the magnitude, so -2147483648 is refused too and the negation below cannot
    // overflow.
    if (value > 2147483647U) Reject(text);
    const auto magnitude = static_cast<std::int32_t>(value);
    return negative ? -magnitude : magnitude;
}

std::string FailureDisplayText(std::string_view message) {
    std::string text(message);
    // Letters and digits sort after '.', so "value" gains a full stop while an ending '.' or '!'
    // stays. The cast keeps bytes from 0x80 up above '.' where char is signed.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::string& RatingSheet::ResultText(int rowIndex, ResultColumn column) {
    switch (column) {
        case ResultColumn::Win: return WinText.at(rowIndex);
        case ResultColumn::Loss: return LossText.at(rowIndex);
        case ResultColumn::Prob: return ProbText.at(rowIndex);
    }
    throw std::invalid_argument("unknown result column");
}

void ProcessSheet(RatingSheet& sheet) {
    Ratings ratings{};
    // All four are read before anything is written: a bad last rating leaves every result as it
    // was.
    for (int row = 0; row < 4; ++row) ratings[row] = ParseRating(sheet.RatingText[row]);

    const MatchMode mode = MatchModeOf(ratings[0], ratings[1], ratings[2], ratings[3]);
    // One evaluation for the whole run: what seats share is worked out once.
    MatchEvaluation evaluation(mode, ratings);
    // Seats count from 1 and rows from 0, so seat 3 fills row 2. Rows of seats not listed keep
    // their texts.
    for (const int seat : EvaluatedSeats(mode, ratings)) {
        const RowResult result = evaluation.EvaluateSeat(seat, sheet.Status[seat - 1]);
        const int row = seat - 1;
        WriteResult(sheet, row, ResultColumn::Win, sheet.WinText[row], DecimalText(result.WinPoints));
        WriteResult(sheet, row, ResultColumn::Loss, sheet.LossText[row], DecimalText(result.LossPoints));
        WriteResult(sheet, row, ResultColumn::Prob, sheet.ProbText[row], DecimalText(result.WinPercent, "%"));
    }
}

}  // namespace ladder
