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
# Usage: tools/messages.py           writes the entries into README.md, and
#                                    names each message it changed;
#        tools/messages.py --check   writes nothing, and ends with status 1
#                                    after naming, by its line of README.md,
#                                    each message whose words are not the
#                                    manual's, or that the manual does not
#                                    have.
import re
import subprocess
import sys
import textwrap
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
README = ROOT / "README.md"
MANUAL = ROOT / "docs" / "korvanex.1"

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


# Writes the entries, or with --check only compares them.
def main():
    check = sys.argv[1:] == ["--check"]
    if sys.argv[1:] and not check:
        print("usage: tools/messages.py [--check]", file=sys.stderr)
        return 2
    try:
        manual = manual_messages(rendered_manual())
        readme = README.read_text(encoding="utf-8").split("\n")
        start, end, entries = readme_block(readme)
    except Fault as fault:
        print(f"tools/messages.py: {fault}", file=sys.stderr)
        return 1
    made = [""]
    faults = 0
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
