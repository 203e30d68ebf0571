#include "SheetTable.h"

#include <algorithm>
#include <string_view>

namespace ladder::cli {

namespace {

constexpr std::string_view kGap = "  ";
constexpr std::string_view kNotEvaluated = "-";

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

std::string SheetTable(const RatingSheet& sheet, const RowsWritten& written, bool runCompleted) {
    const bool anyWritten = std::find(written.begin(), written.end(), true) != written.end();
    if (!runCompleted && !anyWritten) return {};

    constexpr std::string_view kPlayer = "Jogador 1";
    std::size_t ratingWidth = std::string_view("Rating").size();
    for (const std::string& text : sheet.RatingText) ratingWidth = std::max(ratingWidth, CharacterCount(text));
    std::size_t winWidth = 5, lossWidth = 5, probWidth = 4;
    for (int row = 0; row < 4; ++row) {
        winWidth = std::max(winWidth, CharacterCount(sheet.WinText[row]));
        lossWidth = std::max(lossWidth, CharacterCount(sheet.LossText[row]));
        probWidth = std::max(probWidth, CharacterCount(sheet.ProbText[row]));
    }

    std::string out;
    out.append(kPlayer.size(), ' ');
    out += kGap;
    Left(out, "Rating", ratingWidth);
    out += kGap;
    Right(out, "Ganha", winWidth);
    out += kGap;
    Right(out, "Perde", lossWidth);
    out += kGap;
    Right(out, "Prob", probWidth);
    out += kGap;
    out += "Status\n";

    for (int row = 0; row < 4; ++row) {
        if (!written[row] && !runCompleted) continue;
        out += "Jogador ";
        out += static_cast<char>('1' + row);
        out += kGap;
        Left(out, sheet.RatingText[row], ratingWidth);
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
