// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The built files: what each bulletin's writer makes of its template while
// korvanex is built, and the file a run writes from it with the stamp in
// place, compared with the golden bulletins and the layout table.

#include "bulletins/built_file.h"

#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "bulletins/ascii_writer.h"
#include "bulletins/color_writer.h"
#include "bulletins/stamp.h"
#include "bulletins/stamp_field.h"
#include "golden_bulletins.h"
#include "golden_layout.h"
#include "texts/texts.h"

namespace {

// A small template and the file its writer makes of it, the field left as
// it stands.
struct SmallTemplate {
  std::string_view text;
  std::string_view file;
};

// One bulletin: its template, its built file, its golden file and the
// layout table's entry for that file's size, its writer and the size the
// compiler works out for a template.
struct BuiltBulletin {
  const char* name;
  std::string_view bulletin;
  std::string_view built_file;
  std::string_view golden;
  const char* file_bytes;
  std::string (*write)(const FieldPieces&);
  std::size_t (*size)(std::string_view);
  // Small templates: an empty one, and the writer's marks or line feeds at
  // the start, side by side and with text after the last.
  SmallTemplate small[3];
};

using std::string_view_literals::operator""sv;

const BuiltBulletin kBulletins[] = {
    {"color", COLOR_TEMPLATE, COLOR_BUILT_FILE, GOLDEN_COLOR_BULLETIN, "color.file_bytes",
     [](const FieldPieces& pieces) { return written(pieces, kColorWriter); },
     &color_built_file_size,
     {{"", ""},
      {"*", ""},
      {"*ab**cd*e@23456789012345678901234", "ab\r\ncd\r\ne@23456789012345678901234\r\n"}}},
    {"ASCII", ASCII_TEMPLATE, ASCII_BUILT_FILE, GOLDEN_ASCII_BULLETIN, "ascii.file_bytes",
     [](const FieldPieces& pieces) { return written(pieces, kAsciiWriter); },
     &ascii_built_file_size,
     {{"", "\0"sv},
      {"\n", "\r\n\0"sv},
      {"\nab\n\n@23456789012345678901234\ncd",
       "\r\nab\r\n\r\n@23456789012345678901234\r\ncd\0"sv}}},
};

constexpr Stamp kStamps[] = {Stamp("Sun Jan 01 00:00:00 1970"),
                             Stamp("Fri Jun 05 09:03:07 2026"),
                             Stamp("??? ??? -1 -1:-1:-1 -100")};

TEST(BuiltFile, SizeIsTheSizeOfTheFile) {
  for (const BuiltBulletin& b : kBulletins) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.size(b.bulletin), static_cast<std::size_t>(layout_number(b.file_bytes)));
    EXPECT_EQ(b.size(b.bulletin), b.golden.size());
    for (const SmallTemplate& small : b.small) {
      EXPECT_EQ(b.size(small.text), small.file.size()) << small.text;
      EXPECT_EQ(b.write(field_pieces(small.text)), small.file) << small.text;
    }
  }
}

TEST(BuiltFile, WritersFileOfTheStampedTemplateIsTheGoldenFile) {
  // A stamp holds nothing a writer acts on, so the run, which stamps the
  // built file, writes what the writer makes of the stamped template: the
  // golden file with that stamp.
  for (const BuiltBulletin& b : kBulletins) {
    SCOPED_TRACE(b.name);
    for (const Stamp& stamp : kStamps) {
      EXPECT_EQ(b.write(stamped_pieces(b.bulletin, stamp)),
                golden_with_stamp(b.golden, stamp.text()))
          << stamp.text();
    }
  }
}

TEST(BuiltFile, StampedWithTheGoldenStampIsTheGoldenFile) {
  for (const BuiltBulletin& b : kBulletins) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(joined(stamped_pieces(b.built_file, kGoldenStamp)), b.golden);
    // Another stamp changes the stamp's 24 bytes and nothing else.
    for (const Stamp& stamp : kStamps) {
      EXPECT_EQ(joined(stamped_pieces(b.built_file, stamp)),
                golden_with_stamp(b.golden, stamp.text()))
          << stamp.text();
    }
  }
}

TEST(BuiltFile, IsRefusedForAFieldHoldingWhatAWriterActsOn) {
  // Such a field would not lie whole in the file, where the run puts the
  // stamp; the compiler refuses it, as a throw is no constant expression.
  for (const char* field : {"a@2345*789012345678901234b", "a@2345\n789012345678901234b",
                            "a@2345@789012345678901234b", "a@2345\r789012345678901234b"}) {
    EXPECT_ANY_THROW(check_field_passes_whole(field)) << field;
  }
  for (const BuiltBulletin& b : kBulletins) {
    EXPECT_NO_THROW(check_field_passes_whole(b.bulletin)) << b.name;
    for (const SmallTemplate& small : b.small) {
      EXPECT_NO_THROW(check_field_passes_whole(small.text)) << small.text;
    }
  }
}

}  // namespace
