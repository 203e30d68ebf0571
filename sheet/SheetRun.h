#pragma once
// One run of the Process command on a fresh sheet, exactly as the window runs
// it, computed once: the rows written with their numbers and texts, how the
// run ended, its message and the row it stopped at. Every front end, the
// command line, the library and the season replay take it as it is.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "RatingSheet.h"

namespace ladder {

using RowsWritten = std::array<bool, 4>;  // index row - 1
// Rows are evaluated in order from row 1: a run that wrote count rows wrote these.
inline RowsWritten FirstRows(int count) { return {count > 0, count > 1, count > 2, count > 3}; }

// How a run ended.
enum class RunOutcome : std::uint8_t {
    Completed,          // every row of the match written
    NoRowEvaluated,     // row 3 rated 0 while row 4 is not: no match, nothing written
    ConversionFailure,  // a rating text is not an integer: nothing written
    FloatOverflow,      // the arithmetic overflowed in a row: the rows before it written
    OtherFailure,       // any other failure of the arithmetic
};

// What a run that evaluated no row says, where a caller says anything.
inline constexpr std::string_view kNoRowEvaluatedMessage =
    "no row evaluated: row 3 is rated 0 while row 4 is not, so there is no match";

// What one run left. The references are the runner's: valid until its next run.
struct SheetRun {
    const RatingSheet& sheet;   // the texts, as the window shows them
    const RowsWritten& written;
    const RowResults& results;  // valid for the rows written
    RunOutcome outcome;
    // The row the run stopped at, 1 to 4: the first rating text that does
    // not convert, or the row whose arithmetic failed. 0 when none failed.
    int failedRow;
    // The failure's message, when the run failed.
    std::optional<std::string_view> failure;

    // The failure as the error box shows it.
    std::string ErrorBoxText() const { return failure ? FailureDisplayText(*failure) : std::string(); }
};

// A match evaluated alone (EvaluateMatch, the batches' way), told as a run
// of its sheet tells it: seats are rows, evaluated from row 1 on, and an
// overflow stops the run at the row after the last one written.
struct MatchRun {
    RunOutcome outcome;
    RowsWritten written;
    int failedRow;
};
inline MatchRun MatchRunOf(const MatchProgress& progress) {
    return {progress.overflowed   ? RunOutcome::FloatOverflow
            : progress.evaluated ? RunOutcome::Completed
                                 : RunOutcome::NoRowEvaluated,
            FirstRows(progress.evaluated), progress.overflowed ? progress.evaluated + 1 : 0};
}

// The match of these ratings alone, told as a run; nothing for a failure of
// the arithmetic other than an overflow, which only the whole run tells.
inline std::optional<MatchRun> RunMatchAlone(const Ratings& ratings, const SeatStatuses& statuses,
                                             SeatResults& results) {
    try {
        return MatchRunOf(EvaluateMatch(ratings, statuses, results));
    } catch (const Failure&) {
        return std::nullopt;
    }
}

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
    SheetRunner() = default;
    SheetRunner(const SheetRunner&) = delete;
    SheetRunner& operator=(const SheetRunner&) = delete;

    // Calls report(const SheetRun&) once the run has ended. The report runs
    // while the failure is still alive, so its message needs no copy.
    template <typename Report>
    void Run(const SheetInput& input, Report&& report) {
        for (int row = 0; row < 4; ++row) {
            ReplaceText(sheet_.RatingText[row], TextToRun(input.ratingTexts[row]));
            sheet_.Status[row] = input.statuses[row];
        }
        // Only the rows this run writes are reported, so what earlier runs
        // left in the others needs no clearing.
        int rowsWritten = 0;
        std::optional<ConversionError> unconverted;
        try {
            unconverted = ProcessConvertibleSheet(sheet_, &results_, &rowsWritten);
        } catch (const FloatOverflowError& failure) {
            report(Stopped(rowsWritten, RunOutcome::FloatOverflow, failure.Message()));
            return;
        } catch (const Failure& failure) {
            report(Stopped(rowsWritten, RunOutcome::OtherFailure, failure.Message()));
            return;
        }
        written_ = FirstRows(rowsWritten);
        if (unconverted) {
            report(SheetRun{sheet_, written_, results_, RunOutcome::ConversionFailure, unconverted->Row(),
                            unconverted->Message()});
        } else {
            // Only a sheet without a match completes without writing row 1.
            report(SheetRun{sheet_, written_, results_,
                            written_[0] ? RunOutcome::Completed : RunOutcome::NoRowEvaluated, 0, std::nullopt});
        }
    }

private:
    SheetRun Stopped(int rowsWritten, RunOutcome outcome, std::string_view message) {
        written_ = FirstRows(rowsWritten);
        // The failing row is the first one not written.
        return SheetRun{sheet_, written_, results_, outcome, rowsWritten < 4 ? rowsWritten + 1 : 4, message};
    }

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

}  // namespace ladder
