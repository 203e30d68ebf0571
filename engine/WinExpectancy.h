#pragma once
// The expected score of a player rated A against a player rated B:
// 1 / (1 + 10^((B - A) / 400)), in Extended80, with the power and the quotient
// each stored through the six-byte Float48 real.

#include <array>
#include <cstddef>
#include <cstdint>

#include "Extended80.h"

namespace ladder {

// Six-byte real: byte 0 the exponent (bias 129, 0 means zero), bytes 1-5 a
// 39-bit fraction under a hidden bit, bit 7 of byte 5 the sign.
struct Float48 {
    std::array<std::uint8_t, 6> bytes{};
    friend bool operator==(const Float48&, const Float48&) = default;
};

// 1/400 rounded to Extended80 (a little below 1/400).
inline constexpr Extended80 kScaleConstant = Extended80::FromParts(false, 0x3FF6, 0xA3D70A3D70A3D70AULL);
// The x87 constants ln 2, log2 10 and log2 e, each rounded to nearest.
inline constexpr Extended80 kLn2 = Extended80::FromParts(false, 0x3FFE, 0xB17217F7D1CF79ACULL);
inline constexpr Extended80 kLog2Ten = Extended80::FromParts(false, 0x4000, 0xD49A784BCD1B8AFEULL);
inline constexpr Extended80 kLog2E = Extended80::FromParts(false, 0x3FFF, 0xB8AA3B295C17F0BCULL);

// Rounds to a 40-bit significand, ties away from zero. Throws
// FloatOverflowError when the value is beyond the Float48 range; values below
// it become zero (six zero bytes, no sign).
Float48 ToFloat48(Extended80 v);

// Exact.
Extended80 FromFloat48(const Float48& y);

// 10^x: exactly 1 for 0, square-and-multiply for whole x, 2^(x log2 10)
// otherwise. Throws FloatOverflowError beyond the Extended80 range.
Extended80 Power10(Extended80 x);

// The expected score for a rating difference B - A by the full computation.
Extended80 DirectWinExpectancy(std::int32_t difference);

// Differences whose result is neither exactly 1 nor a failure, which
// WinExpectancy serves from a table of the values DirectWinExpectancy gives.
inline constexpr std::int32_t kFirstTabledDifference = -4936;
inline constexpr std::int32_t kLastTabledDifference = 15292;
inline constexpr std::size_t kTabledDifferences = kLastTabledDifference - kFirstTabledDifference + 1;

namespace detail {
// DirectWinExpectancy of every tabled difference, first to last, each a
// positive Float48 value: the biased Extended80 exponent in bits 40-54, the
// upper 40 bits of the significand in bits 0-39 (the lower 24 are zero).
// Written by win_expectancy_table into WinExpectancyTable.cpp.
extern const std::uint64_t kWinExpectancyTable[kTabledDifferences];

constexpr std::uint64_t kTableSignificandMask = (std::uint64_t{1} << 40) - 1;

constexpr Extended80 FromTableEntry(std::uint64_t entry) {
    return Extended80::FromParts(false, static_cast<std::uint16_t>(entry >> 40), (entry & kTableSignificandMask) << 24);
}
}  // namespace detail

// The expected score of ratingA against ratingB, in (0, 1] and exactly a
// Float48 value. Throws FloatOverflowError when ratingB - ratingA (wrapped to
// 32 bits) is 15293 or more, or a multiple of 400 at or below -1973200.
inline Extended80 WinExpectancy(std::int32_t ratingA, std::int32_t ratingB) {
    // The difference wraps modulo 2^32.
    const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(ratingB) - static_cast<std::uint32_t>(ratingA));
    if (d >= kFirstTabledDifference && d <= kLastTabledDifference) [[likely]]
        return detail::FromTableEntry(detail::kWinExpectancyTable[d - kFirstTabledDifference]);
    return DirectWinExpectancy(d);
}

}  // namespace ladder
