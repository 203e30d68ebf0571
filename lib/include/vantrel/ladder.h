/*
 * Vantrel's Ladder System as a library: the calculator's Process command for
 * programs written in any language that can call C.
 *
 * A sheet is what the calculator's window holds: four rows, each with a rating
 * (a text exactly as typed, or an integer) and a games-played status (0: fewer
 * than 30 games, 1: more than 30). Processing a sheet gives, for every row the
 * calculator writes, the points the row's player gains by winning, loses by
 * losing, and the chance of winning in whole percent, as numbers and as the
 * window's texts ("12", "37", "76%"). A failure ends the run: a rating text that
 * is not an integer ("'abc' is not a valid integer value") before any row is
 * written, or an arithmetic overflow ("Floating point overflow") in the row
 * being evaluated, the rows written before it kept. A sheet without a match
 * (row 3 rated 0 while row 4 is not) writes no row and is no failure: its
 * outcome is VANTREL_LADDER_NO_ROW_EVALUATED.
 *
 * The results are those of the calculator to the last bit: every call sets the
 * floating-point environment the arithmetic needs on the calling thread and
 * puts the caller's back (control words, status flags) before it returns, on
 * every way out. The library keeps no state but a season's (see
 * vantrel_ladder_season below): any number of threads may call it at once. No
 * C++ exception leaves it.
 *
 * Example:
 *
 *     vantrel_ladder_sheet sheet = {0};           // every rating 0, status 0
 *     vantrel_ladder_set_text(&sheet, 0, "1200"); // rows 1 and 2 as typed
 *     vantrel_ladder_set_text(&sheet, 1, "1000");
 *     sheet.status[0] = 1;
 *     vantrel_ladder_result result;
 *     if (vantrel_ladder_process(&sheet, &result) == VANTREL_LADDER_COMPLETED)
 *         printf("%s %s %s\n", result.rows[0].win_text,
 *                result.rows[0].loss_text, result.rows[0].prob_text);  // 7 22 76%
 *     else
 *         fprintf(stderr, "%s\n", result.message);
 */
#ifndef VANTREL_LADDER_H
#define VANTREL_LADDER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#  if defined(VANTREL_LADDER_BUILDING)
#    define VANTREL_LADDER_API __declspec(dllexport)
#  else
#    define VANTREL_LADDER_API __declspec(dllimport)
#  endif
#else
#  define VANTREL_LADDER_API __attribute__((visibility("default")))
#endif

/* VANTREL_LADDER_VERSION_MAJOR, _MINOR and _PATCH: the project's version. */
#include "vantrel/ladder_version.h"

/* The library's version, "MAJOR.MINOR.PATCH", and as 10000 * major + 100 * minor + patch. */
VANTREL_LADDER_API const char* vantrel_ladder_version(void);
VANTREL_LADDER_API int vantrel_ladder_version_number(void);

/* How a run ended. */
typedef enum vantrel_ladder_outcome_kind {
    VANTREL_LADDER_COMPLETED = 0,
    /* A rating text is not an integer: nothing was written. */
    VANTREL_LADDER_CONVERSION_ERROR = 1,
    /* The arithmetic overflowed in a row: the rows before it were written. */
    VANTREL_LADDER_FLOAT_OVERFLOW = 2,
    /* Any other failure of the arithmetic (none is known to occur). */
    VANTREL_LADDER_OTHER_FAILURE = 3,
    /* Not a failure: the sheet has no match (row 3 rated 0 while row 4 is
       not), so the run wrote no row, as the window writes none. message holds
       ladder-calc's words for it ("no row evaluated: ..."), display_text is
       empty (the window shows no error box), failed_row is 0. */
    VANTREL_LADDER_NO_ROW_EVALUATED = 4,
    /* A season's game or carried-over player breaks a rule of the season
       (see vantrel_ladder_season_play): the season is as it was before the
       call, and the message names the game and the rule. */
    VANTREL_LADDER_REFUSED = 5,
    /* The call itself was wrong (see each function); nothing was run. */
    VANTREL_LADDER_INVALID_ARGUMENT = -1,
    /* Memory ran out; nothing is known of the run. */
    VANTREL_LADDER_OUT_OF_MEMORY = -2
} vantrel_ladder_outcome_kind;

/*
 * One sheet. Rows are indexed 0 to 3 (row N is index N - 1). A sheet set to all
 * zero bytes is the window's fresh sheet: every rating 0, every status 0.
 */
typedef struct vantrel_ladder_sheet {
    /* Row N's rating as typed, UTF-8, rating_length[N] bytes (no NUL needed;
       it must hold none). NULL: the row's rating is rating[N]. */
    const char* rating_text[4];
    size_t rating_length[4];
    /* Row N's rating as an integer, used where rating_text[N] is NULL: the
       run reads its decimal text, as ladder-calc reads an integer rating
       (so INT32_MIN, whose decimal text the calculator rejects, fails to
       convert, as "-2147483648" typed does). */
    int32_t rating[4];
    /* Row N's status: 0 fewer than 30 games, 1 more than 30. */
    int32_t status[4];
} vantrel_ladder_sheet;

/* Sets rating_text[row] to a NUL-terminated text (its length counted). */
VANTREL_LADDER_API void vantrel_ladder_set_text(vantrel_ladder_sheet* sheet, int row, const char* text);

/* A written row: numbers, and the three texts the window shows for them. */
typedef struct vantrel_ladder_row {
    int32_t win_points;
    int32_t loss_points;
    int32_t win_percent;
    char win_text[12];   /* NUL-terminated, e.g. "12" */
    char loss_text[12];  /* e.g. "37" */
    char prob_text[16];  /* e.g. "76%" */
} vantrel_ladder_row;

/* Writes the three texts of a row from its numbers, as a run writes them:
   for the rows a batch gives as numbers alone. NULL: nothing. */
VANTREL_LADDER_API void vantrel_ladder_row_texts(vantrel_ladder_row* row);

/* The longest message in bytes (4096 characters of up to four bytes) and the
   room its buffers have: the message, a final "." and a NUL. */
#define VANTREL_LADDER_MESSAGE_MAX 16384
#define VANTREL_LADDER_MESSAGE_SIZE (VANTREL_LADDER_MESSAGE_MAX + 2)

typedef struct vantrel_ladder_result {
    /* How the run ended, as the function returned it. */
    int32_t outcome;
    /* Bit N set when row index N (row N + 1) was written in this run. */
    uint32_t rows_written;
    /* The written rows; the others are left as they were. */
    vantrel_ladder_row rows[4];
    /* The row the run stopped at, 1 to 4: the first rating that does not
       convert, or the row whose arithmetic overflowed. 0 when it did not fail
       (completed, or no row evaluated). */
    int32_t failed_row;
    /* The failure's message, NUL-terminated (empty when it completed), exactly
       as ladder-calc reports it in "error"; for VANTREL_LADDER_NO_ROW_EVALUATED
       the words ladder-calc writes to its standard error. */
    size_t message_length;
    char message[VANTREL_LADDER_MESSAGE_SIZE];
    /* The same failure as the calculator's error box shows it (the message
       with a final "." where due); empty when no box is shown. */
    size_t display_length;
    char display_text[VANTREL_LADDER_MESSAGE_SIZE];
} vantrel_ladder_result;

/*
 * Runs the Process command on one sheet. Returns the outcome (also in
 * result->outcome). VANTREL_LADDER_INVALID_ARGUMENT: sheet or result NULL, a
 * status other than 0 or 1, a rating text that is not valid UTF-8 or that
 * holds a NUL; then result says nothing but its outcome.
 */
VANTREL_LADDER_API int vantrel_ladder_process(const vantrel_ladder_sheet* sheet, vantrel_ladder_result* result);

/* A sheet's outcome in a batch: the rows' numbers without texts or message. */
typedef struct vantrel_ladder_summary {
    int8_t outcome;        /* vantrel_ladder_outcome_kind */
    uint8_t rows_written;  /* as in vantrel_ladder_result */
    int8_t failed_row;     /* as in vantrel_ladder_result */
    int8_t reserved;
    int32_t win_points[4];   /* rows not written: 0 */
    int32_t loss_points[4];
    int32_t win_percent[4];
} vantrel_ladder_summary;

/*
 * Runs count sheets, each as vantrel_ladder_process would, into summaries[i]:
 * an invalid sheet gets VANTREL_LADDER_INVALID_ARGUMENT and the others still
 * run. The failure's message of a sheet is what vantrel_ladder_process gives
 * for it. A sheet of four integer ratings (no rating_text) runs fastest: its
 * match alone, without the texts. Returns the number of sheets that completed (VANTREL_LADDER_COMPLETED;
 * a sheet without a row evaluated is not counted); -1 when sheets or
 * summaries is NULL (with count above 0), -2 when memory ran out (the
 * summaries from the one that could not run on then say nothing).
 */
VANTREL_LADDER_API ptrdiff_t vantrel_ladder_process_many(const vantrel_ladder_sheet* sheets, size_t count,
                                                         vantrel_ladder_summary* summaries);

/*
 * Runs count sheets of integer ratings given as columns, each as
 * vantrel_ladder_process_many runs a sheet of those integers (no texts):
 * ratings[4 * i + r] and statuses[4 * i + r] are sheet i's row r + 1
 * (statuses NULL: every status 0). Sheet i's outcome, rows_written and
 * failed_row go to outcomes[i], rows_written[i] and failed_rows[i], as in
 * vantrel_ladder_summary, its rows' numbers to win_points, loss_points and
 * win_percent[4 * i + r] (0 for a row not written); a status other than 0 or
 * 1 makes its sheet VANTREL_LADDER_INVALID_ARGUMENT. Returns as
 * vantrel_ladder_process_many does; -1 when a pointer but statuses is NULL.
 */
VANTREL_LADDER_API ptrdiff_t vantrel_ladder_process_columns(const int32_t* ratings, const int32_t* statuses,
                                                            size_t count, int8_t* outcomes, uint8_t* rows_written,
                                                            int8_t* failed_rows, int32_t* win_points,
                                                            int32_t* loss_points, int32_t* win_percent);

/*
 * A season: games played one after another, each the Process command on the
 * sheet of its players (rows 1 to n in the order listed, each rated as the
 * player stands then, status 1 once the player has 30 games or more before
 * it). The winner gains its row's win points, every other player loses its
 * row's loss points. ladder-calc season replays the same way.
 *
 * Names are NUL-terminated UTF-8. A season is used by one thread at a time;
 * seasons of their own may be played on any number of threads at once. Every
 * call keeps the caller's floating-point environment, as vantrel_ladder_process
 * does, and no C++ exception leaves it.
 *
 * Example:
 *
 *     vantrel_ladder_season* season = vantrel_ladder_season_new(1000);
 *     const char* players[] = {"ana", "bruno"};
 *     vantrel_ladder_game game = {"g1", players, 2, "ana", NULL, 0};
 *     char message[VANTREL_LADDER_MESSAGE_SIZE];
 *     if (vantrel_ladder_season_play(season, &game, NULL, message, sizeof message) != VANTREL_LADDER_COMPLETED)
 *         fprintf(stderr, "%s\n", message);   // e.g. game g1: no winner
 *     vantrel_ladder_standing standings[2];
 *     ptrdiff_t n = vantrel_ladder_season_standings(season, standings, 2);
 *     for (ptrdiff_t i = 0; i < n; ++i)
 *         printf("%s %d\n", standings[i].player, standings[i].rating);   // ana 1025, bruno 975
 *     vantrel_ladder_season_free(season);
 */
typedef struct vantrel_ladder_season vantrel_ladder_season;

/* A new season whose new players start at start_rating (1000 is the usual).
   NULL when memory ran out. */
VANTREL_LADDER_API vantrel_ladder_season* vantrel_ladder_season_new(int32_t start_rating);
/* Frees the season and everything it gave (NULL: nothing). */
VANTREL_LADDER_API void vantrel_ladder_season_free(vantrel_ladder_season* season);

/* One game. */
typedef struct vantrel_ladder_game {
    /* The game's id, named in a refusal ("game g1: ..."). NULL or empty: the
       game is named by its 1-based index in the season, the games played
       before it plus one ("line 3: ..."), as ladder-calc names a game
       without an id by its line. */
    const char* id;
    /* The players, in sheet order: 2 to 4 (any other count is refused). */
    const char* const* players;
    size_t player_count;
    /* The winner, one of the players; NULL or empty: refused, no winner. */
    const char* winner;
    /* Players who disconnected (they lose); NULL with a count of 0: none. */
    const char* const* disconnected;
    size_t disconnected_count;
} vantrel_ladder_game;

/* What a game played did, for a game log: its sheet, every row's numbers
   and the points applied. Rows beyond the game's players are 0. */
typedef struct vantrel_ladder_played {
    int32_t seats;           /* the game's players, 2 to 4 */
    int32_t rating[4];       /* each row's rating on the sheet */
    int32_t status[4];       /* each row's status on the sheet, 0 or 1 */
    int32_t win_points[4];   /* each row's numbers as the run wrote them */
    int32_t loss_points[4];
    int32_t win_percent[4];
    int32_t points[4];       /* applied: + the winner's win, - each other's loss */
    int32_t after[4];        /* each player's rating after the game */
} vantrel_ladder_played;

/*
 * Plays a game. VANTREL_LADDER_COMPLETED: applied, and played (unless NULL)
 * holds its numbers. VANTREL_LADDER_REFUSED: the game breaks a rule and
 * nothing changed; message (unless NULL; message_size bytes, best
 * VANTREL_LADDER_MESSAGE_SIZE, cut at a character's end) says which, as
 * ladder-calc season does: "game g1: the winner \"x\" is not a player of the
 * game". The rules: 2 to 4 players, none empty nor listed twice; a winner
 * among them; each disconnected player one of them and not the winner; the
 * sheet's run completes (a rating that overflows it is refused with the
 * run's message) and writes a row for every player (a rating of 0 that
 * leaves a seat empty is refused); no rating leaves the range of int32_t.
 * VANTREL_LADDER_INVALID_ARGUMENT: season or game NULL, a NULL list with a
 * count above 0, a NULL name among them, or a name not valid UTF-8; nothing
 * changed. VANTREL_LADDER_OUT_OF_MEMORY: the season is to be freed only.
 */
VANTREL_LADDER_API int vantrel_ladder_season_play(vantrel_ladder_season* season, const vantrel_ladder_game* game,
                                                  vantrel_ladder_played* played, char* message, size_t message_size);

/* A player in the standings, and a player carried over into a season. */
typedef struct vantrel_ladder_standing {
    int64_t rank;        /* 1 for the highest rating */
    int64_t change;      /* rating less the one the season began with */
    int64_t games;
    int64_t wins;
    int64_t losses;
    int64_t disconnects;
    /* The name, NUL-terminated, player_length bytes; in the standings valid
       until the season is freed. */
    const char* player;
    size_t player_length;
    int32_t rating;
    int32_t status;      /* 0 fewer than 30 games, 1 30 or more */
} vantrel_ladder_standing;

/*
 * Carries a player over from an earlier season (before the games that play
 * it): player (player_length bytes), rating, games, wins, losses and
 * disconnects of a standing, as vantrel_ladder_season_standings gives them
 * (rank, change and status are not read). games below 0: the sum of the
 * other three. VANTREL_LADDER_REFUSED, nothing changed, for an empty name, a
 * player already in the season, a negative count or a rating of INT32_MIN;
 * the message names it by its place, "status line N" (N the players carried
 * over before it plus one), as ladder-calc names a --status file's line.
 * VANTREL_LADDER_INVALID_ARGUMENT: season, player or its name NULL, or a
 * name not valid UTF-8 or holding a NUL.
 */
VANTREL_LADDER_API int vantrel_ladder_season_carry_over(vantrel_ladder_season* season,
                                                        const vantrel_ladder_standing* player, char* message,
                                                        size_t message_size);

/* The games played, and the players in the season (carried over or seen). */
VANTREL_LADDER_API size_t vantrel_ladder_season_games(const vantrel_ladder_season* season);
VANTREL_LADDER_API size_t vantrel_ladder_season_players(const vantrel_ladder_season* season);

/*
 * The standings, into standings[0 .. capacity): rating, highest first; equal
 * ratings by name (bytes, which is code point order). Returns the number of
 * players (those beyond capacity not written); -1 when season is NULL or
 * standings NULL with capacity above 0; -2 when memory ran out.
 */
VANTREL_LADDER_API ptrdiff_t vantrel_ladder_season_standings(const vantrel_ladder_season* season,
                                                             vantrel_ladder_standing* standings, size_t capacity);

/*
 * The chart's history. A season keeps none until this call, made before the
 * first game: then it keeps the rating after each game of the named players
 * (count of them), or with count 0 of every player (for a chart of the
 * highest ones). VANTREL_LADDER_INVALID_ARGUMENT after a game, or for a NULL
 * or invalid name.
 */
VANTREL_LADDER_API int vantrel_ladder_season_follow(vantrel_ladder_season* season, const char* const* names,
                                                    size_t count);

/* A point of a player's history: after `game` games of the season (0 before
   the first), the rating. */
typedef struct vantrel_ladder_point {
    uint32_t game;
    int32_t rating;
} vantrel_ladder_point;

/*
 * A followed player's points, oldest first, into points[0 .. capacity): the
 * rating before its first game, then after each game it played (a long
 * season keeps every other point, then every fourth, ...: about a thousand
 * at most). Returns their number (0 for a player not followed or not in the
 * season); -1 for a NULL argument.
 */
VANTREL_LADDER_API ptrdiff_t vantrel_ladder_season_history(const vantrel_ladder_season* season, const char* player,
                                                           vantrel_ladder_point* points, size_t capacity);

/*
 * The chart as an SVG drawing (what ladder-calc season --plot writes): the
 * followed players, or with every player followed the `top` highest in the
 * standings, each one's rating over the season (a season that follows no
 * one draws the `top` highest without their lines). Written into buffer as
 * snprintf does (at most size - 1 bytes and a NUL); returns the drawing's
 * full length in bytes, so a call with size 0 asks for the room. -1 when
 * season is NULL or buffer NULL with size above 0; -2 when memory ran out.
 */
VANTREL_LADDER_API ptrdiff_t vantrel_ladder_season_svg(const vantrel_ladder_season* season, size_t top, char* buffer,
                                                       size_t size);

/*
 * Plays the games of a season file held in memory (length bytes), read as
 * ladder-calc season reads its input: JSON Lines, or CSV with a header line
 * (told apart by the first character; the separator, a byte order mark and
 * UTF-16 are found as ladder-calc --csv finds them). The season's history
 * (vantrel_ladder_season_follow) records each game. VANTREL_LADDER_COMPLETED:
 * every game played. VANTREL_LADDER_REFUSED: a line is not a game or a game
 * breaks a rule; message names it ("line 7: ..." or "game g1: ..."), as
 * ladder-calc season does, and the games before it stay played.
 * VANTREL_LADDER_INVALID_ARGUMENT: season NULL, or bytes NULL with a length
 * above 0. The file's CSV form is kept for vantrel_ladder_season_write.
 */
VANTREL_LADDER_API int vantrel_ladder_season_read(vantrel_ladder_season* season, const char* bytes, size_t length,
                                                  char* message, size_t message_size);

/* The forms vantrel_ladder_season_write writes the standings in. */
typedef enum vantrel_ladder_standings_form {
    /* JSON Lines, a player a line: ladder-calc season --jsonl. */
    VANTREL_LADDER_STANDINGS_JSON_LINES = 0,
    /* CSV with a header: ladder-calc season --csv, in the separator, line
       ends and encoding of the CSV file vantrel_ladder_season_read read last
       (plain comma-separated UTF-8 when it read JSON Lines or nothing). */
    VANTREL_LADDER_STANDINGS_CSV = 1
} vantrel_ladder_standings_form;

/*
 * The standings as bytes, as ladder-calc season writes them in that form
 * (they read back as its --status file). Written into buffer as snprintf
 * does (at most size - 1 bytes and a NUL; a UTF-16 CSV holds NUL bytes of
 * its own, so take the returned length); returns the full length in bytes,
 * so a call with size 0 asks for the room. -1 when season is NULL, buffer
 * NULL with size above 0, or form unknown; -2 when memory ran out.
 */
VANTREL_LADDER_API ptrdiff_t vantrel_ladder_season_write(const vantrel_ladder_season* season, int form, char* buffer,
                                                         size_t size);

#ifdef __cplusplus
}
#endif

#endif /* VANTREL_LADDER_H */
