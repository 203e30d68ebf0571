/* CPU time of one vantrel_ladder_process call, for the bindings' overhead
   (bench/bindings.sh): per sheet shape, nanoseconds per call. */
#include <vantrel/ladder.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "cpu_seconds.h"


int main(int argc, char** argv) {
    const long calls = argc > 1 ? atol(argv[1]) : 1000000;
    static vantrel_ladder_result result;
    struct {
        const char* name;
        const char* texts[4];
        int32_t ints[4];
        int status[4];
    } shapes[] = {
        {"duel-texts", {"1200", "1000", NULL, NULL}, {0}, {1, 0, 0, 0}},
        {"group-texts", {"1500", "1400", "1300", "1200"}, {0}, {0, 1, 0, 1}},
        {"duel-ints", {NULL, NULL, NULL, NULL}, {1200, 1000, 0, 0}, {0}},
    };
    for (size_t s = 0; s < sizeof shapes / sizeof shapes[0]; ++s) {
        vantrel_ladder_sheet sheet;
        /* Rows whose text is NULL are not set below, so they need the zeroed state from here; it
           also clears what the previous shape left. */
        memset(&sheet, 0, sizeof sheet);
        for (int row = 0; row < 4; ++row) {
            if (shapes[s].texts[row]) vantrel_ladder_set_text(&sheet, row, shapes[s].texts[row]);
            sheet.rating[row] = shapes[s].ints[row];
            sheet.status[row] = shapes[s].status[row];
        }
        /* A tenth of the calls run untimed first, so that caches and branch prediction have
           settled when the clock is read. */
        for (long i = 0; i < calls / 10; ++i) vantrel_ladder_process(&sheet, &result);
        const double start = CpuSeconds();
        for (long i = 0; i < calls; ++i) vantrel_ladder_process(&sheet, &result);
        /* CPU seconds divided by calls, scaled to nanoseconds: 0.25 s for 1000000 calls prints
           250.0. */
        printf("%s %.1f\n", shapes[s].name, (CpuSeconds() - start) / calls * 1e9);
    }
    return 0;
}
