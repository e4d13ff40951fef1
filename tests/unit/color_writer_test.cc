// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The color bulletin: the writer on small templates, then the built-in
// template's layout, and the lines of the file a run writes.

#include "bulletins/color_writer.h"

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

constexpr Stamp kStamp{"Fri Jun 05 09:03:07 2026"};
const std::string kStampText(kStamp.text());
const std::string kEsc = "\x1b[";

// The runs of a text between the bytes `separator`, empty runs included.
std::vector<std::string> split_at(std::string_view text, char separator) {
  std::vector<std::string> runs;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    runs.emplace_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return runs;
    start = end + 1;
  }
}

// The color bulletin the writer makes of `bulletin` stamped with `stamp`.
std::string color_bulletin(std::string_view bulletin, const Stamp& stamp) {
  return written(stamped_pieces(bulletin, stamp), kColorWriter);
}

// The color bulletin a run writes: the built file with `stamp` in its field.
std::string run_color_bulletin(const Stamp& stamp) {
  return joined(stamped_pieces(COLOR_BUILT_FILE, stamp));
}

struct WriterCase {
  const char* what;
  std::string bulletin;
  std::string expected;
};

TEST(ColorBulletin, CutsSmallTemplatesIntoLines) {
  const std::string field = "@23456789012345678901234";
  const WriterCase cases[] = {
      {"two pieces", "ab*cd*", "ab\r\ncd\r\n"},
      {"adjacent marks give no empty line", "ab**cd*", "ab\r\ncd\r\n"},
      {"a run of marks", "ab***cd***", "ab\r\ncd\r\n"},
      {"a mark at the very start", "*ab*", "ab\r\n"},
      {"text after the last mark is a piece", "ab*cd", "ab\r\ncd\r\n"},
      {"no mark at all", "abc", "abc\r\n"},
      {"nothing but marks", "***", ""},
      {"an empty template", "", ""},
      {"bytes pass unchanged", "\x1b[1;5;32m\xfe\xb3*\x1b[0m*",
       "\x1b[1;5;32m\xfe\xb3\r\n\x1b[0m\r\n"},
      {"the stamp replaces exactly 24 characters", "x" + field + "y*z*",
       "x"s + kStampText + "y\r\nz\r\n"},
      {"a stamp field cut from the next mark by nothing", field + "*",
       kStampText + "\r\n"},
      {"only the first @ receives the stamp", "<" + field + ">*@*",
       "<"s + kStampText + ">\r\n@\r\n"},
      {"a mark just before the field", "ab*" + field + "*",
       "ab\r\n"s + kStampText + "\r\n"},
      {"a line runs on through the stamp", "ab" + field + "cd*",
       "ab"s + kStampText + "cd\r\n"},
      {"a mark inside the field is written over", "a@2345*789012345678901234b*",
       "a"s + kStampText + "b\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(color_bulletin(c.bulletin, kStamp), c.expected) << c.what;
  }
}

// The writer as the compiler runs it on the templates while it builds
// korvanex: marks at the start, side by side and text after the last one.
constexpr std::string_view kMarked = "*ab**cd*e@23456789012345678901234";
constexpr auto kBuiltFile = color_built_file_array<color_built_file_size(kMarked)>(kMarked);
static_assert(std::string_view(kBuiltFile.data(), kBuiltFile.size()) ==
              "ab\r\ncd\r\ne@23456789012345678901234\r\n");

// ESC[<row>H, the start of a row.
std::string row_address(int row) { return kEsc + std::to_string(row) + "H"; }

// ESC[<n>C, `n` columns to the right.
std::string right(int n) { return kEsc + std::to_string(n) + "C"; }

// ESC[<attributes>m with the attributes of the layout's entry `name`.
std::string attributes(std::string_view name) {
  std::string joined;
  for (const int attribute : layout_numbers(name)) {
    if (!joined.empty()) joined += ';';
    joined += std::to_string(attribute);
  }
  return kEsc + joined + "m";
}

// The caption and the stamp field, as the first bytes of the template: the
// mast on its first row, beside it the caption on the next row and the
// stamp field on the mast's last row.
std::string caption_rows() {
  const std::vector<int> mast = layout_numbers("color.mast", 3);
  const std::vector<int> caption = layout_numbers("color.caption", 2);
  const std::vector<int> stamp = layout_numbers("color.stamp", 2);
  const int mast_column = mast[0];
  EXPECT_EQ(caption[0], mast[1] + 1);
  EXPECT_EQ(stamp[0], mast[2]);
  return attributes("color.screen_attributes") + kEsc + "2J" + row_address(mast[1]) +
         right(mast_column - 1) + attributes("color.mast_attributes") + "\xb3" +
         row_address(caption[0]) + right(mast_column - 1) + "\xb3" +
         right(caption[1] - mast_column - 1) + attributes("color.caption_attributes") +
         "Last Netmail Transfer Was:" + "*" + row_address(stamp[0]) + right(mast_column - 1) +
         attributes("color.stamp_row_mast_attributes") + "\xb3" +
         right(stamp[1] - mast_column - 1) + attributes("color.stamp_attributes") + "@" +
         std::string(static_cast<std::size_t>(layout_number("color.field_spaces")), ' ');
}

TEST(BulletinTemplate, BeginsWithTheCaptionRowsByteForByte) {
  const std::string rows = caption_rows();
  ASSERT_GE(COLOR_TEMPLATE.size(), rows.size());
  EXPECT_EQ(COLOR_TEMPLATE.substr(0, rows.size()), rows);
}

TEST(BulletinTemplate, HoldsNoLineEndOneStampFieldAndItsMarks) {
  EXPECT_EQ(COLOR_TEMPLATE.find_first_of("\r\n"s), std::string_view::npos);
  EXPECT_EQ(std::count(COLOR_TEMPLATE.begin(), COLOR_TEMPLATE.end(), '@'), 1);
  EXPECT_EQ(std::count(COLOR_TEMPLATE.begin(), COLOR_TEMPLATE.end(), '*'),
            layout_number("color.marks"));
  EXPECT_EQ(COLOR_TEMPLATE.find('\0'), std::string_view::npos);
  EXPECT_EQ(COLOR_TEMPLATE.size(),
            static_cast<std::size_t>(layout_number("color.template_bytes")));
}

TEST(BulletinTemplate, HoldsNoControlCharacterButEsc) {
  // A caller's terminal acts on control bytes instead of showing them: a bell,
  // a backspace, a tab, a shift to another character set, DOS's end of file.
  for (std::size_t i = 0; i < COLOR_TEMPLATE.size(); ++i) {
    const auto byte = static_cast<unsigned char>(COLOR_TEMPLATE[i]);
    if (byte == 0x1B) continue;
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7F)
        << "control byte " << static_cast<int>(byte) << " at " << i;
  }
}

TEST(BulletinTemplate, CutsIntoPiecesThatFitALineAndALongerOneForTheStamp) {
  const std::vector<std::string> runs = split_at(COLOR_TEMPLATE, '*');
  // The template ends with a mark: nothing follows it, no empty run before it.
  ASSERT_EQ(runs.size(), static_cast<std::size_t>(layout_number("color.marks")) + 1);
  EXPECT_EQ(runs.back(), "");
  const auto stamp_piece = static_cast<std::size_t>(layout_number("color.stamp_piece"));
  const auto stamp_piece_bytes =
      static_cast<std::size_t>(layout_number("color.stamp_piece_bytes"));
  const auto piece_max_bytes =
      static_cast<std::size_t>(layout_number("color.piece_max_bytes"));
  for (std::size_t i = 0; i + 1 < runs.size(); ++i) {
    EXPECT_FALSE(runs[i].empty()) << "empty run before mark " << i + 1;
    if (i + 1 == stamp_piece) {
      EXPECT_EQ(runs[i].size(), stamp_piece_bytes) << "the stamp's piece";
      EXPECT_NE(runs[i].find('@'), std::string::npos);
    } else {
      EXPECT_LE(runs[i].size(), piece_max_bytes) << "piece " << i + 1;
    }
  }
}

// How a break mark sits in the template.
enum class MarkKind { kWrapped, kBeforeRowAddress, kFinal, kLoose };

// How each break mark of the color template sits, in order, as the rules
// of tests/golden/golden_rules.py find it (color.mark_kinds); a word the
// table should not hold fails the calling test and is taken as kLoose.
std::vector<MarkKind> mark_kinds() {
  std::vector<MarkKind> kinds;
  for (const std::string& word : split_at(layout_text("color.mark_kinds"), ' ')) {
    if (word == "wrapped") {
      kinds.push_back(MarkKind::kWrapped);
    } else if (word == "row") {
      kinds.push_back(MarkKind::kBeforeRowAddress);
    } else if (word == "final") {
      kinds.push_back(MarkKind::kFinal);
    } else {
      EXPECT_EQ(word, "loose") << "color.mark_kinds holds a word for no kind of mark";
      kinds.push_back(MarkKind::kLoose);
    }
  }
  return kinds;
}

TEST(BulletinTemplate, EveryMarkMovesNothingOnTheScreen) {
  std::vector<std::size_t> marks;
  for (std::size_t at = COLOR_TEMPLATE.find('*'); at != std::string_view::npos;
       at = COLOR_TEMPLATE.find('*', at + 1)) {
    marks.push_back(at);
  }
  ASSERT_EQ(marks.size(), static_cast<std::size_t>(layout_number("color.marks")));
  const std::vector<MarkKind> kinds = mark_kinds();
  ASSERT_EQ(kinds.size(), marks.size()) << "color.mark_kinds names a kind for each mark";
  int wrapped = 0;
  int before_row = 0;
  int final_mark = 0;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    switch (kinds[i]) {
      case MarkKind::kWrapped:
        ++wrapped;
        break;
      case MarkKind::kBeforeRowAddress:
        ++before_row;
        break;
      case MarkKind::kFinal:
        ++final_mark;
        break;
      case MarkKind::kLoose:
        ADD_FAILURE() << "mark " << i + 1 << " at byte " << marks[i]
                      << " is neither wrapped nor before a row address";
    }
  }
  EXPECT_EQ(wrapped, layout_number("color.wrapped_marks"));
  EXPECT_EQ(before_row, layout_number("color.marks_before_row"));
  EXPECT_EQ(final_mark, layout_number("color.final_marks"));
  // The first mark ends the caption and stands before the stamp's row.
  EXPECT_TRUE(COLOR_TEMPLATE.substr(0, marks[0]).ends_with("Transfer Was:"));
  EXPECT_TRUE(COLOR_TEMPLATE.substr(marks[0] + 1)
                  .starts_with(row_address(layout_numbers("color.stamp", 2)[0])));
  EXPECT_EQ(kinds.back(), MarkKind::kFinal);
}

TEST(ColorBulletinFile, HasOneLinePerPieceWithTheStampOnTheSecond) {
  const std::string file = run_color_bulletin(kStamp);
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = file.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(file.substr(start, end - start));
  }
  EXPECT_EQ(start, file.size()) << "bytes after the last line end";
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(layout_number("color.marks")));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_FALSE(lines[i].empty()) << "empty line " << i + 1;
  }
  EXPECT_TRUE(lines[0].ends_with("Last Netmail Transfer Was:"));
  const auto stamp_line = static_cast<std::size_t>(layout_number("color.stamp_piece"));
  ASSERT_TRUE(stamp_line >= 1 && stamp_line <= lines.size()) << stamp_line;
  const std::string behind(
      static_cast<std::size_t>(layout_number("color.spaces_behind_stamp")), ' ');
  EXPECT_NE(lines[stamp_line - 1].find(kStampText + behind), std::string::npos);
}

TEST(ColorBulletinFile, KeepsOnlyTheBytesACallerShouldSee) {
  const std::string file = run_color_bulletin(kStamp);
  // Each mark becomes a two-byte line end.
  const auto marks = static_cast<std::size_t>(layout_number("color.marks"));
  EXPECT_EQ(file.size(), COLOR_TEMPLATE.size() - marks + 2 * marks);
  EXPECT_EQ(file.size(), static_cast<std::size_t>(layout_number("color.file_bytes")));
  EXPECT_EQ(file.find('*'), std::string::npos);
  EXPECT_EQ(file.find('@'), std::string::npos);
  EXPECT_EQ(file.find('\0'), std::string::npos)
      << "a zero byte ends the file early for boards that read it as C text";
  EXPECT_TRUE(file.ends_with("\x1b[0m\r\n"));
  expect_dos_line_ends(file);
}

}  // namespace
