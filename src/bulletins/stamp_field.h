// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The stamp field of a text: the 24 characters that begin at its first "@",
// and the text read as three pieces around it, with or without the stamp.
#pragma once

#include <array>
#include <string_view>

#include "bulletins/stamp.h"

// A text in three pieces read in order: what comes before its stamp field,
// the field (its own characters, or a stamp in their place) and what follows
// it. A text without a field (no "@", or fewer than 24 characters from it)
// is the first piece whole, the others empty. The pieces point into the text
// and the stamp, so a text is read stamped without being copied.
struct FieldPieces {
  std::string_view before;
  std::string_view stamp;
  std::string_view after;

  // The three pieces, in order.
  constexpr std::array<std::string_view, 3> pieces() const {
    return {before, stamp, after};
  }
};

// `text` in three pieces with its stamp field as it stands.
constexpr FieldPieces field_pieces(std::string_view text) {
  const std::size_t n = text.find('@');
  if (n == std::string_view::npos || text.size() - n < kStampLength) {
    return {text, {}, {}};
  }
  return {text.substr(0, n), text.substr(n, kStampLength),
          text.substr(n + kStampLength)};
}

// `text` in three pieces with `stamp` in place of its stamp field; a text
// without a field gets no stamp. The stamped text keeps its length.
constexpr FieldPieces stamped_pieces(std::string_view text,
                                     const Stamp& stamp) {
  FieldPieces pieces = field_pieces(text);
  if (!pieces.stamp.empty()) pieces.stamp = stamp.text();
  return pieces;
}
