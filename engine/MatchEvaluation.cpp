#include "MatchEvaluation.h"

#include <stdexcept>

#include "WinExpectancy.h"

namespace ladder {

namespace {
constexpr Extended80 kHundred = Extended80::FromInt(100);
}  // namespace

MatchMode MatchModeOf(std::int32_t, std::int32_t, std::int32_t r3, std::int32_t r4) {
    if (r3 == 0 && r4 == 0) return MatchMode::Duel;
    if (r3 != 0) return MatchMode::Group;
    return MatchMode::NoMatch;
}

SeatList EvaluatedSeats(MatchMode mode, const Ratings& ratings) {
    switch (mode) {
        case MatchMode::Duel: return SeatList{{1, 2, 0, 0}, 2};
        case MatchMode::Group:
            return ratings[3] != 0 ? SeatList{{1, 2, 3, 4}, 4} : SeatList{{1, 2, 3, 0}, 3};
        case MatchMode::NoMatch: break;
    }
    return SeatList{};
}

std::int32_t KFactor(StatusChoice status, std::int32_t rating) {
    if (rating >= 2400) return 20;
    return status == StatusChoice::FewerThan30 ? 50 : 30;
}

Extended80 KnockoutWinChance(int seat, const Ratings& ratings) {
    if (seat < 1 || seat > 4) throw std::invalid_argument("seat must be 1 to 4");
    int others[3];
    for (int s = 1, i = 0; s <= 4; ++s)
        if (s != seat) others[i++] = s;
    const int x = seat, o1 = others[0], o2 = others[1], o3 = others[2];
    // A pair evaluates the same wherever it is needed, so each is taken once.
    const auto e = [&](int a, int b) { return WinExpectancy(ratings[a - 1], ratings[b - 1]); };

    // The nine pairs in the order the six terms first need them.
    const Extended80 x1 = e(x, o1), e23 = e(o2, o3), x2 = e(x, o2);
    const Extended80 e32 = e(o3, o2), x3 = e(x, o3);
    const Extended80 e13 = e(o1, o3), e31 = e(o3, o1);
    const Extended80 e12 = e(o1, o2), e21 = e(o2, o1);

    Extended80 sum = (x1 * e23) * x2;
    sum = sum + (x1 * e32) * x3;
    sum = sum + (x2 * e13) * x1;
    sum = sum + (x2 * e31) * x3;
    sum = sum + (x3 * e12) * x1;
    sum = sum + (x3 * e21) * x2;
    return sum * kOneThird;
}

RowResult EvaluateSeat(MatchMode mode, const Ratings& ratings, int seat, StatusChoice status) {
    Extended80 chance;
    if (mode == MatchMode::Duel && (seat == 1 || seat == 2))
        chance = seat == 1 ? WinExpectancy(ratings[0], ratings[1]) : WinExpectancy(ratings[1], ratings[0]);
    else if (mode == MatchMode::Group)
        chance = KnockoutWinChance(seat, ratings);
    else
        throw std::invalid_argument("seat is not evaluated in this mode");

    const Extended80 k = Extended80::FromInt(KFactor(status, ratings[seat - 1]));
    RowResult result;
    result.WinPoints = TruncateToInt32((kOne - chance) * k);
    result.LossPoints = TruncateToInt32(chance * k);
    result.WinPercent = RoundToInt32(chance * kHundred);
    return result;
}

}  // namespace ladder
