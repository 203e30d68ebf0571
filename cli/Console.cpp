/*
 * Writes text to the standard streams and finds out whether they are terminals. Complaints go out
 * unchanged, so a caller passes text from outside through ForStderr first. Write errors are not
 * checked one by one; OutputWritten finds them at the end.
 */
#include "Console.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "Usage.h"
#include "Utf8.h"
#ifdef _WIN32
#include "WindowsProcess.h"
#endif

namespace ladder::cli {

namespace {

#ifdef __EMSCRIPTEN__
// Under Node the C library takes every standard stream for a terminal; Node
// itself knows which ones are.
EM_JS(int, NodeIsTerminal, (int fd), {
    var stream = FS.getStream(fd);
    return stream && require('tty').isatty(stream.nfd) ? 1 : 0;
});
#endif

}  // namespace

void WriteAll(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

bool IsTerminal(int fd) {
#ifdef __EMSCRIPTEN__
    return NodeIsTerminal(fd) == 1;
#elif defined(_WIN32)
    return IsConsole(fd);
#else
    return isatty(fd) == 1;
#endif
}

void Complain(std::string_view message) {
    WriteAll(stderr, "ladder-calc: ");
    WriteAll(stderr, message);
    WriteAll(stderr, "\n");
}

std::string ForStderr(std::string_view text) {
    // Asked once and kept, since the answer is needed for each complaint with foreign text.
    static const bool terminal = IsTerminal(STDERR_FILENO);
    return terminal ? EscapeControls(text) : std::string(text);
}

int UsageError(const std::string& message) {
    Complain(ForStderr(message));
    std::fprintf(stderr, "%sTry 'ladder-calc --help' for more information.\n", kUsage);
    return kExitUsage;
}

bool OutputWritten() {
    // fflush reports a failure of the bytes still buffered; ferror also catches one from an
    // earlier write, which a successful flush would hide.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    Complain(std::string("cannot write output: ") + std::strerror(errno));
    return false;
}

}  // namespace ladder::cli
