#pragma once
// The table of win expectancies: the differences it serves, the layout of an
// entry, and access. The entries are generated (generated/WinExpectancyTable.cpp,
// written by win_expectancy_table).

#include <cstddef>
#include <cstdint>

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

// An entry holds a positive Float48 value exactly: the Float48 significand
// (the upper bits of the 64-bit one; the lower ones are zero) in the low
// bits, the biased Extended80 exponent above it.
inline constexpr int kEntrySignificandBits = kFloat48SignificandBits;
inline constexpr int kEntryDroppedBits = format80::kSignificandBits - kEntrySignificandBits;
inline constexpr std::uint64_t kEntrySignificandMask = (std::uint64_t{1} << kEntrySignificandBits) - 1;

constexpr ExpectancyParts DecodeTableEntry(std::uint64_t entry) {
    return {(entry & kEntrySignificandMask) << kEntryDroppedBits,
            static_cast<std::uint16_t>(entry >> kEntrySignificandBits)};
}

// The entry of a positive Float48 value (the generator checks that it holds it).
constexpr std::uint64_t EncodeTableEntry(ExpectancyParts parts) {
    return (std::uint64_t{parts.exponent} << kEntrySignificandBits) | (parts.significand >> kEntryDroppedBits);
}

constexpr Extended80 FromTableEntry(std::uint64_t entry) {
    const ExpectancyParts parts = DecodeTableEntry(entry);
    return Extended80::FromParts(false, parts.exponent, parts.significand);
}

// DirectWinExpectancy of every tabled difference, first to last.
extern const std::uint64_t kWinExpectancyTable[kTabledDifferences];

// The entry of a tabled difference.
inline std::uint64_t TableEntry(std::int32_t difference) {
    return kWinExpectancyTable[difference - kFirstTabledDifference];
}

}  // namespace detail

}  // namespace ladder
