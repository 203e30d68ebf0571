#include "CsvBatch.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string_view>

#include "SheetRun.h"
#include "Utf8.h"

namespace ladder::cli {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::array<std::string_view, 3> kResultColumns{"win", "loss", "prob"};
// Texts are quoted in a message up to this many bytes.
constexpr std::size_t kLongestQuotedText = 40;
// RFC 4180: a field with a comma, a quote or a line break is quoted, its
// quotes doubled.
void AppendField(std::string& out, std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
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

// A field's text in a message, cut short on a character boundary.
std::string Quoted(std::string_view text) {
    std::size_t end = std::min(text.size(), kLongestQuotedText);
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return "'" + std::string(text.substr(0, end)) + (end < text.size() ? "...'" : "'");
}

class RowsProcessor final : public ChunkProcessor {
public:
    explicit RowsProcessor(std::shared_ptr<const CsvLayout> layout) : layout_(std::move(layout)) {}

    void Process(BatchChunk& chunk) override {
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
    }

private:
    // Appends the row's output; false when the row could not be read.
    bool Row(std::size_t rowNumber, std::string& out) {
        const CsvLayout& layout = *layout_;
        // A long row's output gets its room at once, so that growing it never
        // copies it: quoting at most doubles a field.
        std::size_t bytes = 0;
        for (const std::string_view field : fields_) bytes += field.size();
        if (bytes > kChunkBytes) out.reserve(out.size() + 2 * bytes + kChunkBytes);
        for (std::size_t column = 0; column < std::max(fields_.size(), layout.columns); ++column) {
            if (column > 0) out += ',';
            if (column < fields_.size()) AppendField(out, fields_[column]);
        }
        const std::string problem = ReadSheet(layout);
        if (!problem.empty()) {
            // Twelve empty results, then the error.
            out.append(13, ',');
            AppendField(out, "row " + std::to_string(rowNumber) + ": " + problem);
            out += layout.lineEnd;
            return false;
        }
        runner_.Run(input_, [&](const RatingSheet& sheet, const RowsWritten& written,
                                std::optional<std::string_view> failure) {
            for (int row = 0; row < 4; ++row) {
                if (!written[row]) {
                    out.append(3, ',');
                    continue;
                }
                std::string_view prob = sheet.ProbText[row];
                // The chance as a number loses its "%".
                if (layout.form == RowForm::Numbers) prob.remove_suffix(1);
                for (const std::string_view text : {std::string_view(sheet.WinText[row]),
                                                    std::string_view(sheet.LossText[row]), prob}) {
                    out += ',';
                    out += text;
                }
            }
            out += ',';
            if (failure) AppendField(out, *failure);
        });
        out += layout.lineEnd;
        return true;
    }

    // Fills the sheet input from the row's fields; the problem, if any.
    std::string ReadSheet(const CsvLayout& layout) {
        if (fields_.size() != layout.columns)
            return std::to_string(fields_.size()) + (fields_.size() == 1 ? " field" : " fields") + " where the header has " +
                   std::to_string(layout.columns);
        input_ = SheetInput{};
        for (std::size_t row = 0; row < 4; ++row) {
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
                if (text == "1") input_.statuses[row] = StatusChoice::MoreThan30;
                else if (!text.empty() && text != "0")
                    return layout.statusName[row] + " is " + Quoted(text) + ", not 0 or 1";
            }
        }
        return {};
    }

    std::shared_ptr<const CsvLayout> layout_;
    std::vector<std::string_view> fields_;
    SheetInput input_;
    SheetRunner runner_;
};

}  // namespace

CsvBatch::CsvBatch(int inputFd, int outputFd, const BatchOptions& options, CsvColumnNames names)
    : input_(inputFd, options.interruption),
      interruption_(options.interruption),
      names_(std::move(names)),
      layout_(std::make_shared<CsvLayout>()),
      pipeline_(outputFd, options.jobs,
                [layout = std::shared_ptr<const CsvLayout>(layout_)] { return std::make_unique<RowsProcessor>(layout); }),
      buffer_(kChunkBytes) {
    layout_->form = options.form;
}

CsvBatch::~CsvBatch() = default;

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
            pipeline_.WriteFinished(!moreWaiting);
            continue;
        }
        if (status == BatchInput::Status::End) {
            if (!started_) Parse(nullptr, 0);
            // A last row without a line break still counts.
            reader_.Finish(*chunk_);
            if (!headerRead_ && reader_.EndedRecord()) Header();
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
        if (length > 0) start_.append(bytes, length);
        // Wait for three bytes, unless those there already rule the mark out.
        if (length > 0 && start_.size() < kByteOrderMark.size() && kByteOrderMark.starts_with(start_)) return;
        started_ = true;
        std::string_view start = start_;
        if (start.starts_with(kByteOrderMark)) {
            byteOrderMark_ = true;
            start.remove_prefix(kByteOrderMark.size());
        }
        Parse(start.data(), start.size());
        start_.clear();
        return;
    }
    if (!headerRead_) {
        const std::size_t used = reader_.Read(bytes, length, *chunk_, true);
        if (!reader_.EndedRecord()) return;
        Header();
        bytes += used;
        length -= used;
    }
    reader_.Read(bytes, length, *chunk_);
    if (chunk_->length >= kChunkBytes) HandOver();
}

void CsvBatch::Header() {
    headerRead_ = true;
    BatchChunk& chunk = *chunk_;
    std::vector<std::string_view> header;
    for (std::size_t field = 0, start = 0; field < chunk.fieldEnds.size(); start = chunk.fieldEnds[field++])
        header.emplace_back(chunk.bytes.data() + start, chunk.fieldEnds[field] - start);

    CsvLayout& layout = *layout_;
    layout.columns = header.size();
    if (reader_.FirstRecordEndedInCr()) layout.lineEnd = "\r\n";
    const auto columnOf = [&header](std::string_view name) -> std::ptrdiff_t {
        const auto found = std::find(header.begin(), header.end(), name);
        if (found == header.end()) return -1;
        if (std::find(found + 1, header.end(), name) != header.end())
            throw CsvHeaderError("the CSV header has two columns named '" + std::string(name) + "'");
        return found - header.begin();
    };
    const auto place = [&](const std::vector<std::string>& named, std::string_view prefix,
                           std::array<std::ptrdiff_t, 4>& columns, std::array<std::string, 4>& names) {
        for (std::size_t row = 0; row < 4; ++row) {
            names[row] = named.empty() ? std::string(prefix) + std::to_string(row + 1) : row < named.size() ? named[row] : "";
            if (names[row].empty()) continue;
            columns[row] = columnOf(names[row]);
            if (columns[row] < 0 && !named.empty())
                throw CsvHeaderError("the CSV header has no column named '" + names[row] + "'");
        }
    };
    place(names_.ratings, "rating", layout.ratingColumn, layout.ratingName);
    place(names_.statuses, "status", layout.statusColumn, layout.statusName);
    if (std::all_of(layout.ratingColumn.begin(), layout.ratingColumn.end(), [](std::ptrdiff_t c) { return c < 0; }))
        throw CsvHeaderError("the CSV header has none of the rating columns rating1 to rating4");

    std::string out(byteOrderMark_ ? kByteOrderMark : "");
    for (std::size_t column = 0; column < header.size(); ++column) {
        if (column > 0) out += ',';
        AppendField(out, header[column]);
    }
    for (int row = 1; row <= 4; ++row) {
        for (const std::string_view result : kResultColumns) {
            const std::string name = std::string(result) + std::to_string(row);
            if (columnOf(name) >= 0) throw CsvHeaderError("the CSV header already has the result column '" + name + "'");
            out += ',';
            out += name;
        }
    }
    if (columnOf("error") >= 0) throw CsvHeaderError("the CSV header already has the result column 'error'");
    out += ",error";
    out += layout.lineEnd;
    pipeline_.WriteNow(out);

    chunk.length = 0;
    chunk.fieldEnds.clear();
    chunk.recordEnds.clear();
}

void CsvBatch::HandOver() {
    BatchChunk& chunk = *chunk_;
    if (chunk.recordEnds.empty()) return;
    // The fields read so far of the row still being read go on to the next chunk.
    const std::size_t wholeFields = chunk.recordEnds.back();
    const std::size_t wholeBytes = wholeFields == 0 ? 0 : chunk.fieldEnds[wholeFields - 1];
    std::vector<std::size_t> tailEnds(chunk.fieldEnds.begin() + static_cast<std::ptrdiff_t>(wholeFields),
                                      chunk.fieldEnds.end());
    std::string tail(chunk.bytes.data() + wholeBytes, chunk.length - wholeBytes);
    chunk.fieldEnds.resize(wholeFields);
    chunk.length = wholeBytes;
    pipeline_.Submit(chunk.recordEnds.size());

    BatchChunk& next = pipeline_.NextChunk();
    chunk_ = &next;
    if (next.bytes.size() < std::max(tail.size(), kChunkBytes) + kChunkBytes)
        next.bytes.resize(std::max(tail.size(), kChunkBytes) + kChunkBytes);
    if (!tail.empty()) std::memcpy(next.bytes.data(), tail.data(), tail.size());
    next.length = tail.size();
    for (const std::size_t end : tailEnds) next.fieldEnds.push_back(end - wholeBytes);
}

}  // namespace ladder::cli
