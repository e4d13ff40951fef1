// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "bulletins/color_writer.h"

#include "texts/texts.h"

std::string color_bulletin(std::string_view bulletin, std::string_view stamp) {
  std::string file;
  // Room for a line end in place of a mark in every 16 bytes, and the last.
  file.reserve(bulletin.size() + bulletin.size() / 16 + 2);
  // The template is read as stamped, without copying it first, and goes in
  // whole runs between its marks, not a byte at a time.
  cut_at_marks(
      stamped_pieces(bulletin, stamp),
      [&file](std::string_view run) { file.append(run); },
      [&file] { file.append("\r\n"); });
  return file;
}

BulletinFile built_in_color_bulletin(std::string_view stamp) {
  // The template's stamp field holds no mark, so it lies whole on one line of
  // the file; a stamp with a mark in it would cut that line, and only the
  // writer itself can do that.
  if (stamp.substr(0, kStampLength).find(tokensep) != std::string_view::npos) {
    return BulletinFile(color_bulletin(BULLETIN, stamp));
  }
  return BulletinFile(stamped_pieces(BULLETIN_FILE, stamp));
}
