#pragma once
// What both match arithmetics (IntegerMatchArithmetic.h, X87MatchArithmetic.h)
// share: the order of a knockout's terms, the expectancies of the seats'
// pairs, and a seat's three numbers as they are returned. For
// MatchEvaluation.cpp only.
//
// Each arithmetic gives, for the seat x of a knockout, the six terms
// (first x second) x third in the order 1 to 6, summed from left to right,
// the sum times kOneThird; and for a chance c and points scale k, the points
// TruncateToWhole((1 - c) x k) and TruncateToWhole(c x k) and the percent
// RoundToInt32(c x 100), each product and difference rounded first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "MatchEvaluation.h"
#include "WinExpectancy.h"

// The steps are a few instructions each and make up long independent
// chains: inlined, the processor overlaps them.
#define LADDER_STEP [[gnu::always_inline]] inline

namespace ladder::match {

using Entry = detail::ExpectancyParts;

LADDER_STEP Entry EntryOf(Extended80 e) { return {e.Significand(), e.BiasedExponent()}; }

// The other three seats of seat x, in increasing order.
constexpr std::array<int, 3> OthersOf(int x) {
    std::array<int, 3> others{};
    for (int s = 1, i = 0; s <= kSeats; ++s)
        if (s != x) others[i++] = s;
    return others;
}

// kTermOf[x][y][z]: the number (0 to 5) of seat x's term in which x beats y
// in its semifinal and z in the final (seats 0 to 3 here).
constexpr auto kTermOf = [] {
    std::array<std::array<std::array<int, kSeats>, kSeats>, kSeats> terms{};
    for (int x = 0; x < kSeats; ++x) {
        const auto o = OthersOf(x + 1);
        // Terms 1 to 6: (o1, o2), (o1, o3), (o2, o1), (o2, o3), (o3, o1), (o3, o2).
        const int order[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
        for (int t = 0; t < 6; ++t) terms[x][o[order[t][0]] - 1][o[order[t][1]] - 1] = t;
    }
    return terms;
}();

// The twelve outcomes of the two semifinals (seats 0 to 3): a beats b and c
// beats d, a being in seat 1's semifinal; and the numbers of the terms they
// begin for a (final against c) and for c (final against a).
struct SemifinalResults {
    int a, b, c, d, termOfA, termOfC;
};
constexpr auto kSemifinalResults = [] {
    std::array<SemifinalResults, 12> results{};
    constexpr int kPairings[3][kSeats] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
    int n = 0;
    for (const auto& p : kPairings)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const int a = p[i], b = p[1 - i], c = p[2 + j], d = p[3 - j];
                results[n++] = {a, b, c, d, kTermOf[a][b][c], kTermOf[c][d][a]};
            }
    return results;
}();

// f(0), f(1), ..., f(n - 1), each index a compile-time constant.
template <int n, class F>
LADDER_STEP void ForEachIndex(F&& f) {
    [&f]<int... i>(std::integer_sequence<int, i...>) { (f(std::integral_constant<int, i>{}), ...); }
    (std::make_integer_sequence<int, n>{});
}

// Whether the table serves every pair of seats: then no pair can fail.
LADDER_STEP bool EveryPairTabled(const Ratings& ratings) {
    // A gap of up to 4936 either way is in the table.
    static_assert(-kFirstTabledDifference <= kLastTabledDifference);
    constexpr auto kReach = static_cast<std::uint32_t>(-kFirstTabledDifference);
    const auto near = [&ratings](int a, int b) {
        // d + 4936 in [0, 2 x 4936], wrapping where d is far below
        return static_cast<std::uint32_t>(RatingDifference(ratings[a], ratings[b])) + kReach <= 2 * kReach;
    };
    // Every pair tested, without a branch between them.
    return near(0, 1) & near(0, 2) & near(0, 3) & near(1, 2) & near(1, 3) & near(2, 3);
}

// E(a, b) for a pair whose gap the table serves (seats 0 to 3 here).
LADDER_STEP Entry TabledExpectancy(const Ratings& ratings, int a, int b) {
    return detail::TabledWinExpectancyParts(RatingDifference(ratings[a], ratings[b]));
}

// A seat's three numbers, the first two packed as the register that returns
// them: filled field by field, the compiler would assemble that register
// from two smaller stores, a load the processor cannot forward.
LADDER_STEP RowResult Row(std::int32_t winPoints, std::int32_t lossPoints, std::int32_t winPercent) {
    const std::uint64_t points =
        static_cast<std::uint32_t>(winPoints) | (std::uint64_t{static_cast<std::uint32_t>(lossPoints)} << 32);
    RowResult result;
    static_assert(offsetof(RowResult, LossPoints) == offsetof(RowResult, WinPoints) + 4);
    std::memcpy(&result.WinPoints, &points, sizeof points);
    result.WinPercent = winPercent;
    return result;
}

}  // namespace ladder::match
