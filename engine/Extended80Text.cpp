// Decimal text of an Extended80, worked out from its fields in integer
// arithmetic: the same text from every backend, exact, and no locale or
// long double involved.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <utility>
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

    void MultiplyBy(const Natural& factor) {
        if (IsZero()) return;
        std::vector<std::uint32_t> product(limbs_.size() + factor.limbs_.size(), 0);
        for (std::size_t i = 0; i < limbs_.size(); ++i) {
            std::uint64_t carry = 0;
            for (std::size_t j = 0; j < factor.limbs_.size(); ++j) {
                const std::uint64_t t = static_cast<std::uint64_t>(limbs_[i]) * factor.limbs_[j] + product[i + j] + carry;
                product[i + j] = static_cast<std::uint32_t>(t);
                carry = t >> 32;
            }
            product[i + factor.limbs_.size()] = static_cast<std::uint32_t>(carry);
        }
        limbs_ = std::move(product);
        Trim();
    }

    // 5^n by small steps from 1.
    static Natural PowerOfFive(int n) {
        constexpr std::uint32_t kFiveTo13 = 1220703125;  // the largest power of 5 in 32 bits
        Natural p(1);
        for (; n >= 13; n -= 13) p.MultiplyBy(kFiveTo13);
        std::uint32_t rest = 1;
        for (; n > 0; --n) rest *= 5;
        p.MultiplyBy(rest);
        return p;
    }

    // this x 5^n: powers from a table built once, then small steps.
    static constexpr int kPowerStep = 128, kPowerSteps = 41;
    void MultiplyByPowerOfFive(int n) {
        static const std::vector<Natural> table = [] {
            std::vector<Natural> t;
            for (int i = 0; i < kPowerSteps; ++i) t.push_back(PowerOfFive(i * kPowerStep));
            return t;
        }();
        constexpr int kLargest = kPowerStep * (kPowerSteps - 1);
        for (; n >= kLargest; n -= kLargest) MultiplyBy(table.back());
        if (n >= kPowerStep) MultiplyBy(table[static_cast<std::size_t>(n / kPowerStep)]);
        MultiplyBy(PowerOfFive(n % kPowerStep));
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

    // The quotient n / d, known to lie below 2^128; n becomes the remainder.
    // Knuth's algorithm D on 32-bit digits.
    friend unsigned __int128 DivideSmallQuotient(Natural& n, const Natural& d) {
        using Wide = unsigned __int128;
        if (Compare(n, d) < 0) return 0;
        const std::size_t dn = d.limbs_.size();
        Wide q = 0;
        if (dn == 1) {
            const std::uint64_t v = d.limbs_[0];
            std::uint64_t rest = 0;
            for (std::size_t i = n.limbs_.size(); i-- > 0;) {
                const std::uint64_t current = (rest << 32) | n.limbs_[i];
                q = (q << 32) | (current / v);
                rest = current % v;
            }
            n = Natural(rest);
            return q;
        }
        // Both shifted so that the divisor's top digit has its top bit set.
        const int shift = std::countl_zero(d.limbs_.back());
        const std::vector<std::uint32_t> v = ShiftedLeft(d.limbs_, shift);
        std::vector<std::uint32_t> u = ShiftedLeft(n.limbs_, shift);
        u.push_back(0);
        if (shift) u.back() = n.limbs_.back() >> (32 - shift);
        constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
        for (std::size_t j = u.size() - dn; j-- > 0;) {  // quotient digits, the highest first
            const std::uint64_t top = (static_cast<std::uint64_t>(u[j + dn]) << 32) | u[j + dn - 1];
            std::uint64_t qhat = top / v[dn - 1], rhat = top % v[dn - 1];
            while (qhat >= kBase || qhat * v[dn - 2] > ((rhat << 32) | u[j + dn - 2])) {
                --qhat;
                rhat += v[dn - 1];
                if (rhat >= kBase) break;
            }
            // u[j .. j + dn] -= qhat x v
            std::int64_t borrow = 0;
            std::uint64_t carry = 0;
            for (std::size_t i = 0; i < dn; ++i) {
                const std::uint64_t product = qhat * v[i] + carry;
                carry = product >> 32;
                const std::int64_t t = static_cast<std::int64_t>(u[i + j]) - borrow - static_cast<std::int64_t>(product & 0xFFFFFFFF);
                u[i + j] = static_cast<std::uint32_t>(t);
                borrow = t < 0;
            }
            const std::int64_t t = static_cast<std::int64_t>(u[j + dn]) - borrow - static_cast<std::int64_t>(carry);
            u[j + dn] = static_cast<std::uint32_t>(t);
            if (t < 0) {  // qhat was one too large: add v back
                --qhat;
                std::uint64_t c = 0;
                for (std::size_t i = 0; i < dn; ++i) {
                    const std::uint64_t sum = static_cast<std::uint64_t>(u[i + j]) + v[i] + c;
                    u[i + j] = static_cast<std::uint32_t>(sum);
                    c = sum >> 32;
                }
                u[j + dn] = static_cast<std::uint32_t>(u[j + dn] + c);
            }
            q = (q << 32) | qhat;
        }
        // The remainder: the low dn digits of u (the rest are zero now), shifted back.
        n.limbs_.assign(u.begin(), u.begin() + static_cast<std::ptrdiff_t>(dn));
        if (shift) {
            for (std::size_t i = 0; i < dn; ++i) {
                n.limbs_[i] >>= shift;
                if (i + 1 < dn) n.limbs_[i] |= n.limbs_[i + 1] << (32 - shift);
            }
        }
        n.Trim();
        return q;
    }

private:
    // The digits shifted left by 0 to 31 bits, the bits moved out of the top digit dropped.
    static std::vector<std::uint32_t> ShiftedLeft(const std::vector<std::uint32_t>& limbs, int shift) {
        std::vector<std::uint32_t> out(limbs);
        if (shift == 0) return out;
        for (std::size_t i = out.size(); i-- > 0;) {
            out[i] = (limbs[i] << shift) | (i > 0 ? limbs[i - 1] >> (32 - shift) : 0);
        }
        return out;
    }

    void Trim() {
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
    }

    std::vector<std::uint32_t> limbs_;
};

using Wide = unsigned __int128;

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
