#!/usr/bin/env python3
"""check_unread.py: fails on state that the product writes and never reads.

    check_unread.py --tool UNREAD_FACTS --source-root DIR --sources LIST --allow ALLOW
                    [--exclude FOLDER...] [--jobs N] [--hits FILE]
                    -- COMPILER ARGUMENTS
    check_unread.py --self-test --tool UNREAD_FACTS -- COMPILER ARGUMENTS

LIST names the product's .cpp files, one a line; the COMPILER ARGUMENTS are clang's for them
(target, language, include folders, definitions). The product is the top folders of those
files, less the --exclude folders; tests/ and tools/ are not in it, so what tests read does not
count. UNREAD_FACTS (tools/unread_facts.cpp, a clang tool) parses every file and prints what
each writes and reads; this script merges the files' facts and reports, one a line:

  path:line: NAME is written and never read (what)

for
- a data member, or a variable of static storage (global, static member, static local), that
  product code writes and no product code reads. A member counts as written when code assigns,
  initialises or changes it by name, or when an object holding it is made, copied into or
  filled whole (through a pointer to it, by memset or fread); it counts as read when code reads
  its value by name. Copying, comparing or writing out a whole object reads none of its members:
  an implicit copy constructor or assignment is no reader, nor is memcpy, memcmp or fwrite of
  the object. `x++`, `x += n` or `x = v` as a statement of its own only writes; where the
  expression's value is used, it reads too. Taking a member's address or binding it to a
  non-const reference, for a call or otherwise, both reads and writes it (the callee may read
  it: a member handed to a Windows function by pointer is read). A member reached through a
  reference member, or through a pointer or reference to its object, is that member. Members
  of a union are read together. A member or variable whose object owns something (its class
  has a destructor of its own, a smart pointer, a library object that is not a plain value such
  as a mutex), or a global made by a constructor of its own, is used by existing, and never
  listed.
- a local variable's or by-value parameter's value that no read follows, flow-sensitively over
  the function's control flow graph (clang's dead store check is the model): an initialisation
  with a computed value, an assignment, an update (`x += n;`), a write to a member or element
  of a local object or a change to a local container, and a value a call stores through an
  out-parameter (`Centre(x, y)` with `double& x`, `GetPos(&x, &y)`, a non-const pointer or
  reference). A call's out-parameter counts only where the variable held nothing before the
  call: a variable handed over with a value of its own is an input that the call may change.
  For the product's functions, whose out-parameters are declared as such, nothing is no
  initialiser, zero or empty; for others (Windows', the C library's), whose non-const pointers
  may be inputs (SetEntries(..., &black) with black zeroed), only no initialiser. Nor does it
  count where the product's function, its body seen, may read what it is given before
  replacing it (FindChunk(data, &pos, ...) starts at *pos), or where the call hands back a
  pointer or reference of the argument's type that is used (AddedColour(c, &add) returns
  &add). As in clang's check, initialising with a constant, a
  constant global or a scalar parameter, nulling a pointer and `x = x` are not reported, nor is
  an update whose value is used (`buf[n++] = c`). A local whose address is kept (in a pointer,
  a reference, a reference capture, a constructor's argument) or that a catch handler names is
  left out: what reads it is not known.

Each name (a member "cClass::m_x", a variable, a local "cClass::Run(int)::x") stands in
ALLOW, one a line, then "#" and why it stays although nothing reads it: a field of a file's
record, a structure handed whole to Windows, a test hook. An entry that matches no report fails
the check too, so that the list cannot go stale.

To save time the files are parsed with two precompiled headers of the system headers they
include, made here: one with <windows.h> for the files that include it, one of the C++ library's
headers for the others. The template instances that only the library's code would need are not
made.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# The allow list's format (a name, then "#" and its reason) is the reach check's.
from check_reach import read_allow

# System headers the product includes that cannot go into a shared precompiled header: the
# Vorbis decoder's is configured by a macro before it, initguid.h changes what the DirectX
# headers after it define.
NOT_PRECOMPILED = ("stb/", "initguid.h")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
CHUNK = 12  # files per run of the tool


def read_sources(path, root):
    with open(path, encoding="utf-8") as f:
        files = [line.strip() for line in f if line.strip()]
    return [os.path.relpath(os.path.abspath(os.path.join(root, p)), root) for p in files]


def includes(root, rel, cache):
    """(quoted, system) headers a file includes: quoted ones by their paths from the root."""
    if rel not in cache:
        quoted, system = [], []
        try:
            with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            text = ""
        for kind, name in INCLUDE.findall(text):
            if kind == "<":
                system.append(name)
                continue
            for base in (os.path.dirname(rel), ""):
                candidate = os.path.normpath(os.path.join(base, name))
                if os.path.isfile(os.path.join(root, candidate)):
                    quoted.append(candidate)
                    break
        cache[rel] = (quoted, system)
    return cache[rel]


def system_closure(root, rel, cache):
    """The system headers a file includes, directly or through the project's headers, in
    order of first mention."""
    seen, out, todo = set(), [], [rel]
    while todo:
        f = todo.pop(0)
        if f in seen:
            continue
        seen.add(f)
        quoted, system = includes(root, f, cache)
        out.extend(s for s in system if s not in out)
        todo.extend(quoted)
    return out


def precompiled(headers):
    """The headers of a precompiled header: the C++ library's and Boost's first, then
    <windows.h>, which the other Windows headers need before them, then the rest."""
    keep = [h for h in headers if not h.startswith(NOT_PRECOMPILED)]
    return sorted(keep, key=lambda h: (h.endswith(".h"), h != "windows.h"))


def run_tool(tool, args):
    p = subprocess.run([tool] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                       universal_newlines=True)
    return p.returncode, p.stdout, p.stderr


def gather(tool, root, sources, compiler_args, excluded=(), jobs=1, work=None):
    """Runs the tool over the sources; returns (facts, errors): the facts' lines and what
    failed."""
    folders = sorted({s.split("/")[0] for s in sources})
    product_arg = ["--root", root, "--product", ",".join(folders)]
    if excluded:
        product_arg += ["--exclude", ",".join(excluded)]
    # Two precompiled headers of system headers only, so that each file means what it means
    # in the build: one for the files that include <windows.h> (through any header), one of
    # the C++ library's headers for the portable files, which must not see Windows' macros.
    cache, kinds = {}, {}
    wanted = {"windows": [], "portable": []}
    for src in sources:
        closure = system_closure(root, src, cache)
        kind = "windows" if "windows.h" in closure else "portable"
        kinds[src] = kind
        for h in closure:
            if kind == "windows" or not h.endswith(".h"):
                if h not in wanted[kind]:
                    wanted[kind].append(h)
    pch_jobs = []
    for kind in sorted(set(kinds.values())):
        name = os.path.join(work, f"pch_{kind}")
        with open(name + ".h", "w", encoding="utf-8") as f:
            f.write("".join(f"#include <{h}>\n" for h in precompiled(wanted[kind])))
        pch_jobs.append((kind, name))

    facts, errors = [], []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        made = {}
        runs = {pool.submit(run_tool, tool, product_arg + ["--emit-pch", name + ".pch",
                                                           name + ".h", "--"] + compiler_args):
                (kind, name) for kind, name in pch_jobs}
        for done in concurrent.futures.as_completed(runs):
            kind, name = runs[done]
            code, out, err = done.result()
            if code == 0:
                made[kind] = name + ".pch"
            else:
                # Each file then parses its system headers itself: slower, the same facts.
                sys.stderr.write(f"check_unread: no precompiled header for the {kind} files, "
                                 f"parsing without it:\n{err}")
        runs = {}
        for kind in sorted(set(kinds.values())):
            mine = [s for s in sources if kinds[s] == kind]
            for i in range(0, len(mine), CHUNK):
                files = mine[i:i + CHUNK]
                args = product_arg + (["--pch", made[kind]] if kind in made else [])
                args += [os.path.join(root, f) for f in files] + ["--"] + compiler_args
                runs[pool.submit(run_tool, tool, args)] = files
        for done in concurrent.futures.as_completed(runs):
            code, out, err = done.result()
            facts.extend(out.splitlines())
            if code != 0:
                errors.append(err.strip() or f"the tool failed ({code}) on {runs[done]}")
    return facts, errors


def hits_of(facts):
    """[(path, line, name, text)] from the tool's facts."""
    declared, read, written, whole = {}, set(), set(), set()
    locals_ = set()
    for line in facts:
        parts = line.split("\t")
        kind = parts[0]
        if kind == "D" and len(parts) == 5:
            key, where, name, definition = parts[1:]
            old = declared.get(key)
            entry = (definition != "1", where, name)
            if old is None or entry < old:
                declared[key] = entry
        elif kind == "R":
            read.add(parts[1])
        elif kind == "W":
            written.add(parts[1])
        elif kind == "C":
            whole.add(parts[1])
        elif kind == "L" and len(parts) == 4:
            locals_.add(tuple(parts[1:]))
    out = []
    for key, (_, where, name) in declared.items():
        if key in read:
            continue
        if key in written:
            text = "is written and never read"
        elif key in whole:
            text = "is never read (written only with its whole object)"
        else:
            continue
        path, _, line = where.rpartition(":")
        out.append((path, int(line), name, text))
    for where, name, what in locals_:
        path, _, line = where.rpartition(":")
        out.append((path, int(line), name, f"is written and never read ({what})"))
    return sorted(set(out))


def report(hits, allow_path, out=sys.stdout):
    allowed = read_allow(allow_path)
    names = {h[2] for h in hits}
    bad = [h for h in hits if h[2] not in allowed]
    stale = sorted((line, n) for n, line in allowed.items() if n not in names)
    for path, line, name, text in bad:
        print(f"{path}:{line}: {name} {text}", file=out)
    for line, name in stale:
        print(f"{allow_path}:{line}: allowed but read or gone: {name}", file=out)
    print(f"check_unread: {len(hits)} written and never read, {len(hits) - len(bad)} of them "
          f"allowed; {len(bad)} not allowed, {len(stale)} stale", file=out)
    return 1 if bad or stale else 0


def check(tool, root, sources, compiler_args, allow, excluded, jobs, hits_path=None):
    work = tempfile.mkdtemp(prefix="check_unread_")
    try:
        start, cpu = time.time(), os.times()
        facts, errors = gather(tool, root, sources, compiler_args, excluded, jobs, work)
        cpu_end = os.times()
        used = (cpu_end.children_user - cpu.children_user) + (cpu_end.children_system -
                                                              cpu.children_system)
        for e in errors:
            print(e)
        hits = hits_of(facts)
        if hits_path:
            with open(hits_path, "w", encoding="utf-8") as f:
                for path, line, name, text in hits:
                    f.write(f"{path}:{line}: {name} {text}\n")
        code = report(hits, allow)
        print(f"check_unread: {len(sources)} files in {time.time() - start:.0f} s "
              f"({used:.0f} s of processor time, {jobs} at a time)")
        if errors:
            print(f"check_unread: {len(errors)} runs of the tool failed")
            return 1
        return code
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---- self-test ------------------------------------------------------------------------------

FIXTURES = {
    "prod/state.h": r"""
#pragma once
// A request that records where the map marker went; nothing reads the position.
struct cRequest {
  int m_nMapX = 0;
  int m_nStage = 0;
};
// A counter whose increment's value is used, and one whose is not.
struct cCounter {
  int m_nNext = 0;
  int m_nCount = 0;
  int Next() { return m_nNext++; }
};
// A member read through a reference member.
struct cCounterUser {
  cCounter& m_rCounter;
  explicit cCounterUser(cCounter& c) : m_rCounter(c) {}
  void Bump() { m_rCounter.m_nCount++; }
  int Count() const { return m_rCounter.m_nCount; }
};
// Ticks only tests look at.
struct cProbe {
  int m_nTicks = 0;
  void Tick() { ++m_nTicks; }
};
struct tPos { int x; int y; };
// A position copied whole into another member that nothing reads.
struct cMover {
  tPos m_pos{};
  tPos m_saved{};
  void Mark() { m_saved = m_pos; }
  int X() const { return m_pos.x; }
};
// A structure handed whole to the system.
struct tApiHeader { unsigned size; unsigned flags; };
void ApiTakes(const tApiHeader* header);
struct tRect { int left, top, right, bottom; };
void GetRect(tRect* rect);
struct cWindow {
  tRect m_rc;
  void Update() { GetRect(&m_rc); }
};
""",
    "prod/state.cpp": r"""
#include "prod/state.h"
#include <string>
#include <vector>
void CharaCentre(double& x, double& y);
void GetPos(int* x, int* y);
void Clamp(int* v);
int g_nSaved = 0;
static int s_nLast;
void Record(cRequest& request, int x, int stage) {
  request.m_nMapX = x;
  request.m_nStage = stage;
  s_nLast = stage;
}
int StageOf(const cRequest& request) { return request.m_nStage; }
void PlacePicture() {
  double x, y;
  CharaCentre(x, y);
  int px, py;
  GetPos(&px, &py);
}
int Twice(int k) {
  int n = k * 2;
  n = k + 1;
  return n;
}
int Clamped(int k) {
  int v = k * 3;
  Clamp(&v);
  return v;
}
int Copy(const char* s, char* to) {
  int n = 0;
  while (*s) to[n++] = *s++;
  return n;
}
void Collect() {
  std::vector<int> seen;
  seen.push_back(1);
}
void Send() {
  tApiHeader header = {sizeof(tApiHeader), 0};
  ApiTakes(&header);
}
""",
    "api/api.h": r"""
#pragma once
// Outside the product: a system's functions, whose non-const pointers may be inputs.
struct tPalette { unsigned char r, g, b, flags; };
int SetEntries(int first, tPalette* entries);
struct tMessage { int id; };
int PeekMessage(tMessage* message);
""",
    "prod/flow.cpp": r"""
#include "api/api.h"
#include <vector>
// Starts at *pos and moves it on: an in-out parameter.
bool NextChunk(const char* data, int* pos) {
  while (data[*pos] != 0) ++*pos;
  return *pos > 0;
}
int FirstChunk(const char* data) {
  int pos = 0;
  return NextChunk(data, &pos) ? 1 : 0;
}
struct tAdd { int r, g, b; };
const tAdd* Added(int colour, tAdd* add) {
  if (!colour) return nullptr;
  add->r = add->g = add->b = colour;
  return add;
}
int Blend(const tAdd* add) { return add ? add->r + add->g + add->b : 0; }
int Blur(int colour) {
  tAdd add;
  return Blend(Added(colour, &add));
}
int Black() {
  tPalette black = {0, 0, 0, 0};
  return SetEntries(0, &black);
}
void Drain() {
  tMessage message;
  PeekMessage(&message);
}
struct tSpan { int first; int count; };
int End(const tSpan& span) {
  auto [first, count] = span;
  return first + count;
}
int Fill(char* to, int size);
int Length(int size) {
  std::vector<char> text(size);
  Fill(text.data(), size);
  return text[0];
}
""",
    "tests/probe_test.cpp": r"""
#include "prod/state.h"
int ProbeTicks(cProbe& p) { p.Tick(); return p.m_nTicks; }
int MapX(const cRequest& r) { return r.m_nMapX; }
""",
}
# Reported: a member written and never read, a global and a file's static likewise; a value
# computed into locals through out-parameters (by reference and by pointer) and dropped; a
# member read only by a test file (cProbe::m_nTicks, and cRequest::m_nMapX); an initial value
# overwritten before any read; a local container filled and never read; a member copied into
# whole and never read, and the member of the copied record that nothing names; the members of
# the structure handed whole to the system (allowed below); an uninitialised local a system's
# function fills and nothing reads (Drain()::message).
# Not reported: a counter whose increment's value is used, a member read through a reference
# member, a member handed to a function by pointer, a local handed with a value of its own to
# a call that may change it, a counter used in `to[n++]`; a local a function of the product is
# seen to start from (NextChunk's *pos), one a call hands back a pointer to (Added), a zeroed
# structure handed to a system's function (SetEntries' entries may be what it reads), a
# vector filled through data() and read, members read through a structured binding.
WANTED = {
    "cRequest::m_nMapX", "g_nSaved", "s_nLast", "PlacePicture()::x", "PlacePicture()::y",
    "PlacePicture()::px", "PlacePicture()::py", "cProbe::m_nTicks", "Twice(int)::n",
    "Collect()::seen", "cMover::m_saved", "tPos::y", "tApiHeader::size", "tApiHeader::flags",
    "Drain()::message",
}
API = ("tApiHeader::size  # handed whole to ApiTakes\n"
       "tApiHeader::flags  # handed whole to ApiTakes\n")


def self_test(tool, compiler_args):
    work = tempfile.mkdtemp(prefix="check_unread_test_")
    try:
        root = os.path.join(work, "src")
        for name, text in FIXTURES.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        args = [a for a in compiler_args if not a.startswith("-I")] + ["-I" + root]
        # The test file is handed to the tool among the product's: its reads must not count.
        sources = ["prod/state.cpp", "prod/flow.cpp", "tests/probe_test.cpp"]
        facts, errors = gather(tool, root, sources[:2], args, (), 2, work)
        facts2, errors2 = gather(tool, root, sources, args, ("tests",), 2, work)
        failures = list(errors + errors2)
        hits = hits_of(facts)
        found = {h[2] for h in hits}
        if found != WANTED:
            failures.append(f"found {sorted(found)}, wanted {sorted(WANTED)}; "
                            f"missing {sorted(WANTED - found)}, extra {sorted(found - WANTED)}")
        if {h[2] for h in hits_of(facts2)} != found:
            failures.append("the test file's reads counted")
        lines = {f"{h[0]}:{h[1]}: {h[2]}" for h in hits}
        for where in ("prod/state.h:5: cRequest::m_nMapX", "prod/state.cpp:18: PlacePicture()::x",
                      "prod/state.cpp:23: Twice(int)::n"):
            if where not in lines:
                failures.append(f"no report '{where}'")
        # The allow list: the bad tree fails; with the system's structure and the rest allowed
        # it passes; a stale entry fails.
        rest = "".join(f"{n}  # self-test\n" for n in sorted(WANTED - {"tApiHeader::size",
                                                                      "tApiHeader::flags"}))
        lists = {"none": "", "all": API + rest, "stale": API + rest + "Twice(int)::k  # stale\n",
                 "api only": API}
        codes = {}
        with open(os.devnull, "w") as quiet:
            for label, text in lists.items():
                path = os.path.join(work, "allow.txt")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
                codes[label] = report(hits, path, quiet)
        if codes != {"none": 1, "all": 0, "stale": 1, "api only": 1}:
            failures.append(f"allow list results {codes}")
        for f in failures:
            print(f"check_unread self-test: {f}")
        print("check_unread self-test: " + ("failed" if failures else f"passed ({len(hits)} found)"))
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    argv = sys.argv[1:]
    compiler_args = []
    if "--" in argv:
        cut = argv.index("--")
        argv, compiler_args = argv[:cut], argv[cut + 1:]
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--tool", required=True, help="tools/unread_facts, built")
    p.add_argument("--source-root")
    p.add_argument("--sources", help="file naming the product's .cpp files, one a line")
    p.add_argument("--allow")
    p.add_argument("--exclude", nargs="*", default=[],
                   help="folders under the product's that hold no product code")
    p.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    p.add_argument("--hits", help="also write every report, allowed or not, to this file")
    p.add_argument("--self-test", action="store_true")
    a = p.parse_args(argv)
    if a.self_test:
        return self_test(a.tool, compiler_args)
    if not (a.source_root and a.sources and a.allow):
        p.error("--source-root, --sources and --allow are needed")
    root = os.path.abspath(a.source_root)
    return check(a.tool, root, read_sources(a.sources, root), compiler_args, a.allow,
                 a.exclude, a.jobs, a.hits)


if __name__ == "__main__":
    sys.exit(main())
