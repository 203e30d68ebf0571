#pragma once
// A streaming reader of delimited text (RFC 4180, with the tolerance that
// files saved by hand and by spreadsheets need). Standard C++ only, so every
// build reads CSV the same way.
//
// - A field that starts with a quote is quoted: the separator and line
//   breaks inside it are text, and "" is one quote. A quote followed by
//   anything other than a quote, a separator or a line end is kept as text,
//   and the field goes on as quoted.
// - A quote inside a field that did not start with one is text.
// - A record ends at CR, LF or CR LF; empty lines are skipped.
// - Blanks are kept: they are part of a typed rating (" 1500").
// - At the end of the input, an open record (even inside quotes) ends.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "BatchPipeline.h"

namespace ladder::cli {

// The field separators a header is tried with, the first winning a tie.
inline constexpr std::array<char, 3> kSeparators{',', ';', '\t'};

class CsvReader {
public:
    explicit CsvReader(char separator) : separator_(separator) {}

    char Separator() const { return separator_; }

    // Reads the bytes into chunk: field texts appended at chunk.length (the
    // buffer is grown as needed), their ends to chunk.fieldEnds, record ends
    // (indices into fieldEnds) to chunk.recordEnds. With firstRecordOnly it
    // stops after the first record it ends. Returns the bytes consumed.
    std::size_t Read(const char* bytes, std::size_t length, BatchChunk& chunk, bool firstRecordOnly = false);
    // Ends the record still open at the end of the input, if any.
    void Finish(BatchChunk& chunk);

    // Whether a record has been ended since the reader was made.
    bool EndedRecord() const { return endedRecord_; }
    // Whether the first record ended in CR (and so, most likely, CR LF).
    bool FirstRecordEndedInCr() const { return firstEndCr_; }

private:
    enum class State : unsigned char { RowNotBegun, FieldNotBegun, Unquoted, Quoted, QuoteInQuoted };

    void EndField(BatchChunk& chunk) {
        chunk.fieldEnds.push_back(chunk.length);
        state_ = State::FieldNotBegun;
    }
    void EndRecord(BatchChunk& chunk, bool cr) {
        EndField(chunk);
        chunk.recordEnds.push_back(chunk.fieldEnds.size());
        state_ = State::RowNotBegun;
        if (!endedRecord_) firstEndCr_ = cr;
        endedRecord_ = true;
    }

    char separator_;
    State state_ = State::RowNotBegun;
    bool endedRecord_ = false;
    bool firstEndCr_ = false;
};

// Appends a field as RFC 4180 writes it: quoted when it holds the
// separator, a quote or a line break, its quotes doubled.
void AppendCsvField(std::string& out, std::string_view field, char separator);

}  // namespace ladder::cli
