#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Makes the README's section "Messages and what to do" and the manual page's
# section DIAGNOSTICS from docs/messages.txt, the one place of what each
# message means and what to do about it (its head says how it is written).
#
# Usage: tools/messages.py           writes both sections into README.md and
#                                    docs/korvanex.1, and names each file it
#                                    changed;
#        tools/messages.py --check   writes nothing, and ends with status 1
#                                    after naming each of the two files whose
#                                    section is not what docs/messages.txt
#                                    makes, and how to make it again.
# A fault in docs/messages.txt (an unknown block or field, a markup the
# manual cannot show) is named with its line and ends the run with status 1,
# before anything is written.
import re
import sys
import textwrap
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
SOURCE = ROOT / "docs" / "messages.txt"
README = ROOT / "README.md"
MANUAL = ROOT / "docs" / "korvanex.1"

README_HEADING = "## Messages and what to do"
MANUAL_HEADING = ".Sh DIAGNOSTICS"
MADE_NOTE = ("Made by tools/messages.py from docs/messages.txt: edit that "
             "file, then run the script.")

# The sections of the manual that speak for a document the README links to.
MANUAL_SECTION_OF = {"docs/dos.txt": "DOS"}

# The widths of a paragraph's lines: the README's, and the manual's text
# lines (mandoc's lint asks for at most 80).
README_COLUMNS = 76
MANUAL_COLUMNS = 78

# What mdoc takes as a closing or an opening delimiter when it stands alone
# as a macro's argument.
CLOSING = set(".,:;)]?!")
OPENING = set("([")

# The inline marks of a text: a literal in backticks, quoted words, a link,
# the program's name.
INLINE = re.compile(r"`([^`]+)`|\"([^\"]+)\"|\[([^\]]+)\]\(([^)]+)\)|\b(korvanex)\b")

# A literal that names a file: one word that holds a "/", or a name with an
# extension.
FILE_NAME = re.compile(r"^(\S*/\S*|[\w~-]+\.[A-Za-z0-9]{1,3})$")


# A fault of docs/messages.txt at the line `line`.
class SourceFault(Exception):
    pass


# One message of a table: its line of output, its other forms, what
# happened and what to do, and the line of docs/messages.txt it starts on.
class Message:
    # A message whose stanza starts at the line `line`, its fields empty.
    def __init__(self, line):
        self.line = line
        self.message = ""
        self.also = []
        self.happened = ""
        self.todo = ""


# Reads docs/messages.txt into its blocks, in order: ("text", paragraph),
# ("example", lines) or ("table", heading, messages).
def read_source(path):
    blocks = []
    kind = None
    lines = []
    start = 0

    # Closes the block being read, with what it gathered.
    def close():
        if kind is None:
            return
        if kind[0] == "text":
            blocks.append(("text", " ".join(l.strip() for l in lines if l.strip())))
        elif kind[0] == "example":
            while lines and not lines[-1].strip():
                lines.pop()
            blocks.append(("example", list(lines)))
        else:
            blocks.append(("table", kind[1], read_table(lines, start)))

    for number, raw in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if raw.startswith("#"):
            continue
        if raw.startswith("== "):
            close()
            words = raw[3:].split(" ", 1)
            if words[0] in ("text", "example") and len(words) == 1:
                kind = (words[0],)
            elif words[0] == "table" and len(words) == 2:
                kind = ("table", words[1])
            else:
                raise SourceFault(number, f"unknown block {raw!r}")
            lines, start = [], number + 1
            continue
        if kind is None:
            if raw.strip():
                raise SourceFault(number, "text before the first block")
            continue
        lines.append(raw)
    close()
    return blocks


# The messages of a table's lines, whose first line is the source's line
# `start`.
def read_table(lines, start):
    messages = []
    current = None
    field = None
    for offset, raw in enumerate(lines):
        number = start + offset
        if not raw.strip():
            current, field = None, None
            continue
        if raw[0].isspace():
            if field is None:
                raise SourceFault(number, "a continued line with no field above it")
            append_field(current, field, raw.strip())
            continue
        name, sep, value = raw.partition(":")
        if not sep or name not in ("message", "also", "happened", "do"):
            raise SourceFault(number, f"unknown field in {raw!r}")
        if current is None:
            if name != "message":
                raise SourceFault(number, "a message's stanza starts with its message:")
            current = Message(number)
            messages.append(current)
        elif name == "message":
            raise SourceFault(number, "two messages in one stanza")
        field = name
        if name == "also":
            current.also.append("")
        append_field(current, field, value.strip())
    for message in messages:
        if not (message.happened and message.todo):
            raise SourceFault(message.line, "a message without happened: or do:")
    return messages


# Adds the words `words` to the field `field` of the message `message`.
def append_field(message, field, words):
    attribute = "todo" if field == "do" else field
    if field == "also":
        message.also[-1] = (message.also[-1] + " " + words).strip()
    else:
        setattr(message, attribute, (getattr(message, attribute) + " " + words).strip())


# --- README.md ----------------------------------------------------------

# The text `text` with its links in the README's form: the words, and the
# document they point to in brackets.
def markdown_inline(text):
    # A mark as the README shows it: a link with its document named.
    def replace(match):
        if match.group(3) is not None:
            target = match.group(4)
            return f"{match.group(3)} ([`{target}`]({target}))"
        return match.group(0)
    return INLINE.sub(replace, text)


# The paragraph `text` wrapped at the README's width, never inside a
# literal or a link.
def markdown_paragraph(text):
    text = markdown_inline(text)
    kept = re.sub(r"`[^`]+`|\[[^\]]+\]\([^)]+\)",
                  lambda m: m.group(0).replace(" ", "\0"), text)
    lines = textwrap.wrap(kept, README_COLUMNS, break_long_words=False,
                          break_on_hyphens=False)
    return [line.replace("\0", " ") for line in lines]


# A table cell's text: a "|" would end the cell.
def markdown_cell(text):
    return markdown_inline(text).replace("|", "\\|")


# The README's section, heading and all, from the blocks.
def readme_section(blocks):
    out = [README_HEADING, "", f"<!-- {MADE_NOTE} -->", ""]
    for block in blocks:
        if block[0] == "text":
            out += markdown_paragraph(block[1])
        elif block[0] == "example":
            out += ["```"] + block[1] + ["```"]
        else:
            out += [f"| {block[1]} | What happened | What to do |", "|---|---|---|"]
            for m in block[2]:
                head = "`" + m.message.replace("|", "\\|") + "`" + "".join(
                    f"<br>({markdown_cell(also)})" for also in m.also)
                out.append(f"| {head} | "
                           f"{markdown_cell(m.happened)} | {markdown_cell(m.todo)} |")
        out.append("")
    return out


# --- docs/korvanex.1 ----------------------------------------------------

# The text `text` made safe as words of a text line or of a macro's
# argument: a backslash is mdoc's escape, an ellipsis is three dots, which
# every terminal shows, and any other character beyond ASCII is given by its
# code point.
def roff_escape(text):
    text = text.replace("\\", "\\e").replace("\u2026", "...")
    return "".join(c if ord(c) < 128 else f"\\[u{ord(c):04X}]" for c in text)


# `text` as one argument of a macro: quoted when it holds a blank, a quote
# given as \(dq, and a lone delimiter or a macro's name kept as plain words.
def roff_argument(text):
    text = roff_escape(text).replace('"', "\\(dq")
    if text and (all(c in CLOSING | OPENING for c in text) or re.fullmatch(r"[A-Z][a-z][a-z]?", text)):
        text = "\\&" + text
    elif len(text) > 1 and text[-1] in CLOSING:
        # A word ending in a delimiter, "B:", is one word, not a word and a
        # delimiter.
        text += "\\&"
    return f'"{text}"' if (" " in text or not text) else text


# The macro line's arguments for the literal `code` of a message: its fixed
# words as Li and each <word> as Ar, joined with Ns where no blank stands
# between them.
def message_arguments(code):
    parts = [p for p in re.split(r"(<[^<>]+>)", code) if p]
    args = []
    for index, part in enumerate(parts):
        if index > 0 and not parts[index - 1].endswith(" ") and not part.startswith(" "):
            args.append("Ns")
        if part.startswith("<") and part.endswith(">"):
            args += ["Ar", roff_argument(part[1:-1])]
        else:
            args += ["Li", roff_argument(part.strip())]
    return args


# The macro and its arguments for the literal `code` inside running text.
def literal_arguments(code):
    if "<" in code:
        return message_arguments(code)
    if FILE_NAME.match(code):
        return ["Pa", roff_argument(code)]
    return ["Ql", roff_argument(code)]


# The mdoc lines of the running text `text`: words on text lines, one
# sentence a line, each mark on a macro line of its own with the
# punctuation around it as its delimiters. `line` is where the text starts
# in docs/messages.txt, for a fault.
def manual_flow(text, line):
    out = []
    words = ""
    position = 0

    # Ends the words gathered so far as text lines, a sentence a line.
    def flush(words):
        for sentence in re.split(r"(?<=[.?!])\s+(?=\S)", words.strip()):
            for text_line in textwrap.wrap(roff_escape(sentence), MANUAL_COLUMNS,
                                           break_long_words=False, break_on_hyphens=False):
                out.append("\\&" + text_line if text_line[0] in ".'" else text_line)

    for match in INLINE.finditer(text):
        before = text[position:match.start()]
        opening = ""
        while before and before[-1] in OPENING:
            opening = before[-1] + opening
            before = before[:-1]
        if before and not before[-1].isspace():
            raise SourceFault(line, f"a mark glued to the word before it: {text[match.start() - 10:match.end()]!r}")
        flush(words + before)
        words = ""
        if match.group(1) is not None:
            args = literal_arguments(match.group(1))
        elif match.group(2) is not None:
            args = ["Dq", roff_argument(match.group(2))]
        elif match.group(3) is not None:
            section = MANUAL_SECTION_OF.get(match.group(4))
            if section is None:
                raise SourceFault(line, f"the manual has no section for {match.group(4)}")
            flush(match.group(3) + " (see")
            args = ["Sx", roff_argument(section), ")"]
        else:
            args = ["Nm"]
        position = match.end()
        after = re.match(r"\S*", text[position:]).group(0)
        closing = ""
        while after and after[0] in CLOSING:
            closing += after[0]
            after = after[1:]
        position += len(closing)
        if after:
            # The rest of a word the mark starts, such as "'s".
            args += [*list(closing), "Ns", roff_argument(after)]
            closing = ""
            position += len(after)
        if opening:
            args = [args[0], *list(opening), *args[1:]]
        out.append("." + " ".join(args + list(closing)))
    flush(words + text[position:])
    return out


# The .It line of a message: the message, and its other forms in brackets.
def manual_item(message):
    args = message_arguments(message.message)
    for also in message.also:
        pieces = re.split(r"`([^`]+)`", also)
        inner = []
        for index, piece in enumerate(pieces):
            if index % 2:
                inner += message_arguments(piece)
            elif piece.strip():
                inner.append(roff_argument(piece.strip()))
        args += ["Pq", *inner]
    return ".It " + " ".join(args)


# The manual's section, heading and all, from the blocks.
def manual_section(blocks):
    out = [MANUAL_HEADING, f'.\\" {MADE_NOTE}']
    for index, block in enumerate(blocks):
        # A paragraph of text after any block; a list or a display makes its
        # own space before it.
        if block[0] == "text" and index > 0:
            out.append(".Pp")
        if block[0] == "text":
            out += manual_flow(block[1], 0)
        elif block[0] == "example":
            out.append(".Bd -literal -offset indent")
            for line in block[1]:
                line = roff_escape(line)
                out.append("\\&" + line if line[:1] in (".", "'") else line)
            out.append(".Ed")
        else:
            out.append(".Bl -tag -width Ds")
            for m in block[2]:
                out.append(manual_item(m))
                out += manual_flow(m.happened + " " + m.todo, m.line)
            out.append(".El")
    return out


# --- Putting the sections in place -----------------------------------------

# The lines of `lines` with the section that starts at the line `heading`
# replaced by `section`, up to the next heading for which `is_heading` is
# true (outside a fenced code block of Markdown).
def replace_section(lines, heading, section, is_heading, name):
    try:
        start = lines.index(heading)
    except ValueError:
        raise SourceFault(0, f"{name} has no line {heading!r}") from None
    end = start + 1
    fenced = False
    while end < len(lines):
        if lines[end].startswith("```"):
            fenced = not fenced
        elif not fenced and is_heading(lines[end]):
            break
        end += 1
    return lines[:start] + section + lines[end:]


# What README.md and docs/korvanex.1 are to hold, by path.
def made_files():
    blocks = read_source(SOURCE)
    readme = README.read_text(encoding="utf-8").split("\n")
    manual = MANUAL.read_text(encoding="utf-8").split("\n")
    return {
        README: "\n".join(replace_section(readme, README_HEADING, readme_section(blocks),
                                          lambda l: l.startswith("## "), "README.md")),
        MANUAL: "\n".join(replace_section(manual, MANUAL_HEADING, manual_section(blocks),
                                          lambda l: l.startswith(".Sh "), "docs/korvanex.1")),
    }


# Writes the two sections, or with --check only compares them.
def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        print("usage: tools/messages.py [--check]", file=sys.stderr)
        return 2
    try:
        files = made_files()
    except SourceFault as fault:
        line, why = fault.args
        where = f"docs/messages.txt:{line}" if line else "tools/messages.py"
        print(f"{where}: {why}", file=sys.stderr)
        return 1
    stale = [path for path, text in files.items()
             if path.read_text(encoding="utf-8") != text]
    for path in stale:
        name = path.relative_to(ROOT)
        if check:
            print(f"{name} is stale: its messages are not what docs/messages.txt says; "
                  f"make them again with tools/messages.py", file=sys.stderr)
        else:
            path.write_text(files[path], encoding="utf-8")
            print(f"made {name}")
    return 1 if check and stale else 0


if __name__ == "__main__":
    sys.exit(main())
