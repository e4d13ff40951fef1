# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The rules of the golden files, kept apart from korvanex's own writers and
# its CP437 table: the layout table (layout.txt, the facts typed there and
# the values computed from them and the art), the bulletins a template gives
# for a stamp, the agreement of the two pictures on a model of the screen,
# the CP437 table and the credits panel in UTF-8, and the checks of a
# bulletin and its template against the table. A broken rule is refused
# with the file it is about, the rule and the place: the row or line, the
# column and the byte found there. Used by check_golden.py, remake.py and
# complete_layout.py.
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
GOLDEN = ROOT / "tests/golden"
TEXTS = ROOT / "src/texts"

CAPTION = b"Last Netmail Transfer Was:"
ESC = b"\x1b["
MARK = ord("*")


class RuleBroken(Exception):
    """A rule of the bulletins that a file, a template or the layout table
    does not keep: the file it is about, then the rule and the place."""

    def __init__(self, where, rule):
        super().__init__(f"{where}: {rule}")


def shown(path):
    """A path as the messages name it: from the top of the checkout when it
    lies in it, whole otherwise."""
    path = pathlib.Path(path).resolve()
    return str(path.relative_to(ROOT)) if path.is_relative_to(ROOT) else str(path)


class Sources:
    """Where the rules read the texts (src/texts) and the golden files with
    their layout table (tests/golden); tests point them at scratch copies."""

    def __init__(self, texts=TEXTS, golden=GOLDEN):
        self.texts = pathlib.Path(texts)
        self.golden = pathlib.Path(golden)

    def text(self, name):
        """The path of a text of src/texts."""
        return self.texts / name

    def golden_file(self, name):
        """The path of a golden file, or of layout.txt."""
        return self.golden / name


def glyph(byte):
    """A byte as the messages show it: in hexadecimal, with the character the
    DOS console draws for it unless the console acts on it."""
    if byte < 0x20:
        return f"0x{byte:02X}"
    return f"0x{byte:02X} '{cp437_character(byte)}'"


def first_difference(found, wanted):
    """The offset of the first byte where found and wanted differ, or None
    when they are the same."""
    for offset, (a, b) in enumerate(zip(found, wanted)):
        if a != b:
            return offset
    return None if len(found) == len(wanted) else min(len(found), len(wanted))


def byte_at(data, offset):
    """The byte at offset as the messages show it, or "nothing" past the end."""
    return glyph(data[offset]) if offset < len(data) else "nothing"


def line_place(data, offset):
    """The line and column (from 1) of an offset of a text cut by LF, with
    the offset (from 0)."""
    line = data.count(b"\n", 0, offset) + 1
    column = offset - (data.rfind(b"\n", 0, offset) + 1) + 1
    return f"line {line}, column {column} (offset {offset})"


# --- The layout table


# The values the rules compute, in the order they are computed: each name,
# what it is, and how it follows from the facts layout.txt types and the art.
DERIVED = (
    ("color.template_bytes", "the color template's bytes",
     lambda t, art: [len(art.color)]),
    ("color.marks", "the color template's break marks \"*\", one for each piece and line",
     lambda t, art: [art.color.count(b"*")]),
    ("color.wrapped_marks",
     "the marks neither before a row address nor final: color.marks less "
     "color.marks_before_row and color.final_marks",
     lambda t, art: [t.number("color.marks") - t.number("color.marks_before_row")
                     - t.number("color.final_marks")]),
    ("color.field_spaces", "the spaces after the color template's \"@\"",
     lambda t, art: [field_spaces(art.color, art.color_where)]),
    ("color.spaces_behind_stamp",
     "the field's spaces the stamp leaves: 1 + color.field_spaces - stamp.length",
     lambda t, art: [1 + t.number("color.field_spaces") - t.number("stamp.length")]),
    ("color.stamp_piece_bytes", "the bytes of the color template's piece that holds the \"@\"",
     lambda t, art: [len(stamp_piece(art.color, art.color_where))]),
    ("color.piece_max_bytes", "every other piece fits a line of the screen: color.columns",
     lambda t, art: [t.number("color.columns")]),
    ("color.file_bytes",
     "the color template's bytes less its marks, plus a CR LF for each: "
     "color.template_bytes + color.marks",
     lambda t, art: [t.number("color.template_bytes") - t.number("color.marks")
                     + 2 * t.number("color.marks")]),
    ("color.mark_kinds",
     "how each break mark sits, in order: wrapped as ESC[s * ESC[u, before a row address "
     "ESC[<row>H, the final one after ESC[0m, or loose, moving the cursor",
     lambda t, art: [MARK_KIND_WORDS[mark_kind(art.color, m.start())]
                     for m in re.finditer(rb"\*", art.color)]),
    ("ascii.template_bytes", "the ASCII template's bytes",
     lambda t, art: [len(art.ascii)]),
    ("ascii.lines", "a line for each row of the color picture: color.rows",
     lambda t, art: [t.number("color.rows")]),
    ("ascii.line_max", "the longest line, moved right, ends in the last column: "
     "color.columns - color.shift",
     lambda t, art: [t.number("color.columns") - t.number("color.shift")]),
    ("ascii.full_line", "the row above the one the color picture wraps into: "
     "color.wrapped_row - 1",
     lambda t, art: [t.number("color.wrapped_row") - 1]),
    ("ascii.file_bytes", "the ASCII template, a CR for each line and the zero byte: "
     "ascii.template_bytes + ascii.lines + 1",
     lambda t, art: [t.number("ascii.template_bytes") + t.number("ascii.lines") + 1]),
    ("ascii.mast", "color.mast moved color.shift columns left",
     lambda t, art: moved_left(t, "color.mast", 3, column=0)),
    ("ascii.caption", "color.caption moved color.shift columns left",
     lambda t, art: moved_left(t, "color.caption", 2, column=1)),
    ("ascii.stamp", "color.stamp moved color.shift columns left",
     lambda t, art: moved_left(t, "color.stamp", 2, column=1)),
    ("ascii.light", "color.light moved color.shift columns left",
     lambda t, art: moved_left(t, "color.light", 2, column=1)),
)


def moved_left(layout, name, count, column):
    """The numbers of a color entry with the one at index column moved
    color.shift columns left: the same place in the ASCII picture."""
    numbers = layout.numbers(name, count)
    numbers[column] -= layout.number("color.shift")
    return numbers


def field_spaces(template, where):
    """The spaces after the template's first "@", its stamp field."""
    at = template.find(b"@")
    if at < 0:
        raise RuleBroken(where, "the stamp field: no \"@\" in the template")
    return len(template[at + 1:]) - len(template[at + 1:].lstrip(b" "))


def stamp_piece(template, where):
    """The piece of the template, between its marks, that holds the "@"."""
    at = template.find(b"@")
    if at < 0:
        raise RuleBroken(where, "the stamp field: no \"@\" in the template")
    return template[template.rfind(b"*", 0, at) + 1:].split(b"*")[0]


class Art:
    """The two templates the derived values are measured from, and where
    they are."""

    def __init__(self, color, color_where, ascii_, ascii_where):
        self.color = color
        self.color_where = color_where
        self.ascii = ascii_
        self.ascii_where = ascii_where


class Layout:
    """The layout table: the entries layout.txt types, each name with its
    line numbers and values, and the values the rules compute from them and
    the art (DERIVED)."""

    def __init__(self, text, where):
        self.where = where
        self.text_typed = text
        self.entries = {}
        self.derived = {}
        for number, line in enumerate(text.splitlines(), 1):
            if not line or line.startswith("#"):
                continue
            name, _, value = line.partition(" ")
            self.entries.setdefault(name, []).append((number, value))

    def complete(self, art):
        """Computes every value of DERIVED; refuses a typed one, which would
        be a second copy of what the art already says."""
        for name, what, compute in DERIVED:
            if name in self.entries:
                line = self.entries[name][0][0]
                raise RuleBroken(self.where, f"{name} is typed on line {line}, but the rules "
                                 f"compute it ({what}): remove that line")
            self.derived[name] = (" ".join(str(n) for n in compute(self, art)), what)
        return self

    def _value(self, name):
        """The value of an entry, computed or typed on exactly one line."""
        if name in self.derived:
            return self.derived[name][0]
        values = self.entries.get(name)
        if values is None:
            raise RuleBroken(self.where, f"no entry {name}")
        if len(values) != 1:
            raise RuleBroken(self.where, f"{name} is typed on {len(values)} lines "
                             f"({', '.join(str(n) for n, _ in values)}), not one")
        return values[0][1]

    def text(self, name):
        """The text of an entry: the rest of its line."""
        return self._value(name)

    def numbers(self, name, count=None):
        """The numbers of an entry; exactly count of them when it is given."""
        words = self._value(name).split()
        if not all(re.fullmatch("-?[0-9]+", w) for w in words):
            raise RuleBroken(self.where, f"{name} holds {self._value(name)!r}, not numbers")
        if count is not None and len(words) != count:
            raise RuleBroken(self.where, f"{name} holds {len(words)} numbers, not {count}")
        return [int(w) for w in words]

    def number(self, name):
        """The one number of an entry."""
        return self.numbers(name, 1)[0]

    def said(self, name):
        """An entry as a message names it: its name and value, and for a
        computed one how the rules compute it."""
        if name in self.derived:
            value, what = self.derived[name]
            return f"{name} is {value} ({what})"
        return f"{name} is {self._value(name)}"

    def cells(self, name):
        """The cells of an entry's lines: (line, column, byte, what)."""
        cells = []
        for number, value in self.entries.get(name, []):
            parts = value.split(" ", 3)
            if (len(parts) != 4 or not parts[0].isdigit() or not parts[1].isdigit()
                    or not re.fullmatch("[0-9A-Fa-f]{2}", parts[2])):
                raise RuleBroken(self.where, f"line {number}: {name} {value} is not a line, "
                                 "a column, a byte in hexadecimal and what it is")
            cells.append((int(parts[0]), int(parts[1]), int(parts[2], 16), parts[3]))
        if not cells:
            raise RuleBroken(self.where, f"no entry {name}")
        return cells

    def table(self):
        """layout.txt with the computed values after its own lines, as the
        C++ tests read it."""
        lines = [self.text_typed.rstrip("\n"), "",
                 "# --- Computed by tests/golden/golden_rules.py from the entries above and",
                 "# the templates in src/texts: not typed in layout.txt."]
        for name, (value, what) in self.derived.items():
            lines += ["", f"# {what}", f"{name} {value}"]
        return "\n".join(lines) + "\n"


def read_layout(sources, art):
    """The layout table of the sources, completed with the values the rules
    compute from it and the art, and checked for itself."""
    path = sources.golden_file("layout.txt")
    layout = Layout(path.read_text(encoding="utf-8"), shown(path)).complete(art)
    check_layout(layout)
    return layout


def check_layout(layout):
    """The facts the table types agree among themselves: the caption on the
    row after the mast's first, the stamp on its last, both right of the
    mast, and the golden stamp as wide as every stamp."""
    where = layout.where
    column, first, last = layout.numbers("color.mast", 3)
    caption_row, caption_column = layout.numbers("color.caption", 2)
    stamp_row, stamp_column = layout.numbers("color.stamp", 2)
    if caption_row != first + 1:
        raise RuleBroken(where, f"the caption rows: color.caption is on row {caption_row}, "
                         f"the row after the mast's first is {first + 1} (color.mast)")
    if stamp_row != last:
        raise RuleBroken(where, f"the caption rows: color.stamp is on row {stamp_row}, "
                         f"the mast's last row is {last} (color.mast)")
    if min(caption_column, stamp_column) <= column:
        raise RuleBroken(where, "the caption rows: the caption and the stamp stand right of "
                         f"the mast, column {column} (color.mast)")
    stamp = layout.text("golden.stamp")
    if len(stamp) != layout.number("stamp.length"):
        raise RuleBroken(where, f"golden.stamp has {len(stamp)} characters; "
                         f"{layout.said('stamp.length')}")


def golden_stamp(layout):
    """The stamp of the golden bulletins."""
    return layout.text("golden.stamp").encode("ascii")


# --- The bulletins


def stamped(template, stamp):
    """The template with its field, the characters from its first "@" on,
    replaced by the stamp; its length stays."""
    field = template.index(b"@")
    return template[:field] + stamp + template[field + len(stamp):]


def color_bulletin(template, stamp):
    """The color bulletin: the stamped template cut at every break mark "*",
    runs of no bytes dropped, each run followed by CR LF."""
    return b"".join(run + b"\r\n" for run in stamped(template, stamp).split(b"*") if run)


def ascii_bulletin(template, stamp):
    """The ASCII bulletin: the stamped template with every LF as CR LF and a
    zero byte at the end."""
    return stamped(template, stamp).replace(b"\n", b"\r\n") + b"\0"


# --- The CP437 table and the panel


# The glyphs the DOS console draws for the bytes 0x01 to 0x1F, and for 0x7F.
CONTROL_GLYPHS = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
DELETE_GLYPH = "⌂"
# The bytes the console acts on instead of drawing a glyph: NUL, BEL, BS,
# TAB, LF, CR and ESC.
CONSOLE_CONTROLS = {0x00, 0x07, 0x08, 0x09, 0x0A, 0x0D, 0x1B}


def cp437_character(byte):
    """The character a DOS console shows for a CP437 byte, or the byte itself
    for one the console acts on. Python's own cp437 codec gives the printable
    ASCII and the bytes from 0x80 on."""
    if byte in CONSOLE_CONTROLS:
        return chr(byte)
    if byte < 0x20:
        return CONTROL_GLYPHS[byte - 1]
    if byte == 0x7F:
        return DELETE_GLYPH
    return bytes([byte]).decode("cp437")


def cp437_to_utf8(text):
    """A CP437 text, such as the credits panel, for a UTF-8 terminal: each
    character as its Unicode character in UTF-8; escape sequences, being ESC
    and printable ASCII, pass whole."""
    return "".join(cp437_character(byte) for byte in text).encode("utf-8")


def cp437_table():
    """Every CP437 byte, 0x00 to 0xFF in order, as its character in UTF-8."""
    return cp437_to_utf8(bytes(range(256)))


def check_cp437_table(utf8, where):
    """The table shows each byte as a character of its own, leaves printable
    ASCII and the console's controls as they are, and draws every other
    byte."""
    characters = utf8.decode("utf-8")
    if len(characters) != 256 or len(set(characters)) != 256:
        raise RuleBroken(where, f"one character of its own for each of the 256 bytes: "
                         f"it has {len(characters)}, {len(set(characters))} of them different")
    for byte, character in enumerate(characters):
        if byte in CONSOLE_CONTROLS or 0x20 <= byte < 0x7F:
            if ord(character) != byte:
                raise RuleBroken(where, f"byte 0x{byte:02X} stays itself: it is "
                                 f"U+{ord(character):04X}")
        elif ord(character) < 0xA0:
            raise RuleBroken(where, f"byte 0x{byte:02X} is drawn: it is U+{ord(character):04X}")


def check_panel(utf8, panel, panel_where, utf8_where):
    """The panel is printed as it stands, so it holds no "%", no line end,
    no NUL and no end-of-file byte; it clears the screen first and resets
    the colours last. In UTF-8 its only control byte is ESC."""
    for offset, byte in enumerate(panel):
        if byte in b"%\r\n\0\x1a":
            raise RuleBroken(panel_where, f"no %, CR, LF, NUL or 0x1A in the panel: "
                             f"{glyph(byte)} at offset {offset}")
    if not panel.startswith(ESC + b"40m" + ESC + b"2J"):
        raise RuleBroken(panel_where, "the panel clears the screen first: it begins "
                         f"{panel[:9]!r}, not ESC[40mESC[2J")
    if not panel.endswith(ESC + b"0m"):
        raise RuleBroken(panel_where, f"the panel resets the colours last: it ends "
                         f"{panel[-4:]!r}, not ESC[0m")
    if len(CONTROL_GLYPHS) != 0x1F:
        raise RuleBroken("golden_rules.py", f"a glyph for every control byte: "
                         f"{len(CONTROL_GLYPHS)} of 31")
    for offset, byte in enumerate(utf8):
        if byte < 0x20 and byte != 0x1B:
            raise RuleBroken(utf8_where, f"no control byte but ESC in the UTF-8 panel: "
                             f"{glyph(byte)} at offset {offset}")
    suns, wanted = utf8.decode("utf-8").count("☼"), panel.count(b"\x0f")
    if suns != wanted:
        raise RuleBroken(utf8_where, f"a ☼ for each 0x0F of the panel: {suns} for {wanted}")


# --- The screen


class Screen:
    """The DOS console as the color picture uses it, a grid of columns cells
    a row: ESC[<row>H goes to the start of a row, ESC[<n>C n columns right
    (no further than the last), ESC[s and ESC[u save and restore the cursor,
    ESC[2J clears the screen and goes home, ESC[...m sets attributes, which
    leave the characters as they are; CR goes to the first column, LF a row
    down, and a character written in the last column moves the cursor at
    once to the start of the next row. The rows have no bottom, nothing
    scrolls: a cell written below the picture stays there to be seen."""

    SEQUENCE = re.compile(rb"\x1b\[([0-9;]*)([A-Za-z])")

    def __init__(self, columns):
        self.columns = columns
        self.cells = {}
        self.row = 1
        self.column = 1
        self.saved = (1, 1)
        self.unknown = None

    def feed(self, data, mark=None):
        """Renders data, the byte mark (if any) acting as a CR LF. Gives the
        cursor (row, column) before each byte; the first sequence or byte
        the model does not know is kept in unknown, as (offset, bytes)."""
        positions = []
        offset = 0
        while offset < len(data):
            byte = data[offset]
            sequence = self.SEQUENCE.match(data, offset) if byte == 0x1B else None
            length = sequence.end() - offset if sequence else 1
            positions += [(self.row, self.column)] * length
            if sequence:
                known = self.escape(sequence.group(1).decode(), sequence.group(2).decode())
            elif byte == mark:
                self.row, self.column = self.row + 1, 1
                known = True
            elif byte == 0x0D:
                self.column, known = 1, True
            elif byte == 0x0A:
                self.row, known = self.row + 1, True
            elif byte < 0x20 or byte == 0x7F:
                known = False
            else:
                self.cells[(self.row, self.column)] = (byte, offset)
                self.column += 1
                if self.column > self.columns:
                    self.row, self.column = self.row + 1, 1
                known = True
            if not known and self.unknown is None:
                self.unknown = (offset, data[offset:offset + length])
            offset += length
        return positions

    def escape(self, parameters, final):
        """Acts on ESC[<parameters><final>; False for one the model does not
        know."""
        if final == "H" and parameters.isdigit():
            self.row, self.column = int(parameters), 1
        elif final == "C" and parameters.isdigit():
            self.column = min(self.columns, self.column + int(parameters))
        elif final in "su" and not parameters:
            if final == "s":
                self.saved = (self.row, self.column)
            else:
                self.row, self.column = self.saved
        elif final == "J" and parameters == "2":
            self.cells.clear()
            self.row, self.column = 1, 1
        elif final == "m" and all(parameters.split(";")):
            pass
        else:
            return False
        return True

    def byte(self, row, column):
        """The CP437 byte of a cell, a space where nothing was written."""
        return self.cells.get((row, column), (0x20, None))[0]


def color_places(template, columns):
    """For each offset of the color template, where the cursor stands on the
    screen before it: the template rendered with every mark as a line end,
    as the file has it."""
    return Screen(columns).feed(template, mark=MARK)


def color_place(places, offset):
    """An offset of the color template as the messages name it: the row and
    column on the screen, and the offset (from 0)."""
    if offset >= len(places):
        return f"the end (offset {offset})"
    row, column = places[offset]
    return f"row {row}, column {column} (offset {offset})"


# --- The templates


def caption_rows(layout):
    """The first bytes of the color template: the mast on its first row, the
    caption beside it on the next and the stamp field on the mast's last."""
    column, first, _ = layout.numbers("color.mast", 3)
    caption_row, caption_column = layout.numbers("color.caption", 2)
    stamp_row, stamp_column = layout.numbers("color.stamp", 2)

    def row(n):
        """ESC[<n>H, the start of row n."""
        return ESC + b"%dH" % n

    def right(n):
        """ESC[<n>C, n columns to the right."""
        return ESC + b"%dC" % n

    def attributes(name):
        """ESC[<attributes>m with the attributes of the entry name."""
        return ESC + ";".join(str(n) for n in layout.numbers(name)).encode() + b"m"

    return (attributes("color.screen_attributes") + ESC + b"2J" + row(first) + right(column - 1)
            + attributes("color.mast_attributes") + b"\xb3" + row(caption_row)
            + right(column - 1) + b"\xb3" + right(caption_column - column - 1)
            + attributes("color.caption_attributes") + CAPTION + b"*" + row(stamp_row)
            + right(column - 1) + attributes("color.stamp_row_mast_attributes") + b"\xb3"
            + right(stamp_column - column - 1) + attributes("color.stamp_attributes") + b"@"
            + b" " * layout.number("color.field_spaces"))


# The word of the completed table (color.mark_kinds) for each way a mark
# may sit, as mark_kind names it.
MARK_KIND_WORDS = {"wrapped": "wrapped", "before a row address": "row", "final": "final",
                   None: "loose"}


def mark_kind(template, mark):
    """How the break mark at offset mark sits: "wrapped" in ESC[s * ESC[u,
    "before a row address", "final" after ESC[0m at the very end, or None
    for a mark that would move the cursor on the screen."""
    before, after = template[:mark], template[mark + 1:]
    if before.endswith(ESC + b"s") and after.startswith(ESC + b"u"):
        return "wrapped"
    if re.match(rb"\x1b\[[0-9]+H", after):
        return "before a row address"
    if not after and before.endswith(ESC + b"0m"):
        return "final"
    return None


def check_color_template(template, layout, where):
    """The color template keeps the layout of the table: no line end, one
    stamp field, the caption rows, marks that move nothing on the screen,
    every row addressed in order and only the table's attributes."""
    places = color_places(template, layout.number("color.columns"))
    for offset, byte in enumerate(template):
        if byte in b"\r\n\0":
            raise RuleBroken(where, f"no CR, LF or NUL in the color template: {glyph(byte)} "
                             f"at {color_place(places, offset)}")
    fields = [m.start() for m in re.finditer(rb"@", template)]
    if len(fields) != 1:
        raise RuleBroken(where, f"one stamp field \"@\": there are {len(fields)}, the second "
                         f"at {color_place(places, fields[1])}" if fields else
                         "one stamp field \"@\": there is none")
    if layout.number("color.spaces_behind_stamp") < 0:
        raise RuleBroken(where, f"the stamp field holds the stamp: the \"@\" at "
                         f"{color_place(places, fields[0])} has "
                         f"{layout.number('color.field_spaces')} spaces after it, the stamp "
                         f"needs {layout.number('stamp.length') - 1} ({layout.said('stamp.length')})")
    rows = caption_rows(layout)
    differs = first_difference(template[:len(rows)], rows)
    if differs is not None:
        raise RuleBroken(where, f"the caption rows differ from layout.txt's "
                         f"(color.mast, color.caption, color.stamp and the caption "
                         f"rows' attributes) at "
                         f"{color_place(places, differs)}: the template has "
                         f"{byte_at(template, differs)}, the layout gives {glyph(rows[differs])}")
    counts = {"before a row address": 0, "final": 0}
    for number, mark in enumerate((m.start() for m in re.finditer(rb"\*", template)), 1):
        kind = mark_kind(template, mark)
        if kind is None:
            raise RuleBroken(where, f"every mark moves nothing on the screen: mark {number} at "
                             f"{color_place(places, mark)} is neither wrapped as ESC[s * ESC[u, "
                             "nor before a row address, nor the final one after ESC[0m")
        counts[kind] = counts.get(kind, 0) + 1
    if not template.endswith(ESC + b"0m*"):
        raise RuleBroken(where, f"the template ends with ESC[0m and a mark: it ends "
                         f"{template[-5:]!r}")
    for kind, name in (("before a row address", "color.marks_before_row"),
                       ("final", "color.final_marks")):
        if counts[kind] != layout.number(name):
            raise RuleBroken(where, f"the marks {kind}: there are {counts[kind]}, "
                             f"{layout.said(name)}")
    wrapped_row = layout.number("color.wrapped_row")
    wanted = [r for r in range(layout.number("color.first_row"),
                               layout.number("color.rows") + 1) if r != wrapped_row]
    addresses = list(re.finditer(rb"\x1b\[([0-9;]*)H", template))
    for index, address in enumerate(addresses):
        row = address.group(1).decode()
        if index >= len(wanted) or row != str(wanted[index]):
            want = f"row {wanted[index]} comes next" if index < len(wanted) else \
                "every row has its address already"
            raise RuleBroken(where, f"every row but color.wrapped_row {wrapped_row} addressed "
                             f"once, in order: ESC[{row}H at "
                             f"{color_place(places, address.start())}, where {want}")
    if len(addresses) < len(wanted):
        raise RuleBroken(where, f"every row but color.wrapped_row {wrapped_row} addressed once, "
                         f"in order: row {wanted[len(addresses)]} has no address")
    allowed = set(layout.numbers("color.attributes"))
    for sequence in re.finditer(rb"\x1b\[([0-9;]*)m", template):
        for parameter in sequence.group(1).split(b";"):
            if not parameter or int(parameter) not in allowed:
                raise RuleBroken(where, f"only the attributes of color.attributes: "
                                 f"{parameter.decode() or 'an empty one'} in "
                                 f"ESC[{sequence.group(1).decode()}m at "
                                 f"{color_place(places, sequence.start())}")


def ascii_lines(template):
    """The lines of the ASCII template, without their line feeds."""
    return template.split(b"\n")[:-1]


def check_ascii_template(template, layout, where):
    """The ASCII template keeps the layout of the table: its lines, none
    longer than the table's, no control byte but LF, no mark, one stamp
    field, the mast, the caption and the ruler on the mast's lines, and the
    skyline's cells."""
    for offset, byte in enumerate(template):
        if (byte < 0x20 and byte != 0x0A) or byte in (0x7F, MARK):
            raise RuleBroken(where, f"no control byte but LF and no mark in the ASCII template: "
                             f"{glyph(byte)} at {line_place(template, offset)}")
    count = template.count(b"\n")
    if count != layout.number("ascii.lines"):
        raise RuleBroken(where, f"a line for each row: the template has {count} lines, "
                         f"{layout.said('ascii.lines')}")
    if not template.endswith(b"\n"):
        raise RuleBroken(where, f"every line ends with LF: line {count + 1} does not")
    fields = [m.start() for m in re.finditer(rb"@", template)]
    if len(fields) != 1:
        raise RuleBroken(where, f"one stamp field \"@\": there are {len(fields)}, the second "
                         f"at {line_place(template, fields[1])}" if fields else
                         "one stamp field \"@\": there is none")
    lines = ascii_lines(template)
    if lines[0]:
        raise RuleBroken(where, f"the first line is empty: it holds {len(lines[0])} bytes")
    line_max = layout.number("ascii.line_max")
    for number, line in enumerate(lines, 1):
        if len(line) > line_max:
            raise RuleBroken(where, f"no line longer than ascii.line_max: line {number} has "
                             f"{len(line)} bytes, {layout.said('ascii.line_max')}")
    full_line = layout.number("ascii.full_line")
    if len(lines[full_line - 1]) != line_max:
        raise RuleBroken(where, f"the full line fills the screen: line {full_line} has "
                         f"{len(lines[full_line - 1])} bytes, {layout.said('ascii.line_max')} "
                         f"({layout.said('ascii.full_line')})")
    column, first, last = layout.numbers("ascii.mast", 3)
    caption_line, caption_column = layout.numbers("ascii.caption", 2)
    stamp_line, stamp_column = layout.numbers("ascii.stamp", 2)
    mast = b" " * (column - 1) + b"\xb3"
    for number, wanted, what in (
            (first, mast, "the mast's first line (ascii.mast)"),
            (caption_line, mast + b" " * (caption_column - column - 1) + CAPTION,
             "the caption's line (ascii.mast, ascii.caption)"),
            (stamp_line, mast + b" " * (stamp_column - column - 1) + b"@23456789012345678901234",
             "the ruler's line (ascii.mast, ascii.stamp)")):
        line = lines[number - 1]
        differs = first_difference(line, wanted)
        if differs is not None:
            raise RuleBroken(where, f"{what} differs from layout.txt's at line {number}, "
                             f"column {differs + 1}: the template has {byte_at(line, differs)}, "
                             f"the layout gives {byte_at(wanted, differs)}")
    check_picture(lines, layout, where, "the template")


def check_picture(lines, layout, where, holder):
    """The ASCII picture's lines show the cells of the table, and nothing
    above the twin towers but the mast, nor above the light but sky; holder
    names what holds the lines ("the template", "the file")."""

    def at(line, column):
        """The byte at a line and column, a space beyond a line's end."""
        text = lines[line - 1] if line <= len(lines) else b""
        return text[column - 1] if column <= len(text) else 0x20

    for line, column, byte, what in layout.cells("ascii.cell"):
        if at(line, column) != byte:
            raise RuleBroken(where, f"the skyline's cells (ascii.cell): {what} at line {line}, "
                             f"column {column}: {holder} has {glyph(at(line, column))}, "
                             f"the layout gives {glyph(byte)}")
    first_column, last_column, top = layout.numbers("ascii.twin_towers", 3)
    mast_column, mast_first, _ = layout.numbers("ascii.mast", 3)
    for line in range(1, top):
        for column in range(first_column, last_column + 1):
            mast = column == mast_column and line >= mast_first
            if at(line, column) != (0xB3 if mast else 0x20):
                raise RuleBroken(where, f"only the mast above the twin towers "
                                 f"(ascii.twin_towers): line {line}, column {column} has "
                                 f"{glyph(at(line, column))}")
    light_line, light_column = layout.numbers("ascii.light", 2)
    tower_first, tower_last = layout.numbers("ascii.stepped_tower", 2)
    for line in range(1, light_line + 1):
        for column in range(tower_first, tower_last + 1):
            if (line, column) != (light_line, light_column) and at(line, column) not in (0x20, 0xFA):
                raise RuleBroken(where, f"only sky above the light (ascii.light, "
                                 f"ascii.stepped_tower): line {line}, column {column} has "
                                 f"{glyph(at(line, column))}")


def check_pictures_agree(color_template, ascii_template, stamp, layout, where):
    """The color picture, the color bulletin on the screen, is the ASCII one
    moved color.shift columns right: cell by cell, on every row of the
    picture, with nothing in the columns before it nor below it. Both are
    stamped alike, so the stamp's row compares too."""
    columns = layout.number("color.columns")
    rows = layout.number("color.rows")
    shift = layout.number("color.shift")
    screen = Screen(columns)
    color = stamped(color_template, stamp)
    places = screen.feed(color, mark=MARK)
    if screen.unknown is not None:
        offset, unknown = screen.unknown
        raise RuleBroken(where, f"the screen model knows every sequence and byte of the "
                         f"picture: not {unknown!r} at {color_place(places, offset)}")
    lines = ascii_lines(stamped(ascii_template, stamp))

    def disagree(row, column, ascii_byte, ascii_place):
        """Refuses the pictures for the first cell where they part."""
        byte, offset = screen.cells.get((row, column), (0x20, None))
        written = "" if offset is None else f", written at offset {offset} of the template"
        raise RuleBroken(where, f"the pictures disagree at row {row}, column {column}: "
                         f"color has {glyph(byte)}{written}, ascii has {glyph(ascii_byte)}"
                         f"{ascii_place}")

    for row in range(1, rows + 1):
        line = lines[row - 1] if row <= len(lines) else b""
        for column in range(1, max(columns, shift + len(line)) + 1):
            index = column - shift - 1
            ascii_byte = line[index] if 0 <= index < len(line) else 0x20
            place = f" (line {row}, column {index + 1})" if index >= 0 else \
                f" (before its first column: color.shift is {shift})"
            if screen.byte(row, column) != ascii_byte:
                disagree(row, column, ascii_byte, place)
    for row, column in sorted(screen.cells):
        if row > rows and screen.byte(row, column) != 0x20:
            disagree(row, column, 0x20, f" (below its {rows} lines: color.rows is {rows})")


# --- The bulletins against the rules


def lines_of_file(file):
    """The lines of a bulletin cut at CR LF; the text after the last one is
    the last line."""
    return file.split(b"\r\n")


def check_line_ends(file, where, count):
    """A bulletin's only CR and LF are count CR LF pairs."""
    for match in re.finditer(rb"\r(?!\n)|(?<!\r)\n", file):
        raise RuleBroken(where, f"CR LF the only line end: a lone {glyph(file[match.start()])} "
                         f"at {line_place(file, match.start())}")
    ends = file.count(b"\r\n")
    if ends != count:
        raise RuleBroken(where, f"a line end for each line: {ends} CR LF, not {count}")


def check_color(file, template, stamp, layout, where):
    """A color bulletin of the template for the stamp keeps the rules."""
    marks = layout.number("color.marks")
    if not file.endswith(b"\r\n"):
        raise RuleBroken(where, f"the color bulletin ends with CR LF: it ends {file[-4:]!r}")
    check_line_ends(file, where, marks)
    lines = lines_of_file(file)[:-1]
    for number, line in enumerate(lines, 1):
        if not line:
            raise RuleBroken(where, f"a non-empty line for every mark: line {number} is empty")
    for offset, byte in enumerate(file):
        if byte in b"*@\0":
            raise RuleBroken(where, f"no mark, @ or NUL in the color bulletin: {glyph(byte)} "
                             f"at {line_place(file, offset)}")
    if len(file) != layout.number("color.file_bytes"):
        raise RuleBroken(where, f"the file's size: {len(file)} bytes, "
                         f"{layout.said('color.file_bytes')}")
    if not lines[0].endswith(CAPTION):
        raise RuleBroken(where, "the first line ends with the caption: it ends "
                         f"{lines[0][-len(CAPTION):]!r}")
    stamp_line = layout.number("color.stamp_piece")
    behind = b" " * layout.number("color.spaces_behind_stamp")
    if stamp + behind not in lines[stamp_line - 1]:
        raise RuleBroken(where, f"line {stamp_line} (color.stamp_piece) holds the stamp and "
                         f"the spaces behind it ({layout.said('color.spaces_behind_stamp')})")
    for number, line in enumerate(lines, 1):
        if number == stamp_line:
            if len(line) != layout.number("color.stamp_piece_bytes"):
                raise RuleBroken(where, f"the stamp's line, line {number}, has {len(line)} "
                                 f"bytes, {layout.said('color.stamp_piece_bytes')}")
        elif len(line) > layout.number("color.piece_max_bytes"):
            raise RuleBroken(where, f"every other line fits the screen: line {number} has "
                             f"{len(line)} bytes, {layout.said('color.piece_max_bytes')}")


def check_ascii(file, template, stamp, layout, where):
    """An ASCII bulletin of the template for the stamp keeps the rules."""
    count = layout.number("ascii.lines")
    if not file.startswith(b"\r\n") or not file.endswith(b"\r\n\0"):
        raise RuleBroken(where, "the ASCII bulletin begins with CR LF and ends with CR LF NUL: "
                         f"it begins {file[:2]!r} and ends {file[-3:]!r}")
    check_line_ends(file, where, count)
    for offset, byte in enumerate(file[:-1]):
        if byte in b"@\0":
            raise RuleBroken(where, f"one NUL, at the end, and no @: {glyph(byte)} at "
                             f"{line_place(file, offset)}")
    if len(file) != layout.number("ascii.file_bytes"):
        raise RuleBroken(where, f"the file's size: {len(file)} bytes, "
                         f"{layout.said('ascii.file_bytes')}")
    lines = lines_of_file(file[:-1])[:-1]
    column, _, _ = layout.numbers("ascii.mast", 3)
    stamp_line, stamp_column = layout.numbers("ascii.stamp", 2)
    wanted = b" " * (column - 1) + b"\xb3" + b" " * (stamp_column - column - 1) + stamp
    differs = first_difference(lines[stamp_line - 1], wanted)
    if differs is not None:
        raise RuleBroken(where, f"the stamp's line (ascii.mast, ascii.stamp) differs at line "
                         f"{stamp_line}, column {differs + 1}: the file has "
                         f"{byte_at(lines[stamp_line - 1], differs)}, the layout gives "
                         f"{byte_at(wanted, differs)}")
    check_picture(lines, layout, where, "the file")


def expect_made(file, made, where, source):
    """A golden file is byte for byte what the rules make of its source;
    otherwise the first difference is refused, by line and column."""
    differs = first_difference(file, made)
    if differs is not None:
        raise RuleBroken(where, f"the file is what the rules make of {source}: it differs at "
                         f"{line_place(file, differs)}: the file has {byte_at(file, differs)}, "
                         f"the rules make {byte_at(made, differs)}")


# --- Everything at once


class Golden:
    """What the rules read and make: the texts, the completed layout table,
    the golden stamp, the golden files as the rules make them, and the name
    of each for the messages."""

    def __init__(self, sources):
        self.sources = sources
        self.names = {}
        self.color_template = self._read_text("color_template.ans")
        self.ascii_template = self._read_text("ascii_template.asc")
        self.panel = self._read_text("credits_panel.ans")
        art = Art(self.color_template, self.names["color_template.ans"],
                  self.ascii_template, self.names["ascii_template.asc"])
        self.layout = read_layout(sources, art)
        self.stamp = golden_stamp(self.layout)
        for name in GOLDEN_FILES:
            self.names[name] = shown(sources.golden_file(name))
        self.made = {}

    def _read_text(self, name):
        """The bytes of a text of the sources, its name kept for the messages."""
        path = self.sources.text(name)
        self.names[name] = shown(path)
        return path.read_bytes()

    def make(self):
        """The golden files by the rules, once every rule holds for the texts
        and for what was made of them; raises RuleBroken for the first that
        does not."""
        names = self.names
        check_color_template(self.color_template, self.layout, names["color_template.ans"])
        check_ascii_template(self.ascii_template, self.layout, names["ascii_template.asc"])
        check_pictures_agree(self.color_template, self.ascii_template, self.stamp, self.layout,
                             names["color_template.ans"])
        made = {"news.ans": color_bulletin(self.color_template, self.stamp),
                "news.asc": ascii_bulletin(self.ascii_template, self.stamp),
                "panel.utf8": cp437_to_utf8(self.panel),
                "cp437.utf8": cp437_table()}
        self.check_files(made, "made of ")
        self.made = made
        return made

    def check_files(self, files, made_of=""):
        """Every rule of the golden files for files, by name: the ones made
        or the ones that lie in the golden folder."""
        names = self.names

        def where(name):
            """A golden file's name, saying whether it was made or read."""
            return f"{names[name]}, as {made_of}its text" if made_of else names[name]

        check_color(files["news.ans"], self.color_template, self.stamp, self.layout,
                    where("news.ans"))
        check_ascii(files["news.asc"], self.ascii_template, self.stamp, self.layout,
                    where("news.asc"))
        check_panel(files["panel.utf8"], self.panel, names["credits_panel.ans"],
                    where("panel.utf8"))
        check_cp437_table(files["cp437.utf8"], where("cp437.utf8"))


# The golden files and the text each is made of.
GOLDEN_FILES = {"news.ans": "color_template.ans", "news.asc": "ascii_template.asc",
                "panel.utf8": "credits_panel.ans", "cp437.utf8": "Python's cp437 codec"}


def sources_from_arguments(description, arguments):
    """The sources a script's command line names: --texts and --golden, by
    default src/texts and tests/golden of this checkout."""
    import argparse
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--texts", default=TEXTS, type=pathlib.Path,
                        help="the folder of the texts (default: src/texts)")
    parser.add_argument("--golden", default=GOLDEN, type=pathlib.Path,
                        help="the folder of layout.txt and the golden files "
                             "(default: tests/golden)")
    options = parser.parse_args(arguments)
    return Sources(options.texts, options.golden)
