// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "golden_bulletins.h"

#include <gtest/gtest.h>

namespace {

// Where the golden bulletin holds its stamp; fails the calling test when it
// holds none.
std::size_t golden_stamp_at(std::string_view golden) {
  const std::size_t at = golden.find(kGoldenStamp.text());
  if (at == std::string_view::npos) ADD_FAILURE() << "a golden bulletin without its stamp";
  return at;
}

}  // namespace

std::string golden_with_stamp(std::string_view golden, std::string_view stamp) {
  std::string file(golden);
  const std::size_t at = golden_stamp_at(golden);
  if (at != std::string_view::npos) file.replace(at, kGoldenStamp.text().size(), stamp);
  return file;
}

std::string stamp_where_golden_has_it(std::string_view golden, std::string_view file) {
  const std::size_t at = golden_stamp_at(golden);
  if (at == std::string_view::npos || at > file.size()) return {};
  return std::string(file.substr(at, kGoldenStamp.text().size()));
}

std::string joined(const FieldPieces& file) {
  std::string bytes;
  for (const std::string_view piece : file.pieces()) bytes.append(piece);
  return bytes;
}
