#pragma once
// What the engine's tests and the differential dump share: the values as hex
// text, a value-or-failure outcome, and one generator of random operands
// across the whole Extended80 format.
#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "ArithmeticEnvironment.h"
#include "WinExpectancy.h"

namespace ladder::testing {

namespace detail {
inline std::string Hex(const std::uint8_t* bytes, std::size_t n) {
    static const char digits[] = "0123456789ABCDEF";
    std::string s;
    for (std::size_t i = n; i-- > 0;) {  // most significant byte first
        s += digits[bytes[i] >> 4];
        s += digits[bytes[i] & 15];
    }
    return s;
}
}  // namespace detail

// The ten bytes of v, most significant first ("3FFF8000000000000000").
inline std::string HexOf(Extended80 v) {
    const auto b = v.Bytes();
    return detail::Hex(b.data(), b.size());
}

// The six bytes of y, most significant first ("000000000081" for 1).
inline std::string HexOf(const Float48& y) { return detail::Hex(y.bytes.data(), y.bytes.size()); }

// The six bytes of y in memory order, spaced, as the tables of the format
// write them ("81 00 00 00 00 00" for 1).
inline std::string MemoryBytes(const Float48& y) {
    std::string s;
    for (const std::uint8_t b : y.bytes) s += detail::Hex(&b, 1) + " ";
    s.pop_back();
    return s;
}

// f()'s text, or "! " and the message of the failure it raised.
template <class F>
std::string Outcome(F&& f) {
    try {
        return f();
    } catch (const Failure& e) {
        return "! " + e.Message();
    }
}

// The value S x 2^n for a whole significand S below 2^63.
inline Extended80 Scaled(std::uint64_t s, int n) {
    return Extended80::FromInt(static_cast<std::int64_t>(s)).ScaledByPowerOfTwo(n);
}

// Random numbers from the engine's own arithmetic only: the standard fixes
// mt19937_64's sequence but not that of its distributions, and the dump must
// be the same on every platform.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t Bits() { return engine_(); }
    // Uniform enough in [low, high].
    std::int64_t Between(std::int64_t low, std::int64_t high) {
        return low + static_cast<std::int64_t>(Bits() % (static_cast<std::uint64_t>(high - low) + 1));
    }
    bool OneIn(int n) { return Bits() % static_cast<std::uint64_t>(n) == 0; }

private:
    std::mt19937_64 engine_;
};

// Operands across the whole format: ordinary values, values near 1, huge and
// tiny ones, subnormals, whole numbers, halves and zeros; a quarter of them
// with short significands, which make ties likelier.
inline Extended80 RandomOperand(Random& random) {
    constexpr int kBias = format80::kExponentBias, kTop = format80::kMaxFiniteBiasedExponent;
    const bool negative = random.OneIn(2);
    const int kind = static_cast<int>(random.Between(0, 99));
    std::uint64_t significand = random.Bits() | format80::kIntegerBit;
    if (random.OneIn(4)) significand &= ~((1ULL << random.Between(1, 63)) - 1);
    int exponent;
    if (kind < 30) exponent = static_cast<int>(random.Between(kBias - 40, kBias + 40));
    else if (kind < 45) exponent = static_cast<int>(random.Between(kBias - 2, kBias + 1));
    else if (kind < 60) exponent = static_cast<int>(random.Between(1, kTop));
    else if (kind < 68) exponent = static_cast<int>(random.Between(kTop - 70, kTop));
    else if (kind < 76) exponent = static_cast<int>(random.Between(1, 70));
    else if (kind < 84) return Extended80::FromParts(negative, 0, random.Bits() >> random.Between(1, 63));  // subnormal
    else if (kind < 92) return Extended80::FromInt(random.Between(-100000, 100000)) * Extended80::FromParts(false, kBias - 1, format80::kIntegerBit);  // halves
    else if (kind < 97) return Extended80::FromInt(static_cast<std::int64_t>(random.Bits()) >> random.Between(0, 63));
    else return Extended80::FromParts(negative, 0, 0);
    return Extended80::FromParts(negative, static_cast<std::uint16_t>(exponent), significand);
}

// A value close to v, so that a sum or difference cancels many bits: some
// low bits of the significand changed, the exponent one binade off at most.
inline Extended80 NeighbourOf(Random& random, Extended80 v) {
    const std::uint64_t changed = (1ULL << random.Between(1, 63)) - 1;  // drawn first, then the bits
    std::uint64_t significand = v.Significand() ^ (changed & random.Bits());
    int exponent = v.BiasedExponent();
    if (exponent != 0) {
        exponent = std::clamp(exponent + static_cast<int>(random.Between(-1, 1)), 1, format80::kMaxFiniteBiasedExponent);
        significand |= format80::kIntegerBit;
    }
    return Extended80::FromParts(random.OneIn(2), static_cast<std::uint16_t>(exponent), significand);
}

}  // namespace ladder::testing
