// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The color bulletin as a caller sees it: the file rendered on the model of
// the DOS console, compared with the ASCII picture and checked for the few
// cells whose colours carry meaning; and both bulletins of a real run checked
// for the bytes that boards act on in a display file instead of showing them.

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "bulletins/ascii_writer.h"
#include "bulletins/color_writer.h"
#include "bulletins/stamp.h"
#include "korvanex_process.h"
#include "screen_model.h"
#include "texts/texts.h"

namespace {

constexpr std::string_view kStamp = "Wed Dec 31 23:59:59 2036";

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
  std::string text = ascii_bulletin(BULLETIN_ASC, kStamp);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(BulletinPicture, RendersWithoutUnknownSequences) {
  const Screen screen = render(color_bulletin(BULLETIN, kStamp));
  EXPECT_TRUE(screen.problems().empty())
      << screen.problems().size() << " problems, first: "
      << (screen.problems().empty() ? "" : screen.problems().front());
}

TEST(BulletinPicture, IsTheAsciiPictureShiftedTwoColumnsRight) {
  const Screen screen = render(color_bulletin(BULLETIN, kStamp));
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
  std::string unmarked = BulletinFile(stamped_pieces(BULLETIN, kStamp)).str();
  std::erase(unmarked, '*');
  const Screen from_file = render(color_bulletin(BULLETIN, kStamp));
  const Screen from_template = render(unmarked);
  for (int row = 1; row <= Screen::kRows; ++row) {
    EXPECT_EQ(from_file.text(row), from_template.text(row)) << "row " << row;
  }
  EXPECT_TRUE(from_file == from_template) << "the colours differ";
}

TEST(BulletinPicture, ShowsTheCaptionAndStampInBrightRedBesideTheMast) {
  const Screen screen = render(color_bulletin(BULLETIN, kStamp));
  EXPECT_EQ(screen.text(3, 41, 66), "Last Netmail Transfer Was:");
  EXPECT_EQ(screen.text(4, 41, 64), kStamp);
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
  const Screen screen = render(color_bulletin(BULLETIN, kStamp));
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
  EXPECT_NE(BULLETIN.find("\x1b[1;5;32m\xfe"), std::string_view::npos);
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
  for (const std::string& s : sequences_of(BULLETIN)) {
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
  EXPECT_EQ(BULLETIN.find("\x1b[18H"), std::string_view::npos);
  EXPECT_EQ(BULLETIN.find("\x1b[18;"), std::string_view::npos);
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
      tokens_of(color_bulletin(BULLETIN, kStamp));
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
  for (const std::string& s : sequences_of(BULLETIN)) {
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


// A byte that a board takes as a command when it shows a display file, and
// which board: a bulletin holding one would be drawn wrong, or cut short.
struct BoardCode {
  char byte;
  std::string_view who;
};

constexpr BoardCode kBoardCodes[] = {
    {'\x01', "Ctrl-A: Synchronet attribute codes, Maximus's Enter prompt"},
    {'\x03', "Ctrl-C: WWIV heart colour codes"},
    {'\x04', "Ctrl-D: Maximus's More prompt"},
    {'\x0B', "Ctrl-K: Maximus turns its More prompt off"},
    {'\x0C', "form feed: Synchronet and Maximus clear the screen"},
    {'\x0F', "Ctrl-O: WWIV macros, Maximus commands"},
    {'\x10', "Ctrl-P: Maximus privilege codes"},
    {'\x16', "Ctrl-V: Maximus AVATAR sequences"},
    {'\x17', "Ctrl-W: Maximus commands"},
    {'\x19', "Ctrl-Y: Maximus run-length codes"},
    {'\x1A', "Ctrl-Z: Synchronet, WWIV and ENiGMA stop reading the file"},
    {'|', "WWIV pipe codes, Synchronet's Renegade and Celerity codes"},
    {'@', "Synchronet @-codes, PCBoard and Wildcat colour codes"},
    {'`', "Synchronet mouse hot-spot codes"},
    {'%', "ENiGMA MCI codes"},
};

TEST(BulletinPicture, HoldsNoByteThatABoardTakesAsACommand) {
  // The files of a real run, as a board is given them: the templates' own
  // field marks (an '@' stands where the stamp goes) must all be replaced.
  ScratchDir dir;
  dir.write("KORVANEX.CFG", "NEWS.ANS\r\nNEWS.ASC");
  const RunResult run = run_korvanex(dir.path());
  ASSERT_EQ(run.status, 0) << run.out;
  const std::map<std::string, std::string> files = dir.files();
  for (const char* name : {"NEWS.ANS", "NEWS.ASC"}) {
    ASSERT_EQ(files.count(name), 1U) << name;
    const std::string& bytes = files.at(name);
    ASSERT_FALSE(bytes.empty()) << name;
    for (const BoardCode& code : kBoardCodes) {
      const std::size_t at = bytes.find(code.byte);
      EXPECT_EQ(at, std::string::npos)
          << name << " holds byte " << static_cast<int>(code.byte)
          << " at offset " << at << " (" << code.who << ")";
    }
  }
}

}  // namespace
