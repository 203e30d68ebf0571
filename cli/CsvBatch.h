#pragma once
// The CSV batch: a header row, then one sheet per row. Every row comes out
// with its columns as they were (quoted where RFC 4180 needs it) and the
// results appended: win1, loss1, prob1, ..., prob4, error. The answer keeps
// the input's field separator (comma, semicolon or tab), its line ends and
// its encoding (UTF-8 or, after a byte order mark, UTF-16), so that it opens
// back in the spreadsheet program that saved the input.

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "BatchInput.h"
#include "BatchPipeline.h"
#include "CsvReader.h"
#include "Utf16.h"

namespace ladder::cli {

struct CsvSettings {
    // Which columns hold the ratings and statuses of rows 1 to 4. Empty: the
    // defaults, rating1..rating4 and status1..status4, any of which may be
    // missing; named columns must be there.
    std::vector<std::string> ratings, statuses;
    // The field separator; 0: whichever of comma, semicolon and tab splits
    // the header into the most fields (comma on a tie).
    char separator = 0;
};

enum class TextEncoding { Utf8, Utf16LittleEndian, Utf16BigEndian };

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
    char separator = ',';
    TextEncoding encoding = TextEncoding::Utf8;
    RowForm form = RowForm::Texts;
};

class CsvBatch {
public:
    CsvBatch(int inputFd, int outputFd, const BatchOptions& options, CsvSettings settings);
    ~CsvBatch();
    CsvBatch(const CsvBatch&) = delete;
    CsvBatch& operator=(const CsvBatch&) = delete;

    // Reads the input to its end, or until interrupted, and answers every
    // whole row read. Throws CsvHeaderError for a header it cannot use, and
    // std::system_error when reading or writing fails.
    BatchResult Run();

private:
    // Takes the input's bytes: finds its byte order mark, if any, and
    // decodes UTF-16.
    void Parse(const char* bytes, std::size_t length);
    // Takes the input as UTF-8 text, minus the mark.
    void Text(const char* bytes, std::size_t length);
    // Reads the header as far as pending_ holds it (to its end with atEnd);
    // once it is whole, answers it and reads on with its separator.
    void TryHeader(bool atEnd);
    void Header(const BatchChunk& fields, bool endsInCr);
    // Where another separator would find the columns the header lacks, says so.
    std::string SeparatorHint(const std::vector<std::string>& wanted) const;
    // Hands the whole records of the chunk over and starts the next one
    // with the fields of the record still being read.
    void HandOver();

    BatchInput input_;
    const Interruption* interruption_;
    CsvSettings settings_;
    std::shared_ptr<CsvLayout> layout_;
    BatchPipeline pipeline_;
    CsvReader reader_{','};
    BatchChunk* chunk_ = nullptr;
    std::vector<char> buffer_;
    std::string start_;  // the input's first bytes, until a byte order mark is ruled out
    bool started_ = false;
    bool headerRead_ = false;
    bool byteOrderMark_ = false;
    std::optional<Utf16Decoder> decoder_;
    std::string decoded_;
    std::string pending_;  // the text read before the header is whole
    // The header read with each separator in question.
    struct Candidate {
        CsvReader reader;
        BatchChunk fields;
        std::size_t consumed = 0;
    };
    std::vector<Candidate> candidates_;
};

}  // namespace ladder::cli
