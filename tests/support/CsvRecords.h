#pragma once
// The records a CsvReader makes of an input handed over in reads cut at the
// given places: what the reader tests and the fuzz target compare.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "CsvReader.h"

namespace ladder::test {

using CsvRecords = std::vector<std::vector<std::string>>;

inline CsvRecords ReadCsvRecords(std::string_view input, char separator, const std::vector<std::size_t>& cuts = {}) {
    cli::CsvReader reader(separator);
    cli::BatchChunk chunk;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        reader.Read(input.data() + from, cut - from, chunk);
        from = cut;
    }
    reader.Read(input.data() + from, input.size() - from, chunk);
    reader.Finish(chunk);
    CsvRecords records;
    std::size_t field = 0, start = 0;
    for (const std::size_t end : chunk.recordEnds) {
        records.emplace_back();
        for (; field < end; start = chunk.fieldEnds[field++])
            records.back().emplace_back(chunk.bytes.data() + start, chunk.fieldEnds[field] - start);
    }
    return records;
}

}  // namespace ladder::test
