#include "RatingSheet.h"

#include <charconv>
#include <stdexcept>
#include <utility>

namespace ladder {

namespace {

std::string ConversionMessage(std::string_view text) {
    if (CharacterCount(text) >= kShortestUnquotableRating)
        return "Format result longer than 4096 characters";
    std::string message;
    message.reserve(text.size() + 1 + kConversionPattern.size());
    message += '\'';
    message += text;
    message += kConversionPattern;
    return message;
}

// A result text is a few characters, which a string holds in place.
[[gnu::always_inline]] inline void WriteResult(RatingSheet& sheet, int rowIndex, ResultColumn column,
                                               std::string& target, const DecimalText& text) {
    ReplaceText(target, text.View());
    if (sheet.OnResultWritten) sheet.OnResultWritten(rowIndex, column, target);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Returns false for a text that does not convert. (Not an optional: one
// returned from here is put together on the stack and read back whole,
// a stall that cost more than the conversion.)
bool Convert(std::string_view text, std::int32_t& result) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;

    bool negative = false;
    if (i < text.size() && text[i] == '$') {
        ++i;
        if (i == text.size()) return false;
        std::uint32_t value = 0;
        for (; i < text.size(); ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0 || value > 0x0FFFFFFFU) return false;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
        result = static_cast<std::int32_t>(value);
        return true;
    }
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size()) return false;
    std::uint32_t value = 0;
    if (text.size() - i <= 9) {
        // Nine digits stay below 2^31: no range to check.
        for (; i < text.size(); ++i) {
            const auto d = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) - '0';
            if (d > 9) return false;
            value = value * 10 + d;
        }
    } else {
        for (; i < text.size(); ++i) {
            const auto d = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) - '0';
            if (d > 9 || value > 214748364U) return false;
            value = value * 10 + d;
        }
    }
    if (value > 2147483647U) return false;
    const auto magnitude = static_cast<std::int32_t>(value);
    result = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80;
    return count;
}

ConversionError::ConversionError(std::string_view ratingText, int row)
    : Failure(ConversionMessage(ratingText)), row_(row) {}

std::optional<std::int32_t> ConvertRating(std::string_view text) {
    std::int32_t value = 0;
    if (!Convert(text, value)) return std::nullopt;
    return value;
}

std::int32_t ParseRating(std::string_view text) {
    std::int32_t value = 0;
    if (!Convert(text, value)) throw ConversionError(text);
    return value;
}

std::string FailureDisplayText(std::string_view message) {
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
    return text;
}

std::string& RatingSheet::ResultText(int rowIndex, ResultColumn column) {
    return const_cast<std::string&>(std::as_const(*this).ResultText(rowIndex, column));
}

const std::string& RatingSheet::ResultText(int rowIndex, ResultColumn column) const {
    switch (column) {
        case ResultColumn::Win: return WinText.at(rowIndex);
        case ResultColumn::Loss: return LossText.at(rowIndex);
        case ResultColumn::Prob: return ProbText.at(rowIndex);
    }
    throw std::invalid_argument("unknown result column");
}

namespace {

void WriteRow(RatingSheet& sheet, int row, const RowResult& result, RowResults* results) {
    if (results != nullptr) (*results)[row] = result;
    const auto texts = RowTexts(result);
    WriteResult(sheet, row, ResultColumn::Win, sheet.WinText[row], texts[0]);
    WriteResult(sheet, row, ResultColumn::Loss, sheet.LossText[row], texts[1]);
    WriteResult(sheet, row, ResultColumn::Prob, sheet.ProbText[row], texts[2]);
}

}  // namespace

std::optional<ConversionError> ProcessConvertibleSheet(RatingSheet& sheet, RowResults* results, int* rowsWritten) {
    int written = 0;
    if (rowsWritten == nullptr) rowsWritten = &written;
    *rowsWritten = 0;
    Ratings ratings{};
    for (int row = 0; row < 4; ++row)
        if (!Convert(sheet.RatingText[row], ratings[row])) return ConversionError(sheet.RatingText[row], row + 1);

    // The whole match at once (seats are rows, from row 1 on), then its rows
    // written in order, then its overflow, if it had one.
    SeatResults seats;
    MatchProgress progress;
    try {
        progress = EvaluateMatch(ratings, sheet.Status, seats);
    } catch (const Failure&) {
        // Any other failure of the arithmetic: seat by seat, so that the rows
        // before the failing one are written before it is thrown.
        const MatchMode mode = MatchModeOf(ratings[0], ratings[1], ratings[2], ratings[3]);
        MatchEvaluation evaluation(mode, ratings);
        for (const int seat : EvaluatedSeats(mode, ratings)) {
            WriteRow(sheet, seat - 1, evaluation.EvaluateSeat(seat, sheet.Status[seat - 1]), results);
            *rowsWritten = seat;
        }
        throw;  // the failure did not come back seat by seat: still the run's
    }
    for (int row = 0; row < progress.evaluated; ++row) WriteRow(sheet, row, seats[row], results);
    *rowsWritten = progress.evaluated;
    if (progress.overflowed) throw FloatOverflowError();
    return std::nullopt;
}

void ProcessSheet(RatingSheet& sheet) {
    if (std::optional<ConversionError> failure = ProcessConvertibleSheet(sheet)) throw std::move(*failure);
}

}  // namespace ladder
