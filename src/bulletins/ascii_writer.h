// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The ASCII bulletin: the plain CP437 skyline, stamped, with DOS line ends.
#pragma once

#include <string>
#include <string_view>

// Stamps `bulletin_asc` with `stamp` and returns the file's bytes: every line
// feed written as CR LF and one zero byte, the text's terminator, at the end.
std::string ascii_bulletin(std::string_view bulletin_asc,
                           std::string_view stamp);
