// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "bulletins/stamp.h"

#include <algorithm>
#include <array>
#include <cstdint>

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

// A stamp as it is put together, in a buffer wide enough for any values.
class StampText {
 public:
  // Appends one character.
  void put(char c) { text_[length_++] = c; }

  // Appends a three-letter name.
  void name(const char* name) {
    while (*name != '\0') put(*name++);
  }

  // Appends `value` in decimal as printf's %0Wd (pad '0') or %Wd (pad ' ')
  // does: its sign and digits, padded to at least `width` characters.
  // `value` is a field of a std::tm, or its year (tm_year + 1900), so its
  // magnitude fits in 32 bits, and the digits come by 32-bit division,
  // which a 386 does in one instruction, where DOS's runtime divides 64
  // bits bit by bit.
  void number(long long value, std::size_t width, char pad) {
    std::array<char, 20> digits{};
    std::size_t count = 0;
    auto magnitude = static_cast<std::uint32_t>(value);
    if (value < 0) magnitude = 0U - magnitude;
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    const std::size_t length = count + (value < 0 ? 1 : 0);
    const std::size_t padding = width > length ? width - length : 0;
    if (pad == ' ') repeat(' ', padding);
    if (value < 0) put('-');
    if (pad == '0') repeat('0', padding);
    while (count > 0) put(digits[--count]);
  }

  // What has been put together.
  std::string str() const { return {text_.data(), length_}; }

  // The first 24 characters of what has been put together: a stamp, which
  // never has fewer.
  std::array<char, kStampLength> first_chars() const {
    std::array<char, kStampLength> chars{};
    std::copy_n(text_.begin(), kStampLength, chars.begin());
    return chars;
  }

 private:
  void repeat(char c, std::size_t times) {
    for (std::size_t i = 0; i < times; ++i) put(c);
  }

  // Two names, five numbers of up to 20 characters and the separators.
  std::array<char, 128> text_{};
  std::size_t length_ = 0;
};

// Puts the fields together as "%s %s %02d %02d:%02d:%02d %4d" prints them,
// in the stamp's own buffer: the C library's formatter would cost the run
// more than all of its own work on the bulletins.
StampText stamp_text(const std::tm& when) {
  StampText text;
  text.name(name_of(kWeekdays, when.tm_wday));
  text.put(' ');
  text.name(name_of(kMonths, when.tm_mon));
  text.put(' ');
  text.number(when.tm_mday, 2, '0');
  text.put(' ');
  text.number(when.tm_hour, 2, '0');
  text.put(':');
  text.number(when.tm_min, 2, '0');
  text.put(':');
  text.number(when.tm_sec, 2, '0');
  text.put(' ');
  text.number(static_cast<long long>(when.tm_year) + 1900, 4, ' ');
  return text;
}

}  // namespace

std::string format_stamp(const std::tm& when) { return stamp_text(when).str(); }

Stamp stamp_of(const std::tm& local) { return Stamp(stamp_text(local).first_chars()); }
