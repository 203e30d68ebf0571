#pragma once
// Points and chances of a match among the four seats of the sheet.

#include <array>
#include <cstdint>
#include <stdexcept>

#include "Extended80.h"
#include "WinExpectancyTable.h"

namespace ladder {

enum class StatusChoice : std::uint8_t { FewerThan30 = 0, MoreThan30 = 1 };

enum class MatchMode { Duel, Group, NoMatch };

struct RowResult {
    std::int32_t WinPoints = 0;
    std::int32_t LossPoints = 0;
    std::int32_t WinPercent = 0;
    friend bool operator==(const RowResult&, const RowResult&) = default;
};

// The seats of the sheet, numbered 1 to kSeats.
inline constexpr int kSeats = 4;

using Ratings = std::array<std::int32_t, kSeats>;  // index seat - 1

// Seats in evaluation order.
struct SeatList {
    std::array<int, kSeats> seats{};
    int count = 0;
    const int* begin() const { return seats.data(); }
    const int* end() const { return seats.data() + count; }
    friend bool operator==(const SeatList&, const SeatList&) = default;
};

// One third rounded to a 64-bit significand (above one third), and its parts.
inline constexpr std::uint16_t kOneThirdBiasedExponent = 0x3FFD;
inline constexpr std::uint64_t kOneThirdSignificand = 0xAAAAAAAAAAAAAAABULL;
inline constexpr Extended80 kOneThird = Extended80::FromParts(false, kOneThirdBiasedExponent, kOneThirdSignificand);

constexpr MatchMode MatchModeOf(std::int32_t, std::int32_t, std::int32_t r3, std::int32_t r4) {
    if (r3 == 0 && r4 == 0) return MatchMode::Duel;
    if (r3 != 0) return MatchMode::Group;
    return MatchMode::NoMatch;
}

// How many seats a match evaluates: seats 1 to that number.
constexpr int EvaluatedSeatCount(MatchMode mode, const Ratings& ratings) {
    switch (mode) {
        case MatchMode::Duel: return 2;
        case MatchMode::Group: return ratings[3] != 0 ? 4 : 3;
        case MatchMode::NoMatch: break;
    }
    return 0;
}
SeatList EvaluatedSeats(MatchMode mode, const Ratings& ratings);
constexpr std::int32_t KFactor(StatusChoice status, std::int32_t rating) {
    if (rating >= 2400) return 20;
    return status == StatusChoice::FewerThan30 ? 50 : 30;
}

// The arithmetic behind the chances and points. Both kinds give the bits of
// the Extended80 operations, and both are tested against each other: the
// x87 unit's own where Extended80 is the x87 long double (the faster there),
// exact integer arithmetic everywhere.
enum class MatchArithmetic { X87, Integer };
#if defined(LADDER_EXTENDED_NATIVE)
inline constexpr bool kHasX87MatchArithmetic = true;
#else
inline constexpr bool kHasX87MatchArithmetic = false;
#endif
inline constexpr MatchArithmetic kMatchArithmetic =
    kHasX87MatchArithmetic ? MatchArithmetic::X87 : MatchArithmetic::Integer;

// Chance of seat (1 to 4) winning a knockout of all four seats, averaged over
// the three semifinal pairings. May throw FloatOverflowError.
Extended80 KnockoutWinChance(int seat, const Ratings& ratings, MatchArithmetic arithmetic = kMatchArithmetic);

// mode is Duel or Group and seat one that EvaluatedSeats lists for it.
// May throw FloatOverflowError.
RowResult EvaluateSeat(MatchMode mode, const Ratings& ratings, int seat, StatusChoice status,
                       MatchArithmetic arithmetic = kMatchArithmetic);

using SeatStatuses = std::array<StatusChoice, kSeats>;  // index seat - 1
using SeatResults = std::array<RowResult, kSeats>;  // index seat - 1

// How far a match got: seats 1 to evaluated have their results; when
// overflowed, the next seat failed with FloatOverflowError.
struct MatchProgress {
    int evaluated = 0;
    bool overflowed = false;
    friend bool operator==(const MatchProgress&, const MatchProgress&) = default;
};

// A whole match at once, for batches of sheets: the mode from the ratings,
// then every seat EvaluatedSeats lists, in order, into results (the others
// left as they are). Each seat gets what EvaluateSeat gives it, and the
// seat EvaluateSeat fails for stops the match here too, the seats before it
// written; that failure is reported, not thrown. Nothing else is made: no
// text, no Extended80 a caller does not need.
MatchProgress EvaluateMatch(const Ratings& ratings, const SeatStatuses& statuses, SeatResults& results,
                            MatchArithmetic arithmetic = kMatchArithmetic);

namespace detail {
// E(a, b) for every ordered pair of seats, [a - 1][b - 1] (the diagonal unused).
using PairExpectancies = std::array<std::array<Extended80, kSeats>, kSeats>;
// The steps of KnockoutWinChance and EvaluateSeat on values of one's choice,
// for the tests: a seat's chance from expectancies (normal values in (0, 1]),
// and a seat's numbers from a chance (a normal value in (0, 2)) and K.
Extended80 KnockoutWinChanceOf(int seat, const PairExpectancies& e, MatchArithmetic arithmetic);
RowResult SeatResultOf(Extended80 chance, std::int32_t k, MatchArithmetic arithmetic);
}  // namespace detail

// The seats of one match, evaluated one at a time as EvaluateSeat does, each
// giving the same result or failure, but with what the seats share worked out
// once: each ordered pair's expectancy, and (where it pays) each product of
// two semifinal results. When no pair can fail, the integer arithmetic works
// out every evaluated seat's chance on the first call, sharing the products,
// and the x87 unit forms each seat's chance from the table when asked;
// otherwise each seat takes only the pairs it needs, so a seat fails exactly
// when EvaluateSeat fails for it.
class MatchEvaluation {
public:
    MatchEvaluation(MatchMode mode, const Ratings& ratings, MatchArithmetic arithmetic = kMatchArithmetic)
        : mode_(mode),
          arithmetic_(arithmetic),
          ratings_(ratings),
          seatCount_(EvaluatedSeatCount(mode, ratings)) {
        if (arithmetic == MatchArithmetic::X87 && !kHasX87MatchArithmetic)
            throw std::invalid_argument("no x87 arithmetic in this build");
        PrefetchPairs();
    }

    // seat as for EvaluateSeat. May throw FloatOverflowError.
    RowResult EvaluateSeat(int seat, StatusChoice status);

private:
    // Asks for the table entries the seats will read, all at once: between
    // runs of a batch other data pushes the table out of the caches, and
    // misses taken together overlap where one seat after another would wait
    // for each.
    void PrefetchPairs() const {
#if !defined(LADDER_WIN_EXPECTANCY_WITHOUT_TABLE)
        const auto prefetch = [this](int a, int b) {
            const auto d = static_cast<std::uint32_t>(ratings_[b]) - static_cast<std::uint32_t>(ratings_[a]);
            const std::uint32_t index = d - static_cast<std::uint32_t>(kFirstTabledDifference);
            if (index < kTabledDifferences) __builtin_prefetch(&detail::kWinExpectancyTable[index]);
        };
        if (mode_ == MatchMode::Duel) {
            prefetch(0, 1);
            prefetch(1, 0);
        } else if (mode_ == MatchMode::Group) {
            for (int a = 0; a < kSeats; ++a)
                for (int b = 0; b < kSeats; ++b)
                    if (a != b) prefetch(a, b);
        }
#endif
    }

    template <class Arithmetic>
    RowResult EvaluateSeatWith(Arithmetic, int seat, std::int32_t k);
    struct PairParts {
        std::uint64_t significand;
        std::uint16_t exponent;
    };
    PairParts Pair(int a, int b);
    Extended80 Chance(int seat);  // a group seat's
    [[gnu::noinline]] Extended80 WorkOutChance(int seat);

    MatchMode mode_;
    MatchArithmetic arithmetic_;
    Ratings ratings_;
    int seatCount_;
    // Pairs already taken, as their significand and biased exponent (not
    // cleared on construction: only those in knownPairs_ are read).
    std::uint64_t pairSignificand_[kSeats][kSeats];  // [a - 1][b - 1]: E(a, b)
    std::uint16_t pairExponent_[kSeats][kSeats];
    std::uint16_t knownPairs_ = 0;  // bit kSeats (a - 1) + b - 1
    // Not cleared on construction either: only those in knownChances_ are
    // read, each made with std::construct_at.
    union Chances {
        Chances() {}
        Extended80 seat[kSeats];
    } chances_;
    std::uint8_t knownChances_ = 0;
    bool triedEveryChance_ = false;
    // Whether the table serves every pair, once asked.
    enum class Reach : std::uint8_t { Unknown, Tabled, Untabled };
    Reach reach_ = Reach::Unknown;
};

}  // namespace ladder
