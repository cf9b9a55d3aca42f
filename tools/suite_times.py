#!/usr/bin/env python3
"""suite_times.py REPORT...: refreshes the table of suite times (tests/suite_times.txt, or
ML_SUITE_TIMES) by which tools/winshard divides a window test program's suites among its shares.

Each REPORT is the GoogleTest report a share leaves in its folder, PROGRAM-INDEX-of-COUNT.xml;
after a test run, these are all of them:

    tools/suite_times.py build/win64/testwork/*/*-of-*.xml

A program with reports gets its lines from them alone: a suite's seconds in its reports (their
mean, when both builds' reports are given), or halfway from the table's earlier seconds to
them, so that one run on a busy machine does not swing the division. A suite no report ran
leaves the table; the lines of the other programs stay as they are.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

HEADER = """\
# Seconds each suite of the window test programs takes, measured in test runs: tools/winshard
# divides a program's suites among its shares by them. Made by tools/suite_times.py from the
# reports of a run's shares (tools/suite_times.py build/win64/testwork/*/*-of-*.xml).
# PROGRAM SUITE SECONDS
"""
REPORT_NAME = re.compile(r"^(?P<program>[A-Za-z_][A-Za-z0-9_]*)-\d+-of-\d+\.xml$")


def read_report(path):
    """The program of a report (from its file name) and its suites' seconds."""
    match = REPORT_NAME.match(os.path.basename(path))
    if not match:
        raise ValueError(f"{path}: not a share's report (PROGRAM-INDEX-of-COUNT.xml)")
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError) as e:
        raise ValueError(f"{path}: {e}") from e
    suites = {}
    for suite in root.iter("testsuite"):
        name = suite.get("name")
        try:
            suites[name] = float(suite.get("time", ""))
        except ValueError as e:
            raise ValueError(f"{path}: suite {name} has no time") from e
    return match.group("program"), suites


def table_lines(path):
    """The table's lines of suite times as (program, suite, seconds text)."""
    rows = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                fields = line.split()
                if fields and not fields[0].startswith("#"):
                    rows.append(tuple(fields))
    except FileNotFoundError:
        pass
    return rows


def main(argv):
    if not argv:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    table = os.environ.get("ML_SUITE_TIMES") or os.path.join(root, "tests", "suite_times.txt")
    measured = {}  # program: {suite: [seconds in each report]}
    try:
        for path in argv:
            program, suites = read_report(path)
            mine = measured.setdefault(program, {})
            for suite, seconds in suites.items():
                mine.setdefault(suite, []).append(seconds)
    except ValueError as e:
        print(f"tools/suite_times.py: {e}", file=sys.stderr)
        return 1
    earlier = {}
    rows = []
    for row in table_lines(table):
        if row[0] not in measured:
            rows.append(row)
        elif len(row) == 3:
            try:
                earlier[row[0], row[1]] = float(row[2])
            except ValueError:
                pass
    for program, suites in measured.items():
        for suite, times in suites.items():
            seconds = sum(times) / len(times)
            if (program, suite) in earlier:
                seconds = (earlier[program, suite] + seconds) / 2
            rows.append((program, suite, f"{seconds:.1f}"))
    with open(table, "w", encoding="utf-8") as f:
        f.write(HEADER)
        for row in sorted(rows):
            f.write(" ".join(row) + "\n")
    for program, suites in sorted(measured.items()):
        print(f"{program}: {len(suites)} suites measured")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
