#pragma once
// The batch mode: JSON Lines in, one result line out per line in, in order.

#include <cstddef>
#include <string>
#include <vector>

#include <simdjson.h>

#include "SheetRun.h"

namespace ladder::cli {

class JsonLinesBatch {
public:
    // Reads from inputFd until its end and writes to outputFd. Neither is closed.
    JsonLinesBatch(int inputFd, int outputFd);

    // Processes every line. Returns the number of invalid lines. Throws
    // std::system_error when reading or writing fails.
    std::size_t Run();

private:
    void ProcessLine(const char* line, std::size_t length);
    // Fills input_ from the line, or describes in problem_ what is wrong.
    bool ReadSheetInput(const char* line, std::size_t length);
    bool ReadRatings(simdjson::dom::element value);
    bool ReadStatuses(simdjson::dom::element value);

    bool InputWaiting() const;
    void Flush();

    int inputFd_;
    int outputFd_;
    std::vector<char> buffer_;  // a window on the input, padded for the parser
    std::string output_;
    std::string problem_;
    simdjson::dom::parser parser_;
    SheetInput input_;
    std::size_t lineNumber_ = 0;
    std::size_t invalidLines_ = 0;
};

}  // namespace ladder::cli
