// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "golden_layout.h"

#include <charconv>
#include <cstddef>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

namespace {

// The entries of the table: each name with the values of its lines, in
// order.
using Entries = std::map<std::string, std::vector<std::string>, std::less<>>;

// Reads the table: a name and the rest of the line for every line that is
// not empty and does not begin with "#".
Entries read_table(std::string_view table) {
  Entries entries;
  std::size_t start = 0;
  while (start < table.size()) {
    std::size_t end = table.find('\n', start);
    if (end == std::string_view::npos) end = table.size();
    const std::string_view line = table.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t blank = line.find(' ');
    const std::string_view name = line.substr(0, blank);
    const std::string_view value =
        blank == std::string_view::npos ? std::string_view{} : line.substr(blank + 1);
    entries[std::string(name)].emplace_back(value);
  }
  return entries;
}

const Entries& entries() {
  static const Entries table = read_table(GOLDEN_LAYOUT);
  return table;
}

// The values of the one line of `name`, or nullptr (and a failure) when the
// table has none or several.
const std::string* single_value(std::string_view name) {
  const auto found = entries().find(name);
  if (found == entries().end()) {
    ADD_FAILURE() << "tests/golden/layout.txt has no entry " << name;
    return nullptr;
  }
  if (found->second.size() != 1) {
    ADD_FAILURE() << "tests/golden/layout.txt has " << found->second.size()
                  << " lines for " << name << ", not one";
    return nullptr;
  }
  return &found->second.front();
}

// The blank-separated words of `value`.
std::vector<std::string> words_of(const std::string& value) {
  std::istringstream in(value);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// `word` as a number in `base`, or false when it is not one whole.
bool to_number(const std::string& word, int base, int& number) {
  const char* end = word.data() + word.size();
  const auto [at, error] = std::from_chars(word.data(), end, number, base);
  return error == std::errc() && at == end && !word.empty();
}

}  // namespace

int layout_number(std::string_view name) { return layout_numbers(name, 1).front(); }

std::vector<int> layout_numbers(std::string_view name) {
  std::vector<int> numbers;
  const std::string* value = single_value(name);
  if (value == nullptr) return numbers;
  for (const std::string& word : words_of(*value)) {
    int number = 0;
    if (!to_number(word, 10, number)) {
      ADD_FAILURE() << "tests/golden/layout.txt: " << name << " holds " << word
                    << ", not a number";
    }
    numbers.push_back(number);
  }
  return numbers;
}

std::vector<int> layout_numbers(std::string_view name, std::size_t count) {
  std::vector<int> numbers = layout_numbers(name);
  if (numbers.size() != count) {
    ADD_FAILURE() << "tests/golden/layout.txt: " << name << " holds " << numbers.size()
                  << " values, not " << count;
    numbers.assign(count, 0);
  }
  return numbers;
}

std::string layout_text(std::string_view name) {
  const std::string* value = single_value(name);
  return value != nullptr ? *value : std::string();
}

std::vector<LayoutCell> layout_cells(std::string_view name) {
  std::vector<LayoutCell> cells;
  const auto found = entries().find(name);
  if (found == entries().end()) {
    ADD_FAILURE() << "tests/golden/layout.txt has no entry " << name;
    return cells;
  }
  for (const std::string& value : found->second) {
    std::istringstream in(value);
    std::string line;
    std::string column;
    std::string byte;
    in >> line >> column >> byte;
    std::string what;
    std::getline(in >> std::ws, what);
    LayoutCell cell{0, 0, 0, what};
    int byte_value = 0;
    if (!to_number(line, 10, cell.line) || !to_number(column, 10, cell.column) ||
        !to_number(byte, 16, byte_value) || byte_value < 0 || byte_value > 0xFF ||
        what.empty()) {
      ADD_FAILURE() << "tests/golden/layout.txt: " << name << " " << value
                    << " is not a line, a column, a byte and what it is";
      continue;
    }
    cell.byte = static_cast<unsigned char>(byte_value);
    cells.push_back(cell);
  }
  return cells;
}
