// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The stamp the tests expect, made apart from korvanex's own formatter: the
// C library's snprintf with the stamp's format over the English names of the
// weekdays and months.
#pragma once

#include <ctime>
#include <string>

// `when` as snprintf prints it with "%s %s %02d %02d:%02d:%02d %4d": weekday,
// month, day, hours, minutes, seconds and year. Whole, so longer than a
// stamp for a year beyond four digits. Fails the calling test for a weekday
// or month out of range, which has no name.
std::string expected_stamp_text(const std::tm& when);

// The stamp of `bintime` in the local time zone (localtime_r): the first 24
// characters (stamp.length of the layout table) of expected_stamp_text.
// Fails the calling test when the C library cannot convert it.
std::string expected_stamp(std::time_t bintime);

// The stamp of `bintime` in UTC (gmtime_r), the same way.
std::string expected_utc_stamp(std::time_t bintime);
