/* Points of a two-player game, from the installed library:
     cc example.c $(pkg-config --cflags --libs vantrel-ladder) */
#include <stdio.h>
#include <vantrel/ladder.h>

int main(void) {
    vantrel_ladder_sheet sheet = {0};  /* every rating "0", every status 0 */
    vantrel_ladder_set_text(&sheet, 0, "1200");
    sheet.rating[1] = 1000;            /* a rating as an integer */
    sheet.status[0] = 1;               /* row 1: more than 30 games */
    static vantrel_ladder_result result;
    if (vantrel_ladder_process(&sheet, &result) != VANTREL_LADDER_COMPLETED) {
        fprintf(stderr, "row %d: %s\n", result.failed_row, result.display_text);
        return 1;
    }
    for (int row = 0; row < 4; ++row)
        if (result.rows_written & (1u << row))
            printf("row %d: %s %s %s\n", row + 1, result.rows[row].win_text, result.rows[row].loss_text,
                   result.rows[row].prob_text);
    return 0;
}
