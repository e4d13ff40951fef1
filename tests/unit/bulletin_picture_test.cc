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
#include "golden_layout.h"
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

// The golden ASCII picture stamped kStamp, line by line, without line ends.
std::vector<std::string> ascii_picture() {
  const std::string text = golden_with_stamp(GOLDEN_ASCII_BULLETIN, kStamp.text());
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

TEST(BulletinPicture, IsTheAsciiPictureShiftedRight) {
  const Screen screen = render(color_file());
  const std::vector<std::string> lines = ascii_picture();
  const int rows = layout_number("color.rows");
  const int columns = layout_number("color.columns");
  const int shift = layout_number("color.shift");
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(rows));
  ASSERT_EQ(columns, Screen::kColumns);
  for (int row = 1; row <= rows; ++row) {
    std::string expected = lines[static_cast<std::size_t>(row - 1)];
    expected.resize(static_cast<std::size_t>(columns - shift), ' ');
    EXPECT_EQ(screen.text(row, shift + 1, columns), expected) << "row " << row;
    EXPECT_EQ(screen.text(row, 1, shift), std::string(static_cast<std::size_t>(shift), ' '))
        << "row " << row;
  }
  for (int row = rows + 1; row <= Screen::kRows; ++row) {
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
  const std::string_view caption_text = "Last Netmail Transfer Was:";
  const std::vector<int> caption = layout_numbers("color.caption", 2);
  const std::vector<int> stamp = layout_numbers("color.stamp", 2);
  const std::vector<int> mast = layout_numbers("color.mast", 3);
  const int stamp_length = layout_number("stamp.length");
  const int columns = layout_number("color.columns");
  const int stamp_end = stamp[1] + stamp_length - 1;
  EXPECT_EQ(screen.text(caption[0], caption[1],
                        caption[1] + static_cast<int>(caption_text.size()) - 1),
            caption_text);
  EXPECT_EQ(screen.text(stamp[0], stamp[1], stamp_end), kStamp.text());
  EXPECT_EQ(screen.text(stamp[0], stamp_end + 1, columns),
            std::string(static_cast<std::size_t>(columns - stamp_end), ' '));
  for (int column = stamp[1]; column <= stamp_end; ++column) {
    const Cell& cell = screen.at(stamp[0], column);
    EXPECT_TRUE(cell.fg == kRed && cell.bold && !cell.blink && cell.bg == 0)
        << "stamp at column " << column;
  }
  for (int row = mast[1]; row <= mast[2]; ++row) {
    const Cell& cell = screen.at(row, mast[0]);
    EXPECT_EQ(cell.ch, 0xB3) << "row " << row;
    EXPECT_TRUE(cell.fg == kCyan && cell.bold) << "row " << row;
  }
  // The mast meets the top of its tower on the row below.
  EXPECT_EQ(screen.at(mast[2] + 1, mast[0]).ch, 0xCE);
}

TEST(BulletinPicture, BlinksOnlyTheLightOnTheSteppedTower) {
  const Screen screen = render(color_file());
  const std::vector<int> at = layout_numbers("color.light", 2);
  const Cell& light = screen.at(at[0], at[1]);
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
  const int wrapped_row = layout_number("color.wrapped_row");
  std::vector<int> expected;
  for (int row = layout_number("color.first_row"); row <= layout_number("color.rows"); ++row) {
    if (row != wrapped_row) expected.push_back(row);
  }
  EXPECT_EQ(rows, expected) << "each row but " << wrapped_row << " addressed once, in order";

  // Without an address for that row its text follows from the row above
  // filled to the last column; the shifted picture above shows it lands in
  // place.
  const std::string wrapped = "\x1b[" + std::to_string(wrapped_row);
  EXPECT_EQ(COLOR_TEMPLATE.find(wrapped + "H"), std::string_view::npos);
  EXPECT_EQ(COLOR_TEMPLATE.find(wrapped + ";"), std::string_view::npos);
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

TEST(BulletinPicture, StartsTheWrappedRowWithAPrintedCharacter) {
  // Terminals in the xterm way hold the cursor on column 80 until the next
  // character arrives; a cursor movement there instead of a character would
  // leave the wrapped row (18) on the row above. So the first thing after
  // the last cell of the row above is a printed one.
  const int wrapped_row = layout_number("color.wrapped_row");
  const std::string row_above = "\x1b[" + std::to_string(wrapped_row - 1) + "H";
  const std::vector<std::string> tokens =
      tokens_of(color_file());
  Screen screen;
  bool above = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    screen.feed(tokens[i]);
    above = above || tokens[i] == row_above;
    // A line end inside ESC[s ... ESC[u passes the wrapped row on its way
    // back.
    const bool printed = static_cast<unsigned char>(tokens[i][0]) >= 0x20;
    if (above && printed && screen.row() == wrapped_row) {
      ASSERT_LT(i + 1, tokens.size());
      const auto next = static_cast<unsigned char>(tokens[i + 1][0]);
      EXPECT_TRUE(next >= 0x20)
          << "row " << wrapped_row << " begins with byte " << static_cast<int>(next);
      EXPECT_EQ(screen.column(), 1);
      return;
    }
  }
  ADD_FAILURE() << "row " << wrapped_row - 1 << " never wraps to row " << wrapped_row;
}

TEST(BulletinPicture, UsesOnlyTheAttributesOfTheDosConsole) {
  const std::vector<int> attributes_allowed = layout_numbers("color.attributes");
  const std::set<int> allowed(attributes_allowed.begin(), attributes_allowed.end());
  EXPECT_FALSE(allowed.empty());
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
