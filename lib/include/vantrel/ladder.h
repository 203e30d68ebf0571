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
 * every way out. The library keeps no state: any number of threads may call it
 * at once. No C++ exception leaves it.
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
 * for it. Returns the number of sheets that completed (VANTREL_LADDER_COMPLETED;
 * a sheet without a row evaluated is not counted); -1 when sheets or
 * summaries is NULL (with count above 0), -2 when memory ran out (the
 * summaries from the one that could not run on then say nothing).
 */
VANTREL_LADDER_API ptrdiff_t vantrel_ladder_process_many(const vantrel_ladder_sheet* sheets, size_t count,
                                                         vantrel_ladder_summary* summaries);

#ifdef __cplusplus
}
#endif

#endif /* VANTREL_LADDER_H */
