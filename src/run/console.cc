// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/console.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdlib>

#include "run/cp437.h"
#include "run/messages.h"

#ifdef _WIN32
#include "run/windows_console.h"
#else
#include <langinfo.h>
#endif

namespace {

// True for the bytes the DOS console acts on instead of drawing a glyph.
bool is_console_control(unsigned char byte) {
  switch (byte) {
    case 0x00:  // NUL
    case 0x07:  // BEL
    case 0x08:  // BS
    case 0x09:  // TAB
    case 0x0A:  // LF
    case 0x0D:  // CR
    case 0x1B:  // ESC
      return true;
    default:
      return false;
  }
}

// Appends `code_point`, below U+10000, to `out` in UTF-8.
void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out.push_back(static_cast<char>(code_point));
  } else if (code_point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
  }
}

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
  // which would cost the run more than all its other work.
  const std::string_view named = ctype_locale_name();
  if (named.find('.') != std::string_view::npos) return locale_name_is_utf8(named);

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

std::string cp437_to_utf8(std::string_view text) {
  // An escape sequence is ESC, which passes unchanged, and ASCII bytes from
  // 0x20 to 0x7E, which are their own characters: it comes out whole.
  std::string out;
  out.reserve(text.size() * 3);
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (is_console_control(byte)) {
      out.push_back(c);
    } else {
      append_utf8(out, kCp437Unicode[byte]);
    }
  }
  return out;
}

void show_panel(std::FILE* out, std::string_view panel) {
#ifdef _WIN32
  // The console guard switches the console to CP437 with ANSI sequences on,
  // and back again when it goes, so the bytes go out as they are.
  const WindowsConsoleGuard console(out);
  write_console(out, panel);
#else
  if (user_locale_is_utf8()) {
    write_console(out, cp437_to_utf8(panel));
  } else {
    write_console(out, panel);
  }
#endif
}
