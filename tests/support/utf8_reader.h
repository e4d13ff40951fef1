// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Reads UTF-8 text back, strictly, for the tests of the console's CP437 to
// UTF-8 conversion: into code points, and through the golden CP437 table
// (tests/golden/cp437.utf8) into the bytes it was made from.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The code points of a UTF-8 text; nullopt when it is not valid UTF-8
// (a stray or missing continuation byte, an overlong form, a surrogate).
std::optional<std::vector<char32_t>> decode_utf8(std::string_view text);

// Maps UTF-8 back to CP437 bytes with the golden table: each character to the
// byte that shows it, a C0 control (passed through unchanged) to itself.
// nullopt when the text is not valid UTF-8 or holds a character outside CP437.
std::optional<std::string> back_to_cp437(std::string_view utf8);
