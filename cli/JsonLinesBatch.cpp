#include "JsonLinesBatch.h"

#include <poll.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "ArithmeticEnvironment.h"

namespace ladder::cli {

namespace {

// Input handed to a worker at a time; large enough that handing over costs
// little, small enough that several chunks in flight stay cheap.
constexpr std::size_t kChunkBytes = 1 << 16;
constexpr std::size_t kPadding = simdjson::SIMDJSON_PADDING;
// Buffers grown for long lines, or for many short ones, are given back once
// they exceed these.
constexpr std::size_t kKeepInputBytes = 4 * kChunkBytes;
constexpr std::size_t kKeepOutputBytes = 1 << 22;

[[noreturn]] void ThrowSystemError(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

std::size_t Room(const std::vector<char>& bytes, std::size_t used) { return bytes.size() - kPadding - used; }

}  // namespace

unsigned AvailableProcessors() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

JsonLinesBatch::JsonLinesBatch(int inputFd, int outputFd, unsigned jobs)
    : inputFd_(inputFd), outputFd_(outputFd), chunks_(jobs > 1 ? 2 * jobs + 2 : 1) {
    if (jobs <= 1) {
        inlineProcessor_ = std::make_unique<JsonLineProcessor>();
        return;
    }
    workers_.reserve(jobs);
    for (unsigned i = 0; i < jobs; ++i) workers_.emplace_back([this] { Work(); });
}

JsonLinesBatch::~JsonLinesBatch() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

std::size_t JsonLinesBatch::Run() {
    Chunk* chunk = &StartChunk();
    std::size_t used = carry_.size();     // bytes read into the chunk
    std::size_t unbroken = used;          // the first unbroken bytes hold no line break
    for (;;) {
        if (Room(chunk->bytes, used) < kChunkBytes / 2) chunk->bytes.resize(2 * (used + kChunkBytes) + kPadding);
        const ssize_t got = read(inputFd_, chunk->bytes.data() + used, Room(chunk->bytes, used));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int readError = errno;
            WriteFinished(true);
            errno = readError;
            ThrowSystemError("cannot read input");
        }
        used += static_cast<std::size_t>(got);
        const bool atEnd = got == 0;
        const bool moreWaiting = !atEnd && InputWaiting();
        if (moreWaiting && used < kChunkBytes) continue;

        // Hand over the whole lines read so far; the rest of the bytes move
        // on to the next chunk.
        const char* data = chunk->bytes.data();
        std::size_t lines = 0, cut = 0;
        for (std::size_t at = unbroken; at < used;) {
            const void* lineBreak = std::memchr(data + at, '\n', used - at);
            if (lineBreak == nullptr) break;
            cut = at = static_cast<const char*>(lineBreak) - data + 1;
            ++lines;
        }
        if (atEnd && cut < used) {
            // A last line without a line break still counts; the break
            // written after it only keeps the parser's padding tidy.
            chunk->bytes[used] = '\n';
            cut = used;
            ++lines;
        }
        if (lines == 0) {
            unbroken = used;
        } else {
            carry_.assign(data + cut, data + used);
            Submit(*chunk, cut, lines);
            if (!atEnd) {
                chunk = &StartChunk();
                used = unbroken = carry_.size();
            }
        }
        if (atEnd) break;
        WriteFinished(!moreWaiting);
    }
    WriteFinished(true);
    return invalidLines_;
}

JsonLinesBatch::Chunk& JsonLinesBatch::StartChunk() {
    // The slot for the next chunk is free once the chunk it held is written.
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            if (nextSubmit_ - nextWrite_ < chunks_.size()) break;
            Chunk& oldest = Slot(nextWrite_);
            done_.wait(lock, [&oldest] { return oldest.state == ChunkState::Done; });
        }
        WriteFinished(false);
    }
    Chunk& chunk = Slot(nextSubmit_);
    if (chunk.bytes.size() > kKeepInputBytes + kPadding) {
        chunk.bytes.clear();
        chunk.bytes.shrink_to_fit();
    }
    const std::size_t wanted = std::max(kChunkBytes, carry_.size()) * 2 + kPadding;
    if (chunk.bytes.size() < wanted) chunk.bytes.resize(wanted);
    std::copy(carry_.begin(), carry_.end(), chunk.bytes.begin());
    return chunk;
}

void JsonLinesBatch::Submit(Chunk& chunk, std::size_t length, std::size_t lineCount) {
    chunk.length = length;
    chunk.firstLine = linesSubmitted_ + 1;
    linesSubmitted_ += lineCount;
    if (inlineProcessor_) {
        ProcessChunk(*inlineProcessor_, chunk);
        chunk.state = ChunkState::Done;
        ++nextSubmit_;
        ++nextTake_;
        return;
    }
    {
        std::lock_guard lock(mutex_);
        chunk.state = ChunkState::Queued;
        ++nextSubmit_;
    }
    queued_.notify_one();
}

void JsonLinesBatch::ProcessChunk(JsonLineProcessor& processor, Chunk& chunk) {
    chunk.output.clear();
    if (chunk.output.capacity() > kKeepOutputBytes) chunk.output.shrink_to_fit();
    chunk.invalidLines = 0;
    const char* data = chunk.bytes.data();
    std::size_t lineNumber = chunk.firstLine;
    for (std::size_t at = 0; at < chunk.length; ++lineNumber) {
        // The input's last line may end without a line break.
        const auto* lineBreak = static_cast<const char*>(std::memchr(data + at, '\n', chunk.length - at));
        const std::size_t end = lineBreak != nullptr ? static_cast<std::size_t>(lineBreak - data) : chunk.length;
        if (!processor.Process(data + at, end - at, lineNumber, chunk.output)) ++chunk.invalidLines;
        at = end + 1;
    }
}

void JsonLinesBatch::WriteFinished(bool waitForAll) {
    for (;;) {
        Chunk* chunk;
        {
            std::unique_lock lock(mutex_);
            if (nextWrite_ == nextSubmit_) return;
            chunk = &Slot(nextWrite_);
            if (chunk->state != ChunkState::Done) {
                if (!waitForAll) return;
                done_.wait(lock, [chunk] { return chunk->state == ChunkState::Done; });
            }
        }
        Write(chunk->output);
        invalidLines_ += chunk->invalidLines;
        std::lock_guard lock(mutex_);
        chunk->state = ChunkState::Free;
        ++nextWrite_;
    }
}

void JsonLinesBatch::Write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(outputFd_, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            ThrowSystemError("cannot write output");
        }
        done += static_cast<std::size_t>(put);
    }
}

bool JsonLinesBatch::InputWaiting() const {
    pollfd input{inputFd_, POLLIN, 0};
    return poll(&input, 1, 0) > 0;
}

void JsonLinesBatch::Work() {
    EstablishArithmeticEnvironment();
    JsonLineProcessor processor;
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || nextTake_ < nextSubmit_; });
        if (nextTake_ == nextSubmit_) return;
        Chunk& chunk = Slot(nextTake_++);
        lock.unlock();
        ProcessChunk(processor, chunk);
        lock.lock();
        chunk.state = ChunkState::Done;
        done_.notify_all();
    }
}

}  // namespace ladder::cli
