#include "WinExpectancy.h"

namespace ladder {

namespace {

constexpr int kFloat48Bias = 129;
constexpr int kFloat48SignificandBits = 40;
constexpr std::uint64_t kHiddenBit40 = 1ULL << (kFloat48SignificandBits - 1);
// The Float48 significand's place in the 64-bit one.
constexpr int kDroppedBits = format80::kSignificandBits - kFloat48SignificandBits;

constexpr Extended80 kTen = Extended80::FromInt(10);
constexpr Extended80 kLargestWholeExponent = Extended80::FromInt(2147483647);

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
    if (s == (1ULL << kFloat48SignificandBits)) {
        s = kHiddenBit40;
        ++exponent;
    }
    const int e = exponent + kFloat48Bias;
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
    f &= kHiddenBit40 - 1;
    const bool negative = y.bytes[5] & 0x80;
    return Extended80::FromParts(negative, static_cast<std::uint16_t>(e - kFloat48Bias + format80::kExponentBias),
                                 format80::kIntegerBit | (f << kDroppedBits));
}

Extended80 Power10(Extended80 x) {
    if (x.IsZero()) return kOne;

    const Extended80 k = x.RoundedToWhole();
    if (k == x && k <= kLargestWholeExponent && k >= -kLargestWholeExponent) {
        const std::int64_t whole = k.NearestInt64();
        std::uint64_t n = whole < 0 ? -whole : whole;
        Extended80 r = kOne;
        Extended80 b = kTen;
        // No square beyond the highest set bit: every intermediate stays <= 10^|k|,
        // so a too-large |k| overflows before any reciprocal is taken.
        for (;;) {
            if (n & 1) r = r * b;
            n >>= 1;
            if (n == 0) break;
            b = b * b;
        }
        return whole < 0 ? kOne / r : r;
    }

    // 10^x = 2^t with t = x log2 10, as the x87 forms it: an integer part m
    // applied by scaling, a fraction w with |w| <= 1/2 through 2^w.
    const Extended80 l = kLn2 * kLog2Ten;
    const Extended80 t = (x * l) * kLog2E;
    const Extended80 m = t.RoundedToWhole();
    const Extended80 w = t - m;
    // Beyond +-40000 the scaling over- or underflows whatever the fraction is.
    const Extended80 limit = Extended80::FromInt(40000);
    const int scale = m > limit ? 40000 : m < -limit ? -40000 : static_cast<int>(m.NearestInt64());
    return Extended80::PowerOfTwo(w).ScaledByPowerOfTwo(scale);
}

Extended80 DirectWinExpectancy(std::int32_t difference) {
    const Extended80 x = Extended80::FromInt(difference) * kScaleConstant;
    const Extended80 p = Power10(x);
    const Float48 stored = ToFloat48(p);
    const Extended80 u = FromFloat48(stored) + kOne;
    const Extended80 q = kOne / u;
    return FromFloat48(ToFloat48(q));
}

}  // namespace ladder
