// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The color bulletin: the ANSI skyline, stamped, cut into lines at its break
// marks.
#pragma once

#include <string>
#include <string_view>

// The break mark: wherever the template holds it, the file gets a line end.
inline constexpr std::string_view tokensep = "*";

// Stamps `bulletin` with `stamp` and returns the file's bytes: each non-empty
// piece between break marks followed by CR LF, nothing else.
std::string color_bulletin(std::string_view bulletin, std::string_view stamp);
