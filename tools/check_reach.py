#!/usr/bin/env python3
"""check_reach.py: fails when a product function is reached by neither program.

    check_reach.py --nm NM --allow LIST --libs A.a... --programs P.exe... [--foreign NAME...]
    check_reach.py --self-test --cxx CXX --nm NM --objcopy OBJCOPY

The build compiles the product libraries a second time without optimisation (so that no
call disappears into an inlined copy), one section per function, removes their unwind
tables (which refer to every function), and links each program from them with unreferenced
sections dropped (CMakeLists.txt, the "reach" libraries and programs, with Vox.dll). A
function defined in the product libraries that no link kept is called only by tests, or by
nothing: it is listed, unless the allow list names it. Archive members named by --foreign
hold third-party code and are left out.

Functions are compared by their demangled name with template arguments taken out, so that
one kept instantiation of a class or function template counts for all of them; the standard
library's and Boost's templates, lambdas, thunks and the compiler's static initialisers are
not the project's own functions and are left out.

The allow list has one function a line, as the check prints it, then "#" and the reason it
is kept although the programs never call it (a test seam). Lines that match no unreached
function are reported too, so that the list cannot go stale.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

FOREIGN = ("std::", "__gnu_cxx::", "__cxxabiv1::", "boost::", "__gnu_debug::")
SKIPPED = ("_GLOBAL__sub_I", "__static_initialization_and_destruction", "non-virtual thunk",
           "virtual thunk", "covariant return thunk", "construction vtable", "__tcf_")


def strip_templates(name):
    """The name with every template argument list emptied: "a<b<c>>::f<d>(x)" -> "a<>::f<>(x)"."""
    out = []
    depth = 0
    for i, ch in enumerate(name):
        if ch == "<":
            # "operator<", "operator<<" and "operator<=" are names, not argument lists.
            if name.endswith("operator", 0, i) or name.endswith("operator<", 0, i):
                if depth == 0:
                    out.append(ch)
                continue
            if depth == 0:
                out.append(ch)
            depth += 1
        elif ch == ">" and depth > 0:
            if name.endswith("operator", 0, i) or name.endswith("operator-", 0, i):
                continue
            depth -= 1
            if depth == 0:
                out.append(ch)
        elif depth == 0:
            out.append(ch)
    return "".join(out)


def qualified_name(name):
    """The function's qualified name: what comes before its parameter list, without the
    return type that function template names carry."""
    depth = 0
    end = len(name)
    for i, ch in enumerate(name):
        if ch in "<(":
            if ch == "(" and depth == 0:
                end = i
                break
            depth += 1
        elif ch in ">)":
            depth -= 1
    head = name[:end]
    depth = 0
    for i in range(len(head) - 1, -1, -1):
        ch = head[i]
        if ch == ">":
            depth += 1
        elif ch == "<":
            depth -= 1
        elif ch == " " and depth == 0 and not head.endswith("operator", 0, i):
            return head[i + 1:]
    return head


def own_function(name):
    """The comparable form of a demangled function name, or None when it is not the
    project's own function."""
    if any(s in name for s in SKIPPED) or "{lambda" in name or "[clone" in name:
        return None
    norm = strip_templates(name)
    q = qualified_name(norm)
    if q.startswith(FOREIGN) or q.startswith("operator new") or q.startswith("operator delete"):
        return None
    if q.startswith("_") or not q:
        return None
    return norm


def text_symbols(nm, path, foreign=()):
    """Demangled names of the functions defined in an archive or program, leaving out the
    archive members whose names contain one of `foreign` (third-party code)."""
    out = subprocess.run([nm, "-C", "--defined-only", path], check=True,
                         capture_output=True, text=True).stdout
    names = set()
    skip = False
    for line in out.splitlines():
        if line.endswith(":") and " " not in line:  # an archive member's heading
            skip = any(f in line for f in foreign)
            continue
        if skip:
            continue
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in ("T", "t", "W", "w"):
            if parts[2].startswith("."):
                continue  # section symbols (".text$...")
            names.add(parts[2])
    return names


def read_allow(path):
    allowed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            name, _, reason = text.partition("#")
            name = name.strip()
            if not reason.strip():
                raise SystemExit(f"{path}:{number}: '{name}' has no reason after '#'")
            allowed[name] = number
    return allowed


def unreached(nm, libs, programs, foreign=()):
    defined = {}
    for lib in libs:
        for name in text_symbols(nm, lib, foreign):
            norm = own_function(name)
            if norm:
                defined.setdefault(norm, name)
    kept = set()
    for program in programs:
        for name in text_symbols(nm, program):
            norm = own_function(name)
            if norm:
                kept.add(norm)
    return sorted(set(defined) - kept)


def check(nm, libs, programs, allow_path, foreign=()):
    allowed = read_allow(allow_path)
    names = unreached(nm, libs, programs, foreign)
    bad = [n for n in names if n not in allowed]
    stale = sorted((line, n) for n, line in allowed.items() if n not in names)
    for n in bad:
        print(f"not reached by either program: {n}")
    for line, n in stale:
        print(f"{allow_path}:{line}: allowed but reached or gone: {n}")
    print(f"check_reach: {len(names)} product functions not reached by the programs, "
          f"{len(names) - len(bad)} of them allowed; {len(bad)} not allowed, {len(stale)} stale")
    return 1 if bad or stale else 0


# ---- self-test ------------------------------------------------------------------------------

LIB = r"""
#include <vector>
struct cShape { virtual ~cShape() {} virtual int Area() const = 0; };
struct cSquare : cShape { int m_n = 2; int Area() const override { return m_n * m_n; } };
template <class T> struct cBox { T m_v; T Get() const { return m_v; } T Twice() const { return m_v * 2; } };
int Helper(int x) { return x + 1; }
int Used(int x) { std::vector<int> v{x}; cBox<int> b{v[0]}; return Helper(b.Get()); }
cShape* MakeShape() { return new cSquare; }
static int LocalOnlyFromDead(int x) { return x * 7; }
int DeadToo(int x) { return LocalOnlyFromDead(x); }
int TestOnly(int x) { cBox<long> b{x}; return static_cast<int>(b.Twice()); }
int Registered(int x) { return x - 1; }
using Fn = int (*)(int);
Fn g_Table[1];
struct cRegister { cRegister() { g_Table[0] = Registered; } } g_Register;
"""
THIRD_PARTY = r"""
int third_party_unused(int x) { return x ^ 5; }
"""
PROGRAM = r"""
struct cShape { virtual ~cShape() {} virtual int Area() const = 0; };
int Used(int); cShape* MakeShape();
using Fn = int (*)(int);
extern Fn g_Table[1];
int main() { cShape* s = MakeShape(); int r = Used(1) + s->Area() + g_Table[0](3); delete s; return r; }
"""


def self_test(cxx, nm, objcopy):
    work = tempfile.mkdtemp(prefix="check_reach_")
    try:
        def write(name, text):
            path = os.path.join(work, name)
            with open(path, "w") as f:
                f.write(text)
            return path

        def run(*args):
            subprocess.run(list(args), check=True, cwd=work)

        flags = ["-O0", "-g0", "-ffunction-sections", "-fdata-sections", "-c"]
        run(cxx, *flags, write("lib.cpp", LIB), "-o", "lib.o")
        run(cxx, *flags, write("program.cpp", PROGRAM), "-o", "program.o")
        run(cxx, *flags, write("third_party.cpp", THIRD_PARTY), "-o", "third_party.o")
        ar = nm[:-2] + "ar" if nm.endswith("nm") else "ar"  # the toolchain's own
        run(ar, "rcs", "liblib.a", "lib.o", "third_party.o")
        run(objcopy, "--wildcard", "-R", ".eh_frame*", "-R", ".pdata*", "-R", ".xdata*",
            "liblib.a")
        run(cxx, "-static", "program.o", "liblib.a", "-o", "program.exe",
            "-Wl,--gc-sections")
        lib, program = os.path.join(work, "liblib.a"), os.path.join(work, "program.exe")
        found = unreached(nm, [lib], [program], ["third_party"])
        # Called by nothing, by dead code only, by a test only; a class template's member
        # that no kept instantiation uses. Virtual overrides, functions a static initialiser
        # registers and template members of a kept instantiation are reached.
        wanted = ["DeadToo(int)", "LocalOnlyFromDead(int)", "TestOnly(int)",
                  "cBox<>::Twice() const"]
        failures = []
        if found != wanted:
            failures.append(f"found {found}, wanted {wanted}")
        if "third_party_unused(int)" not in unreached(nm, [lib], [program]):
            failures.append("a member not named foreign was left out")
        # The list: the bad tree fails, the same tree with the test-only and dead functions
        # allowed (with reasons) passes, and a stale entry fails.
        bad = write("bad.txt", "")
        good = write("good.txt", "".join(f"{n}  # self-test\n" for n in found))
        stale = write("stale.txt", "".join(f"{n}  # self-test\n" for n in found) +
                      "Used(int)  # reached: a stale entry\n")
        quiet = open(os.devnull, "w")
        old = sys.stdout
        sys.stdout = quiet
        try:
            codes = [check(nm, [lib], [program], p, ["third_party"]) for p in (bad, good, stale)]
        finally:
            sys.stdout = old
            quiet.close()
        if codes != [1, 0, 1]:
            failures.append(f"check results bad/good/stale {codes}, wanted [1, 0, 1]")
        for f in failures:
            print(f"check_reach self-test: {f}")
        print("check_reach self-test: " + ("failed" if failures else f"passed ({len(found)} found)"))
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--nm", required=True)
    p.add_argument("--allow")
    p.add_argument("--libs", nargs="*", default=[])
    p.add_argument("--programs", nargs="*", default=[])
    p.add_argument("--foreign", nargs="*", default=[],
                   help="archive members holding third-party code (part of their names)")
    p.add_argument("--self-test", action="store_true")
    p.add_argument("--cxx")
    p.add_argument("--objcopy")
    a = p.parse_args()
    if a.self_test:
        return self_test(a.cxx, a.nm, a.objcopy)
    if not (a.allow and a.libs and a.programs):
        p.error("--allow, --libs and --programs are needed")
    return check(a.nm, a.libs, a.programs, a.allow, a.foreign)


if __name__ == "__main__":
    sys.exit(main())
