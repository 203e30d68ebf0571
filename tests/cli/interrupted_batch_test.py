#!/usr/bin/env python3
"""A batch stopped by SIGINT or SIGTERM in the middle of a large input writes
whole lines only, each the answer to its input line, and exits with 130 or
143.

    interrupted_batch_test.py PROGRAM [--sigint-only]

--sigint-only: where SIGINT alone asks to stop (Windows under Wine: Ctrl+C).
"""

import os
import signal
import subprocess
import sys
import tempfile

LINES = 300000


def main():
    program = sys.argv[1]
    with tempfile.NamedTemporaryFile(suffix=".jsonl", delete=False) as f:
        for n in range(LINES):
            f.write(b'{"game": %d, "ratings": ["%d", "%d"], "status": [%d]}\n' % (n, 1000 + n % 900, 1400 - n % 700, n % 2))
        path = f.name
    try:
        full = subprocess.run([program, "--jsonl", path], capture_output=True, check=True).stdout
        signals = ((signal.SIGINT, 130), (signal.SIGTERM, 143))
        if "--sigint-only" in sys.argv[2:]:
            signals = signals[:1]
        for sig, status in signals:
            for jobs in ("1", "2"):
                label = "%s with -j %s" % (sig.name, jobs)
                process = subprocess.Popen([program, "-j", jobs, "--jsonl", path], stdout=subprocess.PIPE)
                # Some output first, so the signal comes in the middle.
                got = process.stdout.read(100000)
                process.send_signal(sig)
                got += process.stdout.read()
                if process.wait(timeout=60) != status:
                    sys.exit("%s: exit status %d, expected %d" % (label, process.returncode, status))
                if not got.endswith(b"\n") or not full.startswith(got):
                    sys.exit("%s: the output is not whole answer lines from the start" % label)
                if len(got) == len(full):
                    sys.exit("%s: the batch ran to its end; the signal came too late to test" % label)
        print("ok")
    finally:
        os.unlink(path)


if __name__ == "__main__":
    main()
