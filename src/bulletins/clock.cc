// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The stamp from a system that keeps a calendar time, seconds since 1970,
// and converts it to local time: Linux and Windows.

#include <ctime>

#include "bulletins/stamp.h"

static_assert(sizeof(std::time_t) >= 8,
              "a 32-bit time_t gives wrong stamps after 19 January 2038");

namespace {

// The platform's thread-safe local-time conversion.
bool to_local_time(std::time_t bintime, std::tm& out) {
#ifdef _WIN32
  return localtime_s(&out, &bintime) == 0;
#else
  return localtime_r(&bintime, &out) != nullptr;
#endif
}

}  // namespace

Stamp make_stamp(std::time_t bintime) {
  std::tm local{};
  if (!to_local_time(bintime, local)) {
    // A time the platform cannot convert: the epoch keeps the stamp's shape.
    const std::time_t epoch = 0;
    to_local_time(epoch, local);
  }
  return stamp_of(local);
}

Stamp stamp_now() { return make_stamp(std::time(nullptr)); }
