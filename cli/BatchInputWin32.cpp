// Windows: Ctrl+C and Ctrl+Break (and closing the console) ask a batch to
// stop, as SIGINT and SIGTERM do elsewhere; waiting for input ends when they
// come.
#include "BatchInput.h"

#include <io.h>
#include <signal.h>
#include <windows.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <system_error>

namespace ladder::cli {

namespace {

std::atomic<int> caughtSignal{0};
HANDLE wakeEvent = nullptr;

// Runs on a thread of its own that the system starts.
BOOL WINAPI OnConsoleControl(DWORD event) {
    // A second request ends the process as usual.
    if (caughtSignal.load() != 0) return FALSE;
    switch (event) {
    case CTRL_C_EVENT:
        caughtSignal.store(SIGINT);
        break;
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        caughtSignal.store(SIGTERM);
        break;
    default:
        return FALSE;
    }
    SetEvent(wakeEvent);
    return TRUE;
}

// How long a wait for a pipe's next bytes sleeps between looks; a pipe gives
// no handle that a wait could end on when data comes.
constexpr DWORD kPipeLookMilliseconds = 2;

}  // namespace

Interruption::Interruption() {
    wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (wakeEvent == nullptr) return;  // without it, Ctrl+C ends the process as before
    caughtSignal.store(0);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    wakeFd_ = 0;  // only says that requests are caught
}

Interruption::~Interruption() {
    if (wakeEvent == nullptr) return;
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    CloseHandle(wakeEvent);
    wakeEvent = nullptr;
}

int Interruption::Signal() const { return caughtSignal.load(); }

BatchInput::Status BatchInput::Read(char* into, std::size_t room, std::size_t& got) {
    got = 0;
    if (Interrupted()) return Status::Interrupted;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    if (!knownWaiting_ && interruption_ != nullptr && interruption_->WakeFd() >= 0) {
        // Wait for input or for Ctrl+C, whichever comes first.
        switch (GetFileType(handle)) {
        case FILE_TYPE_CHAR:
            WaitForMultipleObjects(2, std::array<HANDLE, 2>{handle, wakeEvent}.data(), FALSE, INFINITE);
            break;
        case FILE_TYPE_PIPE:
            for (DWORD available = 0; PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available == 0;)
                if (WaitForSingleObject(wakeEvent, kPipeLookMilliseconds) == WAIT_OBJECT_0) break;
            break;
        default:  // a file: never waits
            break;
        }
        if (Interrupted()) return Status::Interrupted;
    }
    knownWaiting_ = false;
    const unsigned most = room > (1u << 30) ? (1u << 30) : static_cast<unsigned>(room);
    const int count = _read(fd_, into, most);
    if (count >= 0) {
        got = static_cast<std::size_t>(count);
        return count == 0 ? Status::End : Status::Data;
    }
    // A pipe whose writer has gone reads as its end.
    if (GetLastError() == ERROR_BROKEN_PIPE) return Status::End;
    throw std::system_error(errno, std::generic_category(), "cannot read input");
}

bool BatchInput::Waiting() {
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd_));
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        knownWaiting_ = true;
        break;
    case FILE_TYPE_PIPE: {
        DWORD available = 0;
        knownWaiting_ = PeekNamedPipe(handle, nullptr, 0, nullptr, &available, nullptr) && available > 0;
        break;
    }
    default:
        knownWaiting_ = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
        break;
    }
    return knownWaiting_;
}

bool BatchInput::Interrupted() const { return interruption_ != nullptr && interruption_->Signal() != 0; }

}  // namespace ladder::cli
