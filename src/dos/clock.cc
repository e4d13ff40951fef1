// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The stamp from DOS's clock, which keeps local time as a date and a time of
// day, with no calendar time to convert.

#include <ctime>

#include "bulletins/stamp.h"
#include "dos/int21.h"

Stamp stamp_now() {
  // The date, the time, then the date again: a run at midnight that read
  // the old date and then 00:00 reads both once more.
  dos::Date date = dos::date();
  dos::Time time = dos::time();
  for (dos::Date again = dos::date(); !(again == date); again = dos::date()) {
    date = again;
    time = dos::time();
  }
  std::tm local{};
  local.tm_year = date.year - 1900;
  local.tm_mon = date.month - 1;
  local.tm_mday = date.day;
  local.tm_wday = date.weekday;
  local.tm_hour = time.hour;
  local.tm_min = time.minute;
  local.tm_sec = time.second;
  return stamp_of(local);
}
