#pragma once
// The engine's failures. Every failure carries the message text the user sees.
#include <stdexcept>
#include <string>

namespace ladder {

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FloatOverflowError : public Failure {
public:
    FloatOverflowError() : Failure("Floating point overflow") {}
};

class FloatInvalidOperationError : public Failure {
public:
    FloatInvalidOperationError() : Failure("Invalid floating point operation") {}
};

class FloatDivisionByZeroError : public Failure {
public:
    FloatDivisionByZeroError() : Failure("Floating point division by zero") {}
};

// Out of line so the arithmetic's hot paths stay small.
[[noreturn]] void ThrowFloatOverflow();
[[noreturn]] void ThrowFloatInvalidOperation();
[[noreturn]] void ThrowFloatDivisionByZero();

}  // namespace ladder
