#pragma once
// One line of batch input to one line of output.

#include <cstddef>
#include <memory>
#include <string>

#include "JsonText.h"
#include "RapidJson.h"
#include "SheetRun.h"

namespace ladder::cli {

class JsonLineProcessor {
public:
    // With plainShortcut, lines of the common shape skip the JSON reader
    // (off only to compare the two readings).
    explicit JsonLineProcessor(RowForm form = RowForm::Texts, bool plainShortcut = true);
    ~JsonLineProcessor();
    JsonLineProcessor(const JsonLineProcessor&) = delete;
    JsonLineProcessor& operator=(const JsonLineProcessor&) = delete;

    // Appends the output line for the input line, its line break included.
    // The line is parsed in place: its bytes and the byte after it (which
    // must be writable) come out changed. Returns false when the line was
    // invalid.
    bool Process(char* line, std::size_t length, std::size_t lineNumber, std::string& out);

private:
    class LineEvents;

    // Fills the sheet input from the line and writes its other members to
    // out, or says in the problem what is wrong.
    bool ReadLine(char* line, std::size_t length, std::string& out);

    rapidjson::Reader reader_;
    std::unique_ptr<LineEvents> events_;
    SheetRunner runner_;
    // The texts of the rows a match alone wrote (see Process).
    RatingSheet matchTexts_;
    RowForm form_;
    bool plainShortcut_;
};

}  // namespace ladder::cli
