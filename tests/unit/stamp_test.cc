// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "bulletins/stamp.h"

#include <climits>
#include <ctime>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "bulletins/stamp_field.h"
#include "expected_stamp.h"
#include "golden_bulletins.h"
#include "golden_layout.h"
#include "time_zone.h"

namespace {

struct CalendarCase {
  std::time_t bintime;
  const char* stamp;
};

TEST(MakeStamp, FormatsUtcTimesWithZeroPaddedFields) {
  const TimeZone utc("UTC0");
  const CalendarCase cases[] = {
      {1780650187, "Fri Jun 05 09:03:07 2026"},  // the day padded with a zero
      {2214172800, "Thu Mar 01 00:00:00 2040"},  // 1st of a month, midnight, past 2038
      {2147483648, "Tue Jan 19 03:14:08 2038"},  // one second past 32-bit time
      {951868799, "Tue Feb 29 23:59:59 2000"},   // leap day, last second
      {0, "Thu Jan 01 00:00:00 1970"},
  };
  for (const auto& c : cases) {
    const Stamp stamp = make_stamp(c.bintime);
    EXPECT_EQ(stamp.text(), c.stamp) << c.bintime;
    EXPECT_EQ(stamp.text().size(), static_cast<std::size_t>(layout_number("stamp.length")));
  }
}

TEST(MakeStamp, ShowsTheWallClockOfTheLocalZone) {
  // Five hours behind UTC and no daylight saving: Friday 04:03:07.
  const TimeZone zone("EST5");
  EXPECT_EQ(make_stamp(1780650187).text(), "Fri Jun 05 04:03:07 2026");
  // Crossing midnight backwards changes the weekday, day and month.
  EXPECT_EQ(make_stamp(2214172800).text(), "Wed Feb 29 19:00:00 2040");
}

TEST(MakeStamp, IsTheCLibrarysFormatOfTheLocalTimeOverTheYears) {
  // From the year 1000 to 9999, every few months and at another time of
  // day each time, in zones behind and ahead of UTC and one with daylight
  // saving, against snprintf over the C library's own conversion.
  const std::time_t year_1000 = -30610224000;
  const std::time_t year_10000 = 253402300800;
  const std::time_t step = 9999991;  // about 116 days, a prime
  for (const char* zone : {"UTC0", "EST5", "NZST-12NZDT,M9.5.0,M4.1.0/3"}) {
    SCOPED_TRACE(zone);
    const TimeZone tz(zone);
    for (std::time_t t = year_1000; t < year_10000; t += step) {
      ASSERT_EQ(make_stamp(t).text(), expected_stamp(t)) << t;
    }
  }
}

TEST(MakeStamp, InUtcIsTheCLibrarysFormatOfGmtime) {
  const TimeZone utc("UTC0");
  for (const std::time_t t : {std::time_t{0}, std::time_t{1780650187}, std::time_t{951868799},
                              std::time_t{2147483647}, std::time_t{2147483648},
                              std::time_t{-1}, std::time_t{-30610224000},
                              std::time_t{253402300799}}) {
    EXPECT_EQ(make_stamp(t).text(), expected_utc_stamp(t)) << t;
  }
}

TEST(FormatStamp, UsesEnglishNamesForEveryWeekdayAndMonth) {
  std::tm when{};
  when.tm_year = 126;
  when.tm_mday = 1;
  for (int wday = 0; wday < 7; ++wday) {
    for (int mon = 0; mon < 12; ++mon) {
      when.tm_wday = wday;
      when.tm_mon = mon;
      EXPECT_EQ(format_stamp(when), expected_stamp_text(when)) << wday << " " << mon;
    }
  }
  // The names themselves, spelt out once.
  when.tm_wday = 5;
  when.tm_mon = 5;
  EXPECT_EQ(expected_stamp_text(when), "Fri Jun 01 00:00:00 2026");
}

TEST(FormatStamp, PrintsEveryNumberAsTheFormatDoes) {
  // Fields out of their usual range, as a broken-down time may hold them:
  // padded to two digits (the year to four), never cut, the sign in front.
  struct Fields {
    int mday, hour, min, sec, year;
  };
  const Fields cases[] = {
      {1, 0, 0, 0, 126},       {31, 23, 59, 60, 8099},   {0, 0, 0, 0, -1900},
      {-1, -1, -1, -1, -1901}, {-10, 100, 7, 9, -2000},  {9, 9, 9, 9, -1895},
      {99, 99, 99, 99, 8100},  {INT_MAX, INT_MIN, 5, 5, INT_MAX - 1900},
      {5, 5, 5, 5, INT_MIN},
  };
  for (const Fields& c : cases) {
    std::tm when{};
    when.tm_mday = c.mday;
    when.tm_hour = c.hour;
    when.tm_min = c.min;
    when.tm_sec = c.sec;
    when.tm_year = c.year;
    EXPECT_EQ(format_stamp(when), expected_stamp_text(when)) << c.year;
  }
}

TEST(MakeStamp, HoldsOnlyCharactersThatChangeNothingInATemplate) {
  // Years beyond four digits, before the common era, and times the platform
  // cannot convert: the stamp is still the first 24 characters, with no
  // mark, "@", CR or LF among them.
  const TimeZone utc("UTC0");
  const std::time_t times[] = {0, 1780650187, -62167219200, 253402300800,
                               -100000000000000, 100000000000000};
  for (const std::time_t t : times) {
    const Stamp stamp = make_stamp(t);
    const std::string_view text = stamp.text();
    EXPECT_EQ(text.size(), static_cast<std::size_t>(layout_number("stamp.length"))) << t;
    EXPECT_EQ(text.find_first_of("*@\r\n"), std::string_view::npos) << t << ": " << text;
  }
}

TEST(FormatStamp, KeepsAYearBeyondFourDigitsWhole) {
  std::tm when{};
  when.tm_year = 10000 - 1900;
  when.tm_mday = 1;
  EXPECT_EQ(format_stamp(when), "Sun Jan 01 00:00:00 10000");
  EXPECT_EQ(format_stamp(when), expected_stamp_text(when));
}

struct StampedPiecesCase {
  const char* name;
  std::string text;
  std::string expected;
};

TEST(StampedPieces, ReplaceExactlyTheFieldAtTheFirstAt) {
  constexpr Stamp kStamp{"Fri Jun 05 09:03:07 2026"};
  const std::string stamp(kStamp.text());
  const StampedPiecesCase cases[] = {
      {"ruler", "ab@23456789012345678901234\n",
       "abFri Jun 05 09:03:07 2026\n"},
      {"room to spare", "@" + std::string(32, ' ') + "x",
       stamp + std::string(9, ' ') + "x"},
      {"only the first @", "@" + std::string(23, '.') + "@.",
       stamp + "@."},
      {"no field", "no field here", "no field here"},
      {"too little room", "xx@" + std::string(22, ' '),
       "xx@" + std::string(22, ' ')},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(joined(stamped_pieces(c.text, kStamp)), c.expected) << c.name;
    // Without the stamp the pieces are the text as it stands.
    EXPECT_EQ(joined(field_pieces(c.text)), c.text) << c.name;
  }
}

}  // namespace
