#include "JsonLineProcessor.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InputText.h"
#include "JsonNumber.h"
#include "JsonText.h"
#include "PlainSheetLine.h"
#include "Utf8.h"

namespace ladder::cli {

namespace {

// Deeper nesting makes a line invalid (the documented limit). The reader
// recurses once per level, so this also bounds the stack it takes.
constexpr std::size_t kDeepest = 1024;
// A line longer than this is long.
constexpr std::size_t kLongLine = 1 << 16;

// In place and numbers as their text: the reader then needs no memory of its
// own (its internal stack, which is never used this way, stays unallocated).
constexpr unsigned kParseFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;

// Entries are numbered like the rows they fill, 1 to 4.
void AppendEntryNumber(std::string& out, std::size_t index) { out += static_cast<char>('1' + index); }

// The reader turns "\udc00" alone into the bytes of a surrogate, which is
// not Unicode text (raw bytes were checked before parsing).
bool HoldsSurrogate(std::string_view text) {
    for (std::size_t at = text.find('\xED'); at != std::string_view::npos; at = text.find('\xED', at + 1))
        if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0xA0) return true;
    return false;
}

// A sheet whose four ratings convert: its match alone, its rows' texts made
// only for the rows written and only when they are asked for, into texts.
// Returns false, out untouched, for any other sheet, and for one whose
// arithmetic fails, whose answer the full run gives.
bool AppendMatch(const SheetInput& input, RowForm form, RatingSheet& texts, std::string& out) {
    Ratings ratings;
    SeatStatuses statuses;
    for (int row = 0; row < 4; ++row) {
        const std::optional<std::int32_t> rating = ConvertRating(input.ratingTexts[row]);
        if (!rating) return false;
        ratings[row] = *rating;
        statuses[row] = input.statuses[row];
    }
    SeatResults results;
    const std::optional<MatchRun> match = RunMatchAlone(ratings, statuses, results);
    if (!match || match->outcome == RunOutcome::FloatOverflow) return false;
    for (int row = 0; form == RowForm::Texts && row < 4 && match->written[row]; ++row) {
        const auto rowTexts = RowTexts(results[row]);
        ReplaceText(texts.WinText[row], rowTexts[0]);
        ReplaceText(texts.LossText[row], rowTexts[1]);
        ReplaceText(texts.ProbText[row], rowTexts[2]);
    }
    AppendRowsAndError(out, SheetRun{texts, match->written, results, match->outcome, match->failedRow, std::nullopt},
                       form);
    return true;
}

}  // namespace

// The reader's events for one line, read as a sheet. After the first problem
// the rest of the line is still read, as a line that is not JSON at all is
// reported as such whatever comes first.
class JsonLineProcessor::LineEvents : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, LineEvents> {
public:
    using Ch = char;
    using SizeType = rapidjson::SizeType;

    // The line's other members go to out, each followed by ", ".
    void Start(bool lineHasEscapes, std::string& out) {
        escapes = lineHasEscapes;
        members_ = &out;
        input = SheetInput{};
        problem.clear();
        notJson = tooDeep = false;
        place_ = Place::Root;
        depth_ = 0;
        seenRatings_ = seenStatus_ = false;
    }

    SheetInput input;
    std::string problem;
    bool notJson = false;  // valid JSON to the reader, but not to the batch
    bool tooDeep = false;  // the reader was stopped at a level too deep
    // The line holds a backslash: only an escape can put a NUL or a
    // surrogate into a text, so only then are texts searched for them.
    bool escapes = true;

    bool Null() { return Scalar(Kind::Literal, "null"); }
    bool Bool(bool value) { return Scalar(Kind::Literal, value ? "true" : "false"); }
    bool RawNumber(const Ch* text, SizeType length, bool) { return Scalar(Kind::Number, {text, length}); }
    bool String(const Ch* text, SizeType length, bool) { return Scalar(Kind::String, {text, length}); }
    bool StartObject() { return Open(Kind::Object); }
    bool StartArray() { return Open(Kind::Array); }
    bool EndObject(SizeType) { return Close('}'); }
    bool EndArray(SizeType) { return Close(']'); }

    bool Key(const Ch* text, SizeType length, bool) {
        const std::string_view key(text, length);
        if (escapes && HoldsSurrogate(key)) return NotJson();
        if (place_ == Place::Copy) {
            CopySeparator();
            AppendJsonString(*members_, key);
            *members_ += ": ";
            afterKey_ = true;
            return true;
        }
        if (place_ != Place::Members) return true;
        if (key == "ratings") {
            if (seenRatings_) return Problem("ratings given twice");
            seenRatings_ = true;
            place_ = Place::RatingsValue;
        } else if (key == "status") {
            if (seenStatus_) return Problem("status given twice");
            seenStatus_ = true;
            place_ = Place::StatusValue;
        } else if (key == "rows" || key == "error" || key == "invalid") {
            problem = "key \"";
            problem += key;
            problem += "\" is reserved for the answer";
            place_ = Place::Ignored;
        } else {
            // Anything else goes with the answer, as it came.
            AppendJsonString(*members_, key);
            *members_ += ": ";
            place_ = Place::Copy;
            copyFirst_.clear();
            afterKey_ = true;
        }
        return true;
    }

private:
    enum class Kind { Number, String, Literal, Object, Array };
    // Where the next value goes.
    enum class Place { Root, Members, RatingsValue, Ratings, StatusValue, Status, Copy, Ignored };

    bool Open(Kind kind) {
        if (++depth_ > kDeepest) {
            // Nothing after this is read.
            tooDeep = true;
            problem = "nested deeper than " + std::to_string(kDeepest) + " levels";
            return false;
        }
        switch (place_) {
            case Place::Root:
                if (kind != Kind::Object) return Problem("not a JSON object");
                place_ = Place::Members;
                return true;
            case Place::RatingsValue:
            case Place::StatusValue: return Container(kind);
            case Place::Ratings:
            case Place::Status: return Entry(kind, {});
            case Place::Copy:
                CopySeparator();
                *members_ += kind == Kind::Object ? '{' : '[';
                copyFirst_.push_back(true);
                return true;
            case Place::Members:
            case Place::Ignored: return true;
        }
        return true;
    }

    bool Close(char bracket) {
        --depth_;
        if (place_ == Place::Copy) {
            *members_ += bracket;
            copyFirst_.pop_back();
            if (copyFirst_.empty()) EndCopy();
        } else if (depth_ == 1 && (place_ == Place::Ratings || place_ == Place::Status)) {
            place_ = Place::Members;
        }
        return true;
    }

    bool Scalar(Kind kind, std::string_view text) {
        if (kind == Kind::String && escapes && HoldsSurrogate(text)) return NotJson();
        switch (place_) {
            case Place::Copy:
                // Copied numbers keep their digits, whatever their size.
                CopySeparator();
                if (kind == Kind::String) AppendJsonString(*members_, text);
                else *members_ += text;
                if (copyFirst_.empty()) EndCopy();
                return true;
            case Place::Ratings:
                // A rating may be a whole number of any size: its digits are the text.
                if (kind == Kind::Number && IsJsonInteger(text)) return Entry(kind, text);
                break;
            default: break;
        }
        if (kind == Kind::Number && !IsHeldByMachineNumbers(text)) return NotJson();
        switch (place_) {
            case Place::Root: return Problem("not a JSON object");
            case Place::RatingsValue:
            case Place::StatusValue: return Container(kind);
            case Place::Ratings:
            case Place::Status: return Entry(kind, text);
            case Place::Members:
            case Place::Copy:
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
            if (kind == Kind::Number && !IsJsonInteger(text)) {
                const std::string_view shown = text.substr(0, kLongestQuotedInput);
                std::string what = " is ";
                what += shown;
                if (shown.size() < text.size()) what += "...";
                what += ", not a string or an integer";
                return EntryProblem("ratings", index, what);
            }
            if (kind != Kind::String && kind != Kind::Number)
                return EntryProblem("ratings", index, " is not a string or an integer");
            // A rating text never holds a NUL, and a failure's message could not carry one.
            if (escapes && text.find('\0') != std::string_view::npos)
                return EntryProblem("ratings", index, " contains a NUL character");
            input.ratingTexts[index] = text;
        } else {
            if (kind != Kind::Number || (text != "0" && text != "1" && text != "-0"))
                return EntryProblem("status", index, " is not 0 or 1");
            input.statuses[index] = text == "1" ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
        }
        return true;
    }

    // Between values and members of a copied value, as the answer writes them.
    void CopySeparator() {
        if (afterKey_) {
            afterKey_ = false;
            return;
        }
        if (!copyFirst_.back()) *members_ += ", ";
        copyFirst_.back() = false;
    }

    void EndCopy() {
        *members_ += ", ";
        place_ = Place::Members;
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
    std::string* members_ = nullptr;
    // Within a copied value: per open array or object, whether nothing is in it yet.
    std::vector<bool> copyFirst_;
    bool afterKey_ = false;
};

JsonLineProcessor::JsonLineProcessor(RowForm form, bool plainShortcut)
    : events_(std::make_unique<LineEvents>()), form_(form), plainShortcut_(plainShortcut) {}

JsonLineProcessor::~JsonLineProcessor() = default;

bool JsonLineProcessor::Process(char* line, std::size_t length, std::size_t lineNumber, std::string& out) {
    // Tolerate the byte order mark some editors put at the start of a file.
    if (lineNumber == 1 && std::string_view(line, length).starts_with(kByteOrderMark)) {
        line += kByteOrderMark.size();
        length -= kByteOrderMark.size();
    }
    // The answer is written as the line is read, its other members first; a
    // line that turns out invalid takes it back. A long line's answer gets
    // its room at once, so that growing it never copies it: it is at most
    // half again the line (", " for ",").
    const std::size_t start = out.size();
    if (length > kLongLine) out.reserve(start + length + length / 2 + kLongLine);
    out += '{';
    const bool valid = ReadLine(line, length, out);
    if (valid) {
        if (!AppendMatch(events_->input, form_, matchTexts_, out))
            runner_.Run(events_->input, [this, &out](const SheetRun& run) { AppendRowsAndError(out, run, form_); });
    } else {
        out.resize(start);
        AppendInvalidObject(out, lineNumber, events_->problem);
    }
    out += '\n';
    return valid;
}

bool JsonLineProcessor::ReadLine(char* line, std::size_t length, std::string& out) {
    LineEvents& events = *events_;
    // Checked whole first, as bytes that are not text make any line unreadable.
    if (!IsValidUtf8(std::string_view(line, length))) {
        events.Start(false, out);
        events.problem = "not valid UTF-8";
        return false;
    }
    if (plainShortcut_ && ReadPlainSheetLine(std::string_view(line, length), events.input)) return true;
    events.Start(std::memchr(line, '\\', length) != nullptr, out);
    // The reader stops at a NUL: one inside the line is caught by the
    // position where it stopped.
    line[length] = '\0';
    rapidjson::InsituStringStream stream(line);
    const rapidjson::ParseResult result = reader_.Parse<kParseFlags>(stream, events);
    if (result.Code() == rapidjson::kParseErrorDocumentEmpty && result.Offset() == length) {
        events.problem = "empty line";
        return false;
    }
    if (events.tooDeep) return false;
    if (result.IsError() || events.notJson || stream.Tell() != length) {
        events.problem = "not valid JSON";
        return false;
    }
    return events.problem.empty();
}

}  // namespace ladder::cli
