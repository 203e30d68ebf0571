// The library's C interface over the Process command. Every entry point
// catches everything: no C++ exception crosses into the caller's code.

#include "vantrel/ladder.h"

#include <cfenv>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "ArithmeticEnvironment.h"
#include "RatingSheet.h"

#define VANTREL_LADDER_STRINGIFY2(x) #x
#define VANTREL_LADDER_STRINGIFY(x) VANTREL_LADDER_STRINGIFY2(x)

namespace {

using ladder::ResultColumn;
using ladder::StatusChoice;

// The caller's floating-point environment is not the calculator's: each call
// keeps the caller's (control words and status flags alike), sets the one the
// engine needs, and puts the caller's back on every way out.
class CalculatorEnvironment {
public:
    CalculatorEnvironment() {
        std::fegetenv(&callers_);
#if defined(__x86_64__) || defined(__i386__)
        __asm__ volatile("stmxcsr %0" : "=m"(callersMxcsr_));
        // SSE: every exception masked, round to nearest, no flush to zero
        // nor denormals taken as zero (a caller built with fast-math sets both).
        const unsigned mxcsr = 0x1F80;
        __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
        ladder::EstablishArithmeticEnvironment();
    }
    ~CalculatorEnvironment() {
        std::fesetenv(&callers_);
#if defined(__x86_64__) || defined(__i386__)
        // mingw-w64's fesetenv gives MXCSR back its flags but not its
        // rounding and flush-to-zero bits: the caller's whole MXCSR back.
        __asm__ volatile("ldmxcsr %0" : : "m"(callersMxcsr_));
#endif
    }
    CalculatorEnvironment(const CalculatorEnvironment&) = delete;
    CalculatorEnvironment& operator=(const CalculatorEnvironment&) = delete;

private:
    std::fenv_t callers_;
#if defined(__x86_64__) || defined(__i386__)
    unsigned callersMxcsr_ = 0;
#endif
};

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra;
        std::uint32_t code;
        if (c >= 0xC2 && c <= 0xDF) extra = 1, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) extra = 2, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) extra = 3, code = c & 0x07;
        else return false;
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF.
        if ((extra == 2 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF))) ||
            (extra == 3 && (code < 0x10000 || code > 0x10FFFF)))
            return false;
        i += extra + 1;
    }
    return true;
}

bool IsValidSheet(const vantrel_ladder_sheet& sheet) {
    for (int row = 0; row < 4; ++row) {
        if (sheet.status[row] != 0 && sheet.status[row] != 1) return false;
        if (const char* text = sheet.rating_text[row]) {
            const std::string_view view(text, sheet.rating_length[row]);
            if (view.find('\0') != std::string_view::npos || !IsValidUtf8(view)) return false;
        }
    }
    return true;
}

// One worker per call (or per batch): its sheet's texts are reused from run
// to run, so a batch allocates nothing once they have grown.
class Runner {
public:
    Runner() {
        sheet_.OnResultWritten = [this](int rowIndex, ResultColumn, const std::string&) {
            written_ |= 1U << rowIndex;
        };
    }

    // Runs a valid sheet; failure gets the message of a failure. Returns the outcome.
    int Run(const vantrel_ladder_sheet& input, std::string* failureMessage) {
        for (int row = 0; row < 4; ++row) {
            if (const char* text = input.rating_text[row]) {
                ladder::ReplaceText(sheet_.RatingText[row], std::string_view(text, input.rating_length[row]));
            } else {
                ladder::ReplaceText(sheet_.RatingText[row], ladder::DecimalText(input.rating[row]).View());
            }
            sheet_.Status[row] = input.status[row] ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
        }
        written_ = 0;
        failedRow_ = 0;
        try {
            if (std::optional<ladder::ConversionError> unconverted = ladder::ProcessConvertibleSheet(sheet_, &results_)) {
                for (int row = 0; row < 4 && failedRow_ == 0; ++row)
                    if (!ladder::ConvertRating(sheet_.RatingText[row])) failedRow_ = row + 1;
                if (failureMessage) *failureMessage = unconverted->Message();
                return VANTREL_LADDER_CONVERSION_ERROR;
            }
        } catch (const ladder::FloatOverflowError& failure) {
            return Failed(VANTREL_LADDER_FLOAT_OVERFLOW, failure, failureMessage);
        } catch (const ladder::Failure& failure) {
            return Failed(VANTREL_LADDER_OTHER_FAILURE, failure, failureMessage);
        }
        return VANTREL_LADDER_COMPLETED;
    }

    const ladder::RatingSheet& Sheet() const { return sheet_; }
    // The numbers of the rows written, beside their texts.
    const ladder::RowResults& Results() const { return results_; }
    unsigned Written() const { return written_; }
    int FailedRow() const { return failedRow_; }

private:
    int Failed(int outcome, const ladder::Failure& failure, std::string* failureMessage) {
        // Seats are evaluated in row order from row 1: the failing row is the
        // first one not written.
        int row = 1;
        while (written_ & (1U << (row - 1))) ++row;
        failedRow_ = row;
        if (failureMessage) *failureMessage = failure.Message();
        return outcome;
    }

    ladder::RatingSheet sheet_;
    ladder::RowResults results_;
    unsigned written_ = 0;
    int failedRow_ = 0;
};

void CopyText(char* target, std::size_t capacity, std::string_view text) {
    const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(target, text.data(), n);
    target[n] = '\0';
}

}  // namespace

extern "C" {

const char* vantrel_ladder_version(void) {
    return VANTREL_LADDER_STRINGIFY(VANTREL_LADDER_VERSION_MAJOR) "." VANTREL_LADDER_STRINGIFY(
        VANTREL_LADDER_VERSION_MINOR) "." VANTREL_LADDER_STRINGIFY(VANTREL_LADDER_VERSION_PATCH);
}

int vantrel_ladder_version_number(void) {
    return VANTREL_LADDER_VERSION_MAJOR * 10000 + VANTREL_LADDER_VERSION_MINOR * 100 + VANTREL_LADDER_VERSION_PATCH;
}

void vantrel_ladder_set_text(vantrel_ladder_sheet* sheet, int row, const char* text) {
    if (!sheet || row < 0 || row > 3) return;
    sheet->rating_text[row] = text;
    sheet->rating_length[row] = text ? std::strlen(text) : 0;
}

int vantrel_ladder_process(const vantrel_ladder_sheet* sheet, vantrel_ladder_result* result) {
    if (!result) return VANTREL_LADDER_INVALID_ARGUMENT;
    result->outcome = VANTREL_LADDER_INVALID_ARGUMENT;
    result->rows_written = 0;
    result->failed_row = 0;
    result->message_length = result->display_length = 0;
    result->message[0] = result->display_text[0] = '\0';
    if (!sheet || !IsValidSheet(*sheet)) return VANTREL_LADDER_INVALID_ARGUMENT;
    try {
        CalculatorEnvironment environment;
        Runner runner;
        std::string message;
        const int outcome = runner.Run(*sheet, &message);
        const ladder::RatingSheet& done = runner.Sheet();
        result->outcome = outcome;
        result->rows_written = runner.Written();
        result->failed_row = runner.FailedRow();
        for (int row = 0; row < 4; ++row) {
            if (!(result->rows_written & (1U << row))) continue;
            vantrel_ladder_row& out = result->rows[row];
            const ladder::RowResult& numbers = runner.Results()[row];
            out.win_points = numbers.WinPoints;
            out.loss_points = numbers.LossPoints;
            out.win_percent = numbers.WinPercent;
            CopyText(out.win_text, sizeof out.win_text, done.WinText[row]);
            CopyText(out.loss_text, sizeof out.loss_text, done.LossText[row]);
            CopyText(out.prob_text, sizeof out.prob_text, done.ProbText[row]);
        }
        if (outcome != VANTREL_LADDER_COMPLETED) {
            const std::string display = ladder::FailureDisplayText(message);
            CopyText(result->message, sizeof result->message, message);
            CopyText(result->display_text, sizeof result->display_text, display);
            result->message_length = std::strlen(result->message);
            result->display_length = std::strlen(result->display_text);
        }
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
    if (count == 0) return 0;
    if (!sheets || !summaries) return -1;
    ptrdiff_t completed = 0;
    try {
        CalculatorEnvironment environment;
        Runner runner;
        for (size_t i = 0; i < count; ++i) {
            vantrel_ladder_summary& out = summaries[i];
            out = vantrel_ladder_summary{};
            if (!IsValidSheet(sheets[i])) {
                out.outcome = VANTREL_LADDER_INVALID_ARGUMENT;
                continue;
            }
            const int outcome = runner.Run(sheets[i], nullptr);
            out.outcome = static_cast<int8_t>(outcome);
            out.rows_written = static_cast<uint8_t>(runner.Written());
            out.failed_row = static_cast<int8_t>(runner.FailedRow());
            for (int row = 0; row < 4; ++row) {
                if (!(out.rows_written & (1U << row))) continue;
                const ladder::RowResult& numbers = runner.Results()[row];
                out.win_points[row] = numbers.WinPoints;
                out.loss_points[row] = numbers.LossPoints;
                out.win_percent[row] = numbers.WinPercent;
            }
            completed += outcome == VANTREL_LADDER_COMPLETED;
        }
    } catch (const std::bad_alloc&) {
        return -2;
    } catch (...) {
        return -3;
    }
    return completed;
}

}  // extern "C"
