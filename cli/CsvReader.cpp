#include "CsvReader.h"

namespace ladder::cli {

std::size_t CsvReader::Read(const char* bytes, std::size_t length, BatchChunk& chunk, bool firstRecordOnly) {
    // A field never takes more bytes than it read, but for the quote held
    // back from the read before.
    const std::size_t needed = chunk.length + length + 1;
    if (chunk.bytes.size() < needed) chunk.bytes.resize(2 * needed + kChunkBytes);
    char* const out = chunk.bytes.data();
    std::size_t at = chunk.length;
    const char separator = separator_;
    // A separator or a line end c closes the field: true when the read stops
    // there, after the first record.
    const auto closeField = [&](char c) {
        chunk.length = at;
        if (c == separator) {
            EndField(chunk);
            return false;
        }
        EndRecord(chunk, c == '\r');
        return firstRecordOnly;
    };
    std::size_t i = 0;
    while (i < length) {
        switch (state_) {
            case State::RowNotBegun:
                if (bytes[i] == '\r' || bytes[i] == '\n') {
                    ++i;
                    continue;
                }
                [[fallthrough]];
            case State::FieldNotBegun: {
                const char c = bytes[i++];
                if (c == separator || c == '\r' || c == '\n') {
                    if (closeField(c)) return i;
                } else if (c == '"') {
                    state_ = State::Quoted;
                } else {
                    out[at++] = c;
                    state_ = State::Unquoted;
                }
                continue;
            }
            case State::Unquoted: {
                // The common case: plain text up to the next separator or line end.
                char c = 0;
                while (i < length) {
                    c = bytes[i];
                    if (c == separator || c == '\r' || c == '\n') break;
                    out[at++] = c;
                    ++i;
                }
                if (i == length) continue;
                ++i;
                if (closeField(c)) return i;
                continue;
            }
            case State::Quoted:
                while (i < length && bytes[i] != '"') out[at++] = bytes[i++];
                if (i < length) {
                    ++i;
                    state_ = State::QuoteInQuoted;
                }
                continue;
            case State::QuoteInQuoted: {
                const char c = bytes[i++];
                if (c == separator || c == '\r' || c == '\n') {
                    if (closeField(c)) return i;
                } else {
                    // "" is a quote; a quote before anything else is text too.
                    out[at++] = '"';
                    if (c != '"') out[at++] = c;
                    state_ = State::Quoted;
                }
                continue;
            }
        }
    }
    chunk.length = at;
    return length;
}

void CsvReader::Finish(BatchChunk& chunk) {
    if (state_ != State::RowNotBegun) EndRecord(chunk, false);
}

void AppendCsvField(std::string& out, std::string_view field, char separator) {
    const char specials[] = {separator, '"', '\r', '\n'};
    if (field.find_first_of(std::string_view(specials, sizeof specials)) == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

}  // namespace ladder::cli
