#!/usr/bin/env python3
"""check_levels.py ROOT: fails when a source file includes a header of a higher level.

The levels are the numbered list of ARCHITECTURE.md ("0. `foundation/` ...", one line per
level, its folders in backticks). A file belongs to the level of the longest listed folder
its path starts with. A source file under a top folder that the list names (game/, editor/,
...) but in none of its listed folders fails the check too, so that a new folder cannot
escape it; files under other top folders (tests, tools) are not checked.
`check_levels.py --self-test` runs the check over two small trees made on the spot.
"""
import os
import re
import sys
import tempfile

LEVEL_LINE = re.compile(r"^(\d+)\.\s+(.*)$")
FOLDER = re.compile(r"`([A-Za-z0-9_./-]+/)`")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_ENDINGS = (".h", ".hpp", ".cpp", ".cc", ".c")


def read_levels(root):
    """Folder -> level from the numbered list that opens ARCHITECTURE.md."""
    levels = {}
    with open(os.path.join(root, "ARCHITECTURE.md"), encoding="utf-8") as f:
        for line in f:
            if line.startswith("## ") and levels:
                break  # the list ends where the next section starts
            m = LEVEL_LINE.match(line)
            if not m:
                continue
            for folder in FOLDER.findall(m.group(2)):
                levels.setdefault(folder, int(m.group(1)))
    return levels


def level_of(path, levels):
    best = None
    for folder, level in levels.items():
        if path.startswith(folder) and (best is None or len(folder) > len(best)):
            best = folder
    return None if best is None else levels[best]


def upward_includes(root):
    """Lines 'file:line: includes X (level b above a)' for every include pointing up, and
    'file: in no level of the list' for a source file of a listed top folder that no listed
    folder holds."""
    levels = read_levels(root)
    if not levels:
        return ["ARCHITECTURE.md: no level list found"]
    found = []
    for top in sorted({folder.split("/")[0] for folder in levels}):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                own = level_of(path, levels)
                if own is None:
                    found.append("%s: in no level of the list" % path)
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = level_of(m.group(1), levels)
                        if target is not None and target > own:
                            found.append("%s:%d: includes %s (level %d above level %d)"
                                         % (path, number, m.group(1), target, own))
    return sorted(found)


def self_test():
    """The check passes a tree whose includes point down and fails one pointing up, also
    from a level that the list names on two lines."""
    architecture = ("# Architecture\n\n0. `base/` - records\n1. `model/` - files\n"
                    "2. `script/`, `tools/x/` - commands\n2. `tools/y/` - a second line of 2\n"
                    "3. `app/`\n\n## Threads\n3. `late/`\n")
    good = {"base/a.h": "#pragma once\n", "model/b.cpp": '#include "base/a.h"\n',
            "script/c.cpp": '#include "model/b.h"\n#include "script/c.h"\n',
            "late/d.cpp": '#include "script/c.h"\n',  # not in the list: not checked
            # a folder on a second line of a level includes its own level and below, and a
            # higher level includes both lines
            "tools/y/f.cpp": '#include "script/c.h"\n#include "model/b.h"\n',
            "app/g.cpp": '#include "tools/y/f.h"\n#include "tools/x/h.h"\n'}
    bad = dict(good)
    bad["model/e.h"] = '#pragma once\n  #  include "script/c.h"\n'
    bad["tools/y/h.cpp"] = '#include "app/g.h"\n'
    bad["tools/z/k.cpp"] = '#include "base/a.h"\n'  # a folder the list forgot
    results = []
    for files in (good, bad):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "ARCHITECTURE.md"), "w", encoding="utf-8") as f:
                f.write(architecture)
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            results.append(upward_includes(root))
    expected = [[], ["model/e.h:2: includes script/c.h (level 2 above level 1)",
                     "tools/y/h.cpp:1: includes app/g.h (level 3 above level 2)",
                     "tools/z/k.cpp: in no level of the list"]]
    if results != expected:
        print("self-test failed: %r" % (results,))
        return 1
    print("self-test passed")
    return 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) != 2:
        print("usage: check_levels.py ROOT | --self-test", file=sys.stderr)
        return 2
    found = upward_includes(argv[1])
    for line in found:
        print(line)
    if found:
        print("%d include(s) point up a level or file(s) lie outside the levels" % len(found))
        return 1
    print("every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
