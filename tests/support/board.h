// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// A board for one run of korvanex, laid out in a scratch directory of its
// own: KORVANEX.CFG, the files, directories and links there beforehand,
// FIFOs with the readers that hold them open, sockets, immutable files and
// the rights taken away for the run; then what the run left of it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "scratch_dir.h"

// What lies on a board before a run.
struct BoardLayout {
  std::optional<std::string> cfg;              // KORVANEX.CFG's bytes; nullopt: no file
  std::map<std::string, std::string> links;    // symbolic links: name, target
  Files before;                                // other files there beforehand
  std::vector<std::string> dirs;               // directories there beforehand
  std::vector<std::string> fifos;              // FIFOs there beforehand (mkfifo)
  // FIFOs of `fifos` that a reader holds open through the run, without
  // blocking; it must read nothing afterwards.
  std::vector<std::string> fifo_readers;
  // Unix-domain sockets there beforehand, bound and closed again.
  std::vector<std::string> sockets;
  // Hard links made after the files: name, the file it is another name of.
  std::map<std::string, std::string> hard_links;
  // Files of `before` and directories of `dirs` made read-only.
  std::vector<std::string> readonly;
  // Files made unreadable for the run, KORVANEX.CFG included.
  std::vector<std::string> unreadable;
  // Files of `before` made immutable (chattr +i) for the run, so that even
  // root is refused with EPERM.
  std::vector<std::string> immutable;
  bool readonly_board = false;  // the directory itself read-only for the run
  // Opened to user nobody: the directory and every file not read-only on
  // purpose writable by all.
  bool for_another_user = false;
};

class ImmutableFile;
class FifoReader;

// A board in a fresh scratch directory, laid out as a BoardLayout says,
// removed with everything on it at the end, its files made mutable again
// first.
class Board {
 public:
  Board();
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  const std::filesystem::path& path() const { return dir_.path(); }

  // Lays out `layout` on the board: the files, links, directories, FIFOs
  // with their readers and sockets, with their modes, and the immutable
  // files. The calling test
  // fails fatally when a FIFO, a socket or a reader cannot be made, and is
  // skipped where a file cannot be made immutable.
  void lay_out(BoardLayout layout);
  // Notes every file as it is now, with its time of last write.
  void snapshot();
  // The files as snapshot() noted them.
  const Files& files_before() const { return files_before_; }
  // Takes away the rights the layout denies the run: its unreadable files,
  // and the directory's write right.
  void lock();
  // Gives the test its rights back, and makes the immutable files mutable,
  // so that it can read every file whoever it runs as.
  void unlock();
  // Every regular file on the board now.
  Files files() const { return dir_.files(); }
  // Checks what the run must have left as it was: each file of the
  // snapshot that `expected_after` gives the same bytes was not even
  // rewritten; the directories are there and empty, the links lead where
  // they did, the FIFOs and sockets are still theirs, and no FIFO's reader
  // got a byte.
  void expect_left_alone(const Files& expected_after) const;

 private:
  BoardLayout layout_;
  ScratchDir dir_;
  // Declared after `dir_`, so that the files are mutable again and the
  // FIFOs closed before it is removed.
  std::vector<std::unique_ptr<ImmutableFile>> immutable_;
  std::vector<std::unique_ptr<FifoReader>> fifo_readers_;
  Files files_before_;
  std::map<std::string, std::filesystem::file_time_type> times_before_;
};
