#pragma once
// JSON number texts, as the batch meets them (already checked to be JSON).

#include <string_view>

namespace ladder::cli {

// No fraction and no exponent: "12", "-0", "99999999999".
bool IsJsonInteger(std::string_view number);

// Whether a 64-bit integer (signed or unsigned) or a finite double holds the
// number. A batch refuses the others as not valid JSON, as a reader on
// machine numbers does (RapidJSON's "number too big"); it reads numbers as
// their text, so it checks this itself.
bool IsHeldByMachineNumbers(std::string_view number);

}  // namespace ladder::cli
