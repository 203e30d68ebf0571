#pragma once
// The CSV batch: a header row, then one sheet per row. Every row comes out
// with its columns as they were (quoted where RFC 4180 needs it) and the
// results appended: win1, loss1, prob1, ..., prob4, error.

#include <array>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BatchInput.h"
#include "BatchPipeline.h"
#include "CsvReader.h"

namespace ladder::cli {

// Which columns hold the ratings and statuses of rows 1 to 4. Empty: the
// defaults, rating1..rating4 and status1..status4, any of which may be
// missing; named columns must be there.
struct CsvColumnNames {
    std::vector<std::string> ratings, statuses;
};

// A header the batch cannot work with; nothing has been written.
class CsvHeaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the header says, for the workers.
struct CsvLayout {
    std::size_t columns = 0;
    std::array<std::ptrdiff_t, 4> ratingColumn{-1, -1, -1, -1};  // -1: no such column
    std::array<std::ptrdiff_t, 4> statusColumn{-1, -1, -1, -1};
    std::array<std::string, 4> ratingName, statusName;          // for messages
    std::string lineEnd = "\n";                                 // as the header's
    RowForm form = RowForm::Texts;
};

class CsvBatch {
public:
    CsvBatch(int inputFd, int outputFd, const BatchOptions& options, CsvColumnNames names);
    ~CsvBatch();
    CsvBatch(const CsvBatch&) = delete;
    CsvBatch& operator=(const CsvBatch&) = delete;

    // Reads the input to its end, or until interrupted, and answers every
    // whole row read. Throws CsvHeaderError for a header it cannot use, and
    // std::system_error when reading or writing fails.
    BatchResult Run();

private:
    // Feeds bytes to the reader, minus a byte order mark in front.
    void Parse(const char* bytes, std::size_t length);
    // Takes the header out of the chunk, where it is the first record.
    void Header();
    // Hands the whole records of the chunk over and starts the next one
    // with the fields of the record still being read.
    void HandOver();

    BatchInput input_;
    const Interruption* interruption_;
    CsvColumnNames names_;
    std::shared_ptr<CsvLayout> layout_;
    BatchPipeline pipeline_;
    CsvReader reader_{','};
    BatchChunk* chunk_ = nullptr;
    std::vector<char> buffer_;
    std::string start_;  // the input's first bytes, until a byte order mark is ruled out
    bool started_ = false;
    bool headerRead_ = false;
    bool byteOrderMark_ = false;
};

}  // namespace ladder::cli
