// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Bytes as a test report shows them, short enough to read.
#pragma once

#include <string>

#include <gtest/gtest.h>

// `text` as a test report shows it: a long text by its start, end and size.
inline std::string shortened(const std::string& text) {
  if (text.size() <= 300) return testing::PrintToString(text);
  return testing::PrintToString(text.substr(0, 150)) + " ... " +
         testing::PrintToString(text.substr(text.size() - 150)) + " (" +
         std::to_string(text.size()) + " bytes)";
}
