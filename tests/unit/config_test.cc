// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/config.h"

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

#include "expected_output.h"

namespace {

struct ReadCase {
  const char* name;
  std::string bytes;
  std::string color;
  std::string ascii;
};

TEST(ReadConfig, FollowsTheDosTextRules) {
  const std::string long_path(kMaxLineBytes, 'p');
  const ReadCase cases[] = {
      {"the program's own form", "C:\\BBS\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC",
       "C:\\BBS\\NEWS.ANS", "C:\\BBS\\NEWS.ASC"},
      {"LF line end", "a.ans\nb.asc", "a.ans", "b.asc"},
      {"second line ends in CR LF", "a.ans\r\nb.asc\r\n", "a.ans", "b.asc"},
      {"second line ends in LF", "a.ans\nb.asc\n", "a.ans", "b.asc"},
      {"a third line is ignored", "a\r\nb\r\nc\r\n", "a", "b"},
      {"0x1A ends the file", "a.ans\x1A\r\nb.asc", "a.ans", ""},
      {"0x1A in the second line", "a.ans\r\nb.a\x1Asc", "a.ans", "b.a"},
      {"0x1A first", "\x1A" "a\r\nb", "", ""},
      {"empty file", "", "", ""},
      {"one line, no line end", "a.ans", "a.ans", ""},
      {"one line with line end", "a.ans\r\n", "a.ans", ""},
      {"one line with LF", "a.ans\n", "a.ans", ""},
      {"two empty lines", "\n\n", "", ""},
      {"only CRs", "\r\r\r\r", "", ""},
      {"CRs dropped inside a path", "a\r.a\rns\r\nb.asc", "a.ans", "b.asc"},
      {"empty first line", "\r\nb.asc", "", "b.asc"},
      {"lines as long as the bound taken whole", long_path + "\r\n" + long_path + "\r\n",
       long_path, long_path},
      {"second line as long as the bound, CR at the end of the file",
       "a\n" + long_path + "\r", "a", long_path},
      {"NUL bytes kept for the open to refuse", std::string("a\0b\r\nc", 6),
       std::string("a\0b", 3), "c"},
  };
  for (const auto& c : cases) {
    const seam::ConfigRead read = seam::read_config(c.bytes);
    EXPECT_EQ(read.line_too_long, 0) << c.name;
    EXPECT_EQ(read.paths.color_name, c.color) << c.name;
    EXPECT_EQ(read.paths.ascii_name, c.ascii) << c.name;
  }
}

// Reading stops where the run has what it needs; the bytes after it are
// never asked of the file.
TEST(ReadConfig, ReadsNoFurtherThanItNeeds) {
  struct {
    const char* name;
    std::string bytes;
    std::size_t taken;
  } const cases[] = {
      {"to the end of the second line", "a\r\nb\r\nc\r\nmore", 6},
      {"to a 0x1A, which it takes", "a\r\nb\x1A" "c\r\n", 5},
      {"to the end of a file of one line", "a.ans", 5},
      {"past the CRs of an empty first line", "\r\r\nb\nc", 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(seam::read_config(c.bytes).taken, c.taken) << c.name;
  }
}

// A line longer than the bound is refused, and the reading stops as soon as
// that is known, however long the rest is.
TEST(ReadConfig, RefusesALineLongerThanTheBound) {
  struct {
    const char* name;
    std::string bytes;
    int line_too_long;
    std::size_t taken;
  } const cases[] = {
      // A bound of 4 bytes.
      {"4 bytes and CR LF", "abcd\r\nwxyz\r\n", 0, 12},
      {"4 bytes and LF", "abcd\nwxyz", 0, 9},
      {"4 bytes and a CR at the end", "abcd\r", 0, 5},
      {"4 bytes, then 0x1A after a CR", "abcd\r\x1A", 0, 6},
      {"5 bytes in the first line", "abcde\nw", 1, 5},
      {"5 bytes in the second line", "a\nvwxyz\n", 2, 7},
      {"4 bytes and two CRs", "abcd\r\r\n", 1, 6},
      {"4 bytes, a CR and more", "abcd\rx", 1, 6},
      {"CRs inside the line count", "a\rb\rc\n", 1, 5},
      {"an endless first line", std::string(100000, 'x'), 1, 5},
      // Spaces at the end of a line are no part of its path, and do not
      // count; a byte after them makes them count.
      {"4 bytes, a space and CR LF", "abcd \r\nwxyz \r\n", 0, 14},
      {"4 bytes and spaces at the end of the file", "abcd\nwxyz   ", 0, 12},
      {"4 bytes, spaces and a CR at the end", "abcd  \r", 0, 7},
      {"4 bytes, spaces and 0x1A", "abcd  \x1A", 0, 7},
      {"4 bytes, a space and another byte", "abcd e\n", 1, 6},
      {"4 bytes, a space, a CR and another byte", "abcd \re\n", 1, 7},
      {"a space inside counts", "ab cde\n", 1, 5},
      // As many spaces again as the bound, and no more, so that a line of
      // endless spaces is not read without end.
      {"4 bytes and 5 spaces", "abcd     \nw", 0, 11},
      {"4 bytes and 6 spaces", "abcd      \nw", 1, 10},
      {"an endless line of spaces", std::string(100000, ' '), 1, 10},
  };
  for (const auto& c : cases) {
    const seam::ConfigRead read = seam::read_config(c.bytes, 4);
    EXPECT_EQ(read.line_too_long, c.line_too_long) << c.name;
    EXPECT_EQ(read.taken, c.taken) << c.name;
  }
  // The bound of each system: one byte more than it is read, no more.
  for (const std::size_t bound : {kWideMaxLineBytes, kDosMaxLineBytes}) {
    const std::string over(bound + 1, 'p');
    const seam::ConfigRead first = seam::read_config(over + "\r\nb", bound);
    EXPECT_EQ(first.line_too_long, 1) << "bound " << bound;
    EXPECT_EQ(first.taken, bound + 1) << "bound " << bound;
    const seam::ConfigRead second = seam::read_config("a\r\n" + over + "\r\n", bound);
    EXPECT_EQ(second.line_too_long, 2) << "bound " << bound;
    EXPECT_EQ(second.taken, 3 + bound + 1) << "bound " << bound;
    // A path as long as the bound with a space after it is taken whole.
    const std::string longest(bound, 'p');
    std::string spaced_file = longest;
    spaced_file += " \r\n";
    spaced_file += longest;
    spaced_file += " ";
    const seam::ConfigRead spaced = seam::read_config(spaced_file, bound);
    EXPECT_EQ(spaced.line_too_long, 0) << "bound " << bound;
    EXPECT_EQ(spaced.paths.color_name, longest) << "bound " << bound;
    EXPECT_EQ(spaced.paths.ascii_name, longest) << "bound " << bound;
  }
}

TEST(ConfigFileBytes, IsColorPathCrLfAsciiPath) {
  const std::string bytes =
      config_file_bytes({"C:\\BBS\\NEWS.ANS", "C:\\BBS\\NEWS.ASC"});
  EXPECT_EQ(bytes, "C:\\BBS\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC");
  EXPECT_EQ(bytes.size(), 32U);
  const BulletinPaths back = seam::read_config(bytes).paths;
  EXPECT_EQ(back.color_name, "C:\\BBS\\NEWS.ANS");
  EXPECT_EQ(back.ascii_name, "C:\\BBS\\NEWS.ASC");
}

// A read-only stream over `bytes`, as standard input would be.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> input_of(std::string& bytes) {
  return {fmemopen(bytes.data(), bytes.size(), "rb"), &std::fclose};
}

TEST(ReadAnswer, TakesOneLineWithoutItsLineEnd) {
  const std::string longest(kMaxLineBytes, 'x');
  struct {
    std::string input;
    std::string first;
    std::string second;
  } const cases[] = {
      {"a.ans\nb.asc\n", "a.ans", "b.asc"},
      {"a.ans\r\nb.asc\r\n", "a.ans", "b.asc"},
      {"a.ans", "a.ans", ""},
      {"", "", ""},
      {"\n\n", "", ""},
      {longest + "\r\ny", longest, "y"},
      {"y\n" + longest, "y", longest},
  };
  for (const auto& c : cases) {
    std::string bytes = c.input;
    auto in = input_of(bytes);
    ASSERT_NE(in, nullptr);
    std::string answer;
    EXPECT_TRUE(read_answer(in.get(), answer)) << c.input.substr(0, 20);
    EXPECT_EQ(answer, c.first) << c.input.substr(0, 20);
    EXPECT_TRUE(read_answer(in.get(), answer)) << c.input.substr(0, 20);
    EXPECT_EQ(answer, c.second) << c.input.substr(0, 20);
  }
}

// An answer longer than the bound is refused as soon as that is known; the
// input after it stays unread.
TEST(ReadAnswer, RefusesAnAnswerLongerThanTheBound) {
  struct {
    std::string input;
    bool taken;
    long position;  // where the input stands afterwards
  } const cases[] = {
      {"abcd\r\nz", true, 6},
      {"abcd\r", true, 5},
      {"abcde\nz", false, 5},
      {"abcd\r\r\nz", false, 6},
      {"abcd\rz\n", false, 6},
      {std::string(100000, 'x'), false, 5},
  };
  for (const auto& c : cases) {
    std::string bytes = c.input;
    auto in = input_of(bytes);
    ASSERT_NE(in, nullptr);
    std::string answer;
    EXPECT_EQ(read_answer(in.get(), answer, 4), c.taken) << c.input.substr(0, 20);
    EXPECT_EQ(std::ftell(in.get()), c.position) << c.input.substr(0, 20);
    if (c.taken) {
      EXPECT_EQ(answer, "abcd");
    }
  }
}

// What ask_paths made of `input`: the prompts it printed and its result.
struct Asked {
  std::string shown;
  bool taken = false;
  BulletinPaths answers;
  Bulletin too_long = Bulletin::kColor;
};

Asked ask(std::string input) {
  auto in = input_of(input);
  char* printed = nullptr;
  std::size_t printed_size = 0;
  std::FILE* out = open_memstream(&printed, &printed_size);
  Asked asked;
  if (in == nullptr || out == nullptr) {
    ADD_FAILURE() << "cannot make the streams";
    return asked;
  }
  asked.taken = ask_paths(in.get(), out, asked.answers, asked.too_long);
  EXPECT_EQ(std::fclose(out), 0);
  asked.shown.assign(printed, printed_size);
  std::free(printed);
  return asked;
}

TEST(AskPaths, PrintsBothPromptsAndReturnsTheAnswers) {
  const Asked asked = ask("C:\\BBS\\NEWS.ANS\nC:\\BBS\\NEWS.ASC\n");
  EXPECT_TRUE(asked.taken);
  EXPECT_EQ(asked.shown, std::string(kColorPrompt) + kAsciiPrompt);
  EXPECT_EQ(asked.answers.color_name, "C:\\BBS\\NEWS.ANS");
  EXPECT_EQ(asked.answers.ascii_name, "C:\\BBS\\NEWS.ASC");
}

TEST(AskPaths, StopsAtAnAnswerLongerThanTheBound) {
  const std::string over(kMaxLineBytes + 1, 'x');
  {
    SCOPED_TRACE("first answer");
    const Asked asked = ask(over + "\nb.asc\n");
    EXPECT_FALSE(asked.taken);
    EXPECT_EQ(asked.too_long, Bulletin::kColor);
    EXPECT_EQ(asked.shown, kColorPrompt);  // the second question is not asked
  }
  {
    SCOPED_TRACE("second answer");
    const Asked asked = ask("a.ans\n" + over + "\n");
    EXPECT_FALSE(asked.taken);
    EXPECT_EQ(asked.too_long, Bulletin::kAscii);
    EXPECT_EQ(asked.shown, std::string(kColorPrompt) + kAsciiPrompt);
  }
}

// Reads `c.bytes` and checks that it gives the paths of `c`, with no line
// too long and no UTF-16 text.
void expect_reading(const ReadCase& c) {
  const seam::ConfigRead read = seam::read_config(c.bytes);
  EXPECT_FALSE(read.utf16) << c.name;
  EXPECT_EQ(read.line_too_long, 0) << c.name;
  EXPECT_EQ(read.paths.color_name, c.color) << c.name;
  EXPECT_EQ(read.paths.ascii_name, c.ascii) << c.name;
}

// Each path is the file DOS would open: spaces at the end of its line are
// not part of a DOS or Windows file name; every other byte stays.
TEST(ReadConfig, DropsTheSpacesAtTheEndOfEachPath) {
  const ReadCase cases[] = {
      {"spaces before each line end", "NEWS.ANS \r\nNEWS.ASC  \r\n", "NEWS.ANS", "NEWS.ASC"},
      {"spaces at the end of the file", "a.ans\nb.asc   ", "a.ans", "b.asc"},
      {"a space before 0x1A", "a.ans\r\nb.asc \x1A" "c", "a.ans", "b.asc"},
      {"spaces around a CR", "a.ans \r \r\nb", "a.ans", "b"},
      {"spaces inside and in front kept", " my news.ans\r\n b", " my news.ans", " b"},
      {"a tab at the end kept", "a.ans\t\r\nb", "a.ans\t", "b"},
      {"a line of spaces is an empty path", "   \r\n  ", "", ""},
  };
  for (const auto& c : cases) expect_reading(c);
}

// A UTF-8 byte-order mark at the start of the file belongs to no line; the
// same bytes anywhere else, or only the start of them, are path bytes.
TEST(ReadConfig, SkipsAUtf8ByteOrderMarkAtTheStart) {
  const ReadCase cases[] = {
      {"mark before the first path", "\xEF\xBB\xBF" "C:\\BBS\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC",
       "C:\\BBS\\NEWS.ANS", "C:\\BBS\\NEWS.ASC"},
      {"mark before an empty first line", "\xEF\xBB\xBF\r\nb", "", "b"},
      {"a second mark is kept", "\xEF\xBB\xBF\xEF\xBB\xBF" "a\nb", "\xEF\xBB\xBF" "a", "b"},
      {"a mark in the second line is kept", "a\n\xEF\xBB\xBF" "b", "a", "\xEF\xBB\xBF" "b"},
      {"a mark after a CR is kept", "\r\xEF\xBB\xBF" "a\nb", "\xEF\xBB\xBF" "a", "b"},
      {"a mark with a CR inside is kept", "\xEF\r\xBB\xBF" "a\nb", "\xEF\xBB\xBF" "a", "b"},
      {"the start of a mark is kept", "\xEF\xBB" "a\nb", "\xEF\xBB" "a", "b"},
      {"a file of a mark's first byte", "\xEF", "\xEF", ""},
      {"a file of a UTF-16 mark's first byte", "\xFF", "\xFF", ""},
      {"a file of the mark alone has no line to read", "\xEF\xBB\xBF", "", ""},
  };
  for (const auto& c : cases) expect_reading(c);
  // The mark counts against no line's bound, not even the least one.
  for (const std::size_t bound : {std::size_t{4}, kLeastMaxLine}) {
    const std::string line(bound, 'x');
    const std::string marked_first = "\xEF\xBB\xBF" + line + "\r\n";
    const seam::ConfigRead read = seam::read_config(marked_first + line, bound);
    EXPECT_EQ(read.line_too_long, 0) << "bound " << bound;
    EXPECT_EQ(read.paths.color_name, line) << "bound " << bound;
    EXPECT_EQ(read.paths.ascii_name, line) << "bound " << bound;
  }
}

// A file that starts with a UTF-16 byte-order mark is refused at the mark,
// whatever follows it and whatever the bound.
TEST(ReadConfig, RefusesUtf16Text) {
  struct {
    const char* name;
    std::string bytes;
    bool utf16;
  } const cases[] = {
      {"little-endian", std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10), true},
      {"big-endian", std::string("\xFE\xFF\0" "a\0\r\0\n\0b", 10), true},
      {"the mark alone", "\xFF\xFE", true},
      {"a mark not at the start", "a\xFF\xFE\nb", false},
      {"a mark after a CR", "\r\xFF\xFE\nb", false},
      {"a mark with a CR inside", "\xFF\r\xFE\nb", false},
      {"after a UTF-8 mark", "\xEF\xBB\xBF\xFF\xFE\nb", false},
      {"the same byte twice", "\xFF\xFF\nb", false},
  };
  for (const std::size_t bound : {kMaxLineBytes, kLeastMaxLine}) {
    for (const auto& c : cases) {
      const seam::ConfigRead read = seam::read_config(c.bytes, bound);
      EXPECT_EQ(read.utf16, c.utf16) << c.name << ", bound " << bound;
      if (c.utf16) {
        EXPECT_EQ(read.taken, 2U) << c.name;
      }
    }
  }
}

}  // namespace
