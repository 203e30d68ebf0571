// Windows: Ctrl+C and Ctrl+Break (and closing the console) ask a batch to
// stop, as SIGINT and SIGTERM do elsewhere; waiting for input ends when they
// come.
#include "BatchInput.h"

#include <io.h>
#include <signal.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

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

// A pipe or a console gives no handle that a wait could end on when data
// comes (and Wine cannot peek into a pipe from the host), so a thread of its
// own reads ahead, and the batch waits for its read or for Ctrl+C. A thread
// still blocked in reading when the batch stops ends with the process.
class ReadAhead {
public:
    explicit ReadAhead(int fd) : fd_(fd) {
        want_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        ready_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, &ReadAhead::Run, this, 0, nullptr);
    }
    bool Started() const { return thread_ != nullptr; }
    int Fd() const { return fd_; }

    // Waits for a read to finish, or for Ctrl+C; false when Ctrl+C came first.
    bool Wait() {
        Ask();
        const std::array<HANDLE, 2> handles{ready_, wakeEvent};
        return WaitForMultipleObjects(2, handles.data(), FALSE, INFINITE) == WAIT_OBJECT_0;
    }
    bool Ready() {
        Ask();
        return WaitForSingleObject(ready_, 0) == WAIT_OBJECT_0;
    }
    // After Wait: the read's bytes (as many as fit), 0 at the end, -1 on failure.
    int Take(char* into, std::size_t room, int& error) {
        error = error_;
        if (count_ <= 0) return count_;
        const std::size_t n = std::min(room, static_cast<std::size_t>(count_) - taken_);
        std::memcpy(into, buffer_.data() + taken_, n);
        taken_ += n;
        if (taken_ == static_cast<std::size_t>(count_)) {
            taken_ = 0;
            asked_ = false;
            ResetEvent(ready_);
        }
        return static_cast<int>(n);
    }

private:
    void Ask() {
        if (asked_) return;
        asked_ = true;
        SetEvent(want_);
    }
    static DWORD WINAPI Run(void* self) {
        auto& reader = *static_cast<ReadAhead*>(self);
        for (;;) {
            WaitForSingleObject(reader.want_, INFINITE);
            reader.count_ = _read(reader.fd_, reader.buffer_.data(), static_cast<unsigned>(reader.buffer_.size()));
            reader.error_ = errno;
            SetEvent(reader.ready_);
            if (reader.count_ <= 0) return 0;
        }
    }

    int fd_;
    HANDLE want_, ready_, thread_;
    std::vector<char> buffer_ = std::vector<char>(1 << 16);
    int count_ = 0, error_ = 0;
    std::size_t taken_ = 0;
    bool asked_ = false;
};

// The one reader of an input that is not a file, made on first use.
ReadAhead* ReaderOf(int fd) {
    const DWORD type = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
    if (wakeEvent == nullptr || (type != FILE_TYPE_PIPE && type != FILE_TYPE_CHAR)) return nullptr;
    static ReadAhead* reader = nullptr;
    if (reader == nullptr) reader = new ReadAhead(fd);
    return reader->Started() && reader->Fd() == fd ? reader : nullptr;
}

}  // namespace

Interruption::Interruption() {
    if (wakeEvent == nullptr) wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (wakeEvent == nullptr) return;  // without it, Ctrl+C ends the process as before
    caughtSignal.store(0);
    ResetEvent(wakeEvent);
    // Ctrl+C may come ignored from the parent (a process group of its own).
    SetConsoleCtrlHandler(nullptr, FALSE);
    SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    wakeFd_ = 0;  // only says that requests are caught
}

Interruption::~Interruption() {
    if (wakeFd_ < 0) return;
    SetConsoleCtrlHandler(OnConsoleControl, FALSE);
}

int Interruption::Signal() const { return caughtSignal.load(); }

BatchInput::Status BatchInput::Read(char* into, std::size_t room, std::size_t& got) {
    got = 0;
    if (Interrupted()) return Status::Interrupted;
    knownWaiting_ = false;
    int count = 0;
    int error = 0;
    ReadAhead* const reader = interruption_ != nullptr && interruption_->WakeFd() >= 0 ? ReaderOf(fd_) : nullptr;
    if (reader != nullptr) {
        // Wait for input or for Ctrl+C, whichever comes first.
        if (!reader->Wait() || Interrupted()) return Status::Interrupted;
        count = reader->Take(into, room, error);
    } else {
        count = _read(fd_, into, static_cast<unsigned>(std::min<std::size_t>(room, 1u << 30)));
        error = errno;
    }
    if (count >= 0) {
        got = static_cast<std::size_t>(count);
        return count == 0 ? Status::End : Status::Data;
    }
    throw std::system_error(error, std::generic_category(), "cannot read input");
}

bool BatchInput::Waiting() {
    ReadAhead* const reader = interruption_ != nullptr && interruption_->WakeFd() >= 0 ? ReaderOf(fd_) : nullptr;
    if (reader != nullptr) {
        knownWaiting_ = reader->Ready();
    } else {
        // A file is read at once; a pipe or console without the reader is read as it comes.
        knownWaiting_ = GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(fd_))) == FILE_TYPE_DISK;
    }
    return knownWaiting_;
}

bool BatchInput::Interrupted() const { return interruption_ != nullptr && interruption_->Signal() != 0; }

}  // namespace ladder::cli
