/*
 * Finds the failing row afterwards by converting the rating texts again, then counting written
 * rows.
 */
#include "SheetRun.h"

#include <algorithm>

namespace ladder::cli {

int FailedRow(const RatingSheet& sheet, const RowsWritten& written) {
    for (int row = 0; row < 4; ++row) {
        try {
            ParseRating(sheet.RatingText[row]);
        } catch (const ConversionError&) {
            return row + 1;
        }
    }
    // Rows are written from row 1 without gaps, so two written rows give 3.
    return static_cast<int>(std::count(written.begin(), written.end(), true)) + 1;
}

}  // namespace ladder::cli
