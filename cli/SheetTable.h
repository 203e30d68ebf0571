#pragma once
// One sheet as an aligned text table under the window's own headings.

#include <string>
#include <string_view>

#include "SheetRun.h"

namespace ladder::cli {

// Rows the run wrote show their result texts. After a completed run the other
// rows follow with "-" in place of results: the run did not evaluate them and
// they kept their start value. After a failed run only the rows written
// before the failure are listed, and nothing at all when there are none.
// Rating texts are shown through show (for a terminal, with control
// characters escaped).
std::string SheetTable(const SheetRun& run, std::string (*show)(std::string_view) = nullptr);

}  // namespace ladder::cli
