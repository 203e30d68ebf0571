/*
 * Builds the table as one string in two passes. The first measures each column over its heading
 * and its texts, and the second writes the heading line and the rows through Left and Right with
 * those same widths, which keeps them aligned. Result headings and texts both come from
 * kResultColumns, so a column added there appears here too.
 */
#include "SheetTable.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "ResultColumns.h"

namespace ladder::cli {

namespace {

constexpr std::string_view kGap = "  ";
constexpr std::string_view kNotEvaluated = "-";
// The window's headings over the rating and status columns.
constexpr std::string_view kRating = "Rating", kStatus = "Status";
constexpr std::string_view kPlayer = "Jogador ";

// Both counts are in characters, not bytes. Without the test, a text wider than its column would
// wrap the unsigned subtraction to a huge count.
void Pad(std::string& out, std::size_t shown, std::size_t width) {
    if (shown < width) out.append(width - shown, ' ');
}

void Left(std::string& out, std::string_view text, std::size_t width) {
    out += text;
    Pad(out, CharacterCount(text), width);
}

void Right(std::string& out, std::string_view text, std::size_t width) {
    Pad(out, CharacterCount(text), width);
    out += text;
}

}  // namespace

std::string SheetTable(const SheetRun& run, std::string (*show)(std::string_view)) {
    const RatingSheet& sheet = run.sheet;
    const bool runCompleted = !run.failure;
    const bool anyWritten = std::find(run.written.begin(), run.written.end(), true) != run.written.end();
    // A completed run gets its table even if it wrote no row.
    if (!runCompleted && !anyWritten) return {};

    std::array<std::string, 4> ratings;
    // Converted before measuring, because escaping can lengthen a text and the width must fit what
    // is printed.
    for (int row = 0; row < 4; ++row) ratings[row] = show ? show(sheet.RatingText[row]) : sheet.RatingText[row];
    std::size_t ratingWidth = kRating.size();
    for (const std::string& text : ratings) ratingWidth = std::max(ratingWidth, CharacterCount(text));
    std::array<std::size_t, kResultColumns.size()> widths{};
    for (std::size_t column = 0; column < kResultColumns.size(); ++column) {
        widths[column] = kResultColumns[column].heading.size();
        for (const std::string& text : sheet.*kResultColumns[column].text)
            widths[column] = std::max(widths[column], CharacterCount(text));
    }

    std::string out;
    // Blank space over the row labels: 8 for "Jogador " and 1 for the digit.
    out.append(kPlayer.size() + 1, ' ');
    out += kGap;
    Left(out, kRating, ratingWidth);
    for (std::size_t column = 0; column < kResultColumns.size(); ++column) {
        out += kGap;
        Right(out, kResultColumns[column].heading, widths[column]);
    }
    out += kGap;
    out += kStatus;
    out += '\n';

    for (int row = 0; row < 4; ++row) {
        const bool written = run.written[row];
        if (!written && !runCompleted) continue;
        out += kPlayer;
        // Row 0 gives '1'; one character is enough for four rows.
        out += static_cast<char>('1' + row);
        out += kGap;
        Left(out, ratings[row], ratingWidth);
        for (std::size_t column = 0; column < kResultColumns.size(); ++column) {
            out += kGap;
            Right(out, written ? std::string_view((sheet.*kResultColumns[column].text)[row]) : kNotEvaluated,
                  widths[column]);
        }
        out += kGap;
        // The last column is not padded, so lines get no trailing spaces from it.
        out += StatusText(sheet.Status[row]);
        out += '\n';
    }
    return out;
}

}  // namespace ladder::cli
