#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Checks the facts of the DOS notes (docs/dos.txt, the DOS zip's
# README.TXT) against their sources:
#   - the memory a run takes (about N KiB, its whole segment, PSP
#     included), the free memory it needs (N KiB of free conventional
#     memory, keep N KiB free), its heap and its stack (an N KiB heap, a
#     stack of N KiB), as src/dos/dos.ld makes them: the symbols
#     __segment_end, __memory_needed, __heap_bytes and __stack_bytes of
#     the link map of a KORVANEX.EXE built by it, where the linker has
#     worked out each figure;
#   - the characters DOS does not allow in a name, the table
#     kForbiddenCharacters of src/dos/file_identity.cc: the notes list them
#     on a line of their own, each apart by a blank, and name a space in
#     words where the table has one.
# Every figure of each kind in the notes is checked, and each kind must be
# found at least once, so that a reworded sentence fails here rather than
# escaping.
#
# Usage: tools/check-dos-notes.py <KORVANEX.map>
# Ends with status 1 after naming each place of the notes that differs, or
# a source it cannot read.
import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
NOTES = ROOT / "docs" / "dos.txt"
TABLE = ROOT / "src" / "dos" / "file_identity.cc"

# Each figure of the notes: what it is, the symbol of the link map it is,
# how it is rounded to KiB, and the patterns that find it (the figure is
# their first group).
FIGURES = (
    ("the memory a run takes", "__segment_end", "nearest",
     (r"takes about (\d+(?:\.\d+)?) KiB",)),
    ("the free memory a run needs", "__memory_needed", "exact",
     (r"(\d+(?:\.\d+)?) KiB of free conventional memory", r"keep (\d+(?:\.\d+)?) KiB free")),
    ("the heap", "__heap_bytes", "exact",
     (r"(\d+(?:\.\d+)?) KiB heap", r"heap of (\d+(?:\.\d+)?) KiB")),
    ("the stack", "__stack_bytes", "exact",
     (r"(\d+(?:\.\d+)?) KiB stack", r"stack of (\d+(?:\.\d+)?) KiB")),
)


def map_symbols(map_text):
    """The value of each symbol the link map assigns ("0x... name = ...")."""
    symbols = {}
    for match in re.finditer(r"^\s+0x([0-9a-fA-F]+)\s+(\w+) = ", map_text, re.MULTILINE):
        symbols.setdefault(match.group(2), int(match.group(1), 16))
    return symbols


def c_string(literal):
    """The characters of a C string literal's body, its escapes read."""
    escapes = {"n": "\n", "t": "\t", "\\": "\\", '"': '"', "'": "'", "0": "\0"}
    out, i = "", 0
    while i < len(literal):
        if literal[i] == "\\" and i + 1 < len(literal):
            out += escapes.get(literal[i + 1], literal[i + 1])
            i += 2
        else:
            out += literal[i]
            i += 1
    return out


def forbidden_characters(source):
    """The characters of kForbiddenCharacters in file_identity.cc."""
    match = re.search(r'kForbiddenCharacters\s*=\s*((?:"(?:[^"\\]|\\.)*"\s*)+);', source)
    if match is None:
        return None
    return "".join(c_string(part) for part in re.findall(r'"((?:[^"\\]|\\.)*)"', match.group(1)))


def line_of(text, offset):
    """The line, from 1, that offset of text lies on."""
    return text.count("\n", 0, offset) + 1


def in_kib(value, rounding):
    """value, in bytes, in KiB: to the nearest, or None when rounding is
    exact and it is no whole or half number of KiB (the notes write a
    half as ".5")."""
    if rounding == "nearest":
        return (value + 512) // 1024
    return value / 1024 if value % 512 == 0 else None


def check_figures(notes, symbols, where):
    """The places where the notes' memory figures differ from the map's."""
    faults = []
    # The notes' lines joined at their line ends, so that a figure a line
    # end splits from its words is found too.
    flowing = re.sub(r"\s+", " ", notes)
    offsets = [m.start() for m in re.finditer(r"\S+", notes)]
    for what, symbol, rounding, patterns in FIGURES:
        if symbol not in symbols:
            faults.append(f"the link map has no {symbol}, {what}: src/dos/dos.ld must define it")
            continue
        wanted = in_kib(symbols[symbol], rounding)
        if wanted is None:
            faults.append(f"src/dos/dos.ld: {symbol} is {symbols[symbol]} bytes, "
                          "no whole or half number of KiB")
            continue
        found = 0
        for pattern in patterns:
            for match in re.finditer(pattern, flowing):
                found += 1
                if float(match.group(1)) != wanted:
                    word = len(re.findall(r"\S+", flowing[:match.start(1)]))
                    line = line_of(notes, offsets[word]) if word < len(offsets) else 0
                    faults.append(f"{where}:{line}: {what} is {match.group(1)} KiB there, "
                                  f"src/dos/dos.ld gives {symbol} {symbols[symbol]} bytes, "
                                  f"{wanted:g} KiB")
        if found == 0:
            faults.append(f"{where}: {what} ({symbol}, {wanted:g} KiB) is given nowhere, as "
                          f"{' or '.join(repr(p) for p in patterns)} would find it")
    return faults


def check_forbidden(notes, table, where):
    """The places where the notes' forbidden characters differ from the
    table's."""
    lines = notes.splitlines()
    lists = [(n, line) for n, line in enumerate(lines, 1)
             if re.fullmatch(r"\s*\S( \S){4,}\s*", line)]
    if len(lists) != 1:
        return [f"{where}: the characters DOS forbids in a name stand on one line of their "
                f"own, each apart by a blank: {len(lists)} such lines"]
    number, line = lists[0]
    listed = set(line.split())
    shown = set(table) - {" "}
    faults = []
    if listed != shown:
        extra = "".join(sorted(listed - shown))
        missing = "".join(sorted(shown - listed))
        faults.append(f"{where}:{number}: the characters DOS forbids differ from "
                      f"kForbiddenCharacters in {TABLE.relative_to(ROOT)}"
                      + (f": listed but not in the table: {extra}" if extra else "")
                      + (f": in the table but not listed: {missing}" if missing else ""))
    # The paragraph of the list, for a space named in words.
    start = number - 1
    while start > 0 and lines[start - 1].strip():
        start -= 1
    end = number
    while end < len(lines) and lines[end].strip():
        end += 1
    paragraph = " ".join(lines[start:end])
    names_space = re.search(r"\bspaces?\b", paragraph) is not None
    if (" " in table) != names_space:
        faults.append(f"{where}:{number}: kForbiddenCharacters "
                      + ("holds a space, which the paragraph does not name"
                         if " " in table else "holds no space, which the paragraph names"))
    return faults


def main(argv):
    """Checks the notes against the link map argv[1] and the table."""
    if len(argv) != 2:
        sys.exit("usage: tools/check-dos-notes.py <KORVANEX.map>")
    where = str(NOTES.relative_to(ROOT))
    notes = NOTES.read_text(encoding="cp437")
    symbols = map_symbols(Path(argv[1]).read_text(encoding="utf-8", errors="replace"))
    table = forbidden_characters(TABLE.read_text(encoding="utf-8"))
    faults = check_figures(notes, symbols, where)
    if table is None:
        faults.append(f"{TABLE.relative_to(ROOT)}: no string kForbiddenCharacters")
    else:
        faults += check_forbidden(notes, table, where)
    for fault in faults:
        print(f"check-dos-notes: {fault}", file=sys.stderr)
    if faults:
        sys.exit(1)
    print(f"check-dos-notes: {where} agrees with src/dos/dos.ld and "
          f"{TABLE.relative_to(ROOT)}")


if __name__ == "__main__":
    main(sys.argv)
