#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Makes the golden files again: the bulletins from the templates in
# src/texts with the golden stamp, by the rules of the bulletins, and the
# CP437 table and the credits panel in UTF-8, by a table of its own
# (golden_rules.py), never by korvanex's own writers or converter:
# python3 tests/golden/remake.py, after a deliberate change of a text or of
# layout.txt (--texts and --golden name other folders for them). Checks
# every rule first, the agreement of the two pictures among them, and writes
# only when all hold, printing each file it changed; otherwise it prints the
# rule broken, with its file and place, writes nothing and ends with
# status 1.
import sys

# Running the tool leaves nothing behind in the source tree but the files.
sys.dont_write_bytecode = True

from golden_rules import Golden, RuleBroken, shown, sources_from_arguments


# What --help says the script does.
DESCRIPTION = "Makes the golden files again by the rules of the bulletins."


def main(arguments):
    """Writes the golden files that differ from what the rules make."""
    sources = sources_from_arguments(DESCRIPTION, arguments)
    try:
        files = Golden(sources).make()
    except RuleBroken as broken:
        print(f"remake.py: {broken}", file=sys.stderr)
        print("remake.py: nothing written", file=sys.stderr)
        return 1
    for name, made in files.items():
        path = sources.golden_file(name)
        if not path.exists() or path.read_bytes() != made:
            path.write_bytes(made)
            print(f"wrote {shown(path)} ({len(made)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
