#!/usr/bin/env python3
"""process_many beside a busy Python thread: the wall time of one batch of
generate_sheets.py's sheets alone, and again while another thread of the
same interpreter runs pure Python all along (best of the rounds each).
A batch that took the interpreter lock back at times would wait for the busy
thread at each taking (its switch interval, 5 ms); one that releases it once
for the whole run does not. Goal: beside the busy thread at most 1.5 times
the time alone. The two threads need two cores: on a loaded machine the busy
one takes the batch's processor time too, which the batch's own CPU time,
also shown, leaves out.

usage: bindings_python_busy.py [SHEETS] [ROUNDS]    (defaults 1000000 and 3)"""

import os
import random
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import generate_sheets  # noqa: E402
import vantrel_ladder  # noqa: E402


def busy(stop):
    # Pure Python, so it wants the interpreter lock all the time.
    n = 0
    while not stop.is_set():
        n += 1


def timed_batch(ratings, statuses):
    """Wall time, and the calling thread's own CPU time (which a shared,
    loaded machine does not inflate)."""
    start, start_cpu = time.perf_counter(), time.thread_time()
    vantrel_ladder.process_many(ratings, statuses)
    return time.perf_counter() - start, time.thread_time() - start_cpu


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    rng = random.Random(7)
    sheets = [generate_sheets.sheet(rng) for _ in range(count)]
    ratings = [s["ratings"] for s in sheets]
    statuses = [s.get("status") for s in sheets]
    alone, beside = [], []
    for _ in range(rounds):
        alone.append(timed_batch(ratings, statuses))
        stop = threading.Event()
        thread = threading.Thread(target=busy, args=(stop,))
        thread.start()
        try:
            beside.append(timed_batch(ratings, statuses))
        finally:
            stop.set()
            thread.join()
    (wall_alone, cpu_alone), (wall_beside, cpu_beside) = min(alone), min(beside)
    print("process_many, %d sheets, best of %d: alone %.3f s, beside a busy thread %.3f s (wall); ratio %.2f "
          "(goal <= 1.5); the batch's own CPU %.3f s and %.3f s" %
          (count, rounds, wall_alone, wall_beside, wall_beside / wall_alone, cpu_alone, cpu_beside))
    return 0


if __name__ == "__main__":
    sys.exit(main())
