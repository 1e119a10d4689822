#!/usr/bin/env python3
"""Fails when a test skipped something that tests/allowed-skips.txt does not allow.

CTest counts a QtTest executable whose functions called QSKIP as passed, so a test
that silently stops checking would stay green. Every test writes its QtTest log
into build/test-results/<ctest name>.txt; this reads the SKIP lines there.

Usage: check-skips.py ALLOW_LIST RESULTS_DIR
"""
import pathlib
import re
import sys

SKIP_LINE = re.compile(r"^SKIP\s+:\s+\w+::(\w+)\((.*)$")
TOTALS_LINE = re.compile(r"^Totals: \d+ passed, \d+ failed, (\d+) skipped")


def read_allow_list(path):
    """{(test, function): reason}; exits on a line without a reason."""
    allowed = {}
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = line.split(None, 2)
        if len(fields) < 3:
            sys.exit(f"{path}:{number}: expected 'test function reason', got: {line}")
        allowed[(fields[0], fields[1])] = fields[2]
    return allowed


def read_skips(log):
    """The (function, rest of the line) of each skip, and whether the log's totals agree."""
    skips = []
    totals = None
    for line in log.read_text(encoding="utf-8", errors="replace").splitlines():
        skip = SKIP_LINE.match(line)
        if skip:
            skips.append((skip.group(1), skip.group(2)))
        total = TOTALS_LINE.match(line)
        if total:
            totals = (totals or 0) + int(total.group(1))
    return skips, totals is None or totals == len(skips)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    allowed = read_allow_list(pathlib.Path(sys.argv[1]))
    logs = sorted(pathlib.Path(sys.argv[2]).glob("*.txt"))
    if not logs:
        sys.exit(f"check-skips: no test logs in {sys.argv[2]}")
    unlisted = []
    listed = 0
    for log in logs:
        skips, consistent = read_skips(log)
        if not consistent:
            unlisted.append(f"{log.stem}: the skip count in its totals differs from its SKIP lines")
        for function, rest in skips:
            if (log.stem, function) in allowed:
                listed += 1
            else:
                unlisted.append(f"{log.stem} {function}({rest}")
    if unlisted:
        print(f"check-skips: {len(unlisted)} skip(s) not in {sys.argv[1]}:")
        for entry in unlisted:
            print(f"  {entry}")
        return 1
    print(f"check-skips: {len(logs)} test logs, {listed} allowed skip(s), none other")
    return 0


if __name__ == "__main__":
    sys.exit(main())
