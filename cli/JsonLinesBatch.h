#pragma once
// The JSON Lines batch: one output line per input line, in order.
//
// Input is cut into chunks of whole lines for the pipeline. Before the input
// would block, every line read so far is answered and written out, so an
// interactive pipe gets its answers at once.

#include <cstddef>
#include <vector>

#include "BatchInput.h"
#include "BatchPipeline.h"

namespace ladder::cli {

struct BatchResult {
    std::size_t records = 0;  // answered
    std::size_t invalid = 0;  // of them invalid
    int signal = 0;           // the signal that stopped the batch, or 0
};

class JsonLinesBatch {
public:
    // jobs threads do the processing; with 1 the calling thread does it all.
    // With an interruption, SIGINT and SIGTERM stop the reading.
    JsonLinesBatch(int inputFd, int outputFd, unsigned jobs, const Interruption* interruption = nullptr);

    // Reads the input to its end, or until interrupted, and answers every
    // whole line read. Throws std::system_error when reading or writing
    // fails, after writing the answers to the lines read before.
    BatchResult Run();

private:
    // Reads into the chunk after its used bytes, until a chunk's worth is
    // there, the input ends or would block.
    BatchInput::Status Fill(BatchChunk& chunk, std::size_t& used);
    // Hands over the whole lines among the used bytes; the rest waits in the
    // carry for the next chunk. Returns whether any line was handed over.
    bool HandOver(BatchChunk& chunk, std::size_t used, bool atEnd);
    // The next chunk, starting with the carry.
    BatchChunk& StartChunk(std::size_t& used);

    BatchInput input_;
    const Interruption* interruption_;
    BatchPipeline pipeline_;
    std::vector<char> carry_;    // an unfinished line on its way to the next chunk
    std::size_t unbroken_ = 0;   // the chunk's first bytes, which hold no line break
    bool moreWaiting_ = false;   // more input could be read at once
};

}  // namespace ladder::cli
