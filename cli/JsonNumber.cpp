#include "JsonNumber.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace ladder::cli {

namespace {

// The significant digits of a number and the power of ten of the first:
// "0.0120e3" is "0120" at power 1 (12.0). Nothing when every digit is 0.
struct Significand {
    std::string digits;
    long power = 0;
};

Significand SignificandOf(std::string_view number) {
    const std::size_t exponentAt = number.find_first_of("eE");
    const std::string_view mantissa = number.substr(0, exponentAt);
    long exponent = 0;
    if (exponentAt != std::string_view::npos) {
        std::string_view digits = number.substr(exponentAt + 1);
        const bool negative = digits.starts_with('-');
        if (digits.starts_with('-') || digits.starts_with('+')) digits.remove_prefix(1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        // An exponent too long for a long is far beyond either end anyway.
        if (error == std::errc::result_out_of_range) exponent = std::numeric_limits<int>::max();
        if (negative) exponent = -exponent;
    }
    const std::size_t point = mantissa.find('.');
    const std::size_t integerEnd = point == std::string_view::npos ? mantissa.size() : point;
    const std::size_t first = mantissa.find_first_of("123456789");
    Significand significand;
    if (first == std::string_view::npos) return significand;
    for (std::size_t at = first; at < mantissa.size(); ++at)
        if (mantissa[at] != '.') significand.digits += mantissa[at];
    const long position = first < integerEnd ? static_cast<long>(integerEnd - first) - 1
                                             : -static_cast<long>(first - integerEnd);
    significand.power = position + exponent;
    return significand;
}

}  // namespace

bool IsJsonInteger(std::string_view number) {
    // A plain loop: find_first_of searches the three characters once per byte.
    for (const char c : number)
        if (c == '.' || c == 'e' || c == 'E') return false;
    return true;
}

bool IsHeldByMachineNumbers(std::string_view number) {
    if (IsJsonInteger(number)) {
        const bool negative = number.starts_with('-');
        const std::string_view digits = negative ? number.substr(1) : number;
        const std::string_view limit = negative ? "9223372036854775808" : "18446744073709551615";
        return digits.size() < limit.size() || (digits.size() == limit.size() && digits <= limit);
    }
    // A double holds any number that does not round up to infinity: below
    // the halfway point between the largest double and 2^1024, which itself
    // rounds to even, that is to infinity. (Too small only rounds to 0.)
    constexpr std::string_view kInfinityFrom =
        "179769313486231580793728971405303415079934132710037826936173778980444968292764750946649017977587"
        "207096330286416692887910946555547851940402630657488671505820681908902000708383676273854845817711"
        "531764475730270069855571366959622842914819860834936475292719074168444365510704342711559699508093"
        "042880177904174497792";
    constexpr long kInfinityPower = 308;
    const Significand significand = SignificandOf(number);
    if (significand.digits.empty() || significand.power != kInfinityPower) return significand.power < kInfinityPower;
    return std::string_view(significand.digits) < kInfinityFrom;
}

}  // namespace ladder::cli
