// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The line ends of a bulletin as a board reads them.
#pragma once

#include <string_view>

// Fails the calling test for each LF in `file` that no CR stands before and
// each CR that no LF follows: every line end is DOS's CR LF.
void expect_dos_line_ends(std::string_view file);
