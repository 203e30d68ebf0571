#pragma once
// The ordered pipeline under every batch: the reading thread fills chunks of
// whole records, worker threads turn chunks into output, and the reading
// thread writes finished chunks in input order. Memory stays bounded by a
// fixed number of chunks, each as large as the chunk size or the longest
// record. Without threads (one job, or a build without them) the reading
// thread processes each chunk as it is handed over.

#include <cstddef>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef LADDER_BATCH_THREADS
#ifdef __EMSCRIPTEN__
#define LADDER_BATCH_THREADS 0
#else
#define LADDER_BATCH_THREADS 1
#endif
#endif

#if LADDER_BATCH_THREADS
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "SheetRun.h"

namespace ladder::cli {

class Interruption;

struct BatchOptions {
    unsigned jobs = 1;  // threads that process; with 1 the reading thread does it all
    RowForm form = RowForm::Texts;
    // With one, SIGINT and SIGTERM stop the reading.
    const Interruption* interruption = nullptr;
};

struct BatchResult {
    std::size_t records = 0;  // answered
    std::size_t invalid = 0;  // of them invalid
    int signal = 0;           // the signal that stopped the batch, or 0
};

// Input handed to a worker at a time; large enough that handing over costs
// little, small enough that several chunks in flight stay cheap.
constexpr std::size_t kChunkBytes = 1 << 16;

// Bytes that grow in place where the system can (realloc moves the pages of
// a large block without copying them) and are never filled in advance: a
// buffer grown for a very long line costs about the line, not twice it.
class ByteBuffer {
public:
    ByteBuffer() = default;
    ~ByteBuffer() { std::free(data_); }
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    // Keeps the first min(size(), newSize) bytes; the others are undefined.
    void resize(std::size_t newSize);
    void release();

private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
};

struct BatchChunk {
    ByteBuffer bytes;               // the records in the input format's own layout, then room
    std::size_t length = 0;               // bytes of whole records
    std::vector<std::size_t> fieldEnds;   // where fields end in bytes, for a format that has fields
    std::vector<std::size_t> recordEnds;  // where records end: in fieldEnds, or in bytes for a format without fields
    std::size_t firstRecord = 0;    // numbered from 1 in the input
    std::size_t records = 0;
    std::string output;
    std::size_t invalidRecords = 0;
};

// Turns one chunk's records into their output; one per worker.
class ChunkProcessor {
public:
    virtual ~ChunkProcessor() = default;
    // Fills chunk.output and chunk.invalidRecords.
    virtual void Process(BatchChunk& chunk) = 0;
};

using ProcessorFactory = std::function<std::unique_ptr<ChunkProcessor>()>;

class BatchPipeline {
public:
    // jobs threads do the processing; with 1 the reading thread does it.
    BatchPipeline(int outputFd, unsigned jobs, const ProcessorFactory& makeProcessor);
    ~BatchPipeline();
    BatchPipeline(const BatchPipeline&) = delete;
    BatchPipeline& operator=(const BatchPipeline&) = delete;

    // The chunk to fill next, emptied; waits (writing finished output) until
    // the chunk that held its place has been written.
    BatchChunk& NextChunk();
    // Hands the chunk from NextChunk over with its records counted.
    void Submit(std::size_t records);
    // Writes the finished chunks, in order; with waitForAll, every chunk
    // submitted. Throws std::system_error when writing fails.
    void WriteFinished(bool waitForAll);
    // Writes text at once, ahead of any chunk (a header, say).
    void WriteNow(std::string_view text);

    std::size_t RecordsWritten() const { return recordsWritten_; }
    std::size_t InvalidRecords() const { return invalidRecords_; }

private:
    enum class State { Free, Filling, Queued, Done };
    struct Slot {
        BatchChunk chunk;
        State state = State::Free;
    };

    Slot& SlotOf(std::size_t sequence) { return slots_[sequence % slots_.size()]; }
    void WriteOut(BatchChunk& chunk);
    bool Threaded() const;

    int outputFd_;
    std::vector<Slot> slots_;
    std::unique_ptr<ChunkProcessor> inlineProcessor_;
    std::size_t recordsSubmitted_ = 0;
    std::size_t recordsWritten_ = 0;
    std::size_t invalidRecords_ = 0;
    // Sequence numbers of chunks: the next to fill, to process, to write.
    std::size_t nextSubmit_ = 0;
    std::size_t nextTake_ = 0;
    std::size_t nextWrite_ = 0;

#if LADDER_BATCH_THREADS
    void Work(std::unique_ptr<ChunkProcessor> processor);

    // Guarded by mutex_: slot states and the sequence numbers.
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable done_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
#endif
};

// Processors this process may run on (1 in a build without threads).
unsigned AvailableProcessors();

}  // namespace ladder::cli
