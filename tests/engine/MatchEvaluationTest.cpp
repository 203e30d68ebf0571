#include <gtest/gtest.h>

#include <string>

#include "MatchEvaluation.h"
#include "TestSupport.h"

using namespace ladder;

namespace {

std::array<StatusChoice, 4> Statuses(const char* letters) {
    std::array<StatusChoice, 4> s{};
    for (int i = 0; i < 4; ++i) s[i] = letters[i] == 'M' ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
    return s;
}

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

    EXPECT_EQ(ToDecimalString(WinExpectancy(1400, 1000), 20), "0.90909090909099177225");
    EXPECT_EQ(ToDecimalString(WinExpectancy(1000, 1400), 20), "0.090909090909121914592");
    EXPECT_EQ(WinExpectancy(4936, 0), kOne - ladder::testing::Scaled(1, -40));
    // Above 1 by exactly 2^-41; equal ratings give exactly 0.25.
    EXPECT_EQ(KnockoutWinChance(1, {6140, 1000, 1100, 1200}), kOne + ladder::testing::Scaled(1, -41));
    EXPECT_EQ(KnockoutWinChance(4, {-5, -5, -5, -5}), ladder::testing::Scaled(1, -2));
}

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
    EXPECT_THROW(EvaluateSeat(MatchMode::Duel, {15293, 0, 0, 0}, 2, f), FloatOverflowError);
    EXPECT_THROW(EvaluateSeat(MatchMode::Duel, {0, 15293, 0, 0}, 1, f), FloatOverflowError);
    // Group: a seat fails when any of its nine pairs fails.
    EXPECT_EQ(EvaluateSeat(MatchMode::Group, {20000, 1000, 1100, 1200}, 1, f), (RowResult{0, 20, 100}));
    EXPECT_THROW(EvaluateSeat(MatchMode::Group, {20000, 1000, 1100, 1200}, 2, f), FloatOverflowError);
    EXPECT_THROW(EvaluateSeat(MatchMode::Group, {1000, 20000, 1100, 1200}, 1, f), FloatOverflowError);
    EXPECT_THROW(EvaluateSeat(MatchMode::NoMatch, {1, 2, 0, 3}, 1, f), std::invalid_argument);
}
