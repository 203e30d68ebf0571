#pragma once
// One run of the Process command on a fresh sheet, exactly as the window runs
// it, with a record of which rows the run wrote.

#include <array>
#include <optional>
#include <string_view>

#include "RatingSheet.h"

namespace ladder::cli {

using RowsWritten = std::array<bool, 4>;  // index row - 1

struct SheetInput {
    std::array<std::string_view, 4> ratingTexts{"0", "0", "0", "0"};
    std::array<StatusChoice, 4> statuses{};
};

// Calls report(sheet, written, failure) once the run has ended; failure is
// the message of the failure that ended it, or empty when it completed. The
// report runs while the failure is still alive, so its message needs no copy.
template <typename Report>
void RunSheet(const SheetInput& input, Report&& report) {
    RatingSheet sheet;
    RowsWritten written{};
    for (int row = 0; row < 4; ++row) {
        sheet.RatingText[row].assign(input.ratingTexts[row]);
        sheet.Status[row] = input.statuses[row];
    }
    sheet.OnResultWritten = [&written](int rowIndex, ResultColumn, const std::string&) { written[rowIndex] = true; };
    try {
        ProcessSheet(sheet);
    } catch (const Failure& failure) {
        report(sheet, written, std::optional<std::string_view>(failure.what()));
        return;
    }
    report(sheet, written, std::optional<std::string_view>());
}

}  // namespace ladder::cli
