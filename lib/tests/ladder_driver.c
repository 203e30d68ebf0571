/* Runs sheets through the C interface for the comparison with ladder-calc
   (check_against_cli.py). Input, one sheet a line, eight tab-separated fields:
   four ratings ("t" and the text's bytes in hexadecimal, or "i" and a decimal
   32-bit integer) and four statuses. Output, one line a sheet: the outcome,
   the failed row, per row "-" or "win,loss,percent,wintext,losstext,probtext",
   and the message in hexadecimal, tab-separated. With --many the sheets go
   through vantrel_ladder_process_many in one call, and each failed one through
   vantrel_ladder_process for its message. */
#include <vantrel/ladder.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Reads all of standard input into memory first, then runs the sheets one by one or as one batch,
   and prints both in the same format. A batch summary holds numbers only, so main rebuilds the
   texts from them and runs a sheet again on its own when it did not complete. The inputs own the
   rating texts, and the sheets merely point to them, so they are freed last. */
static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

static void PrintHex(const char* text, size_t length) {
    static const char digits[] = "0123456789abcdef";
    for (size_t i = 0; i < length; ++i) {
        /* Made unsigned first, since a negative char would give a negative index after the shift. */
        const unsigned char c = (unsigned char)text[i];
        putchar(digits[c >> 4]);
        putchar(digits[c & 15]);
    }
}

/* The texts are separate allocations, so the sheet's pointers to them stay good when the array of
   inputs is moved by realloc. */
struct Input {
    vantrel_ladder_sheet sheet;
    char* texts[4];
};

/* Reads one line's fields into input; returns 0 at the end. */
static int ReadSheet(char* line, struct Input* input) {
    /* Integer fields leave their text null, which free accepts later. */
    memset(input, 0, sizeof *input);
    char* field = line;
    for (int k = 0; k < 8; ++k) {
        /* The first seven fields end at a tab, the last at the newline. */
        char* end = strchr(field, k < 7 ? '\t' : '\n');
        /* The last line of the input may lack its newline. */
        if (!end) end = field + strlen(field);
        *end = '\0';
        if (k < 4) {
            if (field[0] == 't') {
                /* Two digits make a byte: "t3130" has length 2 and becomes the text "10". */
                const size_t length = strlen(field + 1) / 2;
                /* The extra byte gives an empty text a block of its own, so the field still counts
                   as a text and not as an integer. */
                char* text = malloc(length + 1);
                for (size_t i = 0; i < length; ++i)
                    text[i] = (char)(HexValue(field[1 + 2 * i]) * 16 + HexValue(field[2 + 2 * i]));
                input->texts[k] = text;
                input->sheet.rating_text[k] = text;
                input->sheet.rating_length[k] = length;
            } else {
                input->sheet.rating[k] = (int32_t)strtol(field + 1, NULL, 10);
            }
        } else {
            input->sheet.status[k - 4] = atoi(field);
        }
        field = end + 1;
    }
    return 1;
}

static void PrintResult(const vantrel_ladder_result* result) {
    printf("%d\t%d", result->outcome, result->failed_row);
    for (int row = 0; row < 4; ++row) {
        /* Bit n of the mask stands for row n; a row without its bit prints "-", which keeps the
           number of fields the same. */
        if (result->rows_written & (1u << row)) {
            const vantrel_ladder_row* r = &result->rows[row];
            printf("\t%d,%d,%d,%s,%s,%s", r->win_points, r->loss_points, r->win_percent, r->win_text, r->loss_text,
                   r->prob_text);
        } else {
            printf("\t-");
        }
    }
    putchar('\t');
    /* In hexadecimal, a tab or newline in the message cannot break up the output line. */
    PrintHex(result->message, result->message_length);
    putchar('\n');
}

static void FreeInputs(struct Input* inputs, size_t count) {
    for (size_t i = 0; i < count; ++i)
        for (int k = 0; k < 4; ++k) free(inputs[i].texts[k]);
    free(inputs);
}

int main(int argc, char** argv) {
    const int many = argc > 1 && strcmp(argv[1], "--many") == 0;
    /* Static because a megabyte could be too much for the stack. */
    static char line[1 << 20];
    static vantrel_ladder_result result;
    size_t count = 0, capacity = 1024;
    struct Input* inputs = malloc(capacity * sizeof *inputs);
    while (fgets(line, sizeof line, stdin)) {
        /* Doubles the room when full, from 1024 to 2048 and so on. No pointer into the array is
           kept across this. */
        if (count == capacity) inputs = realloc(inputs, (capacity *= 2) * sizeof *inputs);
        ReadSheet(line, &inputs[count++]);
    }
    if (!many) {
        for (size_t i = 0; i < count; ++i) {
            vantrel_ladder_process(&inputs[i].sheet, &result);
            PrintResult(&result);
        }
        FreeInputs(inputs, count);
        return 0;
    }
    vantrel_ladder_sheet* sheets = malloc(count * sizeof *sheets);
    vantrel_ladder_summary* summaries = malloc(count * sizeof *summaries);
    /* Copies the text pointers, not the texts, so the inputs must live until the loop below is
       done. */
    for (size_t i = 0; i < count; ++i) sheets[i] = inputs[i].sheet;
    vantrel_ladder_process_many(sheets, count, summaries);
    int status = 0;
    for (size_t i = 0; i < count && status == 0; ++i) {
        const vantrel_ladder_summary* s = &summaries[i];
        /* Clears only the fields before the message; the large buffers after it need no clearing,
           as the length is set to 0. */
        memset(&result, 0, offsetof(vantrel_ladder_result, message));
        result.outcome = s->outcome;
        result.failed_row = s->failed_row;
        result.rows_written = s->rows_written;
        result.message_length = 0;
        for (int row = 0; row < 4; ++row) {
            result.rows[row].win_points = s->win_points[row];
            result.rows[row].loss_points = s->loss_points[row];
            result.rows[row].win_percent = s->win_percent[row];
            /* Completed sheets never get texts from the library here, so they are formed from the
               numbers: 53 percent becomes "53%". */
            snprintf(result.rows[row].win_text, sizeof result.rows[row].win_text, "%d", s->win_points[row]);
            snprintf(result.rows[row].loss_text, sizeof result.rows[row].loss_text, "%d", s->loss_points[row]);
            snprintf(result.rows[row].prob_text, sizeof result.rows[row].prob_text, "%d%%", s->win_percent[row]);
        }
        if (s->outcome != VANTREL_LADDER_COMPLETED) {
            /* Replaces the rebuilt result entirely, which brings in the message and the library's
               own texts. */
            vantrel_ladder_process(&sheets[i], &result);
            if (result.outcome != s->outcome || result.rows_written != s->rows_written) {
                fprintf(stderr, "sheet %zu: the batch and the single call differ\n", i + 1);
                /* Ends the run with exit status 1, without printing the sheet that differed. */
                status = 1;
                break;
            }
        }
        PrintResult(&result);
    }
    free(sheets);
    free(summaries);
    FreeInputs(inputs, count);
    return status;
}
