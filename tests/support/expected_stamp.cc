// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "expected_stamp.h"

#include <cstddef>
#include <cstdio>
#include <limits>

#include <gtest/gtest.h>

#include "golden_layout.h"

namespace {

// The English names, as the stamp shows them.
const char* const kWeekdays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The name at `index` of `names`; "" and a failure out of range.
template <std::size_t N>
const char* name_at(const char* const (&names)[N], int index, const char* what) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) {
    ADD_FAILURE() << "no " << what << " " << index;
    return "";
  }
  return names[index];
}

// The stamp of the expected text of `when`, its first stamp.length
// characters, or "" when `converted` is false.
std::string stamp_of(bool converted, const std::tm& when, std::time_t bintime) {
  if (!converted) {
    ADD_FAILURE() << "the C library cannot convert " << bintime;
    return {};
  }
  return expected_stamp_text(when).substr(
      0, static_cast<std::size_t>(layout_number("stamp.length")));
}

}  // namespace

std::string expected_stamp_text(const std::tm& when) {
  // The year is an int for %4d, which tm_year leaves room for only up to
  // INT_MAX - 1900.
  if (when.tm_year > std::numeric_limits<int>::max() - 1900) {
    ADD_FAILURE() << "tm_year " << when.tm_year << " gives no int year";
    return {};
  }
  const int year = when.tm_year + 1900;
  char text[128];
  const int length = std::snprintf(text, sizeof text, "%s %s %02d %02d:%02d:%02d %4d",
                                   name_at(kWeekdays, when.tm_wday, "weekday"),
                                   name_at(kMonths, when.tm_mon, "month"), when.tm_mday,
                                   when.tm_hour, when.tm_min, when.tm_sec, year);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof text) {
    ADD_FAILURE() << "snprintf gave " << length;
    return {};
  }
  return {text, static_cast<std::size_t>(length)};
}

std::string expected_stamp(std::time_t bintime) {
  std::tm local{};
  const bool converted = localtime_r(&bintime, &local) != nullptr;
  return stamp_of(converted, local, bintime);
}

std::string expected_utc_stamp(std::time_t bintime) {
  std::tm utc{};
  const bool converted = gmtime_r(&bintime, &utc) != nullptr;
  return stamp_of(converted, utc, bintime);
}
