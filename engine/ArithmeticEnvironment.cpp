/*
 * Sets the calling thread's floating-point rounding, x87 precision and exception masks, and tests
 * whether they still hold. Both functions use the same x87 bit masks, so a change to one setting
 * must be made in both.
 */
#include "ArithmeticEnvironment.h"

#include <cfenv>
#include <cstdint>

namespace ladder {

namespace {

#if defined(__x86_64__) || defined(__i386__)
constexpr std::uint16_t kX87Masks = 0x003F;      // every exception masked
constexpr std::uint16_t kX87Precision = 0x0300;  // 64-bit significands
constexpr std::uint16_t kX87Rounding = 0x0C00;   // 00 = to nearest

std::uint16_t X87ControlWord() {
    std::uint16_t cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}

void SetX87ControlWord(std::uint16_t cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
#endif

}  // namespace

void EstablishArithmeticEnvironment() {
    std::fesetround(FE_TONEAREST);
#if defined(__x86_64__) || defined(__i386__)
    std::uint16_t cw = X87ControlWord();
    // Other bits of the control word are kept: 0x027F, with 53-bit precision, becomes 0x037F.
    cw = static_cast<std::uint16_t>((cw & ~kX87Rounding) | kX87Precision | kX87Masks);
    SetX87ControlWord(cw);
#endif
#if defined(__GLIBC__)
    fedisableexcept(FE_ALL_EXCEPT);
#endif
}

bool ArithmeticEnvironmentIsEstablished() {
    if (std::fegetround() != FE_TONEAREST) return false;
#if defined(__GLIBC__)
    if (fegetexcept() != 0) return false;
#endif
#if defined(__x86_64__) || defined(__i386__)
    const std::uint16_t cw = X87ControlWord();
    // The rounding bits are in the mask but not in the expected value, so they must be zero.
    if ((cw & (kX87Masks | kX87Precision | kX87Rounding)) != (kX87Masks | kX87Precision)) return false;
#endif
    return true;
}

}  // namespace ladder
