// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "bulletins/ascii_writer.h"

#include "texts/texts.h"

std::string ascii_bulletin(std::string_view bulletin_asc,
                           std::string_view stamp) {
  std::string file;
  // Room for a CR before a line feed in every 16 bytes, and the zero.
  file.reserve(bulletin_asc.size() + bulletin_asc.size() / 16 + 1);
  // The template is read as stamped, without copying it first, and goes in
  // whole lines, not a byte at a time.
  cut_at_line_feeds(
      stamped_pieces(bulletin_asc, stamp),
      [&file](std::string_view run) { file.append(run); },
      [&file] { file.append("\r\n"); });
  file += '\0';
  return file;
}

BulletinFile built_in_ascii_bulletin(std::string_view stamp) {
  // The template's stamp field holds no line feed, so it lies whole on one
  // line of the file; a stamp with a line feed in it would need a CR put
  // before it, and only the writer itself does that.
  if (stamp.substr(0, kStampLength).find('\n') != std::string_view::npos) {
    return BulletinFile(ascii_bulletin(BULLETIN_ASC, stamp));
  }
  return BulletinFile(stamped_pieces(BULLETIN_ASC_FILE, stamp));
}
