#pragma once
// Extended80: the 80-bit double-extended binary format. Every intermediate
// value of the engine is one; every operation rounds to a 64-bit significand,
// to nearest with ties to even. Overflow, invalid operations and division by
// zero throw; underflow is quiet (subnormal or zero).
//
// The algorithms use only this interface, so the backend below can be swapped
// without touching them. The build names one (engine/CMakeLists.txt, which
// also chooses it when CMake's LADDER_EXTENDED_BACKEND leaves it open):
//   LADDER_EXTENDED_NATIVE   the x87 long double (x86 processors)
//   LADDER_EXTENDED_INTEGER  plain integer arithmetic (any processor, WebAssembly)
//   LADDER_EXTENDED_MPFR     MPFR

#include <cfloat>
#include <cstdint>
#include <string>

#include "Extended80Format.h"
#include "Failures.h"

#if !defined(LADDER_EXTENDED_NATIVE) && !defined(LADDER_EXTENDED_INTEGER) && !defined(LADDER_EXTENDED_MPFR)
#error "no Extended80 backend named: link ladder::engine, whose build names one"
#endif

#if defined(LADDER_EXTENDED_NATIVE)
#include "Extended80Native.h"
#else
#include "Extended80Bits.h"
#endif

namespace ladder {

inline constexpr Extended80 kOne = Extended80::FromInt(1);

// v rounded toward zero to a whole number (2.9 -> 2, -2.9 -> -2).
inline Extended80 TruncateToWhole(Extended80 v) { return v.TruncatedToWhole(); }

// Whether v lies strictly between -2^32 and 2^32, where both conversions to a
// 64-bit integer are exact and a 32-bit result can be told from an
// out-of-range one. Written so that a NaN lies outside.
inline bool WithinInt32Reach(Extended80 v) {
    return v > Extended80::FromInt(-(std::int64_t{1} << 32)) && v < Extended80::FromInt(std::int64_t{1} << 32);
}

// v rounded to nearest, ties to even, as a 32-bit integer; outside the 32-bit
// range this is an invalid operation.
inline std::int32_t RoundToInt32(Extended80 v) {
    if (!WithinInt32Reach(v)) ThrowFloatInvalidOperation();
    const std::int64_t n = v.NearestInt64();
    if (n < INT32_MIN || n > INT32_MAX) ThrowFloatInvalidOperation();
    return static_cast<std::int32_t>(n);
}

// RoundToInt32(TruncateToWhole(v)) in one step: the same result, the same
// failure, without forming the whole Extended80 in between.
inline std::int32_t TruncateToInt32(Extended80 v) {
    if (!WithinInt32Reach(v)) return RoundToInt32(TruncateToWhole(v));
    const std::int64_t n = v.TruncatedInt64();
    if (n < INT32_MIN || n > INT32_MAX) ThrowFloatInvalidOperation();
    return static_cast<std::int32_t>(n);
}

// v in decimal with the given number of significant digits (1 to 36), as
// printf's "%.*Lg" writes an x87 long double in the "C" locale: exact,
// rounded to nearest with ties to even, whatever the backend and the
// process locale. For diagnostics and tests.
std::string ToDecimalString(Extended80 v, int significantDigits);

}  // namespace ladder
