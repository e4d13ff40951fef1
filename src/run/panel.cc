// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The closing panel on Linux and Windows: in the form the user's locale or
// Windows' console takes it.

#include <clocale>
#include <cstdlib>
#include <string>

#include "run/console.h"

#ifdef _WIN32
#include "run/windows_console.h"
#else
#include <langinfo.h>
#endif

namespace {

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
