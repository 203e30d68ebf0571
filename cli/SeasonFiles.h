#pragma once
// ladder-calc season's files: games and carried-over players read from JSON
// Lines or from a spreadsheet's CSV (found by the first character), and the
// standings written as a table, JSON Lines or CSV in the input's own form.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "CsvBatch.h"
#include "Season.h"

namespace ladder::cli {

// How a CSV input was written, for an answer in the same form.
struct TextForm {
    bool csv = false;
    char separator = ',';
    std::string lineEnd = "\n";
    TextEncoding encoding = TextEncoding::Utf8;
    bool byteOrderMark = false;
};

// Reads games from fd to its end, calling play for each. Throws
// SeasonRefusal for a line that is not a game, std::system_error when
// reading fails. separator: 0 to find it from the header.
TextForm ReadGames(int fd, char separator, const std::function<void(const SeasonGame&)>& play);
// The same from a whole file's bytes already in memory (the page's).
TextForm ReadGames(std::string_view bytes, char separator, const std::function<void(const SeasonGame&)>& play);

// Reads carried-over players (the standings --jsonl or --csv wrote, or any
// table with player, rating and optional games, wins, losses, disconnects).
void ReadStatus(int fd, Season& season);

// The standings, after a season played.
std::string StandingsTable(const Season& season, bool terminal);
std::string StandingsJsonLines(const Season& season);
std::string StandingsCsv(const Season& season, const TextForm& form);

// One line of the game log: the sheet as built, every row's numbers and
// the points applied.
void AppendLogLine(std::string& out, const Season& season, const PlayedGame& game);

}  // namespace ladder::cli
