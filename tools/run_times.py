#!/usr/bin/env python3
"""run_times.py PHASES JUNIT: prints how long a test run's phases took and its slowest entries.

PHASES has a line per phase, "SECONDS NAME", in the order they ran; JUNIT is the results file
that ctest's --output-junit wrote (missing when ctest did not run). Printed at the end of every
test run, so that a phase or an entry that grows slower is seen when it happens.
"""
import sys
import xml.etree.ElementTree as ET


def phases(path):
    rows = []
    try:
        with open(path, encoding="utf-8") as f:
            for line in f:
                seconds, _, name = line.strip().partition(" ")
                if name:
                    rows.append((name, float(seconds)))
    except OSError:
        pass
    return rows


def entries(path):
    try:
        root = ET.parse(path).getroot()
    except (OSError, ET.ParseError):
        return []
    rows = []
    for case in root.iter("testcase"):
        try:
            seconds = float(case.get("time", "0"))
        except ValueError:
            continue
        status = case.get("status", "")
        rows.append((case.get("name", "?"), seconds, status))
    return sorted(rows, key=lambda r: -r[1])


def minutes(seconds):
    return f"{int(seconds) // 60}:{int(seconds) % 60:02d}"


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().splitlines()[0], file=sys.stderr)
        return 2
    rows = phases(argv[1])
    print("Time of each phase (min:s):")
    for name, seconds in rows:
        print(f"  {minutes(seconds):>7}  {name}")
    if rows:
        print(f"  {minutes(sum(s for _, s in rows)):>7}  in all")
    slow = entries(argv[2])[:10]
    if slow:
        print("The ten slowest test entries (s):")
        for name, seconds, status in slow:
            print(f"  {seconds:7.1f}  {name}{'' if status in ('run', '') else '  (' + status + ')'}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
