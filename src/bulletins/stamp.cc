// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "bulletins/stamp.h"

#include <array>
#include <cstdio>

static_assert(sizeof(std::time_t) >= 8,
              "a 32-bit time_t gives wrong stamps after 19 January 2038");

namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sun", "Mon", "Tue", "Wed",
                                                  "Thu", "Fri", "Sat"};
constexpr std::array<const char*, 12> kMonths = {"Jan", "Feb", "Mar", "Apr",
                                                 "May", "Jun", "Jul", "Aug",
                                                 "Sep", "Oct", "Nov", "Dec"};

// Picks a name from a table, tolerating an out-of-range field.
template <std::size_t N>
const char* name_of(const std::array<const char*, N>& names, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return "???";
  // cppcheck-suppress CastIntegerToAddressAtReturn ; the elements are pointers: cppcheck, not reading <array>, takes them for integers
  return names[static_cast<std::size_t>(index)];
}

// The platform's thread-safe local-time conversion.
bool to_local_time(std::time_t bintime, std::tm& out) {
#ifdef _WIN32
  return localtime_s(&out, &bintime) == 0;
#else
  return localtime_r(&bintime, &out) != nullptr;
#endif
}

}  // namespace

std::string format_stamp(const std::tm& when) {
  // Room for the widest values an int can hold; only 24 are ever used.
  std::array<char, 96> text{};
  const int written = std::snprintf(
      text.data(), text.size(), "%s %s %02d %02d:%02d:%02d %4d",
      name_of(kWeekdays, when.tm_wday), name_of(kMonths, when.tm_mon),
      when.tm_mday, when.tm_hour, when.tm_min, when.tm_sec,
      when.tm_year + 1900);
  if (written < 0) return std::string(kStampLength, ' ');
  return std::string(text.data(), static_cast<std::size_t>(written));
}

std::string make_stamp(std::time_t bintime) {
  std::tm local{};
  if (!to_local_time(bintime, local)) {
    // A time the platform cannot convert: the epoch keeps the stamp's shape.
    const std::time_t epoch = 0;
    to_local_time(epoch, local);
  }
  return format_stamp(local);
}

StampedPieces stamped_pieces(std::string_view text, std::string_view stamp) {
  const std::size_t n = text.find('@');
  if (n == std::string_view::npos || stamp.size() < kStampLength ||
      text.size() - n < kStampLength) {
    return {text, {}, {}};
  }
  return {text.substr(0, n), stamp.substr(0, kStampLength),
          text.substr(n + kStampLength)};
}

void stamp_template(std::string& text, std::string_view stamp) {
  const StampedPieces pieces = stamped_pieces(text, stamp);
  text.replace(pieces.before.size(), pieces.stamp.size(), pieces.stamp);
}
