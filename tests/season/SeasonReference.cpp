// A season replayed the plain way, apart from the program: its own reading
// of the games, the ratings kept as integers, each seat evaluated on its own
// by the reference evaluation. It writes the game log that `ladder-calc
// season --log` writes, for a line-by-line comparison.
//
//   season_reference GAMES.jsonl START

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "ArithmeticEnvironment.h"
#include "ReferenceMatchEvaluation.h"

namespace {

// What is kept about a player between games; a name gets its entry only once its first game has
// been evaluated.
struct Player {
    std::int32_t rating;
    long games = 0;
};

// Quotes a text for the log. Only the quote and the backslash are escaped; other bytes are copied
// as they are, so a UTF-8 name stays unchanged.
std::string Json(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    using namespace ladder;
    if (argc != 3) return 2;
    EstablishArithmeticEnvironment();
    std::ifstream games(argv[1]);
    const std::int32_t start = std::atoi(argv[2]);
    std::map<std::string, Player> players;
    std::string line;
    // The line count doubles as the game's id when the line carries none.
    for (std::size_t number = 1; std::getline(games, line); ++number) {
        rapidjson::Document game;
        game.Parse(line.c_str());
        // An empty line does not parse either, so it also ends the run with 3, after the games
        // before it have been written.
        if (game.HasParseError() || !game.IsObject()) return 3;
        std::vector<std::string> names;
        for (const auto& name : game["players"].GetArray()) names.emplace_back(name.GetString());
        const std::string winner = game["winner"].GetString();
        std::vector<std::string> gone;
        if (game.HasMember("disconnected"))
            for (const auto& name : game["disconnected"].GetArray()) gone.emplace_back(name.GetString());

        // Seats without a player keep 0, and the log shows that for them.
        Ratings ratings{};
        std::array<StatusChoice, 4> status{};
        for (std::size_t seat = 0; seat < names.size(); ++seat) {
            const auto found = players.find(names[seat]);
            // Ratings and game counts are read for the whole table before this game changes any,
            // so each seat is evaluated on the standings from before the game.
            ratings[seat] = found == players.end() ? start : found->second.rating;
            // Thirty finished games are enough: a player's 30th game is evaluated with 29 on
            // record, the 31st with 30.
            status[seat] = found != players.end() && found->second.games >= 30 ? StatusChoice::MoreThan30
                                                                                : StatusChoice::FewerThan30;
        }
        const MatchMode mode = names.size() == 2 ? MatchMode::Duel : MatchMode::Group;
        std::string out = "{\"game\": " + (game.HasMember("game") ? Json(game["game"].GetString()) : std::to_string(number));
        out += ", \"players\": [";
        for (std::size_t seat = 0; seat < names.size(); ++seat) out += (seat ? ", " : "") + Json(names[seat]);
        out += "], \"ratings\": [";
        for (int row = 0; row < 4; ++row) out += (row ? ", \"" : "\"") + std::to_string(ratings[row]) + "\"";
        out += "], \"status\": [";
        for (int row = 0; row < 4; ++row) out += (row ? ", " : "") + std::to_string(static_cast<int>(status[row]));
        out += "], \"rows\": [";
        std::vector<RowResult> rows;
        for (int row = 0; row < 4; ++row) {
            if (row) out += ", ";
            // The log has four rows for each game; the third and fourth of a duel are null.
            if (static_cast<std::size_t>(row) >= names.size()) {
                out += "null";
                continue;
            }
            const RowResult r = testing::ReferenceEvaluateSeat(mode, ratings, row + 1, status[row]);
            rows.push_back(r);
            out += "[" + std::to_string(r.WinPoints) + ", " + std::to_string(r.LossPoints) + ", " +
                   std::to_string(r.WinPercent) + "]";
        }
        out += "], \"points\": [";
        std::string after;
        for (std::size_t seat = 0; seat < names.size(); ++seat) {
            // The winner gains its own WinPoints and each other seat loses its own LossPoints, so
            // the points of a game need not sum to zero.
            const std::int32_t points = names[seat] == winner ? rows[seat].WinPoints : -rows[seat].LossPoints;
            out += (seat ? ", " : "") + std::to_string(points);
            // An existing entry is left as it stands; a new name starts from START with no games.
            Player& player = players.try_emplace(names[seat], Player{start}).first->second;
            player.rating += points;
            ++player.games;
            after += (seat ? ", " : "") + std::to_string(player.rating);
        }
        out += "], \"after\": [" + after + "]}";
        std::cout << out << '\n';
    }
    return 0;
}
