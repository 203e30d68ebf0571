/*
 * Answers a CSV input row by row, repeating each row's fields and adding result columns. The
 * reading thread finds the encoding from the first bytes, then tries the separators on the header
 * until one is chosen, and from then on parses rows into chunks. Header fills the shared layout
 * before the first chunk is submitted, and the processors only read it after that. HandOver
 * submits whole rows and carries an unfinished one into the next chunk. Fields lie in a chunk
 * without separators, end to end, so a list of end positions is enough to find them.
 */
#include "CsvBatch.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

#include "InputText.h"
#include "ResultColumns.h"
#include "SheetRun.h"
#include "Utf8.h"

namespace ladder::cli {

namespace {


// A field's text in a message, cut short on a character boundary.
std::string Quoted(std::string_view text) {
    // If the byte at the limit continues a character (its top bits are 10), the cut moves back to
    // where that character starts. Text within the limit is quoted whole.
    std::size_t end = std::min(text.size(), kLongestQuotedInput);
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return "'" + std::string(text.substr(0, end)) + (end < text.size() ? "...'" : "'");
}

// Each worker has one of these, so the scratch members below need no lock; the layout is shared
// but constant here.
class RowsProcessor final : public ChunkProcessor {
public:
    explicit RowsProcessor(std::shared_ptr<const CsvLayout> layout) : layout_(std::move(layout)) {}

    void Process(BatchChunk& chunk) override {
        // Both run on across records, because the ends count from the start of the chunk. With
        // fieldEnds 4, 8, 12, 16 and recordEnds 2, 4, the second record takes fields 2 and 3,
        // which are bytes 8 to 16.
        std::size_t field = 0, start = 0;
        for (std::size_t record = 0; record < chunk.records; ++record) {
            fields_.clear();
            for (; field < chunk.recordEnds[record]; ++field) {
                const std::size_t end = chunk.fieldEnds[field];
                fields_.emplace_back(chunk.bytes.data() + start, end - start);
                start = end;
            }
            // The header is row 1.
            if (!Row(chunk.firstRecord + record + 1, chunk.output)) ++chunk.invalidRecords;
        }
        // Rows are built as UTF-8 and converted once per chunk. A chunk's output ends with a whole
        // row, so no character is split between two conversions. The swap keeps both buffers for
        // reuse.
        if (layout_->encoding != TextEncoding::Utf8) {
            encoded_.clear();
            AppendUtf16(encoded_, chunk.output, layout_->encoding == TextEncoding::Utf16BigEndian);
            chunk.output.swap(encoded_);
        }
    }

private:
    // Appends the row's output; false when the row could not be read.
    bool Row(std::size_t rowNumber, std::string& out) {
        const CsvLayout& layout = *layout_;
        const char separator = layout.separator;
        // A long row's output gets its room at once, so that growing it never
        // copies it: quoting at most doubles a field.
        std::size_t bytes = 0;
        for (const std::string_view field : fields_) bytes += field.size();
        // Fields of 100000 bytes in total reserve 265536 bytes beyond what is there. Shorter rows
        // rely on the string's normal growth.
        if (bytes > kChunkBytes) out.reserve(out.size() + 2 * bytes + kChunkBytes);
        // A short row is padded with empty fields up to the header's width, so its results still
        // line up. A longer row keeps all its fields, and its results move right.
        for (std::size_t column = 0; column < std::max(fields_.size(), layout.columns); ++column) {
            if (column > 0) out += separator;
            if (column < fields_.size()) AppendCsvField(out, fields_[column], separator);
        }
        const std::string problem = ReadSheet(layout);
        // With K result columns, this path and the normal one both add 4K + 1 separators: K for
        // each of the four rows and one before the error.
        if (!problem.empty()) {
            // Every result empty, then the error.
            out.append(4 * kResultColumns.size() + 1, separator);
            AppendCsvField(out, "row " + std::to_string(rowNumber) + ": " + problem, separator);
            out += layout.lineEnd;
            return false;
        }
        runner_.Run(input_, [&](const SheetRun& run) {
            DecimalText number(0);
            for (int row = 0; row < 4; ++row) {
                // A row that was not written still takes its K empty fields, so the following rows
                // stay in their columns.
                if (!run.written[row]) {
                    out.append(kResultColumns.size(), separator);
                    continue;
                }
                // Result texts and numbers need no quotes.
                for (const ResultColumnInfo& column : kResultColumns) {
                    out += separator;
                    out += ResultValue(run, row, column, layout.form, number);
                }
            }
            out += separator;
            // A failure while calculating fills the error column, but the row was readable and is
            // not counted as invalid.
            if (run.failure) AppendCsvField(out, *run.failure, separator);
        });
        out += layout.lineEnd;
        return true;
    }

    // Fills the sheet input from the row's fields; the problem, if any.
    std::string ReadSheet(const CsvLayout& layout) {
        // Checked first, because the column positions used below are only valid in a row as wide
        // as the header.
        if (fields_.size() != layout.columns)
            return std::to_string(fields_.size()) + (fields_.size() == 1 ? " field" : " fields") + " where the header has " +
                   std::to_string(layout.columns);
        // Starts afresh, so that an empty cell does not keep the previous row's value.
        input_ = SheetInput{};
        for (std::size_t row = 0; row < 4; ++row) {
            // A negative position means that the header has no such column. Rows are checked from
            // the first to the fourth, rating before status, and the first problem found is the
            // one reported.
            if (layout.ratingColumn[row] >= 0) {
                const std::string_view text = fields_[layout.ratingColumn[row]];
                const std::string& name = layout.ratingName[row];
                // A rating text never holds a NUL, and is Unicode text.
                if (text.find('\0') != std::string_view::npos) return name + " contains a NUL character";
                if (!IsValidUtf8(text)) return name + " is not valid UTF-8";
                // An empty cell is a rating left out, as a missing column.
                if (!text.empty()) input_.ratingTexts[row] = text;
            }
            if (layout.statusColumn[row] >= 0) {
                const std::string_view text = fields_[layout.statusColumn[row]];
                // An empty cell and 0 both leave the default status.
                if (text == "1") input_.statuses[row] = StatusChoice::MoreThan30;
                else if (!text.empty() && text != "0")
                    return layout.statusName[row] + " is " + Quoted(text) + ", not 0 or 1";
            }
        }
        return {};
    }

    std::shared_ptr<const CsvLayout> layout_;
    // Views into the current chunk's bytes, valid only while that chunk is being processed.
    std::vector<std::string_view> fields_;
    std::string encoded_;
    SheetInput input_;
    SheetRunner runner_;
};


// How a separator is named in a message, and given to --delimiter.
std::string SeparatorText(char separator) {
    if (separator == '\t') return "tabs: try --delimiter tab";
    return "'" + std::string(1, separator) + "': try --delimiter '" + std::string(1, separator) + "'";
}

// The views point into the chunk, which must outlive them. Without a finished record all fields
// count; otherwise only those of the first record.
std::vector<std::string_view> FieldsOf(const BatchChunk& chunk) {
    std::vector<std::string_view> fields;
    const std::size_t count = chunk.recordEnds.empty() ? chunk.fieldEnds.size() : chunk.recordEnds.front();
    for (std::size_t field = 0, start = 0; field < count; start = chunk.fieldEnds[field++])
        fields.emplace_back(chunk.bytes.data() + start, chunk.fieldEnds[field] - start);
    return fields;
}

// The first record of text read with the separator.
std::vector<std::string> FirstRecord(std::string_view text, char separator) {
    CsvReader reader(separator);
    BatchChunk chunk;
    reader.Read(text.data(), text.size(), chunk, true);
    // Text that stops before a line break still gives its last field.
    if (!reader.EndedRecord()) reader.Finish(chunk);
    const std::vector<std::string_view> fields = FieldsOf(chunk);
    // Copied into strings, because the chunk that the views point into ends with this function.
    return {fields.begin(), fields.end()};
}

// The first few of the header's columns, for a message.
std::string FirstColumns(const std::vector<std::string_view>& header) {
    constexpr std::size_t kShown = 5;
    std::string text;
    for (std::size_t column = 0; column < std::min(header.size(), kShown); ++column)
        text += (column > 0 ? ", " : "") + Quoted(header[column]);
    // A header of 8 columns shows five names and then "and 3 more".
    if (header.size() > kShown) text += " and " + std::to_string(header.size() - kShown) + " more";
    return text;
}

}  // namespace

// The pipeline calls its factory while it is being constructed, so layout_ has to be initialised
// before it. Workers hold the layout from then on, although it is still incomplete; they first
// read it when a chunk reaches them.
CsvBatch::CsvBatch(int inputFd, int outputFd, const BatchOptions& options, CsvSettings settings)
    : input_(inputFd, options.interruption),
      interruption_(options.interruption),
      settings_(std::move(settings)),
      layout_(std::make_shared<CsvLayout>()),
      pipeline_(outputFd, options.jobs,
                [layout = std::shared_ptr<const CsvLayout>(layout_)] { return std::make_unique<RowsProcessor>(layout); }),
      buffer_(kChunkBytes) {
    layout_->form = options.form;
    candidates_.reserve(kSeparators.size());
    // A separator given in the settings leaves itself as the only candidate. Otherwise all of them
    // compete for the header.
    for (const char separator : kSeparators)
        if (settings_.separator == 0 || settings_.separator == separator)
            candidates_.push_back({CsvReader(separator), {}, 0});
}

CsvBatch::~CsvBatch() = default;

// Loops until the input ends or a signal comes. After an interruption the whole rows read so far
// are still answered, while a row cut off in the middle is dropped because no Finish completes it.
BatchResult CsvBatch::Run() {
    chunk_ = &pipeline_.NextChunk();
    for (;;) {
        std::size_t got = 0;
        const BatchInput::Status status = input_.Read(buffer_.data(), buffer_.size(), got);
        if (status == BatchInput::Status::Data) {
            Parse(buffer_.data(), got);
            const bool moreWaiting = input_.Waiting();
            // Before the input would block, every row read so far is answered.
            if (!moreWaiting) HandOver();
            // While more input is there, only chunks already finished are written, so reading goes
            // on. Once it runs dry, all submitted chunks are waited for.
            pipeline_.WriteFinished(!moreWaiting);
            continue;
        }
        if (status == BatchInput::Status::End) {
            // An input of one or two bytes may still be held back as a possible mark. The zero
            // length forces a decision on it.
            if (!started_) Parse(nullptr, 0);
            if (decoder_) {
                decoded_.clear();
                // Anything the decoder still holds has to become text before the last row is
                // closed.
                decoder_->Finish(decoded_);
                Text(decoded_.data(), decoded_.size());
            }
            // A last row without a line break still counts.
            if (!headerRead_) TryHeader(true);
            // headerRead_ is still false for an input with no header at all; there is then nothing
            // to finish and no output.
            if (headerRead_) reader_.Finish(*chunk_);
        }
        HandOver();
        break;
    }
    pipeline_.WriteFinished(true);
    return {pipeline_.RecordsWritten(), pipeline_.InvalidRecords(),
            interruption_ != nullptr ? interruption_->Signal() : 0};
}

void CsvBatch::Parse(const char* bytes, std::size_t length) {
    if (!started_) {
        // Gathered across reads, since a mark may arrive in pieces: a lone FF waits, and a
        // following FE makes it UTF-16, little endian.
        if (length > 0) start_.append(bytes, length);
        // Wait for the bytes of a mark, unless those there already rule it out.
        const bool utf16Start = start_.size() == 1 && (start_[0] == '\xFF' || start_[0] == '\xFE');
        if (length > 0 && start_.size() < kByteOrderMark.size() && (kByteOrderMark.starts_with(start_) || utf16Start))
            return;
        started_ = true;
        std::string_view start = start_;
        if (start.starts_with(kByteOrderMark)) {
            byteOrderMark_ = true;
            start.remove_prefix(kByteOrderMark.size());
        } else if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
            const bool bigEndian = start[0] == '\xFE';
            layout_->encoding = bigEndian ? TextEncoding::Utf16BigEndian : TextEncoding::Utf16LittleEndian;
            decoder_.emplace(bigEndian);
            byteOrderMark_ = true;
            start.remove_prefix(2);
        }
        // started_ is set now, so this call goes on to the part below. start is a view into
        // start_, which can therefore be emptied only afterwards.
        Parse(start.data(), start.size());
        start_ = std::string();
        return;
    }
    if (!decoder_) return Text(bytes, length);
    decoded_.clear();
    decoder_->Decode(bytes, length, decoded_);
    Text(decoded_.data(), decoded_.size());
}

// Until the header is complete, text collects in pending_, because each candidate reads the same
// characters. Later text goes straight into the chunk.
void CsvBatch::Text(const char* bytes, std::size_t length) {
    if (!headerRead_) {
        pending_.append(bytes, length);
        return TryHeader(false);
    }
    reader_.Read(bytes, length, *chunk_);
    // Checked after the whole piece is read, so a chunk may pass 65536 bytes. One holding only
    // part of a very long row keeps growing, as HandOver then does nothing.
    if (chunk_->length >= kChunkBytes) HandOver();
}

// Called again with each new piece of text. Each candidate resumes at its own consumed position
// and is left alone once its header record has ended, so text is not parsed twice by the same
// reader.
void CsvBatch::TryHeader(bool atEnd) {
    bool whole = true;
    for (Candidate& candidate : candidates_) {
        if (candidate.reader.EndedRecord()) continue;
        candidate.consumed += candidate.reader.Read(pending_.data() + candidate.consumed,
                                                    pending_.size() - candidate.consumed, candidate.fields, true);
        if (atEnd) candidate.reader.Finish(candidate.fields);
        whole = whole && candidate.reader.EndedRecord();
    }
    // Nothing but line breaks, or not yet the whole header.
    if (!whole) return;
    // The separator that splits the header into the most fields; the first on a tie.
    const Candidate* chosen = &candidates_.front();
    // A header split into 3 fields by one separator and 2 by another goes to the first of them.
    // The strict comparison is what keeps the earlier candidate on a tie.
    for (const Candidate& candidate : candidates_)
        if (candidate.fields.fieldEnds.size() > chosen->fields.fieldEnds.size()) chosen = &candidate;
    layout_->separator = chosen->reader.Separator();
    reader_ = chosen->reader;
    // Runs while pending_ still holds the header text, which SeparatorHint reads again for its
    // message.
    Header(chosen->fields, chosen->reader.FirstRecordEndedInCr());
    // chosen points into candidates_, so the rest is cut out before those are cleared. Rows that
    // came along with the header are then parsed as ordinary text.
    const std::string rest = pending_.substr(chosen->consumed);
    pending_ = std::string();
    candidates_.clear();
    if (!rest.empty()) Text(rest.data(), rest.size());
}

// Called only for an error message: reads the header again with each other separator and suggests
// the first one that yields the wanted names.
std::string CsvBatch::SeparatorHint(const std::vector<std::string>& wanted) const {
    for (const char separator : kSeparators) {
        if (separator == layout_->separator) continue;
        const std::vector<std::string> header = FirstRecord(pending_, separator);
        const auto found = [&header](const std::string& name) {
            return std::find(header.begin(), header.end(), name) != header.end();
        };
        // Named columns must all be there; of the default ones, any.
        if (settings_.ratings.empty() ? std::any_of(wanted.begin(), wanted.end(), found)
                                      : std::all_of(wanted.begin(), wanted.end(), found))
            return "; it looks separated by " + SeparatorText(separator);
    }
    return {};
}

// Finds the columns, fills the layout and writes the output header. Every check that can throw
// comes before the write, so a rejected header leaves the output empty.
void CsvBatch::Header(const BatchChunk& fields, bool endsInCr) {
    headerRead_ = true;
    const std::vector<std::string_view> header = FieldsOf(fields);

    CsvLayout& layout = *layout_;
    layout.columns = header.size();
    const char separator = layout.separator;
    if (endsInCr) layout.lineEnd = "\r\n";
    const auto columnOf = [&header](std::string_view name) -> std::ptrdiff_t {
        // Only names that are looked up must be unique; other columns may repeat.
        const auto found = std::find(header.begin(), header.end(), name);
        if (found == header.end()) return -1;
        if (std::find(found + 1, header.end(), name) != header.end())
            throw CsvHeaderError("the CSV header has two columns named '" + std::string(name) + "'");
        return found - header.begin();
    };
    const auto place = [&](const std::vector<std::string>& named, std::string_view prefix,
                           std::array<std::ptrdiff_t, 4>& columns, std::array<std::string, 4>& names) {
        for (std::size_t row = 0; row < 4; ++row) {
            // With no names given, the prefix and row number make them, such as rating1. With two
            // names given, rows 3 and 4 get an empty name and are skipped.
            names[row] = named.empty() ? std::string(prefix) + std::to_string(row + 1) : row < named.size() ? named[row] : "";
            if (names[row].empty()) continue;
            columns[row] = columnOf(names[row]);
            // A column named in the settings must exist. A default one may be missing and keeps
            // the position -1.
            if (columns[row] < 0 && !named.empty())
                throw CsvHeaderError("the CSV header has no column named '" + names[row] + "'" + SeparatorHint(named));
        }
    };
    place(settings_.ratings, "rating", layout.ratingColumn, layout.ratingName);
    place(settings_.statuses, "status", layout.statusColumn, layout.statusName);
    if (std::all_of(layout.ratingColumn.begin(), layout.ratingColumn.end(), [](std::ptrdiff_t c) { return c < 0; }))
        throw CsvHeaderError("the CSV header has none of the rating columns rating1 to rating4; its columns are " +
                             FirstColumns(header) +
                             SeparatorHint({layout.ratingName.begin(), layout.ratingName.end()}));

    std::string out(byteOrderMark_ ? kByteOrderMark : "");
    for (std::size_t column = 0; column < header.size(); ++column) {
        if (column > 0) out += separator;
        AppendCsvField(out, header[column], separator);
    }
    for (int row = 1; row <= 4; ++row) {
        for (const ResultColumnInfo& result : kResultColumns) {
            const std::string name = std::string(result.name) + std::to_string(row);
            // A clash would leave two columns of one name in the output, for instance when a
            // finished result is fed in again.
            if (columnOf(name) >= 0) throw CsvHeaderError("the CSV header already has the result column '" + name + "'");
            out += separator;
            out += name;
        }
    }
    if (columnOf(kErrorColumn) >= 0)
        throw CsvHeaderError("the CSV header already has the result column '" + std::string(kErrorColumn) + "'");
    out += separator;
    out += kErrorColumn;
    out += layout.lineEnd;
    // Written directly, ahead of the chunks, which is in order because none has been submitted
    // yet.
    if (layout.encoding == TextEncoding::Utf8) return pipeline_.WriteNow(out);
    std::string encoded;
    AppendUtf16(encoded, out, layout.encoding == TextEncoding::Utf16BigEndian);
    pipeline_.WriteNow(encoded);
}

// Submits the whole rows and moves the start of an unfinished one along. With fieldEnds 3, 7, 10,
// 12 and recordEnds 2, one row of 7 bytes is submitted; the tail starts at byte 7 and its ends
// become 3 and 5.
void CsvBatch::HandOver() {
    BatchChunk& chunk = *chunk_;
    if (chunk.recordEnds.empty()) return;
    // The fields read so far of the row still being read go on to the next chunk.
    const std::size_t wholeFields = chunk.recordEnds.back();
    const std::size_t wholeBytes = wholeFields == 0 ? 0 : chunk.fieldEnds[wholeFields - 1];
    std::vector<std::size_t> tailEnds(chunk.fieldEnds.begin() + static_cast<std::ptrdiff_t>(wholeFields),
                                      chunk.fieldEnds.end());
    // A copy is needed: after Submit the chunk may belong to a worker, and with a single slot
    // NextChunk returns this same chunk, emptied.
    std::string tail(chunk.bytes.data() + wholeBytes, chunk.length - wholeBytes);
    chunk.fieldEnds.resize(wholeFields);
    chunk.length = wholeBytes;
    pipeline_.Submit(chunk.recordEnds.size());

    BatchChunk& next = pipeline_.NextChunk();
    // From here on the reader fills the new chunk; the old one must not be touched.
    chunk_ = &next;
    if (next.bytes.size() < std::max(tail.size(), kChunkBytes) + kChunkBytes)
        next.bytes.resize(std::max(tail.size(), kChunkBytes) + kChunkBytes);
    // The guard also avoids handing memcpy an empty tail.
    if (!tail.empty()) std::memcpy(next.bytes.data(), tail.data(), tail.size());
    next.length = tail.size();
    // Ends are shifted to count from the new chunk's start, so the reader can go on with the row
    // as if it had begun there.
    for (const std::size_t end : tailEnds) next.fieldEnds.push_back(end - wholeBytes);
}

}  // namespace ladder::cli
