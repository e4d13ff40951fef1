// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The console the closing panel is shown on.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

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

// `text`, CP437 characters and ANSI sequences, with each character turned
// into its Unicode character in UTF-8. Escape sequences, and the bytes the
// DOS console acts on rather than draws (NUL, BEL, BS, TAB, LF, CR, ESC),
// pass unchanged; every other byte below 0x20 becomes the glyph the console
// draws for it (0x0F the sun, U+263C).
std::string cp437_to_utf8(std::string_view text);

// Prints `panel`, a text of CP437 characters and ANSI sequences, to `out`
// once and in one piece: as it is built in, or, when the user's locale is
// UTF-8, with its characters in UTF-8. A failed write is not reported.
void show_panel(std::FILE* out, std::string_view panel);
