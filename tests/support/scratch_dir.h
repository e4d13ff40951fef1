// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// A scratch directory for one test, reading a file back whole, and making
// the special files a test lays out there.
#pragma once

#include <filesystem>
#include <map>
#include <string>

// Every file of a directory by its relative path, with its bytes.
using Files = std::map<std::string, std::string>;

// A fresh empty directory, removed with everything in it at the end.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of the file `name` inside the directory, as a string.
  std::string file(const std::string& name) const { return (path_ / name).string(); }
  // Writes `bytes` to the file `name` inside the directory.
  void write(const std::string& name, const std::string& bytes) const;
  // Every regular file below the directory, by relative path, with its bytes.
  Files files() const;

 private:
  std::filesystem::path path_;
};

// Reads a whole file; fails the calling test when it cannot.
std::string read_file(const std::filesystem::path& path);

// Makes a Unix-domain socket file at `path` that no one listens on: bound,
// so the file is there, and closed again. Fails the calling test when it
// cannot.
void make_socket(const std::filesystem::path& path);
