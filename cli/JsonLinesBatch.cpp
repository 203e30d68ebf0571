/*
 * Cuts the bytes read from a file descriptor into chunks of whole lines and passes them to a
 * pipeline, where a processor answers each line into its chunk's own output. Run repeats three
 * steps that share the count of used bytes: Fill reads, HandOver finds the line breaks and
 * submits, StartChunk opens the next chunk with what was left over. unbroken_ and carry_ take
 * state from one step to the next, so the steps must keep this order.
 */
#include "JsonLinesBatch.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "JsonLineProcessor.h"

namespace ladder::cli {

namespace {

// Room after the used bytes for the NUL the line parser puts after a line.
constexpr std::size_t kPadding = 1;

// Needs used + kPadding within the buffer's size; beyond it the unsigned subtraction would wrap to
// a huge room.
std::size_t Room(const ByteBuffer& bytes, std::size_t used) { return bytes.size() - kPadding - used; }

class LinesProcessor final : public ChunkProcessor {
public:
    explicit LinesProcessor(RowForm form) : lines_(form) {}

    void Process(BatchChunk& chunk) override {
        char* const data = chunk.bytes.data();
        std::size_t lineNumber = chunk.firstRecord, at = 0;
        for (const std::size_t end : chunk.recordEnds) {
            // The byte after the line, which Process changes, is its line break or, for a last
            // line without one, the padding byte.
            if (!lines_.Process(data + at, end - at, lineNumber++, chunk.output)) ++chunk.invalidRecords;
            at = end + 1;
        }
    }

private:
    JsonLineProcessor lines_;
};

}  // namespace

JsonLinesBatch::JsonLinesBatch(int inputFd, int outputFd, const BatchOptions& options)
    : input_(inputFd, options.interruption),
      interruption_(options.interruption),
      pipeline_(outputFd, options.jobs, [form = options.form] { return std::make_unique<LinesProcessor>(form); }) {}

BatchResult JsonLinesBatch::Run() {
    std::size_t used = 0;
    BatchChunk* chunk = &StartChunk(used);
    for (;;) {
        const BatchInput::Status status = Fill(*chunk, used);
        const bool reading = status == BatchInput::Status::Data;
        // HandOver stands first in the condition, so that lines are submitted even when this read
        // was the last.
        if (HandOver(*chunk, used, status == BatchInput::Status::End) && reading) chunk = &StartChunk(used);
        if (!reading) break;
        // Before the input would block, every line read so far is answered.
        pipeline_.WriteFinished(!moreWaiting_);
    }
    pipeline_.WriteFinished(true);
    return {pipeline_.RecordsWritten(), pipeline_.InvalidRecords(),
            interruption_ != nullptr ? interruption_->Signal() : 0};
}

BatchInput::Status JsonLinesBatch::Fill(BatchChunk& chunk, std::size_t& used) {
    for (;;) {
        if (Room(chunk.bytes, used) < kChunkBytes / 2) chunk.bytes.resize(2 * (used + kChunkBytes) + kPadding);
        std::size_t got = 0;
        const BatchInput::Status status = input_.Read(chunk.bytes.data() + used, Room(chunk.bytes, used), got);
        if (status != BatchInput::Status::Data) return status;
        used += got;
        moreWaiting_ = input_.Waiting();
        if (!moreWaiting_ || used >= kChunkBytes) return status;
    }
}

bool JsonLinesBatch::HandOver(BatchChunk& chunk, std::size_t used, bool atEnd) {
    char* const data = chunk.bytes.data();
    // The line ends go with the chunk, so that its lines are found once.
    std::vector<std::size_t>& ends = chunk.recordEnds;
    std::size_t cut = 0;
    // Skips the bytes an earlier call found no break in, so a long line read in pieces is searched
    // once.
    for (std::size_t at = unbroken_; at < used;) {
        const void* lineBreak = std::memchr(data + at, '\n', used - at);
        if (lineBreak == nullptr) break;
        const auto end = static_cast<std::size_t>(static_cast<const char*>(lineBreak) - data);
        ends.push_back(end);
        cut = at = end + 1;
    }
    if (atEnd && cut < used) {
        // A last line without a line break still counts.
        ends.push_back(used);
        cut = used;
    }
    if (ends.empty()) {
        unbroken_ = used;
        return false;
    }
    // The leftover is copied out before Submit lets the chunk go. For "ab\ncd" the end is 2, cut
    // is 3 and "cd" is carried.
    carry_.assign(data + cut, data + used);
    chunk.length = cut;
    pipeline_.Submit(ends.size());
    return true;
}

BatchChunk& JsonLinesBatch::StartChunk(std::size_t& used) {
    BatchChunk& chunk = pipeline_.NextChunk();
    const std::size_t wanted = std::max(kChunkBytes, carry_.size()) * 2 + kPadding;
    if (chunk.bytes.size() < wanted) chunk.bytes.resize(wanted);
    std::copy(carry_.begin(), carry_.end(), chunk.bytes.data());
    used = unbroken_ = carry_.size();
    return chunk;
}

}  // namespace ladder::cli
