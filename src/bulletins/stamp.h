// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The transfer stamp: the date and time of the run as the 24 characters that
// both bulletins show beneath "Last Netmail Transfer Was:".
#pragma once

#include <array>
#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

// Number of characters in a stamp and in the stamp field of a template.
inline constexpr std::size_t kStampLength = 24;

// True for a character a stamp may hold: anything but the color bulletin's
// break mark "*", the stamp field's "@", CR and LF. Stamping a template with
// such characters can neither cut a line, end one nor start a second field,
// so a stamp goes into a bulletin's file exactly as it goes into its
// template.
constexpr bool stamp_may_hold(char c) {
  return c != '*' && c != '@' && c != '\r' && c != '\n';
}

// The 24 characters of a stamp. Only stamp_of makes one from a time, and a
// fixed one is checked as it is compiled, so every Stamp holds exactly 24
// characters that stamp_may_hold allows.
class Stamp {
 public:
  // A fixed stamp, such as "Fri Jun 05 09:03:07 2026"; a text of another
  // length or with a character a stamp may not hold does not compile.
  consteval explicit Stamp(std::string_view text) : chars_(checked(text)) {}

  // The stamp's characters.
  constexpr std::string_view text() const { return {chars_.data(), chars_.size()}; }

 private:
  friend Stamp stamp_of(const std::tm& local);
  explicit Stamp(const std::array<char, kStampLength>& chars) : chars_(chars) {}

  // `text` as a stamp's characters; not a constant expression (so a
  // compile error) when it cannot be a stamp.
  static consteval std::array<char, kStampLength> checked(std::string_view text) {
    if (text.size() != kStampLength) throw "a stamp has 24 characters";
    std::array<char, kStampLength> chars{};
    for (std::size_t i = 0; i < kStampLength; ++i) {
      if (!stamp_may_hold(text[i])) throw "a stamp holds no *, @, CR or LF";
      chars[i] = text[i];
    }
    return chars;
  }

  std::array<char, kStampLength> chars_;
};

// Formats a broken-down time as "Fri Jun 05 09:03:07 2026": English names,
// zero-padded fields, independent of the user's locale. Always 24 characters
// for the years 1000 to 9999, and never fewer; only "???" in place of a name
// out of range, digits, "-", ":" and spaces.
std::string format_stamp(const std::tm& when);

// The stamp of a local time: the first 24 characters that format_stamp
// makes of it.
Stamp stamp_of(const std::tm& local);

// The stamp of a calendar time (64-bit seconds): that of its local time.
// Where the system keeps a calendar time (bulletins/clock.cc): on every
// target but DOS.
Stamp make_stamp(std::time_t bintime);

// The stamp of this moment, by the system's clock in local time; each
// platform reads its own clock (bulletins/clock.cc, dos/clock.cc).
Stamp stamp_now();
