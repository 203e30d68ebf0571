#pragma once
// Portable backends: the ten bytes held as integers, every operation rounded
// to a 64-bit significand (nearest-even) with the x87 exponent range and
// subnormals, the way the x87 rounds. Give the native backend's bits on any
// processor, whatever its long double is. The arithmetic lives in one of
//   Extended80Integer.cpp  plain integer arithmetic (no long double, no library)
//   Extended80Mpfr.cpp     MPFR at 64-bit precision
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Extended80Format.h"
#include "Failures.h"
#if defined(__SIZEOF_INT128__)
#include "WideRounding.h"
#endif

namespace ladder {

class Extended80 {
public:
    constexpr Extended80() = default;

    static constexpr Extended80 FromInt(std::int64_t n) {
        return FromMagnitude(n < 0, n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
    }

    // Fields of the format: sign, 15-bit biased exponent, 64-bit significand
    // with its explicit integer bit.
    static constexpr Extended80 FromParts(bool negative, std::uint16_t biasedExponent, std::uint64_t significand) {
        Extended80 v;
        v.significand_ = significand;
        v.top_ = format80::Top(negative, biasedExponent);
        return v;
    }
    constexpr bool Negative() const { return top_ & format80::kSignBit; }
    constexpr std::uint16_t BiasedExponent() const { return top_ & format80::kExponentMask; }
    constexpr std::uint64_t Significand() const { return significand_; }

    // The ten bytes as they lie in memory, little-endian.
    constexpr std::array<std::uint8_t, 10> Bytes() const {
        std::array<std::uint8_t, 10> b{};
        for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(significand_ >> (8 * i));
        b[8] = static_cast<std::uint8_t>(top_);
        b[9] = static_cast<std::uint8_t>(top_ >> 8);
        return b;
    }

    constexpr bool IsZero() const { return Decode().kind == Kind::Zero; }
    constexpr bool IsFinite() const {
        const Kind k = Decode().kind;
        return k == Kind::Zero || k == Kind::Finite;
    }
    constexpr bool IsSubnormal() const { return BiasedExponent() == 0 && significand_ != 0; }

    // Ordinary operands and results take the exact integer paths below,
    // inline; everything else (zeros, subnormals, infinities, NaNs, results
    // out of the normal range) goes to the backend.
    friend Extended80 operator+(Extended80 a, Extended80 b) {
        Extended80 r;
        return TryAddNormal(a, b, r) ? r : Add(a, b);
    }
    friend Extended80 operator-(Extended80 a, Extended80 b) {
        Extended80 r;
        return TryAddNormal(a, -b, r) ? r : Subtract(a, b);
    }
    friend Extended80 operator*(Extended80 a, Extended80 b) {
        Extended80 r;
        return TryMultiplyNormal(a, b, r) ? r : Multiply(a, b);
    }
    friend Extended80 operator/(Extended80 a, Extended80 b) {
        if (b.IsZero()) [[unlikely]] {
            if (a.IsZero() || a.Decode().kind == Kind::NaN) ThrowFloatInvalidOperation();
            ThrowFloatDivisionByZero();
        }
        return Divide(a, b);
    }
    // As the x87 does it: the sign bit flips, whatever the value.
    constexpr Extended80 operator-() const {
        Extended80 v = *this;
        v.top_ ^= format80::kSignBit;
        return v;
    }

    friend constexpr bool operator==(Extended80 a, Extended80 b) { return (a <=> b) == 0; }
    friend constexpr std::partial_ordering operator<=>(Extended80 a, Extended80 b) {
        if (a.IsNormal() && b.IsNormal()) {
            if (a.Negative() != b.Negative()) return a.Negative() ? std::partial_ordering::less : std::partial_ordering::greater;
            const auto magnitude = a.BiasedExponent() != b.BiasedExponent() ? a.BiasedExponent() <=> b.BiasedExponent()
                                                                            : a.significand_ <=> b.significand_;
            return a.Negative() ? 0 <=> magnitude : magnitude;
        }
        const Decoded x = a.Decode(), y = b.Decode();
        if (x.kind == Kind::NaN || y.kind == Kind::NaN) return std::partial_ordering::unordered;
        const int sx = x.kind == Kind::Zero ? 0 : x.negative ? -1 : 1;
        const int sy = y.kind == Kind::Zero ? 0 : y.negative ? -1 : 1;
        if (sx != sy || sx == 0) return sx <=> sy;
        // Same sign: compare magnitudes, an infinity above every exponent.
        const auto magnitude = x.kind != y.kind ? (x.kind == Kind::Infinite ? 1 : -1) <=> 0
                               : x.kind == Kind::Infinite ? std::strong_ordering::equal
                               : x.exponent != y.exponent ? x.exponent <=> y.exponent
                                                          : x.significand <=> y.significand;
        return sx > 0 ? magnitude : 0 <=> magnitude;
    }

    // Whole-number roundings; both exact.
    constexpr Extended80 RoundedToWhole() const { return ToWhole(true); }
    constexpr Extended80 TruncatedToWhole() const { return ToWhole(false); }

    // Toward zero, for a value within (-2^62, 2^62) (caller checks). Beyond
    // 64 bits, like the x87, the integer indefinite.
    constexpr std::int64_t TruncatedInt64() const {
        const Decoded d = Decode();
        if (d.kind == Kind::Zero) return 0;
        if (d.kind != Kind::Finite || d.exponent > 64) return INT64_MIN;
        const std::uint64_t n = d.exponent <= 0 ? 0 : d.significand >> (64 - d.exponent);
        if (n >> 63) return INT64_MIN;  // -2^63 itself, or out of range
        return d.negative ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n);
    }

    // Nearest whole number, ties to even, for a value within (-2^62, 2^62)
    // (caller checks). Beyond 64 bits, like the x87, the integer indefinite.
    constexpr std::int64_t NearestInt64() const {
        const Decoded d = Decode();
        if (d.kind == Kind::Zero) return 0;
        if (d.kind != Kind::Finite || d.exponent > 64) return INT64_MIN;
        const std::uint64_t n = ShiftRightToNearestEven(d.significand, 64 - d.exponent);
        if (n >> 63) return INT64_MIN;  // -2^63 itself, or out of range
        return d.negative ? -static_cast<std::int64_t>(n) : static_cast<std::int64_t>(n);
    }

    // this x 2^n, one rounding (only when the result is subnormal).
    Extended80 ScaledByPowerOfTwo(int n) const;

    // 2^w for |w| <= 1/2, to the accuracy of the format: as the x87 forms it,
    // 1 + (2^w - 1) with the difference and the sum each rounded.
    static Extended80 PowerOfTwo(Extended80 w);

    // For diagnostics and tests only: nothing in the engine's results goes
    // through it. Exact where long double is the x87 format or binary128;
    // elsewhere the nearest long double.
    long double ToLongDouble() const {
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && LDBL_MIN_EXP == -16381
        long double v = 0;
        const auto bytes = Bytes();
        std::memcpy(&v, bytes.data(), bytes.size());
        return v;
#else
        // Binary128 holds every value of the format; elsewhere this rounds.
        const Decoded d = Decode();
        switch (d.kind) {
            case Kind::Zero: return Negative() ? -0.0L : 0.0L;
            case Kind::Infinite:
                return Negative() ? -std::numeric_limits<long double>::infinity()
                                  : std::numeric_limits<long double>::infinity();
            case Kind::NaN: return std::numeric_limits<long double>::quiet_NaN();
            case Kind::Finite: break;
        }
        const long double magnitude = std::ldexp(static_cast<long double>(d.significand), d.exponent - 64);
        return d.negative ? -magnitude : magnitude;
#endif
    }

private:
    static constexpr int kBias = format80::kExponentBias;

    enum class Kind : std::uint8_t { Zero, Finite, Infinite, NaN };

    // A value as significand x 2^(exponent - 64), the significand's top bit
    // set (MPFR's convention). Encodings the x87 rejects (unnormals,
    // pseudo-infinities) read as NaN; pseudo-denormals keep their value.
    struct Decoded {
        Kind kind = Kind::Zero;
        bool negative = false;
        int exponent = 0;
        std::uint64_t significand = 0;
    };

    constexpr Decoded Decode() const {
        Decoded d;
        d.negative = Negative();
        const int e = BiasedExponent();
        if (e == format80::kExponentMask) {
            d.kind = significand_ == format80::kIntegerBit ? Kind::Infinite : Kind::NaN;
        } else if (e == 0) {
            if (significand_ == 0) return d;
            const int shift = std::countl_zero(significand_);
            d.kind = Kind::Finite;
            d.exponent = 1 - kBias + 1 - shift;
            d.significand = significand_ << shift;
        } else if (significand_ & format80::kIntegerBit) {
            d.kind = Kind::Finite;
            d.exponent = e - kBias + 1;
            d.significand = significand_;
        } else {
            d.kind = Kind::NaN;
        }
        return d;
    }

    // m / 2^shift rounded to nearest, ties to even.
    static constexpr std::uint64_t ShiftRightToNearestEven(std::uint64_t m, int shift) {
        if (shift <= 0) return m;
        if (shift > 64) return 0;
        if (shift == 64) return m > format80::kIntegerBit ? 1 : 0;
        const std::uint64_t whole = m >> shift;
        const std::uint64_t rest = m & ((1ULL << shift) - 1);
        const std::uint64_t half = 1ULL << (shift - 1);
        return whole + (rest > half || (rest == half && (whole & 1)));
    }

    constexpr Extended80 ToWhole(bool nearest) const {
        const Decoded d = Decode();
        // Infinities, NaNs and values from 2^63 up are whole already.
        if (d.kind != Kind::Finite || d.exponent >= 64) return *this;
        const int shift = 64 - d.exponent;
        std::uint64_t n;
        if (nearest) {
            n = ShiftRightToNearestEven(d.significand, shift);
        } else {
            n = shift >= 64 ? 0 : d.significand >> shift;
        }
        // A carry can reach 2^63 but no further: the value is below 2^63.
        return FromMagnitude(d.negative, n);
    }

    // (-1)^negative x m, exact; a zero keeps the sign.
    static constexpr Extended80 FromMagnitude(bool negative, std::uint64_t m) {
        if (m == 0) return FromParts(negative, 0, 0);
        const int shift = std::countl_zero(m);
        return FromParts(negative, static_cast<std::uint16_t>(kBias + 63 - shift), m << shift);
    }

    // Whether the encoding is a normal number: exponent 1 to 7FFE, integer bit set.
    constexpr bool IsNormal() const {
        return static_cast<unsigned>(BiasedExponent()) - 1u < static_cast<unsigned>(format80::kMaxFiniteBiasedExponent) &&
               (significand_ & format80::kIntegerBit);
    }

#if defined(__SIZEOF_INT128__)
    using Wide = wide::Wide;

    // n (top bit set) rounded to its upper 64 bits, nearest with ties to
    // even, with the biased exponent of n's top bit; false when the result
    // leaves the normal range.
    // Written without branches on the bits, which are as good as random.
    static constexpr bool RoundNormal(bool negative, int biased, Wide n, Extended80& result) {
        const auto kept = static_cast<std::uint64_t>(n >> 64);
        const auto rest = static_cast<std::uint64_t>(n);
        std::uint64_t m = kept + wide::RoundsUp(kept, rest);
        const bool carry = m < kept;  // all ones rounded up: 2^64 is 2^63 one binade higher
        m = carry ? format80::kIntegerBit : m;
        biased += carry;
        if (biased < 1 || biased > format80::kMaxFiniteBiasedExponent) return false;
        result = FromParts(negative, static_cast<std::uint16_t>(biased), m);
        return true;
    }

    static constexpr bool TryAddNormal(Extended80 a, Extended80 b, Extended80& result) {
        if (!a.IsNormal() || !b.IsNormal()) return false;
        if (a.BiasedExponent() < b.BiasedExponent() ||
            (a.BiasedExponent() == b.BiasedExponent() && a.significand_ < b.significand_)) {
            const Extended80 t = a;
            a = b;
            b = t;
        }
        const int distance = a.BiasedExponent() - b.BiasedExponent();
        if (distance > 63) return false;
        // Both below one spare bit for the carry: nothing is shifted out.
        const Wide larger = static_cast<Wide>(a.significand_) << 63;
        const Wide smaller = (static_cast<Wide>(b.significand_) << 63) >> distance;
        const Wide sum = a.Negative() == b.Negative() ? larger + smaller : larger - smaller;
        if (sum == 0) {
            result = Extended80();  // an exact cancellation gives +0
            return true;
        }
        const int shift = wide::LeadingZeros(sum);
        return RoundNormal(a.Negative(), a.BiasedExponent() + 1 - shift, sum << shift, result);
    }

    static constexpr bool TryMultiplyNormal(Extended80 a, Extended80 b, Extended80& result) {
        if (!a.IsNormal() || !b.IsNormal()) return false;
        // The product of the significands lies in [2^126, 2^128).
        Wide product = static_cast<Wide>(a.significand_) * b.significand_;
        const int low = 1 - static_cast<int>(product >> 127);  // 1 when the top bit is clear
        product <<= low;
        const int biased = a.BiasedExponent() + b.BiasedExponent() - kBias + 1 - low;
        return RoundNormal(a.Negative() != b.Negative(), biased, product, result);
    }
#else
    static constexpr bool TryAddNormal(Extended80, Extended80, Extended80&) { return false; }
    static constexpr bool TryMultiplyNormal(Extended80, Extended80, Extended80&) { return false; }
#endif

    static Extended80 Add(Extended80 a, Extended80 b);
    static Extended80 Subtract(Extended80 a, Extended80 b);
    static Extended80 Multiply(Extended80 a, Extended80 b);
    static Extended80 Divide(Extended80 a, Extended80 b);

    // The backend's arithmetic, befriended for the decoded view.
    friend struct Extended80Arithmetic;

    std::uint64_t significand_ = 0;
    std::uint16_t top_ = 0;  // sign in bit 15, biased exponent in bits 0-14
};

}  // namespace ladder
