#include "WinExpectancy.h"

namespace ladder {

namespace {

constexpr Extended80 kTen = Extended80::FromInt(10);
constexpr Extended80 kLargestWholeExponent = Extended80::FromInt(2147483647);

}  // namespace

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
