// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What differs between the files a run left and those a test expects, as a
// test report says it: which file, the stamp a bulletin holds, and the
// first byte that differs outside that stamp, or that only the stamp does.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "scratch_dir.h"

// Where the stamp lies in `file` when it is one of the golden bulletins with
// any 24 bytes in the place of their stamp (the offset of those bytes);
// nullopt for every other file.
std::optional<std::size_t> bulletin_stamp_at(std::string_view file);

// How the bytes `found` differ from the `expected` bytes of one file, for a
// report: "" when they are the same. For a bulletin (as bulletin_stamp_at
// finds it in `expected`) the stamp it holds comes first; then the first
// byte that differs outside the stamp, with its offset and the bytes from
// there on in each, or the end of one of them, or else that only the stamp
// differs and the one expected.
std::string bytes_difference(std::string_view found, std::string_view expected);

// What differs between the files `found` and those `expected`, a line for
// each file that is missing, unexpected or of other bytes (as
// bytes_difference says it), in the order of their names; "" when they are
// the same.
std::string file_differences(const Files& found, const Files& expected);

// Success when the files `found` are those `expected`, byte for byte; else
// a failure with what file_differences says of them. For EXPECT_TRUE, which
// then names the test's own line.
testing::AssertionResult same_files(const Files& found, const Files& expected);
