// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "board.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <linux/fs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "report_text.h"

namespace fs = std::filesystem;

// Makes a file immutable (chattr +i) for as long as it lives.
class ImmutableFile {
 public:
  // Failure is reported through why_not(), not thrown. The descriptor stays open on success
  // because the destructor needs it to put the flags back.
  explicit ImmutableFile(const fs::path& path) {
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
      why_not_ = std::strerror(errno);
      return;
    }
    // The flags as they were are kept apart from the changed copy, so the destructor restores them
    // exactly, even if the file was immutable already.
    flags_ = flags;
    flags |= FS_IMMUTABLE_FL;
    if (ioctl(fd_, FS_IOC_SETFLAGS, &flags) != 0) {
      why_not_ = std::strerror(errno);
      return;
    }
    set_ = true;
  }
  ~ImmutableFile() {
    // Without set_, a failed constructor would write back flags it may never have read.
    if (set_) (void)ioctl(fd_, FS_IOC_SETFLAGS, &flags_);
    if (fd_ >= 0) close(fd_);
  }
  // A copy would restore the flags and close the same descriptor twice.
  ImmutableFile(const ImmutableFile&) = delete;
  ImmutableFile& operator=(const ImmutableFile&) = delete;
  // Why the file could not be made immutable, or "" when it is.
  const std::string& why_not() const { return why_not_; }

 private:
  int fd_ = -1;
  int flags_ = 0;
  bool set_ = false;
  std::string why_not_;
};

// Holds a FIFO open for reading, without waiting for a writer, for as long
// as it lives.
class FifoReader {
 public:
  explicit FifoReader(const fs::path& path)
      : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
  ~FifoReader() {
    if (fd_ >= 0) close(fd_);
  }
  FifoReader(const FifoReader&) = delete;
  FifoReader& operator=(const FifoReader&) = delete;
  bool is_open() const { return fd_ >= 0; }
  // Everything written into the FIFO so far, without waiting for more.
  std::string read_waiting() const {
    std::string bytes;
    char chunk[4096];
    // Stops at 0, when the FIFO is empty and no writer has it open, or at -1, which O_NONBLOCK
    // gives when a writer has it open but nothing waits. The bytes are consumed, so a second call
    // returns just what came since.
    for (ssize_t got = read(fd_, chunk, sizeof chunk); got > 0;
         got = read(fd_, chunk, sizeof chunk)) {
      bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
  }

 private:
  int fd_;
};

Board::Board() = default;

// Defined here, where ImmutableFile and FifoReader are complete types, which destroying the
// objects held through pointers needs.
Board::~Board() = default;

// Builds the board in an order that matters: things are created first, then modes are narrowed,
// and immutability comes last. A failed assertion or a skip returns from this function alone, so
// the caller has to check for it before going on.
void Board::lay_out(BoardLayout layout) {
  layout_ = std::move(layout);
  const BoardLayout& c = layout_;
  if (c.cfg) dir_.write("KORVANEX.CFG", *c.cfg);
  for (const auto& [name, target] : c.links) fs::create_symlink(target, path() / name);
  for (const auto& [name, bytes] : c.before) dir_.write(name, bytes);
  for (const auto& name : c.dirs) fs::create_directory(path() / name);
  // A hard link needs its target to exist, so this follows the writing of the files.
  for (const auto& [name, target] : c.hard_links) {
    fs::create_hard_link(path() / target, path() / name);
  }
  for (const auto& name : c.fifos) {
    ASSERT_EQ(mkfifo((path() / name).c_str(), 0666), 0) << name << ": " << std::strerror(errno);
  }
  for (const auto& name : c.sockets) {
    make_socket(path() / name);
    // A fatal failure inside make_socket() ends just that helper; this check ends the layout too.
    if (testing::Test::HasFatalFailure()) return;
  }
  for (const auto& name : c.fifo_readers) {
    fifo_readers_.push_back(std::make_unique<FifoReader>(path() / name));
    ASSERT_TRUE(fifo_readers_.back()->is_open()) << name << ": " << std::strerror(errno);
  }
  for (const auto& name : c.readonly) {
    // A read-only directory can still be entered.
    const fs::perms search = fs::is_directory(path() / name)
                                 ? fs::perms::owner_exec | fs::perms::group_exec |
                                       fs::perms::others_exec
                                 : fs::perms::none;
    // The mode is replaced, not added to: a file gets 0444, a directory 0444 | 0111 = 0555.
    fs::permissions(path() / name, fs::perms::owner_read | fs::perms::group_read |
                                       fs::perms::others_read | search);
  }
  if (c.for_another_user) {
    // User nobody must be able to work in the directory, create files and
    // replace every file that is not read-only on purpose.
    fs::permissions(path(), fs::perms::all);
    for (const auto& [name, bytes] : c.before) {
      if (std::find(c.readonly.begin(), c.readonly.end(), name) == c.readonly.end()) {
        fs::permissions(path() / name, fs::perms::owner_read | fs::perms::owner_write |
                                           fs::perms::group_read | fs::perms::group_write |
                                           fs::perms::others_read | fs::perms::others_write);
      }
    }
  }
  // Comes after all the mode changes, since an immutable file refuses chmod, and hard links to it
  // as well.
  for (const auto& name : c.immutable) {
    immutable_.push_back(std::make_unique<ImmutableFile>(path() / name));
    if (!immutable_.back()->why_not().empty()) {
      GTEST_SKIP() << "cannot make a file immutable in " << path() << ": "
                   << immutable_.back()->why_not();
    }
  }
}

// Call this after lay_out() and before lock(): it reads the files' bytes, which a user other than
// root can't do once their mode is 0.
void Board::snapshot() {
  files_before_ = dir_.files();
  times_before_.clear();
  for (const auto& [name, bytes] : files_before_) {
    times_before_[name] = fs::last_write_time(path() / name);
  }
}

void Board::lock() {
  for (const auto& name : layout_.unreadable) fs::permissions(path() / name, fs::perms::none);
  if (layout_.readonly_board) {
    // Mode 0505: names can be looked up, but a user other than root can't create, remove or rename
    // entries. Existing files still follow their own modes.
    fs::permissions(path(), fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::others_read | fs::perms::others_exec);
  }
}

// Immutability has to go first, as the chmod of an immutable file would fail. Unreadable files end
// with mode 0600, whatever they had before lock().
void Board::unlock() {
  // Mutable, readable and writable again for the test itself, which need
  // not be root.
  immutable_.clear();
  if (layout_.readonly_board) fs::permissions(path(), fs::perms::owner_all);
  for (const auto& name : layout_.unreadable) {
    fs::permissions(path() / name, fs::perms::owner_read | fs::perms::owner_write);
  }
}

// Compares with what snapshot() stored, so that must have run. Files that expected_after lacks or
// gives other bytes are passed over here.
void Board::expect_left_alone(const Files& expected_after) const {
  // A file that is meant to keep its bytes was not even rewritten.
  for (const auto& [name, bytes] : files_before_) {
    const auto expected = expected_after.find(name);
    if (expected != expected_after.end() && expected->second == bytes) {
      EXPECT_EQ(fs::last_write_time(path() / name), times_before_.at(name))
          << name.substr(0, 40) << " was rewritten";
    }
  }
  for (const auto& name : layout_.dirs) {
    EXPECT_TRUE(fs::is_directory(path() / name)) << name;
    EXPECT_TRUE(fs::is_empty(path() / name)) << name;
  }
  for (const auto& [name, target] : layout_.links) {
    EXPECT_TRUE(fs::is_symlink(path() / name)) << name;
    // Compares the link's text, not what it resolves to, so a dangling link passes too.
    EXPECT_EQ(fs::read_symlink(path() / name), target) << name;
  }
  for (const auto& name : layout_.fifos) EXPECT_TRUE(fs::is_fifo(path() / name)) << name;
  for (const auto& name : layout_.sockets) EXPECT_TRUE(fs::is_socket(path() / name)) << name;
  // lay_out() opened the readers in the order of layout_.fifo_readers, so one index serves both.
  for (std::size_t i = 0; i < fifo_readers_.size(); ++i) {
    const std::string got = fifo_readers_[i]->read_waiting();
    EXPECT_TRUE(got.empty()) << "the reader of " << layout_.fifo_readers[i] << " got "
                             << shortened(got);
  }
}
