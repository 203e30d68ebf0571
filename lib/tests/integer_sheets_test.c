/* Batches of integer ratings go straight to the match, without the texts a
   typed sheet runs through, as sheets and as columns. Each random or edge
   sheet must come out of that shortcut exactly as the same sheet typed as
   decimal texts does. */
#include <vantrel/ladder.h>

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"

/* Generates sheets from a fixed seed and runs them as integers, as decimal texts and as columns,
   then compares the results sheet by sheet. The text run is the reference that the other two are
   held to, and a sample also goes through the single call. Later steps reuse the buffers of
   earlier ones, so the order in main matters. At the end it checks that the sheets really reached
   the outcomes worth comparing. */
static unsigned long long state = 0x9E3779B97F4A7C15ULL;

/* A 64-bit xorshift generator. Its state must never be 0, since it would then stay 0. The upper
   half of the state is returned. */
static unsigned Next(void) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return (unsigned)(state >> 32);
}

/* Where the arithmetic changes: the end of the table, the K factor's step,
   the overflowing differences, the ends of the 32-bit range. */
static const int kEdges[] = {0, 1, -1, 2399, 2400, 15292, 15293, -4936, -4937, -1973200, 1973200,
                             -1972800, INT_MAX, -INT_MAX, INT_MIN, INT_MIN + 1, 1000, 20000, 30000};

/* Picks one of six ranges, so that ordinary ratings, exact edges and extreme values all turn up
   often. The previous seat's rating matters only in the case that aims at a difference. */
static int Rating(int previous) {
    switch (Next() % 6) {
        case 0: return (int)(Next() % 4000);
        case 1: return kEdges[Next() % (sizeof kEdges / sizeof kEdges[0])];
        case 2: {
            /* Near an edge of the previous seat's difference. */
            static const int steps[] = {15292, 15293, -4936, -4937, 0};
            /* Added as unsigned because a signed sum could overflow, which is undefined. The last
               two terms shift the result by -1, 0 or 1: from 1000 with step 15292 it lands on
               16291, 16292 or 16293. */
            return (int)((unsigned)previous + (unsigned)steps[Next() % 5] + Next() % 3 - 1);
        }
        /* Multiples of 400 from 0 down to -3999600. */
        case 3: return (int)(-400 * (int)(Next() % 10000));
        case 4: return (int)Next();
        /* From -20000 to 19999. */
        default: return (int)(Next() % 40000) - 20000;
    }
}

static void RandomSheet(vantrel_ladder_sheet* sheet) {
    /* Clears the text fields too, so the ratings count as integers. */
    memset(sheet, 0, sizeof *sheet);
    int previous = 1000;
    for (int row = 0; row < 4; ++row) {
        /* Each seat's rating is passed on, so the next one can be placed at an edge relative to
           it. */
        previous = sheet->rating[row] = Rating(previous);
        sheet->status[row] = (int)(Next() & 1);
    }
    /* Duels, groups of three, sheets without a match, empty seats. */
    switch (Next() % 5) {
        case 0: sheet->rating[2] = sheet->rating[3] = 0; break;
        case 1: sheet->rating[3] = 0; break;
        /* Leaves a gap: seat 2 is empty while seat 3 keeps its rating. */
        case 2: sheet->rating[2] = 0; break;
        case 3: sheet->rating[Next() % 2] = 0; break;
        default: break;
    }
}

/* Compares all four rows without looking at rows_written, so the numbers of rows that were not
   written must agree as well. */
static int SameSummary(const vantrel_ladder_summary* a, const vantrel_ladder_summary* b) {
    if (a->outcome != b->outcome || a->rows_written != b->rows_written || a->failed_row != b->failed_row) return 0;
    for (int row = 0; row < 4; ++row)
        if (a->win_points[row] != b->win_points[row] || a->loss_points[row] != b->loss_points[row] ||
            a->win_percent[row] != b->win_percent[row])
            return 0;
    return 1;
}

static void Describe(const char* what, const vantrel_ladder_sheet* sheet, const vantrel_ladder_summary* s) {
    fprintf(stderr, "%s: sheet %d %d %d %d / %d %d %d %d: outcome %d rows %u failed %d", what, sheet->rating[0],
            sheet->rating[1], sheet->rating[2], sheet->rating[3], sheet->status[0], sheet->status[1],
            sheet->status[2], sheet->status[3], s->outcome, s->rows_written, s->failed_row);
    for (int row = 0; row < 4; ++row)
        fprintf(stderr, " | %d %d %d", s->win_points[row], s->loss_points[row], s->win_percent[row]);
    fprintf(stderr, "\n");
}

enum { kSheets = 300000 };

int main(void) {
    vantrel_ladder_sheet* integers = malloc(kSheets * sizeof *integers);
    vantrel_ladder_sheet* typed = malloc(kSheets * sizeof *typed);
    /* Twelve bytes hold the longest value, "-2147483648", with its NUL. The typed sheets point
       into this block, so it has to outlive their run. */
    char (*texts)[4][12] = malloc(kSheets * sizeof *texts);
    vantrel_ladder_summary* shortcut = malloc(kSheets * sizeof *shortcut);
    vantrel_ladder_summary* textual = malloc(kSheets * sizeof *textual);
    /* Exit status 2 keeps a lack of memory apart from failed checks, which give 1. */
    if (!integers || !typed || !texts || !shortcut || !textual) return 2;

    for (int i = 0; i < kSheets; ++i) {
        RandomSheet(&integers[i]);
        typed[i] = integers[i];
        /* Every row typed, or one row only: either way the typed run. */
        const int only = Next() % 4 == 0 ? (int)(Next() % 4) : -1;
        for (int row = 0; row < 4; ++row) {
            /* A skipped row keeps the integer copied above, so about a quarter of the sheets mix
               one text with three integers. */
            if (only >= 0 && row != only) continue;
            snprintf(texts[i][row], sizeof texts[i][row], "%d", integers[i].rating[row]);
            vantrel_ladder_set_text(&typed[i], row, texts[i][row]);
        }
    }
    /* One sheet with an invalid status among them still stops only itself. */
    integers[7].status[1] = typed[7].status[1] = 3;

    const ptrdiff_t completedShortcut = vantrel_ladder_process_many(integers, kSheets, shortcut);
    const ptrdiff_t completedTextual = vantrel_ladder_process_many(typed, kSheets, textual);
    CHECK(completedShortcut == completedTextual);

    int mismatches = 0;
    int seen[8] = {0};
    int overflowsAfterRows = 0;
    vantrel_ladder_result* single = malloc(sizeof *single);
    for (int i = 0; i < kSheets; ++i) {
        if (!SameSummary(&shortcut[i], &textual[i])) {
            /* Prints the first five mismatches only, but counts them all. */
            if (++mismatches <= 5) {
                Describe("integers", &integers[i], &shortcut[i]);
                Describe("texts   ", &integers[i], &textual[i]);
            }
        }
        /* The range check keeps an unexpected outcome from indexing outside seen. */
        if (textual[i].outcome >= 0 && textual[i].outcome < 8) ++seen[textual[i].outcome];
        /* Counts the overflows that struck after at least one row had been written, a case the
           plain outcome count would hide. */
        overflowsAfterRows += textual[i].outcome == VANTREL_LADDER_FLOAT_OVERFLOW && textual[i].rows_written != 0;
        /* A single run of the same integers agrees too, now and then. */
        if (i % 64 == 0) {
            const int outcome = vantrel_ladder_process(&integers[i], single);
            /* rows_written is a bit mask: 5 means rows 0 and 2. Below, only rows whose bit is set
               are compared, because the single result's other rows are not relied on. */
            int same = outcome == shortcut[i].outcome && (int)single->rows_written == shortcut[i].rows_written &&
                       single->failed_row == shortcut[i].failed_row;
            for (int row = 0; row < 4 && same; ++row)
                if (single->rows_written & (1u << row))
                    same = single->rows[row].win_points == shortcut[i].win_points[row] &&
                           single->rows[row].loss_points == shortcut[i].loss_points[row] &&
                           single->rows[row].win_percent == shortcut[i].win_percent[row];
            mismatches += !same;
        }
    }
    CHECK(mismatches == 0);

    /* The same integers as columns. */
    int32_t* ratings = malloc(4 * kSheets * sizeof *ratings);
    int32_t* statuses = malloc(4 * kSheets * sizeof *statuses);
    int8_t* outcomes = malloc(kSheets);
    uint8_t* written = malloc(kSheets);
    int8_t* failedRows = malloc(kSheets);
    /* One block for three columns of 4 * kSheets numbers, so a single free releases win, loss and
       percent. */
    int32_t* numbers = malloc(3 * 4 * kSheets * sizeof *numbers);
    if (!ratings || !statuses || !outcomes || !written || !failedRows || !numbers) return 2;
    for (int i = 0; i < kSheets; ++i)
        for (int row = 0; row < 4; ++row) {
            /* Sheet by sheet, four seats each: row 1 of sheet 2 is at index 9. */
            ratings[4 * i + row] = integers[i].rating[row];
            statuses[4 * i + row] = integers[i].status[row];
        }
    int32_t* win = numbers;
    int32_t* loss = numbers + 4 * kSheets;
    int32_t* percent = numbers + 8 * kSheets;
    CHECK(vantrel_ladder_process_columns(ratings, statuses, kSheets, outcomes, written, failedRows, win, loss,
                                         percent) == completedTextual);
    int columnMismatches = 0;
    for (int i = 0; i < kSheets; ++i) {
        vantrel_ladder_summary s;
        /* The columns are gathered back into a summary, so the same comparison serves both forms. */
        memset(&s, 0, sizeof s);
        s.outcome = outcomes[i];
        s.rows_written = written[i];
        s.failed_row = failedRows[i];
        for (int row = 0; row < 4; ++row) {
            s.win_points[row] = win[4 * i + row];
            s.loss_points[row] = loss[4 * i + row];
            s.win_percent[row] = percent[4 * i + row];
        }
        /* The count rises only when the summaries differ, because && stops before it otherwise. */
        if (!SameSummary(&s, &textual[i]) && ++columnMismatches <= 5) Describe("columns ", &integers[i], &s);
    }
    CHECK(columnMismatches == 0);
    /* Without statuses every status is 0. */
    for (int i = 0; i < 64; ++i) memset(integers[i].status, 0, sizeof integers[i].status);
    /* Overwrites the first 64 shortcut results, so this must come after the comparisons above.
       Clearing the statuses also removed the invalid one from sheet 7. */
    vantrel_ladder_process_many(integers, 64, shortcut);
    vantrel_ladder_process_columns(ratings, NULL, 64, outcomes, written, failedRows, win, loss, percent);
    /* Spot-checks one win and one loss column, in different rows. */
    for (int i = 0; i < 64; ++i)
        CHECK(outcomes[i] == shortcut[i].outcome && written[i] == shortcut[i].rows_written &&
              win[4 * i] == shortcut[i].win_points[0] && loss[4 * i + 1] == shortcut[i].loss_points[1]);
    /* With no sheets, every pointer may be null. */
    CHECK(vantrel_ladder_process_columns(NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL) == 0);
    /* With one sheet, a null output array makes the whole call fail with -1. */
    CHECK(vantrel_ladder_process_columns(ratings, NULL, 1, outcomes, NULL, failedRows, win, loss, percent) == -1);
    free(numbers);
    free(failedRows);
    free(written);
    free(outcomes);
    free(statuses);
    free(ratings);

    /* The text results were not overwritten, so they still show the sheet whose status was set to
       3. */
    CHECK(textual[7].outcome == VANTREL_LADDER_INVALID_ARGUMENT);
    /* The sheets reach every way a run ends that integers can reach. */
    CHECK(seen[VANTREL_LADDER_COMPLETED] > 0);
    /* Without these counts the comparison could pass without ever having met such a sheet. */
    CHECK(seen[VANTREL_LADDER_CONVERSION_ERROR] > 0);
    CHECK(seen[VANTREL_LADDER_FLOAT_OVERFLOW] > 0);
    CHECK(seen[VANTREL_LADDER_NO_ROW_EVALUATED] > 0);
    CHECK(overflowsAfterRows > 0);

    free(single);
    free(textual);
    free(shortcut);
    free(texts);
    free(typed);
    free(integers);
    printf("%d sheets compared, integers and texts\n", kSheets);
    return CheckResult();
}
