// The product from the halves and the shifts on the words that WebAssembly
// builds use are the machine's 128-bit product and shifts, for edge words
// and random ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "WideRounding.h"

namespace ladder::wide {
namespace {

void ExpectSameProduct(std::uint64_t a, std::uint64_t b) {
    // Widening one operand first keeps all 128 bits; a plain 64-bit product would drop the high
    // word.
    const Wide want = static_cast<Wide>(a) * b;
    const Wide got = MultiplyHalves(a, b);
    // Comparing the words separately shows which half of the product is wrong.
    EXPECT_EQ(static_cast<std::uint64_t>(got >> 64), static_cast<std::uint64_t>(want >> 64)) << a << " x " << b;
    EXPECT_EQ(static_cast<std::uint64_t>(got), static_cast<std::uint64_t>(want)) << a << " x " << b;
}

TEST(WideMultiply, HalvesGiveTheWholeProduct) {
    const std::vector<std::uint64_t> edges = {0,           1,           2,          100,
                                              0xFFFFFFFFu, 0x100000000u, kHalf,     kHalf - 1,
                                              kHalf + 1,   ~std::uint64_t{0}, 0xAAAAAAAAAAAAAAABu, 0xFFFFFFFF00000001u};
    // Both orders of each pair run, so a mix-up between the two cross products shows.
    for (const std::uint64_t a : edges)
        for (const std::uint64_t b : edges) ExpectSameProduct(a, b);
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const std::uint64_t a = random(), b = random();
        ExpectSameProduct(a, b);
        // The shift runs from 0 to 63, never the undefined 64, so b takes many bit lengths.
        ExpectSameProduct(a | kHalf, b >> (i % 64));
    }
    // The largest product, 2^128 - 2^65 + 1, checked during compilation, which also requires
    // MultiplyHalves to be usable in constant expressions.
    static_assert(MultiplyHalves(~std::uint64_t{0}, ~std::uint64_t{0}) ==
                  static_cast<Wide>(~std::uint64_t{0}) * ~std::uint64_t{0});
}

TEST(WideMultiply, ShiftsOnTheWordsAreTheWholeShifts) {
    std::mt19937_64 random(8);
    std::vector<Wide> values = {0, 1, ~Wide{0}, Wide{1} << 127, (Wide{1} << 64) - 1, Wide{1} << 64};
    for (int i = 0; i < 2000; ++i) values.push_back((static_cast<Wide>(random()) << 64) | random());
    // Shifts of 0 and 64 are where word-wise code could shift a word by its full width; 128 would
    // be undefined for the built-in operators. For example, 2^64 >> 64 must give 1.
    for (const Wide n : values)
        for (int shift = 0; shift < 128; ++shift) {
            EXPECT_TRUE(ShiftRightWords(n, shift) == n >> shift) << shift;
            EXPECT_TRUE(ShiftLeftWords(n, shift) == n << shift) << shift;
        }
    // One shift beyond a word and one just short of it, at compile time: the first leaves 2^63 -
    // 1.
    static_assert(ShiftRightWords(~Wide{0}, 65) == ~Wide{0} >> 65 && ShiftLeftWords(~Wide{0}, 63) == ~Wide{0} << 63);
}

}  // namespace
}  // namespace ladder::wide
