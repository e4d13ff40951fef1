// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The layout table of the bulletins built into the tests: the facts
// tests/golden/layout.txt types, and after them the counts, sizes and places
// the rules of tests/golden/golden_rules.py compute from those facts and the
// templates, which the tests expect of the templates and of the files.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// tests/golden/layout.txt as it stands in the source tree, with the values
// the rules compute after it (tests/golden/complete_layout.py).
extern const std::string_view GOLDEN_LAYOUT;

// One cell of the ASCII picture the table names: its line and column (from
// 1), the CP437 byte it shows and what that is.
struct LayoutCell {
  int line;
  int column;
  unsigned char byte;
  std::string what;
};

// The one number of the entry `name` of the table ("color.marks"); fails the
// calling test, and gives 0, when there is no such entry or it is not one
// number.
int layout_number(std::string_view name);

// The numbers of the entry `name` ("color.attributes"); fails the calling
// test when there is no such entry or it holds anything but numbers.
std::vector<int> layout_numbers(std::string_view name);

// The numbers of the entry `name` ("color.mast" gives its column and rows);
// fails the calling test when there is no such entry or it holds anything
// but `count` numbers, and then gives `count` zeros.
std::vector<int> layout_numbers(std::string_view name, std::size_t count);

// The text of the entry `name`, the rest of its line; fails the calling test,
// and gives "", when there is none.
std::string layout_text(std::string_view name);

// The cells of the entries `name` ("ascii.cell"), in the order of the table;
// fails the calling test for a line that is not a line, a column, a byte in
// hexadecimal and a description.
std::vector<LayoutCell> layout_cells(std::string_view name);
