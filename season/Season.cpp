/*
 * Keeps the season's players in a deque and applies games to them one at a time, throwing
 * SeasonRefusal for whatever breaks a rule. A hash table beside the deque leads from a name to its
 * position: Find reads it, Index fills it, and callers hash a name once for both. Play first
 * checks the game and runs the sheet on the current ratings, then writes ratings and counts, so a
 * refusal leaves the players as they were. Games must come in playing order, because each one
 * reads the ratings and game counts left by those before it.
 */
#include "Season.h"

#include <algorithm>
#include <limits>

namespace ladder {

namespace {

// What Find returns for a name without a player. Zero could not serve, as it is the index of the
// first player.
constexpr std::size_t kNew = std::numeric_limits<std::size_t>::max();

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

}  // namespace

std::string SeasonGame::Name() const {
    return id.empty() ? "line " + std::to_string(line) : "game " + std::string(id);
}

void Season::CarryOver(std::string_view name, std::int32_t rating, std::int64_t games, std::int64_t wins,
                       std::int64_t losses, std::int64_t disconnects, std::string_view where) {
    if (name.empty()) throw SeasonRefusal(std::string(where) + ": a player's name is empty");
    const std::size_t hash = std::hash<std::string_view>()(name);
    // Looked up before emplace_back, so a refused entry adds nothing. Names stay unique this way,
    // which Find and Standings rely on.
    if (Find(name, hash) != kNew) throw SeasonRefusal(std::string(where) + ": " + Quoted(name) + " is listed twice");
    if (wins < 0 || losses < 0 || disconnects < 0)
        throw SeasonRefusal(std::string(where) + ": a count is negative");
    SeasonPlayer& player = players_.emplace_back();
    player.name = name;
    player.rating = player.seasonStart = rating;
    // With games = -1 and 5 wins, 3 losses and 2 disconnects, the player starts at 10 games. This
    // total decides Status() in the first game played.
    player.games = games >= 0 ? games : wins + losses + disconnects;
    player.wins = wins;
    player.losses = losses;
    player.disconnects = disconnects;
    Index(players_.size() - 1, hash);
}

void Season::Play(const SeasonGame& game, const std::function<void(const PlayedGame&)>& report) {
    const auto refuse = [&](const std::string& rule) { throw SeasonRefusal(game.Name() + ": " + rule); };
    const std::size_t seats = game.players.size();
    // Also the bound of the four-element arrays below: refuse throws, so no seat beyond index 3 is
    // reached.
    if (seats < 2 || seats > 4)
        refuse("a game lists 2 to 4 players, this one " + std::to_string(seats));
    std::array<std::size_t, 4> player{}, hashes{};
    std::array<std::int32_t, 4> ratings{};
    // Declared outside the loop so that the texts behind View() are still there when the sheet
    // runs.
    std::array<DecimalText, 4> ratingTexts{DecimalText(0), DecimalText(0), DecimalText(0), DecimalText(0)};
    SheetInput input;
    for (std::size_t seat = 0; seat < seats; ++seat) {
        const std::string_view name = game.players[seat];
        if (name.empty()) refuse("a player's name is empty");
        // Two seats with the same unknown name would both come back as kNew and be added as two
        // players.
        for (std::size_t earlier = 0; earlier < seat; ++earlier)
            if (game.players[earlier] == name) refuse(Quoted(name) + " is listed twice");
        hashes[seat] = std::hash<std::string_view>()(name);
        player[seat] = Find(name, hashes[seat]);
        const SeasonPlayer* known = player[seat] == kNew ? nullptr : &players_[player[seat]];
        ratings[seat] = known ? known->rating : startRating_;
        ratingTexts[seat] = DecimalText(ratings[seat]);
        input.ratingTexts[seat] = ratingTexts[seat].View();
        // Counts the games before this one: a player with 29 games plays the 30th as FewerThan30
        // and the 31st as MoreThan30.
        input.statuses[seat] = known ? known->Status() : StatusChoice::FewerThan30;
    }
    if (!game.hasWinner || game.winner.empty()) refuse("no winner");
    // Gives the seat of a name, or seats if no player of the game has it.
    const auto seatOf = [&](std::string_view name) {
        for (std::size_t seat = 0; seat < seats; ++seat)
            if (game.players[seat] == name) return seat;
        return seats;
    };
    const std::size_t winner = seatOf(game.winner);
    if (winner == seats) refuse("the winner " + Quoted(game.winner) + " is not a player of the game");
    std::array<bool, 4> disconnected{};
    for (const std::string_view name : game.disconnected) {
        const std::size_t seat = seatOf(name);
        if (seat == seats) refuse("the disconnected " + Quoted(name) + " is not a player of the game");
        if (seat == winner) refuse("the winner " + Quoted(name) + " is listed as disconnected");
        // Decides which count goes up, not the points: a disconnected player loses LossPoints like
        // the other losers. A name listed twice just sets the flag again.
        disconnected[seat] = true;
    }

    runner_.Run(input, [&](const SheetRun& run) {
        if (run.failure) refuse("the sheet fails in row " + std::to_string(run.failedRow) + ": " + std::string(*run.failure));
        // Counts written seats up to the first gap. With three players and a gap at the second,
        // this gives 1 even if the third is written, and the game is refused.
        std::size_t written = 0;
        while (written < 4 && run.written[written]) ++written;
        if (written != seats) {
            // A seat at 0 turns the sheet into another match (or none).
            refuse("a rating of 0 leaves a seat empty: the sheet of " + std::to_string(seats) + " players would rate " +
                   (written == 0 ? std::string("none") : std::to_string(written)));
        }
        std::array<std::int32_t, 4> points{};
        std::array<std::int64_t, 4> after{};
        for (std::size_t seat = 0; seat < seats; ++seat) {
            points[seat] = seat == winner ? run.results[seat].WinPoints : -run.results[seat].LossPoints;
            // Added in 64 bits, so a sum outside the 32-bit range can be seen before it is
            // narrowed. Every seat is checked before the first one is changed.
            after[seat] = std::int64_t{ratings[seat]} + points[seat];
            if (after[seat] < std::numeric_limits<std::int32_t>::min() + 1 ||
                after[seat] > std::numeric_limits<std::int32_t>::max())
                refuse("the rating of " + Quoted(game.players[seat]) + " would leave the range of a rating");
        }
        // Nothing can fail from here on.
        for (std::size_t seat = 0; seat < seats; ++seat) {
            // New players join here and not during the checks, so a refused game leaves no trace
            // of them. Storing the index in player also gives the report a real index in place of
            // kNew.
            if (player[seat] == kNew) {
                SeasonPlayer& added = players_.emplace_back();
                added.name = game.players[seat];
                added.rating = added.seasonStart = startRating_;
                player[seat] = players_.size() - 1;
                Index(player[seat], hashes[seat]);
            }
            SeasonPlayer& p = players_[player[seat]];
            p.rating = static_cast<std::int32_t>(after[seat]);
            ++p.games;
            if (seat == winner) ++p.wins;
            else if (disconnected[seat]) ++p.disconnects;
            else ++p.losses;
        }
        // Raised before the report, which therefore sees a count that includes this game;
        // SeasonHistory::Record takes its game number from it.
        ++gamesPlayed_;
        // PlayedGame refers to game and run without copying them, so a report must copy what it
        // wants to keep.
        if (report) report(PlayedGame{game, run, player, points});
    });
}

// Probes from the hash's home slot, wrapping at the end, until the name or an empty slot turns up.
// The loop ends because Index leaves at least half the slots empty, and the mask works because the
// table's size is a power of two: 64, then doubled.
std::size_t Season::Find(std::string_view name, std::size_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = slots_[at];
        if (slot.player == 0) return kNew;
        // The stored hash is compared first, so the player's name is read only when the hashes
        // agree.
        if (slot.hash == hash && players_[slot.player - 1].name == name) return slot.player - 1;
    }
}

// Expects the player to be in players_ already and the name not to be in the table. With 64 slots,
// the 32nd player makes 2 * 33 = 66 and doubles the table to 128.
void Season::Index(std::size_t player, std::size_t hash) {
    if (2 * (players_.size() + 1) > slots_.size()) {
        // At most half full: probes stay short.
        std::vector<Slot> old(slots_.size() * 2);
        // After the swap the old slots are put in again one by one, as the wider mask can give
        // them another home. These nested calls find the table large enough and do not grow it
        // again.
        old.swap(slots_);
        for (const Slot& slot : old)
            if (slot.player != 0) Index(slot.player - 1, slot.hash);
    }
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at].player != 0) at = (at + 1) & mask;
    slots_[at] = Slot{hash, player + 1};
}

std::vector<std::size_t> Season::Standings() const {
    std::vector<std::size_t> order(players_.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Names compared byte by byte: UTF-8's byte order is code point order.
    std::sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        // Unique names leave no ties, so the order is fully determined although std::sort is not
        // stable.
        const SeasonPlayer &pa = players_[a], &pb = players_[b];
        if (pa.rating != pb.rating) return pa.rating > pb.rating;
        return std::string_view(pa.name) < std::string_view(pb.name);
    });
    return order;
}

}  // namespace ladder
