#pragma once
// Reading a batch's input: as much as is there without waiting, and a wait
// for more that an interruption (SIGINT, SIGTERM) ends.

#include <cstddef>

namespace ladder::cli {

// While one exists, SIGINT and SIGTERM do not end the process: they ask the
// batch to stop reading. A second one ends the process as usual.
class Interruption {
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption&) = delete;
    Interruption& operator=(const Interruption&) = delete;

    // The signal that asked to stop, or 0.
    int Signal() const;
    // Becomes readable once a signal has come (-1 where signals are not caught).
    int WakeFd() const { return wakeFd_; }

private:
    int wakeFd_ = -1;
};

class BatchInput {
public:
    BatchInput(int fd, const Interruption* interruption) : fd_(fd), interruption_(interruption) {}

    enum class Status { Data, End, Interrupted };

    // Reads at most room bytes into into; blocks only when no byte is
    // waiting. Throws std::system_error when reading fails.
    Status Read(char* into, std::size_t room, std::size_t& got);
    // Whether more input can be read at once.
    bool Waiting();
    bool Interrupted() const;
    // The input is a terminal: a person is typing it.
    bool FromTerminal() const;

private:
    int fd_;
    const Interruption* interruption_;
    bool knownWaiting_ = false;
};

}  // namespace ladder::cli
