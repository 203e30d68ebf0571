#pragma once
// The engine's failures. Every failure carries the message text the user sees.
#include <exception>
#include <string>

namespace ladder {

class Failure : public std::exception {
public:
    explicit Failure(std::string message) : message_(std::move(message)) {}
    // The whole message; what() stops at a NUL that a typed text may hold.
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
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
