/* A long season through the library's C interface (bench/season.sh): the
   games made up from a seed, written as JSON Lines for ladder-calc season,
   then replayed by vantrel_ladder_season_play, timed in CPU seconds; the
   standings written as ladder-calc season --jsonl writes them, to compare.

     season_bench GAMES PLAYERS GAMES.jsonl STANDINGS.jsonl */
#include <vantrel/ladder.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "cpu_seconds.h"


/* Must never be zero, because shifts and exclusive-ors would keep it zero for good. Being fixed,
   it gives the same games for the same arguments. */
static unsigned long long state = 0x9E3779B97F4A7C15ULL;
static unsigned Random(unsigned below) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    /* The result lies in 0 to below - 1, so below must not be 0. */
    return (unsigned)(state % below);
}

/* A game: seats, the players' indices, the winner's seat, a disconnected
   seat or -1. */
struct Game {
    unsigned char seats, winner;
    signed char gone;
    unsigned players[4];
};

int main(int argc, char** argv) {
    if (argc != 5) {
        fprintf(stderr, "usage: season_bench GAMES PLAYERS GAMES.jsonl STANDINGS.jsonl\n");
        return 2;
    }
    const size_t count = strtoul(argv[1], NULL, 10);
    const unsigned players = (unsigned)strtoul(argv[2], NULL, 10);
    /* Sixteen bytes hold the longest name: "p", up to ten digits of a 32-bit index, and the
       terminating zero. */
    char (*names)[16] = malloc(players * sizeof *names);
    struct Game* games = malloc(count * sizeof *games);
    /* A game can seat four different players, so with fewer than four the redrawing below could go
       on forever. */
    if (!names || !games || players < 4) return 2;
    for (unsigned p = 0; p < players; ++p) snprintf(names[p], sizeof names[p], "p%05u", p);

    /* Duels, threes and fours alike; one game in ten with a disconnect. */
    FILE* out = fopen(argv[3], "w");
    if (!out) return 2;
    for (size_t g = 0; g < count; ++g) {
        struct Game* game = &games[g];
        /* Random(3) gives 0 to 2, hence two to four seats. */
        game->seats = (unsigned char)(2 + Random(3));
        for (unsigned s = 0; s < game->seats; ++s) {
            /* Draws again until the player differs from all in the earlier seats; the scan reaches
               s only when none matches. */
            for (;;) {
                game->players[s] = Random(players);
                unsigned earlier = 0;
                while (earlier < s && game->players[earlier] != game->players[s]) ++earlier;
                if (earlier == s) break;
            }
        }
        game->winner = (unsigned char)Random(game->seats);
        /* The seat after the winner's, wrapping round: with four seats and winner 3 it is seat 0.
           With at least two seats it is never the winner. */
        game->gone = Random(10) == 0 ? (signed char)((game->winner + 1) % game->seats) : -1;
        fprintf(out, "{\"game\": \"g%zu\", \"players\": [", g + 1);
        for (unsigned s = 0; s < game->seats; ++s) fprintf(out, "%s\"%s\"", s ? ", " : "", names[game->players[s]]);
        fprintf(out, "], \"winner\": \"%s\", \"disconnected\": [", names[game->players[game->winner]]);
        if (game->gone >= 0) fprintf(out, "\"%s\"", names[game->players[(unsigned)game->gone]]);
        fprintf(out, "]}\n");
    }
    /* Closing flushes the buffered lines, so a failed write shows up here, before the replay is
       timed. */
    if (fclose(out) != 0) return 2;

    /* The timed part covers creating the season, building ids and seat lists, playing all games
       and fetching the standings, but no file output. */
    const double start = CpuSeconds();
    vantrel_ladder_season* season = vantrel_ladder_season_new(1000);
    char ids[32], message[VANTREL_LADDER_MESSAGE_SIZE];
    for (size_t g = 0; g < count; ++g) {
        const struct Game* game = &games[g];
        const char* seats[4];
        for (unsigned s = 0; s < game->seats; ++s) seats[s] = names[game->players[s]];
        /* Points to the same name as in seats. With nobody gone, the list passed below has length
           0 and its one NULL entry does not count. */
        const char* gone = game->gone >= 0 ? seats[(unsigned)game->gone] : NULL;
        /* Numbered from g1, matching the ids written to the games file. */
        snprintf(ids, sizeof ids, "g%zu", g + 1);
        const vantrel_ladder_game played = {ids, seats, game->seats, seats[game->winner], &gone, gone ? 1 : 0};
        /* The first game that does not complete ends the program, since standings from a partial
           season could not be compared. */
        if (vantrel_ladder_season_play(season, &played, NULL, message, sizeof message) != VANTREL_LADDER_COMPLETED) {
            fprintf(stderr, "%s\n", message);
            return 1;
        }
    }
    const size_t n = vantrel_ladder_season_players(season);
    vantrel_ladder_standing* standings = malloc(n * sizeof *standings);
    /* The call must fill exactly as many rows as the season reported players. */
    if (!standings || vantrel_ladder_season_standings(season, standings, n) != (ptrdiff_t)n) return 2;
    const double seconds = CpuSeconds() - start;

    out = fopen(argv[4], "w");
    if (!out) return 2;
    for (size_t i = 0; i < n; ++i) {
        const vantrel_ladder_standing* s = &standings[i];
        fprintf(out,
                "{\"player\": \"%s\", \"rating\": %d, \"games\": %lld, \"wins\": %lld, \"losses\": %lld, "
                "\"disconnects\": %lld, \"change\": %lld, \"rank\": %lld, \"status\": \"%s\"}\n",
                s->player, s->rating, (long long)s->games, (long long)s->wins, (long long)s->losses,
                (long long)s->disconnects, (long long)s->change, (long long)s->rank,
                s->status ? "MAIS de 30 jogos" : "MENOS de 30 jogos");
    }
    if (fclose(out) != 0) return 2;
    printf("C interface: %zu games, %zu players: %.2f s CPU (%.0f ns a game)\n", count, n, seconds,
           seconds / (double)count * 1e9);
    vantrel_ladder_season_free(season);
    free(standings);
    free(games);
    free(names);
    return 0;
}
