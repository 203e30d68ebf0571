#pragma once
// The calculator's floating-point environment around a call of the library,
// the caller's put back after it. Shared by the library's sources.

#include <cfenv>

#include "ArithmeticEnvironment.h"

namespace vantrel_ladder_internal {

// The caller's floating-point environment is not the calculator's: each call
// keeps the caller's (control words and status flags alike), sets the one the
// engine needs, and puts the caller's back on every way out.
class CalculatorEnvironment {
public:
    CalculatorEnvironment() {
        std::fegetenv(&callers_);
#if defined(__x86_64__) || defined(__i386__)
        __asm__ volatile("stmxcsr %0" : "=m"(callersMxcsr_));
        // SSE: every exception masked, round to nearest, no flush to zero
        // nor denormals taken as zero (a caller built with fast-math sets both).
        const unsigned mxcsr = 0x1F80;
        __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#endif
        ladder::EstablishArithmeticEnvironment();
    }
    ~CalculatorEnvironment() {
        std::fesetenv(&callers_);
#if defined(__x86_64__) || defined(__i386__)
        // mingw-w64's fesetenv gives MXCSR back its flags but not its
        // rounding and flush-to-zero bits: the caller's whole MXCSR back.
        __asm__ volatile("ldmxcsr %0" : : "m"(callersMxcsr_));
#endif
    }
    CalculatorEnvironment(const CalculatorEnvironment&) = delete;
    CalculatorEnvironment& operator=(const CalculatorEnvironment&) = delete;

private:
    std::fenv_t callers_;
#if defined(__x86_64__) || defined(__i386__)
    unsigned callersMxcsr_ = 0;
#endif
};

}  // namespace vantrel_ladder_internal
