// The CSV reader and batch on any bytes: the reader gives the same records
// however its input is cut, and records written back as RFC 4180 read back
// the same; the batch answers alike on one thread and on two.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ArithmeticEnvironment.h"
#include "CsvBatch.h"
#include "CsvReader.h"
#include "CsvRecords.h"
#include "FuzzSupport.h"

namespace {

using ladder::fuzz::Broken;
using Records = ladder::test::CsvRecords;

Records Read(std::string_view input, char separator, std::size_t cut) {
    return ladder::test::ReadCsvRecords(input, separator, {cut});
}

// RFC 4180, written independently of the batch's writer: every field quoted
// unless it is plain text.
std::string Write(const Records& records, char separator) {
    std::string out;
    for (const auto& record : records) {
        for (std::size_t i = 0; i < record.size(); ++i) {
            if (i > 0) out += separator;
            const std::string& field = record[i];
            const bool plain = !field.empty() && field.find_first_of(std::string{separator, '"', '\r', '\n'}) ==
                                                     std::string::npos;
            if (plain) {
                out += field;
                continue;
            }
            out += '"';
            for (const char c : field) out += c == '"' ? std::string("\"\"") : std::string(1, c);
            out += '"';
        }
        out += "\r\n";
    }
    return out;
}

std::string Batch(std::string_view input, unsigned jobs) {
    const int in = ladder::fuzz::MemoryFile("input", input);
    const int out = ladder::fuzz::MemoryFile("output", {});
    ladder::cli::BatchOptions options;
    options.jobs = jobs;
    std::string written;
    try {
        ladder::cli::CsvBatch(in, out, options, {}).Run();
        written = ladder::fuzz::ReadAll(out);
    } catch (const ladder::cli::CsvHeaderError& error) {
        written = std::string("header error: ") + error.what();
    }
    close(in);
    close(out);
    return written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ladder::EstablishArithmeticEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const char separator = ",;\t"[data[0] % 3];
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t cut = input.empty() ? 0 : data[1] % (input.size() + 1);

    const Records whole = Read(input, separator, 0);
    if (Read(input, separator, cut) != whole) Broken("the records depend on where the input is cut", input);
    if (Read(Write(whole, separator), separator, 0) != whole) Broken("written records read back otherwise", input);

    if (Batch(input, 1) != Batch(input, 2)) Broken("the batch answers otherwise on two threads", input);
    return 0;
}
