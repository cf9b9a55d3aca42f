#!/usr/bin/env python3
"""check_reach.py: fails when a product function is reached by neither program.

    check_reach.py --nm NM --allow LIST --libs A.a... --programs P.exe... [--foreign NAME...]
    check_reach.py --locate A.a --objdump OBJDUMP --source-root DIR --build-root DIR
    check_reach.py --self-test --cxx CXX --nm NM --objcopy OBJCOPY --objdump OBJDUMP

The build compiles the product libraries a second time without optimisation (so that no
call disappears into an inlined copy), one section per function, with every inline function
emitted (-fkeep-inline-functions: those defined in the project's headers are otherwise made
only where something calls them) and line information (-g1). Each library's build step runs
--locate, which writes beside it (A.a.own) the symbols of the functions whose definitions
lie in the project's own source files, read from that line information: the system's,
Direct3D's and third-party functions (boost, stb) are defined elsewhere. The step then
removes the debug information and the unwind tables (which refer to every function), and
each program is linked from the libraries with unreferenced sections dropped (CMakeLists.txt,
the "reach" libraries and programs, with Vox.dll). An own function that no link kept is
called only by tests, or by nothing: it is listed, unless the allow list names it. Archive
members named by --foreign are left out as well.

Functions are compared by their demangled name with template arguments taken out, so that
one kept instantiation of a class or function template counts for all of them; lambdas,
thunks and the compiler's static initialisers are left out.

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
    """The comparable form of a demangled function name, or None for the functions that are
    not written as such: lambdas, thunks, clones and static initialisers."""
    if any(s in name for s in SKIPPED) or "{lambda" in name or "[clone" in name:
        return None
    norm = strip_templates(name)
    return norm if qualified_name(norm) else None


def text_symbols(nm, path, foreign=(), demangle=True):
    """The functions defined in an archive or program, in nm's order (-p), leaving out the
    archive members whose names contain one of `foreign`."""
    args = [nm, "-p", "--defined-only", path]
    out = subprocess.run(args[:1] + (["-C"] if demangle else []) + args[1:], check=True,
                         capture_output=True, text=True).stdout
    names = []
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
            names.append(parts[2])
    return names


def library_functions(nm, path, foreign=()):
    """Demangled names of the project's own functions defined in a library: those whose
    symbols its .own file (written by --locate) lists."""
    with open(path + ".own", encoding="utf-8") as f:
        own = set(f.read().split())
    symbols = [s for s in text_symbols(nm, path, foreign, demangle=False) if s in own]
    filt = nm[:-2] + "c++filt" if nm.endswith("nm") else "c++filt"  # the toolchain's own
    out = subprocess.run([filt], input="".join(f"{s}\n" for s in symbols), check=True,
                         capture_output=True, text=True).stdout
    names = out.splitlines()
    if len(names) != len(symbols):
        raise SystemExit(f"{path}: {len(symbols)} symbols, {len(names)} demangled")
    return set(names)


# ---- where functions are defined ------------------------------------------------------------

def _value(text):
    """An attribute's value as objdump prints it, without "(indirect string, ...): "."""
    text = text.strip()
    if text.startswith("(") and "): " in text:
        text = text.split("): ", 1)[1]
    return text.strip()


def defined_in(objdump, path):
    """{object: ({symbol: source file as recorded}, {plain name: {source files}})} for the
    functions each object of an archive defines,
    from its DWARF: each subprogram's linkage name (or plain name, for C functions) and its
    declaring file, followed through DW_AT_specification and DW_AT_abstract_origin where a
    definition leaves them to its declaration. A definition's own file wins over a
    declaration's."""
    out = subprocess.run([objdump, "--dwarf=info,rawline", path], check=True,
                         capture_output=True, text=True, errors="replace").stdout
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


def member_symbols(nm, lib, demangle):
    """{object: [symbols in nm's order]} of the functions an archive's objects define."""
    out = subprocess.run([nm, "-p", "--defined-only"] + (["-C"] if demangle else []) + [lib],
                         check=True, capture_output=True, text=True).stdout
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


def own_symbols(nm, objdump, lib, source_root, build_root):
    """The symbols of the functions a library defines in the project's own source files. A
    function with internal linkage, which DWARF names without its symbol, is matched by its
    plain name within its object, and is own when every function of that name there is."""
    where = defined_in(objdump, lib)
    roots = SourceRoot(source_root, build_root)
    symbols = member_symbols(nm, lib, False)
    names = member_symbols(nm, lib, True)
    if list(symbols) == [None] and len(where) == 1:
        where = {None: next(iter(where.values()))}  # a lone object: nm names no member
    own = set()
    for member, listed in symbols.items():
        linked, plain = where.get(member, ({}, {}))
        for symbol, name in zip(listed, names.get(member, [])):
            if symbol in linked:
                if roots.own(linked[symbol]):
                    own.add(symbol)
                continue
            plain_name = qualified_name(strip_templates(name)).split("::")[-1]
            sources = plain.get(plain_name, ())
            if sources and all(roots.own(s) for s in sources):
                own.add(symbol)
    return own


def locate(nm, objdump, lib, source_root, build_root):
    """Writes LIB.own: the symbols of the project's own functions the library or object
    defines."""
    own = own_symbols(nm, objdump, lib, source_root, build_root)
    with open(lib + ".own", "w", encoding="utf-8") as f:
        f.write("".join(f"{s}\n" for s in sorted(own)))
    return 0


def compile_and_locate(nm, objdump, objcopy, source_root, build_root, command):
    """The reach libraries' compiler launcher: runs the compile `command`, writes the
    object's .own file, then strips the object's debug information and unwind tables, so
    that the archives and links stay small."""
    code = subprocess.run(command).returncode
    if code:
        return code
    obj = command[command.index("-o") + 1]
    obj = obj if os.path.isabs(obj) else os.path.join(os.getcwd(), obj)
    locate(nm, objdump, obj, source_root, build_root)
    subprocess.run([objcopy, "--strip-debug", "--wildcard", "-R", ".eh_frame*", "-R", ".pdata*",
                    "-R", ".xdata*", obj], check=True)
    return 0


def merge(out, objects):
    """Writes OUT: the symbols of every object's .own file."""
    own = set()
    for obj in objects:
        with open(obj + ".own", encoding="utf-8") as f:
            own.update(f.read().split())
    with open(out, "w", encoding="utf-8") as f:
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


def unreached(nm, libs, programs, foreign=()):
    defined = {}
    for lib in libs:
        for name in library_functions(nm, lib, foreign):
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

HEADER = r"""
struct cPoint { int m_x; int X() const { return m_x; } int TestOnlyX() const { return m_x * 3; } };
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
        write("point.h", HEADER)
        write("third.h", SYSTEM_HEADER, system)
        flags = ["-O0", "-g1", "-fkeep-inline-functions", "-ffunction-sections",
                 "-fdata-sections", "-isystem", system, "-c"]
        run(cxx, *flags, write("lib.cpp", LIB), "-o", "lib.o")
        run(cxx, *flags, write("program.cpp", PROGRAM), "-o", "program.o")
        run(cxx, *flags, write("third_party.cpp", THIRD_PARTY), "-o", "third_party.o")
        run(tool + "ar" if tool else "ar", "rcs", "liblib.a", "lib.o", "third_party.o")
        locate(nm, objdump, os.path.join(build, "liblib.a"), src, build)
        run(objcopy, "--strip-debug", "--wildcard", "-R", ".eh_frame*", "-R", ".pdata*",
            "-R", ".xdata*", "liblib.a")
        run(cxx, "-static", "program.o", "liblib.a", "-o", "program.exe",
            "-Wl,--gc-sections")
        lib, program = os.path.join(build, "liblib.a"), os.path.join(build, "program.exe")
        found = unreached(nm, [lib], [program], ["third_party"])
        # Called by nothing, by dead code only, by a test only; a class template's member
        # that no kept instantiation uses; a member defined in a project header that only a
        # test would call. Virtual overrides, functions a static initialiser registers,
        # template members of a kept instantiation and the header's member that the program
        # calls are reached; the functions of a header outside the source tree (the system's
        # or a third party's) are not the project's.
        wanted = ["DeadToo(int)", "LocalOnlyFromDead(int)", "TestOnly(int)",
                  "cBox<>::Twice() const", "cPoint::TestOnlyX() const"]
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
    p.add_argument("--locate", metavar="LIB", help="write LIB.own (see above) and stop")
    p.add_argument("--merge", metavar="OUT", help="write OUT from the --objects' .own files")
    p.add_argument("--objects", nargs="*", default=[])
    p.add_argument("--compile", nargs=argparse.REMAINDER,
                   help="the compile command: run it, locate and strip its object")
    p.add_argument("--objdump")
    p.add_argument("--source-root")
    p.add_argument("--build-root")
    p.add_argument("--self-test", action="store_true")
    p.add_argument("--cxx")
    p.add_argument("--objcopy")
    a = p.parse_args()
    if a.compile:
        return compile_and_locate(a.nm, a.objdump, a.objcopy, a.source_root, a.build_root,
                                  a.compile)
    if a.merge:
        return merge(a.merge, a.objects)
    if a.locate:
        return locate(a.nm, a.objdump, a.locate, a.source_root, a.build_root)
    if a.self_test:
        return self_test(a.cxx, a.nm, a.objcopy, a.objdump)
    if not (a.allow and a.libs and a.programs):
        p.error("--allow, --libs and --programs are needed")
    return check(a.nm, a.libs, a.programs, a.allow, a.foreign)


if __name__ == "__main__":
    sys.exit(main())
