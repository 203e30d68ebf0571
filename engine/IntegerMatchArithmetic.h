#pragma once
// The match arithmetic in exact integers, for any processor. For
// MatchEvaluation.cpp only.

#include <bit>
#include <cstdint>
#include <memory>
#include <utility>

#include "MatchSteps.h"
#include "WideRounding.h"

namespace ladder::match {

using wide::RoundTo64Bits;
using wide::Wide;

// Exact integer arithmetic. Each operation gives the bits of the Extended80
// operation it stands for: the exact result rounded to a 64-bit significand,
// to nearest with ties to even. Every value here is positive and normal and
// lies far inside the format's range (expectancies in [2^-128, 1], products
// of three of them no smaller than 2^-384, sums and chances below 4, points
// below 2^8), so no step can overflow or underflow, and the failures of the
// Extended80 operations cannot arise.

// The positive normal value m x 2^q, the top bit of m set.
struct Value {
    std::uint64_t m;
    int q;
};

constexpr int kExtendedBias = format80::kExponentBias;
constexpr std::uint64_t kTopBit = format80::kIntegerBit;

// high x 2^64 + low, high's top bit set, rounded to high's 64 bits.
LADDER_STEP Value RoundToHigh(std::uint64_t high, std::uint64_t low, int q) {
    const std::uint64_t m = high + wide::RoundsUp(high, low);
    if (m == 0) [[unlikely]]
        return {kTopBit, q + 1};  // carried out: the next power of two
    return {m, q};
}

LADDER_STEP Value Multiply(Value a, Value b) {
    // The exact product lies in [2^126, 2^128): one place to normalise when
    // its top bit is clear, done without a branch (either case is common).
    const Wide p = wide::MultiplyWords(a.m, b.m);
    auto high = static_cast<std::uint64_t>(p >> 64);
    auto low = static_cast<std::uint64_t>(p);
    const std::uint64_t shift = (high >> 63) ^ 1;
    high = (high << shift) | ((low >> 63) & shift);
    low <<= shift;
    return RoundToHigh(high, low, a.q + b.q + 64 - static_cast<int>(shift));
}

// The general sum of two values, for terms too small for the sums below.
inline Value Add(Value a, Value b) {
    if (a.q < b.q) std::swap(a, b);
    const int distance = a.q - b.q;
    // b lies below half a unit in a's last place: the sum rounds to a.
    if (distance > 64) return a;
    // Exactly, b aligned under a's significand (no bit of b is lost).
    const Wide x = static_cast<Wide>(a.m) << 64;
    Wide sum = x + wide::ShiftRight(static_cast<Wide>(b.m) << 64, distance);
    int q = a.q;
    if (sum < x) {
        // Carried out of 128 bits: one place down. The bit shifted out is
        // zero, for a carry needs distance < 64, which leaves b's last bit
        // above bit 0.
        sum = (sum >> 1) | (Wide{1} << 127);
        ++q;
    }
    return RoundToHigh(static_cast<std::uint64_t>(sum >> 64), static_cast<std::uint64_t>(sum), q);
}

// Sums of knockout terms held as 128-bit integers in units of 2^-124. A term
// from 2^-61 to 1 is exactly such an integer, below 2^125, and so is every
// rounded sum of up to six of them: its 64 significant bits end at or above
// unit 1, and it stays below 2^127, where RoundTo64Bits works. Adding needs
// no alignment, and rounding only clears low bits.
constexpr int kSumUnit = -124;

LADDER_STEP bool FitsSum(Value t) { return t.q >= kSumUnit && t.q <= -63; }

LADDER_STEP Wide ToSum(Value t) {
    const int shift = t.q - kSumUnit;  // 0 to 61
    const std::uint64_t high = (t.m >> 1) >> (63 - shift);
    return (static_cast<Wide>(high) << 64) | (t.m << shift);
}

LADDER_STEP Value FromSum(Wide x) {
    const int zeros = wide::LeadingZeros(x);
    return {static_cast<std::uint64_t>(wide::ShiftLeft(x, zeros) >> 64), kSumUnit + 64 - zeros};
}

// t1 + t2 + ... + t6, added from left to right, each sum rounded.
LADDER_STEP Value SumOfTerms(const Value (&t)[6]) {
    if (FitsSum(t[0]) && FitsSum(t[1]) && FitsSum(t[2]) && FitsSum(t[3]) && FitsSum(t[4]) && FitsSum(t[5])) {
        Wide sum = ToSum(t[0]);
        for (int i = 1; i < 6; ++i) sum = RoundTo64Bits(sum + ToSum(t[i]));
        return FromSum(sum);
    }
    Value sum = t[0];
    for (int i = 1; i < 6; ++i) sum = Add(sum, t[i]);
    return sum;
}

// n / 2^shift toward zero, as the 32-bit integer it is (shift >= 1).
LADDER_STEP std::int32_t TruncatedToInt32(Wide n, int shift) {
    return static_cast<std::int32_t>(wide::TruncatedShift(n, shift));
}

// The three numbers of a seat with chance c (below 2) and points scale k:
// each product with k or 100 rounded, then cut to a whole number.
LADDER_STEP RowResult IntegerSeatResult(Value c, std::int32_t k) {
    const auto scale = static_cast<std::uint64_t>(k);
    std::int32_t winPoints;
    if (c.q <= -64) {
        // c < 1. 1 - c rounds to a multiple of 2^-64 (it lies in [1/2, 1]):
        // 1 - j x 2^-64 with j = c x 2^64 rounded, ties to even (the even j
        // is the even significand); exact when c >= 1/2.
        const int shift = -c.q - 64;
        const std::uint64_t j = shift == 0 ? c.m : wide::NearestShift(c.m, shift);
        // (2^64 - j) x k, j up to 2^64 - 1 and k small: no 128-bit factor.
        const Wide u = (static_cast<Wide>(scale) << 64) - wide::MultiplyWords(j, scale);
        winPoints = TruncatedToInt32(RoundTo64Bits(u), 64);
    } else {
        // 1 <= c < 2: 1 - c = -(m - 2^63) x 2^-63, exact, zero or negative.
        const std::uint64_t n = c.m - kTopBit;
        winPoints = -TruncatedToInt32(RoundTo64Bits(wide::MultiplyWords(n, scale)), 63);
    }
    return Row(winPoints, TruncatedToInt32(RoundTo64Bits(wide::MultiplyWords(c.m, scale)), -c.q),
               static_cast<std::int32_t>(wide::NearestShift(RoundTo64Bits(wide::MultiplyWords(c.m, 100)), -c.q)));
}

LADDER_STEP constexpr Value ValueOf(Entry e) { return {e.significand, e.exponent - kExtendedBias - 63}; }

struct IntegerArithmetic {
    static constexpr Value kOneThirdValue = ValueOf({kOneThirdSignificand, kOneThirdBiasedExponent});

    LADDER_STEP static Value From(Entry e) { return ValueOf(e); }
    LADDER_STEP static Value From(Extended80 v) { return From(EntryOf(v)); }
    static Extended80 ToExtended(Value v) {
        return Extended80::FromParts(false, static_cast<std::uint16_t>(v.q + 63 + kExtendedBias), v.m);
    }

    // pair(a, b) gives E(a, b) for seats 1 to 4, as an Entry.
    template <class Pair>
    static Extended80 Knockout(int x, Pair&& pair) {
        const auto e = [&pair](int a, int b) { return From(pair(a, b)); };
        const auto [o1, o2, o3] = OthersOf(x);
        // The nine pairs in the order the terms first need them.
        const Value x1 = e(x, o1), e23 = e(o2, o3), x2 = e(x, o2);
        const Value e32 = e(o3, o2), x3 = e(x, o3);
        const Value e13 = e(o1, o3), e31 = e(o3, o1);
        const Value e12 = e(o1, o2), e21 = e(o2, o1);
        const Value terms[6] = {Multiply(Multiply(x1, e23), x2), Multiply(Multiply(x1, e32), x3),
                                Multiply(Multiply(x2, e13), x1), Multiply(Multiply(x2, e31), x3),
                                Multiply(Multiply(x3, e12), x1), Multiply(Multiply(x3, e21), x2)};
        return ToExtended(Multiply(SumOfTerms(terms), kOneThirdValue));
    }

    // Seat x's chance when every pair is tabled.
    static Extended80 TabledKnockout(int x, const Ratings& ratings) {
        return Knockout(x, [&](int a, int b) { return TabledExpectancy(ratings, a - 1, b - 1); });
    }

    // The chances of seats 1 to count (3 or 4) when every pair is tabled.
    // Integer products are dear and stores cheap: each product of two
    // semifinal results, E(a, b) x E(c, d), is formed once and serves a term
    // of each winner, a's with the final against c and c's with the final
    // against a (a product is the same whichever factor comes first).
    static void EveryChance(const Ratings& ratings, int count, Extended80* chances) {
        Value values[kSeats];
        EveryChanceValue(ratings, count, values);
        for (int x = 0; x < count; ++x) std::construct_at(&chances[x], ToExtended(values[x]));
    }
    LADDER_STEP static void EveryChanceValue(const Ratings& ratings, int count, Value* chances) {
        // Parts kept in separate arrays: each is read back as it was stored.
        std::uint64_t em[kSeats][kSeats], tm[kSeats][6];
        int eq[kSeats][kSeats], tq[kSeats][6];
        for (int a = 0; a < kSeats; ++a)
            for (int b = 0; b < kSeats; ++b)
                if (a != b) {
                    const Value v = From(TabledExpectancy(ratings, a, b));
                    em[a][b] = v.m;
                    eq[a][b] = v.q;
                }
        const auto e = [&](int a, int b) { return Value{em[a][b], eq[a][b]}; };
        // Unrolled, so that every place in the arrays is fixed.
        ForEachIndex<12>([&](auto i) {
            constexpr SemifinalResults r = kSemifinalResults[i];
            const Value semifinals = Multiply(e(r.a, r.b), e(r.c, r.d));
            if (r.a < count) {
                const Value term = Multiply(semifinals, e(r.a, r.c));
                tm[r.a][r.termOfA] = term.m;
                tq[r.a][r.termOfA] = term.q;
            }
            if (r.c < count) {
                const Value term = Multiply(semifinals, e(r.c, r.a));
                tm[r.c][r.termOfC] = term.m;
                tq[r.c][r.termOfC] = term.q;
            }
        });
        // The seats' sums side by side.
        ForEachIndex<kSeats>([&](auto x) {
            if (x < count) {
                const Value terms[6] = {{tm[x][0], tq[x][0]}, {tm[x][1], tq[x][1]}, {tm[x][2], tq[x][2]},
                                        {tm[x][3], tq[x][3]}, {tm[x][4], tq[x][4]}, {tm[x][5], tq[x][5]}};
                chances[x] = Multiply(SumOfTerms(terms), kOneThirdValue);
            }
        });
    }

    static RowResult SeatResult(Extended80 chance, std::int32_t k) { return IntegerSeatResult(From(chance), k); }

    // Integer products cost more than keeping them: a match's seats share
    // them through EveryChance.
    static constexpr bool kSeatsShareProducts = true;

    // The numbers of seats 1 to count (3 or 4), with the points scales k,
    // when every pair is tabled.
    static void TabledGroupResults(const Ratings& ratings, int count, const std::int32_t (&k)[kSeats],
                                   RowResult* results) {
        Value chances[kSeats];
        EveryChanceValue(ratings, count, chances);
        for (int x = 0; x < count; ++x) results[x] = IntegerSeatResult(chances[x], k[x]);
    }

    // A duel seat's numbers, its chance tabled for the difference.
    LADDER_STEP static RowResult TabledSeatResult(std::int32_t difference, std::int32_t k) {
        return IntegerSeatResult(From(detail::TabledWinExpectancyParts(difference)), k);
    }
};

}  // namespace ladder::match
