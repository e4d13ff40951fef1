// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The built files: what each bulletin's writer makes of its template while
// korvanex is built, and the file a run writes from it with the stamp in
// place, compared with the golden bulletins.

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
#include "texts/texts.h"

namespace {

// One bulletin: its template, its built file, its golden file, its writer
// and the size the compiler works out for a template.
struct BuiltBulletin {
  const char* name;
  std::string_view bulletin;
  std::string_view built_file;
  std::string_view golden;
  std::string (*write)(const FieldPieces&);
  std::size_t (*size)(std::string_view);
  // Small templates: an empty one, and the writer's marks or line feeds at
  // the start, side by side and with text after the last.
  std::string_view small[3];
};

const BuiltBulletin kBulletins[] = {
    {"color", COLOR_TEMPLATE, COLOR_BUILT_FILE, GOLDEN_COLOR_BULLETIN,
     [](const FieldPieces& pieces) { return written(pieces, kColorWriter); },
     &color_built_file_size,
     {"", "*", "*ab**cd*e@23456789012345678901234"}},
    {"ASCII", ASCII_TEMPLATE, ASCII_BUILT_FILE, GOLDEN_ASCII_BULLETIN,
     [](const FieldPieces& pieces) { return written(pieces, kAsciiWriter); },
     &ascii_built_file_size,
     {"", "\n", "\nab\n\n@23456789012345678901234\ncd"}},
};

constexpr Stamp kStamps[] = {Stamp("Sun Jan 01 00:00:00 1970"),
                             Stamp("Fri Jun 05 09:03:07 2026"),
                             Stamp("??? ??? -1 -1:-1:-1 -100")};

TEST(BuiltFile, SizeIsTheSizeOfTheWritersFile) {
  for (const BuiltBulletin& b : kBulletins) {
    SCOPED_TRACE(b.name);
    EXPECT_EQ(b.size(b.bulletin), b.write(field_pieces(b.bulletin)).size());
    for (const std::string_view bulletin : b.small) {
      EXPECT_EQ(b.size(bulletin), b.write(field_pieces(bulletin)).size()) << bulletin;
    }
  }
}

TEST(BuiltFile, StampedIsTheWritersFileOfTheStampedTemplate) {
  // A stamp holds nothing a writer acts on, so the run, which stamps the
  // built file, writes what the writer makes of the stamped template.
  for (const BuiltBulletin& b : kBulletins) {
    SCOPED_TRACE(b.name);
    for (const Stamp& stamp : kStamps) {
      EXPECT_EQ(joined(stamped_pieces(b.built_file, stamp)),
                b.write(stamped_pieces(b.bulletin, stamp)))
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
    for (const std::string_view bulletin : b.small) {
      EXPECT_NO_THROW(check_field_passes_whole(bulletin)) << bulletin;
    }
  }
}

}  // namespace
