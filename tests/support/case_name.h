// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The test name of a row of a table of cases: the row's name, words joined
// in camel case, so "color bulletin on a full device" runs as
// ColorBulletinOnAFullDevice.
#pragma once

#include <cctype>
#include <string>

#include <gtest/gtest.h>

// `words` in camel case: every run of letters and digits, its first one in
// capitals, and nothing else.
inline std::string camel_case(const char* words) {
  std::string name;
  bool word_start = true;
  for (const char* p = words; *p != '\0'; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    if (std::isalnum(ch) == 0) {
      word_start = true;
    } else {
      name.push_back(word_start ? static_cast<char>(std::toupper(ch)) : *p);
      word_start = false;
    }
  }
  return name;
}

// The name INSTANTIATE_TEST_SUITE_P gives a row whose `name` field names it.
struct CaseName {
  template <typename Case>
  std::string operator()(const testing::TestParamInfo<Case>& info) const {
    return camel_case(info.param.name);
  }
};
