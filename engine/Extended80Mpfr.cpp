#include <gmp.h>
#include <mpfr.h>

#include <bit>
#include <cfloat>
#include <cstring>

#include "Extended80.h"

static_assert(MPFR_VERSION >= MPFR_VERSION_NUM(4, 2, 0), "needs mpfr_exp2m1 (MPFR 4.2)");
static_assert(64 % GMP_NUMB_BITS == 0, "a 64-bit significand must fill whole limbs");

namespace ladder {

namespace {

constexpr mpfr_prec_t kPrecision = 64;
constexpr int kLimbs = 64 / GMP_NUMB_BITS;
// In MPFR's convention (value = 0.significand x 2^exponent): the smallest
// x87 subnormal is 2^-16445 = 0.5 x 2^-16444, the largest finite value lies
// below 2^16384, and the smallest normal value is 2^-16382.
constexpr mpfr_exp_t kMinNormalExponent = 1 - format80::kExponentBias + 1;
constexpr mpfr_exp_t kMinExponent = kMinNormalExponent - (format80::kSignificandBits - 1);
constexpr mpfr_exp_t kMaxExponent = format80::kMaxFiniteBiasedExponent - format80::kExponentBias + 1;
static_assert(kMinExponent == -16444 && kMaxExponent == 16384 && kMinNormalExponent == -16381);
// Exact sums, products and quotients of x87 values stay well inside this.
constexpr mpfr_exp_t kWorkingReach = 40000;

void ToLimbs(std::uint64_t m, mp_limb_t* limbs) {
    for (int i = 0; i < kLimbs; ++i) limbs[i] = static_cast<mp_limb_t>(m >> (i * GMP_NUMB_BITS));
}

std::uint64_t FromLimbs(const mp_limb_t* limbs) {
    std::uint64_t m = 0;
    for (int i = 0; i < kLimbs; ++i) m |= static_cast<std::uint64_t>(limbs[i]) << (i * GMP_NUMB_BITS);
    return m;
}

// The thread's MPFR exponent range, widened for the moment of one operation
// when a caller of MPFR left it narrower than the engine needs.
class WorkingRange {
public:
    WorkingRange() : emin_(mpfr_get_emin()), emax_(mpfr_get_emax()) {
        widened_ = emin_ > -kWorkingReach || emax_ < kWorkingReach;
        if (widened_) {
            mpfr_set_emin(mpfr_get_emin_min());
            mpfr_set_emax(mpfr_get_emax_max());
        }
    }
    ~WorkingRange() {
        if (widened_) {
            mpfr_set_emin(emin_);
            mpfr_set_emax(emax_);
        }
    }
    WorkingRange(const WorkingRange&) = delete;
    WorkingRange& operator=(const WorkingRange&) = delete;

private:
    mpfr_exp_t emin_, emax_;
    bool widened_;
};

// An MPFR number of precision 64 whose significand lives in this object:
// no allocation, and values go in and out as plain integers.
class Number {
public:
    Number() {
        mpfr_custom_init(limbs_, kPrecision);
        mpfr_custom_init_set(value_, MPFR_ZERO_KIND, 0, kPrecision, limbs_);
    }
    Number(const Number&) = delete;
    Number& operator=(const Number&) = delete;

    // kind as mpfr_custom_init_set takes it, its sign the value's sign.
    void Set(int kind, mpfr_exp_t exponent, std::uint64_t significand) {
        ToLimbs(significand, limbs_);
        mpfr_custom_init_set(value_, kind, exponent, kPrecision, limbs_);
    }
    std::uint64_t Significand() const { return FromLimbs(limbs_); }

    mpfr_ptr get() { return value_; }

private:
    mp_limb_t limbs_[kLimbs];
    mpfr_t value_;
};

}  // namespace

// Conversions between the ten bytes and MPFR, and the rounding into the x87
// format. Befriended by Extended80 for its decoded view.
struct Extended80Arithmetic {
    static void Load(Extended80 v, Number& n) {
        const Extended80::Decoded d = v.Decode();
        const int sign = d.negative ? -1 : 1;
        switch (d.kind) {
            case Extended80::Kind::Zero: return n.Set(sign * MPFR_ZERO_KIND, 0, 0);
            case Extended80::Kind::Infinite: return n.Set(sign * MPFR_INF_KIND, 0, 0);
            case Extended80::Kind::NaN: return n.Set(MPFR_NAN_KIND, 0, 0);
            case Extended80::Kind::Finite: return n.Set(sign * MPFR_REGULAR_KIND, d.exponent, d.significand);
        }
    }

    // The value of r, rounded (ternary value `inexact`) to 64 bits in the
    // working range, as an x87 result: a value too large fails, one too small
    // becomes subnormal or zero with a single rounding.
    static Extended80 Store(Number& r, int inexact, bool checked) {
        const int kind = mpfr_custom_get_kind(r.get());
        const bool negative = mpfr_signbit(r.get());
        if (kind == MPFR_NAN_KIND) {
            if (checked) ThrowFloatInvalidOperation();
            return Extended80::FromParts(true, format80::kExponentMask, format80::kDefaultNaNSignificand);  // the x87 default NaN
        }
        if (kind == MPFR_INF_KIND || kind == -MPFR_INF_KIND) {
            if (checked) ThrowFloatOverflow();
            return Extended80::FromParts(negative, format80::kExponentMask, format80::kIntegerBit);
        }
        if (kind == MPFR_ZERO_KIND || kind == -MPFR_ZERO_KIND) return Extended80::FromParts(negative, 0, 0);

        mpfr_exp_t e = mpfr_get_exp(r.get());
        if (e > kMaxExponent) {
            if (checked) ThrowFloatOverflow();
            return Extended80::FromParts(negative, format80::kExponentMask, format80::kIntegerBit);
        }
        if (e < kMinNormalExponent) [[unlikely]] {
            Subnormalize(r, inexact);
            if (mpfr_zero_p(r.get())) return Extended80::FromParts(negative, 0, 0);
            e = mpfr_get_exp(r.get());
        }
        const std::uint64_t m = r.Significand();
        const mpfr_exp_t biased = e - 1 + Extended80::kBias;
        if (biased >= 1) return Extended80::FromParts(negative, static_cast<std::uint16_t>(biased), m);
        return Extended80::FromParts(negative, 0, m >> (1 - biased));
    }

    // Rounds once more to the bits a subnormal has; the ternary value of the
    // first rounding keeps this from rounding twice.
    static void Subnormalize(Number& r, int inexact) {
        const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
        mpfr_set_emin(kMinExponent);
        mpfr_set_emax(kMaxExponent);
        inexact = mpfr_check_range(r.get(), inexact, MPFR_RNDN);
        mpfr_subnormalize(r.get(), inexact, MPFR_RNDN);
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
    }

    using Operation = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

    static Extended80 Apply(Operation operation, Extended80 a, Extended80 b) {
        WorkingRange range;
        Number x, y, r;
        Load(a, x);
        Load(b, y);
        const int inexact = operation(r.get(), x.get(), y.get(), MPFR_RNDN);
        return Store(r, inexact, true);
    }
};

// The operators have tried the exact integer paths for ordinary operands
// (Extended80Bits.h); what comes here is rounded by MPFR.
Extended80 Extended80::Add(Extended80 a, Extended80 b) { return Extended80Arithmetic::Apply(mpfr_add, a, b); }
Extended80 Extended80::Subtract(Extended80 a, Extended80 b) { return Extended80Arithmetic::Apply(mpfr_sub, a, b); }
Extended80 Extended80::Multiply(Extended80 a, Extended80 b) { return Extended80Arithmetic::Apply(mpfr_mul, a, b); }
Extended80 Extended80::Divide(Extended80 a, Extended80 b) { return Extended80Arithmetic::Apply(mpfr_div, a, b); }

Extended80 Extended80::ScaledByPowerOfTwo(int n) const {
    const Decoded d = Decode();
    if (d.kind == Kind::Zero) return *this;
    if (d.kind == Kind::NaN) ThrowFloatInvalidOperation();
    if (d.kind == Kind::Infinite) ThrowFloatOverflow();
    // Exact bit work while the result stays normal.
    const long long e = static_cast<long long>(d.exponent) + n;
    if (e > kMaxExponent) ThrowFloatOverflow();
    if (e >= kMinNormalExponent) return FromParts(d.negative, static_cast<std::uint16_t>(e - 1 + kBias), d.significand);
    WorkingRange range;
    Number r;
    Extended80Arithmetic::Load(*this, r);
    // Below the subnormals everything rounds to zero; keep the exponent sane.
    const int inexact = mpfr_mul_2si(r.get(), r.get(), e < kMinExponent - 2 ? kMinExponent - 2 - d.exponent : n, MPFR_RNDN);
    return Extended80Arithmetic::Store(r, inexact, true);
}

Extended80 Extended80::PowerOfTwo(Extended80 w) {
    WorkingRange range;
    Number x, r;
    Extended80Arithmetic::Load(w, x);
    // 2^w - 1 rounded into the format, then 1 added with a second rounding.
    const Extended80 fraction = Extended80Arithmetic::Store(r, mpfr_exp2m1(r.get(), x.get(), MPFR_RNDN), false);
    Extended80Arithmetic::Load(fraction, x);
    const int inexact = mpfr_add_ui(r.get(), x.get(), 1, MPFR_RNDN);
    return Extended80Arithmetic::Store(r, inexact, false);
}

}  // namespace ladder
