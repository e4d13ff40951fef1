#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Makes the messages the README shows (the few a sysop meets first, in its
# section "When a run fails") from the manual page's DIAGNOSTICS, the one
# place of what each message means and what to do about it. The README
# chooses which: its block between the lines MADE_NOTE and END_NOTE holds
# one entry per message, "- `<message>`" and what the manual says of it;
# this script writes each entry's words from the manual, as mandoc renders
# them in Markdown, and keeps the README's choice and order.
#
# The DOS notes (docs/dos.txt) explain some messages again in their own
# words, for DOS, in their sections DOS_SECTIONS; the script checks that
# they explain only messages the manual explains: every message line they
# quote there is one of the DIAGNOSTICS, and every reason of korvanex's own
# they quote is the reason of one.
#
# Usage: tools/messages.py           writes the entries into README.md, and
#                                    names each message it changed;
#        tools/messages.py --check   writes nothing, and ends with status 1
#                                    after naming, by its line of README.md
#                                    or docs/dos.txt, each message whose
#                                    words are not the manual's, or that the
#                                    manual does not have.
import re
import subprocess
import sys
import textwrap
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
README = ROOT / "README.md"
MANUAL = ROOT / "docs" / "korvanex.1"
DOS_NOTES = ROOT / "docs" / "dos.txt"

# The sections of the DOS notes that explain korvanex's messages, by title.
DOS_SECTIONS = ("WHAT A RUN REFUSES", "DOS'S REASONS AND THE DRIVES' FAULTS")

MADE_NOTE = ("<!-- Made by tools/messages.py from the DIAGNOSTICS of docs/korvanex.1: "
             "edit those, then run the script. -->")
END_NOTE = "<!-- End of the messages made by tools/messages.py. -->"

# The width of the README's lines.
COLUMNS = 76

# A piece of a line mandoc renders: `literal`, *argument or path*,
# **name**, or plain text.
PIECE = re.compile(r"`([^`]*)`|\*\*([^*]+)\*\*|\*([^*]+)\*|([^`*]+)")

# Markdown's escapes, which mandoc puts before a character Markdown would
# take as a mark.
ESCAPE = re.compile(r"\\([\\`*_{}\[\]()#+\-.!<>|~])")


class Fault(Exception):
    pass


# The manual page rendered by mandoc in Markdown, as lines.
def rendered_manual():
    try:
        done = subprocess.run(["mandoc", "-T", "markdown", str(MANUAL)], check=True,
                              capture_output=True, text=True)
    except FileNotFoundError:
        raise Fault("mandoc is not installed (Debian's package mandoc)") from None
    except subprocess.CalledProcessError as error:
        raise Fault(f"mandoc cannot render docs/korvanex.1: {error.stderr.strip()}") from None
    return done.stdout.split("\n")


# The entries of the DIAGNOSTICS of the rendered manual `lines`: each
# message's heading line, as mandoc renders it, and its words, by the
# message as the README writes it.
def manual_messages(lines):
    try:
        start = lines.index("# DIAGNOSTICS")
    except ValueError:
        raise Fault("docs/korvanex.1 has no section DIAGNOSTICS") from None
    messages = {}
    heading = None
    for line in lines[start + 1:]:
        if line.startswith("# "):
            break
        if line.startswith("`"):
            heading = readme_heading(line)
            messages[heading] = []
        elif line.startswith("\t") and heading is not None:
            messages[heading].append(line.strip())
        elif line.strip() and not line.startswith("\t"):
            heading = None
    return {heading: readme_words(" ".join(words)) for heading, words in messages.items()}


# The heading `line` of a message as the README writes it: the message's
# literal words and its arguments, as <argument>, in one literal, and the
# words around it (its other forms) as they are.
def readme_heading(line):
    parts = []
    for literal, name, argument, plain in PIECE.findall(ESCAPE.sub(r"\1", line)):
        if argument:
            parts.append(("code", f"<{argument}>"))
        elif literal or name:
            parts.append(("code", literal or name))
        else:
            parts.append(("plain", plain))
    # A blank between two pieces of the message is part of it.
    joined = []
    for index, (kind, text) in enumerate(parts):
        between = (kind == "plain" and not text.strip() and 0 < index < len(parts) - 1
                   and parts[index - 1][0] == "code" and parts[index + 1][0] == "code")
        if between or kind == "code":
            if joined and joined[-1][0] == "code":
                joined[-1] = ("code", joined[-1][1] + text)
            else:
                joined.append(("code", text))
        else:
            joined.append((kind, text))
    return "".join(f"`{text}`" if kind == "code" else text for kind, text in joined)


# The words `text` of an entry as the README writes them: a file name, an
# argument or a literal as a literal, the program's name as plain words.
def readme_words(text):
    text = ESCAPE.sub(r"\1", text)
    text = re.sub(r"'`([^`]*)`'", r"`\1`", text)
    text = re.sub(r"\*\*([^*]+)\*\*", r"\1", text)
    return re.sub(r"\*([^*]+)\*", r"`\1`", text)


# The README's lines of the entry of `heading` whose words are `words`:
# the heading after "- ", the words wrapped below it, never inside a
# literal.
def readme_entry(heading, words):
    kept = re.sub(r"`[^`]+`", lambda m: m.group(0).replace(" ", "\0"), words)
    lines = textwrap.wrap(kept, COLUMNS - 2, break_long_words=False, break_on_hyphens=False)
    return [f"- {heading}", ""] + ["  " + line.replace("\0", " ") for line in lines]


# The README's block of entries: the number of its first line after
# MADE_NOTE, its lines up to END_NOTE, and the entries in them, each as its
# heading, its line number and its lines.
def readme_block(readme):
    try:
        start = readme.index(MADE_NOTE) + 1
        end = readme.index(END_NOTE, start)
    except ValueError:
        raise Fault(f"README.md has no block between {MADE_NOTE} and {END_NOTE}") from None
    entries = []
    for number in range(start, end):
        line = readme[number]
        if line.startswith("- "):
            entries.append([line[2:], number + 1, []])
        elif entries:
            entries[-1][2].append(line)
        elif line.strip():
            raise Fault(f"README.md:{number + 1}: a line before the first message of the block")
    if not entries:
        raise Fault(f"README.md:{start}: the block of messages holds none")
    return start, end, entries


# The messages the DIAGNOSTICS of the rendered manual `lines` explain, as
# plain text, each with its arguments as <argument>: the literal of each
# entry's heading (its first form), and each line of the displays that
# show a run's whole output, such as the configuration error's.
def diagnostics_texts(lines, manual):
    texts = [re.match(r"`([^`]*)`", heading).group(1) for heading in manual
             if heading.startswith("`")]
    start = lines.index("# DIAGNOSTICS")
    for line in lines[start + 1:]:
        if line.startswith("# "):
            break
        if line.startswith("> ") and line[2:].strip():
            texts.append(ESCAPE.sub(r"\1", line[2:].strip()))
    return [same_bulletin(text) for text in texts]


# `text` with its blanks made one and either bulletin's name as the
# manual's "...", so that a message of one bulletin matches the entry that
# names the other.
def same_bulletin(text):
    text = " ".join(text.split())
    return re.sub(r"\bthe (color|ASCII|\.\.\.) bulletin\b", "the ... bulletin", text)


# Whether the message `quoted` of the DOS notes is the text `text` of the
# manual: the same words, an argument of the manual (<path>, <reason>)
# standing for any words, the notes' own <argument> among them.
def is_text(quoted, text):
    pattern = ".+".join(re.escape(part) for part in re.split(r"<[^>]+>", text))
    return re.fullmatch(pattern, quoted) is not None


# The lines of the DOS notes' section `title` (its title underlined by
# dashes, up to the next such title), each with its number.
def dos_section(notes, title):
    titled = [number for number in range(len(notes) - 1)
              if notes[number].strip() and re.fullmatch(r"-+", notes[number + 1])
              and len(notes[number + 1]) == len(notes[number])]
    if title not in [notes[number] for number in titled]:
        raise Fault(f"docs/dos.txt has no section {title}")
    start = next(number for number in titled if notes[number] == title) + 2
    end = next((number for number in titled if number > start), len(notes))
    return [(number + 1, notes[number]) for number in range(start, end)]


# A quote of the DOS notes: a double quote after a blank, a "(" or the
# line's start, and before a word, up to the next double quote; a double
# quote standing alone between blanks (the character named) opens none.
QUOTE = re.compile(r'(?:(?<=[\s(])|^)"(?=\S)([^"]*)"')


# The messages and reasons of korvanex that the section `section` of the
# DOS notes quotes, each with its line's number and "message" or "reason":
# an indented line that begins as a message does ("Error "), a quote that
# does, and a quote that begins with a small letter, as korvanex's own
# reasons do (DOS's words begin with a capital).
def dos_quotes(section):
    quotes = []
    paragraph = []
    for number, line in section + [(0, "")]:
        if line.strip():
            paragraph.append((number, line))
            if line.startswith("  ") and line.strip().startswith("Error "):
                quotes.append((number, "message", same_bulletin(line)))
            continue
        text = "\n".join(line for _, line in paragraph)
        for quote in QUOTE.finditer(text):
            number = paragraph[text.count("\n", 0, quote.start())][0]
            words = " ".join(quote.group(1).split())
            if words.startswith("Error "):
                quotes.append((number, "message", same_bulletin(words)))
            elif words[:1].islower():
                quotes.append((number, "reason", words))
        paragraph = []
    return quotes


# Names, by its line of docs/dos.txt, each message of the DOS notes'
# message sections that the manual's `texts` lack, and each reason that
# ends none of them; returns the number named.
def check_dos_notes(texts):
    notes = DOS_NOTES.read_text(encoding="utf-8").split("\n")
    # A message's reason: what follows its path (its argument) and ": ",
    # or for a message with no argument its first ": ".
    reasons = {re.split(r">: |: ", text, maxsplit=1)[-1] for text in texts if ": " in text}
    reasons = {reason for reason in reasons if "<" not in reason}
    faults = 0
    for title in DOS_SECTIONS:
        quotes = dos_quotes(dos_section(notes, title))
        if not quotes:
            print(f"docs/dos.txt: the section {title} quotes no message of korvanex",
                  file=sys.stderr)
            faults += 1
        for number, kind, words in quotes:
            if kind == "message" and not any(is_text(words, text) for text in texts):
                print(f"docs/dos.txt:{number}: the message \"{words}\" is not one of the "
                      f"DIAGNOSTICS of docs/korvanex.1", file=sys.stderr)
                faults += 1
            elif kind == "reason" and words not in reasons:
                print(f"docs/dos.txt:{number}: the reason \"{words}\" ends no message of the "
                      f"DIAGNOSTICS of docs/korvanex.1", file=sys.stderr)
                faults += 1
    return faults


# Writes the entries, or with --check only compares them.
def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        print("usage: tools/messages.py [--check]", file=sys.stderr)
        return 2
    try:
        rendered = rendered_manual()
        manual = manual_messages(rendered)
        readme = README.read_text(encoding="utf-8").split("\n")
        start, end, entries = readme_block(readme)
        faults = check_dos_notes(diagnostics_texts(rendered, manual))
    except Fault as fault:
        print(f"tools/messages.py: {fault}", file=sys.stderr)
        return 1
    made = [""]
    for heading, number, lines in entries:
        if heading not in manual:
            print(f"README.md:{number}: the message {heading} is not one of the DIAGNOSTICS "
                  f"of docs/korvanex.1", file=sys.stderr)
            faults += 1
            continue
        entry = readme_entry(heading, manual[heading])
        made += entry + [""]
        while lines and not lines[-1].strip():
            lines.pop()
        if [f"- {heading}"] + lines != entry:
            if check:
                print(f"README.md:{number}: the message {heading} does not say what the "
                      f"DIAGNOSTICS of docs/korvanex.1 say; make it again with "
                      f"tools/messages.py", file=sys.stderr)
                faults += 1
            else:
                print(f"made {heading}")
    if faults:
        return 1
    if not check:
        README.write_text("\n".join(readme[:start] + made + readme[end:]), encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
