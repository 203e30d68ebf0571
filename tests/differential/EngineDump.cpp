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

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "ArithmeticEnvironment.h"
#include "MatchEvaluation.h"
#include "RatingSheet.h"
#include "TestSupport.h"
#include "WinExpectancy.h"

using namespace ladder;
using namespace ladder::testing;

namespace {

std::uint64_t lines = 0;

void Line(const std::string& text) {
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    ++lines;
}

void Differences() {
    Line("# WinExpectancy(0, d) and the stored power 10^(d/400), every d from -20000 to 20000");
    for (std::int32_t d = -20000; d <= 20000; ++d) {
        const std::string result = Outcome([&] { return HexOf(WinExpectancy(0, d)); });
        const std::string power =
            Outcome([&] { return HexOf(ToFloat48(Power10(Extended80::FromInt(d) * kScaleConstant))); });
        Line(std::to_string(d) + " " + result + " " + power);
    }
}

void RatingPairs(Random& random, int count) {
    Line("# WinExpectancy(a, b) for random 32-bit ratings, and for gaps that are multiples of 400");
    for (int i = 0; i < count; ++i) {
        const auto a = static_cast<std::int32_t>(random.Bits()), b = static_cast<std::int32_t>(random.Bits());
        Line(std::to_string(a) + " " + std::to_string(b) + " " + Outcome([&] { return HexOf(WinExpectancy(a, b)); }));
    }
    for (int i = 0; i < count / 10; ++i) {
        const auto d = static_cast<std::int32_t>(400 * random.Between(-5368709, 5368709));
        Line("0 " + std::to_string(d) + " " + Outcome([&] { return HexOf(WinExpectancy(0, d)); }));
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
            chances += " " + Outcome([&] { return HexOf(KnockoutWinChance(seat, ratings)); });
        Line(chances);
    }
}

void Arithmetic(Random& random, int count) {
    Line("# Extended80: a b, then a+b a-b a*b a/b, a<b a==b, whole roundings and conversions, a x 2^n, decimal text");
    for (int i = 0; i < count; ++i) {
        const Extended80 a = RandomOperand(random);
        const Extended80 b = random.OneIn(4) ? NeighbourOf(random, a) : RandomOperand(random);
        const int n = static_cast<int>(random.OneIn(2) ? random.Between(-80, 80) : random.Between(-33000, 33000));
        std::string line = HexOf(a) + " " + HexOf(b);
        line += " " + Outcome([&] { return HexOf(a + b); });
        line += " " + Outcome([&] { return HexOf(a - b); });
        line += " " + Outcome([&] { return HexOf(a * b); });
        line += " " + Outcome([&] { return HexOf(a / b); });
        line += std::string(" ") + (a < b ? "<" : a == b ? "=" : ">");
        line += " " + HexOf(a.RoundedToWhole()) + " " + HexOf(a.TruncatedToWhole());
        line += " " + Outcome([&] { return HexOf(TruncateToWhole(a)); });
        line += " " + Outcome([&] { return std::to_string(RoundToInt32(a)); });
        line += " " + Outcome([&] { return std::to_string(TruncateToInt32(a)); });
        if (b > Extended80::FromInt(-(1LL << 62)) && b < Extended80::FromInt(1LL << 62))
            line += " " + std::to_string(b.NearestInt64()) + " " + std::to_string(b.TruncatedInt64());
        line += " " + Outcome([&] { return HexOf(a.ScaledByPowerOfTwo(n)); });
        line += " " + ToDecimalString(a, 21) + " " + ToDecimalString(b, 17);
        Line(line);
    }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // "\n" as on every other system: the dumps compare byte for byte.
    _setmode(_fileno(stdout), _O_BINARY);
#endif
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
