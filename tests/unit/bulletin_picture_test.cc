// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The color bulletin as a caller sees it: the file a run writes rendered on
// the model of the DOS console, compared with the ASCII picture and checked
// for the few cells whose colours carry meaning.

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "bulletins/stamp.h"
#include "bulletins/stamp_field.h"
#include "golden_bulletins.h"
#include "screen_model.h"
#include "texts/texts.h"

namespace {

constexpr Stamp kStamp{"Wed Dec 31 23:59:59 2036"};

// The color bulletin a run stamped kStamp writes.
std::string color_file() { return joined(stamped_pieces(COLOR_BUILT_FILE, kStamp)); }

// Cell colour numbers of the ANSI palette.
constexpr int kRed = 1;
constexpr int kGreen = 2;
constexpr int kCyan = 6;

// The screen a caller sees after the board sends `bytes`.
Screen render(std::string_view bytes) {
  Screen screen;
  screen.feed(bytes);
  return screen;
}

// The stamped ASCII picture, line by line, without line ends.
std::vector<std::string> ascii_picture() {
  const std::string text = joined(stamped_pieces(ASCII_BUILT_FILE, kStamp));
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(BulletinPicture, RendersWithoutUnknownSequences) {
  const Screen screen = render(color_file());
  EXPECT_TRUE(screen.problems().empty())
      << screen.problems().size() << " problems, first: "
      << (screen.problems().empty() ? "" : screen.problems().front());
}

TEST(BulletinPicture, IsTheAsciiPictureShiftedTwoColumnsRight) {
  const Screen screen = render(color_file());
  const std::vector<std::string> lines = ascii_picture();
  ASSERT_EQ(lines.size(), 23U);
  for (int row = 1; row <= 23; ++row) {
    std::string expected = lines[static_cast<std::size_t>(row - 1)];
    expected.resize(78, ' ');
    EXPECT_EQ(screen.text(row, 3, 80), expected) << "row " << row;
    EXPECT_EQ(screen.text(row, 1, 2), "  ") << "row " << row;
  }
  for (int row = 24; row <= Screen::kRows; ++row) {
    EXPECT_EQ(screen.text(row), std::string(Screen::kColumns, ' '))
        << "row " << row;
  }
}

TEST(BulletinPicture, LooksTheSameWhetherTheMarksAreLineEndsOrRemoved) {
  std::string unmarked = joined(stamped_pieces(COLOR_TEMPLATE, kStamp));
  std::erase(unmarked, '*');
  const Screen from_file = render(color_file());
  const Screen from_template = render(unmarked);
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(from_file.text(row), from_template.text(row)) << "row " << row;
  }
  EXPECT_TRUE(from_file == from_template) << "the colours differ";
}

TEST(BulletinPicture, ShowsTheCaptionAndStampInBrightRedBesideTheMast) {
  const Screen screen = render(color_file());
  EXPECT_EQ(screen.text(3, 41, 66), "Last Netmail Transfer Was:");
  EXPECT_EQ(screen.text(4, 41, 64), kStamp.text());
  EXPECT_EQ(screen.text(4, 65, 80), std::string(16, ' '));
  for (int column = 41; column <= 64; ++column) {
    const Cell& cell = screen.at(4, column);
    EXPECT_TRUE(cell.fg == kRed && cell.bold && !cell.blink && cell.bg == 0)
        << "stamp at column " << column;
  }
  for (int row = 2; row <= 4; ++row) {
    const Cell& mast = screen.at(row, 28);
    EXPECT_EQ(mast.ch, 0xB3) << "row " << row;
    EXPECT_TRUE(mast.fg == kCyan && mast.bold) << "row " << row;
  }
  EXPECT_EQ(screen.at(5, 28).ch, 0xCE);
}

TEST(BulletinPicture, BlinksOnlyTheLightOnTheSteppedTower) {
  const Screen screen = render(color_file());
  const Cell& light = screen.at(10, 10);
  EXPECT_NE(light.ch, ' ');
  EXPECT_EQ(light.fg, kGreen);
  EXPECT_TRUE(light.bold);
  EXPECT_TRUE(light.blink);
  EXPECT_EQ(light.bg, 0);
  int blinking = 0;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      blinking += screen.at(row, column).blink ? 1 : 0;
    }
  }
  EXPECT_EQ(blinking, 1);
  EXPECT_NE(COLOR_TEMPLATE.find("\x1b[1;5;32m\xfe"), std::string_view::npos);
}

// Every escape sequence of the template, without its ESC.
std::vector<std::string> sequences_of(std::string_view text) {
  static const std::regex sequence("\\x1b(\\[[0-9;]*[A-Za-z]|.?)");
  std::vector<std::string> found;
  const std::string copy(text);
  for (auto it = std::sregex_iterator(copy.begin(), copy.end(), sequence);
       it != std::sregex_iterator(); ++it) {
    found.push_back(it->str(1));
  }
  return found;
}

TEST(BulletinPicture, PlacesRowsInOrderAndReachesRow18ByTheWrap) {
  static const std::regex allowed("\\[([0-9]+H|[0-9]+C|s|u|2J|[0-9;]*m)");
  static const std::regex row_address("\\[([0-9]+)H");
  std::vector<int> rows;
  for (const std::string& s : sequences_of(COLOR_TEMPLATE)) {
    EXPECT_TRUE(std::regex_match(s, allowed)) << "ESC" << s;
    std::smatch m;
    if (std::regex_match(s, m, row_address)) rows.push_back(std::stoi(m[1]));
  }
  std::vector<int> expected;
  for (int row = 2; row <= 23; ++row) {
    if (row != 18) expected.push_back(row);
  }
  EXPECT_EQ(rows, expected) << "each row but 18 addressed once, in order";

  // Without an address for row 18 its text follows from row 17 filled to
  // the last column; the shifted picture above shows it lands in place.
  EXPECT_EQ(COLOR_TEMPLATE.find("\x1b[18H"), std::string_view::npos);
  EXPECT_EQ(COLOR_TEMPLATE.find("\x1b[18;"), std::string_view::npos);
}

// The file as the console takes it in: each escape sequence whole, every
// other byte on its own.
std::vector<std::string> tokens_of(std::string_view bytes) {
  std::vector<std::string> tokens;
  for (std::size_t i = 0; i < bytes.size();) {
    std::size_t end = i + 1;
    if (bytes[i] == '\x1b' && end < bytes.size() && bytes[end] == '[') {
      ++end;
      while (end < bytes.size() &&
             (std::isdigit(static_cast<unsigned char>(bytes[end])) != 0 ||
              bytes[end] == ';')) {
        ++end;
      }
      end = std::min(end + 1, bytes.size());
    }
    tokens.emplace_back(bytes.substr(i, end - i));
    i = end;
  }
  return tokens;
}

TEST(BulletinPicture, StartsRow18WithAPrintedCharacter) {
  // Terminals in the xterm way hold the cursor on column 80 until the next
  // character arrives; a cursor movement there instead of a character would
  // leave row 18 on row 17. So the first thing after row 17's last cell is a
  // printed one.
  const std::vector<std::string> tokens =
      tokens_of(color_file());
  Screen screen;
  bool row17 = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    screen.feed(tokens[i]);
    row17 = row17 || tokens[i] == "\x1b[17H";
    // A line end inside ESC[s ... ESC[u passes row 18 on its way back.
    const bool printed = static_cast<unsigned char>(tokens[i][0]) >= 0x20;
    if (row17 && printed && screen.row() == 18) {
      ASSERT_LT(i + 1, tokens.size());
      const auto next = static_cast<unsigned char>(tokens[i + 1][0]);
      EXPECT_TRUE(next >= 0x20)
          << "row 18 begins with byte " << static_cast<int>(next);
      EXPECT_EQ(screen.column(), 1);
      return;
    }
  }
  ADD_FAILURE() << "row 17 never wraps to row 18";
}

TEST(BulletinPicture, UsesOnlyTheAttributesOfTheDosConsole) {
  const std::set<int> allowed = {0,  1,  5,  30, 31, 32, 33,
                                 34, 35, 36, 37, 40, 44};
  int attributes = 0;
  for (const std::string& s : sequences_of(COLOR_TEMPLATE)) {
    if (s.empty() || s.back() != 'm') continue;
    const std::string parameters = s.substr(1, s.size() - 2);
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = parameters.find(';', start);
      const std::string number = parameters.substr(start, end - start);
      ASSERT_FALSE(number.empty()) << "ESC" << s;
      EXPECT_EQ(allowed.count(std::stoi(number)), 1U) << "ESC" << s;
      ++attributes;
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  EXPECT_GT(attributes, 0);
}

}  // namespace
