#pragma once
// A ladder's season: games taken one after another, each one the Process
// command on the sheet of its players, the points it gives applied to their
// ratings before the next game is built. Games in, standings out.

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "SheetRun.h"

namespace ladder {

inline constexpr std::int32_t kDefaultStartRating = 1000;
// Games counted before a game from which a player is "MAIS de 30 jogos".
inline constexpr std::int64_t kExperiencedGames = 30;

struct SeasonPlayer {
    std::string name;
    std::int32_t rating = 0;
    std::int32_t seasonStart = 0;  // the rating the season began with
    std::int64_t games = 0, wins = 0, losses = 0, disconnects = 0;

    StatusChoice Status() const { return games < kExperiencedGames ? StatusChoice::FewerThan30 : StatusChoice::MoreThan30; }
    std::int64_t Change() const { return std::int64_t{rating} - seasonStart; }
};

// One game as read. The texts are the reader's: valid while it plays.
struct SeasonGame {
    std::string_view id;  // empty: the game is named by its line
    std::size_t line = 0;
    std::vector<std::string_view> players;  // in sheet order
    bool hasWinner = false;
    std::string_view winner;
    std::vector<std::string_view> disconnected;

    void Clear() {
        id = {};
        line = 0;
        players.clear();
        hasWinner = false;
        winner = {};
        disconnected.clear();
    }
    // "game g1", or "line 7" for a game without an id.
    std::string Name() const;
};

// A game, or a line, that breaks a rule: the whole season is refused.
class SeasonRefusal : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What one game did: the sheet as built and run, and the points applied.
struct PlayedGame {
    const SeasonGame& game;
    const SheetRun& run;
    std::array<std::size_t, 4> player{};  // Season::Players() index of each seat
    std::array<std::int32_t, 4> points{};  // applied: + on the winner, - on the others
};

class Season {
public:
    explicit Season(std::int32_t startRating = kDefaultStartRating) : startRating_(startRating) {}

    // A player carried over from an earlier season. games < 0: the sum of
    // the other counts. Throws SeasonRefusal for a name given twice or empty.
    void CarryOver(std::string_view name, std::int32_t rating, std::int64_t games, std::int64_t wins,
                   std::int64_t losses, std::int64_t disconnects, std::string_view where);

    // Plays a game, or throws SeasonRefusal and changes nothing. report, if
    // set, sees the game once it is applied.
    void Play(const SeasonGame& game, const std::function<void(const PlayedGame&)>& report = {});

    // Every player, in the order first seen.
    const std::deque<SeasonPlayer>& Players() const { return players_; }
    // Indices into Players(): rating, highest first; equal ratings by name.
    std::vector<std::size_t> Standings() const;
    std::size_t GamesPlayed() const { return gamesPlayed_; }

private:
    std::size_t PlayerIndex(std::string_view name);

    std::int32_t startRating_;
    std::deque<SeasonPlayer> players_;  // stable: the index keys point into it
    // Players by name: open addressing over (hash, index) slots, so a look-up
    // touches one slot and the player, where a node map chased three pointers
    // (a fifth of a season's time).
    struct Slot {
        std::size_t hash;
        std::size_t player;  // index + 1; 0: empty
    };
    std::size_t Find(std::string_view name, std::size_t hash) const;  // Players() index, or npos
    void Index(std::size_t player, std::size_t hash);
    std::vector<Slot> slots_ = std::vector<Slot>(64);
    SheetRunner runner_;
    std::size_t gamesPlayed_ = 0;
};

}  // namespace ladder
