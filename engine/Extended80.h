#pragma once
// Extended80: the 80-bit double-extended binary format. Every intermediate
// value of the engine is one; every operation rounds to a 64-bit significand,
// to nearest with ties to even. Overflow, invalid operations and division by
// zero throw; underflow is quiet (subnormal or zero).
//
// The algorithms use only this interface, so the backend below can be swapped
// without touching them.

#include <array>
#include <compare>
#include <cstdint>
#include <string>

#include "Failures.h"

#if defined(LADDER_SOFT_EXTENDED)
#include "Extended80Soft.h"
#else
#include "Extended80Native.h"
#endif

namespace ladder {

// v rounded toward zero to a whole number (2.9 -> 2, -2.9 -> -2).
inline Extended80 TruncateToWhole(Extended80 v) { return v.TruncatedToWhole(); }

// v rounded to nearest, ties to even, as a 32-bit integer; outside the 32-bit
// range this is an invalid operation.
inline std::int32_t RoundToInt32(Extended80 v) {
    // Written so that a NaN fails too; the exact test follows on the integer.
    if (!(v > Extended80::FromInt(-(std::int64_t{1} << 32)) && v < Extended80::FromInt(std::int64_t{1} << 32)))
        ThrowFloatInvalidOperation();
    const std::int64_t n = v.NearestInt64();
    if (n < INT32_MIN || n > INT32_MAX) ThrowFloatInvalidOperation();
    return static_cast<std::int32_t>(n);
}

// Decimal rendering for diagnostics and tests ("%.*Lg"-like, locale free).
std::string ToDecimalString(Extended80 v, int significantDigits);

// RoundToInt32(TruncateToWhole(v)) in one step: the same result, the same
// failure, without forming the whole Extended80 in between.
inline std::int32_t TruncateToInt32(Extended80 v) {
    if (!(v > Extended80::FromInt(-(std::int64_t{1} << 32)) && v < Extended80::FromInt(std::int64_t{1} << 32)))
        return RoundToInt32(TruncateToWhole(v));
    const std::int64_t n = v.TruncatedInt64();
    if (n < INT32_MIN || n > INT32_MAX) ThrowFloatInvalidOperation();
    return static_cast<std::int32_t>(n);
}

}  // namespace ladder
