// Decimal text of an Extended80, worked out from its fields in integer
// arithmetic: the same text from every backend, exact, and no locale or
// long double involved.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "Extended80.h"

namespace ladder {

namespace {

// A natural number in 32-bit limbs, least significant first, no high zero limbs.
class Natural {
public:
    explicit Natural(std::uint64_t n = 0) {
        for (; n; n >>= 32) limbs_.push_back(static_cast<std::uint32_t>(n));
    }

    bool IsZero() const { return limbs_.empty(); }

    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    void MultiplyByPowerOfFive(int n) {
        constexpr std::uint32_t kFiveTo13 = 1220703125;  // the largest power of 5 in 32 bits
        for (; n >= 13; n -= 13) MultiplyBy(kFiveTo13);
        std::uint32_t rest = 1;
        for (; n > 0; --n) rest *= 5;
        MultiplyBy(rest);
    }

    void ShiftLeft(int bits) {
        if (IsZero() || bits == 0) return;
        const int words = bits / 32, shift = bits % 32;
        if (shift) {
            std::uint32_t carry = 0;
            for (auto& limb : limbs_) {
                const std::uint32_t next = limb >> (32 - shift);
                limb = (limb << shift) | carry;
                carry = next;
            }
            if (carry) limbs_.push_back(carry);
        }
        limbs_.insert(limbs_.begin(), static_cast<std::size_t>(words), 0);
    }

    void ShiftRightByOne() {
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            limbs_[i] >>= 1;
            if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << 31;
        }
        Trim();
    }

    // Low `bits` bits as a number, and the number shifted right by them.
    Natural SplitLow(int bits) {
        Natural low;
        const auto words = static_cast<std::size_t>(bits / 32);
        const int shift = bits % 32;
        low.limbs_.assign(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(std::min(words, limbs_.size())));
        if (shift && words < limbs_.size()) low.limbs_.push_back(limbs_[words] & ((1u << shift) - 1));
        low.Trim();
        if (words >= limbs_.size()) {
            limbs_.clear();
            return low;
        }
        limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(words));
        if (shift) {
            for (std::size_t i = 0; i < limbs_.size(); ++i) {
                limbs_[i] >>= shift;
                if (i + 1 < limbs_.size()) limbs_[i] |= limbs_[i + 1] << (32 - shift);
            }
        }
        Trim();
        return low;
    }

    int BitLength() const {
        return limbs_.empty() ? 0 : static_cast<int>(32 * limbs_.size()) - std::countl_zero(limbs_.back());
    }

    friend int Compare(const Natural& a, const Natural& b) {
        if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() < b.limbs_.size() ? -1 : 1;
        for (std::size_t i = a.limbs_.size(); i-- > 0;)
            if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] < b.limbs_[i] ? -1 : 1;
        return 0;
    }

    // this -= b, for b <= this.
    void Subtract(const Natural& b) {
        std::int64_t borrow = 0;
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::int64_t d = static_cast<std::int64_t>(limbs_[i]) - borrow - (i < b.limbs_.size() ? b.limbs_[i] : 0);
            borrow = d < 0;
            limbs_[i] = static_cast<std::uint32_t>(d + (borrow << 32));
        }
        Trim();
    }

private:
    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

using Wide = unsigned __int128;

// The quotient n / d, known to lie below 2^127, by binary long division;
// n becomes the remainder.
Wide DivideSmallQuotient(Natural& n, Natural d) {
    const int shift = std::max(0, n.BitLength() - d.BitLength());
    d.ShiftLeft(shift);
    Wide q = 0;
    for (int i = shift; i >= 0; --i) {
        q <<= 1;
        if (Compare(n, d) >= 0) {
            n.Subtract(d);
            q |= 1;
        }
        if (i) d.ShiftRightByOne();
    }
    return q;
}

// floor(e log10 2) for |e| below 2^20 (off by one at worst: the caller corrects).
int DecimalExponentEstimate(int binaryExponent) {
    return static_cast<int>((static_cast<std::int64_t>(binaryExponent) * 1292913986) >> 32);
}

Wide PowerOfTen(int n) {
    Wide p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

struct Digits {
    Wide significand;  // exactly `precision` digits
    int exponent;      // of the first digit
};

// m x 2^e (m > 0) rounded to `precision` significant digits, nearest with ties to even.
Digits RoundToDigits(std::uint64_t m, int e, int precision) {
    const int bitLength = 64 - std::countl_zero(m);
    int k = DecimalExponentEstimate(e + bitLength - 1);
    const Wide low = PowerOfTen(precision - 1), high = low * 10;
    for (;;) {
        // m x 2^e x 10^s = numerator / denominator, s = precision - 1 - k.
        const int s = precision - 1 - k;
        Natural numerator(m), denominator(1);
        if (s >= 0) numerator.MultiplyByPowerOfFive(s);
        else denominator.MultiplyByPowerOfFive(-s);
        if (e + s >= 0) numerator.ShiftLeft(e + s);
        else denominator.ShiftLeft(-(e + s));
        // The quotient has `precision` digits once k is right; the estimate may be one off.
        if (numerator.BitLength() > denominator.BitLength() + 127) {
            ++k;
            continue;
        }
        Wide q = DivideSmallQuotient(numerator, denominator);
        if (q >= high) {
            ++k;
            continue;
        }
        if (q < low) {
            --k;
            continue;
        }
        // numerator now holds the remainder: compare it with half the denominator.
        numerator.ShiftLeft(1);
        const int half = Compare(numerator, denominator);
        if (half > 0 || (half == 0 && (q & 1))) ++q;
        if (q == high) return {low, k + 1};
        return {q, k};
    }
}

std::string DigitText(Wide n) {
    constexpr std::uint64_t kTenTo18 = 1000000000000000000ULL;
    char buffer[48];
    char* end = buffer;
    const auto high = static_cast<std::uint64_t>(n / kTenTo18), lowPart = static_cast<std::uint64_t>(n % kTenTo18);
    if (high) {
        end = std::to_chars(end, buffer + sizeof buffer, high).ptr;
        char padded[24];
        char* p = std::to_chars(padded, padded + sizeof padded, lowPart).ptr;
        end = std::fill_n(end, 18 - (p - padded), '0');
        end = std::copy(padded, p, end);
    } else {
        end = std::to_chars(end, buffer + sizeof buffer, lowPart).ptr;
    }
    return std::string(buffer, end);
}

}  // namespace

std::string ToDecimalString(Extended80 v, int significantDigits) {
    const int precision = std::clamp(significantDigits, 1, 36);
    const std::string sign = v.Negative() ? "-" : "";
    const int biased = v.BiasedExponent();
    const std::uint64_t m = v.Significand();
    if (biased == format80::kExponentMask) return sign + (m == format80::kIntegerBit ? "inf" : "nan");
    if (biased != 0 && !(m & format80::kIntegerBit)) return sign + "nan";  // an unnormal: the x87 rejects it
    if (m == 0) return sign + "0";

    // value = m x 2^e; subnormals (and pseudo-denormals) have the exponent of the smallest normal.
    const int e = (biased ? biased : 1) - format80::kExponentBias - 63;
    const Digits d = RoundToDigits(m, e, precision);
    std::string digits = DigitText(d.significand);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();  // %g drops trailing zeros

    const int x = d.exponent;
    std::string text = sign;
    if (x >= -4 && x < precision) {
        if (x < 0) {
            text += "0." + std::string(static_cast<std::size_t>(-x - 1), '0') + digits;
        } else {
            const auto whole = static_cast<std::size_t>(x + 1);
            if (digits.size() <= whole) {
                text += digits + std::string(whole - digits.size(), '0');
            } else {
                text += digits.substr(0, whole) + "." + digits.substr(whole);
            }
        }
        return text;
    }
    text += digits.substr(0, 1);
    if (digits.size() > 1) text += "." + digits.substr(1);
    char exponent[8];
    char* end = std::to_chars(exponent, exponent + sizeof exponent, x < 0 ? -x : x).ptr;
    text += x < 0 ? "e-" : "e+";
    if (end - exponent < 2) text += '0';
    return text + std::string(exponent, end);
}

}  // namespace ladder
