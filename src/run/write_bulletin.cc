// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/write_bulletin.h"

#include "run/disk.h"
#include "run/messages.h"

bool write_bulletin(Bulletin which, const std::string& path,
                    const StampedPieces& file, std::FILE* out) {
  const auto pieces = file.pieces();
  int error = 0;
  switch (replace_file(path, pieces, error)) {
    case ReplaceResult::kReplaced:
      return true;
    case ReplaceResult::kOpenFailed:
      cfg_error(out, which, path, error);
      return false;
    case ReplaceResult::kWriteFailed:
      report_error(out, "Error writing", path, error);
      return false;
  }
  return false;
}
