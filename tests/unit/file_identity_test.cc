// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The file-system seam a run looks through before it writes a bulletin: the
// kind of file a path names, following links, on real files, directories,
// devices, FIFOs and sockets.

#include "run/file_identity.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Makes a Unix-domain socket file at `path`, bound and closed again.
void make_socket(const std::string& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof address.sun_path) << path;
  std::copy(path.begin(), path.end(), address.sun_path);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  const int error = errno;
  close(fd);
  ASSERT_EQ(bound, 0) << std::strerror(error);
}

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

}  // namespace
