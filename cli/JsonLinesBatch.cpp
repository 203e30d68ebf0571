#include "JsonLinesBatch.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "JsonLineProcessor.h"

namespace ladder::cli {

namespace {

// Room after the used bytes for the NUL the line parser puts after a line.
constexpr std::size_t kPadding = 1;

std::size_t Room(const ByteBuffer& bytes, std::size_t used) { return bytes.size() - kPadding - used; }

class LinesProcessor final : public ChunkProcessor {
public:
    void Process(BatchChunk& chunk) override {
        char* const data = chunk.bytes.data();
        std::size_t lineNumber = chunk.firstRecord;
        for (std::size_t at = 0; at < chunk.length; ++lineNumber) {
            // The input's last line may end without a line break.
            const auto* lineBreak = static_cast<const char*>(std::memchr(data + at, '\n', chunk.length - at));
            const std::size_t end = lineBreak != nullptr ? static_cast<std::size_t>(lineBreak - data) : chunk.length;
            if (!lines_.Process(data + at, end - at, lineNumber, chunk.output)) ++chunk.invalidRecords;
            at = end + 1;
        }
    }

private:
    JsonLineProcessor lines_;
};

}  // namespace

JsonLinesBatch::JsonLinesBatch(int inputFd, int outputFd, unsigned jobs, const Interruption* interruption)
    : input_(inputFd, interruption),
      interruption_(interruption),
      pipeline_(outputFd, jobs, [] { return std::make_unique<LinesProcessor>(); }) {}

BatchResult JsonLinesBatch::Run() {
    std::size_t used = 0;
    BatchChunk* chunk = &StartChunk(used);
    for (;;) {
        const BatchInput::Status status = Fill(*chunk, used);
        const bool reading = status == BatchInput::Status::Data;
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
    std::size_t lines = 0, cut = 0;
    for (std::size_t at = unbroken_; at < used;) {
        const void* lineBreak = std::memchr(data + at, '\n', used - at);
        if (lineBreak == nullptr) break;
        cut = at = static_cast<std::size_t>(static_cast<const char*>(lineBreak) - data) + 1;
        ++lines;
    }
    if (atEnd && cut < used) {
        // A last line without a line break still counts.
        cut = used;
        ++lines;
    }
    if (lines == 0) {
        unbroken_ = used;
        return false;
    }
    carry_.assign(data + cut, data + used);
    chunk.length = cut;
    pipeline_.Submit(lines);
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
