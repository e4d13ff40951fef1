// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The closing credits panel as a DOS console draws it: every element of the
// picture cell by cell through the screen model, and the bytes it is made of.

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "screen_model.h"
#include "texts/texts.h"

namespace {

// These count as the last digit of the escape codes 30 to 37 and 40 to 47 does, so ESC[31;44m is
// red on blue. A DOS attribute byte numbers them the other way round, with blue 1 and red 4.
constexpr int kBlack = 0;
constexpr int kRed = 1;
constexpr int kBlue = 4;
constexpr int kGrey = 7;

// CP437 double lines and the sun ornament.
constexpr unsigned char kTopLeft = 0xC9;
constexpr unsigned char kTopRight = 0xBB;
constexpr unsigned char kBottomLeft = 0xC8;
constexpr unsigned char kBottomRight = 0xBC;
constexpr unsigned char kHorizontal = 0xCD;
constexpr unsigned char kVertical = 0xBA;
constexpr unsigned char kSun = 0x0F;

// The rows that carry the five credit lines, and the empty ones.
const std::vector<int> kCreditRows = {4, 5, 6, 10, 11};
// With the title on row 3 and the credit rows, these make up rows 3 to 11, the inside of the
// frame.
const std::vector<int> kEmptyRows = {7, 8, 9};

// The panel drawn on a fresh screen.
Screen drawn_panel() {
  Screen screen;
  screen.feed(CREDITS_PANEL);
  return screen;
}

// A run of cells on one row that all show `ch` in the colours given.
struct Span {
  int row;
  // Columns count from 1 and both ends belong to the span, so a single cell has `first` equal to
  // `last`.
  int first;
  int last;
  unsigned char ch;
  int fg;
  int bg;
};

// Compares the character and the two colours only; the two flags that a Cell also holds are not
// looked at. A failure names its cell and the loop goes on, so one run lists every wrong cell.
void expect_spans(const Screen& screen, const std::vector<Span>& spans) {
  for (const Span& s : spans) {
    for (int column = s.first; column <= s.last; ++column) {
      const Cell& cell = screen.at(s.row, column);
      EXPECT_EQ(cell.ch, s.ch) << "row " << s.row << " column " << column;
      EXPECT_EQ(cell.fg, s.fg) << "row " << s.row << " column " << column;
      EXPECT_EQ(cell.bg, s.bg) << "row " << s.row << " column " << column;
    }
  }
}

// The same spans for every row in `rows`.
std::vector<Span> on_rows(int first_row, int last_row, int first, int last,
                          unsigned char ch, int fg, int bg) {
  // Makes one span for each row, both end rows included: rows 3 to 11 with column 4 as first and
  // last give nine one-cell spans, the left side of the frame.
  std::vector<Span> spans;
  for (int row = first_row; row <= last_row; ++row) {
    spans.push_back({row, first, last, ch, fg, bg});
  }
  return spans;
}

// Where the blue box and the shadow lie; the rest of rows 1 to 14, columns
// 1 to 45 is the red field.
bool in_blue_box(int row, int column) {
  // The box is one column wider than its frame on either side: the lines stand in columns 4 and
  // 39, the blue margins in 3 and 40.
  return row >= 2 && row <= 12 && column >= 3 && column <= 40;
}
bool in_shadow(int row, int column) {
  // A strip three columns wide to the right of the box and a strip one row high below it, starting
  // one row lower and two columns further right than the box does. The strips share row 13,
  // columns 41 to 43, but neither reaches into the blue box.
  return (row >= 3 && row <= 13 && column >= 41 && column <= 43) ||
         (row == 13 && column >= 5 && column <= 43);
}

TEST(PanelPicture, FrameIsRedDoubleLinesOnBlue) {
  const Screen screen = drawn_panel();
  std::vector<Span> frame = {
      {2, 4, 4, kTopLeft, kRed, kBlue},
      {2, 5, 38, kHorizontal, kRed, kBlue},
      {2, 39, 39, kTopRight, kRed, kBlue},
      {12, 4, 4, kBottomLeft, kRed, kBlue},
      {12, 5, 38, kHorizontal, kRed, kBlue},
      {12, 39, 39, kBottomRight, kRed, kBlue},
  };
  // The sides run between the corners, which rows 2 and 12 already hold.
  for (const Span& side : on_rows(3, 11, 4, 4, kVertical, kRed, kBlue)) frame.push_back(side);
  for (const Span& side : on_rows(3, 11, 39, 39, kVertical, kRed, kBlue)) frame.push_back(side);
  expect_spans(screen, frame);
}

TEST(PanelPicture, BlueBoxHasBlueMarginsAndEmptyMiddleRows) {
  const Screen screen = drawn_panel();
  for (int row = 2; row <= 12; ++row) {
    for (const int column : {3, 40}) {
      // The foreground is left out here, since a blank shows only its background.
      EXPECT_EQ(screen.at(row, column).ch, ' ') << "row " << row << " column " << column;
      EXPECT_EQ(screen.at(row, column).bg, kBlue) << "row " << row << " column " << column;
    }
  }
  // Everything inside the frame is red on blue: the title, the credit lines
  // and the empty rows.
  for (int row = 3; row <= 11; ++row) {
    for (int column = 5; column <= 38; ++column) {
      // This holds for the blanks too, so red on blue must be in force even where nothing but
      // spaces is written.
      EXPECT_EQ(screen.at(row, column).fg, kRed) << "row " << row << " column " << column;
      EXPECT_EQ(screen.at(row, column).bg, kBlue) << "row " << row << " column " << column;
    }
  }
  for (const int row : kEmptyRows) {
    // Columns 5 to 38 are 34 cells, both ends counted.
    EXPECT_EQ(screen.text(row, 5, 38), std::string(34, ' ')) << "row " << row;
  }
}

// Together the outline and the plain cells cover the whole of in_shadow(): 49 line cells and 20
// black ones make its 69. A change to the shadow's shape has to be made in both places, because
// the red field test skips whatever in_shadow() claims.
TEST(PanelPicture, ShadowIsBlackOutlinedInRed) {
  const Screen screen = drawn_panel();
  // Only the parts that show beside the box are listed: the top line is a single cell before its
  // corner, and there is no top left corner.
  std::vector<Span> shadow = {
      {3, 41, 41, kHorizontal, kRed, kBlack},
      {3, 42, 42, kTopRight, kRed, kBlack},
      {13, 5, 5, kBottomLeft, kRed, kBlack},
      {13, 6, 41, kHorizontal, kRed, kBlack},
      {13, 42, 42, kBottomRight, kRed, kBlack},
  };
  for (const Span& side : on_rows(4, 12, 42, 42, kVertical, kRed, kBlack)) shadow.push_back(side);
  expect_spans(screen, shadow);

  // The plain black cells of the shadow, beside its lines.
  std::vector<std::pair<int, int>> black = {{3, 43}, {13, 43}};
  // Column 42 carries the vertical line, with a black cell on each side of it. Rows 3 and 13 have
  // their line in column 41, so only column 43 is plain there.
  for (int row = 4; row <= 12; ++row) {
    black.emplace_back(row, 41);
    black.emplace_back(row, 43);
  }
  for (const auto& [row, column] : black) {
    EXPECT_EQ(screen.at(row, column).ch, ' ') << "row " << row << " column " << column;
    EXPECT_EQ(screen.at(row, column).bg, kBlack) << "row " << row << " column " << column;
  }
}

TEST(PanelPicture, RedFieldFillsRowsOneToFourteenAroundBoxAndShadow) {
  const Screen screen = drawn_panel();
  for (int row = 1; row <= 14; ++row) {
    for (int column = 1; column <= 45; ++column) {
      // Of the 630 cells in the field, the box takes 418 and the shadow 69, which leaves 143 to be
      // red.
      if (in_blue_box(row, column) || in_shadow(row, column)) continue;
      EXPECT_EQ(screen.at(row, column).ch, ' ') << "row " << row << " column " << column;
      EXPECT_EQ(screen.at(row, column).bg, kRed) << "row " << row << " column " << column;
    }
  }
}

TEST(PanelPicture, LeavesTheRestOfTheScreenClearedBlack) {
  const Screen screen = drawn_panel();
  for (int row = 1; row <= Screen::kRows; ++row) {
    // Rows 1 to 14 are checked from column 46, just right of the red field, and the rows below it
    // from column 1.
    for (int column = row <= 14 ? 46 : 1; column <= Screen::kColumns; ++column) {
      // The whole cell is compared, flags included, so no colour of the panel may spill over the
      // edge of the field.
      EXPECT_EQ(screen.at(row, column), (Cell{' ', kGrey, kBlack, false, false}))
          << "row " << row << " column " << column;
    }
  }
}

TEST(PanelPicture, TitleIsCentredInTheBox) {
  const Screen screen = drawn_panel();
  const std::string row = screen.text(3, 5, 38);
  const std::size_t at = row.find("Korvanex");
  // Without a match `at` is npos and the sums below would mean nothing, so the test stops here.
  ASSERT_NE(at, std::string::npos) << row;
  const std::size_t left = at;
  // The name has 8 letters, so 34 - 8 = 26 blanks remain, 13 on each side, and the title stands in
  // columns 18 to 25.
  const std::size_t right = row.size() - at - 8;
  EXPECT_EQ(left, right) << row;
  // Building the row again also shows that it holds nothing besides the title.
  EXPECT_EQ(row, std::string(left, ' ') + "Korvanex" + std::string(right, ' '));
}

TEST(PanelPicture, CreditLinesSayWhatItIsItsVersionAndWhereToReadMore) {
  const Screen screen = drawn_panel();
  std::string credits;
  for (const int row : kCreditRows) {
    const std::string line = screen.text(row, 5, 38);
    // A row with only blanks and a sun counts as empty.
    EXPECT_NE(line.find_first_not_of(" \x0f"), std::string::npos) << "row " << row << " is empty";
    for (const char c : line) {
      // Where char is signed, a byte such as 0xC9 would be reported as a negative number instead
      // of 201.
      const auto ch = static_cast<unsigned char>(c);
      EXPECT_TRUE(ch == kSun || (ch >= 0x20 && ch < 0x7F)) << "row " << row << " holds byte " << int{ch};
    }
    // The line end keeps a word from being found across two rows.
    credits += line + "\n";
  }
  // The help named is one every system has: the README, and on DOS the
  // README.TXT of its zip; not the manual page, which DOS and Windows lack.
  constexpr std::string_view kDosReadme = "README.TXT";
  // "README" is also found inside "README.TXT", so this loop alone does not prove that the plain
  // name is there; the next one does.
  for (const std::string_view mention : {std::string_view(KORVANEX_VERSION), std::string_view("README"), kDosReadme}) {
    EXPECT_NE(credits.find(mention), std::string::npos) << mention << " missing from\n" << credits;
  }
  bool plain_readme = false;
  for (std::size_t at = credits.find("README"); at != std::string::npos; at = credits.find("README", at + 1)) {
    // Near the end of the text compare() takes the shorter rest, which differs from the DOS name
    // and so counts as the plain one.
    if (credits.compare(at, kDosReadme.size(), kDosReadme) != 0) plain_readme = true;
  }
  EXPECT_TRUE(plain_readme) << "the README is named only as README.TXT in\n" << credits;
  EXPECT_EQ(credits.find("man korvanex"), std::string::npos) << credits;
}

TEST(PanelPicture, TwoCreditLinesCarryOneSunEach) {
  const Screen screen = drawn_panel();
  std::vector<int> sun_rows;
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      if (cell.ch != kSun) continue;
      sun_rows.push_back(row);
      EXPECT_GE(column, 5);
      EXPECT_LE(column, 38);
      EXPECT_EQ(cell.fg, kRed);
      EXPECT_EQ(cell.bg, kBlue);
    }
  }
  // Must stop the test on a mismatch, as the next line reads both entries.
  ASSERT_EQ(sun_rows.size(), 2U);
  // The scan goes row by row and adds one entry per sun, so two suns on one line would give equal
  // rows.
  EXPECT_NE(sun_rows[0], sun_rows[1]);
  for (const int row : sun_rows) {
    EXPECT_NE(std::find(kCreditRows.begin(), kCreditRows.end(), row), kCreditRows.end())
        << "sun on row " << row;
  }
}

TEST(PanelPicture, EndsOnRowFourteenBehindTheRedFieldWithColoursReset) {
  Screen screen = drawn_panel();
  EXPECT_EQ(screen.row(), 14);
  // One past the last red cell, in column 45 of row 14.
  EXPECT_EQ(screen.column(), 46);
  // What comes after the panel is in the console's plain colours.
  screen.feed("x");
  EXPECT_EQ(screen.at(14, 46), (Cell{'x', kGrey, kBlack, false, false}));
  // The model lists the sequences it does not know, so an empty list means that it understood the
  // whole panel.
  EXPECT_TRUE(screen.problems().empty());
}

TEST(PanelPicture, IsTheSameWhateverWasOnTheScreenBefore) {
  Screen dirty;
  // Bold, blinking yellow on cyan, then a screen of # and a cursor far from home: leftovers that
  // the panel has to override by itself.
  dirty.feed("\x1b[1;5;33;46m\x1b[2J");
  for (int row = 1; row <= Screen::kRows; ++row) dirty.feed(std::string(Screen::kColumns, '#'));
  dirty.feed("\x1b[20;70H");
  dirty.feed(CREDITS_PANEL);
  const Screen clean = drawn_panel();
  for (int row = 1; row <= Screen::kRows; ++row) {
    for (int column = 1; column <= Screen::kColumns; ++column) {
      // Foreground and flags are not compared: the panel opens with ESC[40m, which sets the
      // background alone, so cleared blanks can keep the earlier ones.
      EXPECT_EQ(dirty.at(row, column).ch, clean.at(row, column).ch) << "row " << row << " column " << column;
      EXPECT_EQ(dirty.at(row, column).bg, clean.at(row, column).bg) << "row " << row << " column " << column;
    }
  }
  EXPECT_TRUE(dirty.problems().empty());
}

// One escape sequence of the panel: its parameters and final byte.
struct Sequence {
  // The digits and semicolons as written: "2" for ESC[2J, empty for ESC[D.
  std::string parameters;
  char final_byte;
};

// Steps from one ESC to the next and reads past the bracket and the parameters to the byte that
// ends them: ESC[40m gives {"40", 'm'}. Text that breaks off inside a sequence gives the final
// byte '\0', which the switch on final bytes reports as a failure.
std::vector<Sequence> sequences_of(std::string_view text) {
  std::vector<Sequence> found;
  for (std::size_t i = text.find('\x1b'); i != std::string_view::npos; i = text.find('\x1b', i + 1)) {
    std::size_t end = i + 1;
    if (end < text.size() && text[end] == '[') ++end;
    const std::size_t first = end;
    while (end < text.size() && ((text[end] >= '0' && text[end] <= '9') || text[end] == ';')) ++end;
    found.push_back({std::string(text.substr(first, end - first)), end < text.size() ? text[end] : '\0'});
  }
  return found;
}

TEST(PanelBytes, StartWithBlackClearedScreenAndEndWithReset) {
  // The colour has to come before the clear, because clearing fills the screen with the background
  // then in force.
  const std::string_view clear = "\x1b[40m\x1b[2J";
  const std::string_view reset = "\x1b[0m";
  // Keeps the subtraction below from wrapping round on a panel that is too short, where substr()
  // would throw.
  ASSERT_GT(CREDITS_PANEL.size(), clear.size() + reset.size());
  EXPECT_EQ(CREDITS_PANEL.substr(0, clear.size()), clear);
  EXPECT_EQ(CREDITS_PANEL.substr(CREDITS_PANEL.size() - reset.size()), reset);
}

TEST(PanelBytes, HoldNoPercentSignNoLineEndsAndNoSauce) {
  // 0x1A is the DOS end-of-file mark that comes before a SAUCE record, and a zero byte would end
  // the text for any C string function.
  for (const char forbidden : {'%', '\r', '\n', '\x1a', '\0'}) {
    EXPECT_EQ(CREDITS_PANEL.find(forbidden), std::string_view::npos) << "byte " << int{forbidden};
  }
}

TEST(PanelBytes, UseOnlyRowAddressesMovesColoursAndOneClear) {
  int clears = 0;
  for (const Sequence& s : sequences_of(CREDITS_PANEL)) {
    switch (s.final_byte) {
      case 'H':  // a row, from its first column
      case 'C':
        EXPECT_FALSE(s.parameters.empty()) << "ESC[" << s.final_byte;
        // One number only: ESC[7H goes to row 7, column 1, and a C move after it reaches the
        // column.
        EXPECT_EQ(s.parameters.find(';'), std::string::npos) << "ESC[" << s.parameters << s.final_byte;
        break;
      case 'D':
        // A step back is always a single column, written without a count.
        EXPECT_EQ(s.parameters, "");
        break;
      case 'J':
        EXPECT_EQ(s.parameters, "2");
        ++clears;
        break;
      case 'm':
        break;
      default:
        ADD_FAILURE() << "ESC[" << s.parameters << s.final_byte;
    }
  }
  // Since the panel has to open with a clear, this one is it, and nothing drawn is wiped later.
  EXPECT_EQ(clears, 1);
}

TEST(PanelBytes, EachSunIsPlacedByOneStepBack) {
  const std::string_view step_back = "\x1b[D";
  int suns = 0;
  for (std::size_t i = CREDITS_PANEL.find('\x0f'); i != std::string_view::npos;
       i = CREDITS_PANEL.find('\x0f', i + 1)) {
    ++suns;
    // A sun nearer the start than three bytes would make the offset below wrap round.
    ASSERT_GE(i, step_back.size());
    EXPECT_EQ(CREDITS_PANEL.substr(i - step_back.size(), step_back.size()), step_back);
  }
  EXPECT_EQ(suns, 2);
}

}  // namespace
