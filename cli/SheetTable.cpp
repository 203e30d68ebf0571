#include "SheetTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace ladder::cli {

namespace {

constexpr std::string_view kGap = "  ";
constexpr std::string_view kNotEvaluated = "-";
// The window's headings over the rating and result columns.
constexpr std::string_view kRating = "Rating", kWin = "Ganha", kLoss = "Perde", kProb = "Prob", kStatus = "Status";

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

std::string_view StatusText(StatusChoice status) {
    return status == StatusChoice::MoreThan30 ? "MAIS de 30 jogos" : "MENOS de 30 jogos";
}

}  // namespace

std::string SheetTable(const RatingSheet& sheet, const RowsWritten& written, bool runCompleted,
                       std::string (*show)(std::string_view)) {
    const bool anyWritten = std::find(written.begin(), written.end(), true) != written.end();
    if (!runCompleted && !anyWritten) return {};

    constexpr std::string_view kPlayer = "Jogador 1";
    std::array<std::string, 4> ratings;
    for (int row = 0; row < 4; ++row) ratings[row] = show ? show(sheet.RatingText[row]) : sheet.RatingText[row];
    std::size_t ratingWidth = kRating.size();
    for (const std::string& text : ratings) ratingWidth = std::max(ratingWidth, CharacterCount(text));
    std::size_t winWidth = kWin.size(), lossWidth = kLoss.size(), probWidth = kProb.size();
    for (int row = 0; row < 4; ++row) {
        winWidth = std::max(winWidth, CharacterCount(sheet.WinText[row]));
        lossWidth = std::max(lossWidth, CharacterCount(sheet.LossText[row]));
        probWidth = std::max(probWidth, CharacterCount(sheet.ProbText[row]));
    }

    std::string out;
    out.append(kPlayer.size(), ' ');
    out += kGap;
    Left(out, kRating, ratingWidth);
    out += kGap;
    Right(out, kWin, winWidth);
    out += kGap;
    Right(out, kLoss, lossWidth);
    out += kGap;
    Right(out, kProb, probWidth);
    out += kGap;
    out += kStatus;
    out += '\n';

    for (int row = 0; row < 4; ++row) {
        if (!written[row] && !runCompleted) continue;
        out += "Jogador ";
        out += static_cast<char>('1' + row);
        out += kGap;
        Left(out, ratings[row], ratingWidth);
        out += kGap;
        Right(out, written[row] ? std::string_view(sheet.WinText[row]) : kNotEvaluated, winWidth);
        out += kGap;
        Right(out, written[row] ? std::string_view(sheet.LossText[row]) : kNotEvaluated, lossWidth);
        out += kGap;
        Right(out, written[row] ? std::string_view(sheet.ProbText[row]) : kNotEvaluated, probWidth);
        out += kGap;
        out += StatusText(sheet.Status[row]);
        out += '\n';
    }
    return out;
}

}  // namespace ladder::cli
