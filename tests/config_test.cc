// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/config.h"

#include <cstdio>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The tests pin down how two lines of text become the color and ASCII bulletin paths, how a pair
// of paths is written back as file bytes, and how the first-run questions collect the same pair.
// Tables of inputs go through read_config and read_answer, and each row's own text labels a
// failure. The console dialog runs on in-memory streams in place of standard input and output.
// Those streams work on buffers the test owns, so each buffer must stay alive and unmoved until
// its stream is closed.
struct ReadCase {
  const char* name;
  std::string bytes;
  std::string color;
  std::string ascii;
};

TEST(ReadConfig, FollowsTheDosTextRules) {
  // At 100,000 characters on each line, a reader that cut paths at a fixed buffer length would
  // fail here.
  const std::string long_path(100000, 'p');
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
      {"only CRs", "\r\r\r\r", "", ""},
      {"CRs dropped inside a path", "a\r.a\rns\r\nb.asc", "a.ans", "b.asc"},
      {"empty first line", "\r\nb.asc", "", "b.asc"},
      {"long lines taken whole", long_path + "\r\n" + long_path, long_path,
       long_path},
      {"NUL bytes kept for the open to refuse", std::string("a\0b\r\nc", 6),
       std::string("a\0b", 3), "c"},
  };
  for (const auto& c : cases) {
    // A fresh pair for each row keeps one row's result from passing as the next one's.
    BulletinPaths paths;
    read_config(c.bytes, paths);
    EXPECT_EQ(paths.color_name, c.color) << c.name;
    EXPECT_EQ(paths.ascii_name, c.ascii) << c.name;
  }
}

TEST(ReadConfig, LeavesAFieldWithNothingLeftToReadAsItWas) {
  struct {
    const char* bytes;
    const char* color;
    const char* ascii;
  } const cases[] = {
      {"", "old.ans", "old.asc"},
      {"new.ans", "new.ans", "old.asc"},
      {"new.ans\n", "new.ans", "old.asc"},
      {"\n\n", "", ""},
  };
  for (const auto& c : cases) {
    // Starting from old values tells an empty line from a missing one: "\n\n" holds two empty
    // lines and clears both fields, while "new.ans\n" has nothing after its LF, so the ASCII name
    // stays "old.asc".
    BulletinPaths paths{"old.ans", "old.asc"};
    read_config(c.bytes, paths);
    EXPECT_EQ(paths.color_name, c.color) << c.bytes;
    EXPECT_EQ(paths.ascii_name, c.ascii) << c.bytes;
  }
}

TEST(ConfigFileBytes, IsColorPathCrLfAsciiPath) {
  const std::string bytes =
      config_file_bytes({"C:\\BBS\\NEWS.ANS", "C:\\BBS\\NEWS.ASC"});
  EXPECT_EQ(bytes, "C:\\BBS\\NEWS.ANS\r\nC:\\BBS\\NEWS.ASC");
  // Each path is 15 bytes and CR LF adds 2, so 15 + 2 + 15 = 32: no line end follows the second
  // path.
  EXPECT_EQ(bytes.size(), 32U);
  BulletinPaths back;
  read_config(bytes, back);
  EXPECT_EQ(back.color_name, "C:\\BBS\\NEWS.ANS");
  EXPECT_EQ(back.ascii_name, "C:\\BBS\\NEWS.ASC");
}

// A read-only stream over `bytes`, as standard input would be.
std::unique_ptr<std::FILE, int (*)(std::FILE*)> input_of(std::string& bytes) {
  // The stream reads the string's own buffer, so the string must outlive it and must not be
  // resized meanwhile.
  return {fmemopen(bytes.data(), bytes.size(), "rb"), &std::fclose};
}

TEST(ReadAnswer, TakesOneLineWithoutItsLineEnd) {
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
      {std::string(5000, 'x') + "\ny", std::string(5000, 'x'), "y"},
  };
  for (const auto& c : cases) {
    // Declared before the stream, this copy is destroyed after the stream has closed.
    std::string bytes = c.input;
    auto in = input_of(bytes);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(read_answer(in.get()), c.first) << c.input.substr(0, 20);
    // Reading again from the same stream shows that the first call took its line end too and
    // nothing beyond it.
    EXPECT_EQ(read_answer(in.get()), c.second) << c.input.substr(0, 20);
  }
}

TEST(AskPaths, PrintsBothPromptsAndReturnsTheAnswers) {
  std::string input = "C:\\BBS\\NEWS.ANS\nC:\\BBS\\NEWS.ASC\n";
  auto in = input_of(input);
  char* printed = nullptr;
  std::size_t printed_size = 0;
  std::FILE* out = open_memstream(&printed, &printed_size);
  ASSERT_NE(out, nullptr);
  const BulletinPaths paths = ask_paths(in.get(), out);
  // Closing flushes the stream and settles both the pointer and the size, so neither may be read
  // earlier; the buffer is then the test's to free.
  ASSERT_EQ(std::fclose(out), 0);
  const std::string shown(printed, printed_size);
  std::free(printed);
  EXPECT_EQ(shown,
            "Please Enter Color Bulletin Name & Path.\n=>"
            "Please Enter ASCII Bulletin Name & Path.\n=>");
  EXPECT_EQ(paths.color_name, "C:\\BBS\\NEWS.ANS");
  EXPECT_EQ(paths.ascii_name, "C:\\BBS\\NEWS.ASC");
}

}  // namespace
