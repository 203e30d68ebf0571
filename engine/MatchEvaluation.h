#pragma once
// Points and chances of a match among the four seats of the sheet.

#include <array>
#include <cstdint>

#include "Extended80.h"

namespace ladder {

enum class StatusChoice : std::uint8_t { FewerThan30 = 0, MoreThan30 = 1 };

enum class MatchMode { Duel, Group, NoMatch };

struct RowResult {
    std::int32_t WinPoints = 0;
    std::int32_t LossPoints = 0;
    std::int32_t WinPercent = 0;
    friend bool operator==(const RowResult&, const RowResult&) = default;
};

using Ratings = std::array<std::int32_t, 4>;  // index seat - 1

// Seats in evaluation order, seat numbers 1 to 4.
struct SeatList {
    std::array<int, 4> seats{};
    int count = 0;
    const int* begin() const { return seats.data(); }
    const int* end() const { return seats.data() + count; }
    friend bool operator==(const SeatList&, const SeatList&) = default;
};

// One third rounded to a 64-bit significand (above one third).
inline const Extended80 kOneThird = Extended80::FromParts(false, 0x3FFD, 0xAAAAAAAAAAAAAAABULL);

MatchMode MatchModeOf(std::int32_t r1, std::int32_t r2, std::int32_t r3, std::int32_t r4);
SeatList EvaluatedSeats(MatchMode mode, const Ratings& ratings);
std::int32_t KFactor(StatusChoice status, std::int32_t rating);

// Chance of seat (1 to 4) winning a knockout of all four seats, averaged over
// the three semifinal pairings. May throw FloatOverflowError.
Extended80 KnockoutWinChance(int seat, const Ratings& ratings);

// mode is Duel or Group and seat one that EvaluatedSeats lists for it.
// May throw FloatOverflowError.
RowResult EvaluateSeat(MatchMode mode, const Ratings& ratings, int seat, StatusChoice status);

// The seats of one match, evaluated one at a time as EvaluateSeat does, each
// giving the same result or failure, but with the work that seats share done
// once: every ordered pair's expectancy and every product of two semifinal
// results. When no pair can fail, the first call works out every evaluated
// seat's chance in one pass; otherwise each seat takes only the pairs it
// needs, so a seat fails exactly when EvaluateSeat fails for it.
class MatchEvaluation {
public:
    MatchEvaluation(MatchMode mode, const Ratings& ratings);

    // seat as for EvaluateSeat. May throw FloatOverflowError.
    RowResult EvaluateSeat(int seat, StatusChoice status);

    // An Extended80 held as integers: the positive normal value m x 2^q, the
    // top bit of m set. Every chance and product of the evaluation is one.
    struct Value {
        std::uint64_t m;
        int q;
    };

private:
    // Values are kept as their two parts in separate arrays: a part stored
    // is read back whole, never merged with the other (which would stall
    // the processor's store forwarding).
    Value Pair(int a, int b);
    Value Chance(int seat);
    void WorkOutEveryChance();

    MatchMode mode_;
    Ratings ratings_;
    SeatList seats_;
    std::uint64_t pairM_[4][4];  // [a - 1][b - 1]: E(a, b)
    int pairQ_[4][4];
    std::uint16_t knownPairs_ = 0;  // bit 4 (a - 1) + b - 1
    std::uint64_t chanceM_[4];      // [seat - 1]
    int chanceQ_[4];
    std::uint8_t knownChances_ = 0;  // bit seat - 1
    bool triedEveryChance_ = false;
};

}  // namespace ladder
