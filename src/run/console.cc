// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/console.h"

#include <string>

void write_console(std::FILE* out, std::string_view text) {
  // A console that cannot take the text (closed, full) has nobody to tell;
  // the run goes on and its exit status still says how it went.
  (void)std::fwrite(text.data(), 1, text.size(), out);
  (void)std::fflush(out);
}

namespace {

// `c` in lower case when it is an ASCII capital letter.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `a` and `b` are equal ignoring ASCII case.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// True when the character set's name `name` names UTF-8.
bool names_utf8(std::string_view name) {
  return equal_ignoring_case(name, "UTF-8") || equal_ignoring_case(name, "UTF8");
}

}  // namespace

bool codeset_is_utf8(const char* codeset) {
  return codeset != nullptr && names_utf8(codeset);
}

bool locale_name_is_utf8(std::string_view name) {
  // language_TERRITORY.codeset@modifier; a name of a codeset alone, as some
  // systems put in LC_CTYPE, is taken as that codeset.
  const std::size_t dot = name.find('.');
  std::string_view codeset = dot == std::string_view::npos ? name : name.substr(dot + 1);
  codeset = codeset.substr(0, codeset.find('@'));
  return names_utf8(codeset);
}
