#pragma once
// The match arithmetic on the x87 unit, where Extended80 is its long double.
// For MatchEvaluation.cpp only.

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "MatchSteps.h"

namespace ladder::match {

#if defined(LADDER_EXTENDED_NATIVE)
// The x87 unit's own arithmetic, where Extended80 is its long double: with
// the environment's 64-bit precision and rounding to nearest, each operation
// is the Extended80 operation. No check is needed after a step: no value
// here can overflow (see IntegerMatchArithmetic.h).
static_assert(sizeof(Extended80) == sizeof(long double));

struct X87Arithmetic {
    static constexpr long double kOneThirdValue = std::bit_cast<long double>(kOneThird);

    LADDER_STEP static long double From(Extended80 v) { return std::bit_cast<long double>(v); }
    LADDER_STEP static Extended80 ToExtended(long double v) { return std::bit_cast<Extended80>(v); }

    // An expectancy put where the unit will load it, its ten bytes written
    // with integer stores: an x87 store costs several times as much.
    LADDER_STEP static void Put(long double& slot, Entry e) {
        std::memcpy(&slot, &e.significand, sizeof e.significand);
        std::memcpy(reinterpret_cast<unsigned char*>(&slot) + sizeof e.significand, &e.exponent, sizeof e.exponent);
    }

    // Seat x's chance (seats 0 to 3 here) from the expectancies e(a, b), with
    // every factor loaded where it is used: the unit's eight registers could
    // not hold the nine pairs, and loading costs less than spilling. Held as
    // doubles (tabled expectancies, exactly), each factor but the first is
    // the memory operand of its multiplication.
    template <int x, class E>
    LADDER_STEP static long double ChanceOf(E&& e) {
        constexpr auto o = OthersOf(x + 1);
        constexpr int o1 = o[0] - 1, o2 = o[1] - 1, o3 = o[2] - 1;
        using L = long double;
        long double sum = (L{e(x, o1)} * e(o2, o3)) * e(x, o2);
        sum = sum + (L{e(x, o1)} * e(o3, o2)) * e(x, o3);
        sum = sum + (L{e(x, o2)} * e(o1, o3)) * e(x, o1);
        sum = sum + (L{e(x, o2)} * e(o3, o1)) * e(x, o3);
        sum = sum + (L{e(x, o3)} * e(o1, o2)) * e(x, o1);
        sum = sum + (L{e(x, o3)} * e(o2, o1)) * e(x, o2);
        return sum * kOneThirdValue;
    }
    template <int x, class T>
    LADDER_STEP static long double Chance(const T (&e)[kSeats][kSeats]) {
        return ChanceOf<x>([&e](int a, int b) -> const T& { return e[a][b]; });
    }

    template <int x, class Pair>
    LADDER_STEP static Extended80 Knockout(Pair&& pair) {
        constexpr auto o = OthersOf(x + 1);
        constexpr int o1 = o[0] - 1, o2 = o[1] - 1, o3 = o[2] - 1;
        // The nine pairs in the order the terms first need them.
        long double e[kSeats][kSeats];
        const int order[9][2] = {{x, o1}, {o2, o3}, {x, o2}, {o3, o2}, {x, o3}, {o1, o3}, {o3, o1}, {o1, o2}, {o2, o1}};
        for (const auto& [a, b] : order) Put(e[a][b], pair(a + 1, b + 1));
        return ToExtended(Chance<x>(e));
    }

    template <class Pair>
    static Extended80 Knockout(int x, Pair&& pair) {
        switch (x) {
            case 1: return Knockout<0>(pair);
            case 2: return Knockout<1>(pair);
            case 3: return Knockout<2>(pair);
            default: return Knockout<3>(pair);
        }
    }

    // The expectancy of a tabled difference as the double it is (worked out
    // where the build carries no table).
    LADDER_STEP static double TabledDouble(std::int32_t difference) {
#if !defined(LADDER_WIN_EXPECTANCY_WITHOUT_TABLE)
        return detail::TableEntry(difference);
#else
        return detail::EncodeTableEntry(detail::TabledWinExpectancyParts(difference));
#endif
    }

    // Seat x's chance when every pair is tabled: each factor read from the
    // table where it is used, only the nine that seat needs.
    template <int x>
    LADDER_STEP static long double TabledChance(const Ratings& ratings) {
#if !defined(LADDER_WIN_EXPECTANCY_WITHOUT_TABLE)
        const double* zero = &detail::kWinExpectancyTable[-kFirstTabledDifference];  // difference 0
        return ChanceOf<x>([zero, &ratings](int a, int b) -> const double& {
            return zero[RatingDifference(ratings[a], ratings[b])];
        });
#else
        return ChanceOf<x>([&ratings](int a, int b) { return TabledDouble(RatingDifference(ratings[a], ratings[b])); });
#endif
    }
    template <int x>
    LADDER_STEP static Extended80 TabledKnockout(const Ratings& ratings) {
        return ToExtended(TabledChance<x>(ratings));
    }
    static Extended80 TabledKnockout(int x, const Ratings& ratings) {
        switch (x) {
            case 1: return TabledKnockout<0>(ratings);
            case 2: return TabledKnockout<1>(ratings);
            case 3: return TabledKnockout<2>(ratings);
            default: return TabledKnockout<3>(ratings);
        }
    }

    // On the x87 unit a product costs less than storing it and loading it
    // back: each seat forms its own products, straight from the table.
    static void EveryChance(const Ratings& ratings, int count, Extended80* chances) {
        std::construct_at(&chances[0], TabledKnockout<0>(ratings));
        std::construct_at(&chances[1], TabledKnockout<1>(ratings));
        std::construct_at(&chances[2], TabledKnockout<2>(ratings));
        if (count == 4) std::construct_at(&chances[3], TabledKnockout<3>(ratings));
    }

    // Toward zero and to nearest (ties to even, the environment's rounding),
    // for the small values of a seat.
    LADDER_STEP static std::int32_t Truncated(long double v) {
        return static_cast<std::int32_t>(ToExtended(v).TruncatedInt64());
    }
    LADDER_STEP static std::int32_t Nearest(long double v) {
        return static_cast<std::int32_t>(ToExtended(v).NearestInt64());
    }
    LADDER_STEP static RowResult SeatResultOf(long double c, std::int32_t k) {
        const auto scale = static_cast<long double>(k);
        return Row(Truncated((1.0L - c) * scale), Truncated(c * scale), Nearest(c * 100.0L));
    }
    static RowResult SeatResult(Extended80 chance, std::int32_t k) { return SeatResultOf(From(chance), k); }

    // A group seat's numbers when every pair is tabled, its chance formed
    // where it is used. Seats are best taken one at a time: the unit's
    // registers hold one seat's terms, and more would be stored and loaded
    // back as 80-bit values, which cost far more than forming them again.
    template <int x>
    [[gnu::noinline]] static RowResult TabledGroupSeatResult(const Ratings& ratings, std::int32_t k) {
        return SeatResultOf(TabledChance<x>(ratings), k);
    }
    static RowResult TabledGroupSeatResult(int seat, const Ratings& ratings, std::int32_t k) {
        switch (seat) {
            case 1: return TabledGroupSeatResult<0>(ratings, k);
            case 2: return TabledGroupSeatResult<1>(ratings, k);
            case 3: return TabledGroupSeatResult<2>(ratings, k);
            default: return TabledGroupSeatResult<3>(ratings, k);
        }
    }
    static constexpr bool kSeatsShareProducts = false;

    // The numbers of seats 1 to count (3 or 4), with the points scales k,
    // when every pair is tabled.
    static void TabledGroupResults(const Ratings& ratings, int count, const std::int32_t (&k)[kSeats],
                                   RowResult* results) {
        results[0] = TabledGroupSeatResult<0>(ratings, k[0]);
        results[1] = TabledGroupSeatResult<1>(ratings, k[1]);
        results[2] = TabledGroupSeatResult<2>(ratings, k[2]);
        if (count == 4) results[3] = TabledGroupSeatResult<3>(ratings, k[3]);
    }

    // A duel seat's numbers, its chance tabled for the difference.
    LADDER_STEP static RowResult TabledSeatResult(std::int32_t difference, std::int32_t k) {
        return SeatResultOf(TabledDouble(difference), k);
    }
};
#endif

}  // namespace ladder::match
