/*
 * Works out the result numbers of the seats in a duel or group match from their ratings and
 * statuses. EvaluateMatch fixes the mode and takes a direct path when no expectancy can fail;
 * otherwise it asks a MatchEvaluation for one seat after another. In a group match that object can
 * keep pair expectancies and chances, so a later seat reuses what an earlier one needed. The
 * arithmetic is a type chosen at run time through WithArithmetic, and the callers use its static
 * functions.
 */
#include "MatchEvaluation.h"

#include <memory>
#include <stdexcept>

#include "IntegerMatchArithmetic.h"
#include "MatchSteps.h"
#include "WinExpectancy.h"
#include "X87MatchArithmetic.h"

namespace ladder {

namespace {

using match::Entry;
using match::EntryOf;
using match::EveryPairTabled;
using match::IntegerArithmetic;
#if defined(LADDER_EXTENDED_NATIVE)
using match::X87Arithmetic;
#endif

// Calls f with the arithmetic named.
template <class F>
decltype(auto) WithArithmetic(MatchArithmetic arithmetic, F&& f) {
#if defined(LADDER_EXTENDED_NATIVE)
    // Both returns feed one deduced return type, so f must give the same type for either
    // arithmetic.
    if (arithmetic == MatchArithmetic::X87) return f(X87Arithmetic{});
#else
    if (arithmetic == MatchArithmetic::X87) throw std::invalid_argument("no x87 arithmetic in this build");
#endif
    return f(IntegerArithmetic{});
}

LADDER_STEP void CheckSeat(MatchMode mode, int seat) {
    // A duel takes seats 1 and 2, a group match 1 to 4, and any other mode fails for every seat.
    // Seat 4 passes even where only three seats are counted.
    if (mode == MatchMode::Duel ? seat != 1 && seat != 2 : mode != MatchMode::Group || seat < 1 || seat > kSeats)
        throw std::invalid_argument("seat is not evaluated in this mode");
}

}  // namespace

SeatList EvaluatedSeats(MatchMode mode, const Ratings& ratings) {
    SeatList list;
    list.count = EvaluatedSeatCount(mode, ratings);
    for (int i = 0; i < list.count; ++i) list.seats[i] = i + 1;
    return list;
}

Extended80 KnockoutWinChance(int seat, const Ratings& ratings, MatchArithmetic arithmetic) {
    if (seat < 1 || seat > kSeats) throw std::invalid_argument("seat must be 1 to 4");
    return WithArithmetic(arithmetic, [&](auto kind) {
        // Straight from the table when no pair can fail.
        if (EveryPairTabled(ratings)) return decltype(kind)::TabledKnockout(seat, ratings);
        // Seats count from 1 and ratings from 0, hence the shift. A failure while a pair is worked
        // out passes through to the caller.
        return decltype(kind)::Knockout(
            seat, [&](int a, int b) { return detail::WinExpectancyParts(ratings[a - 1], ratings[b - 1]); });
    });
}

RowResult EvaluateSeat(MatchMode mode, const Ratings& ratings, int seat, StatusChoice status,
                       MatchArithmetic arithmetic) {
    CheckSeat(mode, seat);
    // 2 - seat is the opponent's index: 1 for seat 1, 0 for seat 2.
    const Extended80 chance = mode == MatchMode::Duel ? WinExpectancy(ratings[seat - 1], ratings[2 - seat])
                                                      : KnockoutWinChance(seat, ratings, arithmetic);
    const std::int32_t k = KFactor(status, ratings[seat - 1]);
    return WithArithmetic(arithmetic, [&](auto kind) { return decltype(kind)::SeatResult(chance, k); });
}

MatchProgress EvaluateMatch(const Ratings& ratings, const SeatStatuses& statuses, SeatResults& results,
                            MatchArithmetic arithmetic) {
    const MatchMode mode = MatchModeOf(ratings[0], ratings[1], ratings[2], ratings[3]);
    // Without a match no seat counts as evaluated and results stays untouched.
    if (mode == MatchMode::NoMatch) return {};
    const int count = EvaluatedSeatCount(mode, ratings);
    return WithArithmetic(arithmetic, [&](auto kind) -> MatchProgress {
        using A = decltype(kind);
        // Where no pair can fail, straight from the table.
        if (mode == MatchMode::Duel) {
            const std::int32_t d = RatingDifference(ratings[0], ratings[1]);
            // The tabled range is symmetric around zero, so this one test covers d for the first
            // seat and -d for the second.
            if (d >= kFirstTabledDifference && d <= -kFirstTabledDifference) {
                results[0] = A::TabledSeatResult(d, KFactor(statuses[0], ratings[0]));
                results[1] = A::TabledSeatResult(-d, KFactor(statuses[1], ratings[1]));
                return {2, false};
            }
        } else if (EveryPairTabled(ratings)) {
            std::int32_t k[kSeats];
            // All four scales are filled, though only the first count of them are used.
            for (int i = 0; i < kSeats; ++i) k[i] = KFactor(statuses[i], ratings[i]);
            A::TabledGroupResults(ratings, count, k, results.data());
            return {count, false};
        }
        // Otherwise seat by seat, each taking the pairs it needs.
        MatchEvaluation evaluation(mode, ratings, arithmetic);
        // Declared outside the try so that the count survives a throw. It rises only after a
        // seat's result is stored: if seat 3 overflows, evaluated is 2 and the first two results
        // stand. Failures other than overflow leave the function.
        MatchProgress progress;
        try {
            for (; progress.evaluated < count; ++progress.evaluated)
                results[progress.evaluated] =
                    evaluation.EvaluateSeat(progress.evaluated + 1, statuses[progress.evaluated]);
        } catch (const FloatOverflowError&) {
            progress.overflowed = true;
        }
        return progress;
    });
}

namespace detail {

Extended80 KnockoutWinChanceOf(int seat, const PairExpectancies& e, MatchArithmetic arithmetic) {
    if (seat < 1 || seat > kSeats) throw std::invalid_argument("seat must be 1 to 4");
    // The knockout arithmetic relies on positive normal values, so each pair of different seats is
    // checked first. The diagonal is never examined, as no seat meets itself.
    for (int a = 0; a < kSeats; ++a)
        for (int b = 0; b < kSeats; ++b)
            if (a != b && !(e[a][b] > Extended80() && e[a][b] <= Extended80::FromInt(1) && !e[a][b].IsSubnormal()))
                throw std::invalid_argument("expectancies are normal values in (0, 1]");
    const auto pair = [&e](int a, int b) { return EntryOf(e[a - 1][b - 1]); };
    return WithArithmetic(arithmetic, [&](auto kind) { return decltype(kind)::Knockout(seat, pair); });
}

RowResult SeatResultOf(Extended80 chance, std::int32_t k, MatchArithmetic arithmetic) {
    // The seat arithmetic splits chances at 1 and has no case for 2 or more.
    if (!(chance > Extended80() && chance < Extended80::FromInt(2) && !chance.IsSubnormal()))
        throw std::invalid_argument("a chance is a normal value in (0, 2)");
    if (k < 1 || k > 100) throw std::invalid_argument("k is 1 to 100");
    return WithArithmetic(arithmetic, [&](auto kind) { return decltype(kind)::SeatResult(chance, k); });
}

}  // namespace detail

RowResult MatchEvaluation::EvaluateSeat(int seat, StatusChoice status) {
    // Must come first, since seat is used as an index right after.
    CheckSeat(mode_, seat);
    const std::int32_t k = KFactor(status, ratings_[seat - 1]);
    return WithArithmetic(arithmetic_, [&](auto kind) { return EvaluateSeatWith(kind, seat, k); });
}

template <class A>
RowResult MatchEvaluation::EvaluateSeatWith(A, int seat, std::int32_t k) {
    // A duel needs each pair once: nothing to keep.
    if (mode_ == MatchMode::Duel) return A::SeatResult(WinExpectancy(ratings_[seat - 1], ratings_[2 - seat]), k);
    // Compiled only for an arithmetic that gains nothing from shared products. reach_ remembers
    // the answer, so the ratings are tested once however many seats are asked for.
    if constexpr (!A::kSeatsShareProducts) {
        // Each seat on its own, nothing kept: no pair can fail.
        if (reach_ == Reach::Unknown) reach_ = EveryPairTabled(ratings_) ? Reach::Tabled : Reach::Untabled;
        if (reach_ == Reach::Tabled) return A::TabledGroupSeatResult(seat, ratings_, k);
    }
    return A::SeatResult(Chance(seat), k);
}

MatchEvaluation::PairParts MatchEvaluation::Pair(int a, int b) {
    // One bit for each ordered pair, as E(a, b) and E(b, a) are kept apart: (2, 3) has bit 6 and
    // (3, 2) bit 9. The bit is set only after both parts are stored, so a pair whose calculation
    // throws stays unknown and is tried again when next asked for.
    const unsigned bit = 1u << (kSeats * (a - 1) + b - 1);
    if (!(knownPairs_ & bit)) {
        const detail::ExpectancyParts v = detail::WinExpectancyParts(ratings_[a - 1], ratings_[b - 1]);
        pairSignificand_[a - 1][b - 1] = v.significand;
        pairExponent_[a - 1][b - 1] = v.exponent;
        knownPairs_ |= bit;
    }
    return {pairSignificand_[a - 1][b - 1], pairExponent_[a - 1][b - 1]};
}

Extended80 MatchEvaluation::Chance(int seat) {
    // A chance may be read only once its bit is set.
    if (knownChances_ & (1u << (seat - 1))) return chances_.seat[seat - 1];
    return WorkOutChance(seat);
}

Extended80 MatchEvaluation::WorkOutChance(int seat) {
    const unsigned bit = 1u << (seat - 1);
    if (!triedEveryChance_) {
        // Set before the test, so an untabled match is not tested again for its later seats.
        triedEveryChance_ = true;
        // No pair can fail: every seat may be worked out now, in any order.
        if (EveryPairTabled(ratings_)) {
            WithArithmetic(arithmetic_, [&](auto kind) {
                decltype(kind)::EveryChance(ratings_, seatCount_, chances_.seat);
                return 0;
            });
            // With three seats the mask is 7, for seats 1 to 3. A request for seat 4 then falls
            // through and is worked out alone below.
            knownChances_ = static_cast<std::uint8_t>((1u << seatCount_) - 1);
            if (knownChances_ & bit) return chances_.seat[seat - 1];
        }
    }
    // Only the pairs this seat needs, each taken once for the whole match.
    const auto pair = [this](int a, int b) {
        const PairParts parts = Pair(a, b);
        return Entry{parts.significand, parts.exponent};
    };
    // The bit follows the finished chance. Should a pair throw, the chance stays unknown, while
    // the pairs already worked out are kept for the other seats.
    std::construct_at(&chances_.seat[seat - 1],
                      WithArithmetic(arithmetic_, [&](auto kind) { return decltype(kind)::Knockout(seat, pair); }));
    knownChances_ |= bit;
    return chances_.seat[seat - 1];
}

}  // namespace ladder
