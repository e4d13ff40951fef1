#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Checks the golden files against the rules of the bulletins and the layout
# table, reading only them, the table and the texts in src/texts:
# python3 tests/golden/check_golden.py from anywhere (--texts and --golden
# name other folders for them). Prints "ok", or the first rule broken, with
# its file and place, and ends with status 1.
import sys

# Running the check leaves nothing behind in the source tree.
sys.dont_write_bytecode = True

from golden_rules import GOLDEN_FILES, Golden, RuleBroken, expect_made, sources_from_arguments


# What --help says the script does.
DESCRIPTION = "Checks the golden files against the rules of the bulletins."


def main(arguments):
    """Checks the texts, both golden bulletins, the CP437 table and the
    UTF-8 panel against the rules, and each file against what the rules
    make of its text."""
    sources = sources_from_arguments(DESCRIPTION, arguments)
    golden = Golden(sources)
    made = golden.make()
    files = {name: sources.golden_file(name).read_bytes() for name in GOLDEN_FILES}
    golden.check_files(files)
    for name, source in GOLDEN_FILES.items():
        expect_made(files[name], made[name], golden.names[name], golden.names.get(source, source))


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except RuleBroken as broken:
        print(f"check_golden.py: {broken}", file=sys.stderr)
        sys.exit(1)
    print("ok")
