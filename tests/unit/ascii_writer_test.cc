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
#include "golden_layout.h"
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

// The byte at a 1-based line and column of `lines`, a space beyond the end
// of a line.
unsigned char byte_at(const std::vector<std::string>& lines, int line, int column) {
  const std::string& text = lines[static_cast<std::size_t>(line - 1)];
  const auto index = static_cast<std::size_t>(column - 1);
  return index < text.size() ? static_cast<unsigned char>(text[index]) : ' ';
}

// `count` spaces.
std::string spaces(int count) { return std::string(static_cast<std::size_t>(count), ' '); }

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

TEST(AsciiTemplate, HasItsLinesThatFitTheScreen) {
  const int line_count = layout_number("ascii.lines");
  const auto line_max = static_cast<std::size_t>(layout_number("ascii.line_max"));
  const int full_line = layout_number("ascii.full_line");
  EXPECT_EQ(ASCII_TEMPLATE.size(),
            static_cast<std::size_t>(layout_number("ascii.template_bytes")));
  ASSERT_TRUE(ASCII_TEMPLATE.ends_with('\n'));
  EXPECT_EQ(std::count(ASCII_TEMPLATE.begin(), ASCII_TEMPLATE.end(), '\n'), line_count);
  const std::vector<std::string> lines = lines_of(ASCII_TEMPLATE);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(line_count));
  EXPECT_EQ(lines[0], "");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), line_max) << "line " << i + 1;
  }
  // This line reaches the last column the color picture fills before it
  // wraps.
  ASSERT_TRUE(full_line >= 1 && full_line <= line_count) << full_line;
  EXPECT_EQ(lines[static_cast<std::size_t>(full_line - 1)].size(), line_max);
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

TEST(AsciiTemplate, CarriesTheMastCaptionAndRulerOnTheMastsLines) {
  const std::vector<std::string> lines = lines_of(ASCII_TEMPLATE);
  const std::vector<int> mast = layout_numbers("ascii.mast", 3);
  const std::vector<int> caption = layout_numbers("ascii.caption", 2);
  const std::vector<int> stamp = layout_numbers("ascii.stamp", 2);
  // The mast alone on its first line, the caption beside it on the next and
  // the stamp field on its last.
  ASSERT_EQ(caption[0], mast[1] + 1);
  ASSERT_EQ(stamp[0], mast[2]);
  ASSERT_GE(lines.size(), static_cast<std::size_t>(mast[2]));
  ASSERT_GE(mast[1], 1);
  const std::string mast_line = spaces(mast[0] - 1) + "\xb3";
  EXPECT_EQ(lines[static_cast<std::size_t>(mast[1] - 1)], mast_line);
  EXPECT_EQ(lines[static_cast<std::size_t>(caption[0] - 1)],
            mast_line + spaces(caption[1] - mast[0] - 1) + "Last Netmail Transfer Was:");
  EXPECT_EQ(lines[static_cast<std::size_t>(stamp[0] - 1)],
            mast_line + spaces(stamp[1] - mast[0] - 1) + "@23456789012345678901234");
}

TEST(AsciiTemplate, DrawsTheSkylinesShapesAtTheirColumns) {
  const std::vector<LayoutCell> cells = layout_cells("ascii.cell");
  EXPECT_FALSE(cells.empty());
  const std::vector<std::string> lines = lines_of(ASCII_TEMPLATE);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(layout_number("ascii.lines")));
  for (const LayoutCell& c : cells) {
    ASSERT_TRUE(c.line >= 1 && static_cast<std::size_t>(c.line) <= lines.size() &&
                c.column >= 1)
        << c.what;
    EXPECT_EQ(static_cast<int>(byte_at(lines, c.line, c.column)), static_cast<int>(c.byte))
        << c.what << " at line " << c.line << ", column " << c.column;
  }
}

TEST(AsciiTemplate, DrawsNothingAboveTheTwinTowersOrTheLight) {
  const std::vector<std::string> lines = lines_of(ASCII_TEMPLATE);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(layout_number("ascii.lines")));
  const std::vector<int> towers = layout_numbers("ascii.twin_towers", 3);
  const std::vector<int> mast = layout_numbers("ascii.mast", 3);
  // Above their tops only the mast stands.
  ASSERT_LE(towers[2], static_cast<int>(lines.size()));
  for (int line = 1; line < towers[2]; ++line) {
    for (int column = towers[0]; column <= towers[1]; ++column) {
      const bool on_mast = column == mast[0] && line >= mast[1];
      EXPECT_EQ(byte_at(lines, line, column), on_mast ? 0xB3 : ' ') << line << ":" << column;
    }
  }
  // The light is the top of the stepped tower: the tower's columns hold
  // nothing else above it.
  const std::vector<int> light = layout_numbers("ascii.light", 2);
  const std::vector<int> tower = layout_numbers("ascii.stepped_tower", 2);
  ASSERT_LE(light[0], static_cast<int>(lines.size()));
  for (int line = 1; line <= light[0]; ++line) {
    for (int column = tower[0]; column <= tower[1]; ++column) {
      if (line == light[0] && column == light[1]) continue;
      const unsigned char got = byte_at(lines, line, column);
      EXPECT_TRUE(got == ' ' || got == 0xFA) << line << ":" << column;
    }
  }
}

TEST(AsciiBulletinFile, HasTheTemplatesLinesWithDosLineEnds) {
  const std::string file = run_ascii_bulletin(kStamp);
  const auto line_count = static_cast<std::size_t>(layout_number("ascii.lines"));
  EXPECT_EQ(file.size(), ASCII_TEMPLATE.size() + line_count + 1);
  EXPECT_EQ(file.size(), static_cast<std::size_t>(layout_number("ascii.file_bytes")));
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
  const std::vector<int> mast = layout_numbers("ascii.mast", 3);
  const std::vector<int> stamp = layout_numbers("ascii.stamp", 2);
  ASSERT_TRUE(stamp[0] >= 1 && lines.size() >= static_cast<std::size_t>(stamp[0]));
  const auto stamp_index = static_cast<std::size_t>(stamp[0] - 1);
  EXPECT_EQ(lines[stamp_index],
            spaces(mast[0] - 1) + "\xb3" + spaces(stamp[1] - mast[0] - 1) + kStampText);
  // Every other line is the template's own.
  const std::vector<std::string> template_lines = lines_of(ASCII_TEMPLATE);
  // The template's lines and the closing zero.
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(layout_number("ascii.lines")) + 1);
  EXPECT_EQ(lines.back(), "\0"s);
  for (std::size_t i = 0; i < template_lines.size(); ++i) {
    if (i != stamp_index) {
      EXPECT_EQ(lines[i], template_lines[i]) << "line " << i + 1;
    }
  }
}

}  // namespace
