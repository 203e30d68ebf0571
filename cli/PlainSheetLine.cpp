#include "PlainSheetLine.h"

#include <cstddef>

namespace ladder::cli {

namespace {

constexpr std::ptrdiff_t kLongestInteger = 19;  // with a minus sign

class Scanner {
public:
    explicit Scanner(std::string_view line) : at_(line.data()), end_(line.data() + line.size()) {}

    // JSON's blanks; a line holds no line feed.
    void SkipBlanks() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\t' || *at_ == '\r')) ++at_;
    }
    bool Take(char c) {
        SkipBlanks();
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }
    bool AtEnd() {
        SkipBlanks();
        return at_ == end_;
    }
    // "ratings" or "status", as a key with its colon.
    enum class Key { Ratings, Status, Other };
    Key TakeKey() {
        SkipBlanks();
        Key key = Key::Other;
        if (TakeWord("\"ratings\"")) key = Key::Ratings;
        else if (TakeWord("\"status\"")) key = Key::Status;
        return key != Key::Other && Take(':') ? key : Key::Other;
    }
    // Compared byte by byte: a call to memcmp costs more than these few
    // bytes (WebAssembly does not inline it).
    bool TakeWord(std::string_view word) {
        if (static_cast<std::size_t>(end_ - at_) < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i)
            if (at_[i] != word[i]) return false;
        at_ += word.size();
        return true;
    }
    // A string without escapes or control characters: its characters.
    bool TakeString(std::string_view& text) {
        const char* const start = at_ + 1;
        for (const char* c = start; c != end_; ++c) {
            const auto byte = static_cast<unsigned char>(*c);
            if (byte == '"') {
                text = std::string_view(start, static_cast<std::size_t>(c - start));
                at_ = c + 1;
                return true;
            }
            if (byte == '\\' || byte < 0x20) return false;
        }
        return false;
    }
    // A JSON integer of at most 18 digits (the full reader refuses numbers
    // far longer, and no rating has that many): its text as written.
    bool TakeInteger(std::string_view& text) {
        const char* c = at_;
        if (c != end_ && *c == '-') ++c;
        if (c == end_ || *c < '0' || *c > '9') return false;
        if (*c++ == '0') {
            // No digit may follow a leading 0.
            if (c != end_ && *c >= '0' && *c <= '9') return false;
        } else {
            while (c != end_ && *c >= '0' && *c <= '9') ++c;
        }
        // A fraction or an exponent makes it another number.
        if (c != end_ && (*c == '.' || *c == 'e' || *c == 'E')) return false;
        if (c - at_ > kLongestInteger) return false;
        text = std::string_view(at_, static_cast<std::size_t>(c - at_));
        at_ = c;
        return true;
    }
    char Peek() {
        SkipBlanks();
        return at_ != end_ ? *at_ : '\0';
    }

    // An array of at most four entries, each read by entry(index).
    template <typename Entry>
    bool TakeArray(Entry&& entry) {
        if (!Take('[')) return false;
        if (Take(']')) return true;
        for (std::size_t index = 0;; ++index) {
            if (index == 4) return false;
            SkipBlanks();
            if (!entry(index)) return false;
            if (Take(']')) return true;
            if (!Take(',')) return false;
        }
    }

    const char* at_;
    const char* end_;
};

}  // namespace

bool ReadPlainSheetLine(std::string_view line, SheetInput& input) {
    Scanner scan(line);
    input = SheetInput{};
    if (!scan.Take('{')) return false;
    bool seenRatings = false, seenStatus = false;
    do {
        switch (scan.TakeKey()) {
            case Scanner::Key::Ratings:
                if (seenRatings) return false;
                seenRatings = true;
                if (!scan.TakeArray([&](std::size_t index) {
                        std::string_view& text = input.ratingTexts[index];
                        return scan.Peek() == '"' ? scan.TakeString(text) : scan.TakeInteger(text);
                    }))
                    return false;
                break;
            case Scanner::Key::Status:
                if (seenStatus) return false;
                seenStatus = true;
                if (!scan.TakeArray([&](std::size_t index) {
                        std::string_view digits;
                        if (!scan.TakeInteger(digits) || digits.size() != 1 || (digits[0] != '0' && digits[0] != '1'))
                            return false;
                        input.statuses[index] = digits[0] == '1' ? StatusChoice::MoreThan30 : StatusChoice::FewerThan30;
                        return true;
                    }))
                    return false;
                break;
            case Scanner::Key::Other: return false;
        }
    } while (scan.Take(','));
    return scan.Take('}') && scan.AtEnd();
}

}  // namespace ladder::cli
