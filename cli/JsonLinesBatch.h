#pragma once
// The batch mode: JSON Lines in, one output line per input line, in order.
//
// Input is cut into chunks of whole lines. Worker threads turn chunks into
// output while the calling thread reads ahead and writes finished chunks in
// input order. Memory stays bounded by a fixed number of chunks, each as large
// as the chunk size or the longest line. Before the input would block, every
// line read so far is answered and written out, so an interactive pipe gets
// its answers at once.

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "JsonLineProcessor.h"

namespace ladder::cli {

class JsonLinesBatch {
public:
    // jobs threads do the processing; with 1 the calling thread does it all.
    JsonLinesBatch(int inputFd, int outputFd, unsigned jobs);
    ~JsonLinesBatch();
    JsonLinesBatch(const JsonLinesBatch&) = delete;
    JsonLinesBatch& operator=(const JsonLinesBatch&) = delete;

    // Reads the input to its end. Returns the number of invalid lines. Throws
    // std::system_error when reading or writing fails, after writing the
    // answers to the lines read before.
    std::size_t Run();

private:
    enum class ChunkState { Free, Queued, Done };

    struct Chunk {
        std::vector<char> bytes;  // whole lines, then room to read into and the parser's padding
        std::size_t length = 0;   // bytes of whole lines
        std::size_t firstLine = 0;
        std::string output;
        std::size_t invalidLines = 0;
        ChunkState state = ChunkState::Free;
    };

    Chunk& Slot(std::size_t sequence) { return chunks_[sequence % chunks_.size()]; }
    Chunk& StartChunk();
    void Submit(Chunk& chunk, std::size_t length, std::size_t lineCount);
    void ProcessChunk(JsonLineProcessor& processor, Chunk& chunk);
    void WriteFinished(bool waitForAll);
    void Write(const std::string& text);
    bool InputWaiting() const;
    void Work();

    int inputFd_;
    int outputFd_;
    std::vector<Chunk> chunks_;
    std::vector<char> carry_;  // an unfinished line on its way to the next chunk
    std::size_t linesSubmitted_ = 0;
    std::size_t invalidLines_ = 0;
    std::unique_ptr<JsonLineProcessor> inlineProcessor_;

    // Guarded by mutex_: chunk states and the three sequence numbers.
    std::mutex mutex_;
    std::condition_variable queued_;
    std::condition_variable done_;
    std::size_t nextSubmit_ = 0;
    std::size_t nextTake_ = 0;
    std::size_t nextWrite_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

// Processors this process may run on.
unsigned AvailableProcessors();

}  // namespace ladder::cli
