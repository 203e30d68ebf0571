#pragma once
// Float48: the six-byte real every win expectancy is stored through.
// Byte 0 the exponent (bias 129, 0 means zero), bytes 1-5 a 39-bit fraction
// under a hidden bit, bit 7 of byte 5 the sign.

#include <array>
#include <cstdint>

#include "Extended80.h"

namespace ladder {

struct Float48 {
    std::array<std::uint8_t, 6> bytes{};
    friend bool operator==(const Float48&, const Float48&) = default;
};

inline constexpr int kFloat48Bias = 129;
// The significand with its hidden bit: the upper 40 of Extended80's 64.
inline constexpr int kFloat48SignificandBits = 40;

// Rounds to a 40-bit significand, ties away from zero. Throws
// FloatOverflowError when the value is beyond the Float48 range; values below
// it become zero (six zero bytes, no sign).
Float48 ToFloat48(Extended80 v);

// Exact.
Extended80 FromFloat48(const Float48& y);

}  // namespace ladder
