// WinExpectancy against an independent evaluation on MPFR: 64-bit
// significands, the x87 exponent range with subnormals, 10^x by mpfr_exp10
// (correctly rounded) and the six-byte rounding done on values, not bits.
// Also the Extended80 arithmetic itself, whichever backend this build has.
#include <gtest/gtest.h>

#include <cstdint>  // before mpfr.h, for its intmax_t functions
#include <mpfr.h>

#include <optional>
#include <random>
#include <string>

#include "TestSupport.h"

using namespace ladder;
using ladder::testing::HexOf;
using ladder::testing::NeighbourOf;
using ladder::testing::Outcome;
using ladder::testing::Random;
using ladder::testing::RandomOperand;

namespace {

class Number {
public:
    explicit Number(mpfr_prec_t precision = 64) { mpfr_init2(v_, precision); }
    ~Number() { mpfr_clear(v_); }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;
    mpfr_ptr get() { return v_; }

private:
    mpfr_t v_;
};

// Rounds like the x87 with underflow masked; false on overflow.
bool Settle(mpfr_ptr r, int ternary) {
    ternary = mpfr_check_range(r, ternary, MPFR_RNDN);
    mpfr_subnormalize(r, ternary, MPFR_RNDN);
    return !mpfr_inf_p(r);
}

class Reference {
public:
    Reference() {
        mpfr_set_emin(-16444);  // 2^-16445, the smallest x87 subnormal, is 0.5 x 2^-16444
        mpfr_set_emax(16384);
        mpfr_set_ui_2exp(scale_.get(), 0xA3D70A3D70A3D70AULL, -72, MPFR_RNDN);
    }
    ~Reference() {
        mpfr_set_emin(mpfr_get_emin_min());
        mpfr_set_emax(mpfr_get_emax_max());
    }

    // nullopt for an overflow.
    std::optional<long double> WinExpectancy(std::int32_t d) {
        Number x, p, one, u, q;
        mpfr_set_si(x.get(), d, MPFR_RNDN);
        if (!Settle(x.get(), mpfr_mul(x.get(), x.get(), scale_.get(), MPFR_RNDN))) return std::nullopt;
        if (!Power10(p.get(), x.get())) return std::nullopt;
        if (!SixByte(p.get())) return std::nullopt;
        mpfr_set_ui(one.get(), 1, MPFR_RNDN);
        Settle(u.get(), mpfr_add(u.get(), p.get(), one.get(), MPFR_RNDN));
        Settle(q.get(), mpfr_div(q.get(), one.get(), u.get(), MPFR_RNDN));
        if (!SixByte(q.get())) return std::nullopt;
        return mpfr_get_ld(q.get(), MPFR_RNDN);
    }

private:
    bool Power10(mpfr_ptr r, mpfr_ptr x) {
        if (mpfr_zero_p(x)) return mpfr_set_ui(r, 1, MPFR_RNDN), true;
        if (mpfr_integer_p(x) && mpfr_cmpabs_ui(x, 2147483647UL) <= 0) {
            long k = mpfr_get_si(x, MPFR_RNDN);
            unsigned long n = k < 0 ? -k : k;
            Number b;
            mpfr_set_ui(r, 1, MPFR_RNDN);
            mpfr_set_ui(b.get(), 10, MPFR_RNDN);
            for (;;) {
                if (n & 1 && !Settle(r, mpfr_mul(r, r, b.get(), MPFR_RNDN))) return false;
                n >>= 1;
                if (!n) break;
                if (!Settle(b.get(), mpfr_mul(b.get(), b.get(), b.get(), MPFR_RNDN))) return false;
            }
            if (k < 0) Settle(r, mpfr_ui_div(r, 1, r, MPFR_RNDN));
            return true;
        }
        return Settle(r, mpfr_exp10(r, x, MPFR_RNDN));
    }

    // Rounds to 40 significant bits, ties away from zero, within 2^-128 to
    // below 2^127; tinier values become zero. False when too large.
    bool SixByte(mpfr_ptr v) {
        if (mpfr_zero_p(v) || mpfr_get_exp(v) < -16381) return mpfr_set_zero(v, 1), true;  // zero, subnormal
        Number low(40), rest, unit, rounded;
        mpfr_set(low.get(), v, MPFR_RNDZ);
        mpfr_sub(rest.get(), v, low.get(), MPFR_RNDN);  // exact
        mpfr_abs(rest.get(), rest.get(), MPFR_RNDN);
        mpfr_mul_2ui(rest.get(), rest.get(), 1, MPFR_RNDN);
        mpfr_set_ui_2exp(unit.get(), 1, mpfr_get_exp(low.get()) - 40, MPFR_RNDN);
        mpfr_set(rounded.get(), low.get(), MPFR_RNDN);
        if (mpfr_cmp(rest.get(), unit.get()) >= 0) {  // at or past half a unit: away from zero
            if (mpfr_signbit(v)) mpfr_sub(rounded.get(), rounded.get(), unit.get(), MPFR_RNDN);
            else mpfr_add(rounded.get(), rounded.get(), unit.get(), MPFR_RNDN);
        }
        if (mpfr_cmpabs(rounded.get(), Power(127)) >= 0) return false;
        if (mpfr_cmpabs(rounded.get(), Power(-128)) < 0) return mpfr_set_zero(v, 1), true;
        mpfr_set(v, rounded.get(), MPFR_RNDN);
        return true;
    }

    mpfr_ptr Power(long n) {
        mpfr_set_ui_2exp(power_.get(), 1, n, MPFR_RNDN);
        return power_.get();
    }

    Number power_;
    Number scale_;
};

void ExpectSame(Reference& ref, std::int32_t a, std::int32_t b) {
    const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(b) - static_cast<std::uint32_t>(a));
    const std::optional<long double> expected = ref.WinExpectancy(d);
    if (!expected) {
        EXPECT_THROW(WinExpectancy(a, b), FloatOverflowError) << a << " vs " << b;
        return;
    }
    const long double actual = WinExpectancy(a, b).ToLongDouble();
    ASSERT_EQ(actual, *expected) << a << " vs " << b;
}

}  // namespace

TEST(MpfrReference, EveryDifferenceFromMinus20000To20000) {
    Reference ref;
    for (std::int32_t d = -20000; d <= 20000; ++d) ExpectSame(ref, 0, d);
}

TEST(MpfrReference, RandomThirtyTwoBitPairsAndFarMultiplesOf400) {
    Reference ref;
    std::mt19937 random(20261215);
    std::uniform_int_distribution<std::int32_t> any(INT32_MIN, INT32_MAX);
    for (int i = 0; i < 5000; ++i) ExpectSame(ref, any(random), any(random));
    std::uniform_int_distribution<std::int32_t> multiple(-5368709, 5368709);
    for (int i = 0; i < 2000; ++i) ExpectSame(ref, 0, multiple(random) * 400);
    for (std::int32_t k : {-4931, -4932, -4933, -4934, 4931, 4932, 4933}) ExpectSame(ref, 0, 400 * k);
    for (std::int32_t d : {-15412, -15413, -15414, INT32_MIN, INT32_MAX, -1973199, -1973201}) ExpectSame(ref, 0, d);
}

namespace {

// Sets r (precision 64) to v exactly.
void SetExact(mpfr_ptr r, Extended80 v) {
    const int biased = v.BiasedExponent();
    mpfr_set_uj_2exp(r, v.Significand(), (biased ? biased : 1) - format80::kExponentBias - 63, MPFR_RNDN);
    if (v.Negative()) mpfr_neg(r, r, MPFR_RNDN);
}

// What an operation must give, as Outcome writes it: the bytes of r as an
// x87 value, or the failure.
std::string Expected(mpfr_ptr r) {
    if (mpfr_nan_p(r)) return "! Invalid floating point operation";
    if (mpfr_inf_p(r)) return "! Floating point overflow";
    const bool negative = mpfr_signbit(r);
    if (mpfr_zero_p(r)) return HexOf(Extended80::FromParts(negative, 0, 0));
    const long biased = mpfr_get_exp(r) - 1 + format80::kExponentBias;
    Number m;
    mpfr_abs(m.get(), r, MPFR_RNDN);
    mpfr_mul_2si(m.get(), m.get(), 64 - mpfr_get_exp(r), MPFR_RNDN);
    const std::uint64_t significand = mpfr_get_uj(m.get(), MPFR_RNDN);
    const Extended80 v = biased > 0 ? Extended80::FromParts(negative, static_cast<std::uint16_t>(biased), significand)
                                    : Extended80::FromParts(negative, 0, significand >> (1 - biased));
    return HexOf(v);
}

}  // namespace

// Every sum, difference, product and quotient of the format, rounded once
// to 64 bits with ties to even, subnormal or failing as the x87 does.
TEST(MpfrReference, Extended80ArithmeticOnRandomOperands) {
    Reference ref;  // sets the x87 exponent range
    Random random(77);
    using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);
    const struct {
        const char* name;
        Operation reference;
        Extended80 (*actual)(Extended80, Extended80);
    } operations[] = {
        {"+", mpfr_add, [](Extended80 a, Extended80 b) { return a + b; }},
        {"-", mpfr_sub, [](Extended80 a, Extended80 b) { return a - b; }},
        {"*", mpfr_mul, [](Extended80 a, Extended80 b) { return a * b; }},
        {"/", mpfr_div, [](Extended80 a, Extended80 b) { return a / b; }},
    };
    Number x, y, r;
    for (int i = 0; i < 100000; ++i) {
        const Extended80 a = RandomOperand(random);
        // Every other pair lies close together, so that differences cancel.
        const Extended80 b = i % 2 ? NeighbourOf(random, a) : RandomOperand(random);
        SetExact(x.get(), a);
        SetExact(y.get(), b);
        for (const auto& op : operations) {
            std::string expected;
            if (op.name[0] == '/' && mpfr_zero_p(y.get()))
                expected = mpfr_zero_p(x.get()) ? "! Invalid floating point operation" : "! Floating point division by zero";
            else
                Settle(r.get(), op.reference(r.get(), x.get(), y.get(), MPFR_RNDN)), expected = Expected(r.get());
            ASSERT_EQ(Outcome([&] { return HexOf(op.actual(a, b)); }), expected) << HexOf(a) << " " << op.name << " " << HexOf(b);
        }
    }
}

// a x 2^n, rounded once where the result is subnormal, failing on overflow.
TEST(MpfrReference, ScalingByPowersOfTwo) {
    Reference ref;
    Random random(78);
    Number x, r;
    for (int i = 0; i < 100000; ++i) {
        const Extended80 a = RandomOperand(random);
        const int n = static_cast<int>(random.OneIn(3) ? random.Between(-33000, 33000) : random.Between(-80, 80));
        SetExact(x.get(), a);
        Settle(r.get(), mpfr_mul_2si(r.get(), x.get(), n, MPFR_RNDN));
        ASSERT_EQ(Outcome([&] { return HexOf(a.ScaledByPowerOfTwo(n)); }), Expected(r.get())) << HexOf(a) << " x 2^" << n;
    }
}

// 2^w for |w| <= 1/2, the step of 10^x that the format cannot do exactly.
// The portable backends round 2^w - 1 and then the sum with 1, each to
// nearest, as MPFR does here; the x87's own 2^w - 1 is within a unit in the
// last place of 2^w.
TEST(MpfrReference, PowerOfTwoOfAFraction) {
    Reference ref;
    Random random(79);
    const Extended80 half = Extended80::FromParts(false, format80::kExponentBias - 1, format80::kIntegerBit);
    Number x, fraction, r, exact(256), error(256), unit(256);
    for (int i = 0; i < 50000; ++i) {
        // Both ends, then mostly |w| in [2^-12, 1/2), the range a rating gap
        // gives, and some far smaller, subnormals included.
        Extended80 w = i == 0 ? half : i == 1 ? -half : RandomOperand(random);
        if (i > 1 && !(w <= half && w >= -half)) {
            const int exponent = static_cast<int>(random.OneIn(5) ? random.Between(0, format80::kExponentBias - 2)
                                                                  : random.Between(format80::kExponentBias - 12, format80::kExponentBias - 2));
            w = Extended80::FromParts(w.Negative(), static_cast<std::uint16_t>(exponent), w.Significand() | format80::kIntegerBit);
            if (exponent == 0) w = Extended80::FromParts(w.Negative(), 0, w.Significand() >> random.Between(1, 63));
        }
        const Extended80 actual = Extended80::PowerOfTwo(w);
        SetExact(x.get(), w);
#if defined(LADDER_EXTENDED_NATIVE)
        mpfr_exp2(exact.get(), x.get(), MPFR_RNDN);
        SetExact(r.get(), actual);
        mpfr_sub(error.get(), r.get(), exact.get(), MPFR_RNDN);
        mpfr_abs(error.get(), error.get(), MPFR_RNDN);
        mpfr_set_ui_2exp(unit.get(), 1, mpfr_get_exp(r.get()) - 64, MPFR_RNDN);
        ASSERT_LE(mpfr_cmp(error.get(), unit.get()), 0) << HexOf(w) << " gives " << HexOf(actual);
#else
        Settle(fraction.get(), mpfr_exp2m1(fraction.get(), x.get(), MPFR_RNDN));
        Settle(r.get(), mpfr_add_ui(r.get(), fraction.get(), 1, MPFR_RNDN));
        ASSERT_EQ(HexOf(actual), Expected(r.get())) << HexOf(w);
#endif
    }
}

// For |x| <= 40, 10^x lies within 2^-56 (relative) of the exact power, which
// is all that the win expectancies need of it.
TEST(MpfrReference, PowerOfTenWithinItsBound) {
    Reference ref;
    Random random(80);
    const Extended80 limit = Extended80::FromInt(40);
    Number x, p, exact(256), error(256);
    for (int i = 0; i < 50000; ++i) {
        // A rating difference's x, or any value up to 40 in magnitude.
        const Extended80 v = i % 2 ? Extended80::FromInt(random.Between(-16000, 16000)) * kScaleConstant
                                   : Extended80::FromParts(random.OneIn(2), static_cast<std::uint16_t>(random.Between(format80::kExponentBias - 20, format80::kExponentBias + 5)),
                                                           random.Bits() | format80::kIntegerBit);
        if (!(v < limit && v > -limit)) continue;
        const Extended80 power = Power10(v);
        SetExact(x.get(), v);
        SetExact(p.get(), power);
        mpfr_exp10(exact.get(), x.get(), MPFR_RNDN);
        mpfr_sub(error.get(), p.get(), exact.get(), MPFR_RNDN);
        mpfr_div(error.get(), error.get(), exact.get(), MPFR_RNDN);
        mpfr_abs(error.get(), error.get(), MPFR_RNDN);
        ASSERT_LE(mpfr_cmp_ui_2exp(error.get(), 1, -56), 0) << HexOf(v) << " gives " << HexOf(power);
    }
}
