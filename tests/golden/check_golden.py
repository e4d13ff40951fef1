#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Checks the golden files against the rules of the bulletins and the layout
# table, reading only them, the table and the texts in src/texts:
# python3 tests/golden/check_golden.py from anywhere. Prints "ok", or the
# first rule broken and ends with status 1.
import sys

# Running the check leaves nothing behind in the source tree.
sys.dont_write_bytecode = True

from golden_rules import (GOLDEN, TEXTS, RuleBroken, ascii_bulletin, check_ascii,
                          check_color, check_layout, check_panel, color_bulletin,
                          expect, golden_stamp, read_layout, utf8_panel)


def main():
    """Checks both golden bulletins and the golden UTF-8 panel."""
    layout = read_layout()
    check_layout(layout)
    stamp = golden_stamp(layout)
    template = (TEXTS / "bulletin.ans").read_bytes()
    template_asc = (TEXTS / "bulletin.asc").read_bytes()
    color = (GOLDEN / "news.ans").read_bytes()
    ascii_ = (GOLDEN / "news.asc").read_bytes()
    check_color(color, template, stamp, layout)
    expect(color == color_bulletin(template, stamp), "news.ans is the stamped bulletin.ans")
    check_ascii(ascii_, template_asc, stamp, layout)
    expect(ascii_ == ascii_bulletin(template_asc, stamp), "news.asc is the stamped bulletin.asc")
    panel = (TEXTS / "vorlan_add.ans").read_bytes()
    utf8 = (GOLDEN / "panel.utf8").read_bytes()
    check_panel(utf8, panel)
    expect(utf8 == utf8_panel(panel), "panel.utf8 is vorlan_add.ans in UTF-8")


if __name__ == "__main__":
    try:
        main()
    except RuleBroken as broken:
        print(f"{sys.argv[0]}: rule broken: {broken}", file=sys.stderr)
        sys.exit(1)
    print("ok")
