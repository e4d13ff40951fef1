// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The console: text written to it, and the closing panel shown on it.
#pragma once

#include <cstdio>
#include <string_view>

// Writes `text` to the console stream and flushes it, so that a prompt is on
// the screen before its answer is read. A console that cannot take it is not
// reported.
void write_console(std::FILE* out, std::string_view text);

// True when `codeset`, a character set's name as nl_langinfo(CODESET)
// reports it ("UTF-8", "utf8", ...), names UTF-8. A null name is not UTF-8.
bool codeset_is_utf8(const char* codeset);

// True when a locale's name, as LC_ALL, LC_CTYPE or LANG give it
// ("en_US.UTF-8", "de_DE.utf8@euro", or "UTF-8" alone), names UTF-8 as its
// character set.
bool locale_name_is_utf8(std::string_view name);

#ifndef _WIN32
// True when the character set of the locale the user has chosen for LC_CTYPE
// is UTF-8. The program's own LC_CTYPE is left as it was.
bool user_locale_is_utf8();
#endif

// Prints the panel to `out` once and in one piece: `cp437`, its CP437
// characters and ANSI sequences as they are built in, or, when the user's
// locale is UTF-8, `utf8`, the same panel with its characters in UTF-8
// (made from it when korvanex is built). Windows' console is switched to
// CP437 and always gets `cp437`, as DOS does. A failed write is not
// reported. Each system chooses in its own file (panel.cc, dos/panel.cc).
void show_panel(std::FILE* out, std::string_view cp437, std::string_view utf8);
