#pragma once
// Rounding primitives on 128-bit integers, shared by the integer backend of
// Extended80 and the integer match arithmetic: a 128-bit value cut to 64
// significant bits, to nearest with ties to even, as the x87 rounds; and
// whole numbers of a fixed-point value, toward zero and to nearest.
// Branch-free where the bits are as good as random, and constexpr for the
// compile-time Extended80 arithmetic.
#include <bit>
#include <cstdint>

#if !defined(__SIZEOF_INT128__)
#error "the 128-bit rounding primitives need unsigned __int128 (GCC or Clang)"
#endif

namespace ladder::wide {

using Wide = unsigned __int128;

inline constexpr std::uint64_t kHalf = std::uint64_t{1} << 63;  // half a unit of the upper word

// a x b, exactly, from the four 32-bit products of the halves.
[[gnu::always_inline]] constexpr Wide MultiplyHalves(std::uint64_t a, std::uint64_t b) {
    const std::uint64_t aLow = static_cast<std::uint32_t>(a), aHigh = a >> 32;
    const std::uint64_t bLow = static_cast<std::uint32_t>(b), bHigh = b >> 32;
    const std::uint64_t ll = aLow * bLow, lh = aLow * bHigh, hl = aHigh * bLow, hh = aHigh * bHigh;
    // Below 3 x 2^32: no carry is lost.
    const std::uint64_t middle = (ll >> 32) + static_cast<std::uint32_t>(lh) + static_cast<std::uint32_t>(hl);
    const std::uint64_t low = (middle << 32) | static_cast<std::uint32_t>(ll);
    const std::uint64_t high = hh + (lh >> 32) + (hl >> 32) + (middle >> 32);
    return (static_cast<Wide>(high) << 64) | low;
}

// a x b, exactly. WebAssembly has no 64 x 64 to 128-bit multiply: there the
// compiler calls a routine for a whole 128 x 128-bit product, and the halves'
// products, inline, cost less.
[[gnu::always_inline]] constexpr Wide MultiplyWords(std::uint64_t a, std::uint64_t b) {
#if defined(__wasm__)
    return MultiplyHalves(a, b);
#else
    return static_cast<Wide>(a) * b;
#endif
}

[[gnu::always_inline]] constexpr int LeadingZeros(Wide n) {
    const auto high = static_cast<std::uint64_t>(n >> 64);
    return high ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(n));
}

// n / 2^shift and n x 2^shift (cut to 128 bits) for shift 0 to 127, on the
// two 64-bit words.
[[gnu::always_inline]] constexpr Wide ShiftRightWords(Wide n, int shift) {
    const auto high = static_cast<std::uint64_t>(n >> 64), low = static_cast<std::uint64_t>(n);
    if (shift >= 64) return high >> (shift - 64);
    if (shift == 0) return n;
    return (static_cast<Wide>(high >> shift) << 64) | ((low >> shift) | (high << (64 - shift)));
}
[[gnu::always_inline]] constexpr Wide ShiftLeftWords(Wide n, int shift) {
    const auto high = static_cast<std::uint64_t>(n >> 64), low = static_cast<std::uint64_t>(n);
    if (shift >= 64) return static_cast<Wide>(low << (shift - 64)) << 64;
    if (shift == 0) return n;
    return (static_cast<Wide>((high << shift) | (low >> (64 - shift))) << 64) | (low << shift);
}

// n >> shift and n << shift for shift 0 to 127. WebAssembly calls a routine
// for a 128-bit shift by a variable amount; on the words it is inline.
[[gnu::always_inline]] constexpr Wide ShiftRight(Wide n, int shift) {
#if defined(__wasm__)
    return ShiftRightWords(n, shift);
#else
    return n >> shift;
#endif
}
[[gnu::always_inline]] constexpr Wide ShiftLeft(Wide n, int shift) {
#if defined(__wasm__)
    return ShiftLeftWords(n, shift);
#else
    return n << shift;
#endif
}

// Whether high x 2^64 + low, cut to the 64 bits of high, rounds up (nearest,
// ties to even): adding half a unit less one, plus one when high is odd,
// carries out of the low word exactly then.
[[gnu::always_inline]] constexpr bool RoundsUp(std::uint64_t high, std::uint64_t low) {
    return low + ((kHalf - 1) + (high & 1)) < low;
}

// n below 2^127 rounded to its 64 most significant bits, still as a whole
// number: the same carry at the last kept place, then the dropped bits
// cleared.
[[gnu::always_inline]] constexpr Wide RoundTo64Bits(Wide n) {
    const auto high = static_cast<std::uint64_t>(n >> 64);
    const auto low = static_cast<std::uint64_t>(n);
    if (high == 0) return n;                          // 64 bits at most: exact
    const int dropped = 64 - std::countl_zero(high);  // 1 to 63: all in the low word
    const std::uint64_t below = ~(~std::uint64_t{0} << dropped);
    const std::uint64_t rounded = low + ((below >> 1) + ((low >> dropped) & 1));
    return (static_cast<Wide>(high + (rounded < low)) << 64) | (rounded & ~below);
}

// n / 2^shift for shift >= 1, toward zero and to nearest (ties to even).
[[gnu::always_inline]] constexpr std::uint64_t TruncatedShift(Wide n, int shift) {
    return shift >= 128 ? 0 : static_cast<std::uint64_t>(ShiftRight(n, shift));
}
[[gnu::always_inline]] constexpr std::uint64_t NearestShift(Wide n, int shift) {
    if (shift >= 128) return 0;
    const Wide whole = ShiftRight(n, shift);
    return static_cast<std::uint64_t>(ShiftRight(n + (ShiftLeft(Wide{1}, shift - 1) - 1) + (whole & 1), shift));
}

}  // namespace ladder::wide
