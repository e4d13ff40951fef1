// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/console.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>

#include "run/messages.h"

#ifdef _WIN32
#include "run/windows_console.h"
#else
#include <langinfo.h>
#endif

namespace {

// True when `a` and `b` are equal ignoring ASCII case.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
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
  if (codeset == nullptr) return false;
  const std::string_view name(codeset);
  return equal_ignoring_case(name, "UTF-8") || equal_ignoring_case(name, "UTF8");
}

bool locale_name_is_utf8(std::string_view name) {
  // language_TERRITORY.codeset@modifier; a name of a codeset alone, as some
  // systems put in LC_CTYPE, is taken as that codeset.
  const std::size_t dot = name.find('.');
  std::string codeset(dot == std::string_view::npos ? name : name.substr(dot + 1));
  codeset.resize(std::min(codeset.size(), codeset.find('@')));
  return codeset_is_utf8(codeset.c_str());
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
