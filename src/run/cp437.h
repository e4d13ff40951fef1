// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The CP437 character set of the DOS console, as Unicode.
#pragma once

#include <array>

// The Unicode character each of the 256 CP437 bytes shows on a DOS screen.
// The control range 0x01 to 0x1F and 0x7F hold the glyphs the console draws
// for those bytes (0x0F is U+263C, the sun); 0x00 is U+0000.
extern const std::array<char32_t, 256> kCp437Unicode;
