/*
 * Turns SIGINT and SIGTERM into a stored number and a byte in a pipe, so that either can end a
 * wait for input. Read polls the input and the pipe together and checks the number after each
 * wake. Waiting polls without blocking and remembers the answer, which lets the next Read skip its
 * own poll.
 */
#include "BatchInput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace ladder::cli {

namespace {

std::atomic<int> caughtSignal{0};
int wakeWriteFd = -1;

extern "C" void OnStopSignal(int signal) {
    // write may change errno, which the interrupted code may not have looked at yet.
    const int savedErrno = errno;
    caughtSignal.store(signal);
    const char byte = 1;
    // Non-blocking: a full pipe already wakes the reader.
    [[maybe_unused]] const ssize_t put = write(wakeWriteFd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

Interruption::Interruption() {
#ifndef __EMSCRIPTEN__
    int fds[2];
    if (pipe(fds) != 0) return;  // without it, signals end the process as before
    for (const int fd : fds) {
        fcntl(fd, F_SETFD, FD_CLOEXEC);
        fcntl(fd, F_SETFL, O_NONBLOCK);
    }
    wakeFd_ = fds[0];
    wakeWriteFd = fds[1];
    // Installed only once both pipe ends are set, so the handler finds a descriptor to write to.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART, so a blocked read or write returns; the second signal
    // finds the default action back and ends the process.
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

Interruption::~Interruption() {
    if (wakeFd_ < 0) return;
    // The default actions come back before the pipe closes, so a later signal does not reach a
    // handler whose descriptor is gone.
    signal(SIGINT, SIG_DFL);
    signal(SIGTERM, SIG_DFL);
    close(wakeFd_);
    close(wakeWriteFd);
    wakeWriteFd = -1;
}

int Interruption::Signal() const { return caughtSignal.load(); }

BatchInput::Status BatchInput::Read(char* into, std::size_t room, std::size_t& got) {
    got = 0;
    if (Interrupted()) return Status::Interrupted;
    const int wakeFd = interruption_ != nullptr ? interruption_->WakeFd() : -1;
    if (!knownWaiting_ && wakeFd >= 0) {
        // Wait for input or for a signal, whichever comes first.
        pollfd fds[2] = {{fd_, POLLIN, 0}, {wakeFd, POLLIN, 0}};
        while (poll(fds, 2, -1) < 0) {
            // Any other poll error falls through to read, which reports what is wrong with the
            // input. EINTR without a stored signal polls again.
            if (errno != EINTR) break;
            if (Interrupted()) return Status::Interrupted;
        }
        if (Interrupted()) return Status::Interrupted;
    }
    knownWaiting_ = false;
    for (;;) {
        const ssize_t count = read(fd_, into, room);
        if (count >= 0) {
            got = static_cast<std::size_t>(count);
            return count == 0 ? Status::End : Status::Data;
        }
        if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "cannot read input");
        if (Interrupted()) return Status::Interrupted;
    }
}

bool BatchInput::Waiting() {
    pollfd input{fd_, POLLIN, 0};
    knownWaiting_ = poll(&input, 1, 0) > 0;
    return knownWaiting_;
}

bool BatchInput::Interrupted() const { return interruption_ != nullptr && interruption_->Signal() != 0; }

bool BatchInput::FromTerminal() const { return isatty(fd_) == 1; }

}  // namespace ladder::cli
