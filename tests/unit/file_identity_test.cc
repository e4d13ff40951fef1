// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The file-system seam a run looks through before it writes a bulletin: the
// kind of file a path names, following links, on real files, directories,
// devices, FIFOs and sockets; and which file a path or an open stream is,
// the same through every path that leads to it and never for another file,
// however alike its name or bytes.

#include "run/file_identity.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

TEST(LookAtFile, TellsTheKindOfWhatAPathNamesThroughItsLinks) {
  ScratchDir dir;
  dir.write("NEWS.ANS", "bulletin");
  fs::create_directory(dir.path() / "board");
  ASSERT_EQ(mkfifo(dir.file("news.fifo").c_str(), 0666), 0) << std::strerror(errno);
  make_socket(dir.file("news.sock"));
  fs::create_symlink("news.fifo", dir.path() / "fifo-link");
  fs::create_symlink("missing", dir.path() / "dangling");
  struct {
    const char* name;
    std::string path;
    FileKind kind;
  } const cases[] = {
      {"a regular file", dir.file("NEWS.ANS"), FileKind::kOther},
      {"a directory", dir.file("board"), FileKind::kOther},
      {"a FIFO", dir.file("news.fifo"), FileKind::kNamedPipe},
      {"a link to a FIFO", dir.file("fifo-link"), FileKind::kNamedPipe},
      {"a socket", dir.file("news.sock"), FileKind::kSocket},
      {"nothing yet", dir.file("missing"), FileKind::kUnknown},
      {"a link to nothing yet", dir.file("dangling"), FileKind::kUnknown},
      {"a path through a file", dir.file("NEWS.ANS/x"), FileKind::kUnknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(look_at_file(c.path.c_str()).kind, c.kind);
  }
}

// /dev/null is how a sysop turns one bulletin off; /dev/full is there on
// Linux only.
TEST(LookAtFile, TakesCharacterDevicesAsFiles) {
  EXPECT_EQ(look_at_file("/dev/null").kind, FileKind::kOther);
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(look_at_file("/dev/full").kind, FileKind::kOther);
  }
}

TEST(FileIdentity, IsOneForEveryPathThatLeadsToAFile) {
  ScratchDir dir;
  dir.write("KORVANEX.CFG", "news.ans\r\nnews.asc");
  fs::create_directory(dir.path() / "board");
  fs::create_symlink("KORVANEX.CFG", dir.path() / "cfg.lnk");
  fs::create_symlink("cfg.lnk", dir.path() / "cfg.lnk2");
  fs::create_hard_link(dir.path() / "KORVANEX.CFG", dir.path() / "cfg.hard");
  const FileFacts config = look_at_file(dir.file("KORVANEX.CFG").c_str());
  ASSERT_TRUE(config.identity.known);
  for (const std::string& path :
       {dir.file("cfg.lnk"), dir.file("cfg.lnk2"), dir.file("cfg.hard"),
        (dir.path() / "." / "KORVANEX.CFG").string(),
        (dir.path() / "board" / ".." / "KORVANEX.CFG").string()}) {
    SCOPED_TRACE(path);
    EXPECT_TRUE(same_file(look_at_file(path.c_str()).identity, config.identity));
  }
}

TEST(FileIdentity, TellsAnotherFileApartHoweverAlikeItIs) {
  ScratchDir dir;
  dir.write("KORVANEX.CFG", "news.ans\r\nnews.asc");
  fs::copy_file(dir.path() / "KORVANEX.CFG", dir.path() / "copy.cfg");
  dir.write("korvanex.cfg", "news.ans\r\nnews.asc");
  fs::create_directory(dir.path() / "board");
  dir.write("board/KORVANEX.CFG", "news.ans\r\nnews.asc");
  const FileIdentity config = look_at_file(dir.file("KORVANEX.CFG").c_str()).identity;
  for (const char* name : {"copy.cfg", "korvanex.cfg", "board/KORVANEX.CFG", "board"}) {
    SCOPED_TRACE(name);
    const FileIdentity other = look_at_file(dir.file(name).c_str()).identity;
    EXPECT_TRUE(other.known);
    EXPECT_FALSE(same_file(other, config));
  }
}

// A path that names nothing yet is no file: not the same as any file, nor
// as another path that names nothing.
TEST(FileIdentity, IsNotKnownForAPathThatNamesNothing) {
  ScratchDir dir;
  dir.write("KORVANEX.CFG", "news.ans\r\nnews.asc");
  const FileIdentity config = look_at_file(dir.file("KORVANEX.CFG").c_str()).identity;
  const FileIdentity missing = look_at_file(dir.file("missing").c_str()).identity;
  EXPECT_FALSE(missing.known);
  EXPECT_FALSE(same_file(missing, config));
  EXPECT_FALSE(same_file(config, missing));
  EXPECT_FALSE(same_file(missing, look_at_file(dir.file("other").c_str()).identity));
  EXPECT_FALSE(same_file(missing, missing));
}

// The stream's identity is the file it was opened on, and stays so when
// another file takes its name.
TEST(StreamIdentity, IsTheFileTheStreamIsOpenOn) {
  ScratchDir dir;
  dir.write("KORVANEX.CFG", "news.ans\r\nnews.asc");
  std::FILE* file = std::fopen(dir.file("KORVANEX.CFG").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  const FileIdentity stream = stream_identity(file);
  EXPECT_TRUE(same_file(stream, look_at_file(dir.file("KORVANEX.CFG").c_str()).identity));
  dir.write("new.cfg", "news.ans\r\nnews.asc");
  fs::rename(dir.path() / "new.cfg", dir.path() / "KORVANEX.CFG");
  const FileIdentity replaced = look_at_file(dir.file("KORVANEX.CFG").c_str()).identity;
  EXPECT_TRUE(replaced.known);
  EXPECT_FALSE(same_file(stream, replaced));
  EXPECT_TRUE(same_file(stream, stream_identity(file)));
  EXPECT_EQ(std::fclose(file), 0);
}

}  // namespace
