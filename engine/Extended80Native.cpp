#include <clocale>
#include <cstdio>
#include <string>

#include "Extended80.h"

namespace ladder {

std::string ToDecimalString(Extended80 v, int significantDigits) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*Lg", significantDigits, v.ToLongDouble());
    std::string text(buffer);
    // The C library follows the process locale; this text never does.
    const char* point = std::localeconv()->decimal_point;
    if (point && point[0] && point[0] != '.')
        if (auto at = text.find(point[0]); at != std::string::npos) text[at] = '.';
    return text;
}

}  // namespace ladder
