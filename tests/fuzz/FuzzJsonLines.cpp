// Any bytes as a JSON Lines batch: every input line gets exactly one output
// line; each is a JSON object of one of the two shapes; a line is answered
// with results exactly when it is a well-formed sheet, and then with its
// other members as they came and what the Process command gives for that
// sheet (the rows written before a failure included); the streaming reader,
// inline or with worker threads, writes just what the line processor gives
// line by line; lines read through the shortcut for the common shape are
// answered as the full reader answers them.
#include <unistd.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ArithmeticEnvironment.h"
#include "FuzzSupport.h"
#include "JsonLineProcessor.h"
#include "JsonLinesBatch.h"
#include "JsonNumber.h"
#include "RapidJson.h"
#include "RatingSheet.h"

namespace {

using ladder::fuzz::Broken;

// A JSON value as written, numbers kept as their text.
struct Json {
    enum class Type { Null, Bool, Number, String, Array, Object };
    Type type = Type::Null;
    std::string text;               // of a number or a string
    std::vector<std::string> keys;  // of an object, one per item
    std::vector<Json> items;        // of an array or an object
};

// Builds the whole tree of a line; refuses lines nested deeper than 1024.
// (RapidJSON's own document is not used: its first push does arithmetic on a
// null pointer, which the sanitizers stop at.)
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
public:
    Json root;
    bool tooDeep = false;

    bool Null() { return Add(Json{}); }
    bool Bool(bool) { return Add(Json{Json::Type::Bool, {}, {}, {}}); }
    bool RawNumber(const char* text, rapidjson::SizeType length, bool) {
        return Add(Json{Json::Type::Number, std::string(text, length), {}, {}});
    }
    bool String(const char* text, rapidjson::SizeType length, bool) {
        return Add(Json{Json::Type::String, std::string(text, length), {}, {}});
    }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        open_.back()->keys.emplace_back(text, length);
        return true;
    }
    bool StartObject() { return Open(Json::Type::Object); }
    bool StartArray() { return Open(Json::Type::Array); }
    bool EndObject(rapidjson::SizeType) { return Close(); }
    bool EndArray(rapidjson::SizeType) { return Close(); }

private:
    Json* Place() {
        if (open_.empty()) return &root;
        return &open_.back()->items.emplace_back();
    }
    bool Add(Json value) {
        *Place() = std::move(value);
        return true;
    }
    bool Open(Json::Type type) {
        if (open_.size() == 1024) {
            tooDeep = true;
            return false;
        }
        Json* value = Place();
        value->type = type;
        open_.push_back(value);
        return true;
    }
    bool Close() {
        open_.pop_back();
        return true;
    }
    std::vector<Json*> open_;
};

bool HoldsSurrogate(std::string_view text) {
    for (std::size_t at = text.find('\xED'); at != std::string_view::npos; at = text.find('\xED', at + 1))
        if (at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) >= 0xA0) return true;
    return false;
}

// The tree of a JSON text parsed in place, or nothing when it is not JSON.
std::optional<Json> Parse(std::string text, bool validateEncoding) {
    text.push_back('\0');
    rapidjson::InsituStringStream stream(text.data());
    rapidjson::Reader reader;
    TreeBuilder tree;
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag;
    const bool parsed = validateEncoding
                            ? !reader.Parse<kFlags | rapidjson::kParseValidateEncodingFlag>(stream, tree).IsError()
                            : !reader.Parse<kFlags>(stream, tree).IsError();
    // A NUL inside the text ends the reader early.
    if (!parsed || stream.Tell() != text.size() - 1) return std::nullopt;
    return std::move(tree.root);
}

bool IsInteger(const Json& value) {
    return value.type == Json::Type::Number && value.text.find_first_of(".eE") == std::string::npos;
}

// JSON as the batch takes it: Unicode text throughout, and numbers that a
// double or a 64-bit integer holds (the numbers it copies or takes as
// rating texts aside, which the caller checks).
bool Acceptable(const Json& value) {
    switch (value.type) {
        case Json::Type::Number: return ladder::cli::IsHeldByMachineNumbers(value.text);
        case Json::Type::String: return !HoldsSurrogate(value.text);
        case Json::Type::Array:
        case Json::Type::Object:
            for (const std::string& key : value.keys)
                if (HoldsSurrogate(key)) return false;
            for (const Json& item : value.items)
                if (!Acceptable(item)) return false;
            return true;
        default: return true;
    }
}

// Unicode text throughout, numbers of any size.
bool Copyable(const Json& value) {
    if (value.type == Json::Type::Number) return true;
    if (value.type != Json::Type::Array && value.type != Json::Type::Object) return Acceptable(value);
    for (const std::string& key : value.keys)
        if (HoldsSurrogate(key)) return false;
    for (const Json& item : value.items)
        if (!Copyable(item)) return false;
    return true;
}

bool SameJson(const Json& a, const Json& b) {
    if (a.type != b.type || a.text != b.text || a.keys != b.keys || a.items.size() != b.items.size()) return false;
    for (std::size_t item = 0; item < a.items.size(); ++item)
        if (!SameJson(a.items[item], b.items[item])) return false;
    return true;
}

struct Sheet {
    std::array<std::string, 4> ratings{"0", "0", "0", "0"};
    std::array<int, 4> statuses{};
    Json others{Json::Type::Object, {}, {}, {}};  // the members copied into the answer, in order
};

// The sheet a line describes, by the batch format's rules: one object with
// "ratings" (up to four texts without NUL, or integers whose digits are the
// text) and "status" (up to four 0 or 1), each at most once; no "rows",
// "error" or "invalid"; any other members go with the answer. A byte order
// mark may open line 1.
std::optional<Sheet> SheetOf(std::string_view line, std::size_t lineNumber) {
    if (lineNumber == 1 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
    const std::optional<Json> parsed = Parse(std::string(line), true);
    if (!parsed || parsed->type != Json::Type::Object) return std::nullopt;
    const Json& object = *parsed;
    Sheet sheet;
    bool ratings = false, status = false;
    for (std::size_t member = 0; member < object.items.size(); ++member) {
        const std::string& key = object.keys[member];
        const Json& value = object.items[member];
        if (HoldsSurrogate(key)) return std::nullopt;
        if (key == "ratings" || key == "status") {
            if (value.type != Json::Type::Array || value.items.size() > 4 || (key == "ratings" ? ratings : status))
                return std::nullopt;
        }
        if (key == "ratings") {
            ratings = true;
            for (std::size_t row = 0; row < value.items.size(); ++row) {
                const Json& entry = value.items[row];
                if (!IsInteger(entry) &&
                    (entry.type != Json::Type::String || !Acceptable(entry) || entry.text.find('\0') != std::string::npos))
                    return std::nullopt;
                sheet.ratings[row] = entry.text;
            }
        } else if (key == "status") {
            status = true;
            for (std::size_t row = 0; row < value.items.size(); ++row) {
                const Json& entry = value.items[row];
                if (entry.type != Json::Type::Number || (entry.text != "0" && entry.text != "1" && entry.text != "-0"))
                    return std::nullopt;
                sheet.statuses[row] = entry.text == "1";
            }
        } else if (key == "rows" || key == "error" || key == "invalid") {
            return std::nullopt;
        } else {
            if (!Copyable(value)) return std::nullopt;
            sheet.others.keys.push_back(key);
            sheet.others.items.push_back(value);
        }
    }
    return sheet;
}

// Runs the Process command on a new sheet, as the window's first run would.
struct Expected {
    ladder::RatingSheet sheet;
    std::array<bool, 4> written{};
    std::optional<std::string> failure;
};

Expected Run(const Sheet& input) {
    Expected expected;
    for (int row = 0; row < 4; ++row) {
        expected.sheet.RatingText[row] = input.ratings[row];
        expected.sheet.Status[row] = static_cast<ladder::StatusChoice>(input.statuses[row]);
    }
    expected.sheet.OnResultWritten = [&expected](int row, ladder::ResultColumn, const std::string&) {
        expected.written[row] = true;
    };
    try {
        ladder::ProcessSheet(expected.sheet);
    } catch (const ladder::Failure& failure) {
        expected.failure = failure.Message();
    }
    return expected;
}

// The value of an object's member, or nothing.
const Json* Member(const Json& object, std::string_view key) {
    for (std::size_t member = 0; member < object.keys.size(); ++member)
        if (object.keys[member] == key) return &object.items[member];
    return nullptr;
}

// Checks one output line (without its line break) against its input line.
void CheckAnswer(std::string_view answer, bool valid, std::string_view line, std::size_t lineNumber) {
    const std::optional<Json> document = Parse(std::string(answer), true);
    if (!document || document->type != Json::Type::Object) Broken("answer is not a JSON object", answer);
    if (!valid) {
        const Json* invalid = Member(*document, "invalid");
        if (document->keys.size() != 1 || invalid == nullptr || invalid->type != Json::Type::String)
            Broken("not an invalid-line answer", answer);
        const std::string prefix = "line " + std::to_string(lineNumber) + ": ";
        if (!invalid->text.starts_with(prefix) || invalid->text.size() == prefix.size())
            Broken("invalid answer without its line", answer);
        if (SheetOf(line, lineNumber)) Broken("a sheet answered as invalid", line);
        return;
    }

    const std::optional<Sheet> sheet = SheetOf(line, lineNumber);
    if (!sheet) Broken("line answered with results although it is not a sheet", line);
    const Expected expected = Run(*sheet);

    // The line's other members first, as they came, then rows and error.
    const std::size_t others = sheet->others.keys.size();
    if (document->keys.size() != others + 2 || document->keys[others] != "rows" || document->keys[others + 1] != "error")
        Broken("not a result answer", answer);
    for (std::size_t member = 0; member < others; ++member)
        if (document->keys[member] != sheet->others.keys[member] ||
            !SameJson(document->items[member], sheet->others.items[member]))
            Broken("a member of the line is not copied as it came", answer);
    const Json* rows = &document->items[others];
    const Json* error = &document->items[others + 1];
    if (rows->type != Json::Type::Array || rows->items.size() != 4) Broken("not a result answer", answer);
    if (expected.failure) {
        if (error->type != Json::Type::String || error->text != *expected.failure) Broken("wrong failure", answer);
    } else if (error->type != Json::Type::Null) {
        Broken("failure where the run completes", answer);
    }
    for (std::size_t row = 0; row < 4; ++row) {
        const Json& entry = rows->items[row];
        if (!expected.written[row]) {
            if (entry.type != Json::Type::Null) Broken("a row the run did not write is reported", answer);
            continue;
        }
        if (entry.type != Json::Type::Array || entry.items.size() != 3) Broken("a written row is not three texts", answer);
        const std::array<std::string_view, 3> want{expected.sheet.WinText[row], expected.sheet.LossText[row],
                                                   expected.sheet.ProbText[row]};
        for (std::size_t column = 0; column < 3; ++column)
            if (entry.items[column].type != Json::Type::String || entry.items[column].text != want[column])
                Broken("a written row differs", answer);
    }
}

// What the batch writes for the input, with the number of invalid lines.
std::pair<std::string, std::size_t> Stream(std::string_view input, unsigned jobs) {
    const int in = ladder::fuzz::MemoryFile("input", input);
    const int out = ladder::fuzz::MemoryFile("output", {});
    ladder::cli::BatchOptions options;
    options.jobs = jobs;
    const ladder::cli::BatchResult result = ladder::cli::JsonLinesBatch(in, out, options).Run();
    std::string written = ladder::fuzz::ReadAll(out);
    close(in);
    close(out);
    return {std::move(written), result.invalid};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ladder::EstablishArithmeticEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static ladder::cli::JsonLineProcessor processor;
    // The same lines without the shortcut for plain lines: the same answers.
    static ladder::cli::JsonLineProcessor fullReader(ladder::RowForm::Texts, false);
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    std::string expected;
    std::size_t invalidLines = 0, lineNumber = 0;
    for (const std::string_view line : ladder::fuzz::SplitLines(input)) {
        ++lineNumber;
        // The processor parses in place and writes one byte past the line.
        std::string buffer(line);
        buffer.push_back('\n');
        std::string answer;
        const bool valid = processor.Process(buffer.data(), line.size(), lineNumber, answer);
        if (!valid) ++invalidLines;
        if (answer.empty() || answer.back() != '\n' || answer.find('\n') != answer.size() - 1)
            Broken("not exactly one output line", line);
        CheckAnswer(std::string_view(answer).substr(0, answer.size() - 1), valid, line, lineNumber);
        std::string again(line), fullAnswer;
        again.push_back('\n');
        if (fullReader.Process(again.data(), line.size(), lineNumber, fullAnswer) != valid || fullAnswer != answer)
            Broken("the shortcut for plain lines answered otherwise than the full reader", line);
        expected += answer;
    }

    // The whole batch costs several times the lines alone (its buffers are
    // large), so it runs for a share of the inputs: inline for half of them,
    // with worker threads for an eighth.
    for (const unsigned jobs : {1u, 3u}) {
        if (size % (jobs == 1 ? 2 : 8) != 0) continue;
        const auto [written, invalid] = Stream(input, jobs);
        if (written != expected) Broken("the batch wrote other lines than the line processor");
        if (invalid != invalidLines) Broken("the batch counted other invalid lines");
    }
    if (!ladder::ArithmeticEnvironmentIsEstablished()) Broken("arithmetic environment changed");
    return 0;
}
