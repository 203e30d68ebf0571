// The page's way into the Process command: one rating sheet kept here, as the
// main window keeps its controls, and a few plain C functions over it, so the
// page needs no binding library. Texts cross as UTF-8 bytes in the module's
// memory; rows are 0 to 3 and result columns 0 (Ganha), 1 (Perde), 2 (Prob).
//
// A run, from the page:
//   for each row: p = ladder_rating_buffer(row, n); write the n bytes at p;
//                 ladder_set_status(row, 0 or 1)
//   ladder_process()        1 when the run failed, else 0
//   ladder_rows_written()   bit r set for each row the run wrote, the rows
//                           written before a failure included
//   ladder_result(row, column), ladder_result_length(row, column)
//                           the sheet's result texts (rows not written keep
//                           what they held)
//   ladder_failure_text(), ladder_failure_length()
//                           the failure as the error box shows it: the message
//                           with its "." added where due

#include <emscripten/emscripten.h>

#include <cstddef>
#include <exception>
#include <string>

#include "ArithmeticEnvironment.h"
#include "RatingSheet.h"

namespace {

struct PageSheet {
    PageSheet() { ladder::EstablishArithmeticEnvironment(); }
    ladder::RatingSheet sheet;
    unsigned rowsWritten = 0;
    std::string failure;
};

PageSheet& Page() {
    static PageSheet page;
    return page;
}

bool ValidRow(int row) { return row >= 0 && row < 4; }

const std::string* Result(int row, int column) {
    if (!ValidRow(row) || column < 0 || column > 2) return nullptr;
    return &Page().sheet.ResultText(row, static_cast<ladder::ResultColumn>(column));
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* ladder_rating_buffer(int row, std::size_t length) {
    if (!ValidRow(row)) return nullptr;
    std::string& text = Page().sheet.RatingText[row];
    text.assign(length, '\0');
    return text.data();
}

EMSCRIPTEN_KEEPALIVE void ladder_set_status(int row, int status) {
    if (!ValidRow(row)) return;
    Page().sheet.Status[row] = status == 1 ? ladder::StatusChoice::MoreThan30 : ladder::StatusChoice::FewerThan30;
}

EMSCRIPTEN_KEEPALIVE int ladder_process() {
    PageSheet& page = Page();
    page.rowsWritten = 0;
    page.failure.clear();
    page.sheet.OnResultWritten = [&page](int rowIndex, ladder::ResultColumn, const std::string&) {
        page.rowsWritten |= 1U << rowIndex;
    };
    // The desktop's event loop shows whatever leaves the handler; so does the page.
    try {
        ladder::ProcessSheet(page.sheet);
        return 0;
    } catch (const ladder::Failure& failure) {
        page.failure = ladder::FailureDisplayText(failure.Message());
    } catch (const std::exception& failure) {
        page.failure = ladder::FailureDisplayText(failure.what());
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE unsigned ladder_rows_written() { return Page().rowsWritten; }

EMSCRIPTEN_KEEPALIVE const char* ladder_result(int row, int column) {
    const std::string* text = Result(row, column);
    return text ? text->data() : nullptr;
}

EMSCRIPTEN_KEEPALIVE std::size_t ladder_result_length(int row, int column) {
    const std::string* text = Result(row, column);
    return text ? text->size() : 0;
}

EMSCRIPTEN_KEEPALIVE const char* ladder_failure_text() { return Page().failure.data(); }

EMSCRIPTEN_KEEPALIVE std::size_t ladder_failure_length() { return Page().failure.size(); }

}  // extern "C"
