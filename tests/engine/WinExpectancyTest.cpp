/*
 * Checks the win expectancy 1 / (1 + 10^(d/400)), with d the second rating minus the first, down
 * to the last bit. The path under test scales d by kScaleConstant, raises 10 to it in Extended80,
 * stores the power as a Float48, and rounds the result to 40 significant bits. The tests cover
 * that path end to end and then its steps: the Float48 conversions, Power10, whole-number
 * rounding, and the arithmetic with its failures. WinExpectancy is also compared with
 * DirectWinExpectancy, so a table and a computation must agree. The last test changes the rounding
 * mode of the running thread and has to put it back.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <climits>

#include "MatchEvaluation.h"
#include "TestSupport.h"

using namespace ladder;
using ladder::testing::MemoryBytes;
using ladder::testing::Scaled;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

namespace {

// One expected evaluation, pinned at both points where precision is lost: the stored power and the
// final result. A mismatch in power points to Power10 or ToFloat48; a mismatch only in the later
// members points to the division or its rounding.
struct WorkedResult {
    std::int32_t d;
    const char* power;    // the stored power P, bytes in memory order
    const char* digits;   // the result to 17 significant digits
    std::uint64_t significand;
    int exponent;         // result = significand x 2^exponent
    const char* bytes;    // the result stored as Float48
};

// Float48 bytes run from the exponent (bias 129) through the fraction, low byte first, to the sign
// in the top bit of the last byte. For d = 400 the power 84 .. 20 is 2^3 x 1.25 = 10, and 1/11
// rounded to 40 bits is 799644820201 x 2^-43. Rows -4936 and -4937 straddle the point where the
// power drops below 2^-41 and the result becomes exactly 1.
const WorkedResult kWorked[] = {
    {0, "81 00 00 00 00 00", "0.5", 549755813888ULL, -40, "80 00 00 00 00 00"},
    {1, "81 65 F6 2B BD 00", "0.49856088829073997", 1096346987660ULL, -41, "7F 8C 6C 5F 43 7F"},
    {-1, "80 59 05 D4 87 7E", "0.50143911170926003", 551338133946ULL, -40, "80 BA 49 50 5E 00"},
    {100, "81 A2 E2 A8 9E 63", "0.35993500019731073", 791505435921ULL, -41, "7F 11 7D 66 49 38"},
    {-100, "80 E2 E0 99 F5 0F", "0.64006499980314402", 703758909816ULL, -40, "80 78 C1 4C DB 23"},
    {200, "82 D3 D6 C1 62 4A", "0.24025307335205071", 1056644191038ULL, -42, "7E 3E D3 E6 04 76"},
    {-200, "7F 42 12 9B E8 21", "0.75974692664840404", 835350580017ULL, -40, "80 31 4B C6 7E 42"},
    {400, "84 00 00 00 00 20", "0.090909090909121915", 799644820201ULL, -43, "7D E9 A2 8B 2E 3A"},
    {-400, "7D CD CC CC CC 4C", "0.90909090909099177", 999556025251ULL, -40, "80 A3 8B 2E BA 68"},
    {800, "87 00 00 00 00 48", "0.0099009900990125743", 696720239383ULL, -46, "7A 17 2B C3 37 22"},
    {-800, "7A 71 3D 0A D7 23", "0.99009900990131428", 1088625374036ULL, -40, "80 54 F3 20 77 7D"},
    {2400, "94 00 00 00 24 74", "9.999990000005704e-07", 576460175843ULL, -59, "6D E3 39 B4 37 06"},
    {-2400, "6D AF 05 BD 37 06", "0.99999900000057096", 1099510528265ULL, -40, "80 09 39 EF FF 7F"},
    {-4936, "58 5A DA AC A8 00", "0.99999999999909051", 1099511627775ULL, -40, "80 FF FF FF FF 7F"},
    {-4937, "57 58 04 3E D7 7F", "1", 549755813888ULL, -39, "81 00 00 00 00 00"},
    {15292, "FF E5 4F F7 85 7F", "5.8884365535577222e-39", 550781418518ULL, -166, "02 16 7C 21 3D 00"},
};

// Rebuilds the unrounded power from the public pieces, so that tests can look at an intermediate
// value WinExpectancy does not return.
Extended80 PowerOfDifference(std::int32_t d) { return Power10(Extended80::FromInt(d) * kScaleConstant); }

}  // namespace

TEST(WinExpectancy, WorkedResultsToTheLastBit) {
    for (const auto& w : kWorked) {
        SCOPED_TRACE(w.d);
        EXPECT_EQ(MemoryBytes(ToFloat48(PowerOfDifference(w.d))), w.power);
        const Extended80 r = WinExpectancy(0, w.d);
        // Compares exact values; the decimal text below would not by itself prove that the bits
        // agree.
        EXPECT_EQ(r, Scaled(w.significand, w.exponent));
        EXPECT_EQ(ToDecimalString(r, 17), w.digits);
        EXPECT_EQ(MemoryBytes(ToFloat48(r)), w.bytes);
        // Same gap elsewhere on the scale, and the direct evaluation agrees.
        EXPECT_EQ(WinExpectancy(1500, 1500 + w.d), r);
        // The evaluation without the table has to give the identical value, not merely a close
        // one.
        EXPECT_EQ(DirectWinExpectancy(w.d), r);
    }
}

// Two limits apply. The power must stay below the Float48 range, about 1.7 x 10^38, which d =
// 15293 exceeds. Separately, a whole exponent k = d/400 beyond 4932 in size overflows even when
// negative, while a fractional one that small quietly gives zero.
TEST(WinExpectancy, FailsOnlyWhereThePowerCannotBeStored) {
    EXPECT_THROW(WinExpectancy(0, 15293), FloatOverflowError);
    EXPECT_THROW(WinExpectancy(0, INT32_MAX), FloatOverflowError);
    EXPECT_THROW(WinExpectancy(2000000, 0), FloatOverflowError);     // k = -5000
    EXPECT_THROW(WinExpectancy(1973200, 0), FloatOverflowError);     // k = -4933
    // The true difference is 4292967296; less 2^32 it is -2000000, so k is -5000 and fails like
    // the case two lines up.
    EXPECT_THROW(WinExpectancy(INT32_MIN, 2145483648), FloatOverflowError);  // wraps to -2000000
    EXPECT_THAT([] { WinExpectancy(0, 20000); }, ThrowsMessage<FloatOverflowError>(StrEq("Floating point overflow")));
    // One point further than the failing 2000000: k = -5000.0025 is not whole, so the power
    // becomes zero and the result is 1.
    EXPECT_EQ(WinExpectancy(2000001, 0), kOne);
    EXPECT_EQ(WinExpectancy(1972800, 0), kOne);                      // k = -4932
    EXPECT_EQ(WinExpectancy(0, INT32_MIN), kOne);
    EXPECT_EQ(WinExpectancy(INT32_MIN, 1), kOne);                    // d = -2147483647
    // d = -15413 gives about 2.934 x 10^-39, just under the smallest Float48, 2^-128 or about
    // 2.939 x 10^-39.
    EXPECT_EQ(WinExpectancy(15413 + 7, 7), kOne);                    // power stores as zero
}

// INT32_MAX - INT32_MIN is 2^32 - 1, which wraps to -1. The opposite order wraps to 1, so the
// higher rating here gets the lower expectancy; callers with extreme ratings see this too.
TEST(WinExpectancy, DifferenceWrapsToThirtyTwoBits) {
    EXPECT_EQ(WinExpectancy(INT32_MIN, INT32_MAX), WinExpectancy(0, -1));
    EXPECT_EQ(ToDecimalString(WinExpectancy(INT32_MIN, INT32_MAX), 17), "0.50143911170926003");
    EXPECT_EQ(ToDecimalString(WinExpectancy(INT32_MAX, INT32_MIN), 17), "0.49856088829073997");
}

// Both directions are rounded to 40 bits separately, so a pair can miss 1 by a last bit. For d =
// 100 the significands at 2^-41 are 791505435921 and 2 x 703758909816, together 2^41 + 1. Code
// must not derive one side as 1 minus the other.
TEST(WinExpectancy, DirectionsNeedNotSumToOne) {
    // The sum is taken in Extended80, whose 64-bit significand holds these small excesses exactly.
    const auto sum = [](std::int32_t d) { return WinExpectancy(0, d) + WinExpectancy(0, -d); };
    EXPECT_EQ(sum(1), kOne);
    EXPECT_EQ(sum(100), kOne + Scaled(1, -41));
    EXPECT_EQ(sum(400), kOne + Scaled(1, -43));
    EXPECT_EQ(WinExpectancy(12345, 12345), Scaled(1, -1));
    EXPECT_EQ(WinExpectancy(-7, -7), Scaled(1, -1));
}

TEST(WinExpectancy, TableAgreesWithDirectEvaluationEverywhere) {
    // Walks the whole table, both ends included, and stops at the first mismatch rather than
    // reporting thousands.
    for (std::int32_t d = kFirstTabledDifference; d <= kLastTabledDifference; ++d)
        ASSERT_EQ(WinExpectancy(0, d), DirectWinExpectancy(d)) << d;
    // The table ends where the results become exactly 1 and where they fail.
    EXPECT_EQ(DirectWinExpectancy(kFirstTabledDifference - 1), kOne);
    // Together with the check above, this shows the first entry is needed: one step lower the
    // result is already 1.
    EXPECT_LT(DirectWinExpectancy(kFirstTabledDifference), kOne);
    // The upper end is the last difference whose power still fits in a Float48.
    EXPECT_THROW(DirectWinExpectancy(kLastTabledDifference + 1), FloatOverflowError);
}

TEST(ToFloat48, RoundsTiesAwayAndKeepsItsRange) {
    // The cases sit on either side of rounding boundaries. 1 + 2^-40 lies halfway between two
    // Float48 values and goes up; 2^-63 less goes down. 2 - 2^-41 carries into the next exponent.
    // Near the bottom, 2^-128 - 2^-169 still rounds up to the smallest value, and anything lower
    // becomes zero, stored without a sign.
    struct Case {
        Extended80 v;
        const char* bytes;
    } cases[] = {
        {kOne, "81 00 00 00 00 00"},
        {Extended80::FromInt(10), "84 00 00 00 00 20"},
        {-Scaled(3, -1), "81 00 00 00 00 C0"},
        {kOne + Scaled(1, -40), "81 01 00 00 00 00"},
        {kOne + Scaled(1, -40) - Scaled(1, -63), "81 00 00 00 00 00"},
        {Extended80::FromInt(2) - Scaled(1, -41), "82 00 00 00 00 00"},
        {Scaled((1ULL << 40) - 1, 87) + Scaled(1, 86) - Scaled(1, 63), "FF FF FF FF FF 7F"},
        {Scaled(1, -128) - Scaled(1, -169), "01 00 00 00 00 00"},
        {Scaled(1, -128) - Scaled(1, -169) - Scaled(1, -192), "00 00 00 00 00 00"},
        {-Scaled(1, -129), "00 00 00 00 00 00"},
        {Extended80(), "00 00 00 00 00 00"},
        {Scaled(1, -16400), "00 00 00 00 00 00"},  // subnormal
    };
    for (const auto& c : cases) EXPECT_EQ(MemoryBytes(ToFloat48(c.v)), c.bytes) << ToDecimalString(c.v, 21);

    // 2^127 - 2^86 is the first value that cannot be stored.
    EXPECT_THROW(ToFloat48(Scaled((1ULL << 41) - 1, 86)), FloatOverflowError);
    // The limit is on the magnitude, so the negative counterpart fails too instead of becoming the
    // lowest value.
    EXPECT_THROW(ToFloat48(-Scaled((1ULL << 41) - 1, 86)), FloatOverflowError);
}

TEST(FromFloat48, IsExactAndIgnoresTheFractionOfZero) {
    // 0xC0 carries both the sign bit and the top fraction bit, giving -1.5.
    Float48 y{{0x81, 0x00, 0x00, 0x00, 0x00, 0xC0}};
    EXPECT_EQ(FromFloat48(y), -Scaled(3, -1));
    // An exponent byte of zero means zero whatever follows, including the sign bit set in 0x9A.
    Float48 zeroWithJunk{{0x00, 0x12, 0x34, 0x56, 0x78, 0x9A}};
    EXPECT_TRUE(FromFloat48(zeroWithJunk).IsZero());
    EXPECT_FALSE(FromFloat48(zeroWithJunk).Negative());
    Float48 largest{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}};
    EXPECT_EQ(FromFloat48(largest), Scaled((1ULL << 40) - 1, 87));
    Float48 smallest{{0x01, 0, 0, 0, 0, 0}};
    EXPECT_EQ(FromFloat48(smallest), Scaled(1, -128));
    // Zero with leftover bytes is left out: it would come back as six zero bytes, not as it went
    // in.
    for (const auto& b : {largest, smallest, y}) EXPECT_EQ(ToFloat48(FromFloat48(b)), b);
}

TEST(Power10, WholePowers) {
    // 10^27 is exact: 27 squarings and products without rounding.
    Extended80 exact = kOne;
    // 10^27 is 5^27 x 2^27, and 5^27 needs 63 bits, so it fits the 64-bit significand.
    for (int i = 0; i < 27; ++i) exact = exact * Extended80::FromInt(10);
    EXPECT_EQ(Power10(Extended80::FromInt(27)), exact);
    EXPECT_EQ(Power10(Extended80()), kOne);
    EXPECT_EQ(ToDecimalString(Power10(Extended80::FromInt(4932)), 6), "1e+4932");
    const Extended80 tiny = Power10(Extended80::FromInt(-4932));
    // 10^-4932 is below the smallest normal value, about 3.4 x 10^-4932, so it keeps fewer
    // significant bits.
    EXPECT_TRUE(tiny.IsSubnormal());
    // A whole negative exponent past the range is reported as an overflow, not turned into zero;
    // WinExpectancy passes this failure on.
    EXPECT_THROW(Power10(Extended80::FromInt(-4933)), FloatOverflowError);
    EXPECT_THROW(Power10(Extended80::FromInt(4933)), FloatOverflowError);
}

TEST(Power10, FractionalPowersStayWithinTheirBound) {
    // The stored power for d = -400 is 0.10000000000002274: 10^-1 after Float48.
    EXPECT_EQ(ToDecimalString(FromFloat48(ToFloat48(PowerOfDifference(-400))), 17), "0.10000000000002274");
    EXPECT_THROW(Power10(Extended80::FromInt(4933) + Scaled(1, -2)), FloatOverflowError);
    // The fractional counterpart underflows to zero without an exception.
    EXPECT_TRUE(Power10(Extended80::FromInt(-5000) - Scaled(1, -2)).IsZero());
    // The exponent is 2^80, more than a 64-bit integer holds; it must still fail as an overflow,
    // not as an invalid conversion.
    EXPECT_THROW(Power10(Extended80::FromInt(1LL << 40) * Extended80::FromInt(1LL << 40)), FloatOverflowError);
}

TEST(WholeNumbers, TruncateAndRoundToInt32) {
    // Gives n/2. Scaled takes an unsigned significand, so the sign is applied by a multiplication.
    const auto half = [](int n) { return Scaled(static_cast<std::uint64_t>(n < 0 ? -n : n), -1) * Extended80::FromInt(n < 0 ? -1 : 1); };
    EXPECT_EQ(TruncateToWhole(Scaled(29, 0) / Extended80::FromInt(10)), Extended80::FromInt(2));
    EXPECT_EQ(TruncateToWhole(-(Scaled(29, 0) / Extended80::FromInt(10))), Extended80::FromInt(-2));
    // Truncating -2^-37 leaves a negative zero, which must convert to plain 0.
    EXPECT_EQ(RoundToInt32(TruncateToWhole(-Scaled(1, -37))), 0);
    // Halves go to the even neighbour, 2.5 to 2 but 3.5 to 4, unlike ToFloat48, which rounds ties
    // away from zero.
    EXPECT_EQ(RoundToInt32(half(5)), 2);
    EXPECT_EQ(RoundToInt32(half(7)), 4);
    EXPECT_EQ(RoundToInt32(half(-5)), -2);
    EXPECT_EQ(RoundToInt32(half(25)), 12);
    EXPECT_EQ(RoundToInt32(half(27)), 14);
    EXPECT_EQ(RoundToInt32(Extended80::FromInt(INT32_MAX)), INT32_MAX);
    EXPECT_EQ(RoundToInt32(Extended80::FromInt(INT32_MIN)), INT32_MIN);
    EXPECT_EQ(RoundToInt32(Extended80::FromInt(INT32_MAX) + Scaled(1, -2)), INT32_MAX);
    // The excess is 0.625, so rounding gives 2^31, one past the range; the 0.25 above rounds back
    // into it.
    EXPECT_THROW(RoundToInt32(Extended80::FromInt(INT32_MAX) + Scaled(1, -1) + Scaled(1, -3)), FloatInvalidOperationError);
    EXPECT_THROW(RoundToInt32(Extended80::FromInt(INT32_MIN) - Extended80::FromInt(1)), FloatInvalidOperationError);
    // Truncation first: just outside the range still truncates into it.
    EXPECT_EQ(TruncateToInt32(Extended80::FromInt(INT32_MIN) - Scaled(9, -4)), INT32_MIN);
    // 0.9375 above the maximum is cut off here, whereas RoundToInt32 would round it up out of
    // range and throw.
    EXPECT_EQ(TruncateToInt32(Extended80::FromInt(INT32_MAX) + Scaled(15, -4)), INT32_MAX);
    EXPECT_THROW(TruncateToInt32(Extended80::FromInt(INT32_MIN) - Extended80::FromInt(1)), FloatInvalidOperationError);
    EXPECT_THROW(TruncateToInt32(Extended80::FromInt(1LL << 40)), FloatInvalidOperationError);
    EXPECT_EQ(TruncateToInt32(-Scaled(1, -37)), 0);
    EXPECT_THAT([] { RoundToInt32(Extended80::FromInt(1LL << 40)); },
                ThrowsMessage<FloatInvalidOperationError>(StrEq("Invalid floating point operation")));
}

TEST(WholeNumbers, TruncationAndRoundingAcrossMagnitudes) {
    // Properties rather than values: whole, toward zero (or nearest), less
    // than one away, sign kept; over every binade a rating computation can use.
    ladder::testing::Random random(7);
    for (int exponent = -70; exponent <= 70; ++exponent) {
        for (int i = 0; i < 200; ++i) {
            // Setting the integer bit keeps the value normalised, so its size lies in [2^exponent,
            // 2^(exponent + 1)). The range runs from values that truncate to zero to values with
            // no fraction bits left.
            const std::uint64_t significand = random.Bits() | format80::kIntegerBit;
            Extended80 v = Scaled(significand, exponent - 63);
            if (i & 1) v = -v;
            const Extended80 t = TruncateToWhole(v);
            ASSERT_EQ(t, t.RoundedToWhole()) << ToDecimalString(v, 21);
            // Compares the sign bit, so a small negative value has to truncate to negative zero.
            ASSERT_EQ(t.Negative(), v.Negative()) << ToDecimalString(v, 21);
            const Extended80 gap = v.Negative() ? t - v : v - t;
            ASSERT_TRUE(gap >= Extended80() && gap < kOne) << ToDecimalString(v, 21);
            const Extended80 r = v.RoundedToWhole();
            const Extended80 rgap = r > v ? r - v : v - r;
            ASSERT_TRUE(rgap <= Scaled(1, -1)) << ToDecimalString(v, 21);
            // Exact ties turn up mostly near exponent 62, where the last significand bit is worth
            // one half. An even r is recognised by r/2 being whole.
            if (rgap == Scaled(1, -1)) {
                ASSERT_EQ(r * Scaled(1, -1), (r * Scaled(1, -1)).RoundedToWhole());  // ties to even
            }
            // Below this exponent the rounded size is at most 2^30, so the conversion cannot fail
            // and the values can be compared directly.
            if (exponent < 30) {
                ASSERT_EQ(RoundToInt32(v), static_cast<std::int32_t>(r.NearestInt64()));
            }
            // The one-step form gives the same value or the same failure.
            using ladder::testing::Outcome;
            // Larger values may be out of range, so the comparison covers the failure as well as
            // the number.
            ASSERT_EQ(Outcome([&] { return std::to_string(TruncateToInt32(v)); }),
                      Outcome([&] { return std::to_string(RoundToInt32(t)); }))
                << ToDecimalString(v, 21);
        }
    }
}

TEST(Extended80, FailuresOfTheArithmetic) {
    // A power of two in the highest exponent range, so doubling it by product or by sum overflows.
    const Extended80 huge = Scaled(1, 16383);
    EXPECT_THROW(huge * Extended80::FromInt(2), FloatOverflowError);
    EXPECT_THROW(huge + huge, FloatOverflowError);
    EXPECT_THAT([] { kOne / Extended80(); }, ThrowsMessage<FloatDivisionByZeroError>(StrEq("Floating point division by zero")));
    // Zero over zero is an invalid operation, a different exception type from a nonzero value over
    // zero.
    EXPECT_THAT([] { Extended80() / Extended80(); },
                ThrowsMessage<FloatInvalidOperationError>(StrEq("Invalid floating point operation")));
    EXPECT_THAT([huge] { huge + huge; }, ThrowsMessage<FloatOverflowError>(StrEq("Floating point overflow")));
    // Underflow is quiet.
    EXPECT_TRUE((Scaled(1, -16000) * Scaled(1, -16000)).IsZero());
}

TEST(Extended80, ConstantsAreTheGivenBitPatterns) {
    // Low byte first: exponent 0x3FF6 means 2^-9, and the significand is about 1.28, giving 0.0025
    // or 1/400. The products below must come out whole, because Power10 treats whole and
    // fractional exponents differently.
    EXPECT_EQ(kScaleConstant.Bytes(), (std::array<std::uint8_t, 10>{0x0A, 0xD7, 0xA3, 0x70, 0x3D, 0x0A, 0xD7, 0xA3, 0xF6, 0x3F}));
    EXPECT_EQ(kOneThird.BiasedExponent(), 0x3FFD);
    EXPECT_EQ(kOneThird.Significand(), 0xAAAAAAAAAAAAAAABULL);
    // One third rounded to nearest, above one third; not the double value below it.
    EXPECT_EQ(kOneThird, kOne / Extended80::FromInt(3));
    EXPECT_NE(kOneThird.ToLongDouble(), static_cast<long double>(1.0 / 3.0));
    // Multiples of 400 scale to exact whole numbers.
    for (std::int64_t k : {1LL, -1LL, 12345LL, -4933LL, 5368709LL, -5368709LL})
        EXPECT_EQ(Extended80::FromInt(400 * k) * kScaleConstant, Extended80::FromInt(k)) << k;
}

// An exception leaves the arithmetic midway, so this makes sure that three kinds of failure
// neither disturb the environment nor change a later result.
TEST(ArithmeticEnvironment, IsEstablishedAndSurvivesFailures) {
    EstablishArithmeticEnvironment();
    ASSERT_TRUE(ArithmeticEnvironmentIsEstablished());
    const Extended80 before = WinExpectancy(1000, 1234);
    EXPECT_THROW(WinExpectancy(0, 30000), FloatOverflowError);
    EXPECT_THROW(RoundToInt32(Extended80::FromInt(1LL << 40)), FloatInvalidOperationError);
    EXPECT_THROW(kOne / Extended80(), FloatDivisionByZeroError);
    EXPECT_TRUE(ArithmeticEnvironmentIsEstablished());
    // Recomputed directly after the failures; a lasting change in rounding or precision could show
    // up as a different last bit.
    EXPECT_EQ(DirectWinExpectancy(234), before);

    // A different rounding mode is detected, and re-establishing repairs it.
    std::fesetround(FE_UPWARD);
    EXPECT_FALSE(ArithmeticEnvironmentIsEstablished());
    // Also needed as clean-up: the rounding mode belongs to the thread and would otherwise carry
    // over into tests that run afterwards.
    EstablishArithmeticEnvironment();
    EXPECT_TRUE(ArithmeticEnvironmentIsEstablished());
}
