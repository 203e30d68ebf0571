/*
 * Passes chunks through a ring of slots under three counters: submitted, taken and written. The
 * reading thread calls NextChunk, fills what it gets and calls Submit; a worker takes the oldest
 * queued chunk and marks it done. WriteFinished starts at the oldest unwritten chunk and stops or
 * waits at the first unfinished one, which keeps the input order however the workers finish. With
 * one job, Submit processes the chunk itself.
 */
#include "BatchPipeline.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sched.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <new>
#include <system_error>

#include "ArithmeticEnvironment.h"

namespace ladder::cli {

namespace {

// Buffers grown for long records, or for many short ones, are given back
// once they exceed these.
constexpr std::size_t kKeepInputBytes = 4 * kChunkBytes;
constexpr std::size_t kKeepOutputBytes = 1 << 22;

// Clearing keeps the vectors' capacity for reuse. The old bytes stay in place, since length alone
// says how many count.
void Trim(BatchChunk& chunk) {
    if (chunk.bytes.size() > kKeepInputBytes) chunk.bytes.release();
    chunk.output.clear();
    if (chunk.output.capacity() > kKeepOutputBytes) chunk.output.shrink_to_fit();
    chunk.length = 0;
    chunk.fieldEnds.clear();
    chunk.recordEnds.clear();
    chunk.records = 0;
    chunk.invalidRecords = 0;
}

}  // namespace

void ByteBuffer::resize(std::size_t newSize) {
    if (newSize == 0) return release();
    // On failure realloc leaves the old block allocated, so data_ is replaced only after success
    // and still owns its memory when this throws.
    void* grown = std::realloc(data_, newSize);
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    size_ = newSize;
}

void ByteBuffer::release() {
    std::free(data_);
    data_ = nullptr;
    size_ = 0;
}

unsigned AvailableProcessors() {
#if LADDER_BATCH_THREADS && defined(_WIN32)
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? static_cast<unsigned>(count) : 1;
#elif LADDER_BATCH_THREADS
    cpu_set_t set;
    // Counts the processors the process is allowed, so one confined to 2 of 16 gets 2.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
#else
    return 1;
#endif
}

BatchPipeline::BatchPipeline(int outputFd, unsigned jobs, const ProcessorFactory& makeProcessor)
    : outputFd_(outputFd) {
#if LADDER_BATCH_THREADS
    if (jobs > 1) {
        // Enough chunks that every worker has one queued while the reading
        // thread fills and writes others.
        slots_.resize(2 * jobs + 2);
        workers_.reserve(jobs);
        // Each worker owns its processor, so state kept inside one is not shared between threads.
        for (unsigned i = 0; i < jobs; ++i) workers_.emplace_back(&BatchPipeline::Work, this, makeProcessor());
        return;
    }
#else
    static_cast<void>(jobs);
#endif
    slots_.resize(1);
    // Having this processor is also what makes Threaded() false.
    inlineProcessor_ = makeProcessor();
}

BatchPipeline::~BatchPipeline() {
#if LADDER_BATCH_THREADS
    {
        // Set under the mutex, so that a worker about to sleep cannot miss the wake that follows.
        // Chunks already queued are still processed before the workers end, but their output is
        // not written here.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    for (std::thread& worker : workers_) worker.join();
#endif
}

bool BatchPipeline::Threaded() const { return !inlineProcessor_; }

// With 4 jobs there are 10 slots, so chunk 13 uses slot 3 and has to wait until chunk 3 is
// written.
BatchChunk& BatchPipeline::NextChunk() {
    // A place is free once the chunk it held is written.
    while (nextSubmit_ - nextWrite_ == slots_.size()) {
#if LADDER_BATCH_THREADS
        if (Threaded()) {
            Slot& oldest = SlotOf(nextWrite_);
            std::unique_lock lock(mutex_);
            done_.wait(lock, [&oldest] { return oldest.state == State::Done; });
        }
#endif
        WriteFinished(false);
    }
    Slot& slot = SlotOf(nextSubmit_);
    Trim(slot.chunk);
    slot.state = State::Filling;
    return slot.chunk;
}

void BatchPipeline::Submit(std::size_t records) {
    Slot& slot = SlotOf(nextSubmit_);
    // After 500 submitted records the next chunk starts at record 501.
    slot.chunk.firstRecord = recordsSubmitted_ + 1;
    slot.chunk.records = records;
    recordsSubmitted_ += records;
    if (!Threaded()) {
        inlineProcessor_->Process(slot.chunk);
        slot.state = State::Done;
        ++nextSubmit_;
        ++nextTake_;
        return;
    }
#if LADDER_BATCH_THREADS
    {
        std::lock_guard lock(mutex_);
        // State and counter change under one lock, because a worker may take the slot as soon as
        // nextSubmit_ moves.
        slot.state = State::Queued;
        ++nextSubmit_;
    }
    queued_.notify_one();
#endif
}

void BatchPipeline::WriteFinished([[maybe_unused]] bool waitForAll) {
    while (nextWrite_ != nextSubmit_) {
        Slot& slot = SlotOf(nextWrite_);
#if LADDER_BATCH_THREADS
        if (Threaded()) {
            std::unique_lock lock(mutex_);
            if (slot.state != State::Done) {
                if (!waitForAll) return;
                done_.wait(lock, [&slot] { return slot.state == State::Done; });
            }
        }
#endif
        // The lock is not held while writing, so slow output does not hold up the workers.
        WriteOut(slot.chunk);
#if LADDER_BATCH_THREADS
        std::lock_guard lock(mutex_);
#endif
        slot.state = State::Free;
        ++nextWrite_;
    }
}

void BatchPipeline::WriteOut(BatchChunk& chunk) {
    WriteNow(chunk.output);
    // Counted only after the whole output went out; a failed write leaves its records uncounted.
    recordsWritten_ += chunk.records;
    invalidRecords_ += chunk.invalidRecords;
}

void BatchPipeline::WriteNow(std::string_view text) {
    // Interrupted or not, a write goes on to its end: no line is left half written.
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = write(outputFd_, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "cannot write output");
        }
        done += static_cast<std::size_t>(put);
    }
}

#if LADDER_BATCH_THREADS
void BatchPipeline::Work(std::unique_ptr<ChunkProcessor> processor) {
    EstablishArithmeticEnvironment();
    std::unique_lock lock(mutex_);
    for (;;) {
        queued_.wait(lock, [this] { return stopping_ || nextTake_ < nextSubmit_; });
        // Waking with nothing left to take means that stopping_ is set.
        if (nextTake_ == nextSubmit_) return;
        Slot& slot = SlotOf(nextTake_++);
        lock.unlock();
        processor->Process(slot.chunk);
        lock.lock();
        slot.state = State::Done;
        done_.notify_all();
    }
}
#endif

}  // namespace ladder::cli
