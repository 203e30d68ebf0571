#include "MatchEvaluation.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>

#include "WinExpectancy.h"

#if !defined(__SIZEOF_INT128__)
#error "the match evaluation needs unsigned __int128 (GCC or Clang)"
#endif

namespace ladder {

namespace {

// The steps below are a few instructions each and make up long independent
// chains: inlined, the processor overlaps them.
#define LADDER_STEP [[gnu::always_inline]] inline

// ---------------------------------------------------------------------------
// Exact integer arithmetic. Each operation gives the bits of the Extended80
// operation it stands for: the exact result rounded to a 64-bit significand,
// to nearest with ties to even. Every value here is positive and normal and
// lies far inside the format's range (expectancies in [2^-128, 1], products
// of three of them no smaller than 2^-384, sums and chances below 4, points
// below 2^8), so no step can overflow or underflow, and the failures of the
// Extended80 operations cannot arise.

using Wide = unsigned __int128;

// The positive normal value m x 2^q, the top bit of m set.
struct Value {
    std::uint64_t m;
    int q;
};

constexpr int kExtendedBias = format80::kExponentBias;
constexpr std::uint64_t kTopBit = format80::kIntegerBit;

LADDER_STEP int LeadingZeros(Wide n) {
    const auto high = static_cast<std::uint64_t>(n >> 64);
    return high ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(n));
}

// n below 2^127 rounded to its 64 most significant bits (nearest, ties to
// even), still as a whole number: adding half a unit of the last kept place,
// less one, plus one when that place is odd, carries into it exactly when the
// value rounds up; then the dropped bits are cleared.
LADDER_STEP Wide RoundTo64Bits(Wide n) {
    const auto high = static_cast<std::uint64_t>(n >> 64);
    const auto low = static_cast<std::uint64_t>(n);
    if (high == 0) return n;                          // 64 bits at most: exact
    const int dropped = 64 - std::countl_zero(high);  // 1 to 63: all in the low word
    const std::uint64_t below = ~(~std::uint64_t{0} << dropped);
    const std::uint64_t rounded = low + ((below >> 1) + ((low >> dropped) & 1));
    return (static_cast<Wide>(high + (rounded < low)) << 64) | (rounded & ~below);
}

// high x 2^64 + low, high's top bit set, rounded to high's 64 bits as in
// RoundTo64Bits: high, plus the carry out of the low word.
LADDER_STEP Value RoundToHigh(std::uint64_t high, std::uint64_t low, int q) {
    const std::uint64_t m = high + (low + ((kTopBit - 1) + (high & 1)) < low);
    if (m == 0) [[unlikely]]
        return {kTopBit, q + 1};  // carried out: the next power of two
    return {m, q};
}

LADDER_STEP Value Multiply(Value a, Value b) {
    // The exact product lies in [2^126, 2^128): one place to normalise when
    // its top bit is clear, done without a branch (either case is common).
    const Wide p = static_cast<Wide>(a.m) * b.m;
    auto high = static_cast<std::uint64_t>(p >> 64);
    auto low = static_cast<std::uint64_t>(p);
    const std::uint64_t shift = (high >> 63) ^ 1;
    high = (high << shift) | ((low >> 63) & shift);
    low <<= shift;
    return RoundToHigh(high, low, a.q + b.q + 64 - static_cast<int>(shift));
}

// The general sum of two values, for terms too small for the sums below.
Value Add(Value a, Value b) {
    if (a.q < b.q) std::swap(a, b);
    const int distance = a.q - b.q;
    // b lies below half a unit in a's last place: the sum rounds to a.
    if (distance > 64) return a;
    // Exactly, b aligned under a's significand (no bit of b is lost).
    const Wide x = static_cast<Wide>(a.m) << 64;
    Wide sum = x + ((static_cast<Wide>(b.m) << 64) >> distance);
    int q = a.q;
    if (sum < x) {
        // Carried out of 128 bits: one place down. The bit shifted out is
        // zero, for a carry needs distance < 64, which leaves b's last bit
        // above bit 0.
        sum = (sum >> 1) | (Wide{1} << 127);
        ++q;
    }
    return RoundToHigh(static_cast<std::uint64_t>(sum >> 64), static_cast<std::uint64_t>(sum), q);
}

// Sums of knockout terms held as 128-bit integers in units of 2^-124. A term
// from 2^-61 to 1 is exactly such an integer, below 2^125, and so is every
// rounded sum of up to six of them: its 64 significant bits end at or above
// unit 1, and it stays below 2^127, where RoundTo64Bits works. Adding needs
// no alignment, and rounding only clears low bits.
constexpr int kSumUnit = -124;

LADDER_STEP bool FitsSum(Value t) { return t.q >= kSumUnit && t.q <= -63; }

LADDER_STEP Wide ToSum(Value t) {
    const int shift = t.q - kSumUnit;  // 0 to 61
    const std::uint64_t high = (t.m >> 1) >> (63 - shift);
    return (static_cast<Wide>(high) << 64) | (t.m << shift);
}

LADDER_STEP Value FromSum(Wide x) {
    const int zeros = LeadingZeros(x);
    return {static_cast<std::uint64_t>((x << zeros) >> 64), kSumUnit + 64 - zeros};
}

// t1 + t2 + ... + t6, added from left to right, each sum rounded.
LADDER_STEP Value SumOfTerms(const Value (&t)[6]) {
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
LADDER_STEP std::int32_t Truncated(Wide n, int shift) {
    return shift >= 128 ? 0 : static_cast<std::int32_t>(n >> shift);
}
LADDER_STEP std::uint64_t Nearest(Wide n, int shift) {
    if (shift >= 128) return 0;
    const Wide whole = n >> shift;
    return static_cast<std::uint64_t>((n + ((Wide{1} << (shift - 1)) - 1) + (whole & 1)) >> shift);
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

// The three numbers of a seat with chance c (below 2) and points scale k:
// each product with k or 100 rounded, then cut to a whole number.
LADDER_STEP RowResult IntegerSeatResult(Value c, std::int32_t k) {
    const auto scale = static_cast<std::uint64_t>(k);
    std::int32_t winPoints;
    if (c.q <= -64) {
        // c < 1. 1 - c rounds to a multiple of 2^-64 (it lies in [1/2, 1]):
        // 1 - j x 2^-64 with j = c x 2^64 rounded, ties to even (the even j
        // is the even significand); exact when c >= 1/2.
        const int shift = -c.q - 64;
        const std::uint64_t j = shift == 0 ? c.m : static_cast<std::uint64_t>(Nearest(c.m, shift));
        const Wide u = (Wide{1} << 64) - j;
        winPoints = Truncated(RoundTo64Bits(u * scale), 64);
    } else {
        // 1 <= c < 2: 1 - c = -(m - 2^63) x 2^-63, exact, zero or negative.
        const Wide n = c.m - kTopBit;
        winPoints = -Truncated(RoundTo64Bits(n * scale), 63);
    }
    return Row(winPoints, Truncated(RoundTo64Bits(static_cast<Wide>(c.m) * scale), -c.q),
               static_cast<std::int32_t>(Nearest(RoundTo64Bits(static_cast<Wide>(c.m) * 100), -c.q)));
}

// The other three seats of seat x, in increasing order.
constexpr std::array<int, 3> OthersOf(int x) {
    std::array<int, 3> others{};
    for (int s = 1, i = 0; s <= 4; ++s)
        if (s != x) others[i++] = s;
    return others;
}

// kTermOf[x][y][z]: the number (0 to 5) of seat x's term in which x beats y
// in its semifinal and z in the final (seats 0 to 3 here).
constexpr auto kTermOf = [] {
    std::array<std::array<std::array<int, 4>, 4>, 4> terms{};
    for (int x = 0; x < 4; ++x) {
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
    constexpr int kPairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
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

// An expectancy as its parts: the 64-bit significand and the biased exponent
// of a positive Extended80.
struct Entry {
    std::uint64_t significand;
    std::uint16_t exponent;
};

LADDER_STEP Entry EntryOf(Extended80 e) { return {e.Significand(), e.BiasedExponent()}; }

// Whether the table serves every pair of seats: then no pair can fail.
LADDER_STEP bool EveryPairTabled(const Ratings& ratings) {
    // A gap of up to 4936 either way is in the table.
    static_assert(-kFirstTabledDifference <= kLastTabledDifference);
    bool tabled = true;
    for (int a = 0; a < 4; ++a)
        for (int b = a + 1; b < 4; ++b) {
            const auto d = static_cast<std::int32_t>(static_cast<std::uint32_t>(ratings[b]) -
                                                     static_cast<std::uint32_t>(ratings[a]));
            tabled = tabled && d >= kFirstTabledDifference && d <= -kFirstTabledDifference;
        }
    return tabled;
}

// E(a, b) for a pair whose gap the table serves (seats 0 to 3 here),
// straight from the table's entry.
LADDER_STEP Entry TabledExpectancy(const Ratings& ratings, int a, int b) {
    const auto d =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(ratings[b]) - static_cast<std::uint32_t>(ratings[a]));
#if defined(LADDER_WIN_EXPECTANCY_WITHOUT_TABLE)
    // A build without the table (the web page's): the same value, computed.
    return EntryOf(DirectWinExpectancy(d));
#else
    // The entry's layout: see detail::kWinExpectancyTable.
    const std::uint64_t entry = detail::kWinExpectancyTable[d - kFirstTabledDifference];
    return {(entry & detail::kTableSignificandMask) << 24, static_cast<std::uint16_t>(entry >> 40)};
#endif
}

// Each arithmetic below gives, for the seat x of a knockout, the six terms
// (first x second) x third in the order 1 to 6, summed from left to right,
// the sum times OneThird; and for a chance c and points scale k, the points
// TruncateToWhole((1 - c) x k) and TruncateToWhole(c x k) and the percent
// RoundToInt32(c x 100), each product and difference rounded first.

struct IntegerArithmetic {
    static constexpr Value kOneThirdValue{0xAAAAAAAAAAAAAAABULL, 0x3FFD - kExtendedBias - 63};

    LADDER_STEP static Value From(Entry e) { return {e.significand, e.exponent - kExtendedBias - 63}; }
    LADDER_STEP static Value From(Extended80 v) { return From(EntryOf(v)); }
    static Extended80 ToExtended(Value v) {
        return Extended80::FromParts(false, static_cast<std::uint16_t>(v.q + 63 + kExtendedBias), v.m);
    }

    // pair(a, b) gives E(a, b) for seats 1 to 4, as an Entry.
    template <class Pair>
    static Extended80 Knockout(int x, Pair&& pair) {
        const auto e = [&pair](int a, int b) { return From(pair(a, b)); };
        const auto [o1, o2, o3] = OthersOf(x);
        // The nine pairs in the order the terms first need them.
        const Value x1 = e(x, o1), e23 = e(o2, o3), x2 = e(x, o2);
        const Value e32 = e(o3, o2), x3 = e(x, o3);
        const Value e13 = e(o1, o3), e31 = e(o3, o1);
        const Value e12 = e(o1, o2), e21 = e(o2, o1);
        const Value terms[6] = {Multiply(Multiply(x1, e23), x2), Multiply(Multiply(x1, e32), x3),
                                Multiply(Multiply(x2, e13), x1), Multiply(Multiply(x2, e31), x3),
                                Multiply(Multiply(x3, e12), x1), Multiply(Multiply(x3, e21), x2)};
        return ToExtended(Multiply(SumOfTerms(terms), kOneThirdValue));
    }

    // The chances of seats 1 to count (3 or 4) when every pair is tabled.
    // Integer products are dear and stores cheap: each product of two
    // semifinal results, E(a, b) x E(c, d), is formed once and serves a term
    // of each winner, a's with the final against c and c's with the final
    // against a (a product is the same whichever factor comes first).
    static void EveryChance(const Ratings& ratings, int count, Extended80* chances) {
        // Parts kept in separate arrays: each is read back as it was stored.
        std::uint64_t em[4][4], tm[4][6];
        int eq[4][4], tq[4][6];
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                if (a != b) {
                    const Value v = From(TabledExpectancy(ratings, a, b));
                    em[a][b] = v.m;
                    eq[a][b] = v.q;
                }
        const auto e = [&](int a, int b) { return Value{em[a][b], eq[a][b]}; };
        // Unrolled, so that every place in the arrays is fixed.
        ForEachIndex<12>([&](auto i) {
            constexpr SemifinalResults r = kSemifinalResults[i];
            const Value semifinals = Multiply(e(r.a, r.b), e(r.c, r.d));
            if (r.a < count) {
                const Value term = Multiply(semifinals, e(r.a, r.c));
                tm[r.a][r.termOfA] = term.m;
                tq[r.a][r.termOfA] = term.q;
            }
            if (r.c < count) {
                const Value term = Multiply(semifinals, e(r.c, r.a));
                tm[r.c][r.termOfC] = term.m;
                tq[r.c][r.termOfC] = term.q;
            }
        });
        // The seats' sums side by side.
        ForEachIndex<4>([&](auto x) {
            if (x < count) {
                const Value terms[6] = {{tm[x][0], tq[x][0]}, {tm[x][1], tq[x][1]}, {tm[x][2], tq[x][2]},
                                        {tm[x][3], tq[x][3]}, {tm[x][4], tq[x][4]}, {tm[x][5], tq[x][5]}};
                std::construct_at(&chances[x], ToExtended(Multiply(SumOfTerms(terms), kOneThirdValue)));
            }
        });
    }

    static RowResult SeatResult(Extended80 chance, std::int32_t k) { return IntegerSeatResult(From(chance), k); }
};

#if defined(LADDER_EXTENDED_NATIVE)
// ---------------------------------------------------------------------------
// The x87 unit's own arithmetic, where Extended80 is its long double: with
// the environment's 64-bit precision and rounding to nearest, each operation
// is the Extended80 operation. No check is needed after a step: no value
// here can overflow (see above).
static_assert(sizeof(Extended80) == sizeof(long double));

struct X87Arithmetic {
    static constexpr long double kOneThirdValue = 0xAAAAAAAAAAAAAAABp-65L;

    LADDER_STEP static long double From(Extended80 v) { return std::bit_cast<long double>(v); }
    LADDER_STEP static Extended80 ToExtended(long double v) { return std::bit_cast<Extended80>(v); }

    // An expectancy put where the unit will load it, its ten bytes written
    // with integer stores: an x87 store costs several times as much.
    LADDER_STEP static void Put(long double& slot, Entry e) {
        std::memcpy(&slot, &e.significand, sizeof e.significand);
        std::memcpy(reinterpret_cast<unsigned char*>(&slot) + sizeof e.significand, &e.exponent, sizeof e.exponent);
    }

    // Seat x's chance (seats 0 to 3 here) from the expectancies e[a][b], with
    // every factor loaded where it is used: the unit's eight registers could
    // not hold the nine pairs, and loading costs less than spilling.
    template <int x>
    LADDER_STEP static long double Chance(const long double (&e)[4][4]) {
        constexpr auto o = OthersOf(x + 1);
        constexpr int o1 = o[0] - 1, o2 = o[1] - 1, o3 = o[2] - 1;
        long double sum = (e[x][o1] * e[o2][o3]) * e[x][o2];
        sum = sum + (e[x][o1] * e[o3][o2]) * e[x][o3];
        sum = sum + (e[x][o2] * e[o1][o3]) * e[x][o1];
        sum = sum + (e[x][o2] * e[o3][o1]) * e[x][o3];
        sum = sum + (e[x][o3] * e[o1][o2]) * e[x][o1];
        sum = sum + (e[x][o3] * e[o2][o1]) * e[x][o2];
        return sum * kOneThirdValue;
    }

    template <int x, class Pair>
    LADDER_STEP static Extended80 Knockout(Pair&& pair) {
        constexpr auto o = OthersOf(x + 1);
        constexpr int o1 = o[0] - 1, o2 = o[1] - 1, o3 = o[2] - 1;
        // The nine pairs in the order the terms first need them.
        long double e[4][4];
        const int order[9][2] = {{x, o1}, {o2, o3}, {x, o2}, {o3, o2}, {x, o3}, {o1, o3}, {o3, o1}, {o1, o2}, {o2, o1}};
        for (const auto& [a, b] : order) Put(e[a][b], pair(a + 1, b + 1));
        return ToExtended(Chance<x>(e));
    }

    template <class Pair>
    static Extended80 Knockout(int x, Pair&& pair) {
        switch (x) {
            case 1: return Knockout<0>(pair);
            case 2: return Knockout<1>(pair);
            case 3: return Knockout<2>(pair);
            default: return Knockout<3>(pair);
        }
    }

    // On the x87 unit a product costs less than storing it and loading it
    // back: each seat forms its own products, from the twelve pairs taken
    // once, one seat's chain overlapping the next.
    static void EveryChance(const Ratings& ratings, int count, Extended80* chances) {
        long double e[4][4];
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                if (a != b) Put(e[a][b], TabledExpectancy(ratings, a, b));
        std::construct_at(&chances[0], ToExtended(Chance<0>(e)));
        std::construct_at(&chances[1], ToExtended(Chance<1>(e)));
        std::construct_at(&chances[2], ToExtended(Chance<2>(e)));
        if (count == 4) std::construct_at(&chances[3], ToExtended(Chance<3>(e)));
    }

    // Toward zero and to nearest (ties to even, the environment's rounding),
    // for the small values of a seat.
    LADDER_STEP static std::int32_t Truncated(long double v) {
        return static_cast<std::int32_t>(ToExtended(v).TruncatedInt64());
    }
    LADDER_STEP static std::int32_t Nearest(long double v) {
        return static_cast<std::int32_t>(ToExtended(v).NearestInt64());
    }
    static RowResult SeatResult(Extended80 chance, std::int32_t k) {
        const long double c = From(chance);
        const auto scale = static_cast<long double>(k);
        return Row(Truncated((1.0L - c) * scale), Truncated(c * scale), Nearest(c * 100.0L));
    }
};
#endif

// ---------------------------------------------------------------------------

// Calls f with the arithmetic named.
template <class F>
decltype(auto) WithArithmetic(MatchArithmetic arithmetic, F&& f) {
#if defined(LADDER_EXTENDED_NATIVE)
    if (arithmetic == MatchArithmetic::X87) return f(X87Arithmetic{});
#else
    if (arithmetic == MatchArithmetic::X87) throw std::invalid_argument("no x87 arithmetic in this build");
#endif
    return f(IntegerArithmetic{});
}

LADDER_STEP void CheckSeat(MatchMode mode, int seat) {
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
        case MatchMode::Group: return ratings[3] != 0 ? SeatList{{1, 2, 3, 4}, 4} : SeatList{{1, 2, 3, 0}, 3};
        case MatchMode::NoMatch: break;
    }
    return SeatList{};
}

std::int32_t KFactor(StatusChoice status, std::int32_t rating) {
    if (rating >= 2400) return 20;
    return status == StatusChoice::FewerThan30 ? 50 : 30;
}

Extended80 KnockoutWinChance(int seat, const Ratings& ratings, MatchArithmetic arithmetic) {
    if (seat < 1 || seat > 4) throw std::invalid_argument("seat must be 1 to 4");
    return WithArithmetic(arithmetic, [&](auto kind) {
        // Straight from the table when no pair can fail.
        if (EveryPairTabled(ratings))
            return decltype(kind)::Knockout(seat,
                                            [&](int a, int b) { return TabledExpectancy(ratings, a - 1, b - 1); });
        return decltype(kind)::Knockout(
            seat, [&](int a, int b) { return EntryOf(WinExpectancy(ratings[a - 1], ratings[b - 1])); });
    });
}

RowResult EvaluateSeat(MatchMode mode, const Ratings& ratings, int seat, StatusChoice status,
                       MatchArithmetic arithmetic) {
    CheckSeat(mode, seat);
    const Extended80 chance = mode == MatchMode::Duel ? WinExpectancy(ratings[seat - 1], ratings[2 - seat])
                                                      : KnockoutWinChance(seat, ratings, arithmetic);
    const std::int32_t k = KFactor(status, ratings[seat - 1]);
    return WithArithmetic(arithmetic, [&](auto kind) { return decltype(kind)::SeatResult(chance, k); });
}

namespace detail {

Extended80 KnockoutWinChanceOf(int seat, const PairExpectancies& e, MatchArithmetic arithmetic) {
    if (seat < 1 || seat > 4) throw std::invalid_argument("seat must be 1 to 4");
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            if (a != b && !(e[a][b] > Extended80() && e[a][b] <= Extended80::FromInt(1) && !e[a][b].IsSubnormal()))
                throw std::invalid_argument("expectancies are normal values in (0, 1]");
    const auto pair = [&e](int a, int b) { return EntryOf(e[a - 1][b - 1]); };
    return WithArithmetic(arithmetic, [&](auto kind) { return decltype(kind)::Knockout(seat, pair); });
}

RowResult SeatResultOf(Extended80 chance, std::int32_t k, MatchArithmetic arithmetic) {
    if (!(chance > Extended80() && chance < Extended80::FromInt(2) && !chance.IsSubnormal()))
        throw std::invalid_argument("a chance is a normal value in (0, 2)");
    if (k < 1 || k > 100) throw std::invalid_argument("k is 1 to 100");
    return WithArithmetic(arithmetic, [&](auto kind) { return decltype(kind)::SeatResult(chance, k); });
}

}  // namespace detail

RowResult MatchEvaluation::EvaluateSeat(int seat, StatusChoice status) {
    CheckSeat(mode_, seat);
    const std::int32_t k = KFactor(status, ratings_[seat - 1]);
    return WithArithmetic(arithmetic_, [&](auto kind) { return EvaluateSeatWith(kind, seat, k); });
}

template <class A>
RowResult MatchEvaluation::EvaluateSeatWith(A, int seat, std::int32_t k) {
    // A duel needs each pair once: nothing to keep.
    if (mode_ == MatchMode::Duel) return A::SeatResult(WinExpectancy(ratings_[seat - 1], ratings_[2 - seat]), k);
    return A::SeatResult(Chance(seat), k);
}

MatchEvaluation::PairParts MatchEvaluation::Pair(int a, int b) {
    const unsigned bit = 1u << (4 * (a - 1) + b - 1);
    if (!(knownPairs_ & bit)) {
        const Extended80 v = WinExpectancy(ratings_[a - 1], ratings_[b - 1]);
        pairSignificand_[a - 1][b - 1] = v.Significand();
        pairExponent_[a - 1][b - 1] = v.BiasedExponent();
        knownPairs_ |= bit;
    }
    return {pairSignificand_[a - 1][b - 1], pairExponent_[a - 1][b - 1]};
}

Extended80 MatchEvaluation::Chance(int seat) {
    if (knownChances_ & (1u << (seat - 1))) return chances_.seat[seat - 1];
    return WorkOutChance(seat);
}

Extended80 MatchEvaluation::WorkOutChance(int seat) {
    const unsigned bit = 1u << (seat - 1);
    if (!triedEveryChance_) {
        triedEveryChance_ = true;
        // No pair can fail: every seat may be worked out now, in any order.
        if (EveryPairTabled(ratings_)) {
            WithArithmetic(arithmetic_, [&](auto kind) {
                decltype(kind)::EveryChance(ratings_, seatCount_, chances_.seat);
                return 0;
            });
            knownChances_ = static_cast<std::uint8_t>((1u << seatCount_) - 1);
            if (knownChances_ & bit) return chances_.seat[seat - 1];
        }
    }
    // Only the pairs this seat needs, each taken once for the whole match.
    const auto pair = [this](int a, int b) {
        const PairParts parts = Pair(a, b);
        return Entry{parts.significand, parts.exponent};
    };
    std::construct_at(&chances_.seat[seat - 1],
                      WithArithmetic(arithmetic_, [&](auto kind) { return decltype(kind)::Knockout(seat, pair); }));
    knownChances_ |= bit;
    return chances_.seat[seat - 1];
}

}  // namespace ladder
