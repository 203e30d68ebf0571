#!/usr/bin/env python3
"""The C examples the documentation shows compile against the library and
print what their comments say they print.

    c_examples_test.py CC SOURCE_INCLUDE_DIR BUILD_INCLUDE_DIR LIBRARY HEADER MARKDOWN...

The header's example (its comment's "Example:" block) is a fragment: it runs
inside a main of its own. A Markdown ```c block is a whole program.
"""
import os
import re
import subprocess
import sys
import tempfile

# The line an example says it prints, in a comment after the printf.
SHOWN = re.compile(r"(?://|/\*)\s*(\d+ \d+ \d+%)\s*(?:\*/)?\s*$")


def header_example(path):
    lines = open(path, encoding="utf-8").read().splitlines()
    start = lines.index(" * Example:") + 1
    body = []
    for line in lines[start:]:
        if line.strip() == "*/":
            break
        body.append(re.sub(r"^ \*( |$)", "", line))
    return ("#include <stdio.h>\n#include <vantrel/ladder.h>\n\nint main(void) {\n"
            + "\n".join(body) + "\n    return 0;\n}\n")


def markdown_examples(path):
    blocks, block = [], None
    for line in open(path, encoding="utf-8").read().splitlines():
        if line == "```c":
            block = []
        elif line == "```" and block is not None:
            blocks.append("\n".join(block) + "\n")
            block = None
        elif block is not None:
            block.append(line)
    return blocks


def main():
    cc, source_include, build_include, library, header = sys.argv[1:6]
    examples = [("%s example" % os.path.basename(header), header_example(header))]
    for markdown in sys.argv[6:]:
        found = markdown_examples(markdown)
        if not found:
            sys.exit("%s shows no C example" % markdown)
        examples += [("%s block %d" % (markdown, i + 1), code) for i, code in enumerate(found)]
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        for i, (where, code) in enumerate(examples):
            shown = [m.group(1) for m in map(SHOWN.search, code.splitlines()) if m]
            if len(shown) != 1:
                sys.exit("%s: says what it prints %d times, not once" % (where, len(shown)))
            source = os.path.join(folder, "example%d.c" % i)
            program = os.path.join(folder, "example%d" % i)
            with open(source, "w", encoding="utf-8") as f:
                f.write(code)
            compiled = subprocess.run([cc, "-std=c11", "-Wall", "-Werror", "-I", source_include, "-I", build_include, source, library,
                                       "-Wl,-rpath," + os.path.dirname(library), "-o", program],
                                      capture_output=True, text=True)
            if compiled.returncode != 0:
                print("%s does not compile:\n%s" % (where, compiled.stderr))
                failures += 1
                continue
            run = subprocess.run([program], capture_output=True, text=True)
            if run.returncode != 0 or run.stdout != shown[0] + "\n":
                print("%s: exit status %d, printed %r, says %r\n%s"
                      % (where, run.returncode, run.stdout, shown[0], run.stderr))
                failures += 1
    if failures:
        sys.exit(1)
    print("ok: %d C examples" % len(examples))


if __name__ == "__main__":
    main()
