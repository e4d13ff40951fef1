// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "utf8_reader.h"

#include <cstddef>
#include <map>

#include <gtest/gtest.h>

#include "golden_bulletins.h"

std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) {
  std::vector<char32_t> code_points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      // Refused here are stray continuation bytes, 0xC0 and 0xC1, which could only begin overlong
      // forms, and 0xF5 upward, which would pass 0x10FFFF.
      return std::nullopt;
    }
    // The whole character must fit before its bytes are read: "\xE2\x82" needs index 2 but has
    // size 2.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by `extra`, this catches overlong forms the lead byte cannot reveal: E0 80 80 gives
    // 0, below 0x800.
    const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < smallest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return std::nullopt;
    }
    code_points.push_back(cp);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return code_points;
}

std::optional<std::string> back_to_cp437(std::string_view utf8) {
  const auto table = decode_utf8(GOLDEN_CP437_TABLE);
  if (!table || table->size() != 256) {
    // A bad table fails the test, while bad input below only gives nullopt, which the caller can
    // expect.
    ADD_FAILURE() << "tests/golden/cp437.utf8 is not 256 characters of UTF-8";
    return std::nullopt;
  }
  std::map<char32_t, unsigned char> byte_of;
  for (std::size_t b = 0; b < 256; ++b) byte_of[(*table)[b]] = static_cast<unsigned char>(b);
  // emplace keeps an entry that is already there, so the table's own characters take precedence
  // over the controls.
  for (char32_t c = 0; c < 0x20; ++c) byte_of.emplace(c, static_cast<unsigned char>(c));
  const auto code_points = decode_utf8(utf8);
  if (!code_points) return std::nullopt;
  std::string bytes;
  for (const char32_t cp : *code_points) {
    const auto found = byte_of.find(cp);
    if (found == byte_of.end()) return std::nullopt;
    bytes.push_back(static_cast<char>(found->second));
  }
  return bytes;
}
