// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "bulletins/color_writer.h"

#include "bulletins/stamp.h"

std::string color_bulletin(std::string_view bulletin, std::string_view stamp) {
  std::string stamped(bulletin);
  stamp_template(stamped, stamp);

  std::string file;
  file.reserve(stamped.size() + stamped.size() / 16);
  const std::string_view text(stamped);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t mark = text.find(tokensep, start);
    if (mark == std::string_view::npos) mark = text.size();
    const std::string_view color_str = text.substr(start, mark - start);
    if (!color_str.empty()) {
      file += color_str;
      file += "\r\n";
    }
    start = mark + tokensep.size();
  }
  return file;
}
