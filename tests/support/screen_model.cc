// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "screen_model.h"

#include <algorithm>
#include <charconv>

namespace {

// The numbers of an escape sequence's parameters; an empty one is -1.
std::vector<int> numbers_of(std::string_view parameters) {
  std::vector<int> numbers;
  std::size_t start = 0;
  // With `<=` an empty part at the end still counts: "" gives {-1} and "1;" gives {1, -1}.
  while (start <= parameters.size()) {
    std::size_t end = parameters.find(';', start);
    if (end == std::string_view::npos) end = parameters.size();
    const std::string_view part = parameters.substr(start, end - start);
    int value = -1;
    // A number too large for an int leaves `value` at -1, as if the parameter were empty.
    if (!part.empty()) std::from_chars(part.data(), part.data() + part.size(), value);
    numbers.push_back(value);
    start = end + 1;
  }
  return numbers;
}

// Zero counts as not given, like a missing or empty parameter: ESC[;5H goes to row 1, column 5,
// and ESC[0C moves one column.
int or_default(const std::vector<int>& numbers, std::size_t index, int fallback) {
  return index < numbers.size() && numbers[index] > 0 ? numbers[index] : fallback;
}

}  // namespace

void Screen::feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1B) {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
        // Only the ESC is dropped; the byte after it is handled as usual on the next pass.
        problems_.push_back("lone ESC");
        continue;
      }
      std::size_t end = i + 2;
      while (end < bytes.size() &&
             ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';')) {
        ++end;
      }
      if (end >= bytes.size()) {
        // Nothing is carried over to the next call, so a caller that feeds in pieces must keep
        // each sequence whole.
        problems_.push_back("unfinished escape sequence");
        return;
      }
      // For ESC[2J at `i` = 0, `end` stops at 3, the parameters are "2" and the final byte is J;
      // the loop's own step then passes the J.
      escape(bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end;
    } else if (byte == '\r') {
      column_ = 1;
    } else if (byte == '\n') {
      line_feed();
    } else if (byte != 0) {
      put(byte);
    }
  }
}

const Cell& Screen::at(int row, int column) const {
  // A row or column of 0 or less turns into a huge index, so it throws std::out_of_range just as
  // one past the edge does.
  return cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

std::string Screen::text(int row, int first, int last) const {
  std::string line;
  for (int column = first; column <= last; ++column) {
    line.push_back(static_cast<char>(at(row, column).ch));
  }
  return line;
}

void Screen::put(unsigned char ch) {
  Cell cell = pen_;
  cell.ch = ch;
  cells_[static_cast<std::size_t>(row_ - 1)][static_cast<std::size_t>(column_ - 1)] = cell;
  if (column_ < kColumns) {
    ++column_;
  } else {
    column_ = 1;
    // A character in row 25, column 80 therefore scrolls the picture up.
    line_feed();
  }
}

void Screen::line_feed() {
  if (row_ < kRows) {
    ++row_;
    return;
  }
  // The top row moves to the bottom, where its old cells are blanked in the pen's colours; the
  // cursor stays on row 25.
  std::rotate(cells_.begin(), cells_.begin() + 1, cells_.end());
  cells_.back().fill(Cell{' ', pen_.fg, pen_.bg, false, false});
}

void Screen::escape(std::string_view parameters, char final_byte) {
  const std::vector<int> numbers = numbers_of(parameters);
  switch (final_byte) {
    case 'H':
    case 'f':
      row_ = std::clamp(or_default(numbers, 0, 1), 1, kRows);
      column_ = std::clamp(or_default(numbers, 1, 1), 1, kColumns);
      break;
    case 'C':
      // Movement stops at the edge and never wraps, unlike a printed character.
      column_ = std::min(column_ + or_default(numbers, 0, 1), kColumns);
      break;
    case 'D':
      column_ = std::max(column_ - or_default(numbers, 0, 1), 1);
      break;
    case 's':
      saved_row_ = row_;
      saved_column_ = column_;
      break;
    case 'u':
      row_ = saved_row_;
      column_ = saved_column_;
      break;
    case 'J':
      // Any other form of J is recorded as a problem, yet still clears the screen and homes the
      // cursor.
      if (numbers.size() != 1 || numbers[0] != 2) {
        problems_.push_back("ESC[" + std::string(parameters) + "J");
      }
      for (auto& line : cells_) line.fill(Cell{' ', pen_.fg, pen_.bg, false, false});
      row_ = 1;
      column_ = 1;
      break;
    case 'm':
      set_attributes(parameters);
      break;
    default:
      problems_.push_back("ESC[" + std::string(parameters) + final_byte);
  }
}

void Screen::set_attributes(std::string_view parameters) {
  // Numbers act from left to right on the pen: "0;1;31" resets it and then gives bold red, while
  // "1;0" ends plain. ESC[m arrives as {-1} and resets too.
  for (const int n : numbers_of(parameters)) {
    if (n <= 0) {
      pen_ = Cell{};
    } else if (n == 1) {
      pen_.bold = true;
    } else if (n == 5) {
      pen_.blink = true;
    } else if (n >= 30 && n <= 37) {
      pen_.fg = n - 30;
    } else if (n >= 40 && n <= 47) {
      pen_.bg = n - 40;
    } else {
      problems_.push_back("attribute " + std::to_string(n));
    }
  }
}
