// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The disk seam: replacing a file with pieces, whether they fit the run's own
// buffer or go through the stream's, reading a file piece by piece, going
// back to its start, and deleting it.

#include "run/disk.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "golden_layout.h"
#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Bytes that show where a piece was cut or repeated, each piece starting
// elsewhere in the alphabet.
std::string counting(std::size_t size, std::size_t first = 0) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) {
    bytes.push_back(static_cast<char>('a' + (first + i) % 23));
  }
  return bytes;
}

TEST(ReplaceFile, WritesThePiecesInOrderWhateverTheirSize) {
  struct {
    const char* name;
    std::vector<std::size_t> sizes;
  } const cases[] = {
      {"a bulletin's three pieces", {1200, 24, 800}},
      {"empty pieces among them", {0, 5, 0, 7, 0}},
      {"exactly the run's buffer", {4000, 96}},
      {"one byte more than it", {4000, 97}},
      {"far larger, in one piece", {100000}},
      {"far larger, in several", {30000, 24, 70000}},
      {"nothing at all", {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    const std::string path = dir.file("NEWS.ANS");
    // What stood there before, longer than some of the new files.
    dir.write("NEWS.ANS", std::string(5000, 'x'));
    std::vector<std::string> texts;
    std::string expected;
    for (const std::size_t size : c.sizes) {
      texts.push_back(counting(size, texts.size() * 7));
      expected += texts.back();
    }
    const std::vector<std::string_view> pieces(texts.begin(), texts.end());
    int error = -1;
    EXPECT_EQ(replace_file(path, pieces, error), ReplaceResult::kReplaced);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(read_file(path), expected);
  }
}

TEST(ReplaceFile, SaysWhyItCannotOpen) {
  ScratchDir dir;
  const std::string_view bytes = "bulletin";
  struct {
    const char* name;
    std::string path;
  } const cases[] = {
      {"an empty path", ""},
      {"a missing directory", dir.file("missing/NEWS.ANS")},
      {"a path cut by a NUL byte", dir.file("NEWS.ANS") + std::string(1, '\0') + "x"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int error = 0;
    EXPECT_EQ(replace_file(c.path, std::span(&bytes, 1), error), ReplaceResult::kOpenFailed);
    EXPECT_EQ(error, ENOENT);
  }
  EXPECT_FALSE(fs::exists(dir.file("NEWS.ANS")));
}

TEST(ReplaceFile, ReportsAFullDeviceWhetherTheFileFitsTheBufferOrNot) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // The size of the color bulletin, and one far beyond the run's buffer.
  const auto color_bulletin = static_cast<std::size_t>(layout_number("color.file_bytes"));
  for (const std::size_t size : {color_bulletin, std::size_t{100000}}) {
    SCOPED_TRACE(size);
    const std::string bytes(size, 'b');
    const std::string_view piece = bytes;
    int error = 0;
    EXPECT_EQ(replace_file("/dev/full", std::span(&piece, 1), error),
              ReplaceResult::kWriteFailed);
    EXPECT_EQ(error, ENOSPC);
  }
}

TEST(ReadStream, HandsOverEveryByteInOrderAndStopsWhenAsked) {
  ScratchDir dir;
  const std::string path = dir.file("KORVANEX.CFG");
  const std::string bytes = counting(10000);
  dir.write("KORVANEX.CFG", bytes);

  std::FILE* file = nullptr;
  ASSERT_EQ(open_for_reading(path.c_str(), file), 0);
  std::string seen;
  EXPECT_EQ(read_stream(file, [&seen](std::string_view piece) {
              seen.append(piece);
              return true;
            }),
            0);
  EXPECT_EQ(std::fclose(file), 0);
  EXPECT_EQ(seen, bytes);

  ASSERT_EQ(open_for_reading(path.c_str(), file), 0);
  int calls = 0;
  EXPECT_EQ(read_stream(file, [&calls](std::string_view) { return ++calls < 2; }), 0);
  EXPECT_EQ(std::fclose(file), 0);
  EXPECT_EQ(calls, 2);

  EXPECT_EQ(open_for_reading(dir.file("missing").c_str(), file), ENOENT);
}

// The dialog's read-back: a file just written is read again from its first
// byte; a stream the system cannot move back, as on a pipe, says so.
TEST(RewindStream, GoesBackToTheFirstByteOrSaysWhyNot) {
  ScratchDir dir;
  const std::string path = dir.file("KORVANEX.CFG");
  std::FILE* file = nullptr;
  ASSERT_EQ(create_new_file(path.c_str(), file), 0);
  ASSERT_EQ(write_stream(file, "NEWS.ANS\r\nNEWS.ASC"), 0);
  EXPECT_EQ(rewind_stream(file), 0);
  std::string seen;
  EXPECT_EQ(read_stream(file, [&seen](std::string_view piece) {
              seen.append(piece);
              return true;
            }),
            0);
  EXPECT_EQ(close_stream(file), 0);
  EXPECT_EQ(seen, "NEWS.ANS\r\nNEWS.ASC");

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* pipe_stream = fdopen(ends[0], "rb");
  ASSERT_NE(pipe_stream, nullptr);
  EXPECT_EQ(rewind_stream(pipe_stream), ESPIPE);
  EXPECT_EQ(std::fclose(pipe_stream), 0);
  EXPECT_EQ(close(ends[1]), 0);
}

TEST(RemoveFile, DeletesTheFileOrSaysWhyNot) {
  ScratchDir dir;
  dir.write("KORVANEX.CFG", "NEWS.ANS\r\nNEWS.ASC");
  EXPECT_EQ(remove_file(dir.file("KORVANEX.CFG").c_str()), 0);
  EXPECT_FALSE(fs::exists(dir.file("KORVANEX.CFG")));
  EXPECT_EQ(remove_file(dir.file("KORVANEX.CFG").c_str()), ENOENT);
}

}  // namespace
