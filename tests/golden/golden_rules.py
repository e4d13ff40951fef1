# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# The rules of the golden files, kept apart from korvanex's own writers and
# its CP437 table: the layout table (layout.txt, the facts typed there and
# the values computed from them and the art), the bulletins a template gives
# for a stamp, the agreement of the two pictures on a model of the screen,
# the CP437 table and the credits panel in UTF-8, and the checks of a
# bulletin and its template against the table. Used by check_golden.py,
# remake.py and complete_layout.py.
import pathlib
import re

ROOT = pathlib.Path(__file__).resolve().parents[2]
GOLDEN = ROOT / "tests/golden"
TEXTS = ROOT / "src/texts"

CAPTION = b"Last Netmail Transfer Was:"
ESC = b"\x1b["
MARK = ord("*")


class RuleBroken(Exception):
    """A rule of the bulletins that a file or a template does not keep."""


def expect(condition, rule):
    """Raises RuleBroken(rule) unless condition holds."""
    if not condition:
        raise RuleBroken(rule)


def glyph(byte):
    """A byte as the messages show it: in hexadecimal, with the character the
    DOS console draws for it unless the console acts on it."""
    if byte < 0x20:
        return f"0x{byte:02X}"
    return f"0x{byte:02X} '{cp437_character(byte)}'"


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
        raise RuleBroken(f"{where}: the stamp field: no \"@\" in the template")
    return len(template[at + 1:]) - len(template[at + 1:].lstrip(b" "))


def stamp_piece(template, where):
    """The piece of the template, between its marks, that holds the "@"."""
    at = template.find(b"@")
    if at < 0:
        raise RuleBroken(f"{where}: the stamp field: no \"@\" in the template")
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

    def __init__(self, text):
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
            expect(name not in self.entries,
                   f"layout.txt: {name} is typed, but the rules compute it ({what})")
            self.derived[name] = (" ".join(str(n) for n in compute(self, art)), what)
        return self

    def _value(self, name):
        if name in self.derived:
            return self.derived[name][0]
        values = self.entries.get(name)
        expect(values is not None, f"layout.txt has no entry {name}")
        expect(len(values) == 1, f"layout.txt has {len(values)} lines for {name}")
        return values[0][1]

    def text(self, name):
        """The text of an entry: the rest of its line."""
        return self._value(name)

    def numbers(self, name, count=None):
        """The numbers of an entry; exactly count of them when it is given."""
        words = self._value(name).split()
        expect(all(re.fullmatch("-?[0-9]+", w) for w in words),
               f"layout.txt: {name} is not numbers")
        expect(count is None or len(words) == count,
               f"layout.txt: {name} holds {len(words)} numbers, not {count}")
        return [int(w) for w in words]

    def number(self, name):
        """The one number of an entry."""
        return self.numbers(name, 1)[0]

    def cells(self, name):
        """The cells of an entry's lines: (line, column, byte, what)."""
        cells = []
        for _, value in self.entries.get(name, []):
            line, column, byte, what = value.split(" ", 3)
            cells.append((int(line), int(column), int(byte, 16), what))
        expect(cells, f"layout.txt has no entry {name}")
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


def read_layout(color_template, ascii_template):
    """The layout table beside this file, completed with the values the
    rules compute from it and the templates."""
    art = Art(color_template, "color_template.ans", ascii_template, "ascii_template.asc")
    return Layout((GOLDEN / "layout.txt").read_text(encoding="utf-8")).complete(art)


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


def check_cp437_table(utf8):
    """The table shows each byte as a character of its own, leaves printable
    ASCII and the console's controls as they are, and draws every other
    byte."""
    characters = utf8.decode("utf-8")
    expect(len(characters) == 256 and len(set(characters)) == 256,
           "one character of its own for each of the 256 bytes")
    for byte, character in enumerate(characters):
        if byte in CONSOLE_CONTROLS or 0x20 <= byte < 0x7F:
            expect(ord(character) == byte, f"byte {byte:#04x} stays itself")
        else:
            expect(ord(character) >= 0xA0, f"byte {byte:#04x} is drawn")


def check_panel(utf8, panel):
    """The panel is printed as it stands, so it holds no "%", no line end,
    no NUL and no end-of-file byte; it clears the screen first and resets
    the colours last. In UTF-8 its only control byte is ESC."""
    expect(not any(c in panel for c in (b"%", b"\r", b"\n", b"\0", b"\x1a")),
           "no %, CR, LF, NUL or 0x1A in the panel")
    expect(panel.startswith(ESC + b"40m" + ESC + b"2J") and panel.endswith(ESC + b"0m"),
           "the panel clears the screen first and resets the colours last")
    expect(len(CONTROL_GLYPHS) == 0x1F, "a glyph for every control byte")
    expect(all(byte >= 0x20 or byte == 0x1B for byte in utf8),
           "no control byte but ESC in the UTF-8 panel")
    expect(utf8.decode("utf-8").count("☼") == panel.count(b"\x0f"), "the suns")


def golden_stamp(layout):
    """The stamp of the golden bulletins, checked for its width."""
    stamp = layout.text("golden.stamp").encode("ascii")
    expect(len(stamp) == layout.number("stamp.length"), "the golden stamp's width")
    return stamp


def spaces(count):
    """count spaces."""
    return b" " * count


def caption_rows(layout):
    """The first bytes of the color template: the mast on its first row, the
    caption beside it on the next and the stamp field on the mast's last."""
    column, first, last = layout.numbers("color.mast", 3)
    caption_row, caption_column = layout.numbers("color.caption", 2)
    stamp_row, stamp_column = layout.numbers("color.stamp", 2)
    expect(caption_row == first + 1 and stamp_row == last, "the caption rows")

    def row(n):
        return ESC + b"%dH" % n

    def right(n):
        return ESC + b"%dC" % n

    return (ESC + b"40m" + ESC + b"2J" + row(first) + right(column - 1) + ESC + b"0;1;36m"
            + b"\xb3" + row(caption_row) + right(column - 1) + b"\xb3"
            + right(caption_column - column - 1) + ESC + b"31m" + CAPTION + b"*"
            + row(stamp_row) + right(column - 1) + ESC + b"36m" + b"\xb3"
            + right(stamp_column - column - 1) + ESC + b"31m" + b"@"
            + spaces(layout.number("color.field_spaces")))


def check_color_template(template, layout):
    """The color template keeps the layout of the table."""
    expect(b"\r" not in template and b"\n" not in template and b"\0" not in template,
           "no CR, LF or NUL in the color template")
    expect(template.count(b"@") == 1, "one stamp field in the color template")
    expect(layout.number("color.spaces_behind_stamp") >= 0,
           "the stamp field holds the stamp: color.field_spaces is too few")
    expect(template.startswith(caption_rows(layout)), "the color template's caption rows")
    expect(template.endswith(ESC + b"0m*"), "the color template ends with ESC[0m and a mark")
    wrapped = template.count(ESC + b"s*" + ESC + b"u")
    before_row = len(re.findall(rb"\*(?=\x1b\[[0-9]+H)", template))
    expect(wrapped == layout.number("color.wrapped_marks"), "color.wrapped_marks")
    expect(before_row == layout.number("color.marks_before_row"), "color.marks_before_row")
    rows = [int(r) for r in re.findall(rb"\x1b\[([0-9]+)H", template)]
    wrapped_row = layout.number("color.wrapped_row")
    expect(rows == [r for r in range(layout.number("color.first_row"),
                                     layout.number("color.rows") + 1) if r != wrapped_row],
           "every row but color.wrapped_row addressed once, in order")
    allowed = set(layout.numbers("color.attributes"))
    for parameters in re.findall(rb"\x1b\[([0-9;]*)m", template):
        expect(all(p and int(p) in allowed for p in parameters.split(b";")),
               f"attribute ESC[{parameters.decode()}m is not in color.attributes")


def check_color(file, template, stamp, layout):
    """A color bulletin of the template for the stamp keeps the rules."""
    check_color_template(template, layout)
    marks = layout.number("color.marks")
    lines = file.split(b"\r\n")
    expect(lines[-1] == b"", "the color bulletin ends with CR LF")
    lines = lines[:-1]
    expect(len(lines) == marks and all(lines), "a non-empty line for every mark")
    expect(file.count(b"\n") == marks and file.count(b"\r") == marks, "CR LF only")
    expect(b"*" not in file and b"@" not in file and b"\0" not in file,
           "no mark, @ or NUL in the color bulletin")
    expect(len(file) == layout.number("color.file_bytes"), "color.file_bytes")
    expect(lines[0].endswith(CAPTION), "the first line ends with the caption")
    stamp_line = layout.number("color.stamp_piece")
    behind = spaces(layout.number("color.spaces_behind_stamp"))
    expect(stamp + behind in lines[stamp_line - 1], "the stamp's line holds the stamp")
    for number, line in enumerate(lines, 1):
        if number == stamp_line:
            expect(len(line) == layout.number("color.stamp_piece_bytes"),
                   "color.stamp_piece_bytes")
        else:
            expect(len(line) <= layout.number("color.piece_max_bytes"),
                   f"line {number} is longer than color.piece_max_bytes")


def check_ascii_template(template, layout):
    """The ASCII template keeps the layout of the table."""
    count = layout.number("ascii.lines")
    line_max = layout.number("ascii.line_max")
    expect(template.endswith(b"\n") and template.count(b"\n") == count, "ascii.lines")
    expect(not any(c in template for c in (b"\x1b", b"*", b"\r", b"\0")),
           "no ESC, mark, CR or NUL in the ASCII template")
    expect(template.count(b"@") == 1, "one stamp field in the ASCII template")
    lines = template.split(b"\n")[:-1]
    expect(lines[0] == b"", "the first line is empty")
    expect(all(len(line) <= line_max for line in lines), "ascii.line_max")
    expect(len(lines[layout.number("ascii.full_line") - 1]) == line_max, "ascii.full_line")
    column, first, last = layout.numbers("ascii.mast", 3)
    caption_row, caption_column = layout.numbers("ascii.caption", 2)
    stamp_row, stamp_column = layout.numbers("ascii.stamp", 2)
    mast = spaces(column - 1) + b"\xb3"
    expect(caption_row == first + 1 and stamp_row == last, "the caption lines")
    expect(lines[first - 1] == mast, "the mast's first line")
    expect(lines[caption_row - 1] == mast + spaces(caption_column - column - 1) + CAPTION,
           "the caption's line")
    expect(lines[stamp_row - 1]
           == mast + spaces(stamp_column - column - 1) + b"@23456789012345678901234",
           "the ruler's line")


def check_picture(lines, layout):
    """The ASCII picture's lines show the cells of the table, and nothing
    above the twin towers but the mast, nor above the light but sky."""

    def at(line, column):
        text = lines[line - 1]
        return text[column - 1] if column <= len(text) else 0x20

    for line, column, byte, what in layout.cells("ascii.cell"):
        expect(at(line, column) == byte, f"{what} at line {line}, column {column}")
    first_column, last_column, top = layout.numbers("ascii.twin_towers", 3)
    mast_column, mast_first, _ = layout.numbers("ascii.mast", 3)
    for line in range(1, top):
        for column in range(first_column, last_column + 1):
            mast = column == mast_column and line >= mast_first
            expect(at(line, column) == (0xB3 if mast else 0x20),
                   f"only the mast above the towers, at line {line}, column {column}")
    light_line, light_column = layout.numbers("ascii.light", 2)
    tower_first, tower_last = layout.numbers("ascii.stepped_tower", 2)
    for line in range(1, light_line + 1):
        for column in range(tower_first, tower_last + 1):
            if (line, column) != (light_line, light_column):
                expect(at(line, column) in (0x20, 0xFA),
                       f"only sky above the light, at line {line}, column {column}")


def check_ascii(file, template, stamp, layout):
    """An ASCII bulletin of the template for the stamp keeps the rules."""
    check_ascii_template(template, layout)
    count = layout.number("ascii.lines")
    expect(file.startswith(b"\r\n") and file.endswith(b"\r\n\0"),
           "the ASCII bulletin begins with CR LF and ends with CR LF NUL")
    expect(file.count(b"\r\n") == count and file.count(b"\n") == count
           and file.count(b"\r") == count, "a CR LF for every line and no other")
    expect(file.count(b"\0") == 1 and b"@" not in file, "one NUL and no @")
    expect(len(file) == layout.number("ascii.file_bytes"), "ascii.file_bytes")
    lines = file[:-1].split(b"\r\n")[:-1]
    column, _, _ = layout.numbers("ascii.mast", 3)
    stamp_row, stamp_column = layout.numbers("ascii.stamp", 2)
    expect(lines[stamp_row - 1]
           == spaces(column - 1) + b"\xb3" + spaces(stamp_column - column - 1) + stamp,
           "the stamp's line")
    check_picture(lines, layout)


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


def check_pictures_agree(color_template, ascii_template, stamp, layout):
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
        row, column = places[offset]
        raise RuleBroken(f"color_template.ans: the screen model knows every sequence and byte "
                         f"of the picture: not {unknown!r} at row {row}, column {column} "
                         f"(offset {offset})")
    lines = stamped(ascii_template, stamp).split(b"\n")[:-1]

    def disagree(row, column, ascii_byte, ascii_place):
        """Refuses the pictures for the first cell where they part."""
        byte, offset = screen.cells.get((row, column), (0x20, None))
        written = "" if offset is None else f", written at offset {offset} of the template"
        raise RuleBroken(f"color_template.ans: the pictures disagree at row {row}, column {column}: "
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
