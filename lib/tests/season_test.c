/* The season through the C interface: refused games (and the season left as
   it was), a season replayed beside a plain model built on
   vantrel_ladder_process, carried-over players, the chart and its history,
   invalid calls and the caller's floating-point environment. */
#include <vantrel/ladder.h>

#include <fenv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"

/* Bounds the standings arrays and the model; the largest test has 12 players. */
#define MAX_PLAYERS 64

/* Stores the pointers as given, so the arrays and strings must outlive the game. The initializer
   is positional and follows the struct's field order. */
static vantrel_ladder_game Game(const char* id, const char* const* players, size_t count, const char* winner,
                                const char* const* disconnected, size_t disconnected_count) {
    vantrel_ladder_game game = {id, players, count, winner, disconnected, disconnected_count};
    return game;
}

/* Sets only the rating and the number of games. Wins, losses and disconnects stay zero, and the
   season accepts counts that do not add up to the games. */
static void Carry(vantrel_ladder_season* season, const char* name, int32_t rating, int64_t games) {
    vantrel_ladder_standing player;
    memset(&player, 0, sizeof player);
    player.player = name;
    player.player_length = strlen(name);
    player.rating = rating;
    player.games = games;
    CHECK(vantrel_ladder_season_carry_over(season, &player, NULL, 0) == VANTREL_LADDER_COMPLETED);
}

/* The standings as one text, to tell that a refusal changed nothing. */
static void StandingsText(const vantrel_ladder_season* season, char* out, size_t size) {
    vantrel_ladder_standing standings[MAX_PLAYERS];
    /* A failure gives -1, and then the loop below does not run and no player is listed. */
    const ptrdiff_t n = vantrel_ladder_season_standings(season, standings, MAX_PLAYERS);
    /* snprintf returns the length it wanted, which may exceed the buffer. The loop therefore stops
       once used reaches size, before size - used could wrap around. */
    size_t used = (size_t)snprintf(out, size, "%zu games:", vantrel_ladder_season_games(season));
    for (ptrdiff_t i = 0; i < n && used < size; ++i)
        used += (size_t)snprintf(out + used, size - used, " %s %d %lld/%lld/%lld/%lld", standings[i].player,
                                 standings[i].rating, (long long)standings[i].games, (long long)standings[i].wins,
                                 (long long)standings[i].losses, (long long)standings[i].disconnects);
}

/* Games that break a rule, each after the same start: ana, bruno, cid at
   1000, "zero" rated 0, "big" 20000; the message each gets. */
struct Refused {
    /* Named in the message as "game ID". When it is NULL or empty the message gives the line
       instead. */
    const char* id;
    const char* players[5];
    /* Given apart from the array so that a game can claim too few or too many players. */
    size_t count;
    const char* winner;
    const char* disconnected[2];
    size_t disconnected_count;
    const char* message;
};

static const struct Refused kRefused[] = {
    {NULL, {"ana"}, 1, "ana", {0}, 0, "line 2: a game lists 2 to 4 players, this one 1"},
    {"g5", {"ana", "bruno", "cid", "dora", "eva"}, 5, "ana", {0}, 0, "game g5: a game lists 2 to 4 players, this one 5"},
    {"d", {"ana", "bruno", "ana"}, 3, "ana", {0}, 0, "game d: \"ana\" is listed twice"},
    {"e", {"ana", ""}, 2, "ana", {0}, 0, "game e: a player's name is empty"},
    {"w", {"ana", "bruno"}, 2, NULL, {0}, 0, "game w: no winner"},
    {"", {"ana", "bruno"}, 2, "", {0}, 0, "line 2: no winner"},
    {"g1", {"ana", "bruno"}, 2, "x", {0}, 0, "game g1: the winner \"x\" is not a player of the game"},
    {"dw", {"ana", "bruno"}, 2, "ana", {"ana"}, 1, "game dw: the winner \"ana\" is listed as disconnected"},
    {"dx", {"ana", "bruno"}, 2, "ana", {"z\xc3\xa9"}, 1,
     "game dx: the disconnected \"z\xc3\xa9\" is not a player of the game"},
    {"z3", {"ana", "bruno", "zero"}, 3, "ana", {0}, 0,
     "game z3: a rating of 0 leaves a seat empty: the sheet of 3 players would rate 2"},
    {"z4", {"ana", "bruno", "zero", "cid"}, 4, "ana", {0}, 0,
     "game z4: a rating of 0 leaves a seat empty: the sheet of 4 players would rate none"},
    {"o", {"big", "zero"}, 2, "big", {0}, 0, "game o: the sheet fails in row 2: Floating point overflow"},
};

/* Sends each game of kRefused to the same season and compares message and standings. No season is
   rebuilt in between, so a trace left by one refusal would also show in the next. */
static void TestRefusedGames(void) {
    vantrel_ladder_season* season = vantrel_ladder_season_new(1000);
    /* These two are carried over before the first game, with ratings that no new player could
       have. */
    Carry(season, "zero", 0, 0);
    Carry(season, "big", 20000, 0);
    const char* first[] = {"ana", "bruno", "cid"};
    vantrel_ladder_game game = Game("g0", first, 3, "cid", NULL, 0);
    CHECK(vantrel_ladder_season_play(season, &game, NULL, NULL, 0) == VANTREL_LADDER_COMPLETED);
    char before[4096], after[4096], message[VANTREL_LADDER_MESSAGE_SIZE];
    /* Taken once, after the good game; every refusal is measured against this same text. */
    StandingsText(season, before, sizeof before);
    for (size_t i = 0; i < sizeof kRefused / sizeof kRefused[0]; ++i) {
        const struct Refused* r = &kRefused[i];
        game = Game(r->id, r->players, r->count, r->winner, r->disconnected, r->disconnected_count);
        vantrel_ladder_played played;
        memset(&played, 0x5A, sizeof played);
        const int outcome = vantrel_ladder_season_play(season, &game, &played, message, sizeof message);
        CHECK(outcome == VANTREL_LADDER_REFUSED);
        if (strcmp(message, r->message) != 0) fprintf(stderr, "refused: got \"%s\"\n", message);
        CHECK(strcmp(message, r->message) == 0);
        StandingsText(season, after, sizeof after);
        CHECK(strcmp(before, after) == 0);
    }
    /* A message cut to its buffer ends on a character's end. */
    const char* long_name[] = {"ana", "bruno"};
    game = Game("\xc3\xa9\xc3\xa9\xc3\xa9", long_name, 2, "x", NULL, 0);
    /* Room for eight bytes and the terminator. "game " takes five and the first letter two; the
       second letter would end at byte nine, so the text stops after seven bytes instead of
       splitting it. */
    char small[9];
    CHECK(vantrel_ladder_season_play(season, &game, NULL, small, sizeof small) == VANTREL_LADDER_REFUSED);
    CHECK(strcmp(small, "game \xc3\xa9") == 0);
    vantrel_ladder_season_free(season);
}

/* A plain model of the season: the sheet of each game built by its rules and
   run by vantrel_ladder_process, the points applied. */
struct Model {
    /* A player is an index below count, the same in all the arrays. */
    int count;
    char names[MAX_PLAYERS][8];
    int32_t rating[MAX_PLAYERS];
    /* A player's game counts once as a win, a loss or a disconnect, the last being gone. */
    int64_t games[MAX_PLAYERS], wins[MAX_PLAYERS], losses[MAX_PLAYERS], gone[MAX_PLAYERS];
};

/* Finds the player or adds one with the starting rating. The new player's counts are zero only
   because the whole model starts zeroed. There is no bounds check: the test's 12 names stay well
   below MAX_PLAYERS. */
static int ModelPlayer(struct Model* model, const char* name, int32_t start) {
    for (int i = 0; i < model->count; ++i)
        if (strcmp(model->names[i], name) == 0) return i;
    snprintf(model->names[model->count], sizeof model->names[0], "%s", name);
    model->rating[model->count] = start;
    return model->count++;
}

/* A xorshift state must not be zero, or it stays zero for good. The fixed value makes every run
   play the same games. */
static unsigned long long state = 88172645463325252ULL;
/* Gives 0 to below - 1; below must not be 0. */
static unsigned Random(unsigned below) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return (unsigned)(state % below);
}

/* Plays 600 random games in one season and in the model, comparing every seat after every game. A
   second season gets the same games but is replaced halfway by one built from its standings, and
   must end the same. */
static void TestAgainstModel(void) {
    enum { kPlayers = 12, kGames = 600, kStart = 1500 };
    vantrel_ladder_season* season = vantrel_ladder_season_new(kStart);
    vantrel_ladder_season* halves = vantrel_ladder_season_new(kStart);
    struct Model model = {0};
    char names[kPlayers][8];
    for (int i = 0; i < kPlayers; ++i) snprintf(names[i], sizeof names[i], "p%02d", i);
    int played_by_all = 0;
    for (int g = 0; g < kGames; ++g) {
        /* Two to four seats. */
        const size_t seats = 2 + Random(3);
        const char* players[4];
        for (size_t s = 0; s < seats; ++s) {
            /* Draws again until the name differs from those in earlier seats, since a game refuses
               a player listed twice. With 12 names for at most 4 seats this soon ends. */
            for (;;) {
                players[s] = names[Random(kPlayers)];
                size_t earlier = 0;
                while (earlier < s && strcmp(players[earlier], players[s]) != 0) ++earlier;
                if (earlier == s) break;
            }
        }
        const size_t winner = Random((unsigned)seats);
        const char* gone[1];
        size_t gone_count = 0;
        /* In about one game of five the seat after the winner disconnects. The remainder wraps it
           round: winner 3 of 4 seats gives seat 0. With two or more seats this is never the
           winner. */
        if (Random(5) == 0) gone[gone_count++] = players[(winner + 1) % seats];
        const vantrel_ladder_game game = Game(NULL, players, seats, players[winner], gone, gone_count);

        /* The model's sheet and points. */
        vantrel_ladder_sheet sheet;
        memset(&sheet, 0, sizeof sheet);
        int seat_of[4];
        for (size_t s = 0; s < seats; ++s) {
            seat_of[s] = ModelPlayer(&model, players[s], kStart);
            sheet.rating[s] = model.rating[seat_of[s]];
            /* Read before this game is counted: a player's 30th game still has status 0 and the
               31st has status 1. */
            sheet.status[s] = model.games[seat_of[s]] >= 30;
        }
        vantrel_ladder_result result;
        CHECK(vantrel_ladder_process(&sheet, &result) == VANTREL_LADDER_COMPLETED);

        vantrel_ladder_played played;
        char message[VANTREL_LADDER_MESSAGE_SIZE];
        const int outcome = vantrel_ladder_season_play(season, &game, &played, message, sizeof message);
        CHECK(outcome == VANTREL_LADDER_COMPLETED);
        if (outcome != VANTREL_LADDER_COMPLETED) fprintf(stderr, "game %d: %s\n", g + 1, message);
        CHECK(played.seats == (int32_t)seats);
        for (size_t s = 0; s < seats; ++s) {
            const int p = seat_of[s];
            /* Only the winner gains. All the others lose their row's loss points, whether they
               stayed or disconnected. */
            const int32_t points = s == winner ? result.rows[s].win_points : -result.rows[s].loss_points;
            /* Compared before the model moves on, because played.rating holds the rating before
               the game and played.after the one after it. */
            CHECK(played.rating[s] == model.rating[p] && played.status[s] == sheet.status[s]);
            CHECK(played.win_points[s] == result.rows[s].win_points && played.loss_points[s] == result.rows[s].loss_points);
            CHECK(played.win_percent[s] == result.rows[s].win_percent && played.points[s] == points);
            model.rating[p] += points;
            CHECK(played.after[s] == model.rating[p]);
            ++model.games[p];
            /* A disconnect is not counted as a loss too, though it costs the same points. */
            if (s == winner) ++model.wins[p];
            else if (gone_count && strcmp(gone[0], players[s]) == 0) ++model.gone[p];
            else ++model.losses[p];
        }
        /* Games 0 to 299 go to the first season, 300 to 599 to its successor. The exchange stands
           between the two tests, so each game is played exactly once. */
        if (g < kGames / 2) CHECK(vantrel_ladder_season_play(halves, &game, NULL, NULL, 0) == VANTREL_LADDER_COMPLETED);
        if (g == kGames / 2 - 1) {
            /* The first half's standings carried into a new season. */
            vantrel_ladder_standing first[MAX_PLAYERS];
            const ptrdiff_t n = vantrel_ladder_season_standings(halves, first, MAX_PLAYERS);
            vantrel_ladder_season* next = vantrel_ladder_season_new(kStart);
            /* Carried over in standings order, which is not the order in which the players first
               appeared; the final result must not depend on that. */
            for (ptrdiff_t i = 0; i < n; ++i)
                CHECK(vantrel_ladder_season_carry_over(next, &first[i], NULL, 0) == VANTREL_LADDER_COMPLETED);
            vantrel_ladder_season_free(halves);  /* the names were copied */
            halves = next;
        }
        if (g >= kGames / 2) CHECK(vantrel_ladder_season_play(halves, &game, NULL, NULL, 0) == VANTREL_LADDER_COMPLETED);
    }
    for (int p = 0; p < model.count; ++p) played_by_all += model.games[p] >= 30;
    /* Makes sure that status 1 was really reached, or the comparison would have covered only half
       the rule. On average a player has about 150 games. */
    CHECK(played_by_all > 0);

    vantrel_ladder_standing whole[MAX_PLAYERS], split[MAX_PLAYERS];
    const ptrdiff_t n = vantrel_ladder_season_standings(season, whole, MAX_PLAYERS);
    /* An equal count also means that the ModelPlayer lookups below find existing players instead
       of adding new ones. */
    CHECK(n == model.count && vantrel_ladder_season_standings(halves, split, MAX_PLAYERS) == n);
    CHECK(vantrel_ladder_season_games(season) == kGames && vantrel_ladder_season_players(season) == (size_t)n);
    for (ptrdiff_t i = 0; i < n; ++i) {
        const int p = ModelPlayer(&model, whole[i].player, kStart);
        /* Ranks run from 1 without sharing, even between equal ratings, and change is measured
           from the starting rating. */
        CHECK(whole[i].rank == i + 1 && whole[i].rating == model.rating[p] && whole[i].change == model.rating[p] - kStart);
        CHECK(whole[i].games == model.games[p] && whole[i].wins == model.wins[p]);
        CHECK(whole[i].losses == model.losses[p] && whole[i].disconnects == model.gone[p]);
        CHECK(whole[i].status == (model.games[p] >= 30) && whole[i].player_length == strlen(whole[i].player));
        /* Highest rating first, equal ratings by name in byte order. The strict comparison also
           rules out a player listed twice. */
        if (i > 0)
            CHECK(whole[i - 1].rating > whole[i].rating ||
                  (whole[i - 1].rating == whole[i].rating && strcmp(whole[i - 1].player, whole[i].player) < 0));
        /* The two halves as one season. */
        CHECK(strcmp(split[i].player, whole[i].player) == 0 && split[i].rating == whole[i].rating);
        /* Rating and counts must survive the carry-over; change is not compared between the two
           seasons. */
        CHECK(split[i].games == whole[i].games && split[i].wins == whole[i].wins);
        CHECK(split[i].losses == whole[i].losses && split[i].disconnects == whole[i].disconnects);
    }
    vantrel_ladder_season_free(season);
    vantrel_ladder_season_free(halves);
}

static void TestDuelsAndStatus(void) {
    /* Two new players at 1000: 50% each, 25 points either way. */
    vantrel_ladder_season* season = vantrel_ladder_season_new(1000);
    const char* duel[] = {"ana", "bruno"};
    /* The player list serves as the disconnected list too; the count of 1 takes only its first
       name, "ana". */
    vantrel_ladder_game game = Game("1", duel, 2, "bruno", duel, 1);
    vantrel_ladder_played played;
    CHECK(vantrel_ladder_season_play(season, &game, &played, NULL, 0) == VANTREL_LADDER_COMPLETED);
    CHECK(played.points[0] == -25 && played.points[1] == 25 && played.win_percent[0] == 50);
    vantrel_ladder_standing s[2];
    CHECK(vantrel_ladder_season_standings(season, s, 2) == 2);
    CHECK(strcmp(s[0].player, "bruno") == 0 && s[0].rating == 1025 && s[0].change == 25 && s[0].wins == 1);
    CHECK(strcmp(s[1].player, "ana") == 0 && s[1].rating == 975 && s[1].change == -25 && s[1].disconnects == 1);
    /* The disconnect took 25 points but left losses at 0. One game is far from 30, so the status
       is still 0. */
    CHECK(s[1].losses == 0 && s[1].games == 1 && s[0].status == 0);
    /* The status counts the games before the game: 30 of them make 1. */
    Carry(season, "vet", 1000, 29);
    const char* vet[] = {"vet", "ana"};
    game = Game("2", vet, 2, "vet", NULL, 0);
    CHECK(vantrel_ladder_season_play(season, &game, &played, NULL, 0) == VANTREL_LADDER_COMPLETED);
    CHECK(played.status[0] == 0);
    /* The same game with the same id is accepted twice: ids need not be unique. */
    CHECK(vantrel_ladder_season_play(season, &game, &played, NULL, 0) == VANTREL_LADDER_COMPLETED);
    CHECK(played.status[0] == 1 && played.status[1] == 0);
    /* A carried-over player refused: nothing changes. */
    char message[VANTREL_LADDER_MESSAGE_SIZE];
    /* Zeroed, so that each case below has one fault only. */
    vantrel_ladder_standing again = {0};
    again.player = "vet";
    again.player_length = 3;
    CHECK(vantrel_ladder_season_carry_over(season, &again, message, sizeof message) == VANTREL_LADDER_REFUSED);
    CHECK(strcmp(message, "status line 2: \"vet\" is listed twice") == 0);
    /* Also three letters long, so player_length still fits. */
    again.player = "new";
    again.wins = -1;
    CHECK(vantrel_ladder_season_carry_over(season, &again, message, sizeof message) == VANTREL_LADDER_REFUSED);
    CHECK(strcmp(message, "status line 2: a count is negative") == 0);
    /* The count is made valid again, so that the refusal below can only come from the rating. */
    again.wins = 0;
    again.rating = INT32_MIN;
    CHECK(vantrel_ladder_season_carry_over(season, &again, message, sizeof message) == VANTREL_LADDER_REFUSED);
    CHECK(strcmp(message, "status line 2: \"rating\" is out of range") == 0);
    /* "ana", "bruno" and "vet"; the refused "new" was not added. */
    CHECK(vantrel_ladder_season_players(season) == 3);
    vantrel_ladder_season_free(season);
}

static void TestChart(void) {
    vantrel_ladder_season* season = vantrel_ladder_season_new(1000);
    /* The second name consists of characters that XML must escape, for the check of the chart's
       text below. */
    const char* followed[] = {"ana", "<&>"};
    /* Following has to be set up before the first game. */
    CHECK(vantrel_ladder_season_follow(season, followed, 2) == VANTREL_LADDER_COMPLETED);
    const char* three[] = {"ana", "bruno", "<&>"};
    vantrel_ladder_game game = Game(NULL, three, 3, "ana", NULL, 0);
    for (int i = 0; i < 3; ++i) CHECK(vantrel_ladder_season_play(season, &game, NULL, NULL, 0) == VANTREL_LADDER_COMPLETED);
    /* Too late to follow now. */
    CHECK(vantrel_ladder_season_follow(season, followed, 1) == VANTREL_LADDER_INVALID_ARGUMENT);
    vantrel_ladder_point points[8];
    /* Three games give four points: the starting rating as game 0, then one after each game. */
    CHECK(vantrel_ladder_season_history(season, "ana", points, 8) == 4);
    CHECK(points[0].game == 0 && points[0].rating == 1000 && points[3].game == 3);
    vantrel_ladder_standing s[3];
    CHECK(vantrel_ladder_season_standings(season, s, 3) == 3);
    CHECK(strcmp(s[0].player, "ana") == 0 && points[3].rating == s[0].rating);
    /* A player who is not followed and one who does not exist both give 0, not an error. */
    CHECK(vantrel_ladder_season_history(season, "bruno", points, 8) == 0);
    CHECK(vantrel_ladder_season_history(season, "nobody", points, 8) == 0);

    /* A null buffer of size 0 asks for the length alone. The terminator is not included, hence the
       + 1 for the allocation and the size below. */
    const ptrdiff_t length = vantrel_ladder_season_svg(season, 10, NULL, 0);
    CHECK(length > 100);
    char* svg = malloc((size_t)length + 1);
    CHECK(vantrel_ladder_season_svg(season, 10, svg, (size_t)length + 1) == length);
    CHECK(strlen(svg) == (size_t)length && strncmp(svg, "<?xml", 5) == 0);
    /* The followed name must appear escaped, and "bruno", who played but is not followed, must not
       appear at all. */
    CHECK(strstr(svg, "&lt;&amp;&gt;") != NULL && strstr(svg, "bruno") == NULL);
    CHECK(strstr(svg, "<polyline") != NULL);
    /* Five characters and the terminator. A short buffer gets a terminated beginning, while the
       return value is still the full length. */
    char cut[6];
    CHECK(vantrel_ladder_season_svg(season, 10, cut, sizeof cut) == length && strcmp(cut, "<?xml") == 0);
    free(svg);
    vantrel_ladder_season_free(season);
}

/* Covers arguments that are malformed in themselves, such as null pointers and broken UTF-8. They
   give INVALID_ARGUMENT, unlike the well-formed games that break a rule and give REFUSED. */
static void TestInvalidCalls(void) {
    vantrel_ladder_season* season = vantrel_ladder_season_new(1000);
    const char* bad_utf8[] = {"ana", "\xff"};
    const char* with_null[] = {"ana", NULL};
    const char* duel[] = {"ana", "bruno"};
    /* In order: a player's name that is not UTF-8, a null name, a null player list, a null
       disconnected list with a count of 1, then an id and a winner that end in the middle of a
       character. */
    vantrel_ladder_game games[] = {
        Game(NULL, bad_utf8, 2, "ana", NULL, 0), Game(NULL, with_null, 2, "ana", NULL, 0),
        Game(NULL, NULL, 2, "ana", NULL, 0),     Game(NULL, duel, 2, "ana", NULL, 1),
        Game("\xc3", duel, 2, "ana", NULL, 0),   Game(NULL, duel, 2, "\xc3", NULL, 0),
    };
    char message[VANTREL_LADDER_MESSAGE_SIZE];
    for (size_t i = 0; i < sizeof games / sizeof games[0]; ++i)
        CHECK(vantrel_ladder_season_play(season, &games[i], NULL, message, sizeof message) ==
              VANTREL_LADDER_INVALID_ARGUMENT);
    CHECK(strcmp(message, "line 1: a name is missing or not valid UTF-8") == 0);
    CHECK(vantrel_ladder_season_play(NULL, &games[3], NULL, NULL, 0) == VANTREL_LADDER_INVALID_ARGUMENT);
    CHECK(vantrel_ladder_season_play(season, NULL, NULL, NULL, 0) == VANTREL_LADDER_INVALID_ARGUMENT);
    /* Valid names such as "ana" stood beside the bad ones, yet no player was added. */
    CHECK(vantrel_ladder_season_games(season) == 0 && vantrel_ladder_season_players(season) == 0);
    vantrel_ladder_standing nul = {0};
    /* The length covers the NUL in the middle, so the name has to be rejected by its content and
       not cut to "a". */
    nul.player = "a\0b";
    nul.player_length = 3;
    CHECK(vantrel_ladder_season_carry_over(season, &nul, NULL, 0) == VANTREL_LADDER_INVALID_ARGUMENT);
    CHECK(vantrel_ladder_season_carry_over(season, NULL, NULL, 0) == VANTREL_LADDER_INVALID_ARGUMENT);
    /* Null standings are an error only if room is claimed for them: with a size of 0 the call
       gives the count, here 0. */
    CHECK(vantrel_ladder_season_standings(NULL, NULL, 0) == -1 && vantrel_ladder_season_standings(season, NULL, 1) == -1);
    CHECK(vantrel_ladder_season_standings(season, NULL, 0) == 0);
    CHECK(vantrel_ladder_season_svg(NULL, 10, NULL, 0) == -1 && vantrel_ladder_season_history(season, NULL, NULL, 0) == -1);
    CHECK(vantrel_ladder_season_follow(season, with_null, 2) == VANTREL_LADDER_INVALID_ARGUMENT);
    vantrel_ladder_season_free(season);
    /* A null season may be freed, as with free(). */
    vantrel_ladder_season_free(NULL);
}

/* For each rounding mode, plays a game and measures the chart under that mode, then does the same
   in a new season under round to nearest and compares. */
static void TestCallersRoundingKept(void) {
    /* The season's numbers do not follow the caller's rounding, which is
       given back. */
    const int modes[] = {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    for (size_t m = 0; m < sizeof modes / sizeof modes[0]; ++m) {
        vantrel_ladder_season* season = vantrel_ladder_season_new(1000);
        const char* four[] = {"a", "b", "c", "d"};
        const vantrel_ladder_game game = Game(NULL, four, 4, "a", NULL, 0);
        vantrel_ladder_played played;
        CHECK(fesetround(modes[m]) == 0);
        const int outcome = vantrel_ladder_season_play(season, &game, &played, NULL, 0);
        const ptrdiff_t svg = vantrel_ladder_season_svg(season, 10, NULL, 0);
        /* Asked before the mode is put back below, or it would only show the test's own setting. */
        CHECK(fegetround() == modes[m]);
        fesetround(FE_TONEAREST);
        /* Four equal players: the winner gains 37 and the second seat loses 12, whatever the mode
           was. */
        CHECK(outcome == VANTREL_LADDER_COMPLETED && played.points[0] == 37 && played.points[1] == -12);
        vantrel_ladder_season_free(season);
        season = vantrel_ladder_season_new(1000);
        CHECK(vantrel_ladder_season_play(season, &game, NULL, NULL, 0) == VANTREL_LADDER_COMPLETED);
        /* Compares the charts' lengths, which would differ if rounding changed the number of
           digits in a coordinate. */
        CHECK(vantrel_ladder_season_svg(season, 10, NULL, 0) == svg);
        vantrel_ladder_season_free(season);
    }
}

/* A season file read whole: the same standings as its games played one by
   one, the CSV answered in the file's own form, and a refusal naming the
   line with the games before it kept. */
static void TestFiles(void) {
    /* The same two games as the CSV below and the games array, so all three must stay in step when
       one is changed. */
    static const char jsonl[] =
        "{\"game\": \"g1\", \"players\": [\"ana\", \"bruno\"], \"winner\": \"ana\"}\n"
        "{\"game\": \"g2\", \"players\": [\"ana\", \"bruno\", \"cid\", \"davi\"], \"winner\": \"cid\", "
        "\"disconnected\": [\"davi\"]}\n";
    /* Uses semicolons and CRLF on purpose, to check that both return in the output. Empty cells
       stand for unused seats and for no disconnects. */
    static const char csv[] =
        "game;player1;player2;player3;player4;winner;disconnected\r\n"
        "g1;ana;bruno;;;ana;\r\n"
        "g2;ana;bruno;cid;davi;cid;davi\r\n";
    const char* duel[] = {"ana", "bruno"};
    const char* four[] = {"ana", "bruno", "cid", "davi"};
    const char* gone[] = {"davi"};
    vantrel_ladder_game games[] = {Game("g1", duel, 2, "ana", NULL, 0), Game("g2", four, 4, "cid", gone, 1)};
    vantrel_ladder_season* played = vantrel_ladder_season_new(1000);
    for (size_t i = 0; i < 2; ++i)
        CHECK(vantrel_ladder_season_play(played, &games[i], NULL, NULL, 0) == VANTREL_LADDER_COMPLETED);
    char want[512], got[512], message[VANTREL_LADDER_MESSAGE_SIZE];
    /* The text begins with the number of games, so a file with a game read twice or skipped would
       differ even if the ratings agreed. */
    StandingsText(played, want, sizeof want);

    const char* files[] = {jsonl, csv};
    for (size_t f = 0; f < 2; ++f) {
        vantrel_ladder_season* season = vantrel_ladder_season_new(1000);
        CHECK(vantrel_ladder_season_read(season, files[f], strlen(files[f]), message, sizeof message) ==
              VANTREL_LADDER_COMPLETED);
        StandingsText(season, got, sizeof got);
        CHECK(strcmp(got, want) == 0);
        char table[1024];
        const ptrdiff_t n = vantrel_ladder_season_write(season, VANTREL_LADDER_STANDINGS_CSV, table, sizeof table);
        /* The returned length leaves out the terminator, and the buffer is large enough for the
           whole table. */
        CHECK(n > 0 && (size_t)n == strlen(table));
        /* JSON Lines in: plain CSV out; CSV in: its separator and line ends. */
        CHECK(strstr(table, f == 0 ? "rank,player," : "rank;player;") == table);
        CHECK((strstr(table, "\r\n") != NULL) == (f == 1));
        CHECK(vantrel_ladder_season_write(season, VANTREL_LADDER_STANDINGS_JSON_LINES, table, sizeof table) > 0);
        /* "cid" leads: "ana" won the first game but lost points in the second, which "cid" won.
           The - 1 below leaves the terminator out of the comparison. */
        static const char first[] = "{\"player\": \"cid\", ";
        CHECK(strncmp(table, first, sizeof first - 1) == 0);
        /* 7 stands for an unknown format, which gives -1. */
        CHECK(vantrel_ladder_season_write(season, 7, table, sizeof table) == -1);
        vantrel_ladder_season_free(season);
    }

    /* Line 2 is no game: the first stays played. */
    static const char broken[] = "{\"players\": [\"ana\", \"bruno\"], \"winner\": \"ana\"}\n{\"players\": [\"ana\"]}\n";
    vantrel_ladder_season* season = vantrel_ladder_season_new(1000);
    CHECK(vantrel_ladder_season_read(season, broken, strlen(broken), message, sizeof message) == VANTREL_LADDER_REFUSED);
    /* Only the line prefix is compared; the wording after it is free to change. */
    CHECK(strncmp(message, "line 2: ", 8) == 0);
    /* Reading is not all or nothing: games before the refused line count, although the call as a
       whole reports a refusal. */
    CHECK(vantrel_ladder_season_games(season) == 1);
    /* A null text of length 0 is an empty file and completes, even in a season that has just
       refused a line. With a length of 1 it is invalid. */
    CHECK(vantrel_ladder_season_read(season, NULL, 0, NULL, 0) == VANTREL_LADDER_COMPLETED);
    CHECK(vantrel_ladder_season_read(season, NULL, 1, NULL, 0) == VANTREL_LADDER_INVALID_ARGUMENT);
    CHECK(vantrel_ladder_season_read(NULL, broken, 1, NULL, 0) == VANTREL_LADDER_INVALID_ARGUMENT);
    vantrel_ladder_season_free(season);
    vantrel_ladder_season_free(played);
}

/* Needs no table of known runs, unlike the ladder test: every expected value is written above or
   comes from the model. Each test makes its own seasons, so the order does not matter for them. */
int main(void) {
    TestRefusedGames();
    TestAgainstModel();
    TestDuelsAndStatus();
    TestChart();
    TestInvalidCalls();
    TestFiles();
    TestCallersRoundingKept();
    return CheckResult();
}
