#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Makes the golden files again: the bulletins from the templates in
# src/texts with the golden stamp, by the rules of the bulletins, and the
# CP437 table and the credits panel in UTF-8, by a table of its own
# (golden_rules.py), never by korvanex's own writers or converter:
# python3 tests/golden/remake.py, after a deliberate change of a text or of
# layout.txt. Writes them only when every rule and the layout table hold for
# what it made, and prints each file it changed; otherwise it prints the
# rule broken, writes nothing and ends with status 1.
import sys

# Running the tool leaves nothing behind in the source tree but the files.
sys.dont_write_bytecode = True

from golden_rules import (GOLDEN, RuleBroken, TEXTS, ascii_bulletin, check_ascii,
                          check_color, check_cp437_table, check_panel, check_pictures_agree,
                          color_bulletin, cp437_table, cp437_to_utf8, golden_stamp,
                          read_layout)


def made_files():
    """The golden files, by name, as the rules make them; raises RuleBroken
    when one of them or its text breaks a rule."""
    template = (TEXTS / "color_template.ans").read_bytes()
    template_asc = (TEXTS / "ascii_template.asc").read_bytes()
    layout = read_layout(template, template_asc)
    stamp = golden_stamp(layout)
    color = color_bulletin(template, stamp)
    ascii_ = ascii_bulletin(template_asc, stamp)
    check_color(color, template, stamp, layout)
    check_ascii(ascii_, template_asc, stamp, layout)
    check_pictures_agree(template, template_asc, stamp, layout)
    panel = (TEXTS / "credits_panel.ans").read_bytes()
    utf8 = cp437_to_utf8(panel)
    check_panel(utf8, panel)
    table = cp437_table()
    check_cp437_table(table)
    return {"news.ans": color, "news.asc": ascii_, "panel.utf8": utf8, "cp437.utf8": table}


def main():
    """Writes the golden files that differ from what the rules make."""
    try:
        files = made_files()
    except RuleBroken as broken:
        print(f"{sys.argv[0]}: rule broken, nothing written: {broken}", file=sys.stderr)
        return 1
    for name, made in files.items():
        path = GOLDEN / name
        if not path.exists() or path.read_bytes() != made:
            path.write_bytes(made)
            print(f"wrote tests/golden/{name} ({len(made)} bytes)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
