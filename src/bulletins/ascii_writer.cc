// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "bulletins/ascii_writer.h"

#include "bulletins/stamp.h"

std::string ascii_bulletin(std::string_view bulletin_asc,
                           std::string_view stamp) {
  std::string stamped(bulletin_asc);
  stamp_template(stamped, stamp);

  std::string file;
  file.reserve(stamped.size() + stamped.size() / 16 + 1);
  for (const char c : stamped) {
    if (c == '\n') file += '\r';
    file += c;
  }
  file += '\0';
  return file;
}
