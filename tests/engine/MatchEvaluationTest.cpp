/*
 * Checks match evaluation against fixed answers, then against a plain reference and, for the
 * single steps, against MPFR. The random tests draw ratings or intermediate values from seeded
 * generators and run them through each arithmetic the build offers. Results and overflow failures
 * are both turned into text before they are compared, so a failure has to match just as a number
 * does. Chances are compared bit for bit, seat results by their three whole numbers. Several tests
 * also count the rare cases they met, so that a change to the generators cannot quietly empty
 * them.
 */
#include <gtest/gtest.h>

#include <cstdint>  // before mpfr.h, for its intmax_t functions
#include <mpfr.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "MatchEvaluation.h"
#include "ReferenceMatchEvaluation.h"
#include "TestSupport.h"

using namespace ladder;

namespace {

// One letter a seat: M is MoreThan30, any other letter FewerThan30. The string must hold at least
// four letters, as its end is not looked for.
std::array<StatusChoice, 4> Statuses(const char* letters) {
    std::array<StatusChoice, 4> s{};
    for (int i = 0; i < 4; ++i) s[i] = letters[i] == 'M' ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
    return s;
}

// The switch has no default, so a compiler can warn when a mode is added; a value outside the
// enumeration falls through to "?".
const char* ModeName(MatchMode m) {
    switch (m) {
        case MatchMode::Duel: return "Duel";
        case MatchMode::Group: return "Group";
        case MatchMode::NoMatch: return "NoMatch";
    }
    return "?";
}

// Every seat as "win/loss/percent (K)", "-" for a seat not evaluated.
std::string Evaluate(const Ratings& r, const char* statusLetters) {
    const auto status = Statuses(statusLetters);
    const MatchMode mode = MatchModeOf(r[0], r[1], r[2], r[3]);
    std::string cells[4] = {"-", "-", "-", "-"};
    // Seats count from 1 and the arrays from 0, hence seat - 1 throughout. NoMatch yields no seats
    // and leaves the four dashes. An overflow is not caught here, so the table below can hold only
    // sheets whose seats all evaluate.
    for (int seat : EvaluatedSeats(mode, r)) {
        const RowResult x = EvaluateSeat(mode, r, seat, status[seat - 1]);
        cells[seat - 1] = std::to_string(x.WinPoints) + "/" + std::to_string(x.LossPoints) + "/" +
                          std::to_string(x.WinPercent) + " (K " +
                          std::to_string(KFactor(status[seat - 1], r[seat - 1])) + ")";
    }
    return std::string(ModeName(mode)) + ": " + cells[0] + ", " + cells[1] + ", " + cells[2] + ", " + cells[3];
}

struct FullEvaluation {
    Ratings ratings;
    const char* statuses;
    const char* expected;
};

// Points are truncated and the percentage is rounded. For 1400 against 1000 the chance is 0.909:
// 0.0909 x 50 = 4.5 gives 4, 0.909 x 50 = 45.45 gives 45, and 91 percent. Three equal ratings of
// 2300 get a chance just below 1/3, so 30 times it is 9.99... and gives 9, not 10. The pair 2400
// and 2399 shows the factor falling from 50 to 20.
const FullEvaluation kFullEvaluations[] = {
    {{0, 0, 0, 0}, "FFFF", "Duel: 25/25/50 (K 50), 25/25/50 (K 50), -, -"},
    {{1000, 1000, 0, 0}, "FMFF", "Duel: 25/25/50 (K 50), 15/15/50 (K 30), -, -"},
    {{1400, 1000, 0, 0}, "FFFF", "Duel: 4/45/91 (K 50), 45/4/9 (K 50), -, -"},
    {{1600, 1500, 0, 0}, "MFFF", "Duel: 10/19/64 (K 30), 32/17/36 (K 50), -, -"},
    {{2400, 2100, 0, 0}, "FFFF", "Duel: 3/16/85 (K 20), 42/7/15 (K 50), -, -"},
    {{2399, 2100, 0, 0}, "FFFF", "Duel: 7/42/85 (K 50), 42/7/15 (K 50), -, -"},
    {{1500, 1400, 0, 1200}, "FFFF", "NoMatch: -, -, -, -"},
    {{1000, 1000, 1000, 1000}, "FMFF", "Group: 37/12/25 (K 50), 22/7/25 (K 30), 37/12/25 (K 50), 37/12/25 (K 50)"},
    {{2400, 2400, 2400, 2400}, "FMFM", "Group: 15/5/25 (K 20), 15/5/25 (K 20), 15/5/25 (K 20), 15/5/25 (K 20)"},
    {{1500, 1400, 1300, 0}, "FFFF", "Group: 22/27/55 (K 50), 35/14/30 (K 50), 42/7/15 (K 50), -"},
    {{0, 1500, 1500, 0}, "FFFF", "Group: 49/0/0 (K 50), 25/24/50 (K 50), 25/24/50 (K 50), -"},
    {{2300, 2300, 2300, 0}, "MMMM", "Group: 20/9/33 (K 30), 20/9/33 (K 30), 20/9/33 (K 30), -"},
    {{2400, 2399, 1800, 1700}, "MMFF", "Group: 10/9/50 (K 20), 15/14/49 (K 30), 49/0/1 (K 50), 49/0/0 (K 50)"},
    {{1000, 1400, 1800, 2200}, "FFFF", "Group: 49/0/0 (K 50), 49/0/1 (K 50), 45/4/9 (K 50), 4/45/91 (K 50)"},
    {{1850, 1720, 1690, 1500}, "MFMF", "Group: 13/16/55 (K 30), 38/11/23 (K 50), 24/5/19 (K 30), 48/1/3 (K 50)"},
    {{4937, 0, 0, 0}, "FFFF", "Duel: 0/20/100 (K 20), 49/0/0 (K 50), -, -"},
    {{4936, 0, 0, 0}, "FFFF", "Duel: 0/19/100 (K 20), 49/0/0 (K 50), -, -"},
    {{6140, 1000, 1100, 1200}, "FFFF", "Group: 0/20/100 (K 20), 49/0/0 (K 50), 49/0/0 (K 50), 49/0/0 (K 50)"},
    // The underdog of a huge gap keeps a chance until its 1 - c is exactly 1.
    {{7000, 0, 0, 0}, "FFFF", "Duel: 0/20/100 (K 20), 49/0/0 (K 50), -, -"},
    {{7827, 0, 0, 0}, "FFFF", "Duel: 0/20/100 (K 20), 50/0/0 (K 50), -, -"},
};

}  // namespace

TEST(MatchEvaluation, FullEvaluations) {
    for (const auto& c : kFullEvaluations) {
        EXPECT_EQ(Evaluate(c.ratings, c.statuses), c.expected)
            << c.ratings[0] << ", " << c.ratings[1] << ", " << c.ratings[2] << ", " << c.ratings[3];
    }
}

// Twenty digits show what whole points hide. The three chances for 1500, 1400, 1300, 0 add up to
// about 0.9999999: seat 4 keeps the rest, since a seat rated 0 still plays in the knockout sums
// even though it gets no result.
TEST(MatchEvaluation, ChancesToTwentyDigits) {
    struct Chance {
        Ratings ratings;
        int seat;
        const char* digits;
    } chances[] = {
        {{1500, 1400, 1300, 0}, 1, "0.55192295173139319152"},
        {{1500, 1400, 1300, 0}, 2, "0.29600372536582797385"},
        {{1500, 1400, 1300, 0}, 3, "0.15207322782368497988"},
        {{1850, 1720, 1690, 1500}, 1, "0.54838427396046088969"},
        {{1850, 1720, 1690, 1500}, 2, "0.23237729973250809247"},
        {{1850, 1720, 1690, 1500}, 3, "0.18606744629125341097"},
        {{1850, 1720, 1690, 1500}, 4, "0.033170980015454932007"},
        {{2300, 2300, 2300, 0}, 1, "0.33333333333240409339"},
        {{2300, 2300, 2300, 0}, 3, "0.33333333333240409339"},
        {{6140, 1000, 1100, 1200}, 1, "1.0000000000004547474"},
    };
    for (const auto& c : chances)
        EXPECT_EQ(ToDecimalString(KnockoutWinChance(c.seat, c.ratings), 20), c.digits) << c.ratings[0] << " seat " << c.seat;

    // The two directions of a pair are separate values and add up to slightly more than 1, here by
    // about 1.1e-13. One cannot be had as 1 minus the other without changing bits.
    EXPECT_EQ(ToDecimalString(WinExpectancy(1400, 1000), 20), "0.90909090909099177225");
    EXPECT_EQ(ToDecimalString(WinExpectancy(1000, 1400), 20), "0.090909090909121914592");
    // The reason 4936 loses 19 points in the table above and 4937 loses 20: 20 x (1 - 2^-40) stays
    // just below 20 and is truncated.
    EXPECT_EQ(WinExpectancy(4936, 0), kOne - ladder::testing::Scaled(1, -40));
    // Above 1 by exactly 2^-41; equal ratings give exactly 0.25.
    EXPECT_EQ(KnockoutWinChance(1, {6140, 1000, 1100, 1200}), kOne + ladder::testing::Scaled(1, -41));
    EXPECT_EQ(KnockoutWinChance(4, {-5, -5, -5, -5}), ladder::testing::Scaled(1, -2));
}

// Zero is the only rating that counts as an empty seat, so -7 in seat 3 still makes a group. The
// mode passed to EvaluatedSeats decides over the ratings: Duel gives two seats even for 1, 2, 3,
// 4. The unused slot of a three-seat list has to be 0, because the comparison covers the whole
// array. From 2400 up the status no longer matters.
TEST(MatchEvaluation, ModeSeatsAndK) {
    EXPECT_EQ(MatchModeOf(5, 6, 0, 0), MatchMode::Duel);
    EXPECT_EQ(MatchModeOf(5, 6, 7, 0), MatchMode::Group);
    EXPECT_EQ(MatchModeOf(5, 6, -7, 9), MatchMode::Group);
    EXPECT_EQ(MatchModeOf(5, 6, 0, 9), MatchMode::NoMatch);
    EXPECT_EQ(EvaluatedSeats(MatchMode::Duel, {1, 2, 3, 4}).count, 2);
    EXPECT_EQ(EvaluatedSeats(MatchMode::Group, {1, 2, 3, 0}), (SeatList{{1, 2, 3, 0}, 3}));
    EXPECT_EQ(EvaluatedSeats(MatchMode::Group, {1, 2, 3, 4}), (SeatList{{1, 2, 3, 4}, 4}));
    EXPECT_EQ(EvaluatedSeats(MatchMode::NoMatch, {1, 2, 0, 4}).count, 0);
    EXPECT_EQ(KFactor(StatusChoice::FewerThan30, 2399), 50);
    EXPECT_EQ(KFactor(StatusChoice::MoreThan30, 2399), 30);
    EXPECT_EQ(KFactor(StatusChoice::FewerThan30, 2400), 20);
    EXPECT_EQ(KFactor(StatusChoice::MoreThan30, INT32_MAX), 20);
    EXPECT_EQ(KFactor(StatusChoice::FewerThan30, INT32_MIN), 50);
}

TEST(MatchEvaluation, FailingSeatsFollowThePairsTheyNeed) {
    const StatusChoice f = StatusChoice::FewerThan30;
    // Duel: seat 1 needs only E(1, 2).
    EXPECT_EQ(EvaluateSeat(MatchMode::Duel, {15293, 0, 0, 0}, 1, f), (RowResult{0, 20, 100}));
    // Only the weaker side's expectancy overflows. Seat 2 needs E(2, 1), with a gap of 15293
    // against it, while seat 1 needs only E(1, 2) and gets its result from the same ratings.
    EXPECT_THROW(EvaluateSeat(MatchMode::Duel, {15293, 0, 0, 0}, 2, f), FloatOverflowError);
    EXPECT_THROW(EvaluateSeat(MatchMode::Duel, {0, 15293, 0, 0}, 1, f), FloatOverflowError);
    // Group: a seat fails when any of its nine pairs fails.
    EXPECT_EQ(EvaluateSeat(MatchMode::Group, {20000, 1000, 1100, 1200}, 1, f), (RowResult{0, 20, 100}));
    // A seat needs its own three expectancies and the six among the others, but not theirs against
    // it. So the seat rated 20000 succeeds, and any seat that has to meet it fails.
    EXPECT_THROW(EvaluateSeat(MatchMode::Group, {20000, 1000, 1100, 1200}, 2, f), FloatOverflowError);
    EXPECT_THROW(EvaluateSeat(MatchMode::Group, {1000, 20000, 1100, 1200}, 1, f), FloatOverflowError);
    EXPECT_THROW(EvaluateSeat(MatchMode::NoMatch, {1, 2, 0, 3}, 1, f), std::invalid_argument);
}

// ---------------------------------------------------------------------------
// The engine's evaluation against the plain one (ReferenceMatchEvaluation.h)
// and against MPFR, in every arithmetic this build has.

namespace {

using ladder::testing::HexOf;
using ladder::testing::ReferenceKnockoutWinChance;
using ladder::testing::ReferenceOutcome;
using ladder::testing::ReferenceSeatResult;

// The arithmetics to loop over. X87 may be listed only where the build has it, since asking for it
// elsewhere throws std::invalid_argument, as a test below checks.
std::vector<MatchArithmetic> Arithmetics() {
    std::vector<MatchArithmetic> kinds{MatchArithmetic::Integer};
    if (kHasX87MatchArithmetic) kinds.push_back(MatchArithmetic::X87);
    return kinds;
}

const char* NameOf(MatchArithmetic a) { return a == MatchArithmetic::X87 ? "x87" : "integer"; }

std::string Show(const Ratings& r) {
    return std::to_string(r[0]) + ", " + std::to_string(r[1]) + ", " + std::to_string(r[2]) + ", " +
           std::to_string(r[3]);
}

// Gives an overflow a text of its own, so that two failures compare equal and a mismatch prints
// readably.
std::string Show(const std::optional<RowResult>& x) {
    if (!x) return "fails";
    return std::to_string(x->WinPoints) + "/" + std::to_string(x->LossPoints) + "/" + std::to_string(x->WinPercent);
}

// The bits of a chance, or "fails".
template <class F>
std::string ChanceBits(F&& f) {
    // Only the overflow becomes text. Any other exception passes through and fails the test, so a
    // refused argument cannot be taken for an expected failure.
    try {
        return HexOf(f());
    } catch (const FloatOverflowError&) {
        return "fails";
    }
}

// The same for a whole seat result: an overflow becomes an empty optional, which Show prints as
// "fails".
template <class F>
std::optional<RowResult> Outcome(F&& f) {
    try {
        return f();
    } catch (const FloatOverflowError&) {
        return std::nullopt;
    }
}

// Ratings of every kind a sheet can hold: ladder ratings, zeros (which pick
// the mode), gaps on both sides of 4936 (the table's reach) and of 15292
// (the last gap that does not fail), multiples of 400 far apart, equal
// ratings, and any 32-bit values.
Ratings RandomRatings(std::mt19937_64& random) {
    // Both ends are included. The sums are done in 64 bits, so the widest ranges below do not
    // overflow, and the plain remainder, unlike a standard distribution, gives the same ratings
    // for a seed with every library.
    const auto between = [&random](std::int64_t low, std::int64_t high) {
        return static_cast<std::int32_t>(
            low + static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(high - low + 1)));
    };
    Ratings r{};
    // Drawn once a sheet, not once a seat, so the four ratings are of one kind and their gaps stay
    // in that kind's range.
    const int kind = between(0, 9);
    for (int s = 0; s < 4; ++s) {
        switch (kind) {
            case 0:
            case 1:
            case 2: r[s] = between(600, 2800); break;
            case 3: r[s] = between(-3000, 12000); break;
            case 4: r[s] = between(-30000, 30000); break;
            case 5: {
                static constexpr std::int32_t kGaps[] = {0,    1,     400,   4936,  4937,  7826,
                                                         7827, 15292, 15293, -4936, -4937, -15293};
                // Seats 2 to 4 are set off from seat 1 by 1500 plus a gap, so two of them differ
                // by the plain difference of their gaps: one drawing 0 and another 4936 are
                // exactly 4936 apart.
                r[s] = (s == 0 ? 0 : r[0]) + 1500 + kGaps[between(0, 11)];
                break;
            }
            case 6: r[s] = 1000 + 100 * between(-3, 3); break;
            case 7: r[s] = static_cast<std::int32_t>(random()); break;
            // The largest multiple of 400 that fits in 32 bits: 400 x 5368709 = 2147483600, and
            // one step more would overflow.
            case 8: r[s] = 400 * between(-5368709, 5368709); break;
            default: r[s] = between(1500, 1520); break;
        }
    }
    // Seats 3 and 4 rated 0 now and then, for the duels and the three-seat groups.
    if (between(0, 3) == 0) r[3] = 0;
    // Seat 3 at 0 with seat 4 rated makes a NoMatch sheet; both at 0 make a duel. The callers skip
    // NoMatch or expect it to give nothing.
    if (between(0, 5) == 0) r[2] = 0;
    return r;
}

}  // namespace

TEST(FasterEvaluation, KnockoutChancesAreTheReferenceBitsOnRandomRatings) {
    std::mt19937_64 random(14);
    for (int i = 0; i < 60000; ++i) {
        const Ratings r = RandomRatings(random);
        // All four seats are asked whatever the mode, because the knockout chance takes no mode
        // and works from the four ratings alone.
        for (int seat = 1; seat <= 4; ++seat) {
            const std::string expected = ChanceBits([&] { return ReferenceKnockoutWinChance(seat, r); });
            for (const MatchArithmetic a : Arithmetics())
                ASSERT_EQ(ChanceBits([&] { return KnockoutWinChance(seat, r, a); }), expected)
                    << Show(r) << " seat " << seat << ", " << NameOf(a);
        }
    }
}

TEST(FasterEvaluation, EvaluateSeatGivesTheReferenceResultOrFailure) {
    std::mt19937_64 random(15);
    for (int i = 0; i < 60000; ++i) {
        const Ratings r = RandomRatings(random);
        const MatchMode mode = MatchModeOf(r[0], r[1], r[2], r[3]);
        if (mode == MatchMode::NoMatch) continue;
        // A group is taken through seat 4 even when that seat is rated 0 and EvaluatedSeats would
        // leave it out. A duel stops at 2, as its other seats are refused.
        for (int seat = 1; seat <= (mode == MatchMode::Duel ? 2 : 4); ++seat) {
            const auto status = random() & 1 ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
            const auto expected = ReferenceOutcome(mode, r, seat, status);
            for (const MatchArithmetic a : Arithmetics())
                ASSERT_EQ(Show(Outcome([&] { return EvaluateSeat(mode, r, seat, status, a); })), Show(expected))
                    << Show(r) << " seat " << seat << ", " << NameOf(a);
        }
    }
}

// The Process command's way: seats in order, each evaluated once, the first
// failure ending the run. Every seat must give what the reference gives for
// it alone, and the run must fail at the same seat.
TEST(FasterEvaluation, OneEvaluationPerMatchFailsAtTheSameSeatAsTheReference) {
    // Each run becomes a text such as "1:12/37/76 2:fails ", ending at the first failure. Equal
    // texts therefore mean equal results, and a stop at the same seat.
    std::mt19937_64 random(16);
    int failedRuns = 0, lazyGroups = 0;
    for (int i = 0; i < 100000; ++i) {
        const Ratings r = RandomRatings(random);
        const MatchMode mode = MatchModeOf(r[0], r[1], r[2], r[3]);
        std::array<StatusChoice, 4> status{};
        for (auto& s : status) s = random() & 1 ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
        std::string expected;
        for (const int seat : EvaluatedSeats(mode, r)) {
            const auto outcome = ReferenceOutcome(mode, r, seat, status[seat - 1]);
            expected += std::to_string(seat) + ":" + Show(outcome) + " ";
            if (!outcome) break;
        }
        if (expected.find("fails") != std::string::npos) ++failedRuns;
        // True when all twelve ordered pairs lie within 4936. The difference is taken in 64 bits,
        // because two arbitrary 32-bit ratings can be further apart than 32 bits hold.
        bool tabled = true;
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) tabled = tabled && (a == b || std::abs(std::int64_t{r[b]} - r[a]) <= 4936);
        if (mode == MatchMode::Group && !tabled) ++lazyGroups;
        for (const MatchArithmetic a : Arithmetics()) {
            // One object answers for all seats of the match, so whatever it keeps from one seat is
            // used by the next. A fresh one for each arithmetic keeps them apart.
            MatchEvaluation evaluation(mode, r, a);
            std::string actual;
            for (const int seat : EvaluatedSeats(mode, r)) {
                const auto outcome = Outcome([&] { return evaluation.EvaluateSeat(seat, status[seat - 1]); });
                actual += std::to_string(seat) + ":" + Show(outcome) + " ";
                if (!outcome) break;
            }
            ASSERT_EQ(actual, expected) << Show(r) << ", " << NameOf(a);
        }
    }
    // The cases are there: failing runs, and groups out of the table's reach.
    EXPECT_GT(failedRuns, 1000);
    EXPECT_GT(lazyGroups, 1000);
}

// A whole match at once, as a batch evaluates it: the same seats, results
// and failing seat as the reference seat by seat, the seats it does not
// reach left as they were.
TEST(FasterEvaluation, WholeMatchAtOnceFailsAtTheSameSeatAsTheReference) {
    std::mt19937_64 random(18);
    // A marker that no seat result takes, so a seat that was written to can be told from one left
    // alone.
    constexpr RowResult kUntouched{-7, -7, -7};
    int tabledMatches = 0;
    for (int i = 0; i < 100000; ++i) {
        const Ratings r = RandomRatings(random);
        const MatchMode mode = MatchModeOf(r[0], r[1], r[2], r[3]);
        SeatStatuses status{};
        for (auto& s : status) s = random() & 1 ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
        std::string expected;
        for (const int seat : EvaluatedSeats(mode, r)) {
            const auto outcome = ReferenceOutcome(mode, r, seat, status[seat - 1]);
            expected += std::to_string(seat) + ":" + Show(outcome) + " ";
            if (!outcome) break;
        }
        // Counts the sheets that have a mode and no failing seat, whatever their gaps.
        if (mode != MatchMode::NoMatch && expected.find("fails") == std::string::npos) ++tabledMatches;
        for (const MatchArithmetic a : Arithmetics()) {
            SeatResults results;
            results.fill(kUntouched);
            // evaluated is both the number of seats finished and the last seat finished, because
            // seats are taken from 1 without gaps. On overflow the failing seat is therefore
            // evaluated + 1. A NoMatch sheet has an empty expected text, so it must report no
            // seats and no overflow.
            const MatchProgress progress = EvaluateMatch(r, status, results, a);
            std::string actual;
            for (int seat = 1; seat <= progress.evaluated; ++seat)
                actual += std::to_string(seat) + ":" + Show(results[seat - 1]) + " ";
            if (progress.overflowed) actual += std::to_string(progress.evaluated + 1) + ":fails ";
            // Starts at the failing seat itself: it must not leave a half-written result either.
            for (int seat = progress.evaluated + 1; seat <= kSeats; ++seat)
                ASSERT_EQ(results[seat - 1], kUntouched) << Show(r) << " seat " << seat << ", " << NameOf(a);
            ASSERT_EQ(actual, expected) << Show(r) << ", " << NameOf(a);
        }
    }
    EXPECT_GT(tabledMatches, 30000);
}

// Seats asked for in any order, a failing one among them, each still gives
// its own result: nothing one seat works out (or fails to) changes another.
TEST(FasterEvaluation, SeatsInAnyOrderGiveTheirOwnResults) {
    std::mt19937_64 random(17);
    for (int i = 0; i < 30000; ++i) {
        const Ratings r = RandomRatings(random);
        const MatchMode mode = MatchModeOf(r[0], r[1], r[2], r[3]);
        if (mode == MatchMode::NoMatch) continue;
        std::vector<int> seats = mode == MatchMode::Duel ? std::vector<int>{1, 2} : std::vector<int>{1, 2, 3, 4};
        std::shuffle(seats.begin(), seats.end(), random);
        for (const MatchArithmetic a : Arithmetics()) {
            // Kept across the shuffled seats, and there is no stop at a failure: a seat asked for
            // after a failed one must still give its own result.
            MatchEvaluation evaluation(mode, r, a);
            for (const int seat : seats) {
                // Seats 1 and 3 get the enumerator of value 1, seats 2 and 4 that of value 0, the
                // same on both sides of the comparison.
                const auto status = static_cast<StatusChoice>(seat & 1);
                ASSERT_EQ(Show(Outcome([&] { return evaluation.EvaluateSeat(seat, status); })),
                          Show(ReferenceOutcome(mode, r, seat, status)))
                    << Show(r) << " seat " << seat << ", " << NameOf(a);
            }
        }
    }
}

// A seat or mode that does not fit is a caller's mistake and throws std::invalid_argument,
// distinct from the overflow that ratings can cause.
TEST(FasterEvaluation, SeatsOutsideTheModeAreRefused) {
    for (const MatchArithmetic a : Arithmetics()) {
        MatchEvaluation duel(MatchMode::Duel, {1, 2, 0, 0}, a);
        EXPECT_THROW(duel.EvaluateSeat(3, StatusChoice::FewerThan30), std::invalid_argument);
        MatchEvaluation none(MatchMode::NoMatch, {1, 2, 0, 3}, a);
        EXPECT_THROW(none.EvaluateSeat(1, StatusChoice::FewerThan30), std::invalid_argument);
        EXPECT_THROW(KnockoutWinChance(0, {1, 2, 3, 4}, a), std::invalid_argument);
        EXPECT_THROW(EvaluateSeat(MatchMode::Group, {1, 2, 3, 4}, 5, StatusChoice::FewerThan30, a),
                     std::invalid_argument);
    }
    if (!kHasX87MatchArithmetic) {
        // The constructor itself must throw, before any seat is asked for.
        EXPECT_THROW(MatchEvaluation(MatchMode::Duel, {1, 2, 0, 0}, MatchArithmetic::X87), std::invalid_argument);
    }
}

// ---------------------------------------------------------------------------
// The steps on values of one's choice, beyond those ratings give: against the
// plain Extended80 steps and against MPFR at 64 bits, each operation rounded
// to nearest with ties to even.

namespace {

// Owns one MPFR number. Copying is deleted because mpfr_t points to storage of its own, and two
// copies would clear it twice.
class Mpfr {
public:
    // 64 bits is the width of an Extended80 significand, so each MPFR operation rounds at the same
    // place. The exponent range is wider than Extended80's, so the two agree only while values
    // stay in the normal range.
    Mpfr() { mpfr_init2(v_, 64); }
    ~Mpfr() { mpfr_clear(v_); }
    Mpfr(const Mpfr&) = delete;
    Mpfr& operator=(const Mpfr&) = delete;
    mpfr_ptr get() { return v_; }

private:
    mpfr_t v_;
};

// A positive normal value, exactly.
void Load(mpfr_ptr r, Extended80 v) {
    // The significand is a whole number with its top bit worth 2^63, hence the further 63. For 1
    // it is 2^63 x 2^-63. Nothing is rounded, and the sign is not looked at.
    mpfr_set_uj_2exp(r, v.Significand(), v.BiasedExponent() - 16383 - 63, MPFR_RNDN);
}

// A positive value of at most 64 significant bits in the normal range.
Extended80 Store(mpfr_ptr r) {
    Mpfr m;
    // MPFR keeps its fraction in [1/2, 1), so scaling by 64 minus the exponent gives a whole
    // number with bit 63 set. The same convention explains 16382: 1 has the MPFR exponent 1, and 1
    // + 16382 = 16383. Zero has no exponent to read and must not come here.
    mpfr_mul_2si(m.get(), r, 64 - mpfr_get_exp(r), MPFR_RNDN);
    return Extended80::FromParts(false, static_cast<std::uint16_t>(mpfr_get_exp(r) + 16382),
                                 mpfr_get_uj(m.get(), MPFR_RNDN));
}

// The chance that seat x wins two rounds. Each of the six terms is x beating y, z beating w, and x
// beating z, and a third of their sum is the result. With every expectancy 1/2 that is 6 x 1/8 =
// 0.75, and a third of it 0.25. Every step rounds, so the order of terms and factors is part of
// the answer.
Extended80 MpfrKnockoutChance(int x, const ladder::detail::PairExpectancies& e) {
    int o[3];
    for (int s = 1, i = 0; s <= 4; ++s)
        if (s != x) o[i++] = s;
    // Terms 1 to 6: the semifinal opponent and the final opponent.
    const int path[6][2] = {{o[0], o[1]}, {o[0], o[2]}, {o[1], o[0]}, {o[1], o[2]}, {o[2], o[0]}, {o[2], o[1]}};
    Mpfr sum, term, factor;
    for (int t = 0; t < 6; ++t) {
        // The four seat numbers add up to 10, so the last is what remains: for x = 1, y = 2, z = 3
        // it is 4.
        const int y = path[t][0], z = path[t][1], w = 10 - x - y - z;  // w: the fourth seat, z's opponent
        Load(term.get(), e[x - 1][y - 1]);
        Load(factor.get(), e[z - 1][w - 1]);
        mpfr_mul(term.get(), term.get(), factor.get(), MPFR_RNDN);
        Load(factor.get(), e[x - 1][z - 1]);
        mpfr_mul(term.get(), term.get(), factor.get(), MPFR_RNDN);
        // A new MPFR number is NaN, so the first term has to be set; adding it would make the
        // whole sum NaN.
        if (t == 0)
            mpfr_set(sum.get(), term.get(), MPFR_RNDN);
        else
            mpfr_add(sum.get(), sum.get(), term.get(), MPFR_RNDN);
    }
    // A multiplication by the rounded constant, not a division by 3, which could round
    // differently.
    Load(factor.get(), kOneThird);
    mpfr_mul(sum.get(), sum.get(), factor.get(), MPFR_RNDN);
    return Store(sum.get());
}

// 1 - c is rounded before it is multiplied by K, and that shows: for c = 2^-65 it becomes 1 and
// the win is a full 50. Points are cut towards zero with RNDZ; the percentage goes to the nearest
// whole number, ties to even.
RowResult MpfrSeatResult(Extended80 chance, std::int32_t k) {
    Mpfr c, v;
    Load(c.get(), chance);
    RowResult result;
    mpfr_ui_sub(v.get(), 1, c.get(), MPFR_RNDN);
    mpfr_mul_si(v.get(), v.get(), k, MPFR_RNDN);
    result.WinPoints = static_cast<std::int32_t>(mpfr_get_si(v.get(), MPFR_RNDZ));
    mpfr_mul_si(v.get(), c.get(), k, MPFR_RNDN);
    result.LossPoints = static_cast<std::int32_t>(mpfr_get_si(v.get(), MPFR_RNDZ));
    mpfr_mul_si(v.get(), c.get(), 100, MPFR_RNDN);
    result.WinPercent = static_cast<std::int32_t>(mpfr_get_si(v.get(), MPFR_RNDN));
    return result;
}

// S x 2^(exponent - 39) for a 40-bit S: a six-byte real's value.
Extended80 SixByteValue(std::uint64_t s40, int exponent) {
    // The shift puts the 40 bits at the top of the 64-bit significand. Bit 39 must be set for a
    // normal value: S = 2^39 with exponent -1 is 1/2.
    return Extended80::FromParts(false, static_cast<std::uint16_t>(16383 + exponent), s40 << 24);
}

// An expectancy: mostly one the table holds, else any six-byte value in
// [2^-128, 1], tiny ones, values near 1 and 1 itself.
Extended80 RandomExpectancy(std::mt19937_64& random) {
    // Bit 39 is forced on, as SixByteValue needs it.
    const std::uint64_t s = (random() & ((1ULL << 39) - 1)) | (1ULL << 39);
    switch (random() % 8) {
        case 0:
        case 1:
        // Gaps from -4936 to 15292, the last that does not overflow.
        case 2: return WinExpectancy(0, static_cast<std::int32_t>(random() % 20229) - 4936);
        case 3: return SixByteValue(s, -1 - static_cast<int>(random() % 128));
        case 4: return SixByteValue(s, -120 - static_cast<int>(random() % 9));
        // From 1 - 2^-40 down to 1 - 2^-38, the last four six-byte values below 1.
        case 5: return SixByteValue((1ULL << 40) - 1 - random() % 4, -1);
        case 6: return Extended80::FromInt(1);
        default: return SixByteValue(s, -1 - static_cast<int>(random() % 30));
    }
}

detail::PairExpectancies RandomExpectancies(std::mt19937_64& random) {
    ladder::detail::PairExpectancies e{};
    // The diagonal is a seat against itself. No term of the chance reads it, and 1 keeps it within
    // the accepted range.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b) e[a][b] = a == b ? Extended80::FromInt(1) : RandomExpectancy(random);
    // Often E(b, a) as the table pairs it with E(a, b), as ratings give them.
    if (random() % 2)
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                // Gaps from -4936 to 4936, the table's reach on both sides.
                const auto d = static_cast<std::int32_t>(random() % 9873) - 4936;
                e[a][b] = WinExpectancy(0, d);
                e[b][a] = WinExpectancy(d, 0);
            }
    return e;
}

// A chance in (0, 2): any 64-bit significand across many binades, values at
// and next to 1, 1/2, 2^-64 and 2^-65 (where 1 - c ties), dyadic values
// whose products with K and 100 are exact (ties for the percent), and values
// a few units from n / K (products just below or above a whole number).
Extended80 RandomChance(std::mt19937_64& random) {
    const std::uint64_t m = random() | (1ULL << 63);
    // Moves a value by up to three units in the last place. If the top bit is lost, the value is
    // returned unchanged, so a power of two, whose significand is 2^63, is only ever moved
    // upwards.
    const auto nudged = [&random](Extended80 v) {
        const std::uint64_t s = v.Significand() + random() % 7 - 3;
        return (s >> 63) ? Extended80::FromParts(false, v.BiasedExponent(), s) : v;
    };
    switch (random() % 10) {
        // Three binades, from 1/8 up to 1, where the larger chances lie.
        case 0: return Extended80::FromParts(false, static_cast<std::uint16_t>(16382 - random() % 3), m);
        case 1: return Extended80::FromParts(false, static_cast<std::uint16_t>(16383 - random() % 400), m);
        case 2: return Extended80::FromParts(false, 16383, m);  // [1, 2)
        case 3: {
            const Extended80 specials[] = {Extended80::FromInt(1),          ladder::testing::Scaled(1, -1),
                                           ladder::testing::Scaled(1, -64), ladder::testing::Scaled(1, -65),
                                           ladder::testing::Scaled(3, -66), ladder::testing::Scaled(1, -66)};
            return nudged(specials[random() % 6]);
        }
        case 4:
        case 5: {
            // A fraction j / 2^bits below 1. With few bits its products are exact: 1/8 x 100 =
            // 12.5 is a true tie.
            const int bits = 1 + static_cast<int>(random() % 14);
            const std::uint64_t j = 1 + random() % ((1ULL << bits) - 1);
            return ladder::testing::Scaled(j, -bits);
        }
        default: {
            static constexpr int kScales[] = {20, 30, 50, 100};
            const int k = kScales[random() % 4];
            // n / K for n from 1 to K - 1. The division rounds, and the nudge then puts the
            // product with K on either side of n, where truncation changes the points.
            const Extended80 n = Extended80::FromInt(1 + static_cast<std::int64_t>(random() % (k - 1)));
            return nudged(n / Extended80::FromInt(k));
        }
    }
}

}  // namespace

TEST(FasterEvaluation, KnockoutStepsOnAnyExpectanciesAreThoseOfExtended80AndMpfr) {
    std::mt19937_64 random(18);
    for (int i = 0; i < 100000; ++i) {
        const ladder::detail::PairExpectancies e = RandomExpectancies(random);
        const int seat = 1 + static_cast<int>(random() % 4);
        const std::string expected = HexOf(ReferenceKnockoutWinChance(seat, e));
        // MPFR checks the reference on every fourth round. The arithmetics are held to the
        // reference on all of them, and so to MPFR through it.
        if (i % 4 == 0) {
            ASSERT_EQ(HexOf(MpfrKnockoutChance(seat, e)), expected) << i;
        }
        for (const MatchArithmetic a : Arithmetics())
            ASSERT_EQ(HexOf(ladder::detail::KnockoutWinChanceOf(seat, e, a)), expected)
                << i << " seat " << seat << ", " << NameOf(a);
    }
}

TEST(FasterEvaluation, SeatStepsOnAnyChanceAreThoseOfExtended80AndMpfr) {
    std::mt19937_64 random(19);
    for (int i = 0; i < 200000; ++i) {
        const Extended80 c = RandomChance(random);
        // The three factors KFactor gives in the tests above.
        for (const std::int32_t k : {20, 30, 50}) {
            const RowResult expected = ReferenceSeatResult(c, k);
            if (i % 4 == 0) {
                ASSERT_EQ(Show(MpfrSeatResult(c, k)), Show(expected)) << HexOf(c) << " K " << k;
            }
            for (const MatchArithmetic a : Arithmetics())
                ASSERT_EQ(Show(ladder::detail::SeatResultOf(c, k, a)), Show(expected))
                    << HexOf(c) << " K " << k << ", " << NameOf(a);
        }
    }
}

TEST(FasterEvaluation, SeatStepsAtTheEdges) {
    // Ties and near-ties of 1 - c, products on whole numbers and halves.
    using ladder::testing::Scaled;
    const Extended80 one = Extended80::FromInt(1);
    // Results worked out by hand, in the order win points, loss points, percentage. For 3/8 and
    // 50: 5/8 x 50 = 31.25 gives 31, 3/8 x 50 = 18.75 gives 18, and 37.5 goes to the even 38.
    const struct {
        Extended80 chance;
        std::int32_t k;
        RowResult expected;
    } cases[] = {
        {Scaled(1, -1), 50, {25, 25, 50}},
        {Scaled(1, -2), 20, {15, 5, 25}},   // 0.25 x 20 = 5 exactly
        {Scaled(1, -3), 50, {43, 6, 12}},   // 12.5 rounds to 12
        {Scaled(3, -3), 50, {31, 18, 38}},  // 37.5 rounds to 38
        {one, 30, {0, 30, 100}},
        {one + Scaled(1, -41), 20, {0, 20, 100}},  // above 1: -9.1e-12 truncates to 0
        {one - Scaled(1, -40), 50, {0, 49, 100}},
        {Scaled(1, -65), 50, {50, 0, 0}},  // 1 - c ties: 1 (even)
        {Scaled(3, -66), 50, {49, 0, 0}},  // 1 - c rounds to 1 - 2^-64, x 50 stays below 50
        {Scaled(1, -64), 50, {49, 0, 0}},  // 1 - c = 1 - 2^-64 exactly
        {Scaled(1, -200), 50, {50, 0, 0}},
    };
    for (const auto& c : cases) {
        // The reference is held to the same numbers first, since the random tests rest on it.
        ASSERT_EQ(Show(ReferenceSeatResult(c.chance, c.k)), Show(c.expected)) << HexOf(c.chance);
        for (const MatchArithmetic a : Arithmetics())
            EXPECT_EQ(Show(ladder::detail::SeatResultOf(c.chance, c.k, a)), Show(c.expected))
                << HexOf(c.chance) << ", " << NameOf(a);
    }
    for (const MatchArithmetic a : Arithmetics()) {
        // A chance must be below 2, and 2 itself is already refused.
        EXPECT_THROW(ladder::detail::SeatResultOf(Extended80::FromInt(2), 50, a), std::invalid_argument);
        EXPECT_THROW(ladder::detail::SeatResultOf(Extended80(), 50, a), std::invalid_argument);
        ladder::detail::PairExpectancies e{};
        for (auto& row : e) row.fill(Scaled(1, -1));
        // E(1, 2) of 1.5 among halves: a single expectancy above 1 is enough for a refusal.
        e[0][1] = Scaled(3, -1);
        EXPECT_THROW(ladder::detail::KnockoutWinChanceOf(1, e, a), std::invalid_argument);
    }
}
