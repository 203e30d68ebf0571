#pragma once
// Native backend: the x87 `long double` of x86 processors.
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <compare>
#include <cstdint>
#include <cstring>

#include "Extended80Format.h"
#include "Failures.h"

static_assert(LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384,
              "the native Extended80 backend needs the x87 80-bit long double");

namespace ladder {

class Extended80 {
public:
    constexpr Extended80() = default;

    static constexpr Extended80 FromInt(std::int64_t n) { return Extended80(static_cast<long double>(n)); }

    // Fields of the format: sign, 15-bit biased exponent, 64-bit significand
    // with its explicit integer bit.
    static constexpr Extended80 FromParts(bool negative, std::uint16_t biasedExponent, std::uint64_t significand) {
        // The ten bytes, then the padding that rounds long double up to its size.
        struct Raw {
            std::uint64_t significand;
            std::uint16_t top;
            std::uint16_t padding[(sizeof(long double) - 10) / 2];
        };
        static_assert(sizeof(Raw) == sizeof(long double));
        return Extended80(std::bit_cast<long double>(Raw{significand, format80::Top(negative, biasedExponent), {}}));
    }
    bool Negative() const { return Top() & format80::kSignBit; }
    std::uint16_t BiasedExponent() const { return Top() & format80::kExponentMask; }
    std::uint64_t Significand() const {
        std::uint64_t s;
        std::memcpy(&s, &value_, 8);
        return s;
    }

    // The ten bytes as they lie in memory, little-endian.
    std::array<std::uint8_t, 10> Bytes() const {
        std::array<std::uint8_t, 10> b{};
        std::memcpy(b.data(), &value_, 10);
        return b;
    }

    bool IsZero() const { return value_ == 0; }
    bool IsFinite() const { return std::isfinite(value_); }
    bool IsSubnormal() const { return std::fpclassify(value_) == FP_SUBNORMAL; }

    friend Extended80 operator+(Extended80 a, Extended80 b) { return Checked(a.value_ + b.value_); }
    friend Extended80 operator-(Extended80 a, Extended80 b) { return Checked(a.value_ - b.value_); }
    friend Extended80 operator*(Extended80 a, Extended80 b) { return Checked(a.value_ * b.value_); }
    friend Extended80 operator/(Extended80 a, Extended80 b) {
        if (b.value_ == 0) [[unlikely]] {
            if (a.value_ == 0 || std::isnan(a.value_)) ThrowFloatInvalidOperation();
            ThrowFloatDivisionByZero();
        }
        return Checked(a.value_ / b.value_);
    }
    Extended80 operator-() const { return Extended80(-value_); }

    friend bool operator==(Extended80 a, Extended80 b) { return a.value_ == b.value_; }
    friend std::partial_ordering operator<=>(Extended80 a, Extended80 b) { return a.value_ <=> b.value_; }

    // Whole-number roundings; both exact.
    Extended80 RoundedToWhole() const {
        // From 2^63 on a 64-bit significand has no fraction bits (and
        // infinities and NaN stay as they are). Below, |v| + 2^63 lies in
        // [2^63, 2^64), where the unit is 1: the sum rounds to nearest, ties
        // to even, and 2^63 is even, so the difference is the whole number.
        // Not roundevenl: the MinGW runtime has none.
        const long double magnitude = std::fabs(value_);
        if (!(magnitude < 0x1p63L)) return *this;
        const long double whole = (magnitude + 0x1p63L) - 0x1p63L;  // not reassociated: no fast-math
        return Extended80(std::copysign(whole, value_));
    }
    Extended80 TruncatedToWhole() const {
        // Small values stay in registers: the nearest whole number, then one
        // step toward zero if that went away from zero.
        if (!(value_ > -0x1p62L && value_ < 0x1p62L)) return Extended80(truncl(value_));
        long double whole = NearestWholeOfSmall(value_);
        if (value_ >= 0) {
            if (whole > value_) whole -= 1;
        } else if (whole < value_) {
            whole += 1;
        }
        return Extended80(whole == 0 ? std::copysign(0.0L, value_) : whole);
    }

    // Toward zero, for a value within (-2^62, 2^62) (caller checks); no
    // control-word switch (the SSE3 truncating store).
    std::int64_t TruncatedInt64() const {
#if defined(__x86_64__) || defined(__i386__)
        std::int64_t n;
        long double v = value_;
        __asm__("fisttpll %0" : "=m"(n) : "t"(v) : "st");
        return n;
#else
        return static_cast<std::int64_t>(value_);
#endif
    }

    // Nearest whole number, ties to even, for a value within (-2^62, 2^62)
    // (caller checks). One conversion in the established round-to-nearest mode.
    std::int64_t NearestInt64() const {
#if defined(__x86_64__) || defined(__i386__)
        std::int64_t n;
        long double v = value_;
        __asm__("fistpll %0" : "=m"(n) : "t"(v) : "st");
        return n;
#else
        return llrintl(value_);
#endif
    }

    // this x 2^n, one rounding (only when the result is subnormal).
    Extended80 ScaledByPowerOfTwo(int n) const { return Checked(ldexpl(value_, n)); }

    // 2^w for |w| <= 1/2, to the accuracy of the format.
    static Extended80 PowerOfTwo(Extended80 w) { return Extended80(exp2l(w.value_)); }

    // For diagnostics only: nothing in the engine's results goes through it.
    long double ToLongDouble() const { return value_; }

private:
    explicit constexpr Extended80(long double v) : value_(v) {}

    std::uint16_t Top() const {
        std::uint16_t t;
        std::memcpy(&t, reinterpret_cast<const unsigned char*>(&value_) + 8, 2);
        return t;
    }

    // Nearest whole number, ties to even, of |v| < 2^62: adding 1.5 x 2^63
    // leaves no fraction bits in a 64-bit significand, so the sum rounds.
    static long double NearestWholeOfSmall(long double v) {
        const long double shifted = v + 0x1.8p63L;  // not reassociated: no fast-math
        return shifted - 0x1.8p63L;
    }

    // The explicit checks that replace unmasked processor exceptions.
    static Extended80 Checked(long double r) {
        if (!std::isfinite(r)) [[unlikely]] {
            if (std::isnan(r)) ThrowFloatInvalidOperation();
            ThrowFloatOverflow();
        }
        return Extended80(r);
    }

    long double value_ = 0;
};

}  // namespace ladder
