// ToDecimalString: the decimal text of a value, as printf's "%.*Lg" writes
// an x87 long double in the "C" locale, from every backend.
#include <gtest/gtest.h>

#include <cfloat>
#include <charconv>
#include <cstdio>
#include <string>

#include "TestSupport.h"

using namespace ladder;
using ladder::testing::HexOf;
using ladder::testing::Random;
using ladder::testing::RandomOperand;

namespace {

struct Case {
    bool negative;
    std::uint16_t exponent;
    std::uint64_t significand;
    int digits;
    const char* text;
};

const Case kCases[] = {
    {false, 0x3FFE, 0x8000000000000000ULL, 17, "0.5"},
    // Exact ties go to the even digit.
    {false, 0x3FFC, 0x8000000000000000ULL, 2, "0.12"},
    {false, 0x3FFD, 0xC000000000000000ULL, 2, "0.38"},
    {false, 0x4000, 0xA000000000000000ULL, 1, "2"},
    {false, 0x4000, 0xE000000000000000ULL, 1, "4"},
    {false, 0x4002, 0x9800000000000000ULL, 1, "1e+01"},  // 9.5 rounds up into the next decade
    {false, 0x400F, 0xC34FF9999999999AULL, 6, "100000"},  // 99999.95 likewise
    // Fixed notation from 10^-4 up to the digits asked for, exponent form beyond.
    {false, 0x3FEE, 0xA7C5AC471B478423ULL, 6, "1e-05"},
    {false, 0x3FF1, 0xD1B71758E219652CULL, 6, "0.0001"},
    {false, 0x400F, 0xF120000000000000ULL, 3, "1.23e+05"},
    {false, 0x400F, 0xC350000000000000ULL, 6, "100000"},
    {false, 0x4012, 0xF424000000000000ULL, 6, "1e+06"},
    {false, 0x3FEE, 0xCF07E57C9C07DDF0ULL, 3, "1.23e-05"},
    {false, 0x414B, 0x924D692CA61BE758ULL, 1, "1e+100"},
    {false, 0x403E, 0xAB54A98CEB1F0AD2ULL, 20, "12345678901234567890"},
    {false, 0x3FFD, 0xAAAAAAAAAAAAAAABULL, 36, "0.333333333333333333342368351437379204"},
    // The ends of the format.
    {false, 0x7FFE, 0xFFFFFFFFFFFFFFFFULL, 21, "1.18973149535723176502e+4932"},
    {false, 0x0001, 0x8000000000000000ULL, 21, "3.36210314311209350626e-4932"},
    {false, 0x0000, 0x0000000000000001ULL, 6, "3.6452e-4951"},
    {false, 0x0000, 0x8000000000000000ULL, 6, "3.3621e-4932"},  // a pseudo-denormal
    {true, 0x0000, 0x0000000000000000ULL, 6, "-0"},
    {true, 0x7FFF, 0x8000000000000000ULL, 6, "-inf"},
    {false, 0x7FFF, 0xC000000000000000ULL, 6, "nan"},
    {true, 0x7FFF, 0xC000000000000000ULL, 6, "-nan"},
};

}  // namespace

TEST(ToDecimalString, KnownTexts) {
    for (const auto& c : kCases) {
        const Extended80 v = Extended80::FromParts(c.negative, c.exponent, c.significand);
        EXPECT_EQ(ToDecimalString(v, c.digits), c.text) << HexOf(v) << " to " << c.digits << " digits";
    }
}

// Where long double holds every value of the format (the x87 format itself,
// or binary128 as on ARM64), the C library converts the very same value:
// both must give the same text, to any number of digits.
TEST(ToDecimalString, AgreesWithTheCLibrary) {
#if LDBL_MANT_DIG >= 64 && LDBL_MAX_EXP >= 16384 && LDBL_MIN_EXP - LDBL_MANT_DIG <= -16445
    Random random(81);
    for (int i = 0; i < 50000; ++i) {
        const Extended80 v = RandomOperand(random);
        const int digits = static_cast<int>(random.Between(1, 36));
        char printed[128];
        std::snprintf(printed, sizeof printed, "%.*Lg", digits, v.ToLongDouble());
        const std::string text = ToDecimalString(v, digits);
        ASSERT_EQ(text, printed) << HexOf(v) << " to " << digits << " digits";
        char converted[128];
        const auto result = std::to_chars(converted, converted + sizeof converted, v.ToLongDouble(), std::chars_format::general, digits);
        ASSERT_EQ(text, std::string(converted, result.ptr)) << HexOf(v) << " to " << digits << " digits";
    }
#else
    GTEST_SKIP() << "long double cannot hold every Extended80 value here";
#endif
}
