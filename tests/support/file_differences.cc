// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "file_differences.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <gtest/gtest.h>

#include "golden_bulletins.h"

namespace {

// How many bytes of a file a report shows from the place it names.
constexpr std::size_t kShownBytes = 16;
// How many characters of a file's name a report shows.
constexpr std::size_t kShownNameLength = 40;

// `bytes` quoted: printable ASCII as it is (a quote and a backslash behind
// a backslash), every other byte as \xHH.
std::string quoted(std::string_view bytes) {
  std::string text = "\"";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte >= 0x20 && byte < 0x7F) {
      text += c;
    } else {
      char hex[5];
      (void)std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      text += hex;
    }
  }
  return text + "\"";
}

// The bytes of `file` from `at` on as a report shows them: quoted, the first
// kShownBytes of them and "..." when more follow.
std::string shown_from(std::string_view file, std::size_t at) {
  const std::string_view rest = file.substr(std::min(at, file.size()));
  if (rest.size() <= kShownBytes) return quoted(rest);
  return quoted(rest.substr(0, kShownBytes)) + "...";
}

// A file's name as a report shows it: quoted, and a long one by its start
// and its length.
std::string shown_name(std::string_view name) {
  if (name.size() <= kShownNameLength) return quoted(name);
  return quoted(name.substr(0, kShownNameLength)) + "... (" + std::to_string(name.size()) +
         " characters)";
}

// `count` bytes, in words.
std::string bytes_in_words(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " byte" : " bytes");
}

// The stamp that a bulletin expected with its stamp at `at` holds in its
// bytes `found`, as a report names it.
std::string found_stamp(std::string_view found, std::size_t at) {
  const std::size_t length = kGoldenStamp.text().size();
  if (found.size() < at + length) {
    return "no whole stamp (the file ends at byte " + std::to_string(found.size()) + ")";
  }
  return "stamp " + quoted(found.substr(at, length));
}

}  // namespace

std::optional<std::size_t> bulletin_stamp_at(std::string_view file) {
  const std::string_view stamp = kGoldenStamp.text();
  for (const std::string_view golden : {GOLDEN_COLOR_BULLETIN, GOLDEN_ASCII_BULLETIN}) {
    const std::size_t at = golden.find(stamp);
    if (at == std::string_view::npos || file.size() != golden.size()) continue;
    const std::size_t after = at + stamp.size();
    if (file.substr(0, at) == golden.substr(0, at) && file.substr(after) == golden.substr(after)) {
      return at;
    }
  }
  return std::nullopt;
}

std::string bytes_difference(std::string_view found, std::string_view expected) {
  if (found == expected) return {};
  const std::optional<std::size_t> stamp_at = bulletin_stamp_at(expected);
  const std::size_t stamp_length = kGoldenStamp.text().size();
  auto in_stamp = [&](std::size_t i) {
    return stamp_at && i >= *stamp_at && i < *stamp_at + stamp_length;
  };
  std::size_t i = 0;
  while (i < found.size() && i < expected.size() && (in_stamp(i) || found[i] == expected[i])) ++i;

  std::string text = stamp_at ? found_stamp(found, *stamp_at) + "; " : "";
  if (i == found.size() && i == expected.size()) {
    return text + "only the stamp differs: " +
           quoted(expected.substr(*stamp_at, stamp_length)) + " was expected";
  }
  if (i == found.size()) {
    return text + "ends after " + std::to_string(i) + " of the " +
           bytes_in_words(expected.size()) + " expected, without " + shown_from(expected, i);
  }
  if (i == expected.size()) {
    return text + "goes on past the " + bytes_in_words(i) + " expected, with " +
           shown_from(found, i) + " (" + bytes_in_words(found.size() - i) + " more)";
  }
  return text + "byte " + std::to_string(i) + " differs: " + shown_from(found, i) + " where " +
         shown_from(expected, i) + " was expected";
}

std::string file_differences(const Files& found, const Files& expected) {
  std::ostringstream text;
  auto f = found.begin();
  auto e = expected.begin();
  while (f != found.end() || e != expected.end()) {
    if (e == expected.end() || (f != found.end() && f->first < e->first)) {
      text << "unexpected: " << shown_name(f->first) << "\n";
      ++f;
    } else if (f == found.end() || e->first < f->first) {
      text << "missing: " << shown_name(e->first) << "\n";
      ++e;
    } else {
      if (f->second != e->second) {
        text << "differs: " << shown_name(f->first) << ": " << bytes_difference(f->second, e->second)
             << "\n";
      }
      ++f;
      ++e;
    }
  }
  return text.str();
}

testing::AssertionResult same_files(const Files& found, const Files& expected) {
  if (found == expected) return testing::AssertionSuccess();
  return testing::AssertionFailure() << file_differences(found, expected);
}
