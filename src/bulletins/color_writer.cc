// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "bulletins/color_writer.h"

#include "bulletins/stamp.h"

namespace {

static_assert(tokensep.size() == 1, "the break mark is looked for as a byte");

// Appends `text` to `file` cut at its break marks: each run of bytes between
// marks goes in whole, and a mark ends the line that is open with CR LF.
// `line_open` tells whether the file's last line still waits for its line
// end; it carries over from one call to the next, as a line of the stamped
// template may begin in one of its pieces and end in another.
void append_cut_at_marks(std::string& file, std::string_view text,
                         bool& line_open) {
  const char mark_byte = tokensep.front();
  std::size_t start = 0;
  for (std::size_t mark = text.find(mark_byte); mark != std::string_view::npos;
       mark = text.find(mark_byte, start)) {
    if (mark > start) {
      file.append(text.substr(start, mark - start));
      line_open = true;
    }
    if (line_open) {
      file.append("\r\n");
      line_open = false;
    }
    start = mark + 1;
  }
  if (start < text.size()) {
    file.append(text.substr(start));
    line_open = true;
  }
}

}  // namespace

std::string color_bulletin(std::string_view bulletin, std::string_view stamp) {
  // The template is read as stamped without copying it first.
  const StampedPieces stamped = stamped_pieces(bulletin, stamp);

  std::string file;
  // Room for a line end in place of a mark in every 16 bytes, and the last.
  file.reserve(bulletin.size() + bulletin.size() / 16 + 2);
  bool line_open = false;
  append_cut_at_marks(file, stamped.before, line_open);
  append_cut_at_marks(file, stamped.stamp, line_open);
  append_cut_at_marks(file, stamped.after, line_open);
  if (line_open) file.append("\r\n");
  return file;
}
