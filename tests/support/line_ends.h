// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The line ends of a bulletin as a board reads them, and the lines of a
// text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Fails the calling test for each LF in `file` that no CR stands before and
// each CR that no LF follows: every line end is DOS's CR LF.
void expect_dos_line_ends(std::string_view file);

// The lines of a text, each without its line feed; the text after the last
// line feed, if any, is a line too.
std::vector<std::string> lines_of(std::string_view text);
