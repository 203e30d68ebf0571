#pragma once
// The results of a written row, described once for every writer of
// ladder-calc (the table, JSON and CSV): a new result is one more entry here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "SheetRun.h"

namespace ladder::cli {

struct ResultColumnInfo {
    std::string_view name;     // in CSV, with the row number after it: win1
    std::string_view heading;  // over the table's column, as the window heads it
    std::int32_t RowResult::*number;
    std::array<std::string, 4> RatingSheet::*text;
};

inline constexpr std::array<ResultColumnInfo, 3> kResultColumns{{
    {"win", "Ganha", &RowResult::WinPoints, &RatingSheet::WinText},
    {"loss", "Perde", &RowResult::LossPoints, &RatingSheet::LossText},
    {"prob", "Prob", &RowResult::WinPercent, &RatingSheet::ProbText},
}};

// The column after every row's results, holding the failure's message.
inline constexpr std::string_view kErrorColumn = "error";

// One result of a written row (index 0 to 3) in the given form: the sheet's
// text, or the number formatted into scratch.
inline std::string_view ResultValue(const SheetRun& run, int row, const ResultColumnInfo& column, RowForm form,
                                    DecimalText& scratch) {
    if (form == RowForm::Texts) return (run.sheet.*column.text)[row];
    scratch = DecimalText(run.results[row].*column.number);
    return scratch.View();
}

}  // namespace ladder::cli
