// The integer backend's arithmetic: every result worked out exactly (or, for
// 2^w, to far more bits than the format keeps) in 128-bit integers and then
// rounded once, as the x87 rounds. Needs no long double and no library, so
// it builds for any processor whose compiler has a 128-bit integer type.
#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#include "Extended80.h"
#include "WideRounding.h"

namespace ladder {

namespace {

using wide::LeadingZeros;
using wide::Wide;

// In the decoded convention (significand x 2^(exponent - 64), top bit set):
// the smallest normal value is 2^-16382 and the largest finite lies below 2^16384.
constexpr int kMinNormalExponent = 1 - format80::kExponentBias + 1;
constexpr int kMaxExponent = format80::kMaxFiniteBiasedExponent - format80::kExponentBias + 1;

constexpr Wide kTop = Wide{1} << 127;

// n >> shift, any bit shifted out kept as a set lowest bit ("sticky"), so
// that a later rounding still sees that the value lies above the cut.
Wide ShiftRightJamming(Wide n, long shift) {
    if (shift <= 0) return n;
    if (shift >= 128) return n != 0;
    return (n >> shift) | ((n & ((Wide{1} << shift) - 1)) != 0);
}

// The 256-bit product of two 128-bit numbers, as high and low halves.
struct Product256 {
    Wide high, low;
};

Product256 Multiply128(Wide a, Wide b) {
    const auto a0 = static_cast<std::uint64_t>(a), a1 = static_cast<std::uint64_t>(a >> 64);
    const auto b0 = static_cast<std::uint64_t>(b), b1 = static_cast<std::uint64_t>(b >> 64);
    const Wide p00 = static_cast<Wide>(a0) * b0, p01 = static_cast<Wide>(a0) * b1;
    const Wide p10 = static_cast<Wide>(a1) * b0, p11 = static_cast<Wide>(a1) * b1;
    // The middle column, with its carries into the high half.
    const Wide middle = (p00 >> 64) + static_cast<std::uint64_t>(p01) + static_cast<std::uint64_t>(p10);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (middle >> 64), (middle << 64) | static_cast<std::uint64_t>(p00)};
}

}  // namespace

struct Extended80Arithmetic {
    using Kind = Extended80::Kind;
    using Decoded = Extended80::Decoded;

    static Extended80 Infinity(bool negative) {
        return Extended80::FromParts(negative, format80::kExponentMask, format80::kIntegerBit);
    }
    static Extended80 DefaultNaN() {  // what the x87 gives for an invalid operation when it is masked
        return Extended80::FromParts(true, format80::kExponentMask, format80::kDefaultNaNSignificand);
    }
    static Extended80 Zero(bool negative) { return Extended80::FromParts(negative, 0, 0); }

    // (-1)^negative x w x 2^(exponent - 128), w's top bit set, rounded to a
    // 64-bit significand (nearest, ties to even) as an x87 result: too large
    // fails, too small becomes subnormal or zero with a single rounding.
    static Extended80 Round(bool negative, long exponent, Wide w) {
        if (exponent < kMinNormalExponent) [[unlikely]] {
            // A subnormal keeps the bits from 2^-16445 up; they are rounded
            // once, at that place.
            w = ShiftRightJamming(w, kMinNormalExponent - exponent);
            exponent = kMinNormalExponent;
        }
        std::uint64_t m = static_cast<std::uint64_t>(w >> 64);
        const auto rest = static_cast<std::uint64_t>(w);
        if (wide::RoundsUp(m, rest)) {
            if (++m == 0) {
                m = format80::kIntegerBit;
                ++exponent;
            }
        }
        if (exponent > kMaxExponent) ThrowFloatOverflow();
        // Without its integer bit the significand is subnormal (a carry into
        // that bit made it the smallest normal value).
        const long biased = (m & format80::kIntegerBit) ? exponent - 1 + format80::kExponentBias : 0;
        return Extended80::FromParts(negative, static_cast<std::uint16_t>(biased), m);
    }

    // A finite value in the canonical encoding (a pseudo-denormal becomes normal).
    static Extended80 Canonical(const Decoded& d) {
        return Round(d.negative, d.exponent, static_cast<Wide>(d.significand) << 64);
    }

    static Extended80 Add(Decoded x, Decoded y) {
        if (x.kind != Kind::Finite || y.kind != Kind::Finite) [[unlikely]] {
            if (x.kind == Kind::NaN || y.kind == Kind::NaN) ThrowFloatInvalidOperation();
            if (x.kind == Kind::Infinite || y.kind == Kind::Infinite) {
                if (x.kind == y.kind && x.negative != y.negative) ThrowFloatInvalidOperation();  // inf - inf
                ThrowFloatOverflow();
            }
            if (x.kind == Kind::Zero && y.kind == Kind::Zero) return Zero(x.negative && y.negative);
            return Canonical(x.kind == Kind::Zero ? y : x);
        }
        if (x.exponent < y.exponent || (x.exponent == y.exponent && x.significand < y.significand)) std::swap(x, y);
        // The larger one below a spare bit for the carry; the smaller aligned
        // to it, exact while within the 128 bits. Beyond them only a sticky
        // bit is kept: the result is then rounded at least 60 bits above it,
        // and nothing but a cancellation of one bit can happen.
        const Wide larger = static_cast<Wide>(x.significand) << 63;
        const Wide smaller = ShiftRightJamming(static_cast<Wide>(y.significand) << 63, x.exponent - y.exponent);
        Wide sum = x.negative == y.negative ? larger + smaller : larger - smaller;
        if (sum == 0) return Zero(false);  // an exact cancellation gives +0
        const int shift = LeadingZeros(sum);
        return Round(x.negative, static_cast<long>(x.exponent) + 1 - shift, sum << shift);
    }

    static Extended80 Multiply(const Decoded& x, const Decoded& y) {
        const bool negative = x.negative != y.negative;
        if (x.kind != Kind::Finite || y.kind != Kind::Finite) [[unlikely]] {
            if (x.kind == Kind::NaN || y.kind == Kind::NaN) ThrowFloatInvalidOperation();
            if (x.kind == Kind::Infinite || y.kind == Kind::Infinite) {
                if (x.kind == Kind::Zero || y.kind == Kind::Zero) ThrowFloatInvalidOperation();  // inf x 0
                ThrowFloatOverflow();
            }
            return Zero(negative);
        }
        Wide product = static_cast<Wide>(x.significand) * y.significand;
        long exponent = static_cast<long>(x.exponent) + y.exponent;
        if (!(product & kTop)) {
            product <<= 1;
            --exponent;
        }
        return Round(negative, exponent, product);
    }

    // y is not zero (the operator has failed on that already).
    static Extended80 Divide(const Decoded& x, const Decoded& y) {
        const bool negative = x.negative != y.negative;
        if (x.kind != Kind::Finite || y.kind != Kind::Finite) [[unlikely]] {
            if (x.kind == Kind::NaN || y.kind == Kind::NaN) ThrowFloatInvalidOperation();
            if (x.kind == Kind::Infinite) {
                if (y.kind == Kind::Infinite) ThrowFloatInvalidOperation();  // inf / inf
                ThrowFloatOverflow();
            }
            return Zero(negative);  // zero / finite, finite / inf
        }
        // 64 or 65 quotient bits, then one more from the remainder, so that
        // the rounding bit is always known; what is left is sticky.
        const Wide numerator = static_cast<Wide>(x.significand) << 64;
        Wide quotient = numerator / y.significand;
        Wide remainder = numerator % y.significand;
        remainder <<= 1;
        quotient <<= 1;
        if (remainder >= y.significand) {
            quotient |= 1;
            remainder -= y.significand;
        }
        // x / y = quotient x 2^(x.exponent - y.exponent - 65), plus the remainder.
        const int shift = LeadingZeros(quotient);
        return Round(negative, static_cast<long>(x.exponent) - y.exponent + 63 - shift,
                     (quotient << shift) | (remainder != 0));
    }

    static Extended80 Scaled(const Decoded& d, int n) {
        if (d.kind == Kind::NaN) ThrowFloatInvalidOperation();
        if (d.kind == Kind::Infinite) ThrowFloatOverflow();
        // Far below the subnormals everything rounds to zero; keep the exponent sane.
        const long long exponent = std::max(static_cast<long long>(d.exponent) + n, static_cast<long long>(kMinNormalExponent) - 200);
        if (exponent > kMaxExponent) ThrowFloatOverflow();
        return Round(d.negative, static_cast<long>(exponent), static_cast<Wide>(d.significand) << 64);
    }

    // 2^w - 1 for 0 < |w| <= 1, rounded once into the format. With y = w ln 2
    // it is y (1 + y/2! + y^2/3! + ...); the series is summed in fixed point
    // to about 2^-120, so the rounding is the correct one unless the exact
    // value lies within that of a midpoint between two 64-bit significands.
    static Extended80 PowerOfTwoMinusOne(const Decoded& w) {
        // ln 2 x 2^128, to nearest.
        constexpr Wide kLn2 = (static_cast<Wide>(0xB17217F7D1CF79ABULL) << 64) | 0xC9E3B39803F2F6AFULL;
        // y = |w| ln 2 as y_ x 2^(yExponent - 128), y_ normalized: the top 128
        // bits of the 192-bit product.
        const Wide low = static_cast<Wide>(w.significand) * static_cast<std::uint64_t>(kLn2);
        const Wide high = static_cast<Wide>(w.significand) * static_cast<std::uint64_t>(kLn2 >> 64);
        Wide y = high + (low >> 64);
        const std::uint64_t below = static_cast<std::uint64_t>(low);
        int yExponent = w.exponent;
        if (!(y & kTop)) {
            y = (y << 1) | (below >> 63);
            --yExponent;
        }

        // The series in signed fixed point with 125 fraction bits.
        constexpr int kFraction = 125;
        using Fixed = __int128;
        const Fixed yFixed = [&]() -> Fixed {
            const int shift = 3 - yExponent;  // |y| < 1, so yExponent <= 0
            const Fixed magnitude = shift >= 128 ? 0 : static_cast<Fixed>(y >> shift);
            return w.negative ? -magnitude : magnitude;
        }();
        Fixed sum = kSeriesCoefficients[kSeriesTerms - 1];
        for (int n = kSeriesTerms - 2; n >= 0; --n) sum = kSeriesCoefficients[n] + MultiplyFixed(yFixed, sum, kFraction);

        // (2^w - 1) = y x sum; sum lies near 1 (0.7 to 1.5).
        const Product256 p = Multiply128(y, static_cast<Wide>(sum));
        const int shift = LeadingZeros(p.high);  // at most 5: y_ >= 2^127, sum x 2^125 > 2^124
        const Wide top = shift == 0 ? p.high : (p.high << shift) | (p.low >> (128 - shift));
        const bool sticky = (p.low << shift) != 0;
        return Round(w.negative, static_cast<long>(yExponent) + 3 - shift, top | sticky);
    }

private:
    // a x b / 2^fraction for signed fixed-point numbers below 2^126 in
    // magnitude, truncated toward zero.
    static __int128 MultiplyFixed(__int128 a, __int128 b, int fraction) {
        const bool negative = (a < 0) != (b < 0);
        const Product256 p = Multiply128(a < 0 ? -static_cast<Wide>(a) : static_cast<Wide>(a),
                                         b < 0 ? -static_cast<Wide>(b) : static_cast<Wide>(b));
        const auto magnitude = static_cast<__int128>((p.high << (128 - fraction)) | (p.low >> fraction));
        return negative ? -magnitude : magnitude;
    }

    // 1/(n+1)! x 2^125, to nearest, for n = 0 .. 29: enough terms for |y| <= ln 2.
    static constexpr int kSeriesTerms = 30;
    static constexpr auto kSeriesCoefficients = [] {
        std::array<__int128, kSeriesTerms> c{};
        Wide factorial = 1;
        for (int n = 0; n < kSeriesTerms; ++n) {
            factorial *= static_cast<Wide>(n + 1);
            const Wide one = Wide{1} << 125;
            c[n] = static_cast<__int128>((one + factorial / 2) / factorial);
        }
        return c;
    }();
};

Extended80 Extended80::Add(Extended80 a, Extended80 b) { return Extended80Arithmetic::Add(a.Decode(), b.Decode()); }
Extended80 Extended80::Subtract(Extended80 a, Extended80 b) {
    return Extended80Arithmetic::Add(a.Decode(), (-b).Decode());
}
Extended80 Extended80::Multiply(Extended80 a, Extended80 b) {
    return Extended80Arithmetic::Multiply(a.Decode(), b.Decode());
}
Extended80 Extended80::Divide(Extended80 a, Extended80 b) { return Extended80Arithmetic::Divide(a.Decode(), b.Decode()); }

Extended80 Extended80::ScaledByPowerOfTwo(int n) const {
    const Decoded d = Decode();
    if (d.kind == Kind::Zero) return *this;
    return Extended80Arithmetic::Scaled(d, n);
}

Extended80 Extended80::PowerOfTwo(Extended80 w) {
    Decoded d = w.Decode();
    switch (d.kind) {
        case Kind::NaN: return Extended80Arithmetic::DefaultNaN();
        case Kind::Infinite: return d.negative ? Extended80() : Extended80Arithmetic::Infinity(false);
        case Kind::Zero: return FromInt(1);
        case Kind::Finite: break;
    }
    // Beyond |w| = 1 (never so in the engine) the whole part goes to scaling.
    int whole = 0;
    if (d.exponent > 1 || (d.exponent == 1 && d.significand != format80::kIntegerBit)) {
        const Extended80 k = w.RoundedToWhole();
        constexpr std::int64_t kFar = 40000;  // the scaling over- or underflows beyond this anyway
        const std::int64_t n = k > FromInt(kFar) ? kFar : k < FromInt(-kFar) ? -kFar : k.NearestInt64();
        whole = static_cast<int>(n);
        d = (w - FromInt(n)).Decode();
        if (d.kind == Kind::Zero) return FromInt(1).ScaledByPowerOfTwo(whole);
    }
    const Extended80 fraction = Extended80Arithmetic::PowerOfTwoMinusOne(d);
    const Extended80 power = fraction + FromInt(1);
    return whole == 0 ? power : power.ScaledByPowerOfTwo(whole);
}

}  // namespace ladder
