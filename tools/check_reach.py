#!/usr/bin/env python3
"""check_reach.py: fails when a product function is reached by neither program.

    check_reach.py --nm NM --allow LIST --libs A.a... --headers H.a... --programs P.exe...
                   [--foreign NAME...]
    check_reach.py --locate H.a --objdump OBJDUMP --source-root DIR --build-root DIR
    check_reach.py --self-test --cxx CXX --nm NM --objcopy OBJCOPY [--objdump OBJDUMP]

The build compiles the product libraries a second time without optimisation (so that no
call disappears into an inlined copy), one section per function, removes their unwind
tables (which refer to every function), and links each program from them with unreferenced
sections dropped (CMakeLists.txt, the "reach" libraries and programs, with Vox.dll). A
function defined in the product libraries that no link kept is called only by tests, or by
nothing: it is listed, unless the allow list names it. Archive members named by --foreign
hold third-party code and are left out, and so are the standard library's and Boost's
functions.

An inline function defined in a header is compiled only where something calls it, so one
the product never calls is missing from the libraries. The build therefore compiles, for
each library, one file that includes all its headers with every inline function emitted
(-fkeep-inline-functions) and line information (-g1), and --locate writes beside that
archive (H.a.own) the names of the functions defined in the project's own files, told by
the source file their line information names: the system's, Direct3D's and third-party
headers lie elsewhere. These (--headers) count as defined too.

Functions are compared by their demangled name with template arguments taken out (and the
array bounds that a function template's parameters take from them), so that one kept
instantiation of a class or function template counts for all of them; lambdas, thunks and
the compiler's static initialisers are left out.

The allow list has one function a line, as the check prints it, then "#" and the reason it
is kept although the programs never call it (a test seam). Lines that match no unreached
function are reported too, so that the list cannot go stale.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

FOREIGN = ("std::", "__gnu_cxx::", "__cxxabiv1::", "boost::", "__gnu_debug::")
SKIPPED = ("_GLOBAL__sub_I", "__static_initialization_and_destruction", "non-virtual thunk",
           "virtual thunk", "covariant return thunk", "construction vtable", "__tcf_")


def strip_templates(name):
    """The name with every template argument list emptied: "a<b<c>>::f<d>(x)" -> "a<>::f<>(x)"."""
    if "<" not in name:
        return name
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


def own_function(name, foreign=True):
    """The comparable form of a demangled function name, or None for the functions that are
    not written as such (lambdas, thunks, clones and static initialisers) and, with
    `foreign`, for the standard library's and Boost's."""
    if any(s in name for s in SKIPPED) or "{lambda" in name or "[clone" in name:
        return None
    if foreign and name.startswith(FOREIGN):
        return None  # quickly: most of the names in a program are the standard library's
    norm = strip_templates(name)
    q = qualified_name(norm)
    if not q:
        return None
    if foreign and (q.startswith(FOREIGN) or q.startswith("operator new")
                    or q.startswith("operator delete") or q.startswith("_")):
        return None
    if "<>" in q:
        # An array parameter's bound comes from the template arguments: "f<>(int (&) [3ull])".
        norm = re.sub(r"\[[0-9]+[ul]*\]", "[]", norm)
    return norm


def text_symbols(nm, path, foreign=()):
    """Demangled names of the functions defined in an archive or program, leaving out the
    archive members whose names contain one of `foreign`."""
    return [name for member, names in member_symbols(nm, path, True).items()
            if not (member and any(f in member for f in foreign)) for name in names]


def library_functions(path):
    """Demangled names of the project's own functions defined in a library: its .own file,
    written by --locate, one a line."""
    with open(path + ".own", encoding="utf-8") as f:
        return set(line for line in f.read().splitlines() if line)


# ---- where functions are defined ------------------------------------------------------------

def _value(text):
    """An attribute's value as objdump prints it, without "(indirect string, ...): "."""
    text = text.strip()
    if text.startswith("(") and "): " in text:
        text = text.split("): ", 1)[1]
    return text.strip()


def defined_in(objdump, path, out=None):
    """{object: ({symbol: source file as recorded}, {plain name: {source files}})} for the
    functions each object of an archive defines,
    from its DWARF: each subprogram's linkage name (or plain name, for C functions) and its
    declaring file, followed through DW_AT_specification and DW_AT_abstract_origin where a
    definition leaves them to its declaration. A definition's own file wins over a
    declaration's."""
    if out is None:
        out = dwarf_text(objdump, path)
    members = {}
    member = [None]
    dies, tables = {}, {}  # of one object: DIE offset -> attributes; line table offset -> table

    def flush():
        def attr(off, key, seen=()):
            die = dies.get(off)
            if die is None or off in seen:
                return None
            if key in die:
                return die[key]
            ref = die.get("DW_AT_specification") or die.get("DW_AT_abstract_origin")
            return attr(ref, key, seen + (off,)) if ref else None

        for off, die in dies.items():
            if die["tag"] != "DW_TAG_subprogram":
                continue
            symbol = attr(off, "DW_AT_linkage_name") or attr(off, "DW_AT_name")
            index = attr(off, "DW_AT_decl_file")
            table = tables.get(die["unit"].get("stmt"))
            if not symbol or index is None or table is None:
                continue
            dirs, files = table
            entry = files.get(int(index))
            if entry is None:
                continue
            directory, name = entry
            # Directory 0 is the compilation's folder: left relative (see own_sources).
            source = os.path.join(dirs.get(directory, "") if directory else "", name)
            definition = "DW_AT_declaration" not in die
            linked = bool(attr(off, "DW_AT_linkage_name"))
            found = members.setdefault(member[0], ({}, {}))
            if not linked:
                # Internal functions carry no linkage name: known by their plain name.
                found[1].setdefault(strip_templates(symbol), set()).add(source)
            elif definition or symbol not in found[0]:
                if not (symbol in found[0] and found[0][symbol][1] and not definition):
                    found[0][symbol] = (source, definition)
        dies.clear()
        tables.clear()

    unit = {}
    die = None
    mode = section = table = None
    for line in out.splitlines():
        if line and not line[0].isspace() and ":     file format " in line:
            flush()  # the next object of an archive
            member[0] = line.split(":     file format ")[0]
            mode = None
            continue
        text = line.strip()
        if text.startswith("Compilation Unit @ offset"):
            mode, unit, die = "info", {}, None
            continue
        if text.startswith("Raw dump of debug contents of section .debug_line"):
            mode, table = "line", None
            continue
        if text.startswith("Contents of the .debug_info section"):
            mode, die = "info", None
            continue
        if mode == "info" and text.startswith("<"):
            if "Abbrev Number:" in text:
                off = int(text[1:].split("><", 1)[1].split(">", 1)[0], 16)
                tag = text.rsplit("(", 1)[1].rstrip(")") if text.endswith(")") else ""
                die = dies[off] = {"tag": tag, "unit": unit}
            elif die is not None and "DW_AT_" in text:
                key, _, value = text.split(">", 1)[1].partition(":")
                key, value = key.strip(), _value(value)
                if key in ("DW_AT_specification", "DW_AT_abstract_origin"):
                    value = int(value.strip("<>").split(">")[0], 16)
                elif key == "DW_AT_stmt_list":
                    unit["stmt"] = int(value, 0)
                die[key] = value
        elif mode == "line":
            if text.startswith("Offset:"):
                table = tables[int(text.split()[1], 0)] = ({}, {})
                section = None
            elif text.startswith("The Directory Table"):
                section = 0
            elif text.startswith("The File Name Table"):
                section = 1
            elif section is not None and table is not None:
                fields = text.split("\t")
                if not fields[0].isdigit():
                    if not text.startswith("Entry"):
                        section = None
                    continue
                if section == 0:
                    table[0][int(fields[0])] = _value(fields[-1])
                else:
                    table[1][int(fields[0])] = (int(fields[1]), _value(fields[-1]))
    flush()
    return {m: ({s: src for s, (src, _) in linked.items()}, plain)
            for m, (linked, plain) in members.items()}


class SourceRoot:
    """Tells the project's own source files: under the source root and outside the build
    folder, symbolic links resolved (the build's third-party include folder links to the
    system's). A relative file, and the compilation's own folder (directory 0, which a
    compiler cache may carry over from another folder), count from the build folder, where
    the compiler ran."""

    def __init__(self, source_root, build_root):
        self.root = os.path.realpath(source_root) + os.sep
        self.build = os.path.realpath(build_root) + os.sep
        self.build_root = build_root
        self.cache = {}

    def own(self, source):
        if source not in self.cache:
            where = os.path.realpath(os.path.join(self.build_root, source))
            self.cache[source] = where.startswith(self.root) and not where.startswith(self.build)
        return self.cache[source]


# The tools' headings are read as printed in English: the test runs set a Japanese locale,
# which binutils' messages follow.
TOOL_ENV = dict(os.environ, LC_ALL="C")


def dwarf_text(objdump, path):
    return subprocess.run([objdump, "--dwarf=info,rawline", path], check=True,
                          capture_output=True, text=True, errors="replace", env=TOOL_ENV).stdout


def nm_text(nm, path, demangle):
    return subprocess.run([nm, "-p", "--defined-only"] + (["-C"] if demangle else []) + [path],
                          check=True, capture_output=True, text=True, env=TOOL_ENV).stdout


def member_symbols(nm, lib, demangle, out=None):
    """{object: [symbols in nm's order]} of the functions an archive's objects (or a
    program, as object None) define."""
    if out is None:
        out = nm_text(nm, lib, demangle)
    members = {}
    current = members.setdefault(None, [])
    for line in out.splitlines():
        if line.endswith(":") and " " not in line:
            current = members.setdefault(line[:-1], [])
            continue
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in ("T", "t", "W", "w") and not parts[2].startswith("."):
            current.append(parts[2])
    return members


def linkage_name(symbol, linked):
    """The name DWARF gives the function of an object's symbol: i686 Windows objects put an
    underscore before every symbol, and stdcall functions end theirs in "@" and the size of
    their arguments. The symbol itself where DWARF knows neither form."""
    if symbol in linked:
        return symbol
    candidates = []
    if symbol.startswith("_"):
        candidates.append(symbol[1:])
    candidates += [re.sub(r"@[0-9]+$", "", c) for c in [symbol] + candidates]
    return next((c for c in candidates if c in linked), symbol)


def own_functions(nm, objdump, lib, source_root, build_root):
    """Demangled names of the functions a library defines in the project's own files. A
    function with internal linkage, which DWARF names without its symbol, is matched by its
    plain name within its object, and is own when every function of that name there is."""
    # The three dumps of a large archive take seconds each: made side by side.
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        dumps = [pool.submit(dwarf_text, objdump, lib), pool.submit(nm_text, nm, lib, False),
                 pool.submit(nm_text, nm, lib, True)]
        dwarf, mangled, demangled = (d.result() for d in dumps)
    where = defined_in(objdump, lib, dwarf)
    roots = SourceRoot(source_root, build_root)
    symbols = member_symbols(nm, lib, False, mangled)
    names = member_symbols(nm, lib, True, demangled)
    if list(symbols) == [None] and len(where) == 1:
        where = {None: next(iter(where.values()))}  # a lone object: nm names no member
    own = set()
    for member, listed in symbols.items():
        linked, plain = where.get(member, ({}, {}))
        for symbol, name in zip(listed, names.get(member, [])):
            symbol = linkage_name(symbol, linked)
            if symbol in linked:
                if roots.own(linked[symbol]):
                    own.add(name)
                continue
            plain_name = qualified_name(strip_templates(name)).split("::")[-1]
            sources = plain.get(plain_name, ())
            if sources and all(roots.own(s) for s in sources):
                own.add(name)
    return own


def locate(nm, objdump, lib, source_root, build_root):
    """Writes LIB.own: the demangled names of the project's own functions the library
    defines, one a line."""
    own = own_functions(nm, objdump, lib, source_root, build_root)
    with open(lib + ".own", "w", encoding="utf-8") as f:
        f.write("".join(f"{s}\n" for s in sorted(own)))
    return 0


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


def unreached(nm, libs, headers, programs, foreign=()):
    def comparable(names, foreign=True):
        return {n for n in map(lambda name: own_function(name, foreign), set(names)) if n}

    defined = set()
    for lib in libs:
        defined |= comparable(text_symbols(nm, lib, foreign))
    for lib in headers:
        defined |= comparable(library_functions(lib), foreign=False)
    kept = set()
    for program in programs:
        kept |= comparable(text_symbols(nm, program))
    return sorted(defined - kept)


def check(nm, libs, headers, programs, allow_path, foreign=()):
    allowed = read_allow(allow_path)
    names = unreached(nm, libs, headers, programs, foreign)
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

HEADER = r"""
struct cPoint { int m_x; int X() const { return m_x; } int TestOnlyX() const { return m_x * 3; } };
template <int N> int WordTotal(const char* const (&words)[N]) { return N; }
"""
SYSTEM_HEADER = r"""
struct tVec { float x; float Length() const { return x; } };
inline float third_inline(float v) { return v * 2; }
"""
LIB = r"""
#include <vector>
#include <third.h>
#include "point.h"
struct cShape { virtual ~cShape() {} virtual int Area() const = 0; };
struct cSquare : cShape { int m_n = 2; int Area() const override { return m_n * m_n; } };
template <class T> struct cBox { T m_v; T Get() const { return m_v; } T Twice() const { return m_v * 2; } };
int Helper(int x) { return x + 1; }
int Used(int x) { std::vector<int> v{x}; cBox<int> b{v[0]}; cPoint p{b.Get()}; return Helper(p.X()); }
cShape* MakeShape() { return new cSquare; }
static int LocalOnlyFromDead(int x) { return x * 7; }
int DeadToo(int x) { return LocalOnlyFromDead(x); }
int TestOnly(int x) { cBox<long> b{x}; return static_cast<int>(b.Twice()); }
static const char* const g_Two[] = {"a", "b"};
static const char* const g_Three[] = {"a", "b", "c"};
int Words() { return WordTotal(g_Two); }
int TestWords() { return WordTotal(g_Three); }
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
int Words();
int main() { cShape* s = MakeShape(); int r = Used(1) + s->Area() + g_Table[0](3) + Words(); delete s; return r; }
"""


def self_test(cxx, nm, objcopy, objdump=None):
    work = tempfile.mkdtemp(prefix="check_reach_")
    try:
        src, system, build = (os.path.join(work, d) for d in ("src", "system", "build"))
        for d in (src, system, build):
            os.mkdir(d)

        def write(name, text, folder=src):
            path = os.path.join(folder, name)
            with open(path, "w") as f:
                f.write(text)
            return path

        def run(*args):
            subprocess.run(list(args), check=True, cwd=build)

        tool = nm[:-2] if nm.endswith("nm") else ""  # the toolchain's own ar and objdump
        objdump = objdump or tool + "objdump"
        ar = tool + "ar" if tool else "ar"
        write("point.h", HEADER)
        write("third.h", SYSTEM_HEADER, system)
        flags = ["-O0", "-g0", "-ffunction-sections", "-fdata-sections", "-isystem", system,
                 "-c"]
        run(cxx, *flags, write("lib.cpp", LIB), "-o", "lib.o")
        run(cxx, *flags, write("program.cpp", PROGRAM), "-o", "program.o")
        run(cxx, *flags, write("third_party.cpp", THIRD_PARTY), "-o", "third_party.o")
        run(ar, "rcs", "liblib.a", "lib.o", "third_party.o")
        run(objcopy, "--wildcard", "-R", ".eh_frame*", "-R", ".pdata*", "-R", ".xdata*",
            "liblib.a")
        # The library's headers, as the build compiles them (the system's header included).
        run(cxx, "-O0", "-g1", "-fkeep-inline-functions", "-ffunction-sections", "-isystem",
            system, "-c", write("headers.cpp", '#include "point.h"\n#include <third.h>\n'),
            "-o", "headers.o")
        run(ar, "rcs", "libheaders.a", "headers.o")
        headers = os.path.join(build, "libheaders.a")
        locate(nm, objdump, headers, src, build)
        run(cxx, "-static", "program.o", "liblib.a", "-o", "program.exe",
            "-Wl,--gc-sections")
        lib, program = os.path.join(build, "liblib.a"), os.path.join(build, "program.exe")
        found = unreached(nm, [lib], [headers], [program], ["third_party"])
        # Called by nothing, by dead code only, by a test only; a class template's member
        # that no kept instantiation uses; a member defined in a project header that nothing
        # in the library calls. Virtual overrides, functions a static initialiser registers,
        # template members of a kept instantiation, a function template kept for another
        # array size and the header's member that the program calls are reached; the
        # functions of a header outside the source tree (the system's or a third party's)
        # are not the project's.
        wanted = ["DeadToo(int)", "LocalOnlyFromDead(int)", "TestOnly(int)", "TestWords()",
                  "cBox<>::Twice() const", "cPoint::TestOnlyX() const"]
        failures = []
        if found != wanted:
            failures.append(f"found {found}, wanted {wanted}")
        if "third_party_unused(int)" not in unreached(nm, [lib], [headers], [program]):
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
            codes = [check(nm, [lib], [headers], [program], p, ["third_party"])
                     for p in (bad, good, stale)]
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
    p.add_argument("--headers", nargs="*", default=[],
                   help="the libraries' header files' archives, located (see above)")
    p.add_argument("--programs", nargs="*", default=[])
    p.add_argument("--foreign", nargs="*", default=[],
                   help="archive members holding third-party code (part of their names)")
    p.add_argument("--locate", metavar="LIB", help="write LIB.own (see above) and stop")
    p.add_argument("--objdump")
    p.add_argument("--source-root")
    p.add_argument("--build-root")
    p.add_argument("--self-test", action="store_true")
    p.add_argument("--cxx")
    p.add_argument("--objcopy")
    a = p.parse_args()
    if a.locate:
        return locate(a.nm, a.objdump, a.locate, a.source_root, a.build_root)
    if a.self_test:
        return self_test(a.cxx, a.nm, a.objcopy, a.objdump)
    if not (a.allow and a.libs and a.programs):
        p.error("--allow, --libs and --programs are needed")
    return check(a.nm, a.libs, a.headers, a.programs, a.allow, a.foreign)


if __name__ == "__main__":
    sys.exit(main())
