// The library's C interface over the Process command. Every entry point
// catches everything: no C++ exception crosses into the caller's code.

#include "vantrel/ladder.h"

#include <array>
#include <cfenv>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "CalculatorEnvironment.h"
#include "SheetRun.h"
#include "Utf8.h"

// Checks the caller's sheets, turns them into input for the shared run and copies what the run
// reports into the caller's C structs. The three process calls validate a sheet before running it,
// and hold one CalculatorEnvironment and one Runner for the whole call. The batch calls go through
// RunSummary, which tries the integer match alone and falls back to the text run; the single-sheet
// call uses the text run directly, since it has to deliver texts and messages. Nothing is kept
// here from one call to the next.
#define VANTREL_LADDER_STRINGIFY2(x) #x
// Two steps are needed: # does not expand its argument, so a single macro would give the text
// "VANTREL_LADDER_VERSION_MAJOR" instead of the number.
#define VANTREL_LADDER_STRINGIFY(x) VANTREL_LADDER_STRINGIFY2(x)

namespace {

using ladder::ResultColumn;
using ladder::StatusChoice;
using vantrel_ladder_internal::CalculatorEnvironment;

// Tests only what makes the call itself wrong. A text that is valid UTF-8 but no integer, such as
// "abc", passes here and comes back from the run as a conversion error. The length is read only
// where the row has a text.
bool IsValidSheet(const vantrel_ladder_sheet& sheet) {
    for (int row = 0; row < 4; ++row) {
        if (sheet.status[row] != 0 && sheet.status[row] != 1) return false;
        if (const char* text = sheet.rating_text[row]) {
            const std::string_view view(text, sheet.rating_length[row]);
            if (view.find('\0') != std::string_view::npos || !ladder::IsValidUtf8(view)) return false;
        }
    }
    return true;
}

int OutcomeCode(ladder::RunOutcome outcome) {
    switch (outcome) {
        case ladder::RunOutcome::Completed: return VANTREL_LADDER_COMPLETED;
        case ladder::RunOutcome::NoRowEvaluated: return VANTREL_LADDER_NO_ROW_EVALUATED;
        case ladder::RunOutcome::ConversionFailure: return VANTREL_LADDER_CONVERSION_ERROR;
        case ladder::RunOutcome::FloatOverflow: return VANTREL_LADDER_FLOAT_OVERFLOW;
        case ladder::RunOutcome::OtherFailure: break;
    }
    // Reached by OtherFailure and by a value outside the cases above, so every run gets a code of
    // the C interface.
    return VANTREL_LADDER_OTHER_FAILURE;
}

// Row index N becomes bit N: rows 1 and 2 written give 1 + 2 = 3. The highest value is 15, so the
// batch's uint8_t holds it.
unsigned WrittenBits(const ladder::RowsWritten& written) {
    unsigned bits = 0;
    for (int row = 0; row < 4; ++row) bits |= written[row] ? 1U << row : 0U;
    return bits;
}

// One worker per call (or per batch): the shared run over a sheet whose
// texts are reused from run to run.
class Runner {
public:
    // Runs a valid sheet; report(const ladder::SheetRun&) sees how it went.
    template <typename Report>
    void Run(const vantrel_ladder_sheet& input, Report&& report) {
        ladder::SheetInput sheet;
        for (int row = 0; row < 4; ++row) {
            if (const char* text = input.rating_text[row]) {
                // The view borrows the caller's text without copying it, so that text must stay
                // unchanged until the run ends.
                sheet.ratingTexts[row] = std::string_view(text, input.rating_length[row]);
            } else {
                // The number is stored in the member first and viewed there; a view of the
                // temporary would outlive what it points to.
                numbers_[row] = ladder::DecimalText(input.rating[row]);
                sheet.ratingTexts[row] = numbers_[row].View();
            }
            sheet.statuses[row] = input.status[row] ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
        }
        runner_.Run(sheet, std::forward<Report>(report));
    }

private:
    ladder::SheetRunner runner_;
    // The zeros are only a start value: Run overwrites an entry before it takes a view of it.
    std::array<ladder::DecimalText, 4> numbers_{ladder::DecimalText(0), ladder::DecimalText(0),
                                                 ladder::DecimalText(0), ladder::DecimalText(0)};
};

// A sheet of four integer ratings in a batch, without texts: the match
// alone. Returns false where only the text run gives the outcome: a rating
// whose decimal text does not convert (INT32_MIN), or a failure other than
// an overflow.
bool RunIntegers(const vantrel_ladder_sheet& input, vantrel_ladder_summary& out) {
    ladder::Ratings ratings;
    ladder::SeatStatuses statuses;
    for (int row = 0; row < 4; ++row) {
        // This return and the one after the match both come before the first write to out, so a
        // false result leaves the summary untouched for the text run.
        if (input.rating_text[row] || input.rating[row] == INT32_MIN) return false;
        ratings[row] = input.rating[row];
        statuses[row] = input.status[row] ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
    }
    ladder::SeatResults results;
    const std::optional<ladder::MatchRun> run = ladder::RunMatchAlone(ratings, statuses, results);
    if (!run) return false;
    // Stops at the first row not written, which relies on the written rows following each other
    // from row 1. The rows after it keep the zeros the caller cleared them to.
    for (int row = 0; row < 4 && run->written[row]; ++row) {
        out.win_points[row] = results[row].WinPoints;
        out.loss_points[row] = results[row].LossPoints;
        out.win_percent[row] = results[row].WinPercent;
    }
    out.outcome = static_cast<int8_t>(OutcomeCode(run->outcome));
    out.rows_written = static_cast<uint8_t>(WrittenBits(run->written));
    out.failed_row = static_cast<int8_t>(run->failedRow);
    return true;
}

// A valid sheet's summary, out cleared before: the match alone where it can,
// else the whole run.
void RunSummary(Runner& runner, const vantrel_ladder_sheet& sheet, vantrel_ladder_summary& out) {
    // True means the summary is complete, which includes an overflow or a sheet without a row;
    // only false goes on to the text run.
    if (RunIntegers(sheet, out)) return;
    out = vantrel_ladder_summary{};
    runner.Run(sheet, [&](const ladder::SheetRun& run) {
        out.outcome = static_cast<int8_t>(OutcomeCode(run.outcome));
        out.rows_written = static_cast<uint8_t>(WrittenBits(run.written));
        out.failed_row = static_cast<int8_t>(run.failedRow);
        for (int row = 0; row < 4; ++row) {
            if (!run.written[row]) continue;
            const ladder::RowResult& numbers = run.results[row];
            out.win_points[row] = numbers.WinPoints;
            out.loss_points[row] = numbers.LossPoints;
            out.win_percent[row] = numbers.WinPercent;
        }
    });
}

// Copies at most capacity - 1 bytes and always ends with a NUL; capacity must be at least 1, or
// the subtraction wraps around. The longest int32_t text, "-2147483648", has 11 characters and
// just fits the 12 bytes of win_text.
void CopyText(char* target, std::size_t capacity, std::string_view text) {
    const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    if (n > 0) std::memcpy(target, text.data(), n);  // an empty view may hold no pointer
    target[n] = '\0';
}

}  // namespace

extern "C" {

const char* vantrel_ladder_version(void) {
    // The literals are joined when compiling, so the caller gets a pointer that stays valid while
    // the library is loaded and must not be freed.
    return VANTREL_LADDER_STRINGIFY(VANTREL_LADDER_VERSION_MAJOR) "." VANTREL_LADDER_STRINGIFY(
        VANTREL_LADDER_VERSION_MINOR) "." VANTREL_LADDER_STRINGIFY(VANTREL_LADDER_VERSION_PATCH);
}

int vantrel_ladder_version_number(void) {
    // Version 1.2.3 gives 10203. The numbers sort like the versions only while minor and patch
    // stay below 100: 1.100.0 would equal 2.0.0.
    return VANTREL_LADDER_VERSION_MAJOR * 10000 + VANTREL_LADDER_VERSION_MINOR * 100 + VANTREL_LADDER_VERSION_PATCH;
}

void vantrel_ladder_set_text(vantrel_ladder_sheet* sheet, int row, const char* text) {
    if (!sheet || row < 0 || row > 3) return;
    // Only the pointer is kept, so the text must live until the sheet has been processed. NULL
    // makes the row use its integer rating again.
    sheet->rating_text[row] = text;
    sheet->rating_length[row] = text ? std::strlen(text) : 0;
}

void vantrel_ladder_row_texts(vantrel_ladder_row* row) {
    if (!row) return;
    const auto texts = ladder::RowTexts({row->win_points, row->loss_points, row->win_percent});
    CopyText(row->win_text, sizeof row->win_text, texts[0]);
    CopyText(row->loss_text, sizeof row->loss_text, texts[1]);
    CopyText(row->prob_text, sizeof row->prob_text, texts[2]);
}

int vantrel_ladder_process(const vantrel_ladder_sheet* sheet, vantrel_ladder_result* result) {
    if (!result) return VANTREL_LADDER_INVALID_ARGUMENT;
    // Set before the checks, so that the early return below already leaves the right outcome. The
    // rows are not cleared; rows_written tells which ones count.
    result->outcome = VANTREL_LADDER_INVALID_ARGUMENT;
    result->rows_written = 0;
    result->failed_row = 0;
    result->message_length = result->display_length = 0;
    result->message[0] = result->display_text[0] = '\0';
    if (!sheet || !IsValidSheet(*sheet)) return VANTREL_LADDER_INVALID_ARGUMENT;
    try {
        // Declared before the runner and so destroyed after it: the runner's whole life lies
        // inside the calculator's environment. An exception unwinds both before a catch block
        // runs.
        CalculatorEnvironment environment;
        Runner runner;
        int outcome = VANTREL_LADDER_OTHER_FAILURE;
        runner.Run(*sheet, [&](const ladder::SheetRun& run) {
            outcome = OutcomeCode(run.outcome);
            result->outcome = outcome;
            result->rows_written = WrittenBits(run.written);
            result->failed_row = run.failedRow;
            for (int row = 0; row < 4; ++row) {
                if (!run.written[row]) continue;
                vantrel_ladder_row& out = result->rows[row];
                const ladder::RowResult& numbers = run.results[row];
                out.win_points = numbers.WinPoints;
                out.loss_points = numbers.LossPoints;
                out.win_percent = numbers.WinPercent;
                CopyText(out.win_text, sizeof out.win_text, run.sheet.WinText[row]);
                CopyText(out.loss_text, sizeof out.loss_text, run.sheet.LossText[row]);
                CopyText(out.prob_text, sizeof out.prob_text, run.sheet.ProbText[row]);
            }
            // No error box for a run without a row: the window shows nothing.
            const std::string_view message = run.failure                                          ? *run.failure
                                             : run.outcome == ladder::RunOutcome::NoRowEvaluated ? ladder::kNoRowEvaluatedMessage
                                                                                                 : std::string_view();
            CopyText(result->message, sizeof result->message, message);
            CopyText(result->display_text, sizeof result->display_text, run.ErrorBoxText());
            // Measured on the copy, so the length matches the buffer even when the text was cut.
            result->message_length = std::strlen(result->message);
            result->display_length = std::strlen(result->display_text);
        });
        return outcome;
    } catch (const std::bad_alloc&) {
        result->outcome = VANTREL_LADDER_OUT_OF_MEMORY;
    } catch (...) {
        result->outcome = VANTREL_LADDER_OTHER_FAILURE;
    }
    return result->outcome;
}

ptrdiff_t vantrel_ladder_process_many(const vantrel_ladder_sheet* sheets, size_t count,
                                      vantrel_ladder_summary* summaries) {
    // Comes before the NULL check, so an empty batch may pass NULL pointers and returns 0.
    if (count == 0) return 0;
    if (!sheets || !summaries) return -1;
    ptrdiff_t completed = 0;
    try {
        // Set once for the whole batch instead of once per sheet; the runner is shared by the
        // sheets in the same way.
        CalculatorEnvironment environment;
        Runner runner;
        for (size_t i = 0; i < count; ++i) {
            vantrel_ladder_summary& out = summaries[i];
            // Cleared first, so an invalid sheet and rows not written read as 0.
            out = vantrel_ladder_summary{};
            if (!IsValidSheet(sheets[i])) {
                out.outcome = VANTREL_LADDER_INVALID_ARGUMENT;
                continue;
            }
            RunSummary(runner, sheets[i], out);
            // Adds 1 or 0: a batch of one completed, one invalid and one sheet without a row
            // returns 1.
            completed += out.outcome == VANTREL_LADDER_COMPLETED;
        }
    } catch (const std::bad_alloc&) {
        return -2;
    } catch (...) {
        // Any exception other than lack of memory ends the batch with its own code, apart from -1
        // and -2.
        return -3;
    }
    return completed;
}

ptrdiff_t vantrel_ladder_process_columns(const int32_t* ratings, const int32_t* statuses, size_t count,
                                         int8_t* outcomes, uint8_t* rows_written, int8_t* failed_rows,
                                         int32_t* win_points, int32_t* loss_points, int32_t* win_percent) {
    if (count == 0) return 0;
    // statuses is left out on purpose: NULL there means status 0 for every row.
    if (!ratings || !outcomes || !rows_written || !failed_rows || !win_points || !loss_points || !win_percent)
        return -1;
    ptrdiff_t completed = 0;
    try {
        CalculatorEnvironment environment;
        Runner runner;
        for (size_t i = 0; i < count; ++i) {
            // Each sheet as a batch's sheet of these integers runs: the match
            // alone where it can.
            vantrel_ladder_sheet sheet{};
            for (int row = 0; row < 4; ++row) {
                // Sheets lie one after another, four values each: row index 1 of sheet index 2 is
                // element 4 * 2 + 1 = 9.
                sheet.rating[row] = ratings[4 * i + row];
                sheet.status[row] = statuses ? statuses[4 * i + row] : 0;
            }
            vantrel_ladder_summary out{};
            // The sheet has no texts, so only a status other than 0 or 1 can fail this check.
            if (IsValidSheet(sheet)) RunSummary(runner, sheet, out);
            else out.outcome = VANTREL_LADDER_INVALID_ARGUMENT;
            // Written for invalid sheets too, whose numbers are then 0, so no element of a handled
            // sheet keeps an old value.
            outcomes[i] = out.outcome;
            rows_written[i] = out.rows_written;
            failed_rows[i] = out.failed_row;
            for (int row = 0; row < 4; ++row) {
                win_points[4 * i + row] = out.win_points[row];
                loss_points[4 * i + row] = out.loss_points[row];
                win_percent[4 * i + row] = out.win_percent[row];
            }
            completed += out.outcome == VANTREL_LADDER_COMPLETED;
        }
    } catch (const std::bad_alloc&) {
        // The columns of the sheets before the failing one are already filled; those from it on
        // are as the caller left them.
        return -2;
    } catch (...) {
        return -3;
    }
    return completed;
}

}  // extern "C"
