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
inline constexpr Extended80 kOneThird = Extended80::FromParts(false, 0x3FFD, 0xAAAAAAAAAAAAAAABULL);

MatchMode MatchModeOf(std::int32_t r1, std::int32_t r2, std::int32_t r3, std::int32_t r4);
SeatList EvaluatedSeats(MatchMode mode, const Ratings& ratings);
std::int32_t KFactor(StatusChoice status, std::int32_t rating);

// Chance of seat (1 to 4) winning a knockout of all four seats, averaged over
// the three semifinal pairings. May throw FloatOverflowError.
Extended80 KnockoutWinChance(int seat, const Ratings& ratings);

// mode is Duel or Group and seat one that EvaluatedSeats lists for it.
// May throw FloatOverflowError.
RowResult EvaluateSeat(MatchMode mode, const Ratings& ratings, int seat, StatusChoice status);

}  // namespace ladder
