#!/usr/bin/env python3
"""The Python package's version, which pip reads before CMake runs and so
cannot be generated, agrees with the project's (the build facts').

    versions_agree_test.py VERSION SOURCE_DIR
"""
import os
import re
import sys

# Each file that types the version, and the line that holds it.
TYPED = [
    ("pyproject.toml", re.compile(r'^version = "([^"]*)"$', re.M)),
    (os.path.join("python", "vantrel_ladder", "__init__.py"), re.compile(r'^__version__ = "([^"]*)"$', re.M)),
]


def main():
    version, source_dir = sys.argv[1:3]
    failures = []
    for name, line in TYPED:
        with open(os.path.join(source_dir, name), encoding="utf-8") as f:
            found = line.findall(f.read())
        if found != [version]:
            failures.append("%s gives the version %s, the project %s" % (name, found or "nowhere", version))
    if failures:
        sys.exit("\n".join(failures))
    print("ok: %d files give the version %s" % (len(TYPED), version))


if __name__ == "__main__":
    main()
