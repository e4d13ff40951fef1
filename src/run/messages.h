// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Everything the run says on the console besides the dialog's prompts and
// the closing panel: the configuration error and the one-line failure reports.
#pragma once

#include <cstdio>
#include <string_view>

// Writes `text` to the console stream and flushes it, so that a prompt is on
// the screen before its answer is read.
void write_console(std::FILE* out, std::string_view text);

// The configuration error: a bulletin named by KORVANEX.CFG cannot be opened.
void cfg_error(std::FILE* out);

// One line: what failed, the file it failed on and the system's reason,
// for example "Error writing NEWS.ANS: No space left on device".
void report_error(std::FILE* out, std::string_view what, std::string_view path,
                  int error);
