// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/console.h"

#include <clocale>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include "run/windows_console.h"
#else
#include <langinfo.h>
#endif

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

#ifndef _WIN32
// The locale name the C library takes LC_CTYPE from: the first non-empty
// of LC_ALL, LC_CTYPE and LANG.
const char* ctype_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}
#endif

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

#ifndef _WIN32
bool user_locale_is_utf8() {
  // A name that carries its codeset decides it without loading the locale,
  // which would cost the run more than all its other work; so do the C
  // library's own plain locale and its other name, or no name at all.
  const std::string_view named = ctype_locale_name();
  if (named.find('.') != std::string_view::npos) return locale_name_is_utf8(named);
  if (named.empty() || named == "C" || named == "POSIX") return false;

  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    utf8 = codeset_is_utf8(nl_langinfo(CODESET));
  } else {
    // The locale the user named is not installed; the terminal still uses
    // the character set its name gives.
    utf8 = locale_name_is_utf8(named);
  }
  // Putting back the locale that was in use before cannot fail.
  (void)std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}
#endif

void show_panel(std::FILE* out, std::string_view cp437,
                [[maybe_unused]] std::string_view utf8) {
#ifdef _WIN32
  // The console guard switches the console to CP437 with ANSI sequences on,
  // and back again when it goes, so the bytes go out as they are.
  const WindowsConsoleGuard console(out);
  write_console(out, cp437);
#else
  write_console(out, user_locale_is_utf8() ? utf8 : cp437);
#endif
}
