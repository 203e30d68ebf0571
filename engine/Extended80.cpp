#include "Extended80.h"

namespace ladder {

std::int32_t RoundToInt32(Extended80 v) {
    const Extended80 whole = v.RoundedToWhole();
    // Written so that a NaN fails too.
    if (!(whole >= Extended80::FromInt(INT32_MIN) && whole <= Extended80::FromInt(INT32_MAX)))
        ThrowFloatInvalidOperation();
    return static_cast<std::int32_t>(whole.WholeToInt64());
}

}  // namespace ladder
