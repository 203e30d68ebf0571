// The CSV reader: RFC 4180 with the tolerance of hand-made files, the same
// records however the input is cut into reads; and UTF-16 both ways.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "CsvReader.h"
#include "CsvRecords.h"
#include "Utf16.h"

namespace {

using ladder::cli::BatchChunk;
using ladder::cli::CsvReader;
using Records = ladder::test::CsvRecords;

// The input read with the separator, handed over in reads cut at the given
// places.
Records Read(std::string_view input, char separator, const std::vector<std::size_t>& cuts = {}) {
    return ladder::test::ReadCsvRecords(input, separator, cuts);
}

struct Case {
    std::string_view input;
    char separator;
    Records records;
};

const Case kCases[] = {
    {"a,b\n1,2\n", ',', {{"a", "b"}, {"1", "2"}}},
    {"a,b\r\n1,2\r\n", ',', {{"a", "b"}, {"1", "2"}}},
    {"a,b\r1,2", ',', {{"a", "b"}, {"1", "2"}}},             // a lone CR ends a record; so does the end
    {"a;b\n\n\r\n1;2\n", ';', {{"a", "b"}, {"1", "2"}}},     // empty lines skipped
    {"a,,\n,\n", ',', {{"a", "", ""}, {"", ""}}},            // empty fields
    {"\"a,b\",\"c\"\"d\"\n", ',', {{"a,b", "c\"d"}}},        // separator and quote in quotes
    {"\"two\nlines\",\"cr\r\nlf\"\n", ',', {{"two\nlines", "cr\r\nlf"}}},
    {"a;\"b;c\";d,e\n", ';', {{"a", "b;c", "d,e"}}},         // a comma is text under semicolons
    {"a\t\"b\tc\"\t\" x \"\n", '\t', {{"a", "b\tc", " x "}}},
    {" 1500 , x\n", ',', {{" 1500 ", " x"}}},                // blanks kept
    {"ab\"c\",d\n", ',', {{"ab\"c\"", "d"}}},                // a quote inside an unquoted field is text
    {"\"ab\"c,d\"\n", ',', {{"ab\"c,d"}}},                   // text after a closing quote: still quoted
    {"\"\"\n", ',', {{""}}},                                 // an empty quoted field
    {"\"open\nto the end", ',', {{"open\nto the end"}}},     // an unclosed quote ends with the input
    {"\"a\"", ',', {{"a"}}},
    {"x,\"\"\"\"\n", ',', {{"x", "\""}}},
    {"", ',', {}},
    {"\n\r\n", ',', {}},
    {std::string_view("a\0b,c\n", 6), ',', {{std::string("a\0b", 3), "c"}}},
};

TEST(CsvReader, ReadsTheCasesWhole) {
    for (const Case& c : kCases) EXPECT_EQ(Read(c.input, c.separator), c.records) << c.input;
}

TEST(CsvReader, ReadsTheSameWhereverTheInputIsCut) {
    for (const Case& c : kCases) {
        for (std::size_t cut = 1; cut < c.input.size(); ++cut)
            EXPECT_EQ(Read(c.input, c.separator, {cut}), c.records) << c.input << " cut at " << cut;
        std::vector<std::size_t> everyByte;
        for (std::size_t cut = 1; cut < c.input.size(); ++cut) everyByte.push_back(cut);
        EXPECT_EQ(Read(c.input, c.separator, everyByte), c.records) << c.input << " byte by byte";
    }
}

TEST(CsvReader, StopsAfterTheFirstRecordWhenAsked) {
    CsvReader reader(',');
    BatchChunk chunk;
    const std::string_view input = "h1,\"h\n2\"\r\nrest,of\n";
    const std::size_t used = reader.Read(input.data(), input.size(), chunk, true);
    EXPECT_EQ(input.substr(used), "\nrest,of\n");
    EXPECT_TRUE(reader.EndedRecord());
    EXPECT_TRUE(reader.FirstRecordEndedInCr());
    EXPECT_EQ(chunk.recordEnds, std::vector<std::size_t>{2});
}

std::string Utf16(std::u16string_view text, bool bigEndian) {
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

TEST(Utf16, DecodesAndEncodesBothByteOrders) {
    // "João ★ 😀" and a surrogate left unpaired, which comes back as it came.
    const std::u16string text = u"Jo\u00e3o \u2605 \U0001F600 \xD800x";
    const std::string utf8 = "Jo\xC3\xA3o \xE2\x98\x85 \xF0\x9F\x98\x80 \xED\xA0\x80x";
    for (const bool bigEndian : {false, true}) {
        const std::string bytes = Utf16(text, bigEndian);
        for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
            ladder::cli::Utf16Decoder decoder(bigEndian);
            std::string decoded;
            decoder.Decode(bytes.data(), cut, decoded);
            decoder.Decode(bytes.data() + cut, bytes.size() - cut, decoded);
            decoder.Finish(decoded);
            EXPECT_EQ(decoded, utf8) << "cut at " << cut;
        }
        std::string encoded;
        ladder::cli::AppendUtf16(encoded, utf8, bigEndian);
        EXPECT_EQ(encoded, bytes);
    }
}

TEST(Utf16, MarksWhatIsNotText) {
    std::string decoded;
    ladder::cli::Utf16Decoder decoder(false);
    decoder.Decode("A\0B", 3, decoded);  // an odd byte at the end
    decoder.Finish(decoded);
    EXPECT_EQ(decoded, "A\xEF\xBF\xBD");
    std::string encoded;
    ladder::cli::AppendUtf16(encoded, "a\xFF\xC0\x80", true);  // a stray byte, an overlong form
    EXPECT_EQ(encoded, Utf16(u"a\uFFFD\uFFFD\uFFFD", true));
}

}  // namespace
