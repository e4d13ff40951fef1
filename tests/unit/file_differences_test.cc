// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The report of files that are not what a test expects: a failed end-to-end
// run is only as clear as what it says differed.

#include "file_differences.h"

#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "golden_bulletins.h"

namespace {

// Eight bytes, CR LF and eight more make 18, the size the reports below count against; byte 8 is
// the CR.
const std::string kCfg = "news.ans\r\nnews.asc";

// The ASCII bulletin stamped `stamp`.
std::string ascii_bulletin(const std::string& stamp) {
  return golden_with_stamp(GOLDEN_ASCII_BULLETIN, stamp);
}

// One file's bytes against those expected, each case with its report.
struct DifferenceCase {
  const char* what;
  std::string found;
  std::string expected;
  // The whole report, compared exactly; it is empty when the bytes are the same.
  std::string report;
};

TEST(FileDifferences, NameTheStampAndTheFirstByteThatDiffersOutsideIt) {
  // Both stamps have the same length and part only in the last digit of the seconds, so swapping
  // one for the other moves no byte after the stamp.
  const std::string stamp = "Mon Jan 04 19:00:51 2027";
  const std::string other_stamp = "Mon Jan 04 19:00:52 2027";
  std::string wrong_first_byte = ascii_bulletin(stamp);
  wrong_first_byte[0] = 'X';
  const std::string bulletin_size = std::to_string(GOLDEN_ASCII_BULLETIN.size());
  // Three bytes into the stamp, where the golden bulletin has its own.
  const std::size_t cut_in_stamp = GOLDEN_ASCII_BULLETIN.find(kGoldenStamp.text()) + 3;
  // In the raw strings an escape such as \x0D is four printable characters, the way a report shows
  // an unprintable byte. An excerpt stops after 16 bytes and then gains "...": the 34 extra bytes
  // of the fourth case are shown as CR LF, the four bytes of the escape sequence and the ten of "
  // and more ".
  const DifferenceCase cases[] = {
      {"the same bytes", kCfg, kCfg, ""},
      {"a byte of a file without a stamp", "news.ans\nnews.asc", kCfg,
       R"(byte 8 differs: "\x0Anews.asc" where "\x0D\x0Anews.asc" was expected)"},
      {"a file cut short", "news.ans", kCfg,
       R"(ends after 8 of the 18 bytes expected, without "\x0D\x0Anews.asc")"},
      {"a file that goes on", kCfg + "\r\n\x1b[0m and more than sixteen bytes", kCfg,
       R"(goes on past the 18 bytes expected, with "\x0D\x0A\x1B[0m and more "... (34 bytes more))"},
      {"a bulletin whose stamp alone differs", ascii_bulletin(stamp), ascii_bulletin(other_stamp),
       R"(stamp "Mon Jan 04 19:00:51 2027"; only the stamp differs: "Mon Jan 04 19:00:52 2027" was expected)"},
      {"a bulletin with a byte before its stamp", wrong_first_byte, ascii_bulletin(stamp),
       R"(stamp "Mon Jan 04 19:00:51 2027"; byte 0 differs: "X\x0A              "... where "\x0D\x0A              "... was expected)"},
      // The stamp differs too, and is passed over to the byte past the end.
      {"a bulletin of another stamp with a byte more", ascii_bulletin(stamp) + "Z",
       ascii_bulletin(other_stamp),
       R"(stamp "Mon Jan 04 19:00:51 2027"; goes on past the )" + bulletin_size +
           R"( bytes expected, with "Z" (1 byte more))"},
      {"a bulletin cut inside its stamp", ascii_bulletin(stamp).substr(0, cut_in_stamp),
       ascii_bulletin(stamp),
       "no whole stamp (the file ends at byte " + std::to_string(cut_in_stamp) +
           "); ends after " + std::to_string(cut_in_stamp) + " of the " + bulletin_size +
           R"( bytes expected, without " Jan 04 19:00:51"...)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bytes_difference(c.found, c.expected), c.report) << c.what;
  }
}

// The offset found in a restamped copy is looked up in the untouched golden bulletin, where its
// own stamp must stand. This holds only while the new stamp is as long as the old one and nothing
// before it moves.
TEST(FileDifferences, FindTheStampOfEitherGoldenBulletinWhateverItSays) {
  const std::string stamp = "Sat Jan 01 00:00:00 2000";
  const auto color = bulletin_stamp_at(golden_with_stamp(GOLDEN_COLOR_BULLETIN, stamp));
  ASSERT_TRUE(color);
  EXPECT_EQ(GOLDEN_COLOR_BULLETIN.substr(*color, stamp.size()), kGoldenStamp.text());
  const auto ascii = bulletin_stamp_at(ascii_bulletin(stamp));
  ASSERT_TRUE(ascii);
  EXPECT_EQ(GOLDEN_ASCII_BULLETIN.substr(*ascii, stamp.size()), kGoldenStamp.text());

  // One changed byte of the art, far from the date, is enough for no stamp to be found: a date
  // alone does not make a bulletin.
  std::string other_art = ascii_bulletin(stamp);
  other_art[0] = 'X';
  EXPECT_FALSE(bulletin_stamp_at(other_art));
  EXPECT_FALSE(bulletin_stamp_at(kCfg));
}

TEST(FileDifferences, ListEachFileMissingUnexpectedOrOtherByName) {
  const std::string long_name(50, 'n');
  const Files expected = {{"KORVANEX.CFG", kCfg}, {"news.ans", "new"}, {"news.asc", "old"}};
  // The order here is not that of the report, which goes by the bytes of the names across both
  // sets: \x01 sorts before the dot, so "news\x01.ans" precedes "news.ans", and the long name
  // comes last because its second letter, n, follows e. KORVANEX.CFG is equal in both and gets no
  // line.
  const Files found = {{"KORVANEX.CFG", kCfg},
                       {"news.asc", "olD"},
                       {"news\x01.ans", "new"},
                       {long_name, "new"}};
  EXPECT_EQ(file_differences(found, expected),
            R"(unexpected: "news\x01.ans")"
            "\n"
            "missing: \"news.ans\"\n"
            R"(differs: "news.asc": byte 2 differs: "D" where "d" was expected)"
            "\n"
            R"(unexpected: "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn"... (50 characters))"
            "\n");
  EXPECT_EQ(file_differences(expected, expected), "");
}

// EXPECT_NONFATAL_FAILURE passes only if the inner check fails exactly once with a message
// containing the given text, so these two failures are caught here and do not fail the test. The
// text is a part of the message, which leaves the words around it free to change.
TEST(FileDifferences, FailACheckWithTheirReportOnlyWhenTheyDiffer) {
  const Files expected = {{"KORVANEX.CFG", kCfg}};
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(same_files({{"KORVANEX.CFG", "news.ans"}}, expected)),
                          "differs: \"KORVANEX.CFG\": ends after 8 of the 18 bytes expected");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(same_files({}, expected)), "missing: \"KORVANEX.CFG\"");
  EXPECT_TRUE(same_files(expected, expected));
}

}  // namespace
