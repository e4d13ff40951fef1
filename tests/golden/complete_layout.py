#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Writes the layout table the C++ tests read: layout.txt with the values the
# rules compute from its facts and the templates in src/texts after it:
# python3 tests/golden/complete_layout.py OUTPUT. The build runs it; the
# output changes only when the table would. It checks no rule of the art
# (check_golden.py does): it fails only when a value cannot be computed.
import pathlib
import sys

# Running the tool leaves nothing behind in the source tree.
sys.dont_write_bytecode = True

from golden_rules import Art, Layout, RuleBroken, Sources, shown


def main(output):
    """Writes the completed table to output, unless it holds it already."""
    sources = Sources()
    color = sources.text("color_template.ans")
    ascii_ = sources.text("ascii_template.asc")
    art = Art(color.read_bytes(), shown(color), ascii_.read_bytes(), shown(ascii_))
    layout_path = sources.golden_file("layout.txt")
    layout = Layout(layout_path.read_text(encoding="utf-8"), shown(layout_path)).complete(art)
    table = layout.table()
    path = pathlib.Path(output)
    if not path.exists() or path.read_text(encoding="utf-8") != table:
        path.write_text(table, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: complete_layout.py OUTPUT")
    try:
        main(sys.argv[1])
    except RuleBroken as broken:
        sys.exit(f"complete_layout.py: {broken}")
