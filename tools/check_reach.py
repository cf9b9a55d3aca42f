#!/usr/bin/env python3
"""check_reach.py: fails when a product function is reached by neither program.

    check_reach.py --nm NM --allow LIST --libs A.a... --headers H.a... --tests T.a...
                   --programs P.exe... [--foreign NAME...] [--objdump OBJDUMP --calls DIR...]
    check_reach.py --nm NM --digest DIR...
    check_reach.py --locate H.a --objdump OBJDUMP --source-root DIR --build-root DIR
                   [--exclude FOLDER...] [--objects O...]
    check_reach.py --self-test --cxx CXX --nm NM --objcopy OBJCOPY [--objdump OBJDUMP]

The build the check runs in compiles the product libraries without optimisation (so that no
call disappears into an inlined copy), one section per function; copies of them without
their unwind tables (which refer to every function) link each program with unreferenced
sections dropped (CMakeLists.txt, the "reach" libraries and programs). Vox.dll is linked the
same way from a library of its own, whole, its exports being what it reaches from. A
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

A template is compiled only where something instantiates it, which no file of headers can
do. The test programs' sources are compiled without optimisation and with line information
(tests/CMakeLists.txt), and --locate, over their objects, with --exclude (tests/, tools/ and
the native build's foundation/host/) writes the functions they define in the product's
files: the inline functions and the template instances that the tests use. These (--tests) count as defined too, so that a template
(or a class template's member) that only tests instantiate is listed.

Functions are compared by their demangled name with template arguments taken out. A
function whose name holds a template (a function template, a class template's member) is
compared by its qualified name and qualifiers alone, its parameters written "(...)": they
may come from the template arguments ("cGrid<>::Add(cCell const&)", "f<>(int (&) [3])"),
and one kept instantiation counts for all of them (the overloads of one name too). A name
in an anonymous namespace is compared as any other (two files' functions of the same name
in anonymous namespaces count as one). Lambdas, thunks and the compiler's static
initialisers are left out.

A kept vtable keeps every function it names, called or not. With --calls, the check walks the
libraries' call graph from the programs' entry points, polymorphic calls included (see "virtual
functions" below), and lists a kept function the walk does not reach as well.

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

FOREIGN = ("std::", "__gnu_cxx::", "__cxxabiv1::", "boost::", "__gnu_debug::", "testing::")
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


ANONYMOUS = "(anonymous namespace)"
ANONYMOUS_MARK = "\x00anonymous\x00"  # the scope without the parentheses and space it holds


OPERATOR = re.compile(r"(?:^|(?<=[ :]))operator(?![A-Za-z0-9_])")


def split_function(name):
    """(qualified name, what follows the parameter list) of a demangled function name whose
    template argument lists are emptied (strip_templates): the qualified name is what comes
    before the parameter list, without the return type that function template names carry;
    what follows holds the qualifiers (" const"). "(anonymous namespace)" is a scope of the
    name, and "operator()" a name, not a parameter list."""
    text = name.replace(ANONYMOUS, ANONYMOUS_MARK)
    start = end = len(text)
    i = 0
    while i < len(text):
        if text[i] == "(":
            if text.endswith("operator", 0, i) and text.startswith("()", i):
                i += 2
                continue
            start = i
            level = 0
            for j in range(i, len(text)):
                if text[j] == "(":
                    level += 1
                elif text[j] == ")":
                    level -= 1
                    if level == 0:
                        end = j + 1
                        break
            break
        i += 1
    head = text[:start]
    # The return type ends at the last space before the name; an operator's name may hold
    # spaces of its own ("operator new", "operator char const*").
    named = [m.start() for m in OPERATOR.finditer(head)]
    cut = head.rfind(" ", 0, named[-1] if named else len(head))
    return (head[cut + 1:].replace(ANONYMOUS_MARK, ANONYMOUS),
            text[end:].replace(ANONYMOUS_MARK, ANONYMOUS))


def qualified_name(name):
    """The function's qualified name (see split_function)."""
    return split_function(name)[0]


def own_function(name, foreign=True):
    """The comparable form of a demangled function name, or None for the functions that are
    not written as such (lambdas, thunks, clones and static initialisers) and, with
    `foreign`, for the standard library's and Boost's."""
    if any(s in name for s in SKIPPED) or "{lambda" in name or "[clone" in name:
        return None
    if foreign and name.startswith(FOREIGN) and ">(" not in name:
        # Quickly: most of the names in a program are the standard library's. A function
        # template's name (">(") may start with its return type instead.
        return None
    norm = strip_templates(name)
    q = qualified_name(norm)
    if not q:
        return None
    if foreign and (q.startswith(FOREIGN) or q.startswith("operator new")
                    or q.startswith("operator delete") or q.startswith("_")):
        return None
    if "<>" in q:
        # A template's parameter types come from its arguments ("f<>(int (&) [3ull])",
        # "cGrid<>::Add(cCell const&)"): one instantiation stands for all by its name and
        # qualifiers alone.
        return q + "(...)" + split_function(norm)[1]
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

    def __init__(self, source_root, build_root, excluded=()):
        self.root = os.path.realpath(source_root) + os.sep
        self.build = os.path.realpath(build_root) + os.sep
        self.excluded = tuple(os.path.join(self.root, d) + os.sep for d in excluded)
        self.build_root = build_root
        self.cache = {}

    def own(self, source):
        if source not in self.cache:
            where = os.path.realpath(os.path.join(self.build_root, source))
            self.cache[source] = (where.startswith(self.root) and not where.startswith(self.build)
                                  and not where.startswith(self.excluded))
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


def member_symbols(nm, lib, demangle):
    """{object: [symbols in nm's order]} of the functions an archive's objects (or a
    program, as object None) define, demangled or not."""
    if demangle:
        pairs = member_functions(nm, lib)
    else:
        mangled = nm_text(nm, lib, False)
        pairs = member_functions(nm, lib, mangled, mangled)
    return {member: [p[1] for p in listed] for member, listed in pairs.items()}


def member_functions(nm, lib, mangled=None, demangled=None):
    """{object: [(symbol, demangled name) in nm's order]} of the functions an archive's
    objects (or a program, as object None) define, from nm's listings (made here when not
    given). A line is kept or left out by its mangled symbol, and its demangled name is the
    same line of the demangled listing: a demangled name can begin with what marks a section
    symbol (a function returning an anonymous type is "._anon_7 f()"), and the listings,
    filtered apart, would lose step."""
    mangled = nm_text(nm, lib, False) if mangled is None else mangled
    demangled = nm_text(nm, lib, True) if demangled is None else demangled
    plain_lines, nice_lines = mangled.splitlines(), demangled.splitlines()
    if len(plain_lines) != len(nice_lines):
        raise RuntimeError(f"nm listed {lib} in {len(plain_lines)} and {len(nice_lines)} lines")
    members = {}
    current = members.setdefault(None, [])
    for line, nice in zip(plain_lines, nice_lines):
        if line.endswith(":") and " " not in line:
            current = members.setdefault(line[:-1], [])
            continue
        parts = line.split(" ", 2)
        if len(parts) == 3 and parts[1] in ("T", "t", "W", "w") and not parts[2].startswith("."):
            named = nice.split(" ", 2)
            current.append((parts[2], named[2] if len(named) == 3 else parts[2]))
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


def own_functions(nm, objdump, lib, source_root, build_root, excluded=()):
    """Demangled names of the functions a library defines in the project's own files, those
    under the source root's folders `excluded` left out. A function with internal linkage,
    which DWARF names without its symbol, is matched by its plain name within its object, and
    is own when every function of that name there is."""
    # The three dumps of a large archive take seconds each: made side by side.
    with concurrent.futures.ThreadPoolExecutor(3) as pool:
        dumps = [pool.submit(dwarf_text, objdump, lib), pool.submit(nm_text, nm, lib, False),
                 pool.submit(nm_text, nm, lib, True)]
        dwarf, mangled, demangled = (d.result() for d in dumps)
    where = defined_in(objdump, lib, dwarf)
    roots = SourceRoot(source_root, build_root, excluded)
    pairs = member_functions(nm, lib, mangled, demangled)
    if list(pairs) == [None] and len(where) == 1:
        where = {None: next(iter(where.values()))}  # a lone object: nm names no member
    own = set()
    for member, listed in pairs.items():
        linked, plain = where.get(member, ({}, {}))
        for symbol, name in listed:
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


def locate(nm, objdump, lib, source_root, build_root, excluded=(), objects=()):
    """Writes LIB.own: the demangled names of the project's own functions the library
    defines (outside the folders `excluded`), one a line. Given the objects the library was
    made of, reads those instead, one process per processor: a large archive's dump is
    hundreds of megabytes, read on one processor for a minute and more otherwise."""
    if objects:
        own = set()
        with concurrent.futures.ProcessPoolExecutor() as pool:
            jobs = [pool.submit(own_functions, nm, objdump, o, source_root, build_root, excluded)
                    for o in objects]
            for job in jobs:
                own |= job.result()
    else:
        own = own_functions(nm, objdump, lib, source_root, build_root, excluded)
    with open(lib + ".own", "w", encoding="utf-8") as f:
        f.write("".join(f"{s}\n" for s in sorted(own)))
    return 0


# ---- virtual functions: kept by a vtable, called by nothing -----------------------------------
#
# The link keeps every function a kept vtable names, whether or not the programs call it. The
# reach libraries are therefore compiled with GCC's dump of the symbol table after its
# visibility pass (-fdump-ipa-visibility, DUMP), which names for each function it keeps what it
# calls and whose address it takes, and each polymorphic call
# by the static type it calls through and the slot ("token") of that type's vtable. --digest
# keeps of each dump (beside its object) only that, as a .calls file. The check then follows
# the graph from the programs' roots (the kept functions nothing in the graph calls: entry
# points, exports, static initialisers), a polymorphic call reaching the function in its slot
# of the vtables of the type and of every class derived from it; a kept function the walk does
# not reach is kept only by a vtable (or by a function that is).

NODE = re.compile(r"^(\S+)/(\d+) \(")
THUNKS = ("non-virtual thunk to ", "virtual thunk to ", "covariant return thunk to ")
NODE_ID = re.compile(r"/(\d+)(?= |$)")
POLY = re.compile(r"Polymorphic indirect call of type (.*?) token:(\d+)")
# GCC's earlier dump of the symbol table, that of -fdump-ipa-cgraph, comes out empty in a file
# compiled with a precompiled header, and with some command lines without one; the visibility
# pass's comes out whole in every file, with the same edges of each function the file keeps.
# Its name is the object's, the pass's number (which differs between GCC's versions) and the
# pass's.
DUMP = "-fdump-ipa-visibility"
DUMP_NAME = re.compile(r"\.\d+i\.visibility$")


def digest_dump(path):
    """The edges of one call graph dump, as "F symbol", "C callee" and "P type<TAB>token"
    lines. Nodes are named by their symbols; a dump's early tables name some by their
    declarations, so every table is read and an edge is kept by the symbol of its node."""
    ids, edges = {}, []
    node = None
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = NODE.match(line)
            if m:
                node = m.group(1)
                ids[m.group(2)] = node
                edges.append((node, [], set()))
                continue
            text = line.strip()
            if node is None:
                continue
            if text.startswith(("References:", "Calls:")):
                edges[-1][1].append(text.split(":", 1)[1])
            elif text.startswith("Polymorphic indirect call"):
                p = POLY.search(text)
                if p:
                    edges[-1][2].add((class_name(p.group(1)), int(p.group(2))))
    out = {}
    for sym, texts, poly in edges:
        calls, polys = out.setdefault(sym, (set(), set()))
        for t in texts:
            calls.update(ids[i] for i in NODE_ID.findall(t) if i in ids and ids[i] != sym)
        polys |= poly
    lines = []
    for sym, (calls, polys) in sorted(out.items()):
        lines.append(f"F {sym}")
        lines += [f"C {c}" for c in sorted(calls)]
        lines += [f"P {t}\t{k}" for t, k in sorted(polys)]
    return "".join(f"{l}\n" for l in lines)


def class_name(text):
    """A dump's type ("const struct {anonymous}::cX") as c++filt writes the class."""
    text = text.strip()
    for word in ("const ", "volatile "):
        if text.startswith(word):
            text = text[len(word):]
    for word in ("struct ", "class ", "union "):
        if text.startswith(word):
            text = text[len(word):]
    return text.replace("{anonymous}", ANONYMOUS)


def class_identifier(name):
    """A class's identifier: "ns::cBox<int>" -> "cBox"."""
    name = strip_templates(name).replace("<>", "")
    return name.rsplit("::", 1)[-1]


def digest_file(path):
    """Replaces one call graph dump by its .calls file."""
    with open(DUMP_NAME.sub("", path) + ".calls", "w", encoding="utf-8") as f:
        f.write(digest_dump(path))
    os.remove(path)


def digest(folders):
    """Replaces every call graph dump under the folders by its .calls file, one process per
    processor."""
    paths = [os.path.join(where, name) for folder in folders
             for where, _, files in os.walk(folder) for name in files
             if DUMP_NAME.search(name)]
    with concurrent.futures.ProcessPoolExecutor() as pool:
        for _ in pool.map(digest_file, paths, chunksize=4):
            pass
    return 0


def read_calls(folders):
    """({symbol: callees}, {symbol: {(class, slot)}}) of every .calls file under the folders."""
    calls, polys = {}, {}
    for folder in folders:
        for where, _, files in os.walk(folder):
            for name in files:
                if not name.endswith(".calls"):
                    continue
                sym = None
                with open(os.path.join(where, name), encoding="utf-8") as f:
                    for line in f:
                        kind, value = line[0], line[2:].rstrip("\n")
                        if kind == "F":
                            sym = value
                            calls.setdefault(sym, set())
                        elif kind == "C":
                            calls[sym].add(value)
                        elif kind == "P":
                            t, _, k = value.rpartition("\t")
                            polys.setdefault(sym, set()).add((t, int(k)))
    return calls, polys


def plain_symbol(symbol, pointer):
    """A symbol as the compiler names it: without i686's leading underscore and stdcall's
    "@" and argument size."""
    if pointer == 4 and symbol.startswith("_"):
        symbol = symbol[1:]
    return re.sub(r"@[0-9]+$", "", symbol)


def class_tables(objdump, libs):
    """({vtable symbol: [{slot: function}] one dict per vtable of the group}, {typeinfo: [base
    typeinfos]}, pointer size) from the relocations of the libraries' vtables and typeinfos
    (one data section each). A vtable of a group starts at its typeinfo entry; the slots
    follow it, one pointer each."""
    vtables, bases, pointer = {}, {}, 4
    for lib in libs:
        out = subprocess.run([objdump, "-r", lib], check=True, capture_output=True, text=True,
                             errors="replace", env=TOOL_ENV).stdout
        if "file format pe-x86-64" in out or "file format elf64" in out:
            pointer = 8
        section, entries = None, []

        def flush():
            name = section.split("$", 1)[1] if section and "$" in section else ""
            if name.startswith("_ZTV"):
                group, start = [], 0
                for offset, value in entries:
                    if value.startswith("_ZTI"):
                        group.append({})
                        start = offset
                    elif group:
                        group[-1][(offset - start) // pointer - 1] = value
                vtables.setdefault(name, group)
            elif name.startswith("_ZTI"):
                bases.setdefault(name, [v for _, v in entries[1:] if v.startswith("_ZTI")])

        for line in out.splitlines():
            if line.startswith("RELOCATION RECORDS FOR ["):
                flush()
                section, entries = line[len("RELOCATION RECORDS FOR ["):].rstrip(":]"), []
                continue
            parts = line.split()
            if section and len(parts) == 3 and re.fullmatch(r"[0-9a-fA-F]+", parts[0]):
                value = parts[2]
                if value.startswith((".text$", ".rdata$", ".data$")):
                    value = value.split("$", 1)[1]
                else:
                    value = plain_symbol(value, pointer)
                entries.append((int(parts[0], 16), value))
        flush()
    return vtables, bases, pointer


def demangled(symbols):
    symbols = sorted(symbols)
    out = subprocess.run(["c++filt"], input="\n".join(symbols), check=True,
                         capture_output=True, text=True).stdout.splitlines()
    return dict(zip(symbols, out))


def vtable_only(nm, objdump, libs, programs, call_folders):
    """(Demangled names of the kept functions that the walk of the call graph does not reach
    (see above), which the programs keep only for a vtable; those of the functions it
    reaches)."""
    calls, polys = read_calls(call_folders)
    vtables, bases, pointer = class_tables(objdump, libs)
    kept = set()
    for program in programs:
        for names in member_symbols(nm, program, False).values():
            kept.update(plain_symbol(s, pointer) for s in names)
    typeinfos = set(bases) | {b for bs in bases.values() for b in bs}
    typeinfos |= {"_ZTI" + v[4:] for v in vtables}
    # The dump names a polymorphic call's type by its identifier alone (no scope, no template
    # arguments): it stands for every class of that identifier.
    typeinfo_names = demangled(typeinfos)
    classes = {}
    for ti, text in typeinfo_names.items():
        if text.startswith("typeinfo for "):
            classes.setdefault(class_identifier(text[len("typeinfo for "):]), set()).add(ti)
    derived = {}
    for ti in typeinfos:
        seen, todo = set(), [ti]
        while todo:
            t = todo.pop()
            if t not in seen:
                seen.add(t)
                todo += bases.get(t, [])
        for ancestor in seen:
            derived.setdefault(ancestor, set()).add(ti)
    in_slots = {f for group in vtables.values() for table in group for f in table.values()}
    # Classes with a base of the standard library's or Boost's: code compiled elsewhere calls
    # their virtual functions, so every slot of their vtables counts as called.
    foreign_roots = set()
    outside = {ti for ti, text in typeinfo_names.items()
               if text.startswith(tuple("typeinfo for " + f for f in FOREIGN))}
    for ti in outside:
        for x in derived.get(ti, ()):
            for table in vtables.get("_ZTV" + x[4:], []):
                foreign_roots.update(table.values())
    called = set()
    for sym, callees in calls.items():
        if sym in kept:
            called.update(callees)
    roots = {k for k in kept if k not in in_slots and k not in called} | foreign_roots
    # Thunks adjust "this" and go on to their function: reaching one reaches it.
    names = demangled(kept | in_slots)
    by_name = {}
    for sym, text in names.items():
        by_name.setdefault(text, set()).add(sym)
    reached, done, todo = set(), set(), list(roots)
    while todo:
        sym = todo.pop()
        if sym in reached:
            continue
        reached.add(sym)
        todo += [c for c in calls.get(sym, ()) if not c.startswith(("_ZTV", "_ZTT"))]
        text = names.get(sym, "")
        for prefix in THUNKS:
            if text.startswith(prefix):
                todo += by_name.get(text[len(prefix):], ())
        for key in polys.get(sym, ()):
            if key in done:
                continue
            done.add(key)
            t, slot = key
            for ti in classes.get(class_identifier(t), ()):
                for x in derived.get(ti, ()):
                    for table in vtables.get("_ZTV" + x[4:], []):
                        if slot in table:
                            todo.append(table[slot])
    return ({names[s] for s in kept - reached}, {names[s] for s in kept & reached})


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


def unreached(nm, libs, headers, programs, foreign=(), tests=(), objdump=None, calls=()):
    def comparable(names, foreign=True):
        return {n for n in map(lambda name: own_function(name, foreign), set(names)) if n}

    defined = set()
    for lib in libs:
        defined |= comparable(text_symbols(nm, lib, foreign))
    for lib in headers:
        defined |= comparable(library_functions(lib), foreign=False)
    for lib in tests:
        # The tests instantiate the standard library's and GoogleTest's templates with the
        # product's types, which may name a product file as where they were made.
        defined |= comparable(library_functions(lib))
    kept = set()
    for program in programs:
        kept |= comparable(text_symbols(nm, program))
    if calls:
        # A name stays kept while one of its functions (an overload, an instantiation, a
        # destructor's other forms) is reached.
        only, walked = vtable_only(nm, objdump, libs, programs, calls)
        kept -= comparable(only) - comparable(walked)
    return sorted(defined - kept)


def check(nm, libs, headers, programs, allow_path, foreign=(), tests=(), objdump=None,
          calls=()):
    allowed = read_allow(allow_path)
    names = unreached(nm, libs, headers, programs, foreign, tests, objdump, calls)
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
template <class T> T Doubled(T v) { return v * 2; }
template <class T> struct cPair {
  T a, b;
  void Set(T v) { a = b = v; }
  T Sum() const { return a + b; }
};
"""
SYSTEM_HEADER = r"""
struct tVec { float x; float Length() const { return x; } };
inline float third_inline(float v) { return v * 2; }
"""
LIB = r"""
#include <vector>
#include <third.h>
#include "point.h"
#include <exception>
struct cShape { virtual ~cShape() {} virtual int Area() const = 0; virtual int Sides() const { return 0; } };
int SidesHelper(int n);
struct cSquare : cShape { int m_n = 2; int Area() const override { return m_n * m_n; }
                          int Sides() const override { return SidesHelper(4); } };
int SidesHelper(int n) { return n; }
struct cError : std::exception { const char* what() const noexcept override { return "x"; } };
template <class T> struct cBox { T m_v; T Get() const { return m_v; } T Twice() const { return m_v * 2; } };
int Helper(int x) { return x + 1; }
namespace {
int AnonUsed(int x) { return x + 11; }
int AnonTestOnly(int x) { return x * 11; }
}  // namespace
int Used(int x) {
  std::vector<int> v{x}; cBox<int> b{v[0]}; cPoint p{b.Get()}; cPair<int> q; q.Set(x);
  if (x == 99) throw cError();
  return Helper(p.X()) + AnonUsed(q.a);
}
cShape* MakeShape() { return new cSquare; }
static int LocalOnlyFromDead(int x) { return x * 7; }
int DeadToo(int x) { return LocalOnlyFromDead(x); }
int TestOnly(int x) { cBox<long> b{x}; return static_cast<int>(b.Twice()) + AnonTestOnly(x); }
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
# A test of the library: what it instantiates of the header's templates.
TEST = r"""
#include "point.h"
// nm's demangled name of this instantiation begins as a section symbol does ("._anon_").
template <class T> T& Same(T& t) { return t; }
struct { int n; } g_Unnamed;
int TestOwnHelper(int x) { return x - 2 + Same(g_Unnamed).n; }
int TestCase() {
  cPair<double> d; d.Set(1.5);  // another instantiation of a member the library uses
  cPair<int> i; i.Set(2);
  return TestOwnHelper(Doubled(3) + i.Sum() + static_cast<int>(d.a));
}
"""
# A library the programs load (Vox.dll): its export is what it reaches from.
PLUGIN = r"""
int PluginHelper(int x) { return x + 3; }
int PluginUnused(int x) { return x - 3; }
extern "C" __declspec(dllexport) int PluginEntry(int x) { return PluginHelper(x); }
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
        flags = ["-O0", "-g0", "-ffunction-sections", "-fdata-sections", DUMP,
                 "-isystem", system, "-c"]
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
        # The tests' sources, as the build compiles them: their own functions are not the
        # product's.
        os.mkdir(os.path.join(src, "tests"))
        run(cxx, "-O0", "-g1", "-I", src, "-c", write("tests/test.cpp", TEST), "-o", "test.o")
        run(ar, "rcs", "libtests.a", "test.o")
        tests = os.path.join(build, "libtests.a")
        locate(nm, objdump, tests, src, build, ["tests"])
        # Read from the archive's objects, the same names.
        with open(tests + ".own") as f:
            from_archive = f.read()
        locate(nm, objdump, tests, src, build, ["tests"], [os.path.join(build, "test.o")])
        with open(tests + ".own") as f:
            from_objects = f.read()
        run(cxx, "-static", "program.o", "liblib.a", "-o", "program.exe",
            "-Wl,--gc-sections")
        # A library the programs load, from an archive of its own.
        run(cxx, *flags, write("plugin.cpp", PLUGIN), "-o", "plugin.o")
        run(ar, "rcs", "libplugin.a", "plugin.o")
        run(objcopy, "--wildcard", "-R", ".eh_frame*", "-R", ".pdata*", "-R", ".xdata*",
            "libplugin.a")
        run(cxx, "-shared", "-static-libgcc", "-static-libstdc++", "-Wl,--whole-archive",
            "libplugin.a", "-Wl,--no-whole-archive", "-o", "plugin.dll", "-Wl,--gc-sections")
        lib, program = os.path.join(build, "liblib.a"), os.path.join(build, "program.exe")
        libs = [lib, os.path.join(build, "libplugin.a")]
        programs = [program, os.path.join(build, "plugin.dll")]
        digest([build])
        calls = [build]
        found = unreached(nm, libs, [headers], programs, ["third_party"], [tests], objdump, calls)
        # Called by nothing, by dead code only, by a test only (in an anonymous namespace
        # too); a class template's member that no kept instantiation uses; a member defined
        # in a project header that nothing in the library calls; a function template and a
        # class template's member of a project header that only a test instantiates; the
        # loaded library's function that its export does not call; a virtual function that
        # only a test could call, in the base and in the override that a kept vtable holds,
        # and what only that override calls. Virtual overrides called through their base,
        # an override of a standard library class's virtual function,
        # functions a static initialiser registers, template members of a kept
        # instantiation, a function template kept for another array size, a member that a
        # test instantiates for another type than the library, the header's member that the
        # program calls and the loaded library's export are reached; the functions of a
        # header outside the source tree (the system's or a third party's) and the tests'
        # own are not the project's.
        wanted = ["(anonymous namespace)::AnonTestOnly(int)", "DeadToo(int)", "Doubled<>(...)",
                  "LocalOnlyFromDead(int)", "PluginUnused(int)", "SidesHelper(int)",
                  "TestOnly(int)", "TestWords()", "cBox<>::Twice(...) const",
                  "cPair<>::Sum(...) const", "cPoint::TestOnlyX() const",
                  "cShape::Sides() const", "cSquare::Sides() const"]
        failures = []
        if not from_archive or from_objects != from_archive:
            failures.append(f"the tests' objects located {from_objects!r}, their archive "
                            f"{from_archive!r}")
        # The header's instantiations in the tests, each by its own name.
        own_wanted = ("cPair<double>::Set(double)\ncPair<int>::Set(int)\n"
                      "cPair<int>::Sum() const\nint Doubled<int>(int)\n")
        if from_archive != own_wanted:
            failures.append(f"the tests' archive located {from_archive!r}, wanted "
                            f"{own_wanted!r}")
        if found != wanted:
            failures.append(f"found {found}, wanted {wanted}")
        if "third_party_unused(int)" not in unreached(nm, libs, [headers], programs):
            failures.append("a member not named foreign was left out")
        if "cSquare::Sides() const" in unreached(nm, libs, [headers], programs):
            failures.append("without the call graph a kept vtable's function counted as unreached")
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
            codes = [check(nm, libs, [headers], programs, p, ["third_party"], [tests], objdump,
                           calls) for p in (bad, good, stale)]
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
    p.add_argument("--tests", nargs="*", default=[],
                   help="the test programs' sources' archives, located (see above)")
    p.add_argument("--exclude", nargs="*", default=[],
                   help="with --locate: folders of the source root that hold no product code")
    p.add_argument("--foreign", nargs="*", default=[],
                   help="archive members holding third-party code (part of their names)")
    p.add_argument("--locate", metavar="LIB", help="write LIB.own (see above) and stop")
    p.add_argument("--objects", nargs="*", default=[],
                   help="with --locate: the objects LIB was made of, read instead of it")
    p.add_argument("--objdump")
    p.add_argument("--source-root")
    p.add_argument("--build-root")
    p.add_argument("--calls", nargs="*", default=[],
                   help="folders holding the reach libraries' .calls files (see above)")
    p.add_argument("--digest", nargs="*", metavar="FOLDER",
                   help="replace the call graph dumps under the folders by .calls files and stop")
    p.add_argument("--self-test", action="store_true")
    p.add_argument("--cxx")
    p.add_argument("--objcopy")
    a = p.parse_args()
    if a.digest is not None:
        return digest(a.digest)
    if a.locate:
        return locate(a.nm, a.objdump, a.locate, a.source_root, a.build_root, a.exclude,
                      a.objects)
    if a.self_test:
        return self_test(a.cxx, a.nm, a.objcopy, a.objdump)
    if not (a.allow and a.libs and a.programs):
        p.error("--allow, --libs and --programs are needed")
    if a.calls and not a.objdump:
        p.error("--calls needs --objdump")
    return check(a.nm, a.libs, a.headers, a.programs, a.allow, a.foreign, a.tests, a.objdump,
                 a.calls)


if __name__ == "__main__":
    sys.exit(main())
