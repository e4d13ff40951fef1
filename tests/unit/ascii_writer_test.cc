// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The ASCII bulletin: the writer on small templates, then the built-in
// template's lines and the shapes of its skyline, and the lines of the file
// a run writes.

#include "bulletins/ascii_writer.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "bulletins/stamp.h"
#include "bulletins/stamp_field.h"
#include "golden_bulletins.h"
#include "line_ends.h"
#include "texts/texts.h"

namespace {

using namespace std::string_literals;

constexpr Stamp kStamp{"Sun Jan 01 00:00:00 1970"};
const std::string kStampText(kStamp.text());

// The ASCII bulletin the writer makes of `ascii_template` stamped with `stamp`.
std::string ascii_bulletin(std::string_view ascii_template, const Stamp& stamp) {
  return written(stamped_pieces(ascii_template, stamp), kAsciiWriter);
}

// The ASCII bulletin a run writes: the built file with `stamp` in its field.
std::string run_ascii_bulletin(const Stamp& stamp) {
  return joined(stamped_pieces(ASCII_BUILT_FILE, stamp));
}

// The lines of a text, each without its line feed; the text after the last
// line feed, if any, is a line too.
std::vector<std::string> lines_of(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

struct WriterCase {
  const char* what;
  std::string bulletin;
  std::string expected;
};

TEST(AsciiBulletin, WritesDosLineEndsAndOneClosingZero) {
  const WriterCase cases[] = {
      {"two lines", "ab\ncd\n", "ab\r\ncd\r\n\0"s},
      {"an empty first line", "\nx\n", "\r\nx\r\n\0"s},
      {"no line feed", "abc", "abc\0"s},
      {"an empty template", "", "\0"s},
      {"CP437 bytes pass unchanged", "\xb3\xce\xdb\n", "\xb3\xce\xdb\r\n\0"s},
      {"the stamp replaces exactly 24 characters",
       "<@23456789012345678901234>\n", "<"s + kStampText + ">\r\n\0"s},
      {"line feeds around the field", "a\n@23456789012345678901234\nb",
       "a\r\n"s + kStampText + "\r\nb\0"s},
      {"a line feed inside the field is written over",
       "@2345\n789012345678901234x\n", kStampText + "x\r\n\0"s},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ascii_bulletin(c.bulletin, kStamp), c.expected) << c.what;
  }
}

// The writer as the compiler runs it on the templates while it builds
// korvanex: an empty first line, a stamp field and text after the last line
// feed.
constexpr std::string_view kLines = "\nab\n@23456789012345678901234\ncd";
constexpr auto kBuiltFile = ascii_built_file_array<ascii_built_file_size(kLines)>(kLines);
static_assert(std::string_view(kBuiltFile.data(), kBuiltFile.size()) ==
              std::string_view("\r\nab\r\n@23456789012345678901234\r\ncd\0", 35));

TEST(AsciiTemplate, Has23LinesThatFitTheScreen) {
  ASSERT_TRUE(ASCII_TEMPLATE.ends_with('\n'));
  EXPECT_EQ(std::count(ASCII_TEMPLATE.begin(), ASCII_TEMPLATE.end(), '\n'), 23);
  const std::vector<std::string> lines = lines_of(ASCII_TEMPLATE);
  ASSERT_EQ(lines.size(), 23U);
  EXPECT_EQ(lines[0], "");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 78U) << "line " << i + 1;
  }
  // Line 17 reaches the last column the color picture fills before it wraps.
  EXPECT_EQ(lines[16].size(), 78U);
  EXPECT_EQ(ASCII_TEMPLATE.find_first_of("\x1b*\r\0"s), std::string_view::npos);
  EXPECT_EQ(std::count(ASCII_TEMPLATE.begin(), ASCII_TEMPLATE.end(), '@'), 1);
}

TEST(AsciiTemplate, HoldsNoControlCharacterButTheLineFeeds) {
  // A caller's terminal acts on control bytes instead of showing them: a bell,
  // a backspace, a tab, a shift to another character set, DOS's end of file.
  for (std::size_t i = 0; i < ASCII_TEMPLATE.size(); ++i) {
    const auto byte = static_cast<unsigned char>(ASCII_TEMPLATE[i]);
    if (byte == '\n') continue;
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F)
        << "control byte " << static_cast<int>(byte) << " at " << i;
  }
}

TEST(AsciiTemplate, CarriesTheMastCaptionAndRulerOnLines2To4) {
  const std::vector<std::string> lines = lines_of(ASCII_TEMPLATE);
  ASSERT_GE(lines.size(), 4U);
  const std::string mast = std::string(25, ' ') + "\xb3";
  EXPECT_EQ(lines[1], mast);
  EXPECT_EQ(lines[2],
            mast + std::string(12, ' ') + "Last Netmail Transfer Was:");
  EXPECT_EQ(lines[3], mast + std::string(12, ' ') + "@23456789012345678901234");
}

// One cell of the skyline: the byte at a 1-based line and column.
struct ShapeCell {
  const char* what;
  int line;
  int column;
  unsigned char byte;
};

TEST(AsciiTemplate, DrawsTheSkylinesShapesAtTheirColumns) {
  const ShapeCell cells[] = {
      {"mast above its tower", 4, 26, 0xB3},
      {"mast meets the right tower's top", 5, 26, 0xCE},
      {"left tower, left edge of its top", 5, 16, 0xC9},
      {"left tower, right edge of its top", 5, 21, 0xBB},
      {"gap between the twin towers", 5, 22, ' '},
      {"right tower, left edge of its top", 5, 23, 0xC9},
      {"right tower, right edge of its top", 5, 28, 0xBB},
      {"left tower lattice", 12, 16, 0xCC},
      {"left tower lattice, right side", 12, 21, 0xB9},
      {"right tower lattice", 12, 23, 0xCC},
      {"right tower lattice, right side", 12, 28, 0xB9},
      {"twin towers reach the bottom line", 23, 16, 0xBA},
      {"right tower at the bottom line", 23, 28, 0xBA},
      {"nothing beside the slim building's mast", 6, 30, ' '},
      {"slim building's mast", 6, 31, 0xB3},
      {"nothing beside the slim building's mast", 6, 32, ' '},
      {"slim building's roof, left", 7, 29, 0xDC},
      {"slim building's roof, right", 7, 33, 0xDC},
      {"slim building's left wall", 8, 29, 0xDE},
      {"slim building's right wall", 8, 33, 0xDD},
      {"nothing above the slim building's roof", 6, 29, ' '},
      {"light on the stepped tower", 10, 8, 0xFE},
      {"sky beside the light", 10, 7, ' '},
      {"sky beside the light", 10, 9, ' '},
      {"stepped tower's first step", 11, 8, 0xDB},
      {"stepped tower, left foot", 16, 4, 0xDC},
      {"stepped tower, right foot", 16, 12, 0xDC},
      {"stepped tower's left wall", 20, 4, 0xDB},
      {"stepped tower's right wall", 20, 12, 0xDB},
      {"left pylon top", 16, 48, 0xDC},
      {"left pylon top", 16, 49, 0xDC},
      {"right pylon top", 16, 69, 0xDC},
      {"right pylon top", 16, 70, 0xDC},
      {"left pylon", 18, 48, 0xDB},
      {"right pylon", 18, 70, 0xDB},
      {"left pylon at the deck", 20, 49, 0xDB},
      {"right pylon at the deck", 20, 69, 0xDB},
      {"deck between the pylons", 20, 59, 0xCD},
      {"cable at the middle of the span", 19, 59, 0xDC},
      {"left pylon in the water", 23, 48, 0xB2},
      {"left pylon in the water", 23, 49, 0xB2},
      {"right pylon in the water", 23, 69, 0xB2},
      {"right pylon in the water", 23, 70, 0xB2},
  };
  const std::vector<std::string> lines = lines_of(ASCII_TEMPLATE);
  ASSERT_EQ(lines.size(), 23U);
  for (const auto& c : cells) {
    const std::string& line = lines[static_cast<std::size_t>(c.line - 1)];
    const auto index = static_cast<std::size_t>(c.column - 1);
    const unsigned char got =
        index < line.size() ? static_cast<unsigned char>(line[index]) : ' ';
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.byte))
        << c.what << " at line " << c.line << ", column " << c.column;
  }
}

TEST(AsciiTemplate, DrawsNothingAboveTheTwinTowersOrTheLight) {
  const std::vector<std::string> lines = lines_of(ASCII_TEMPLATE);
  ASSERT_EQ(lines.size(), 23U);
  // Above their tops only the mast stands: the towers begin on line 5.
  for (int line = 1; line <= 4; ++line) {
    const std::string& text = lines[static_cast<std::size_t>(line - 1)];
    for (int column = 16; column <= 28; ++column) {
      const auto index = static_cast<std::size_t>(column - 1);
      const char got = index < text.size() ? text[index] : ' ';
      EXPECT_EQ(got, column == 26 && line >= 2 ? '\xb3' : ' ')
          << line << ":" << column;
    }
  }
  // The light is the top of the stepped tower: columns 4 to 12 hold nothing
  // else above it.
  for (int line = 5; line <= 10; ++line) {
    const std::string& text = lines[static_cast<std::size_t>(line - 1)];
    for (int column = 4; column <= 12; ++column) {
      if (line == 10 && column == 8) continue;
      const auto index = static_cast<std::size_t>(column - 1);
      const char got = index < text.size() ? text[index] : ' ';
      EXPECT_TRUE(got == ' ' || got == '\xfa') << line << ":" << column;
    }
  }
}

TEST(AsciiBulletinFile, HasTheTemplatesLinesWithDosLineEnds) {
  const std::string file = run_ascii_bulletin(kStamp);
  EXPECT_EQ(file.size(), ASCII_TEMPLATE.size() + 23 + 1);
  EXPECT_TRUE(file.starts_with("\r\n"));
  EXPECT_TRUE(file.ends_with("\r\n\0"s));
  EXPECT_EQ(std::count(file.begin(), file.end(), '\0'), 1);
  expect_dos_line_ends(file);
  EXPECT_EQ(file.find('@'), std::string::npos);
}

TEST(AsciiBulletinFile, CoversTheWholeRulerWithTheStamp) {
  const std::string file = run_ascii_bulletin(kStamp);
  std::string lines_only = file;
  lines_only.erase(std::remove(lines_only.begin(), lines_only.end(), '\r'),
                   lines_only.end());
  const std::vector<std::string> lines = lines_of(lines_only);
  ASSERT_GE(lines.size(), 4U);
  EXPECT_EQ(lines[3], std::string(25, ' ') + "\xb3" + std::string(12, ' ') +
                          kStampText);
  // Every other line is the template's own.
  const std::vector<std::string> template_lines = lines_of(ASCII_TEMPLATE);
  ASSERT_EQ(lines.size(), 24U);  // the 23 lines and the closing zero
  EXPECT_EQ(lines.back(), "\0"s);
  for (std::size_t i = 0; i < template_lines.size(); ++i) {
    if (i != 3) {
      EXPECT_EQ(lines[i], template_lines[i]) << "line " << i + 1;
    }
  }
}

}  // namespace
