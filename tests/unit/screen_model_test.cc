// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "screen_model.h"

#include <gtest/gtest.h>

namespace {

// The model itself must be right, or every picture test built on it is moot.
TEST(ScreenModel, PlacesMovesAndColoursLikeTheDosConsole) {
  Screen screen;
  screen.feed("\x1b[40m\x1b[2J\x1b[3;5Hab\x1b[2Cc\x1b[D\x1b[1;5;32md");
  EXPECT_EQ(screen.text(3, 5, 10), "ab  d ");
  EXPECT_EQ(screen.at(3, 9), (Cell{'d', 2, 0, true, true}));
  EXPECT_EQ(screen.at(3, 5), (Cell{'a', 7, 0, false, false}));
  EXPECT_EQ(screen.row(), 3);
  EXPECT_EQ(screen.column(), 10);

  // Save, move by line ends, restore: nothing moved.
  screen.feed("\x1b[s\r\n\r\n\x1b[ux");
  EXPECT_EQ(screen.at(3, 10).ch, 'x');

  // A character in column 80 wraps the cursor at once.
  screen.feed("\x1b[0m\x1b[7H\x1b[79Cz");
  EXPECT_EQ(screen.at(7, 80).ch, 'z');
  EXPECT_EQ(screen.row(), 8);
  EXPECT_EQ(screen.column(), 1);

  // Moves stop at the edges; ESC[H alone is home.
  screen.feed("\x1b[200C\x1b[200D\x1b[H");
  EXPECT_EQ(screen.row(), 1);
  EXPECT_EQ(screen.column(), 1);
  EXPECT_TRUE(screen.problems().empty());
}

TEST(ScreenModel, ClearsWithTheCurrentBackgroundAndReportsTheUnknown) {
  Screen screen;
  screen.feed("\x1b[44m\x1b[2J");
  EXPECT_EQ(screen.at(25, 80), (Cell{' ', 7, 4, false, false}));
  screen.feed("\x1b[31;44m\x1b[4h\x1b[7m");
  EXPECT_EQ(screen.problems().size(), 2U);
}

TEST(ScreenModel, ScrollsAtTheBottom) {
  Screen screen;
  screen.feed("\x1b[1Htop\x1b[25Hbottom\r\n");
  EXPECT_EQ(screen.text(24, 1, 6), "bottom");
  EXPECT_EQ(screen.text(1, 1, 3), "   ");
}

}  // namespace
