#include "MatchEvaluation.h"

#include <bit>
#include <stdexcept>
#include <utility>

#include "WinExpectancy.h"

#if !defined(__SIZEOF_INT128__)
#error "the match evaluation needs unsigned __int128 (GCC or Clang)"
#endif

namespace ladder {

namespace {

// The match's arithmetic in exact integers. Each operation gives the bits of
// the Extended80 operation it stands for: the exact result rounded to a
// 64-bit significand, to nearest with ties to even. Every value here is
// positive and normal and lies far inside the format's range (expectancies in
// [2^-128, 1], products of three of them no smaller than 2^-384, sums and
// chances below 8, points below 2^8), so no step can overflow or underflow,
// and the failures of the Extended80 operations cannot arise.
using Value = MatchEvaluation::Value;
using Wide = unsigned __int128;

// The steps are a few instructions each and are used in long independent
// chains: inlined, the processor overlaps them.

constexpr int kExtendedBias = 16383;
constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

// OneThird: significand AAAAAAAAAAAAAAAB, biased exponent 3FFD.
constexpr Value kOneThirdValue{0xAAAAAAAAAAAAAAABULL, 0x3FFD - kExtendedBias - 63};

[[gnu::always_inline]] inline Value FromExtended(Extended80 v) { return {v.Significand(), v.BiasedExponent() - kExtendedBias - 63}; }

Extended80 ToExtended(Value v) {
    return Extended80::FromParts(false, static_cast<std::uint16_t>(v.q + 63 + kExtendedBias), v.m);
}

[[gnu::always_inline]] inline int LeadingZeros(Wide n) {
    const auto high = static_cast<std::uint64_t>(n >> 64);
    return high ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(n));
}

// n below 2^127 rounded to its 64 most significant bits (nearest, ties to
// even), still as a whole number: adding half a unit of the last kept place,
// less one, plus one when that place is odd, carries into it exactly when the
// value rounds up; then the dropped bits are cleared.
[[gnu::always_inline]] inline Wide RoundTo64Bits(Wide n) {
    const auto high = static_cast<std::uint64_t>(n >> 64);
    if (high == 0) return n;  // 64 bits at most: exact
    const int dropped = 64 - std::countl_zero(high);  // 1 to 63: all in the low word
    const std::uint64_t below = (std::uint64_t{1} << dropped) - 1;
    const std::uint64_t lowestKept = (static_cast<std::uint64_t>(n) >> dropped) & 1;
    return (n + ((below >> 1) + lowestKept)) & ~static_cast<Wide>(below);
}

[[gnu::always_inline]] inline Value Multiply(Value a, Value b) {
    // The exact product lies in [2^126, 2^128): one place to normalise when
    // its top bit is clear, done without a branch (either case is common).
    const Wide p = static_cast<Wide>(a.m) * b.m;
    auto high = static_cast<std::uint64_t>(p >> 64);
    auto low = static_cast<std::uint64_t>(p);
    const std::uint64_t shift = (high >> 63) ^ 1;
    high = (high << shift) | ((low >> 63) & shift);
    low <<= shift;
    // Rounded at bit 64 as in RoundTo64Bits: the carry out of the low word.
    const std::uint64_t increment = (kTopBit - 1) + (high & 1);
    const std::uint64_t m = high + (low + increment < low);
    const int q = a.q + b.q + 64 - static_cast<int>(shift);
    if (m == 0) [[unlikely]]
        return {kTopBit, q + 1};  // carried out: the next power of two
    return {m, q};
}

// The general sum of two values, for terms too small for the sums below.
Value Add(Value a, Value b) {
    if (a.q < b.q) std::swap(a, b);
    const unsigned distance = static_cast<unsigned>(a.q - b.q);
    // b aligned under a's 128-bit image; beyond 64 places its lost bits are
    // kept as one sticky bit, far below the rounding position.
    Wide y;
    if (distance <= 64) {
        y = (static_cast<Wide>(b.m) << 64) >> distance;
    } else if (distance < 128) {
        y = (b.m >> (distance - 64)) | static_cast<std::uint64_t>((b.m << (128 - distance)) != 0);
    } else {
        y = 1;
    }
    const Wide x = static_cast<Wide>(a.m) << 64;
    Wide sum = x + y;
    int q = a.q;
    if (sum < x) {  // a carry out of 128 bits: one place down, the lost bit kept sticky
        sum = (sum >> 1) | (sum & 1) | (Wide{1} << 127);
        ++q;
    }
    const Wide rounded = RoundTo64Bits(sum >> 1 | (sum & 1));  // below 2^127 for RoundTo64Bits
    const int zeros = LeadingZeros(rounded);
    return {static_cast<std::uint64_t>((rounded << zeros) >> 64), q + 1 - zeros};
}

// Sums of knockout terms held as 128-bit integers in units of 2^-125. A term
// of at least 2^-62 (and at most 1) is exactly such an integer, and so is
// every rounded sum below 4: its 64 significant bits end at or above unit 1.
// Adding needs no alignment, and rounding only clears low bits.
constexpr int kSumUnit = -125;

[[gnu::always_inline]] inline bool FitsSum(Value t) { return t.q >= kSumUnit; }

[[gnu::always_inline]] inline Wide ToSum(Value t) {
    const int shift = t.q - kSumUnit;  // 0 to 62
    const std::uint64_t high = (t.m >> 1) >> (63 - shift);
    return (static_cast<Wide>(high) << 64) | (t.m << shift);
}

[[gnu::always_inline]] inline Value FromSum(Wide x) {
    const int zeros = LeadingZeros(x);
    return {static_cast<std::uint64_t>((x << zeros) >> 64), kSumUnit + 64 - zeros};
}

// t1 + t2 + ... + t6, added from left to right, each sum rounded.
[[gnu::always_inline]] inline Value SumOfTerms(const Value (&t)[6]) {
    if (FitsSum(t[0]) && FitsSum(t[1]) && FitsSum(t[2]) && FitsSum(t[3]) && FitsSum(t[4]) && FitsSum(t[5])) {
        Wide sum = ToSum(t[0]);
        for (int i = 1; i < 6; ++i) sum = RoundTo64Bits(sum + ToSum(t[i]));
        return FromSum(sum);
    }
    Value sum = t[0];
    for (int i = 1; i < 6; ++i) sum = Add(sum, t[i]);
    return sum;
}

// n / 2^shift, toward zero and to nearest (ties to even), for shift >= 1.
[[gnu::always_inline]] inline std::int32_t Truncated(Wide n, int shift) {
    return shift >= 128 ? 0 : static_cast<std::int32_t>(n >> shift);
}
[[gnu::always_inline]] inline std::uint64_t Nearest(Wide n, int shift) {
    if (shift >= 128) return 0;
    const Wide whole = n >> shift;
    return static_cast<std::uint64_t>((n + ((Wide{1} << (shift - 1)) - 1) + (whole & 1)) >> shift);
}

// The three numbers of a seat with chance c (below 2) and points scale k:
// each product with k or 100 rounded, then cut to a whole number.
RowResult SeatResult(Value c, std::int32_t k) {
    RowResult result;
    const auto scale = static_cast<std::uint64_t>(k);
    if (c.q <= -64) {
        // c < 1. 1 - c rounds to a multiple of 2^-64 (it lies in [1/2, 1]):
        // 1 - j x 2^-64 with j = c x 2^64 rounded, ties to even (the even j
        // is the even significand); exact when c >= 1/2.
        const int shift = -c.q - 64;
        const std::uint64_t j = shift == 0 ? c.m : static_cast<std::uint64_t>(Nearest(c.m, shift));
        const Wide u = (Wide{1} << 64) - j;
        result.WinPoints = Truncated(RoundTo64Bits(u * scale), 64);
    } else {
        // 1 <= c < 2: 1 - c = -(m - 2^63) x 2^-63, exact, zero or negative.
        const Wide n = c.m - kTopBit;
        result.WinPoints = -Truncated(RoundTo64Bits(n * scale), 63);
    }
    result.LossPoints = Truncated(RoundTo64Bits(static_cast<Wide>(c.m) * scale), -c.q);
    result.WinPercent = static_cast<std::int32_t>(Nearest(RoundTo64Bits(static_cast<Wide>(c.m) * 100), -c.q));
    return result;
}

// The other three seats of seat x, in increasing order.
std::array<int, 3> OthersOf(int x) {
    std::array<int, 3> others{};
    for (int s = 1, i = 0; s <= 4; ++s)
        if (s != x) others[i++] = s;
    return others;
}

// The knockout chance of seat x, e(a, b) giving E(a, b). Its six terms are
// (first x second) x third, summed from left to right, then times OneThird.
template <class Pair>
Value KnockoutChance(int x, Pair&& e) {
    const auto [o1, o2, o3] = OthersOf(x);
    // The nine pairs in the order the terms first need them.
    const Value x1 = e(x, o1), e23 = e(o2, o3), x2 = e(x, o2);
    const Value e32 = e(o3, o2), x3 = e(x, o3);
    const Value e13 = e(o1, o3), e31 = e(o3, o1);
    const Value e12 = e(o1, o2), e21 = e(o2, o1);

    // Six independent products before the sum, so that they overlap.
    const Value terms[6] = {Multiply(Multiply(x1, e23), x2), Multiply(Multiply(x1, e32), x3),
                            Multiply(Multiply(x2, e13), x1), Multiply(Multiply(x2, e31), x3),
                            Multiply(Multiply(x3, e12), x1), Multiply(Multiply(x3, e21), x2)};
    return Multiply(SumOfTerms(terms), kOneThirdValue);
}

[[gnu::always_inline]] inline Value Expectancy(const Ratings& ratings, int a, int b) { return FromExtended(WinExpectancy(ratings[a - 1], ratings[b - 1])); }

void CheckSeat(MatchMode mode, int seat) {
    if (mode == MatchMode::Duel ? seat != 1 && seat != 2 : mode != MatchMode::Group || seat < 1 || seat > 4)
        throw std::invalid_argument("seat is not evaluated in this mode");
}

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
    return ToExtended(KnockoutChance(seat, [&ratings](int a, int b) { return Expectancy(ratings, a, b); }));
}

RowResult EvaluateSeat(MatchMode mode, const Ratings& ratings, int seat, StatusChoice status) {
    CheckSeat(mode, seat);
    const auto e = [&ratings](int a, int b) { return Expectancy(ratings, a, b); };
    const Value chance = mode == MatchMode::Duel ? e(seat, 3 - seat) : KnockoutChance(seat, e);
    return SeatResult(chance, KFactor(status, ratings[seat - 1]));
}

MatchEvaluation::MatchEvaluation(MatchMode mode, const Ratings& ratings)
    : mode_(mode), ratings_(ratings), seats_(EvaluatedSeats(mode, ratings)) {}

RowResult MatchEvaluation::EvaluateSeat(int seat, StatusChoice status) {
    CheckSeat(mode_, seat);
    return SeatResult(Chance(seat), KFactor(status, ratings_[seat - 1]));
}

MatchEvaluation::Value MatchEvaluation::Pair(int a, int b) {
    const unsigned bit = 1u << (4 * (a - 1) + b - 1);
    if (!(knownPairs_ & bit)) {
        const Value v = Expectancy(ratings_, a, b);
        pairM_[a - 1][b - 1] = v.m;
        pairQ_[a - 1][b - 1] = v.q;
        knownPairs_ |= bit;
    }
    return {pairM_[a - 1][b - 1], pairQ_[a - 1][b - 1]};
}

MatchEvaluation::Value MatchEvaluation::Chance(int seat) {
    const unsigned bit = 1u << (seat - 1);
    if (!(knownChances_ & bit) && mode_ == MatchMode::Group && !triedEveryChance_) {
        triedEveryChance_ = true;
        // A gap of up to 4936 either way is served from the table: no pair
        // can fail, so every seat may be worked out now, in any order.
        static_assert(-kFirstTabledDifference <= kLastTabledDifference);
        bool tabled = true;
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b) {
                const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(ratings_[b]) -
                                                         static_cast<std::uint32_t>(ratings_[a]));
                tabled = tabled && d >= kFirstTabledDifference && d <= -kFirstTabledDifference;
            }
        if (tabled) WorkOutEveryChance();
    }
    if (!(knownChances_ & bit)) {
        const auto e = [this](int a, int b) { return Pair(a, b); };
        const Value c = mode_ == MatchMode::Duel ? e(seat, 3 - seat) : KnockoutChance(seat, e);
        chanceM_[seat - 1] = c.m;
        chanceQ_[seat - 1] = c.q;
        knownChances_ |= bit;
    }
    return {chanceM_[seat - 1], chanceQ_[seat - 1]};
}

namespace {

// kTermOf[x][y][z]: the number (0 to 5) of seat x's term in which x beats y
// in its semifinal and z in the final (seats 0 to 3 here).
constexpr auto kTermOf = [] {
    std::array<std::array<std::array<int, 4>, 4>, 4> terms{};
    for (int x = 0; x < 4; ++x) {
        int o[3] = {}, i = 0;
        for (int s = 0; s < 4; ++s)
            if (s != x) o[i++] = s;
        // Terms 1 to 6 of the knockout: (o1, o2), (o1, o3), (o2, o1), (o2, o3), (o3, o1), (o3, o2).
        const int order[6][2] = {{0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}};
        for (int t = 0; t < 6; ++t) terms[x][o[order[t][0]]][o[order[t][1]]] = t;
    }
    return terms;
}();

}  // namespace

void MatchEvaluation::WorkOutEveryChance() {
    // Every pair is in the table: fetched straight, none can fail.
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            if (a != b) {
                const Value v = Expectancy(ratings_, a + 1, b + 1);
                pairM_[a][b] = v.m;
                pairQ_[a][b] = v.q;
            }
    knownPairs_ = 0xFFFF;
    const auto e = [this](int a, int b) { return Value{pairM_[a][b], pairQ_[a][b]}; };

    // Each product of two semifinal results, E(a, b) x E(c, d), serves a term
    // of each winner: a's with the final against c, c's with the final
    // against a (a product is the same whichever factor comes first). The
    // seats evaluated in a group are 1, 2, 3 and perhaps 4.
    const int count = seats_.count;
    std::uint64_t termM[4][6];
    int termQ[4][6];
    constexpr int kPairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
    for (const auto& p : kPairings)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j) {
                const int a = p[i], b = p[1 - i], c = p[2 + j], d = p[3 - j];
                const Value semifinals = Multiply(e(a, b), e(c, d));
                if (a < count) {
                    const Value termA = Multiply(semifinals, e(a, c));
                    termM[a][kTermOf[a][b][c]] = termA.m;
                    termQ[a][kTermOf[a][b][c]] = termA.q;
                }
                if (c < count) {
                    const Value termC = Multiply(semifinals, e(c, a));
                    termM[c][kTermOf[c][d][a]] = termC.m;
                    termQ[c][kTermOf[c][d][a]] = termC.q;
                }
            }

    for (int x = 0; x < count; ++x) {
        const Value terms[6] = {{termM[x][0], termQ[x][0]}, {termM[x][1], termQ[x][1]}, {termM[x][2], termQ[x][2]},
                                {termM[x][3], termQ[x][3]}, {termM[x][4], termQ[x][4]}, {termM[x][5], termQ[x][5]}};
        const Value chance = Multiply(SumOfTerms(terms), kOneThirdValue);
        chanceM_[x] = chance.m;
        chanceQ_[x] = chance.q;
        knownChances_ |= 1u << x;
    }
}

}  // namespace ladder
