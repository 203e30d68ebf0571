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

// What one run left: the sheet with its texts, the rows it wrote, their
// numbers, and the failure's message if it failed.
struct RunOutcome {
    const RatingSheet& sheet;
    const RowsWritten& written;
    const RowResults& results;  // valid for the rows written
    std::optional<std::string_view> failure;
};

// How a written row is put out: its texts as the window shows them
// ("12", "37", "76%"), or its numbers (12, 37, 76).
enum class RowForm { Texts, Numbers };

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

    // Calls report(const RunOutcome&) once the run has ended. The report runs
    // while the failure is still alive, so its message needs no copy.
    template <typename Report>
    void Run(const SheetInput& input, Report&& report) {
        for (int row = 0; row < 4; ++row) {
            ReplaceText(sheet_.RatingText[row], TextToRun(input.ratingTexts[row]));
            sheet_.Status[row] = input.statuses[row];
        }
        // Only the rows this run writes are reported, so what earlier runs
        // left in the others needs no clearing.
        written_ = {};
        std::optional<ConversionError> unconverted;
        try {
            unconverted = ProcessConvertibleSheet(sheet_, &results_);
        } catch (const Failure& failure) {
            report(RunOutcome{sheet_, written_, results_, failure.Message()});
            return;
        }
        report(RunOutcome{sheet_, written_, results_,
                          unconverted ? std::optional<std::string_view>(unconverted->Message()) : std::nullopt});
    }

private:
    // The text itself, or for a very long one (only a batch line holds
    // one) a short stand-in that the run treats the same: the text either
    // converts, and then its value in hexadecimal converts alike, or it
    // fails with the message that is too long to quote it. So the sheet
    // never holds a second copy of a line of hundreds of megabytes.
    std::string_view TextToRun(std::string_view text);

    std::string standIn_;
    RatingSheet sheet_;
    RowsWritten written_{};
    RowResults results_{};
};

// The row a failed run failed in, 1 to 4: the first rating text that does not
// convert, or else the first row it did not write (seats are evaluated in row
// order from row 1, and every seat before the failing one was written).
int FailedRow(const RatingSheet& sheet, const RowsWritten& written);

}  // namespace ladder::cli
