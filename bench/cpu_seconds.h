/* The process's CPU time, which the C benchmarks report: other work on the
   machine does not count. */
#ifndef LADDER_BENCH_CPU_SECONDS_H
#define LADDER_BENCH_CPU_SECONDS_H

#include <time.h>

static double CpuSeconds(void) {
    struct timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec * 1e-9;
}

#endif
