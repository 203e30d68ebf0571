#pragma once
// The engine's failures. Every failure carries the message text the user sees.
#include <exception>
#include <string>
#include <utility>

namespace ladder {

class Failure : public std::exception {
public:
    explicit Failure(std::string message) : message_(std::move(message)) {}
    // The whole message. what() is the same text as a C string, cut short
    // should the message hold a NUL: ParseRating quotes whatever text it is
    // given (only the batch reader turns away rating texts that hold one).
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
