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

from golden_rules import (GOLDEN, RuleBroken, TEXTS, ascii_bulletin, check_ascii,
                          check_color, check_cp437_table, check_panel, check_pictures_agree,
                          color_bulletin, cp437_table, cp437_to_utf8, expect,
                          golden_stamp, read_layout)


def main():
    """Checks both golden bulletins, the agreement of their pictures, the
    CP437 table and the UTF-8 panel."""
    template = (TEXTS / "color_template.ans").read_bytes()
    template_asc = (TEXTS / "ascii_template.asc").read_bytes()
    layout = read_layout(template, template_asc)
    stamp = golden_stamp(layout)
    color = (GOLDEN / "news.ans").read_bytes()
    ascii_ = (GOLDEN / "news.asc").read_bytes()
    check_color(color, template, stamp, layout)
    check_pictures_agree(template, template_asc, stamp, layout)
    expect(color == color_bulletin(template, stamp), "news.ans is the stamped color_template.ans")
    check_ascii(ascii_, template_asc, stamp, layout)
    expect(ascii_ == ascii_bulletin(template_asc, stamp), "news.asc is the stamped ascii_template.asc")
    panel = (TEXTS / "credits_panel.ans").read_bytes()
    utf8 = (GOLDEN / "panel.utf8").read_bytes()
    check_panel(utf8, panel)
    expect(utf8 == cp437_to_utf8(panel), "panel.utf8 is credits_panel.ans in UTF-8")
    table = (GOLDEN / "cp437.utf8").read_bytes()
    check_cp437_table(table)
    expect(table == cp437_table(), "cp437.utf8 is the 256 bytes in UTF-8")


if __name__ == "__main__":
    try:
        main()
    except RuleBroken as broken:
        print(f"{sys.argv[0]}: rule broken: {broken}", file=sys.stderr)
        sys.exit(1)
    print("ok")
