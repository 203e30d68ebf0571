#pragma once
// The match evaluation written the plain way: one Extended80 operation per
// step, in the order the rules give, every pair looked up where it is used,
// each seat on its own. The engine's evaluation (shared pairs and products,
// x87 or integer arithmetic, every seat in one pass) is held against it.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

#include "MatchEvaluation.h"
#include "WinExpectancy.h"

namespace ladder::testing {

// The knockout chance of seat x from e(a, b) = E(a, b).
template <class Pair>
Extended80 ReferenceKnockoutChance(int x, Pair&& e) {
    int others[3];
    for (int s = 1, i = 0; s <= 4; ++s)
        if (s != x) others[i++] = s;
    const int o1 = others[0], o2 = others[1], o3 = others[2];
    Extended80 sum = (e(x, o1) * e(o2, o3)) * e(x, o2);
    sum = sum + (e(x, o1) * e(o3, o2)) * e(x, o3);
    sum = sum + (e(x, o2) * e(o1, o3)) * e(x, o1);
    sum = sum + (e(x, o2) * e(o3, o1)) * e(x, o3);
    sum = sum + (e(x, o3) * e(o1, o2)) * e(x, o1);
    sum = sum + (e(x, o3) * e(o2, o1)) * e(x, o2);
    return sum * kOneThird;
}

inline Extended80 ReferenceKnockoutWinChance(int seat, const Ratings& ratings) {
    return ReferenceKnockoutChance(seat, [&](int a, int b) { return WinExpectancy(ratings[a - 1], ratings[b - 1]); });
}

inline Extended80 ReferenceKnockoutWinChance(int seat, const ladder::detail::PairExpectancies& e) {
    return ReferenceKnockoutChance(seat, [&](int a, int b) { return e[a - 1][b - 1]; });
}

inline RowResult ReferenceSeatResult(Extended80 chance, std::int32_t k) {
    const Extended80 scale = Extended80::FromInt(k);
    RowResult result;
    result.WinPoints = RoundToInt32(TruncateToWhole((Extended80::FromInt(1) - chance) * scale));
    result.LossPoints = RoundToInt32(TruncateToWhole(chance * scale));
    result.WinPercent = RoundToInt32(chance * Extended80::FromInt(100));
    return result;
}

inline RowResult ReferenceEvaluateSeat(MatchMode mode, const Ratings& ratings, int seat, StatusChoice status) {
    Extended80 chance;
    if (mode == MatchMode::Duel && (seat == 1 || seat == 2))
        chance = WinExpectancy(ratings[seat - 1], ratings[2 - seat]);
    else if (mode == MatchMode::Group && seat >= 1 && seat <= 4)
        chance = ReferenceKnockoutWinChance(seat, ratings);
    else
        throw std::invalid_argument("seat is not evaluated in this mode");
    return ReferenceSeatResult(chance, KFactor(status, ratings[seat - 1]));
}

// A seat's result, or nothing when it fails with FloatOverflowError.
inline std::optional<RowResult> ReferenceOutcome(MatchMode mode, const Ratings& ratings, int seat,
                                                 StatusChoice status) {
    try {
        return ReferenceEvaluateSeat(mode, ratings, seat, status);
    } catch (const FloatOverflowError&) {
        return std::nullopt;
    }
}

}  // namespace ladder::testing
