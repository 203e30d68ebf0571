#pragma once
// One line of batch input to one line of output.

#include <cstddef>
#include <string>

#include <simdjson.h>

#include "SheetRun.h"

namespace ladder::cli {

class JsonLineProcessor {
public:
    // Appends the output line for the input line, its line break included.
    // The line must be followed by simdjson::SIMDJSON_PADDING readable bytes.
    // Returns false when the line was invalid.
    bool Process(const char* line, std::size_t length, std::size_t lineNumber, std::string& out);

private:
    // Fills input_ from the line, or describes in problem_ what is wrong.
    bool ReadSheetInput(const char* line, std::size_t length);
    bool ReadRatings(simdjson::dom::element value);
    bool ReadStatuses(simdjson::dom::element value);

    simdjson::dom::parser parser_;
    SheetInput input_;
    std::string problem_;
};

}  // namespace ladder::cli
