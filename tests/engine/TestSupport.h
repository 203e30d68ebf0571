#pragma once
#include <cstdio>
#include <string>

#include "ArithmeticEnvironment.h"
#include "WinExpectancy.h"

namespace ladder::testing {

inline std::string HexBytes(const Float48& y) {
    std::string s;
    char buf[4];
    for (auto b : y.bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", b);
        s += buf;
    }
    s.pop_back();
    return s;
}

// The ten bytes of v, most significant first.
inline std::string HexOf(Extended80 v) {
    std::string s;
    char buf[3];
    const auto bytes = v.Bytes();
    for (auto b = bytes.rbegin(); b != bytes.rend(); ++b) {
        std::snprintf(buf, sizeof buf, "%02X", *b);
        s += buf;
    }
    return s;
}

// Builds the value S x 2^n for a whole significand S below 2^64.
inline Extended80 Scaled(std::uint64_t s, int n) {
    return Extended80::FromInt(static_cast<std::int64_t>(s)).ScaledByPowerOfTwo(n);
}

}  // namespace ladder::testing
