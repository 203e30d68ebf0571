#pragma once
// One run of the Process command on a fresh sheet, exactly as the window runs
// it, with a record of which rows the run wrote.

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "RatingSheet.h"

namespace ladder::cli {

using RowsWritten = std::array<bool, 4>;  // index row - 1

struct SheetInput {
    std::array<std::string_view, 4> ratingTexts{"0", "0", "0", "0"};
    std::array<StatusChoice, 4> statuses{};
};

// Runs sheets one after another on one reused sheet, so that a run costs no
// allocation once the texts have grown.
class SheetRunner {
public:
    SheetRunner() {
        sheet_.OnResultWritten = [this](int rowIndex, ResultColumn, const std::string&) { written_[rowIndex] = true; };
    }
    SheetRunner(const SheetRunner&) = delete;
    SheetRunner& operator=(const SheetRunner&) = delete;

    // Calls report(sheet, written, failure) once the run has ended; failure
    // is the message of the failure that ended it, or empty when it
    // completed. The report runs while the failure is still alive, so its
    // message needs no copy.
    template <typename Report>
    void Run(const SheetInput& input, Report&& report) {
        written_ = {};
        for (int row = 0; row < 4; ++row) {
            sheet_.RatingText[row].assign(input.ratingTexts[row]);
            sheet_.Status[row] = input.statuses[row];
            // What a new window shows before its first run.
            sheet_.WinText[row] = sheet_.LossText[row] = sheet_.ProbText[row] = "0";
        }
        try {
            ProcessSheet(sheet_);
        } catch (const Failure& failure) {
            report(std::as_const(sheet_), std::as_const(written_), std::optional<std::string_view>(failure.Message()));
            return;
        }
        report(std::as_const(sheet_), std::as_const(written_), std::optional<std::string_view>());
    }

private:
    RatingSheet sheet_;
    RowsWritten written_{};
};

// The row a failed run failed in, 1 to 4: the first rating text that does not
// convert, or else the first row it did not write (seats are evaluated in row
// order from row 1, and every seat before the failing one was written).
int FailedRow(const RatingSheet& sheet, const RowsWritten& written);

}  // namespace ladder::cli
