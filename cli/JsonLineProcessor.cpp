#include "JsonLineProcessor.h"

#include <cstring>
#include <string_view>

#include "JsonNumber.h"
#include "JsonText.h"
#include "Utf8.h"

namespace ladder::cli {

namespace {

// As deep as JSON values have always been read. The reader recurses once per
// level, so this also bounds the stack it takes.
constexpr std::size_t kDeepest = 1024;
// Unknown keys are quoted in the message up to this many bytes.
constexpr std::size_t kLongestQuotedKey = 60;

// In place and numbers as their text: the reader then needs no memory of its
// own (its internal stack, which is never used this way, stays unallocated).
constexpr unsigned kParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;

// Entries are numbered like the rows they fill, 1 to 4.
void AppendEntryNumber(std::string& out, std::size_t index) { out += static_cast<char>('1' + index); }

// The longest prefix of a UTF-8 text with at most limit bytes that ends on a
// character boundary.
std::string_view Shortened(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The reader turns "\udc00" alone into the bytes of a surrogate, which is
// not Unicode text (raw bytes were checked before parsing).
bool HoldsSurrogate(std::string_view text) {
    for (std::size_t at = text.find('\xED'); at != std::string_view::npos; at = text.find('\xED', at + 1))
        if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0xA0) return true;
    return false;
}

}  // namespace

// The reader's events for one line, read as a sheet. After the first problem
// the rest of the line is still read, as a line that is not JSON at all is
// reported as such whatever comes first.
class JsonLineProcessor::LineEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LineEvents> {
public:
    using Ch = char;
    using SizeType = rapidjson::SizeType;

    void Start() {
        input = SheetInput{};
        problem.clear();
        notJson = false;
        place_ = Place::Root;
        depth_ = 0;
        seenRatings_ = seenStatus_ = false;
    }

    SheetInput input;
    std::string problem;
    bool notJson = false;  // valid JSON to the reader, but not to the batch

    bool Null() { return Scalar(Kind::Other, {}); }
    bool Bool(bool) { return Scalar(Kind::Other, {}); }
    bool RawNumber(const Ch* text, SizeType length, bool) { return Scalar(Kind::Number, {text, length}); }
    bool String(const Ch* text, SizeType length, bool) { return Scalar(Kind::String, {text, length}); }
    bool StartObject() { return Open(Kind::Object); }
    bool StartArray() { return Open(Kind::Array); }
    bool EndObject(SizeType) { return Close(); }
    bool EndArray(SizeType) { return Close(); }
    bool Key(const Ch* text, SizeType length, bool) {
        const std::string_view key(text, length);
        if (HoldsSurrogate(key)) return NotJson();
        if (place_ != Place::Members) return true;
        if (key == "ratings") {
            if (seenRatings_) return Problem("ratings given twice");
            seenRatings_ = true;
            place_ = Place::RatingsValue;
        } else if (key == "status") {
            if (seenStatus_) return Problem("status given twice");
            seenStatus_ = true;
            place_ = Place::StatusValue;
        } else {
            const std::string_view shown = Shortened(key, kLongestQuotedKey);
            problem = "unknown key \"";
            problem += shown;
            if (shown.size() < key.size()) problem += "...";
            problem += "\" (expected \"ratings\" and \"status\")";
            place_ = Place::Ignored;
        }
        return true;
    }

private:
    enum class Kind { Number, String, Other, Object, Array };
    // Where the next value goes.
    enum class Place { Root, Members, RatingsValue, Ratings, StatusValue, Status, Ignored };

    bool Open(Kind kind) {
        if (++depth_ > kDeepest) return NotJson();
        switch (place_) {
            case Place::Root:
                if (kind != Kind::Object) return Problem("not a JSON object");
                place_ = Place::Members;
                return true;
            case Place::RatingsValue:
            case Place::StatusValue: return Container(kind);
            case Place::Ratings:
            case Place::Status: return Entry(kind, {});
            case Place::Members:
            case Place::Ignored: return true;
        }
        return true;
    }

    bool Close() {
        if (--depth_ == 1 && (place_ == Place::Ratings || place_ == Place::Status)) place_ = Place::Members;
        return true;
    }

    bool Scalar(Kind kind, std::string_view text) {
        if (kind == Kind::String && HoldsSurrogate(text)) return NotJson();
        if (kind == Kind::Number && !IsHeldByMachineNumbers(text)) return NotJson();
        switch (place_) {
            case Place::Root: return Problem("not a JSON object");
            case Place::RatingsValue:
            case Place::StatusValue: return Container(kind);
            case Place::Ratings:
            case Place::Status: return Entry(kind, text);
            case Place::Members:
            case Place::Ignored: return true;
        }
        return true;
    }

    // The value of "ratings" or "status".
    bool Container(Kind kind) {
        const bool ratings = place_ == Place::RatingsValue;
        if (kind != Kind::Array) return Problem(ratings ? "ratings is not an array" : "status is not an array");
        place_ = ratings ? Place::Ratings : Place::Status;
        entries_ = 0;
        return true;
    }

    bool Entry(Kind kind, std::string_view text) {
        const bool ratings = place_ == Place::Ratings;
        if (entries_ == 4) return Problem(ratings ? "ratings has more than 4 entries" : "status has more than 4 entries");
        const std::size_t index = entries_++;
        if (ratings) {
            if (kind != Kind::String) return EntryProblem("ratings", index, " is not a string");
            // A rating text never holds a NUL, and a failure's message could not carry one.
            if (text.find('\0') != std::string_view::npos)
                return EntryProblem("ratings", index, " contains a NUL character");
            input.ratingTexts[index] = text;
        } else {
            if (kind != Kind::Number || (text != "0" && text != "1" && text != "-0"))
                return EntryProblem("status", index, " is not 0 or 1");
            input.statuses[index] = text == "1" ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
        }
        return true;
    }

    bool Problem(std::string_view what) {
        problem = what;
        place_ = Place::Ignored;
        return true;
    }

    bool EntryProblem(std::string_view name, std::size_t index, std::string_view what) {
        problem = name;
        problem += " entry ";
        AppendEntryNumber(problem, index);
        problem += what;
        place_ = Place::Ignored;
        return true;
    }

    // Stops the reader: the line is not JSON the batch reads.
    bool NotJson() {
        notJson = true;
        return false;
    }

    Place place_ = Place::Root;
    std::size_t depth_ = 0;
    std::size_t entries_ = 0;
    bool seenRatings_ = false;
    bool seenStatus_ = false;
};

JsonLineProcessor::JsonLineProcessor() : events_(std::make_unique<LineEvents>()) {}

JsonLineProcessor::~JsonLineProcessor() = default;

bool JsonLineProcessor::Process(char* line, std::size_t length, std::size_t lineNumber, std::string& out) {
    // Tolerate the byte order mark some editors put at the start of a file.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (lineNumber == 1 && std::string_view(line, length).starts_with(kByteOrderMark)) {
        line += kByteOrderMark.size();
        length -= kByteOrderMark.size();
    }
    const bool valid = ReadLine(line, length);
    if (valid) {
        runner_.Run(events_->input, [&out](const RatingSheet& sheet, const RowsWritten& written,
                                           std::optional<std::string_view> failure) {
            AppendResultObject(out, sheet, written, failure);
        });
    } else {
        AppendInvalidObject(out, lineNumber, events_->problem);
    }
    out += '\n';
    return valid;
}

bool JsonLineProcessor::ReadLine(char* line, std::size_t length) {
    LineEvents& events = *events_;
    events.Start();
    // Checked whole first, as bytes that are not text make any line unreadable.
    if (!IsValidUtf8(std::string_view(line, length))) {
        events.problem = "not valid UTF-8";
        return false;
    }
    // The reader stops at a NUL: one inside the line is caught by the
    // position where it stopped.
    line[length] = '\0';
    rapidjson::InsituStringStream stream(line);
    const rapidjson::ParseResult result = reader_.Parse<kParseFlags>(stream, events);
    if (result.Code() == rapidjson::kParseErrorDocumentEmpty && result.Offset() == length) {
        events.problem = "empty line";
        return false;
    }
    if (result.IsError() || events.notJson || stream.Tell() != length) {
        events.problem = "not valid JSON";
        return false;
    }
    return events.problem.empty();
}

}  // namespace ladder::cli
