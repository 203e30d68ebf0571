// Prints the engine's answers to a fixed, large set of questions as plain
// text, one answer a line, so that builds with different Extended80 backends
// (or on different processors) can be compared byte for byte.
//
//   engine_dump [scale]   scale multiplies the number of random cases (default 1)
//
// Sections: every rating difference from -20000 to 20000 (result and stored
// power), random 32-bit rating pairs, random full sheets through the Process
// command (texts and failures, knockout chances), and the Extended80
// arithmetic itself on random operands across the whole format.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "ArithmeticEnvironment.h"
#include "MatchEvaluation.h"
#include "RatingSheet.h"
#include "WinExpectancy.h"

using namespace ladder;

namespace {

std::uint64_t lines = 0;

void Line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    ++lines;
}

// Only the engine's own random numbers: the standard fixes mt19937_64's
// sequence, but not that of its distributions.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t Bits() { return engine_(); }
    // Uniform enough in [low, high].
    std::int64_t Between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(Bits() % (static_cast<std::uint64_t>(high - low) + 1));
    }
    bool OneIn(int n) { return Bits() % n == 0; }

private:
    std::mt19937_64 engine_;
};

std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = n; i-- > 0;) {  // most significant byte first
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}

std::string Hex(Extended80 v) {
    const auto b = v.Bytes();
    return Hex(b.data(), b.size());
}

std::string Hex(const Float48& y) { return Hex(y.bytes.data(), y.bytes.size()); }

// The value's bytes, or the failure it raised.
template <class F>
std::string Answer(F&& f) {
    try {
        return f();
    } catch (const Failure& e) {
        return "! " + e.Message();
    }
}

void Differences() {
    Line("# WinExpectancy(0, d) and the stored power 10^(d/400), every d from -20000 to 20000");
    for (std::int32_t d = -20000; d <= 20000; ++d) {
        const std::string result = Answer([&] { return Hex(WinExpectancy(0, d)); });
        const std::string power =
            Answer([&] { return Hex(ToFloat48(Power10(Extended80::FromInt(d) * kScaleConstant))); });
        Line(std::to_string(d) + " " + result + " " + power);
    }
}

void RatingPairs(Random& random, int count) {
    Line("# WinExpectancy(a, b) for random 32-bit ratings, and for gaps that are multiples of 400");
    for (int i = 0; i < count; ++i) {
        const auto a = static_cast<std::int32_t>(random.Bits()), b = static_cast<std::int32_t>(random.Bits());
        Line(std::to_string(a) + " " + std::to_string(b) + " " + Answer([&] { return Hex(WinExpectancy(a, b)); }));
    }
    for (int i = 0; i < count / 10; ++i) {
        const auto d = static_cast<std::int32_t>(400 * random.Between(-5368709, 5368709));
        Line("0 " + std::to_string(d) + " " + Answer([&] { return Hex(WinExpectancy(0, d)); }));
    }
}

// A rating text as a user might type it: mostly ladder ratings, some zeros
// (which pick the mode), big gaps, hexadecimal and texts that do not convert.
std::string RatingText(Random& random, int row) {
    const int kind = static_cast<int>(random.Between(0, 99));
    if (row >= 2 && kind < 35) return "0";
    if (kind < 60) return std::to_string(random.Between(600, 2800));
    if (kind < 70) return std::to_string(random.Between(-3000, 24000));
    if (kind < 76) return std::to_string(random.Between(4000, 20000));
    if (kind < 80) return std::to_string(static_cast<std::int32_t>(random.Bits()));
    if (kind < 84) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "$%X", static_cast<unsigned>(random.Between(0, 0xFFFF)));
        return buffer;
    }
    if (kind < 88) return " " + std::to_string(random.Between(-2000, 3000));
    if (kind < 90) return std::to_string(random.Between(1, 9)) + "x";
    if (kind < 91) return "";
    if (kind < 92) return "2147483648";
    return std::to_string(random.Between(1000, 2000));
}

void Sheets(Random& random, int count) {
    Line("# ProcessSheet on random sheets: ratings, statuses, then the twelve texts and the failure");
    for (int i = 0; i < count; ++i) {
        RatingSheet sheet;
        std::string line;
        for (int row = 0; row < 4; ++row) {
            sheet.RatingText[row] = RatingText(random, row);
            sheet.Status[row] = random.OneIn(2) ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
            sheet.WinText[row] = sheet.LossText[row] = sheet.ProbText[row] = "-";
            line += "[" + sheet.RatingText[row] + "]" + (sheet.Status[row] == StatusChoice::MoreThan30 ? "M " : "F ");
        }
        line += "=>";
        std::string failure = "ok";
        try {
            ProcessSheet(sheet);
        } catch (const Failure& e) {
            failure = e.Message();
        }
        for (int row = 0; row < 4; ++row)
            line += " " + sheet.WinText[row] + "/" + sheet.LossText[row] + "/" + sheet.ProbText[row];
        Line(line + " " + failure);

        // The full knockout chances behind a group's texts, to the last bit.
        Ratings ratings{};
        try {
            for (int row = 0; row < 4; ++row) ratings[row] = ParseRating(sheet.RatingText[row]);
        } catch (const Failure&) {
            continue;
        }
        if (MatchModeOf(ratings[0], ratings[1], ratings[2], ratings[3]) != MatchMode::Group) continue;
        std::string chances = "  chances";
        for (int seat = 1; seat <= 4; ++seat)
            chances += " " + Answer([&] { return Hex(KnockoutWinChance(seat, ratings)); });
        Line(chances);
    }
}

// Operands across the whole format: ordinary values, values near 1, huge
// and tiny ones, subnormals, whole numbers, halves and zeros.
Extended80 Operand(Random& random) {
    const bool negative = random.OneIn(2);
    const int kind = static_cast<int>(random.Between(0, 99));
    std::uint64_t significand = random.Bits() | (1ULL << 63);
    if (random.OneIn(4)) significand &= ~((1ULL << random.Between(1, 63)) - 1);  // short significands tie more often
    int exponent;
    if (kind < 30) exponent = static_cast<int>(random.Between(16383 - 40, 16383 + 40));
    else if (kind < 45) exponent = static_cast<int>(random.Between(16383 - 2, 16383 + 1));
    else if (kind < 60) exponent = static_cast<int>(random.Between(1, 0x7FFE));
    else if (kind < 68) exponent = static_cast<int>(random.Between(0x7FFE - 70, 0x7FFE));
    else if (kind < 76) exponent = static_cast<int>(random.Between(1, 70));
    else if (kind < 84) return Extended80::FromParts(negative, 0, random.Bits() >> random.Between(1, 63));  // subnormal
    else if (kind < 92) return Extended80::FromInt(random.Between(-100000, 100000)) * Extended80::FromParts(false, 16382, 1ULL << 63);
    else if (kind < 97) return Extended80::FromInt(static_cast<std::int64_t>(random.Bits()) >> random.Between(0, 63));
    else return Extended80::FromParts(negative, 0, 0);
    return Extended80::FromParts(negative, static_cast<std::uint16_t>(exponent), significand);
}

// A value close to v, so that a sum or difference cancels many bits.
Extended80 Neighbour(Random& random, Extended80 v) {
    std::uint64_t significand = v.Significand() ^ (((1ULL << random.Between(1, 63)) - 1) & random.Bits());
    int exponent = v.BiasedExponent();
    if (exponent != 0) {  // a normal neighbour, one binade up or down at most
        exponent = std::clamp(exponent + static_cast<int>(random.Between(-1, 1)), 1, 0x7FFE);
        significand |= 1ULL << 63;
    }
    return Extended80::FromParts(random.OneIn(2), static_cast<std::uint16_t>(exponent), significand);
}

void Arithmetic(Random& random, int count) {
    Line("# Extended80: a b, then a+b a-b a*b a/b, a<b a==b, whole roundings and conversions, a x 2^n, decimal text");
    for (int i = 0; i < count; ++i) {
        const Extended80 a = Operand(random);
        const Extended80 b = random.OneIn(4) ? Neighbour(random, a) : Operand(random);
        const int n = static_cast<int>(random.OneIn(2) ? random.Between(-80, 80) : random.Between(-33000, 33000));
        std::string line = Hex(a) + " " + Hex(b);
        line += " " + Answer([&] { return Hex(a + b); });
        line += " " + Answer([&] { return Hex(a - b); });
        line += " " + Answer([&] { return Hex(a * b); });
        line += " " + Answer([&] { return Hex(a / b); });
        line += std::string(" ") + (a < b ? "<" : a == b ? "=" : ">");
        line += " " + Hex(a.RoundedToWhole()) + " " + Hex(a.TruncatedToWhole());
        line += " " + Answer([&] { return Hex(TruncateToWhole(a)); });
        line += " " + Answer([&] { return std::to_string(RoundToInt32(a)); });
        line += " " + Answer([&] { return std::to_string(TruncateToInt32(a)); });
        if (b > Extended80::FromInt(-(1LL << 62)) && b < Extended80::FromInt(1LL << 62))
            line += " " + std::to_string(b.NearestInt64()) + " " + std::to_string(b.TruncatedInt64());
        line += " " + Answer([&] { return Hex(a.ScaledByPowerOfTwo(n)); });
        line += " " + ToDecimalString(a, 21) + " " + ToDecimalString(b, 17);
        Line(line);
    }
}

}  // namespace

int main(int argc, char** argv) {
    EstablishArithmeticEnvironment();
    const int scale = argc > 1 ? std::atoi(argv[1]) : 1;
    if (scale < 1) {
        std::fprintf(stderr, "usage: engine_dump [scale >= 1]\n");
        return 2;
    }
    Random random(20260301);
    Differences();
    RatingPairs(random, 100000 * scale);
    Sheets(random, 100000 * scale);
    Arithmetic(random, 100000 * scale);
    std::printf("# end of dump: %llu lines\n", static_cast<unsigned long long>(lines));
    return std::fflush(stdout) == 0 ? 0 : 1;
}
