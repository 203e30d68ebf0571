#pragma once
// The arithmetic environment every engine result depends on: round to nearest
// (ties to even) and, on x87 hardware, 64-bit significands. Exceptions stay
// masked; the engine detects overflow, invalid operations and division by zero
// itself, so a failure never leaves the processor state changed.

namespace ladder {

// Called first at start-up, before anything computes.
void EstablishArithmeticEnvironment();

// True when the current thread's environment is the one above.
bool ArithmeticEnvironmentIsEstablished();

}  // namespace ladder
