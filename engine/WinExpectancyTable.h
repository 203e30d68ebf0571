#pragma once
// The table of win expectancies: the differences it serves, the layout of an
// entry, and access. The entries are generated (generated/WinExpectancyTable.cpp,
// written by win_expectancy_table).

#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>

#include "Extended80.h"
#include "Float48.h"

namespace ladder {

// Differences whose result is neither exactly 1 nor a failure, which
// WinExpectancy serves from a table of the values DirectWinExpectancy gives.
inline constexpr std::int32_t kFirstTabledDifference = -4936;
inline constexpr std::int32_t kLastTabledDifference = 15292;
inline constexpr std::size_t kTabledDifferences = kLastTabledDifference - kFirstTabledDifference + 1;

namespace detail {

// A positive Extended80 as its parts.
struct ExpectancyParts {
    std::uint64_t significand;
    std::uint16_t exponent;  // biased
};

// An entry is the value as an IEEE 754 double: every result is a positive
// Float48 value (a 40-bit significand, exponents -128 to 0), which a normal
// double holds exactly. The x87 unit loads (or multiplies by) a double
// straight from memory, exactly; an Extended80 put together from its parts
// in memory would be read back across two stores, a load the processor
// cannot forward.
static_assert(std::numeric_limits<double>::is_iec559 && sizeof(double) == sizeof(std::uint64_t));
inline constexpr int kDoubleFractionBits = 52;
inline constexpr int kDoubleBias = 1023;
inline constexpr std::uint64_t kDoubleFractionMask = (std::uint64_t{1} << kDoubleFractionBits) - 1;
// The double's fraction sits right under the Extended80 integer bit.
inline constexpr int kDoubleDroppedBits = format80::kSignificandBits - 1 - kDoubleFractionBits;

// std::bit_cast, or the compiler's builtin beneath it where the standard
// library lacks it (emscripten's libc++ in Debian).
template <typename To, typename From>
constexpr To TableBitCast(const From& from) {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

constexpr ExpectancyParts DecodeTableEntry(double entry) {
    const auto bits = TableBitCast<std::uint64_t>(entry);
    return {format80::kIntegerBit | ((bits & kDoubleFractionMask) << kDoubleDroppedBits),
            static_cast<std::uint16_t>((bits >> kDoubleFractionBits) - kDoubleBias + format80::kExponentBias)};
}

// The entry of a positive normal value within the double's exponents (the
// generator checks that it holds the value exactly).
constexpr double EncodeTableEntry(ExpectancyParts parts) {
    const std::uint64_t exponent = std::uint64_t{parts.exponent} - format80::kExponentBias + kDoubleBias;
    return TableBitCast<double>((exponent << kDoubleFractionBits) |
                                 ((parts.significand & ~format80::kIntegerBit) >> kDoubleDroppedBits));
}

inline Extended80 FromTableEntry(double entry) {
#if defined(LADDER_EXTENDED_NATIVE)
    // Widening a double is exact.
    return std::bit_cast<Extended80>(static_cast<long double>(entry));
#else
    const ExpectancyParts parts = DecodeTableEntry(entry);
    return Extended80::FromParts(false, parts.exponent, parts.significand);
#endif
}

// DirectWinExpectancy of every tabled difference, first to last.
extern const double kWinExpectancyTable[kTabledDifferences];

// The entry of a tabled difference.
inline double TableEntry(std::int32_t difference) {
    return kWinExpectancyTable[difference - kFirstTabledDifference];
}

}  // namespace detail

}  // namespace ladder
