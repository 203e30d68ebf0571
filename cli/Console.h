#pragma once
// What ladder-calc says on its standard streams besides its answers: the
// exit statuses, complaints on standard error, and whether a stream is a
// terminal.

#include <cstdio>
#include <string>
#include <string_view>

namespace ladder::cli {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

bool IsTerminal(int fd);

// Writes text to stream as it is (whether it all went is OutputWritten's).
void WriteAll(std::FILE* stream, std::string_view text);

// "ladder-calc: message" on standard error.
void Complain(std::string_view message);

// A typed text as standard error may show it: on a terminal, control
// characters are written out rather than acted on.
std::string ForStderr(std::string_view text);

// The message, the usage lines and where to find more; the usage error status.
int UsageError(const std::string& message);

// Standard output took everything written to it; else says why.
bool OutputWritten();

}  // namespace ladder::cli
