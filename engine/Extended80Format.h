#pragma once
// The fields of the 80-bit double-extended format, named once for every
// backend and for the code that reads or writes the bits: ten bytes,
// little-endian, the 64-bit significand in bytes 0-7, the biased exponent in
// bits 0-14 of bytes 8-9 and the sign in bit 15.
#include <cstdint>

namespace ladder::format80 {

inline constexpr std::uint16_t kSignBit = 0x8000;
inline constexpr std::uint16_t kExponentMask = 0x7FFF;  // also the exponent field of infinities and NaNs
inline constexpr int kExponentBias = 16383;
inline constexpr int kMaxFiniteBiasedExponent = 0x7FFE;
inline constexpr int kSignificandBits = 64;
// The significand's integer bit, explicit in this format: set in every normal value.
inline constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
// The significand of the NaN the x87 gives for an invalid operation (with the
// sign set and the all-ones exponent): the integer bit and the quiet bit.
inline constexpr std::uint64_t kDefaultNaNSignificand = kIntegerBit | (kIntegerBit >> 1);

// The two bytes above the significand.
constexpr std::uint16_t Top(bool negative, std::uint16_t biasedExponent) {
    return static_cast<std::uint16_t>((biasedExponent & kExponentMask) | (negative ? kSignBit : 0));
}

}  // namespace ladder::format80
