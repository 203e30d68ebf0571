/* The C interface from C: whole runs with known answers, failures, invalid
   calls, the caller's floating-point environment, and eight threads at once. */
#include <vantrel/ladder.h>

#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "check.h"

/* A whole run with its known answer, a line of known_runs.tsv (shared with
   the Python and npm tests): per row "win loss prob" or "-" for a row not
   written, the outcome, the failed row and the message. */
struct Case {
    /* Tab-separated, in this order: four ratings, four statuses, four expected row texts, the
       outcome's name, the failed row and the message. Each points into known_runs_text. */
    char* fields[15];
    /* The position of the name in ReadKnownRuns's outcomes list, compared directly with what the
       library returns. */
    int outcome;
    /* Counted from 1, as the library counts it; CheckCase compares the two without any shift. */
    int failed_row;
};

/* Lines past this many are skipped, so raise it when the table outgrows it. */
#define MAX_CASES 64
/* Holds the file for the whole program, since the cases keep pointers into it instead of copies.
   One byte is kept for the terminator. */
static char known_runs_text[1 << 14];
static struct Case cases[MAX_CASES];
static size_t case_count = 0;

/* Cuts the text in place: strtok takes the lines, strchr the fields. strtok would not do for the
   fields, because it merges neighbouring tabs and so loses an empty field, such as the message of
   a completed run. */
static void ReadKnownRuns(const char* path) {
    FILE* file = fopen(path, "rb");
    if (!file) {
        fprintf(stderr, "cannot open %s\n", path);
        exit(2);
    }
    const size_t size = fread(known_runs_text, 1, sizeof known_runs_text - 1, file);
    fclose(file);
    known_runs_text[size] = '\0';
    /* The order must follow the values of the library's outcome constants, because the index found
       here is compared with them. */
    static const char* const outcomes[] = {"completed", "conversion", "overflow", "other", "no_row"};
    for (char* line = strtok(known_runs_text, "\n"); line; line = strtok(NULL, "\n")) {
        if (*line == '#' || case_count == MAX_CASES) continue;
        struct Case* c = &cases[case_count];
        int n = 0;
        /* A good line has 14 tabs: 14 turns cut a field each and the last finds no tab. A line
           with fewer fields leaves n below 15 and fails the check below. */
        for (char* field = line; n < 15; ++n) {
            c->fields[n] = field;
            char* tab = strchr(field, '\t');
            /* The break skips the loop's own increment, so the last field is counted here. */
            if (!tab) { ++n; break; }
            *tab = '\0';
            field = tab + 1;
        }
        CHECK(n == 15);
        if (n != 15) continue;
        /* Stays -1 for a name that is not in the list, which the check below reports. */
        c->outcome = -1;
        for (int k = 0; k < 5; ++k)
            if (strcmp(c->fields[12], outcomes[k]) == 0) c->outcome = k;
        CHECK(c->outcome >= 0);
        c->failed_row = atoi(c->fields[13]);
        ++case_count;
    }
    /* An empty or misread table would otherwise let the tests that loop over the cases pass
       without testing anything. */
    CHECK(case_count > 10);
}

/* Gives a row in the table's form, "12 37 76%" for instance, or "-" when its bit in rows_written
   is clear. For a written row it also checks that numbers and texts agree in both directions. */
static void RowText(const vantrel_ladder_result* result, int row, char* out, size_t size) {
    /* Bit 0 stands for the first row, so rows_written == 3 means rows 1 and 2. */
    if (!(result->rows_written & (1u << row))) {
        snprintf(out, size, "-");
        return;
    }
    const vantrel_ladder_row* r = &result->rows[row];
    snprintf(out, size, "%s %s %s", r->win_text, r->loss_text, r->prob_text);
    /* The numbers are the texts' numbers, and make the same texts again. */
    char numbers[64];
    snprintf(numbers, sizeof numbers, "%d %d %d%%", r->win_points, r->loss_points, r->win_percent);
    CHECK(strcmp(numbers, out) == 0);
    /* The "x" texts are placeholders: the comparisons below can only succeed if the call replaces
       them. */
    vantrel_ladder_row again = {r->win_points, r->loss_points, r->win_percent, "x", "x", "x"};
    vantrel_ladder_row_texts(&again);
    CHECK(strcmp(again.win_text, r->win_text) == 0 && strcmp(again.loss_text, r->loss_text) == 0);
    CHECK(strcmp(again.prob_text, r->prob_text) == 0);
}

static void FillSheet(vantrel_ladder_sheet* sheet, const struct Case* c) {
    memset(sheet, 0, sizeof *sheet);
    for (int row = 0; row < 4; ++row) {
        /* The first two characters are the kind and its colon; the value starts at rating + 2. */
        const char* rating = c->fields[row];
        /* "i:N": an integer, as int32_t where it fits, else its decimal text. */
        const long long value = strtoll(rating + 2, NULL, 10);
        /* The longest int32_t, -2147483648, makes 13 characters with its "i:". A number beyond
           long long is clamped by strtoll, fails the range test and goes in as text. */
        if (rating[0] == 'i' && value >= INT32_MIN && value <= INT32_MAX && strlen(rating) < 14)
            sheet->rating[row] = (int32_t)value;
        else
            vantrel_ladder_set_text(sheet, row, rating + 2);
        sheet->status[row] = atoi(c->fields[4 + row]);
    }
}

/* The outcome is passed beside the result because the library reports it twice, as return value
   and as field, and both must match the table. */
static void CheckCase(const struct Case* c, const vantrel_ladder_result* result, int outcome) {
    CHECK(outcome == c->outcome);
    CHECK(result->outcome == c->outcome);
    CHECK(result->failed_row == c->failed_row);
    for (int row = 0; row < 4; ++row) {
        char text[64];
        RowText(result, row, text, sizeof text);
        if (strcmp(text, c->fields[8 + row]) != 0) {
            fprintf(stderr, "row %d: got '%s', want '%s'\n", row + 1, text, c->fields[8 + row]);
            /* Counted by hand instead of through CHECK, so that both texts are printed. */
            ++failures;
        }
    }
    const char* message = c->fields[14];
    CHECK(strcmp(result->message, message) == 0);
    CHECK(result->message_length == strlen(message));
    /* The error box's text: the message and its final "."; no box for a
       run without a row, as in the window. */
    if (*message && c->outcome != VANTREL_LADDER_NO_ROW_EVALUATED) {
        /* A message in the table must fit here with its "." and terminator, or the expected text
           is cut short. */
        char display[128];
        snprintf(display, sizeof display, "%s.", message);
        CHECK(strcmp(result->display_text, display) == 0);
    } else {
        CHECK(result->display_text[0] == '\0');
    }
}

static void TestCases(void) {
    /* One result serves all cases, so anything an earlier run leaves behind shows up in a later
       comparison. */
    static vantrel_ladder_result result;
    for (size_t i = 0; i < case_count; ++i) {
        vantrel_ladder_sheet sheet;
        FillSheet(&sheet, &cases[i]);
        CheckCase(&cases[i], &result, vantrel_ladder_process(&sheet, &result));
    }
}

static void TestIntegersAndManySheets(void) {
    /* Integer ratings are their decimal texts; a zeroed sheet is the fresh one. */
    vantrel_ladder_sheet sheets[4];
    memset(sheets, 0, sizeof sheets);
    sheets[0].rating[0] = 1200;
    sheets[0].rating[1] = 1000;
    sheets[1].rating[0] = 20000;
    vantrel_ladder_set_text(&sheets[2], 1, "abc");
    sheets[3].rating[3] = 1000;  /* no match: not counted as completed */
    vantrel_ladder_summary summaries[4];
    /* The return value counts completed sheets only. Here that is the first: the second overflows,
       the third fails to convert and the fourth writes no row. */
    CHECK(vantrel_ladder_process_many(sheets, 4, summaries) == 1);
    CHECK(summaries[3].outcome == VANTREL_LADDER_NO_ROW_EVALUATED && summaries[3].rows_written == 0);
    CHECK(summaries[3].failed_row == 0);
    CHECK(summaries[0].outcome == VANTREL_LADDER_COMPLETED && summaries[0].rows_written == 3);
    CHECK(summaries[0].win_points[0] == 12 && summaries[0].loss_points[0] == 37 && summaries[0].win_percent[0] == 76);
    CHECK(summaries[0].win_points[1] == 37 && summaries[0].loss_points[1] == 12 && summaries[0].win_percent[1] == 24);
    /* The row written before the failure stays: row 1 is there with 100%, while failed_row names
       row 2. */
    CHECK(summaries[1].outcome == VANTREL_LADDER_FLOAT_OVERFLOW && summaries[1].rows_written == 1);
    CHECK(summaries[1].failed_row == 2 && summaries[1].win_percent[0] == 100);
    CHECK(summaries[2].outcome == VANTREL_LADDER_CONVERSION_ERROR && summaries[2].failed_row == 2);
    CHECK(summaries[2].rows_written == 0);
    /* An empty batch may have null pointers; with a count above zero a null array gives -1. */
    CHECK(vantrel_ladder_process_many(NULL, 0, NULL) == 0);
    CHECK(vantrel_ladder_process_many(NULL, 1, summaries) == -1);
}

static void TestInvalidCalls(void) {
    static vantrel_ladder_result result;
    vantrel_ladder_sheet sheet;
    memset(&sheet, 0, sizeof sheet);
    CHECK(vantrel_ladder_process(NULL, &result) == VANTREL_LADDER_INVALID_ARGUMENT);
    CHECK(vantrel_ladder_process(&sheet, NULL) == VANTREL_LADDER_INVALID_ARGUMENT);
    /* A status is 0 or 1. It is put back before the next call, so that each rejection has a single
       cause. */
    sheet.status[2] = 2;
    CHECK(vantrel_ladder_process(&sheet, &result) == VANTREL_LADDER_INVALID_ARGUMENT);
    sheet.status[2] = 0;
    /* The escape is the three-digit octal \000, so the text is four bytes: 1, 2, NUL, 3. The
       length is set by hand because a C string would end at the NUL. */
    sheet.rating_text[0] = "12\0003";
    sheet.rating_length[0] = 4;
    CHECK(vantrel_ladder_process(&sheet, &result) == VANTREL_LADDER_INVALID_ARGUMENT);
    /* The byte 0xFF cannot occur anywhere in UTF-8. */
    vantrel_ladder_set_text(&sheet, 0, "\xff");
    CHECK(vantrel_ladder_process(&sheet, &result) == VANTREL_LADDER_INVALID_ARGUMENT);
    /* A long text of many-byte characters is quoted whole up to 4096 characters. */
    static char text[4065 * 4 + 1];
    for (int i = 0; i < 4065; ++i) memcpy(text + 4 * i, "\xF0\x9F\x8E\xB2", 4);
    text[4 * 4065] = '\0';
    vantrel_ladder_set_text(&sheet, 0, text);
    CHECK(vantrel_ladder_process(&sheet, &result) == VANTREL_LADDER_CONVERSION_ERROR);
    /* The 31 are the opening quote and the 30 characters of the ending compared below. 4065 + 31
       is exactly 4096 characters, though the message takes 16291 bytes. */
    CHECK(result.message_length == 4 * 4065 + 31);
    CHECK(strcmp(result.message + result.message_length - 30, "' is not a valid integer value") == 0);
    CHECK(result.display_length == result.message_length + 1);
    /* A one-byte character replaces the last four-byte one: still 4065 characters, but three bytes
       fewer, so a length worked out as four bytes a character would be wrong. */
    text[4 * 4065 - 4] = 'x';
    text[4 * 4065 - 3] = '\0';
    vantrel_ladder_set_text(&sheet, 0, text);
    CHECK(vantrel_ladder_process(&sheet, &result) == VANTREL_LADDER_CONVERSION_ERROR);
    CHECK(result.message_length == 4065 * 4 - 3 + 31);
    vantrel_ladder_set_text(&sheet, 0, "x");
    /* 4066 characters: the message would be too long. */
    char* longer = malloc(4067);
    memset(longer, 'x', 4066);
    longer[4066] = '\0';
    vantrel_ladder_set_text(&sheet, 0, longer);
    /* 4066 + 31 is 4097, one past the limit, so another message takes the place of the quoted
       text. The outcome remains a conversion error. */
    CHECK(vantrel_ladder_process(&sheet, &result) == VANTREL_LADDER_CONVERSION_ERROR);
    CHECK(strcmp(result.message, "Format result longer than 4096 characters") == 0);
    free(longer);
}

/* Compares what the linked library reports with the values this test was compiled with, which
   catches a stale library. */
static void TestVersion(void) {
    CHECK(strcmp(vantrel_ladder_version(), LADDER_VERSION) == 0);
    CHECK(vantrel_ladder_version_number() == LADDER_VERSION_NUMBER);
}

#if defined(__x86_64__) || defined(__i386__)
/* Reads the x87 control word, which holds precision, rounding and exception masks. The SSE
   settings live apart in MXCSR, hence the second pair of functions. */
static unsigned short ControlWord(void) {
    unsigned short cw;
    __asm__ volatile("fnstcw %0" : "=m"(cw));
    return cw;
}
static void SetControlWord(unsigned short cw) { __asm__ volatile("fldcw %0" : : "m"(cw)); }
static unsigned Mxcsr(void) {
    unsigned m;
    __asm__ volatile("stmxcsr %0" : "=m"(m));
    return m;
}
static void SetMxcsr(unsigned m) { __asm__ volatile("ldmxcsr %0" : : "m"(m)); }

/* Another program's settings: 24-bit precision, round toward zero (or up),
   overflow unmasked; SSE rounding up with flush-to-zero. */
static const unsigned short kCallerControlWords[] = {0x0C7F, 0x087B, 0x007F, 0x0A7F};
/* Used by the same index as the control words, so the two arrays need the same length. */
static const unsigned kCallerMxcsr[] = {0xDF80, 0x5F80, 0x1F80, 0xBF80};

/* Runs the known cases under each foreign setting. The answers must not change, and both registers
   must come back as they were set. */
static void TestCallersEnvironmentKept(void) {
    const unsigned short cw = ControlWord();
    const unsigned mxcsr = Mxcsr();
    static vantrel_ladder_result result;
    for (int k = 0; k < 4; ++k) {
        SetControlWord(kCallerControlWords[k]);
        SetMxcsr(kCallerMxcsr[k]);
        for (size_t i = 0; i < case_count; ++i) {
            vantrel_ladder_sheet sheet;
            FillSheet(&sheet, &cases[i]);
            const int outcome = vantrel_ladder_process(&sheet, &result);
            /* Read straight after the call, before any other code can touch the registers. */
            const unsigned short after = ControlWord();
            const unsigned mxcsrAfter = Mxcsr();
            /* The test's own settings return before the checks, which format and compare text; the
               foreign ones are set again for the next case. */
            SetControlWord(cw);
            SetMxcsr(mxcsr);
            CheckCase(&cases[i], &result, outcome);
            CHECK(after == kCallerControlWords[k]);
            CHECK(mxcsrAfter == kCallerMxcsr[k]);
            SetControlWord(kCallerControlWords[k]);
            SetMxcsr(kCallerMxcsr[k]);
        }
        vantrel_ladder_sheet sheets[2];
        memset(sheets, 0, sizeof sheets);
        sheets[0].rating[0] = 20000;
        vantrel_ladder_summary summaries[2];
        /* The batch call is tested apart, with an overflow in its first sheet: the settings must
           survive that, and the second sheet must still be computed. */
        vantrel_ladder_process_many(sheets, 2, summaries);
        const unsigned short after = ControlWord();
        const unsigned mxcsrAfter = Mxcsr();
        SetControlWord(cw);
        SetMxcsr(mxcsr);
        CHECK(after == kCallerControlWords[k]);
        CHECK(mxcsrAfter == kCallerMxcsr[k]);
        CHECK(summaries[0].outcome == VANTREL_LADDER_FLOAT_OVERFLOW && summaries[1].win_percent[0] == 50);
    }
}
#endif

/* Eight threads, each with its own rounding set, run the same varied sheets
   and must all get the single-threaded answers. */
enum { kThreadSheets = 4000, kThreads = 8 };
/* Filled before the threads start and only read by them, as is reference, so no lock is needed. */
static vantrel_ladder_sheet threadSheets[kThreadSheets];
static vantrel_ladder_summary reference[kThreadSheets];

/* Each thread counts in its own element, and the main thread reads it after the join. This keeps
   CHECK out of the threads. */
struct ThreadWork {
    int index;
    int mismatches;
    int environmentChanged;
};

static void* RunThread(void* argument) {
    struct ThreadWork* work = argument;
#if defined(__x86_64__) || defined(__i386__)
    /* Eight threads share four settings, two threads to each. The control word belongs to the
       thread and is not restored, since the thread ends here. */
    const unsigned short cw = kCallerControlWords[work->index % 4];
    SetControlWord(cw);
#endif
    /* One result per thread; a plain static would be overwritten by all eight at once. */
    static __thread vantrel_ladder_result result;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kThreadSheets; ++i) {
            const int outcome = vantrel_ladder_process(&threadSheets[i], &result);
            const vantrel_ladder_summary* want = &reference[i];
            /* Only rows marked as written are compared, and a sheet adds at most one mismatch
               however many rows differ. */
            int same = outcome == want->outcome && result.rows_written == want->rows_written &&
                       result.failed_row == want->failed_row;
            for (int row = 0; row < 4 && same; ++row)
                if (result.rows_written & (1u << row))
                    same = result.rows[row].win_points == want->win_points[row] &&
                           result.rows[row].loss_points == want->loss_points[row] &&
                           result.rows[row].win_percent == want->win_percent[row];
            work->mismatches += !same;
#if defined(__x86_64__) || defined(__i386__)
            work->environmentChanged += ControlWord() != cw;
#endif
        }
    }
    return NULL;
}

static void TestEightThreads(void) {
    /* Static, because a sheet's rating_text is a pointer and the threads read the sheets after
       they are filled. */
    static char texts[kThreadSheets][4][16];
    /* A fixed seed, so every run tests the same sheets. */
    unsigned seed = 12345;
    for (int i = 0; i < kThreadSheets; ++i) {
        memset(&threadSheets[i], 0, sizeof threadSheets[i]);
        const int players = 2 + i % 3;
        for (int row = 0; row < players; ++row) {
            seed = seed * 1103515245u + 12345u;
            /* The low bits of this kind of generator repeat after short periods, so higher ones
               are used. Ratings run from 0 to 3999. */
            int rating = (int)((seed >> 8) % 4000);
            if (i % 97 == 0 && row == 1) rating = 30000;  /* an overflow now and then */
            /* A text such as "1234x" forces a conversion error in row 3, on sheets that have a
               third player. */
            if (i % 89 == 0 && row == 2) snprintf(texts[i][row], sizeof texts[i][row], "%dx", rating);
            else snprintf(texts[i][row], sizeof texts[i][row], "%d", rating);
            vantrel_ladder_set_text(&threadSheets[i], row, texts[i][row]);
            threadSheets[i].status[row] = (int)((seed >> 20) & 1u);
        }
    }
    /* The reference comes from the batch call and the threads use the single one, so the two are
       also checked against each other. */
    vantrel_ladder_process_many(threadSheets, kThreadSheets, reference);
    pthread_t threads[kThreads];
    struct ThreadWork work[kThreads];
    for (int t = 0; t < kThreads; ++t) {
        work[t] = (struct ThreadWork){t, 0, 0};
        CHECK(pthread_create(&threads[t], NULL, RunThread, &work[t]) == 0);
    }
    for (int t = 0; t < kThreads; ++t) {
        /* The join must come before the counters are read; until then the thread may still be
           writing them. */
        pthread_join(threads[t], NULL);
        CHECK(work[t].mismatches == 0);
        CHECK(work[t].environmentChanged == 0);
    }
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: vantrel_ladder_c_test KNOWN_RUNS.tsv\n");
        return 2;
    }
    /* Must run first: TestCases and TestCallersEnvironmentKept loop over the cases it fills. */
    ReadKnownRuns(argv[1]);
    TestVersion();
    TestCases();
    TestIntegersAndManySheets();
    TestInvalidCalls();
#if defined(__x86_64__) || defined(__i386__)
    TestCallersEnvironmentKept();
#endif
    TestEightThreads();
    return CheckResult();
}
