#!/usr/bin/env python3
"""In a pipe, each line's answer arrives before the next line is written."""

import select
import subprocess
import sys

EXCHANGES = [
    (b'{"ratings": ["1200", "1000"]}\n',
     b'{"rows": [["12", "37", "76%"], ["37", "12", "24%"], null, null], "error": null}\n'),
    (b'not json\n', b'{"invalid": "line 2: not valid JSON"}\n'),
    (b'{"ratings": ["20000", "0"]}\n',
     b'{"rows": [["0", "20", "100%"], null, null, null], "error": "Floating point overflow"}\n'),
]
# Generous: the answer is due at once, this only keeps a broken build from hanging.
PATIENCE_SECONDS = 60


def main():
    program = sys.argv[1]
    for jobs in ("1", "2"):
        process = subprocess.Popen([program, "-j", jobs, "--jsonl"], stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            for line, answer in EXCHANGES:
                process.stdin.write(line)
                process.stdin.flush()
                ready, _, _ = select.select([process.stdout], [], [], PATIENCE_SECONDS)
                if not ready:
                    sys.exit("-j %s: no answer to %r while the input stays open" % (jobs, line))
                got = process.stdout.readline()
                if got != answer:
                    sys.exit("-j %s: answer %r, expected %r" % (jobs, got, answer))
            process.stdin.close()
            rest = process.stdout.read()
            status = process.wait(timeout=PATIENCE_SECONDS)
        finally:
            if process.poll() is None:
                process.kill()
        if rest or status != 2:
            sys.exit("-j %s: after the input ended: extra output %r, exit status %d (expected 2)" % (jobs, rest, status))
    print("ok")


if __name__ == "__main__":
    main()
