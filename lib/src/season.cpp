// A season behind the C interface: the season's own rules (season/), the
// library's only state. Every entry point catches everything, and those that
// compute set the calculator's floating-point environment.

#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CalculatorEnvironment.h"
#include "Season.h"
#include "SeasonChart.h"
#include "SeasonFiles.h"
#include "Utf8.h"
#include "vantrel/ladder.h"

// Wraps one ladder::Season in a handle that C callers pass to every call but the one that creates
// it. Playing a single game and reading a whole file both end in Season::Play, whose callback
// hands the finished game to the history if the season is followed. Following therefore has to
// start before the first game. The calls that copy out standings, points, a chart or a file return
// the full count or length whatever room they were given, so a caller can ask with none, allocate,
// and call again; a negative result means failure.
struct vantrel_ladder_season {
    explicit vantrel_ladder_season(std::int32_t start) : season(start) {}

    ladder::Season season;
    // Empty until the season is followed. Its points are looked up by a player's index in
    // Season::Players().
    std::optional<ladder::SeasonHistory> history;
    // Counts accepted carry-overs only; it numbers the status line named in a refusal.
    std::size_t carried = 0;
    ladder::SeasonGame game;  // reused from game to game
    ladder::cli::TextForm form;  // of the last file read, for its standings
};

namespace {

using vantrel_ladder_internal::CalculatorEnvironment;

// Copies text as a NUL-terminated message, cut at a character's end to fit.
void SetMessage(char* message, std::size_t size, std::string_view text) {
    // Returning on size 0 also keeps size - 1 below from wrapping round.
    if (!message || size == 0) return;
    std::size_t n = text.size();
    if (n > size - 1) {
        // Steps back while the first byte left out is a continuation byte. With size 4 and "ab"
        // plus a two-byte character, n goes from 3 to 2, and "ab" is kept rather than half a
        // character.
        n = size - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    if (n > 0) std::memcpy(message, text.data(), n);  // an empty view may hold no pointer
    message[n] = '\0';
}

bool IsName(const char* name) { return name && ladder::IsValidUtf8(name); }

bool AreNames(const char* const* names, std::size_t count) {
    // A null array is accepted only as an empty list.
    if (count > 0 && !names) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (!IsName(names[i])) return false;
    return true;
}

// Returns the outcome, so a call's body can set the message and leave in one statement.
int Invalid(char* message, std::size_t size, const std::string& text) {
    SetMessage(message, size, text);
    return VANTREL_LADDER_INVALID_ARGUMENT;
}

// Copies bytes as snprintf would; returns their full length.
ptrdiff_t CopyOut(const std::string& bytes, char* buffer, std::size_t size) {
    // With size 0 nothing is written, so buffer may be null and the call only measures.
    if (size > 0) {
        // Ten bytes into a buffer of 4 copy 3 and a NUL, and still return 10; a result of size or
        // more tells the caller that the text was cut.
        const std::size_t n = bytes.size() < size - 1 ? bytes.size() : size - 1;
        if (n > 0) std::memcpy(buffer, bytes.data(), n);
        buffer[n] = '\0';
    }
    return static_cast<ptrdiff_t>(bytes.size());
}

// Runs a call's body: a refusal becomes its outcome and message, and no
// exception leaves the library.
template <typename Body>
int Guarded(char* message, std::size_t size, Body&& body) {
    try {
        return body();
    } catch (const ladder::SeasonRefusal& refusal) {
        SetMessage(message, size, refusal.what());
        return VANTREL_LADDER_REFUSED;
    } catch (const std::bad_alloc&) {
        // No message is set here or below, so the one the entry point cleared at its start stays
        // empty.
        return VANTREL_LADDER_OUT_OF_MEMORY;
    } catch (...) {
        return VANTREL_LADDER_OTHER_FAILURE;
    }
}

}  // namespace

extern "C" {

vantrel_ladder_season* vantrel_ladder_season_new(int32_t start_rating) {
    try {
        return new vantrel_ladder_season(start_rating);
    } catch (...) {
        return nullptr;
    }
}

// Deleting null does nothing. The name pointers given out by the standings call die with the
// season.
void vantrel_ladder_season_free(vantrel_ladder_season* season) { delete season; }

int vantrel_ladder_season_play(vantrel_ladder_season* season, const vantrel_ladder_game* game,
                               vantrel_ladder_played* played, char* message, size_t message_size) {
    // Cleared before the arguments are checked, so no earlier call's text is left beside the new
    // outcome.
    SetMessage(message, message_size, {});
    if (!season || !game) return VANTREL_LADDER_INVALID_ARGUMENT;
    return Guarded(message, message_size, [&]() -> int {
        ladder::SeasonGame& g = season->game;
        // The game object keeps the last call's values, so it is emptied before any field is set.
        g.Clear();
        g.line = season->season.GamesPlayed() + 1;
        // The id is checked before it is stored, so the bad bytes cannot reach the message through
        // g.Name().
        if (game->id && !ladder::IsValidUtf8(game->id))
            return Invalid(message, message_size, g.Name() + ": the game's id is not valid UTF-8");
        if (game->id) g.id = game->id;
        // Names are checked before the assignments below, because building a std::string from a
        // null pointer is undefined. A null winner is allowed and means that none is given.
        if (!AreNames(game->players, game->player_count) || !AreNames(game->disconnected, game->disconnected_count) ||
            (game->winner && !ladder::IsValidUtf8(game->winner)))
            return Invalid(message, message_size, g.Name() + ": a name is missing or not valid UTF-8");
        g.players.assign(game->players, game->players + game->player_count);
        // Kept apart from the text, so an empty winner name still differs from no winner.
        g.hasWinner = game->winner != nullptr;
        if (game->winner) g.winner = game->winner;
        g.disconnected.assign(game->disconnected, game->disconnected + game->disconnected_count);

        // Lasts to the end of the body, so it covers Play and the callback.
        CalculatorEnvironment environment;
        // The callback is the only place that writes *played; a game refused before reaching it
        // leaves the caller's struct as it was.
        season->season.Play(g, [&](const ladder::PlayedGame& done) {
            if (played) {
                *played = vantrel_ladder_played{};
                played->seats = static_cast<int32_t>(g.players.size());
                for (std::size_t seat = 0; seat < g.players.size(); ++seat) {
                    // done.player maps a seat to an index in Players(), whose rating already
                    // includes this game.
                    const std::int32_t after = season->season.Players()[done.player[seat]].rating;
                    const ladder::RowResult& row = done.run.results[seat];
                    // The rating before the game is worked back from the one after it: 1015 after
                    // a gain of 15 gives 1000.
                    played->rating[seat] = after - done.points[seat];
                    played->status[seat] = done.run.sheet.Status[seat] == ladder::StatusChoice::MoreThan30;
                    played->win_points[seat] = row.WinPoints;
                    played->loss_points[seat] = row.LossPoints;
                    played->win_percent[seat] = row.WinPercent;
                    played->points[seat] = done.points[seat];
                    played->after[seat] = after;
                }
            }
            if (season->history) season->history->Record(season->season, done);
        });
        return VANTREL_LADDER_COMPLETED;
    });
}

int vantrel_ladder_season_carry_over(vantrel_ladder_season* season, const vantrel_ladder_standing* player,
                                     char* message, size_t message_size) {
    SetMessage(message, message_size, {});
    if (!season || !player || !player->player) return VANTREL_LADDER_INVALID_ARGUMENT;
    return Guarded(message, message_size, [&]() -> int {
        const std::string where = "status line " + std::to_string(season->carried + 1);
        // This name comes with a length and needs no terminating NUL.
        const std::string_view name(player->player, player->player_length);
        // A NUL inside would make the name unreachable for calls that take C strings, such as the
        // history lookup.
        if (name.find('\0') != std::string_view::npos || !ladder::IsValidUtf8(name))
            return Invalid(message, message_size, where + ": the name holds a NUL or is not valid UTF-8");
        // As ladder-calc reads a --status file: INT32_MIN is no rating.
        if (player->rating == std::numeric_limits<std::int32_t>::min())
            throw ladder::SeasonRefusal(where + ": \"rating\" is out of range");
        season->season.CarryOver(name, player->rating, player->games, player->wins, player->losses,
                                 player->disconnects, where);
        // Reached only if CarryOver did not throw.
        ++season->carried;
        return VANTREL_LADDER_COMPLETED;
    });
}

size_t vantrel_ladder_season_games(const vantrel_ladder_season* season) {
    return season ? season->season.GamesPlayed() : 0;
}

size_t vantrel_ladder_season_players(const vantrel_ladder_season* season) {
    return season ? season->season.Players().size() : 0;
}

// Returns the number of players even if capacity is smaller, -1 for bad arguments and -2 for an
// exception.
ptrdiff_t vantrel_ladder_season_standings(const vantrel_ladder_season* season, vantrel_ladder_standing* standings,
                                          size_t capacity) {
    if (!season || (!standings && capacity > 0)) return -1;
    try {
        // Holds indexes into Players() in rank order: with {2, 0, 1}, the first row is
        // Players()[2] and gets rank 1.
        const std::vector<std::size_t> order = season->season.Standings();
        for (std::size_t rank = 0; rank < order.size() && rank < capacity; ++rank) {
            const ladder::SeasonPlayer& p = season->season.Players()[order[rank]];
            vantrel_ladder_standing& out = standings[rank];
            out.rank = static_cast<int64_t>(rank + 1);
            out.change = p.Change();
            out.games = p.games;
            out.wins = p.wins;
            out.losses = p.losses;
            out.disconnects = p.disconnects;
            // Borrowed from the season's own string: the caller must not free it or use it after
            // the season is freed.
            out.player = p.name.c_str();
            out.player_length = p.name.size();
            out.rating = p.rating;
            out.status = p.Status() == ladder::StatusChoice::MoreThan30;
        }
        return static_cast<ptrdiff_t>(order.size());
    } catch (...) {
        return -2;
    }
}

int vantrel_ladder_season_follow(vantrel_ladder_season* season, const char* const* names, size_t count) {
    // Once a game has been played, its points would be missing from the history, so following is
    // refused from then on.
    if (!season || season->season.GamesPlayed() > 0 || !AreNames(names, count)) return VANTREL_LADDER_INVALID_ARGUMENT;
    try {
        // Copies the names, so the caller's array may go afterwards. A second call before the
        // first game replaces the history.
        season->history.emplace(std::vector<std::string>(names, names + count));
        return VANTREL_LADDER_COMPLETED;
    } catch (const std::bad_alloc&) {
        return VANTREL_LADDER_OUT_OF_MEMORY;
    } catch (...) {
        return VANTREL_LADDER_OTHER_FAILURE;
    }
}

ptrdiff_t vantrel_ladder_season_history(const vantrel_ladder_season* season, const char* player,
                                        vantrel_ladder_point* points, size_t capacity) {
    if (!season || !player || (!points && capacity > 0)) return -1;
    // A season that is not followed and a name it does not know both give 0 points, not an error.
    if (!season->history) return 0;
    const std::deque<ladder::SeasonPlayer>& players = season->season.Players();
    for (std::size_t index = 0; index < players.size(); ++index) {
        // The position found here is also the player's key in the history, so the two must keep
        // the same order.
        if (players[index].name != player) continue;
        const auto& kept = season->history->PointsOf(index);
        for (std::size_t i = 0; i < kept.size() && i < capacity; ++i) points[i] = {kept[i].game, kept[i].rating};
        return static_cast<ptrdiff_t>(kept.size());
    }
    return 0;
}

ptrdiff_t vantrel_ladder_season_svg(const vantrel_ladder_season* season, size_t top, char* buffer, size_t size) {
    if (!season || (!buffer && size > 0)) return -1;
    try {
        CalculatorEnvironment environment;
        // Without a history, an empty temporary one draws the chart from the season alone.
        return CopyOut(season->history ? season->history->Svg(season->season, top)
                                       : ladder::SeasonHistory().Svg(season->season, top),
                       buffer, size);
    } catch (...) {
        return -2;
    }
}

int vantrel_ladder_season_read(vantrel_ladder_season* season, const char* bytes, size_t length, char* message,
                               size_t message_size) {
    SetMessage(message, message_size, {});
    if (!season || (!bytes && length > 0)) return VANTREL_LADDER_INVALID_ARGUMENT;
    return Guarded(message, message_size, [&]() -> int {
        CalculatorEnvironment environment;
        // Null bytes with length 0 are an empty file; the view then gets a real pointer.
        const std::string_view file(bytes ? bytes : "", length);
        // Games are played as the reader hands them over, and nothing here takes back those played
        // before a later one is refused. The form is stored only after the whole file succeeds.
        const ladder::cli::TextForm form = ladder::cli::ReadGames(file, 0, [&](const ladder::SeasonGame& game) {
            season->season.Play(game, [&](const ladder::PlayedGame& done) {
                if (season->history) season->history->Record(season->season, done);
            });
        });
        // A season read from JSON Lines gets plain CSV, as ladder-calc gives it.
        season->form = form.csv ? form : ladder::cli::TextForm{};
        return VANTREL_LADDER_COMPLETED;
    });
}

ptrdiff_t vantrel_ladder_season_write(const vantrel_ladder_season* season, int form, char* buffer, size_t size) {
    if (!season || (!buffer && size > 0)) return -1;
    try {
        // An unknown form returns -1, the same as a bad pointer.
        switch (form) {
            case VANTREL_LADDER_STANDINGS_JSON_LINES:
                return CopyOut(ladder::cli::StandingsJsonLines(season->season), buffer, size);
            case VANTREL_LADDER_STANDINGS_CSV:
                // Until a CSV file has been read, the form is the default one.
                return CopyOut(ladder::cli::StandingsCsv(season->season, season->form), buffer, size);
            default: return -1;
        }
    } catch (...) {
        return -2;
    }
}

}  // extern "C"
