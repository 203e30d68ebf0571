#pragma once
// The expected score of a player rated A against a player rated B:
// 1 / (1 + 10^((B - A) / 400)), in Extended80, with the power and the quotient
// each stored through the six-byte Float48 real.

#include <cstdint>

#include "Extended80.h"
#include "Float48.h"
#include "WinExpectancyTable.h"

namespace ladder {

// 1/400 rounded to Extended80 (a little below 1/400).
inline constexpr Extended80 kScaleConstant = Extended80::FromParts(false, 0x3FF6, 0xA3D70A3D70A3D70AULL);
// The x87 constants ln 2, log2 10 and log2 e, each rounded to nearest.
inline constexpr Extended80 kLn2 = Extended80::FromParts(false, 0x3FFE, 0xB17217F7D1CF79ACULL);
inline constexpr Extended80 kLog2Ten = Extended80::FromParts(false, 0x4000, 0xD49A784BCD1B8AFEULL);
inline constexpr Extended80 kLog2E = Extended80::FromParts(false, 0x3FFF, 0xB8AA3B295C17F0BCULL);

// 10^x: exactly 1 for 0, square-and-multiply for whole x, 2^(x log2 10)
// otherwise. Throws FloatOverflowError beyond the Extended80 range.
Extended80 Power10(Extended80 x);

// The expected score for a rating difference B - A by the full computation.
Extended80 DirectWinExpectancy(std::int32_t difference);

// ratingB - ratingA wrapped modulo 2^32: the difference every expectancy
// is computed from.
constexpr std::int32_t RatingDifference(std::int32_t ratingA, std::int32_t ratingB) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ratingB) - static_cast<std::uint32_t>(ratingA));
}

// The expected score of ratingA against ratingB, in (0, 1] and exactly a
// Float48 value. Throws FloatOverflowError when ratingB - ratingA (wrapped to
// 32 bits) is 15293 or more, or a multiple of 400 at or below -1973200.
// A build that evaluates only a few per run (the web page's) may leave the
// table out with LADDER_WIN_EXPECTANCY_WITHOUT_TABLE: the same values, each
// computed when asked.
inline Extended80 WinExpectancy(std::int32_t ratingA, std::int32_t ratingB) {
    const std::int32_t d = RatingDifference(ratingA, ratingB);
#if !defined(LADDER_WIN_EXPECTANCY_WITHOUT_TABLE)
    if (d >= kFirstTabledDifference && d <= kLastTabledDifference) [[likely]]
        return detail::FromTableEntry(detail::TableEntry(d));
#endif
    return DirectWinExpectancy(d);
}

namespace detail {
// WinExpectancy for a difference in the tabled range, as its parts.
inline ExpectancyParts TabledWinExpectancyParts(std::int32_t difference) {
#if !defined(LADDER_WIN_EXPECTANCY_WITHOUT_TABLE)
    return DecodeTableEntry(TableEntry(difference));
#else
    const Extended80 v = DirectWinExpectancy(difference);
    return {v.Significand(), v.BiasedExponent()};
#endif
}

// WinExpectancy(ratingA, ratingB) as its parts, the tabled ones decoded
// without forming the Extended80.
inline ExpectancyParts WinExpectancyParts(std::int32_t ratingA, std::int32_t ratingB) {
    const std::int32_t d = RatingDifference(ratingA, ratingB);
#if !defined(LADDER_WIN_EXPECTANCY_WITHOUT_TABLE)
    if (d >= kFirstTabledDifference && d <= kLastTabledDifference) [[likely]]
        return DecodeTableEntry(TableEntry(d));
#endif
    const Extended80 v = DirectWinExpectancy(d);
    return {v.Significand(), v.BiasedExponent()};
}
}  // namespace detail

}  // namespace ladder
