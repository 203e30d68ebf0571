#pragma once
// ladder-calc's command line: the option table, the rules between options,
// and what they ask for.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "CsvBatch.h"
#include "SheetRun.h"

namespace ladder::cli {

// ladder-calc season: games replayed into standings.
struct SeasonCommandLine {
    enum class Output { Table, JsonLines, Csv };
    Output output = Output::Table;
    std::string gamesPath = "-";  // "-" for standard input
    std::string statusPath;       // empty: none
    std::int32_t start = 1000;
    std::string logPath, plotPath;  // empty: none
    std::vector<std::string> players;  // the chart's; empty: the ten highest
    char separator = 0;                // 0: found from the header
};

struct CommandLine {
    enum class Mode { OneSheet, JsonLines, Csv, Season };
    Mode mode = Mode::OneSheet;
    // One sheet.
    std::vector<std::string> ratings;  // rows 1 to 4, as typed
    std::vector<int> moreThan30Rows;   // 1 to 4
    bool json = false;
    // A batch.
    std::string path;  // "-" for standard input
    unsigned jobs = 1;
    CsvSettings csv;
    // Both.
    RowForm form = RowForm::Texts;
    // A season.
    SeasonCommandLine season;
};

// The command line read, or the exit status when it has been dealt with
// already (--help, --version, a usage error).
std::variant<CommandLine, int> ParseCommandLine(int argc, char** argv);

}  // namespace ladder::cli
