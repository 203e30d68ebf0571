/* The C tests' checks: a failed one is reported with its place and counted,
   and the test goes on to the end. */
#ifndef LADDER_C_CHECK_H
#define LADDER_C_CHECK_H

#include <stdio.h>

static int failures = 0;

#define CHECK(condition)                                                            \
    do {                                                                            \
        if (!(condition)) {                                                         \
            fprintf(stderr, "%s:%d: failed: %s\n", __FILE__, __LINE__, #condition); \
            ++failures;                                                             \
        }                                                                           \
    } while (0)

/* The test's exit status, after saying how it went. */
static int CheckResult(void) {
    if (failures) {
        fprintf(stderr, "%d checks failed\n", failures);
        return 1;
    }
    puts("all checks passed");
    return 0;
}

#endif
