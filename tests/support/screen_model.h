// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// A model of the 80 by 25 DOS console that callers' terminals emulate, enough
// to render the bulletins and the closing panel cell by cell in the tests.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// One character cell: the CP437 byte shown and its attributes.
struct Cell {
  unsigned char ch = ' ';
  int fg = 7;  // 0 to 7, the colour numbers of ESC[30m to ESC[37m
  int bg = 0;  // 0 to 7, the colour numbers of ESC[40m to ESC[47m
  bool bold = false;
  bool blink = false;

  bool operator==(const Cell&) const = default;
};

// The screen. It understands ESC[row;colH, ESC[nC, ESC[nD, ESC[s, ESC[u,
// ESC[2J and ESC[...m; CR returns to column 1, LF goes down a row (scrolling
// at the bottom), NUL is ignored. A character written in column 80 moves the
// cursor at once to column 1 of the next row, as the DOS console does.
class Screen {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  // Renders `bytes` from the current state on.
  void feed(std::string_view bytes);

  // The cell at a 1-based row and column.
  const Cell& at(int row, int column) const;
  // The characters of one row from column `first` to `last`, both included.
  std::string text(int row, int first = 1, int last = kColumns) const;

  int row() const { return row_; }
  int column() const { return column_; }
  // Sequences and bytes the model does not know; a test expects none.
  const std::vector<std::string>& problems() const { return problems_; }

  bool operator==(const Screen& other) const { return cells_ == other.cells_; }

 private:
  void put(unsigned char ch);
  void line_feed();
  void escape(std::string_view parameters, char final_byte);
  void set_attributes(std::string_view parameters);

  std::array<std::array<Cell, kColumns>, kRows> cells_{};
  Cell pen_{};
  int row_ = 1;
  int column_ = 1;
  int saved_row_ = 1;
  int saved_column_ = 1;
  std::vector<std::string> problems_;
};
