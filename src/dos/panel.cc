// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The closing panel on DOS: its built-in CP437 bytes and ANSI sequences go
// to the console as they are, for ANSI.SYS to draw.

#include "run/console.h"

void show_panel(std::FILE* out, std::string_view cp437, std::string_view /*utf8*/) {
  write_console(out, cp437);
}
