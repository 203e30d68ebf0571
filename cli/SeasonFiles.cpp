/*
 * Turns the bytes of a games or status file into games and carried-over players, and formats
 * standings and log lines as text. TextSource yields blocks of UTF-8, ReadRecords picks JSON Lines
 * or CSV by the first character that is not blank, and JsonLineRecords or CsvRecords cuts the
 * blocks into records, handed on one at a time. An empty block means the end all along this path,
 * so no stage may pass one on earlier. Callbacks get views into buffers that are reused, so they
 * must copy what they keep.
 */
#include "SeasonFiles.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "CsvReader.h"
#include "InputText.h"
#include "JsonText.h"
#include "RapidJson.h"
#include "Utf16.h"
#include "Utf8.h"

#include <rapidjson/document.h>

namespace ladder::cli {

namespace {

// 65536 bytes, the most that one read takes from a descriptor.
constexpr std::size_t kBlock = 1 << 16;

// A record as its reader found it: named fields, for the season's rules.
using Refuse = std::function<void(const std::string&)>;

// Reads fd's bytes, or bytes already in memory, as UTF-8 text: a byte order
// mark skipped, UTF-16 decoded.
class TextSource {
public:
    explicit TextSource(int fd) : fd_(fd) {}
    // A descriptor of -1 is what tells Read to take the bytes from memory.
    explicit TextSource(std::string_view bytes) : fd_(-1), bytes_(bytes) {}

    // Calls sink with each block of text; at the end, once more with an empty one.
    void Read(const std::function<void(std::string_view)>& sink) {
        std::vector<char> bytes(kBlock);
        std::string start, decoded;
        bool started = false;
        for (;;) {
            std::string_view block;
            // The first pass takes all the bytes and empties bytes_, so the second pass sees an
            // empty block, just as read() returning 0 ends a file.
            if (fd_ < 0) {  // in memory: all of it, then the end
                block = bytes_;
                bytes_ = {};
            } else {
                const ssize_t got = read(fd_, bytes.data(), bytes.size());
                if (got < 0) {
                    if (errno == EINTR) continue;
                    throw std::system_error(errno, std::generic_category(), "reading the input");
                }
                block = std::string_view(bytes.data(), static_cast<std::size_t>(got));
            }
            const bool end = block.empty();
            if (!started) {
                // Wait for enough bytes to tell a byte order mark.
                start.append(block);
                // A read may return a single byte, so the start is collected until it has three,
                // the length of the UTF-8 mark. At the end a shorter text has to do: a file of
                // just FF FE is still recognised as UTF-16.
                if (start.size() < 3 && !end) continue;
                started = true;
                std::string_view text = start;
                if (text.substr(0, 3) == kByteOrderMark) {
                    form.byteOrderMark = true;
                    text.remove_prefix(3);
                } else if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
                    form.byteOrderMark = true;
                    const bool big = text[0] == '\xFE';
                    form.encoding = big ? TextEncoding::Utf16BigEndian : TextEncoding::Utf16LittleEndian;
                    // From here on Deliver sends every block through the decoder. Without a mark
                    // no decoder is made and the bytes pass through unchanged, to be checked as
                    // UTF-8 by the record readers.
                    decoder_.emplace(big);
                    text.remove_prefix(2);
                }
                Deliver(text, sink, decoded);
            } else {
                Deliver(block, sink, decoded);
            }
            if (end) {
                // The decoder may still hold input from the last block, so it is finished before
                // the sink is told of the end.
                if (decoder_) {
                    decoded.clear();
                    decoder_->Finish(decoded);
                    if (!decoded.empty()) sink(decoded);
                }
                sink({});
                return;
            }
        }
    }

    TextForm form;

private:
    void Deliver(std::string_view bytes, const std::function<void(std::string_view)>& sink, std::string& decoded) {
        // An empty text would tell the sink that the input is over, so nothing is passed on for an
        // empty block, nor for one that decodes to no text yet.
        if (bytes.empty()) return;
        if (!decoder_) return sink(bytes);
        decoded.clear();
        decoder_->Decode(bytes.data(), bytes.size(), decoded);
        if (!decoded.empty()) sink(decoded);
    }

    int fd_;
    std::string_view bytes_;
    std::optional<Utf16Decoder> decoder_;
};

// Quotes input for a message, cut to kLongestQuotedInput bytes so that a huge field cannot swamp
// it.
std::string Quoted(std::string_view text) {
    std::string out;
    AppendJsonString(out, text.substr(0, kLongestQuotedInput));
    return out;
}

// A table's record, JSON object or CSV row, as the readers below see it.
class Record {
public:
    // The views that Text and List return point into the record's own storage and last no longer
    // than the callback that receives the record.
    virtual ~Record() = default;
    // A field's text; nothing where the record lacks it (or it is null).
    virtual std::optional<std::string_view> Text(std::string_view name) const = 0;
    // A field's list of texts (a JSON array, or a CSV cell split at "|").
    virtual std::optional<std::vector<std::string_view>> List(std::string_view name) const = 0;
};

// Splits the text into JSON lines, and each into a record.
class JsonLineRecords {
public:
    // each(record, lineNumber, refuse) for each line that is not blank.
    using Each = std::function<void(const Record&, std::size_t)>;
    // plain(line, lineNumber): takes a line in the plain form itself and
    // says so; the others go through the full reader.
    using Plain = std::function<bool(std::string_view, std::size_t)>;
    // Without a plain reader the function stays empty, and Take then sends every line through the
    // full reader.
    explicit JsonLineRecords(Each each, Plain plain = {}) : each_(std::move(each)), plain_(std::move(plain)) {}

    // Cuts blocks into lines, keeping an unfinished line in pending_. Blocks "ab" and "c\nd" give
    // the line "abc" and leave "d" pending until a line feed or the end arrives. The last line
    // therefore needs no line feed.
    void Take(std::string_view text) {
        if (text.empty()) {  // the end
            if (!pending_.empty()) Line(pending_);
            pending_.clear();
            return;
        }
        std::size_t begin = 0;
        for (std::size_t newline; (newline = text.find('\n', begin)) != std::string_view::npos; begin = newline + 1) {
            // With nothing pending the line lies whole within this block, so the plain reader can
            // look at it without a copy. A line that straddles two blocks has to be joined first
            // and goes to the full reader.
            if (pending_.empty()) {
                const std::string_view line = text.substr(begin, newline - begin);
                // The counter moves only when the plain reader takes the line, because Line counts
                // the lines it is given itself. Counting before the call would number a declined
                // line twice.
                if (plain_ && plain_(line, lineNumber_ + 1)) {
                    ++lineNumber_;
                    continue;
                }
                line_.assign(line);
            } else {
                pending_.append(text.substr(begin, newline - begin));
                // Swapping rather than copying lets the two strings trade buffers, so their
                // capacity is used again for later lines.
                line_.swap(pending_);
                pending_.clear();
            }
            Line(line_);
        }
        pending_.append(text.substr(begin));
    }

private:
    class JsonRecord : public Record {
    public:
        explicit JsonRecord(const rapidjson::Value& object) : object_(object) {}
        std::optional<std::string_view> Text(std::string_view name) const override {
            const auto member = object_.FindMember(rapidjson::StringRef(name.data(), name.size()));
            if (member == object_.MemberEnd() || member->value.IsNull()) return std::nullopt;
            // Numbers were parsed as strings, so they pass this test. What fails is true, false, a
            // list or an object.
            if (!member->value.IsString()) throw std::invalid_argument(Quoted(name) + " is not a text or a number");
            return std::string_view(member->value.GetString(), member->value.GetStringLength());
        }
        std::optional<std::vector<std::string_view>> List(std::string_view name) const override {
            const auto member = object_.FindMember(rapidjson::StringRef(name.data(), name.size()));
            if (member == object_.MemberEnd() || member->value.IsNull()) return std::nullopt;
            if (!member->value.IsArray()) throw std::invalid_argument(Quoted(name) + " is not a list of names");
            std::vector<std::string_view> items;
            for (const rapidjson::Value& item : member->value.GetArray()) {
                if (!item.IsString()) throw std::invalid_argument(Quoted(name) + " is not a list of names");
                items.emplace_back(item.GetString(), item.GetStringLength());
            }
            return items;
        }

    private:
        const rapidjson::Value& object_;
    };

    void Line(std::string& line) {
        // Blank lines are counted before they are skipped, so the numbers in messages match the
        // file's own lines.
        ++lineNumber_;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) return;
        const std::string where = "line " + std::to_string(lineNumber_);
        // The parse flags below do not ask RapidJSON to validate the encoding, so it is checked
        // here, before any text can reach the season.
        if (!IsValidUtf8(line)) throw SeasonRefusal(where + ": not valid UTF-8");
        // Numbers kept as their text: a game id 101 is "101". The values of
        // one line live in a pool emptied after it.
        {
            // The document keeps its values in pool_, so the inner scope must end its life before
            // the pool is cleared. The record passed to each_ refers to the document and is gone
            // by then as well.
            rapidjson::Document document(&pool_);
            document.Parse<rapidjson::kParseNumbersAsStringsFlag>(line.data(), line.size());
            if (document.HasParseError()) throw SeasonRefusal(where + ": not a JSON value");
            if (!document.IsObject()) throw SeasonRefusal(where + ": not a JSON object");
            each_(JsonRecord(document), lineNumber_);
        }
        pool_.Clear();
    }

    Each each_;
    Plain plain_;
    std::string pending_, line_;
    std::size_t lineNumber_ = 0;
    rapidjson::MemoryPoolAllocator<> pool_;
};

// Splits the text into CSV rows: the header names the fields of the rest.
class CsvRecords {
public:
    using Each = std::function<void(const Record&, std::size_t)>;
    // form is the source's own TextForm, filled in once the header is seen. required holds views,
    // so the names behind them must outlive this object; the callers pass string literals.
    CsvRecords(char separator, TextForm& form, Each each, std::vector<std::string_view> required)
        : separator_(separator), form_(form), each_(std::move(each)), required_(std::move(required)) {}

    void Take(std::string_view text) {
        const bool end = text.empty();
        if (!reader_) {
            // Text is held back until the header line is complete, since the CSV reader cannot be
            // made before the separator is known. If the input ends without a line break, all of
            // it is the header.
            head_.append(text);
            // The header's line decides the separator, as --csv finds it.
            const std::size_t lineEnd = head_.find_first_of("\r\n");
            if (lineEnd == std::string::npos && !end) return;
            const std::string_view header = std::string_view(head_).substr(0, lineEnd);
            // A separator given by the caller is kept. Otherwise the candidate that occurs most
            // often in the header wins: with three tabs and one comma, the tab. A tie goes to the
            // one listed first in kSeparators, and a header with none of them gets the comma.
            if (separator_ == 0) {
                std::size_t best = 0;
                separator_ = ',';
                for (const char candidate : kSeparators) {
                    const auto count = static_cast<std::size_t>(std::count(header.begin(), header.end(), candidate));
                    if (count > best) best = count, separator_ = candidate;
                }
            }
            form_.separator = separator_;
            // Remembered so that CSV standings can end their lines as the games file does. A
            // header with no line break counts as "\n".
            form_.lineEnd = lineEnd != std::string::npos && head_[lineEnd] == '\r' ? "\r\n" : "\n";
            reader_.emplace(separator_);
            // The held text is fed whole, header included, because Row takes the field names from
            // the first record. The swap leaves head_ empty.
            std::string all;
            all.swap(head_);
            Feed(all, end);
            return;
        }
        Feed(text, end);
    }

private:
    class CsvRecord : public Record {
    public:
        CsvRecord(const CsvRecords& table, const std::vector<std::string_view>& fields) : table_(table), fields_(fields) {}
        std::optional<std::string_view> Text(std::string_view name) const override {
            const auto column = table_.Column(name);
            // A missing column, a row too short to reach it and an empty cell all read as absent,
            // so optional columns may be left out or left blank.
            if (!column || *column >= fields_.size() || fields_[*column].empty()) return std::nullopt;
            return fields_[*column];
        }
        std::optional<std::vector<std::string_view>> List(std::string_view name) const override {
            std::vector<std::string_view> items;
            // This list is returned even when it is empty, unlike the others, which are absent
            // when their cell is. Cells "ann", "", "bob", "" give two players, bob moving up to
            // second place.
            if (name == "players") {
                // player1 to player4, the empty cells left out.
                for (const char* column : {"player1", "player2", "player3", "player4"})
                    if (const auto text = Text(column)) items.push_back(*text);
                return items;
            }
            const auto text = Text(name);
            if (!text) return std::nullopt;
            std::string_view rest = *text;
            // Empty pieces are dropped, so "ann||bob" gives ann and bob. When no bar is left,
            // substr takes the whole rest and the loop ends.
            for (;;) {
                const std::size_t bar = rest.find('|');
                if (!rest.substr(0, bar).empty()) items.push_back(rest.substr(0, bar));
                if (bar == std::string_view::npos) break;
                rest.remove_prefix(bar + 1);
            }
            return items;
        }

    private:
        const CsvRecords& table_;
        const std::vector<std::string_view>& fields_;
    };

    // Where two columns share a name, the first one is used.
    std::optional<std::size_t> Column(std::string_view name) const {
        for (std::size_t i = 0; i < header_.size(); ++i)
            if (header_[i] == name) return i;
        return std::nullopt;
    }

    // Runs the reader over one piece of text, hands each finished record to Row, and keeps the
    // unfinished one at the front of chunk_ for the next call.
    void Feed(std::string_view text, bool end) {
        if (!text.empty()) {
            // The buffer is given room for twice the new text and 64 bytes more, beyond what is
            // already held. When it must grow it at least doubles, so a run of small blocks does
            // not resize it each time.
            if (chunk_.bytes.size() < chunk_.length + text.size() * 2 + 64)
                chunk_.bytes.resize(std::max(chunk_.bytes.size() * 2, chunk_.length + text.size() * 2 + 64));
            reader_->Read(text.data(), text.size(), chunk_);
        }
        if (end) reader_->Finish(chunk_);
        // Every whole record, then the open one's fields moved to the front.
        std::size_t field = 0;
        // fieldEnds holds byte positions and recordEnds holds counts of fields, both running on
        // across records. With bytes "abcde", fieldEnds 1, 3, 4 and recordEnds 2, the finished
        // record is "a" and "bc", while "d" and the open field "e" wait.
        std::size_t start = 0;
        for (const std::size_t recordEnd : chunk_.recordEnds) {
            fields_.clear();
            for (; field < recordEnd; ++field) {
                fields_.emplace_back(chunk_.bytes.data() + start, chunk_.fieldEnds[field] - start);
                start = chunk_.fieldEnds[field];
            }
            Row();
        }
        // In that example two whole fields cover three bytes. "de" moves to the front, length
        // becomes 2, and the remaining field end 4 becomes 1, so the next call can start again
        // from byte 0.
        const std::size_t wholeFields = chunk_.recordEnds.empty() ? 0 : chunk_.recordEnds.back();
        const std::size_t wholeBytes = wholeFields == 0 ? 0 : chunk_.fieldEnds[wholeFields - 1];
        // An empty chunk may hold no buffer at all.
        if (chunk_.length > wholeBytes)
            std::memmove(chunk_.bytes.data(), chunk_.bytes.data() + wholeBytes, chunk_.length - wholeBytes);
        chunk_.length -= wholeBytes;
        chunk_.fieldEnds.erase(chunk_.fieldEnds.begin(), chunk_.fieldEnds.begin() + static_cast<std::ptrdiff_t>(wholeFields));
        for (std::size_t& fieldEnd : chunk_.fieldEnds) fieldEnd -= wholeBytes;
        chunk_.recordEnds.clear();
    }

    void Row() {
        // Counts records, the header being number 1, and this is the number that messages give as
        // the line.
        ++rowNumber_;
        for (const std::string_view field : fields_)
            if (!IsValidUtf8(field)) throw SeasonRefusal("line " + std::to_string(rowNumber_) + ": not valid UTF-8");
        if (rowNumber_ == 1) {
            // Copied into strings because the views in fields_ point into chunk_, whose bytes are
            // overwritten by later records.
            header_.assign(fields_.begin(), fields_.end());
            // A header split at the wrong separator shows up here as a missing column, which is
            // why the message also names the separator used.
            for (const std::string_view name : required_)
                if (!Column(name))
                    throw SeasonRefusal("line 1: the header has no column " + Quoted(name) +
                                        " (its separator taken to be " + (separator_ == '\t' ? std::string("tab") : std::string(1, separator_)) + ")");
            return;
        }
        // The record refers to fields_, which the next row refills, so it serves only for the
        // length of this call.
        each_(CsvRecord(*this, fields_), rowNumber_);
    }

    char separator_;
    TextForm& form_;
    Each each_;
    std::vector<std::string_view> required_;
    std::string head_;
    std::optional<CsvReader> reader_;
    BatchChunk chunk_;
    std::vector<std::string_view> fields_;
    std::vector<std::string> header_;
    std::size_t rowNumber_ = 0;
};

// Reads fd as JSON Lines or CSV, whichever its first character says.
// required: the columns a CSV header must have.
TextForm ReadRecords(TextSource& source, char separator, const std::function<void(const Record&, std::size_t)>& each,
                     std::vector<std::string_view> required, const JsonLineRecords::Plain& plain = {}) {
    // At most one of the two is made, at the first character that is not blank, and it then
    // receives all further blocks.
    std::optional<JsonLineRecords> json;
    std::optional<CsvRecords> csv;
    std::string before;  // blanks before the first character
    source.Read([&](std::string_view text) {
        if (!json && !csv) {
            // Leading blanks are kept and passed on with the first real text, so blank lines at
            // the top still count in JSON line numbers.
            before.append(text);
            const std::size_t first = before.find_first_not_of(" \t\r\n");
            if (first == std::string::npos && !text.empty()) return;
            if (first != std::string::npos && before[first] == '{') {
                json.emplace(each, plain);
            } else {
                // Whatever does not begin with "{" is taken as CSV, an empty or blank input
                // included; the check for required columns then applies to its header.
                source.form.csv = true;
                csv.emplace(separator, source.form, each, required);
            }
            std::string all;
            all.swap(before);
            if (json) json->Take(all);
            else csv->Take(all);
            // When the input ends before a format was chosen, the held blanks go first and the end
            // follows separately. If nothing was held, the Take above was already given an empty
            // text, and a second one would finish the reader twice.
            if (text.empty() && !all.empty()) {
                if (json) json->Take({});
                else csv->Take({});
            }
            return;
        }
        if (json) json->Take(text);
        else csv->Take(text);
    });
    return source.form;
}

// A count or a rating as a whole decimal number.
template <typename Integer>
Integer WholeNumber(std::string_view text, std::string_view name) {
    // from_chars takes no leading blanks and no plus sign, and the text must be used up: "1000"
    // passes, while "1000.0" stops at the point and is refused. A value too large for Integer gets
    // the same message. Callers catch the invalid_argument and add the line.
    Integer value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(Quoted(name) + " is not a whole number");
    return value;
}

// The plain form of a game line, which nearly every season file has: an
// object of members whose values are texts without escapes, numbers, or
// lists of such texts. Anything else (escapes, nesting, a repeated member,
// malformed JSON) is left to the full reader, which also words its problems.
class PlainGameLine {
public:
    explicit PlainGameLine(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

    // Fills game with views into the line, so the line must live until the game has been played.
    // On false the game may be half filled, and the caller has to clear it before another attempt.
    bool Read(SeasonGame& game) {
        unsigned seen = 0;
        Blanks();
        if (!Take('{')) return false;
        Blanks();
        if (Take('}')) return Finish();
        for (;;) {
            std::string_view key;
            if (!String(key)) return false;
            Blanks();
            if (!Take(':')) return false;
            Blanks();
            // Each known member has its own bit, so a second "winner" finds bit 4 already set and
            // the line is declined. Unknown members have bit 0, which never collides, and their
            // values are skipped.
            const unsigned bit = key == "game" ? 1U : key == "players" ? 2U : key == "winner" ? 4U
                                 : key == "disconnected" ? 8U : 0U;
            if (seen & bit) return false;
            seen |= bit;
            bool ok;
            switch (bit) {
                case 1: ok = Scalar(game.id); break;
                case 2: ok = List(game.players); break;
                // Only a text counts here. A null or a number declines the line, and the full
                // reader then takes null as no winner and a number as its digits.
                case 4: ok = game.hasWinner = String(game.winner); break;
                case 8: ok = List(game.disconnected); break;
                default: ok = Skip(); break;
            }
            if (!ok) return false;
            Blanks();
            if (Take('}')) return Finish();
            if (!Take(',')) return false;
            Blanks();
        }
    }

private:
    bool Finish() {
        // Only blanks may follow the closing brace; with anything else the line is not plain.
        Blanks();
        return at_ == end_;
    }
    void Blanks() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\r')) ++at_;
    }
    bool Take(char c) {
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    bool String(std::string_view& text) {
        if (!Take('"')) return false;
        const char* start = at_;
        while (at_ != end_ && *at_ != '"') {
            // The result is a view of the raw bytes, so an escape, which would need decoding,
            // cannot be represented. JSON does not allow bare control characters in a text.
            if (*at_ == '\\' || static_cast<unsigned char>(*at_) < 0x20) return false;
            ++at_;
        }
        if (at_ == end_) return false;
        text = std::string_view(start, static_cast<std::size_t>(at_ - start));
        ++at_;
        return true;
    }
    // A text, or a number's own text (a game id 101 is "101").
    bool Scalar(std::string_view& text) {
        if (at_ != end_ && *at_ == '"') return String(text);
        const char* start = at_;
        if (at_ != end_ && *at_ == '-') ++at_;
        if (at_ == end_ || *at_ < '0' || *at_ > '9') return false;
        while (at_ != end_ && ((*at_ >= '0' && *at_ <= '9') || *at_ == '.' || *at_ == 'e' || *at_ == 'E' ||
                               *at_ == '+' || *at_ == '-'))
            ++at_;
        text = std::string_view(start, static_cast<std::size_t>(at_ - start));
        // Leave the number's finer rules (leading zeros, "1.", "1e") to the full reader.
        return (text.size() == 1 || text[text[0] == '-'] != '0') && text.back() >= '0' && text.back() <= '9' &&
               text.find_first_of(".eE") == std::string_view::npos;
    }
    bool List(std::vector<std::string_view>& items) {
        items.clear();
        if (!Take('[')) return false;
        Blanks();
        if (Take(']')) return true;
        for (;;) {
            std::string_view item;
            if (!String(item)) return false;
            items.push_back(item);
            Blanks();
            if (Take(']')) return true;
            if (!Take(',')) return false;
            Blanks();
        }
    }
    // Passes over an unknown member's value if it is a text, a number or a list of texts. For
    // true, false, null, an object or a nested list it fails, which sends the line to the full
    // reader.
    bool Skip() {
        std::string_view ignored;
        if (at_ != end_ && *at_ == '[') {
            std::vector<std::string_view> list;
            return List(list);
        }
        return Scalar(ignored);
    }

    const char* at_;
    const char* end_;
};

}  // namespace

namespace {

TextForm ReadGamesFrom(TextSource& source, char separator, const std::function<void(const SeasonGame&)>& play) {
    // One game is reused for the whole input, so play must not keep a reference to it or to its
    // views.
    SeasonGame game;
    return ReadRecords(source, separator, [&](const Record& record, std::size_t line) {
        // Also wipes what the plain reader may have left behind from a line it declined.
        game.Clear();
        game.line = line;
        try {
            // The line number is set and the id read before the other fields, so both are in the
            // game when a later field fails and the message asks for its name.
            if (const auto id = record.Text("game")) game.id = *id;
            const auto players = record.List("players");
            if (players) game.players = *players;
            if (const auto winner = record.Text("winner")) game.hasWinner = true, game.winner = *winner;
            if (const auto disconnected = record.List("disconnected")) game.disconnected = *disconnected;
        } catch (const std::invalid_argument& problem) {
            throw SeasonRefusal(game.Name() + ": " + problem.what());
        }
        // Outside the try, so an invalid_argument thrown while playing is not reworded as a
        // problem with a field.
        play(game);
    }, {"player1", "player2", "winner"}, [&](std::string_view line, std::size_t number) {
        game.Clear();
        game.line = number;
        // Declining leaves the line to the full reader, which skips it if blank or refuses it with
        // its line number. Nothing has been played at that point, so no game counts twice.
        if (!IsValidUtf8(line) || !PlainGameLine(line).Read(game)) return false;
        play(game);
        return true;
    });
}

}  // namespace

TextForm ReadGames(int fd, char separator, const std::function<void(const SeasonGame&)>& play) {
    TextSource source(fd);
    return ReadGamesFrom(source, separator, play);
}

TextForm ReadGames(std::string_view bytes, char separator, const std::function<void(const SeasonGame&)>& play) {
    TextSource source(bytes);
    return ReadGamesFrom(source, separator, play);
}

// Takes the same two formats as the games file, with the CSV separator found from the header. The
// form it was read in is dropped, since CSV standings follow the games file.
void ReadStatus(int fd, Season& season) {
    TextSource source(fd);
    ReadRecords(source, 0, [&](const Record& record, std::size_t line) {
        const std::string where = "status line " + std::to_string(line);
        try {
            const auto name = record.Text("player");
            if (!name) throw std::invalid_argument("no \"player\"");
            const auto rating = record.Text("rating");
            if (!rating) throw std::invalid_argument("no \"rating\"");
            // An absent count is -1. The games count is passed on with that -1, so absent stays
            // distinct from 0, whereas counted raises absent or negative wins, losses and
            // disconnects to 0.
            const auto count = [&](std::string_view field) -> std::int64_t {
                const auto text = record.Text(field);
                return text ? WholeNumber<std::int64_t>(*text, field) : -1;
            };
            const std::int64_t games = count("games");
            const auto counted = [&](std::string_view field) { return std::max<std::int64_t>(0, count(field)); };
            const auto value = WholeNumber<std::int32_t>(*rating, "rating");
            // -2147483648 parses as a 32-bit number but its negation does not fit in one, so it is
            // refused with a message of its own.
            if (value == std::numeric_limits<std::int32_t>::min())
                throw std::invalid_argument("\"rating\" is out of range");
            season.CarryOver(*name, value, games, counted("wins"), counted("losses"), counted("disconnects"),
                             where);
        } catch (const std::invalid_argument& problem) {
            throw SeasonRefusal(where + ": " + problem.what());
        }
    }, {"player", "rating"});
}

namespace {

struct StandingsColumn {
    std::string_view name;
    bool number;  // right-aligned in the table
};
// The order must match the array built in ForEachStanding: headings, alignment and fields are
// paired by position alone.
constexpr std::array<StandingsColumn, 9> kStandingsColumns{{{"rank", true},
                                                            {"player", false},
                                                            {"rating", true},
                                                            {"change", true},
                                                            {"games", true},
                                                            {"wins", true},
                                                            {"losses", true},
                                                            {"disconnects", true},
                                                            {"status", false}}};

// Gives "+12" for 12, "0" for 0 and "-7" for -7.
std::string Signed(std::int64_t value) { return value > 0 ? "+" + std::to_string(value) : std::to_string(value); }

// Each standing's fields as texts, in kStandingsColumns order.
template <typename Row>
void ForEachStanding(const Season& season, Row&& row) {
    std::size_t rank = 0;
    // Standings() yields indexes into Players() in ranking order. The rank is simply the position
    // counted from 1, so equal ratings still get different ranks.
    for (const std::size_t index : season.Standings()) {
        const SeasonPlayer& p = season.Players()[index];
        ++rank;
        row(p, std::array<std::string, 9>{std::to_string(rank), p.name, std::to_string(p.rating), Signed(p.Change()),
                                          std::to_string(p.games), std::to_string(p.wins), std::to_string(p.losses),
                                          std::to_string(p.disconnects), std::string(StatusText(p.Status()))});
    }
}

}  // namespace

std::string StandingsTable(const Season& season, bool terminal) {
    std::vector<std::array<std::string, 9>> rows;
    std::array<std::string, 9> heading;
    for (std::size_t c = 0; c < heading.size(); ++c) heading[c] = kStandingsColumns[c].name;
    rows.push_back(heading);
    ForEachStanding(season, [&](const SeasonPlayer&, std::array<std::string, 9> fields) {
        // Escaped before the widths are measured, so the columns still line up. Output that does
        // not go to a terminal keeps the name as it is.
        if (terminal) fields[1] = EscapeControls(fields[1]);
        rows.push_back(std::move(fields));
    });
    // Each width is the largest CharacterCount in its column, heading included. The padding below
    // uses the same measure, so its subtraction cannot fall below zero.
    std::array<std::size_t, 9> width{};
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) width[c] = std::max(width[c], CharacterCount(row[c]));
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string padding(width[c] - CharacterCount(row[c]), ' ');
            if (c > 0) line += "  ";
            // Numbers get their padding in front, texts behind. Padding that ends up at the end of
            // the line is trimmed afterwards.
            line += kStandingsColumns[c].number ? padding + row[c] : row[c] + padding;
        }
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    return out;
}

std::string StandingsJsonLines(const Season& season) {
    std::string out;
    std::size_t rank = 0;
    for (const std::size_t index : season.Standings()) {
        const SeasonPlayer& p = season.Players()[index];
        out += "{\"player\": ";
        AppendJsonString(out, p.name);
        // The change is written without Signed, because a JSON number may not begin with a plus
        // sign.
        out += ", \"rating\": " + std::to_string(p.rating) + ", \"games\": " + std::to_string(p.games) +
               ", \"wins\": " + std::to_string(p.wins) + ", \"losses\": " + std::to_string(p.losses) +
               ", \"disconnects\": " + std::to_string(p.disconnects) + ", \"change\": " + std::to_string(p.Change()) +
               ", \"rank\": " + std::to_string(++rank) + ", \"status\": ";
        AppendJsonString(out, StatusText(p.Status()));
        out += "}\n";
    }
    return out;
}

// Builds the whole table as UTF-8 first and converts it at the end, so that separator, line ends,
// encoding and byte order mark all follow the given form.
std::string StandingsCsv(const Season& season, const TextForm& form) {
    std::string text;
    const auto line = [&](const std::array<std::string, 9>& fields) {
        for (std::size_t c = 0; c < fields.size(); ++c) {
            if (c > 0) text += form.separator;
            AppendCsvField(text, fields[c], form.separator);
        }
        text += form.lineEnd;
    };
    std::array<std::string, 9> heading;
    for (std::size_t c = 0; c < heading.size(); ++c) heading[c] = kStandingsColumns[c].name;
    line(heading);
    ForEachStanding(season, [&](const SeasonPlayer&, const std::array<std::string, 9>& fields) { line(fields); });
    if (form.encoding == TextEncoding::Utf8) return (form.byteOrderMark ? std::string(kByteOrderMark) : "") + text;
    const bool big = form.encoding == TextEncoding::Utf16BigEndian;
    // UTF-16 output starts with its mark in either byte order. TextSource recognises UTF-16 by
    // that mark alone, so the standings can be read back in.
    std::string out = big ? "\xFE\xFF" : "\xFF\xFE";
    AppendUtf16(out, text, big);
    return out;
}

// Appends one JSON line for a game. The players, points and after lists have an entry per seat,
// while ratings, status and rows always have the sheet's four, so a game of two players still logs
// four rows.
void AppendLogLine(std::string& out, const Season& season, const PlayedGame& played) {
    const SeasonGame& game = played.game;
    const SheetRun& run = played.run;
    const std::size_t seats = game.players.size();
    out += "{\"game\": ";
    if (game.id.empty()) out += std::to_string(game.line);
    else AppendJsonString(out, game.id);
    out += ", \"players\": [";
    for (std::size_t seat = 0; seat < seats; ++seat) {
        if (seat) out += ", ";
        AppendJsonString(out, game.players[seat]);
    }
    out += "], \"ratings\": [";
    for (int row = 0; row < 4; ++row) {
        if (row) out += ", ";
        AppendJsonString(out, run.sheet.RatingText[row]);
    }
    out += "], \"status\": [";
    for (int row = 0; row < 4; ++row) out += (row ? ", " : "") + std::to_string(static_cast<int>(run.sheet.Status[row]));
    out += "], \"rows\": [";
    for (int row = 0; row < 4; ++row) {
        if (row) out += ", ";
        // A row that was not written becomes null rather than being left out, so the position in
        // the list still tells the row.
        if (!run.written[row]) {
            out += "null";
            continue;
        }
        const RowResult& r = run.results[row];
        out += "[" + std::to_string(r.WinPoints) + ", " + std::to_string(r.LossPoints) + ", " +
               std::to_string(r.WinPercent) + "]";
    }
    out += "], \"points\": [";
    for (std::size_t seat = 0; seat < seats; ++seat) out += (seat ? ", " : "") + std::to_string(played.points[seat]);
    out += "], \"after\": [";
    // Ratings are read from the season as it stands now, so this must run after the game has been
    // applied and before the next one plays.
    for (std::size_t seat = 0; seat < seats; ++seat)
        out += (seat ? ", " : "") + std::to_string(season.Players()[played.player[seat]].rating);
    out += "]}\n";
}

}  // namespace ladder::cli
