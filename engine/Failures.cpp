/*
 * Throws the floating point failures declared in the header, one function for each.
 */
#include "Failures.h"

namespace ladder {

void ThrowFloatOverflow() { throw FloatOverflowError(); }
void ThrowFloatInvalidOperation() { throw FloatInvalidOperationError(); }
void ThrowFloatDivisionByZero() { throw FloatDivisionByZeroError(); }

}  // namespace ladder
