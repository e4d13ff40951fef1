#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
"""Keeps every example a document shows equal to its file in docs/examples/.

    tools/examples.py --check [DOCUMENT...]
    tools/examples.py --write [DOCUMENT...]

A document shows an example from its file with a marker naming the file:

  - in Markdown, the line `<!-- example: docs/examples/NAME -->` directly
    before the opening fence of a code block, whose contents are the file;
  - in a plain text (docs/dos.txt, the DOS zip's README.TXT), the line
    `  --- example: docs/examples/NAME ---`, then the file's lines, each
    indented by two spaces (an empty line stays empty), then the line
    `  --- end of example ---`.

Line ends are compared as LF: a CR LF file (the Windows and DOS batch
files) equals a block of an LF document. --check names every document, its
line and the example file that differs, and every marker whose file is
missing, and exits 1; --write makes every marked block again from its file,
in the document's own line ends. Without documents it takes every
Markdown file at the top of the checkout and in docs/, and docs/dos.txt.
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
EXAMPLES = "docs/examples/"

MARKDOWN_MARKER = re.compile(r"^<!-- example: (\S+) -->$")
FENCE = re.compile(r"^(`{3,}|~{3,})")
TEXT_MARKER = re.compile(r"^  --- example: (\S+) ---$")
TEXT_END = "  --- end of example ---"
TEXT_INDENT = "  "


class Block:
    """One marked block of a document: the example it names, the line of
    its marker (from 1), and the lines that hold the file (first, past)."""

    def __init__(self, example, marker_line, first, past):
        self.example = example
        self.marker_line = marker_line
        self.first = first
        self.past = past


def default_documents():
    """The documents looked at when none is named, as paths of the checkout."""
    found = sorted(ROOT.glob("*.md")) + sorted((ROOT / "docs").glob("*.md"))
    found.append(ROOT / "docs" / "dos.txt")
    return [path for path in found if path.is_file()]


def markdown_blocks(lines, name, faults):
    """The marked code blocks of the Markdown lines `lines`; each marker out
    of place is a fault of the document `name`."""
    blocks = []
    index = 0
    while index < len(lines):
        marker = MARKDOWN_MARKER.match(lines[index])
        if FENCE.match(lines[index]):
            # A code block no marker names, which may itself show a marker.
            index = closing_fence(lines, index) + 1
            continue
        if not marker:
            index += 1
            continue
        if index + 1 == len(lines) or not FENCE.match(lines[index + 1]):
            faults.append(f"{name}:{index + 1}: the marker of {marker.group(1)} is not directly "
                          "before a code block's opening fence")
            index += 1
            continue
        end = closing_fence(lines, index + 1)
        if end == len(lines):
            faults.append(f"{name}:{index + 2}: the code block of {marker.group(1)} is never closed")
            break
        blocks.append(Block(marker.group(1), index + 1, index + 2, end))
        index = end + 1
    return blocks


def closing_fence(lines, opening):
    """The index of the line that closes the code block whose fence is the
    line `opening`, or len(lines) when none does: a fence of the same
    character at least as long, alone on its line."""
    fence = FENCE.match(lines[opening]).group(1)
    closing = re.compile("^" + re.escape(fence[0]) + "{" + str(len(fence)) + r",}\s*$")
    end = opening + 1
    while end < len(lines) and not closing.match(lines[end]):
        end += 1
    return end


def text_blocks(lines, name, faults):
    """The marked blocks of the plain-text lines `lines`; a marker without
    its end line is a fault of the document `name`."""
    blocks = []
    index = 0
    while index < len(lines):
        marker = TEXT_MARKER.match(lines[index])
        if not marker:
            index += 1
            continue
        end = index + 1
        while end < len(lines) and lines[end] != TEXT_END:
            end += 1
        if end == len(lines):
            faults.append(f"{name}:{index + 1}: the example {marker.group(1)} has no line "
                          f"\"{TEXT_END}\" after it")
            break
        blocks.append(Block(marker.group(1), index + 1, index + 1, end))
        index = end + 1
    return blocks


def shown_lines(example_text, markdown):
    """The lines a document shows of the example file's text: as they are
    in Markdown, indented in a plain text."""
    lines = example_text.split("\n")
    if markdown:
        return lines
    return [TEXT_INDENT + line if line else line for line in lines]


def example_lines(block, name, faults):
    """The lines of the example file `block` names, LF line ends, without
    the final line end; None, with a fault, when there is no such file."""
    if not block.example.startswith(EXAMPLES) or ".." in block.example.split("/"):
        faults.append(f"{name}:{block.marker_line}: {block.example} is not a file of {EXAMPLES}")
        return None
    path = ROOT / block.example
    if not path.is_file():
        faults.append(f"{name}:{block.marker_line}: {block.example}: no such example file")
        return None
    text = path.read_bytes().decode("utf-8").replace("\r\n", "\n")
    if not text.endswith("\n"):
        faults.append(f"{name}:{block.marker_line}: {block.example} does not end with a line end")
        return None
    return text[:-1].split("\n")


def differs_at(shown, wanted):
    """The first line (from 1) where `shown` and `wanted` part."""
    for number, (one, other) in enumerate(zip(shown, wanted), start=1):
        if one != other:
            return number
    return min(len(shown), len(wanted)) + 1


def process(path, write, faults):
    """Checks, or with `write` makes again, every marked block of the
    document at `path`; its faults are added to `faults`."""
    name = path.relative_to(ROOT).as_posix() if path.is_relative_to(ROOT) else str(path)
    raw = path.read_bytes().decode("utf-8")
    crlf = "\r\n" in raw
    lines = raw.replace("\r\n", "\n").split("\n")
    markdown = path.suffix == ".md"
    blocks = (markdown_blocks if markdown else text_blocks)(lines, name, faults)
    for block in reversed(blocks):
        wanted = example_lines(block, name, faults)
        if wanted is None:
            continue
        wanted = shown_lines("\n".join(wanted), markdown)
        shown = lines[block.first:block.past]
        if shown == wanted:
            continue
        if write:
            lines[block.first:block.past] = wanted
            continue
        at = differs_at(shown, wanted)
        faults.append(f"{name}:{block.first + at}: the example differs from {block.example} "
                      f"(its line {at}); tools/examples.py --write makes it again")
    if write:
        made = "\n".join(lines)
        if crlf:
            made = made.replace("\n", "\r\n")
        if made != raw:
            path.write_bytes(made.encode("utf-8"))
            print(f"examples.py: made the examples of {name} again")
    return len(blocks)


def main(argv):
    if len(argv) < 2 or argv[1] not in ("--check", "--write"):
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    write = argv[1] == "--write"
    documents = [pathlib.Path(arg).resolve() for arg in argv[2:]] or default_documents()
    faults = []
    shown = 0
    for path in documents:
        if not path.is_file():
            faults.append(f"{path}: no such document")
            continue
        shown += process(path, write, faults)
    for fault in faults:
        print(f"examples.py: {fault}", file=sys.stderr)
    if faults:
        return 1
    if not write:
        print(f"examples.py: {shown} examples in {len(documents)} documents are their files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
