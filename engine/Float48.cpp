/*
 * Converts between Extended80 and the six-byte real by moving the upper 40 significand bits and
 * rebasing the exponent. Storing rounds, so it can lose bits, fall to zero or throw. Reading only
 * puts the stored bits back in place.
 */
#include "Float48.h"

namespace ladder {

namespace {

constexpr std::uint64_t kHiddenBit40 = 1ULL << (kFloat48SignificandBits - 1);
// The Float48 significand's place in the 64-bit one.
constexpr int kDroppedBits = format80::kSignificandBits - kFloat48SignificandBits;

Float48 Zero48() { return Float48{}; }

}  // namespace

Float48 ToFloat48(Extended80 v) {
    if (!v.IsFinite()) ThrowFloatOverflow();
    const std::uint64_t m = v.Significand();
    // Zero and subnormal values (no integer bit) store as zero.
    if (v.BiasedExponent() == 0 || !(m & format80::kIntegerBit)) return Zero48();

    int exponent = v.BiasedExponent() - format80::kExponentBias;
    std::uint64_t s = m >> kDroppedBits;
    if (m & (1ULL << (kDroppedBits - 1))) ++s;  // ties away from zero: the bits below are not consulted
    // All ones rounded up reach 2^40: halve and raise the exponent, or f would become 2^39 and
    // land on the sign bit.
    if (s == (1ULL << kFloat48SignificandBits)) {
        s = kHiddenBit40;
        ++exponent;
    }
    const int e = exponent + kFloat48Bias;
    // Tested after the carry, which can lift e from 0 to 1 or from 255 to 256.
    if (e <= 0) return Zero48();
    if (e >= 256) ThrowFloatOverflow();

    const std::uint64_t f = s - kHiddenBit40;
    Float48 y;
    y.bytes[0] = static_cast<std::uint8_t>(e);
    for (int i = 0; i < 5; ++i) y.bytes[1 + i] = static_cast<std::uint8_t>(f >> (8 * i));
    if (v.Negative()) y.bytes[5] |= 0x80;
    return y;
}

Extended80 FromFloat48(const Float48& y) {
    const int e = y.bytes[0];
    if (e == 0) return Extended80();
    std::uint64_t f = 0;
    for (int i = 0; i < 5; ++i) f |= static_cast<std::uint64_t>(y.bytes[1 + i]) << (8 * i);
    // Drops bit 39, the sign, from the fraction.
    f &= kHiddenBit40 - 1;
    const bool negative = y.bytes[5] & 0x80;
    return Extended80::FromParts(negative, static_cast<std::uint16_t>(e - kFloat48Bias + format80::kExponentBias),
                                 format80::kIntegerBit | (f << kDroppedBits));
}

}  // namespace ladder
