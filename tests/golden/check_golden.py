#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Korvanex authors
# SPDX-License-Identifier: MIT
# Checks the golden bulletins against the rules of the bulletins, reading
# only them and the templates: python3 tests/golden/check_golden.py from the
# source tree. Prints "ok" or stops at the first rule broken.
import pathlib

root = pathlib.Path(__file__).resolve().parents[2]
color = (root / "tests/golden/news.ans").read_bytes()
ascii_ = (root / "tests/golden/news.asc").read_bytes()
template = (root / "src/texts/color_template.ans").read_bytes()
template_asc = (root / "src/texts/ascii_template.asc").read_bytes()
stamp = b"Fri Jun 05 09:03:07 2026"

pieces = color.split(b"\r\n")
assert pieces[-1] == b"", "the color bulletin ends with CR LF"
pieces = pieces[:-1]
assert len(pieces) == 25 and all(pieces), "25 non-empty pieces"
assert color.count(b"\n") == 25 and color.count(b"\r") == 25, "CR LF only"
assert b"*" not in color and b"@" not in color and b"\0" not in color
assert len(color) == len(template) - 25 + 2 * 25
assert pieces[0].endswith(b"Last Netmail Transfer Was:")
assert stamp + b" " * 9 in pieces[1]
field = template.index(b"@")
stamped = template[:field] + stamp + template[field + 24:]
assert color == b"".join(p + b"\r\n" for p in stamped.split(b"*") if p)

assert ascii_.startswith(b"\r\n") and ascii_.endswith(b"\r\n\0")
assert ascii_.count(b"\r\n") == 23 and ascii_.count(b"\n") == 23
assert ascii_.count(b"\r") == 23 and ascii_.count(b"\0") == 1
assert b"@" not in ascii_
assert len(ascii_) == len(template_asc) + 23 + 1
assert ascii_.split(b"\r\n")[3] == b" " * 25 + b"\xb3" + b" " * 12 + stamp
field = template_asc.index(b"@")
stamped = template_asc[:field] + stamp + template_asc[field + 24:]
assert ascii_ == stamped.replace(b"\n", b"\r\n") + b"\0"
print("ok")
