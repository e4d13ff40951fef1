#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# remake.py and check_golden.py on scratch folders: a small picture of the
# test's own, whole and then broken one rule family at a time (remake.py
# refuses with the rule and its place and writes nothing, check_golden.py
# refuses alike, and refuses a golden file the rules do not make), changed
# alike in both templates (remade), and the checkout's own art (as it
# stands it remakes to nothing; a star moved in its color template alone is
# refused). python3 tests/golden/remake_test.py; ctest runs it.
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
GOLDEN_FILES = ("news.ans", "news.asc", "panel.utf8", "cp437.utf8")
STAMP = b"Fri Jun 05 09:03:07 2026"
CAPTION = b"Last Netmail Transfer Was:"


def esc(sequence):
    """ESC[ and the rest of a sequence."""
    return b"\x1b[" + sequence.encode()


# The small picture's layout: seven rows, the mast in column 8 (6 in the
# ASCII picture), the caption and the stamp in column 12 (10), a tower under
# the mast, a blinking light in row 5, column 42, and row 6 reached by the
# wrap of row 5.
LAYOUT = """\
golden.stamp Fri Jun 05 09:03:07 2026
stamp.length 24
color.marks_before_row 2
color.final_marks 1
color.stamp_piece 2
color.rows 7
color.columns 80
color.first_row 2
color.wrapped_row 6
color.mast 8 2 4
color.caption 3 12
color.stamp 4 12
color.light 5 42
color.attributes 0 1 5 31 32 36 40
color.shift 2
ascii.twin_towers 4 8 5
ascii.stepped_tower 38 42
ascii.cell 5 6 CE mast meets the tower's top
ascii.cell 5 40 FE the light
ascii.cell 7 4 BA the tower's left leg
color.screen_attributes 40
color.mast_attributes 0 1 36
color.caption_attributes 31
color.stamp_row_mast_attributes 36
color.stamp_attributes 31
"""

# The credits panel of the small picture.
PANEL = esc("40m") + esc("2J") + esc("1H") + b"korvanex \x0f" + esc("0m")


def color_pieces(field, gap=3):
    """The color template's pieces, each a line of the color bulletin, with
    field in the stamp's place gap columns right of the mast. Offsets: the
    first mark at 71; the "@" at 95; ESC[1;5;32m at 143; the star of row 5,
    column 62 at 162, ESC[s after it at 163 and the second mark at 166; the
    third mark at 186 and ESC[7H at 187; the second ESC[3C of row 7 at 196;
    the final mark at 205."""
    return [
        esc("40m") + esc("2J") + esc("2H") + esc("7C") + esc("0;1;36m") + b"\xb3"
        + esc("3H") + esc("7C") + b"\xb3" + esc("3C") + esc("31m") + CAPTION,
        esc("4H") + esc("7C") + esc("36m") + b"\xb3" + esc(f"{gap}C") + esc("31m") + field
        + esc("5H") + esc("5C") + esc("0m") + b"\xc9\xcd\xce\xcd\xbb" + esc("31C")
        + esc("1;5;32m") + b"\xfe" + esc("0m") + esc("19C") + b"\xfa" + esc("s"),
        esc("u") + esc("17C") + b"\xfa" + esc("5C") + b"\xba" + esc("3C") + b"\xba",
        esc("7H") + esc("5C") + b"\xba" + esc("3C") + b"\xba" + esc("0m"),
    ]


def ascii_lines(ruler, gap=3):
    """The ASCII template's lines, with ruler in the stamp's place gap
    columns right of the mast."""
    mast = b" " * 5 + b"\xb3"
    tower = b" " * 3 + b"\xba" + b" " * 3 + b"\xba"
    return [b"", mast, mast + b" " * 3 + CAPTION, mast + b" " * gap + ruler,
            b" " * 3 + b"\xc9\xcd\xce\xcd\xbb" + b" " * 31 + b"\xfe" + b" " * 19 + b"\xfa"
            + b" " * 17 + b"\xfa", tower, tower]


def color_template(gap=3):
    """The small picture's color template."""
    return b"*".join(color_pieces(b"@" + b" " * 25, gap)) + b"*"


def ascii_template(gap=3):
    """The small picture's ASCII template."""
    return b"\n".join(ascii_lines(b"@23456789012345678901234", gap)) + b"\n"


def color_file(gap=3):
    """The color bulletin of the small picture: its pieces with the stamp
    and the field's two spaces behind it, each ended by CR LF."""
    return b"".join(piece + b"\r\n" for piece in color_pieces(STAMP + b"  ", gap))


def ascii_file(gap=3):
    """The ASCII bulletin of the small picture."""
    return b"".join(line + b"\r\n" for line in ascii_lines(STAMP, gap)) + b"\0"


def write_picture(scratch, gap=3, layout=LAYOUT):
    """Writes the small picture's texts and layout into a scratch folder."""
    (scratch / "texts").mkdir(exist_ok=True)
    (scratch / "golden").mkdir(exist_ok=True)
    (scratch / "texts/color_template.ans").write_bytes(color_template(gap))
    (scratch / "texts/ascii_template.asc").write_bytes(ascii_template(gap))
    (scratch / "texts/credits_panel.ans").write_bytes(PANEL)
    (scratch / "golden/layout.txt").write_text(layout, encoding="utf-8")


# The small picture broken one rule family at a time: what it shows, its
# edits (the file in the scratch folder, the bytes there, each found once,
# and what they become) and the line remake.py and check_golden.py print
# after their names, {scratch} standing for the scratch folder. The places
# were worked out by hand from the picture: the offsets of color_pieces(),
# the cursor on the screen before each byte.
BROKEN = (
    ("the star of row 5 moved one column right in the color template alone",
     [("texts/color_template.ans", esc("19C") + b"\xfa", esc("20C") + b"\xfa")],
     "{scratch}/texts/color_template.ans: the pictures disagree at row 5, column 62: "
     "color has 0x20 ' ', ascii has 0xFA '\u00b7' (line 5, column 60)"),
    ("the star of row 5 moved one column right in the ASCII template alone",
     [("texts/ascii_template.asc", b"\xfe" + b" " * 19 + b"\xfa" + b" " * 17,
       b"\xfe" + b" " * 20 + b"\xfa" + b" " * 16)],
     "{scratch}/texts/color_template.ans: the pictures disagree at row 5, column 62: "
     "color has 0xFA '\u00b7', written at offset 162 of the template, ascii has 0x20 ' ' "
     "(line 5, column 60)"),
    ("a sequence the screen model does not know",
     [("texts/color_template.ans", b"\xba" + esc("3C") + b"\xba" + esc("0m"),
       b"\xba" + esc("3D") + b"\xba" + esc("0m"))],
     "{scratch}/texts/color_template.ans: the screen model knows every sequence and byte of "
     "the picture: not b'\\x1b[3D' at row 7, column 7 (offset 196)"),
    ("the light in a colour the table does not allow",
     [("texts/color_template.ans", esc("1;5;32m"), esc("1;5;92m"))],
     "{scratch}/texts/color_template.ans: only the attributes of color.attributes: 92 in "
     "ESC[1;5;92m at row 5, column 42 (offset 143)"),
    ("a wrapped mark whose ESC[s is gone",
     [("texts/color_template.ans", esc("s") + b"*", b"*")],
     "{scratch}/texts/color_template.ans: every mark moves nothing on the screen: mark 2 at "
     "row 5, column 63 (offset 163) is neither wrapped as ESC[s * ESC[u, nor before a row "
     "address, nor the final one after ESC[0m"),
    ("the caption one column right in the color template alone",
     [("texts/color_template.ans", esc("3C") + esc("31m") + CAPTION,
       esc("4C") + esc("31m") + CAPTION)],
     "{scratch}/texts/color_template.ans: the caption rows differ from layout.txt's "
     "(color.mast, color.caption, color.stamp and the caption rows' attributes) at row 3, "
     "column 9 (offset 38): the template has 0x34 '4', the layout gives 0x33 '3'"),
    ("the caption's colour in layout.txt alone",
     [("golden/layout.txt", b"color.caption_attributes 31\n", b"color.caption_attributes 32\n")],
     "{scratch}/texts/color_template.ans: the caption rows differ from layout.txt's "
     "(color.mast, color.caption, color.stamp and the caption rows' attributes) at row 3, "
     "column 12 (offset 43): the template has 0x31 '1', the layout gives 0x32 '2'"),
    ("row 7 addressed as row 8",
     [("texts/color_template.ans", esc("7H"), esc("8H"))],
     "{scratch}/texts/color_template.ans: every row but color.wrapped_row 6 addressed once, "
     "in order: ESC[8H at row 7, column 1 (offset 187), where row 7 comes next"),
    ("a stamp field too short for the stamp",
     [("texts/color_template.ans", b"@" + b" " * 25, b"@" + b" " * 20)],
     "{scratch}/texts/color_template.ans: the stamp field holds the stamp: the \"@\" at row 4, "
     "column 12 (offset 95) has 20 spaces after it, the stamp needs 23 (stamp.length is 24)"),
    ("the last ASCII line one byte longer than the screen allows",
     [("texts/ascii_template.asc", b"\xba\n" + b" " * 3 + b"\xba" + b" " * 3 + b"\xba\n",
       b"\xba\n" + b" " * 3 + b"\xba" + b" " * 3 + b"\xba" + b" " * 71 + b"\n")],
     "{scratch}/texts/ascii_template.asc: no line longer than ascii.line_max: line 7 has 79 "
     "bytes, ascii.line_max is 78 (the longest line, moved right, ends in the last column: "
     "color.columns - color.shift)"),
    ("a line more in the ASCII template",
     [("texts/ascii_template.asc", b"\xba\n" + b" " * 3 + b"\xba" + b" " * 3 + b"\xba\n",
       b"\xba\n" + b" " * 3 + b"\xba" + b" " * 3 + b"\xba\n\n")],
     "{scratch}/texts/ascii_template.asc: a line for each row: the template has 8 lines, "
     "ascii.lines is 7 (a line for each row of the color picture: color.rows)"),
    ("the light turned into a star in both templates",
     [("texts/color_template.ans", esc("1;5;32m") + b"\xfe", esc("1;5;32m") + b"\xfa"),
      ("texts/ascii_template.asc", b" " * 31 + b"\xfe", b" " * 31 + b"\xfa")],
     "{scratch}/texts/ascii_template.asc: the skyline's cells (ascii.cell): the light at "
     "line 5, column 40: the template has 0xFA '\u00b7', the layout gives 0xFE '\u25a0'"),
    ("a value the rules compute typed in layout.txt",
     [("golden/layout.txt", b"color.shift 2\n", b"color.shift 2\ncolor.file_bytes 210\n")],
     "{scratch}/golden/layout.txt: color.file_bytes is typed on line 16, but the rules compute "
     "it (the color template's bytes less its marks, plus a CR LF for each: "
     "color.template_bytes + color.marks): remove that line"),
    ("the caption placed off the mast's rows in layout.txt",
     [("golden/layout.txt", b"color.caption 3 12\n", b"color.caption 2 12\n")],
     "{scratch}/golden/layout.txt: the caption rows: color.caption is on row 2, the row after "
     "the mast's first is 3 (color.mast)"),
    ("a % in the credits panel",
     [("texts/credits_panel.ans", b"korvanex", b"%korvanex")],
     "{scratch}/texts/credits_panel.ans: no %, CR, LF, NUL or 0x1A in the panel: 0x25 '%' at "
     "offset 13"),
)

# A golden file of the small picture that is not what the rules make of its
# text, as check_golden.py refuses it.
STALE = (
    ("the star of row 5 gone from news.asc",
     [("golden/news.asc", b"\xfe" + b" " * 19 + b"\xfa", b"\xfe" + b" " * 20)],
     "{scratch}/golden/news.asc: the file is what the rules make of {scratch}/texts/"
     "ascii_template.asc: it differs at line 5, column 60 (offset 141): the file has 0x20 ' ', "
     "the rules make 0xFA '\u00b7'"),
    ("the last byte of panel.utf8 gone",
     [("golden/panel.utf8", esc("0m"), esc("0"))],
     "{scratch}/golden/panel.utf8: the file is what the rules make of {scratch}/texts/"
     "credits_panel.ans: it differs at line 1, column 29 (offset 28): the file has nothing, "
     "the rules make 0x6D 'm'"),
)


def run(script, scratch=None):
    """Runs a script of this folder, on the scratch folder when one is
    given: its status, its standard output and the lines of its standard
    error."""
    folders = [] if scratch is None else [
        "--texts", str(scratch / "texts"), "--golden", str(scratch / "golden")]
    done = subprocess.run([sys.executable, "-B", str(HERE / script), *folders],
                          capture_output=True, check=False, text=True, encoding="utf-8")
    return done.returncode, done.stdout, done.stderr.splitlines()


def edit(scratch, edits):
    """Makes each edit in the scratch folder; the bytes it replaces are there
    once."""
    for name, old, new in edits:
        path = scratch / name
        data = path.read_bytes()
        assert data.count(old) == 1, f"{name} holds {old!r} {data.count(old)} times, not once"
        path.write_bytes(data.replace(old, new))


class RemakeOnScratch(unittest.TestCase):
    """The scripts on a scratch folder of texts and golden files."""

    def setUp(self):
        self.directory = tempfile.TemporaryDirectory(prefix="korvanex-golden-")
        self.scratch = pathlib.Path(self.directory.name).resolve()

    def tearDown(self):
        self.directory.cleanup()

    def fresh(self):
        """An empty scratch folder in place of the last one."""
        self.tearDown()
        self.setUp()

    def golden_files(self):
        """The bytes of the scratch folder's golden files, by name."""
        return {name: (self.scratch / "golden" / name).read_bytes() for name in GOLDEN_FILES}

    def remade_picture(self, gap=3, layout=LAYOUT):
        """Writes the small picture and makes its golden files."""
        write_picture(self.scratch, gap, layout)
        status, _, err = run("remake.py", self.scratch)
        self.assertEqual((status, err), (0, []))

    def test_makes_the_bulletins_the_small_picture_spells(self):
        write_picture(self.scratch)
        status, out, err = run("remake.py", self.scratch)
        self.assertEqual((status, err), (0, []))
        self.assertEqual(out.splitlines(), [
            f"wrote {self.scratch}/golden/news.ans (210 bytes)",
            f"wrote {self.scratch}/golden/news.asc (183 bytes)",
            f"wrote {self.scratch}/golden/panel.utf8 (29 bytes)",
            f"wrote {self.scratch}/golden/cp437.utf8 (496 bytes)"])
        files = self.golden_files()
        self.assertEqual(files["news.ans"], color_file())
        self.assertEqual(files["news.asc"], ascii_file())
        self.assertEqual(files["panel.utf8"], PANEL.replace(b"\x0f", "☼".encode()))
        self.assertEqual(run("remake.py", self.scratch), (0, "", []))
        self.assertEqual(run("check_golden.py", self.scratch), (0, "ok\n", []))

    def test_refuses_broken_art_with_its_place_and_writes_nothing(self):
        for what, edits, message in BROKEN:
            with self.subTest(what):
                self.fresh()
                self.remade_picture()
                edit(self.scratch, edits)
                before = self.golden_files()
                refusal = message.format(scratch=self.scratch)
                self.assertEqual(run("remake.py", self.scratch),
                                 (1, "", [f"remake.py: {refusal}", "remake.py: nothing written"]))
                self.assertEqual(self.golden_files(), before)
                self.assertEqual(run("check_golden.py", self.scratch),
                                 (1, "", [f"check_golden.py: {refusal}"]))

    def test_check_refuses_a_golden_file_the_rules_do_not_make(self):
        for what, edits, message in STALE:
            with self.subTest(what):
                self.fresh()
                self.remade_picture()
                edit(self.scratch, edits)
                self.assertEqual(run("check_golden.py", self.scratch),
                                 (1, "", [f"check_golden.py: {message.format(scratch=self.scratch)}"]))

    def test_remakes_a_stamp_moved_alike_in_both_templates_and_the_layout(self):
        self.remade_picture()
        write_picture(self.scratch, gap=5, layout=LAYOUT.replace("color.stamp 4 12",
                                                                  "color.stamp 4 14"))
        status, out, err = run("remake.py", self.scratch)
        self.assertEqual((status, err), (0, []))
        self.assertEqual(out.splitlines(), [f"wrote {self.scratch}/golden/news.ans (210 bytes)",
                                            f"wrote {self.scratch}/golden/news.asc (185 bytes)"])
        self.assertEqual(self.golden_files()["news.ans"], color_file(gap=5))
        self.assertEqual(self.golden_files()["news.asc"], ascii_file(gap=5))
        self.assertEqual(run("check_golden.py", self.scratch), (0, "ok\n", []))

    def test_the_checkouts_own_art_remakes_to_nothing_and_one_sided_change_is_refused(self):
        self.assertEqual(run("remake.py"), (0, "", []))
        self.assertEqual(run("check_golden.py"), (0, "ok\n", []))
        # A copy of it with the first star the template places by ESC[<n>C
        # one column further right, in the color template alone.
        shutil.copytree(ROOT / "src/texts", self.scratch / "texts")
        shutil.copytree(HERE, self.scratch / "golden",
                        ignore=shutil.ignore_patterns("*.py", "__pycache__"))
        path = self.scratch / "texts/color_template.ans"
        template = path.read_bytes()
        star = re.search(rb"\x1b\[([0-9]+)C\xfa", template)
        self.assertIsNotNone(star)
        path.write_bytes(template[:star.start()] + b"\x1b[%dC\xfa" % (int(star.group(1)) + 1)
                         + template[star.end():])
        before = self.golden_files()
        status, out, err = run("remake.py", self.scratch)
        self.assertEqual((status, out, err[1:]), (1, "", ["remake.py: nothing written"]))
        self.assertRegex(err[0], "^remake.py: .*/texts/color_template.ans: the pictures disagree "
                                 "at row [0-9]+, column [0-9]+: ")
        self.assertEqual(self.golden_files(), before)


if __name__ == "__main__":
    sys.dont_write_bytecode = True
    unittest.main()
