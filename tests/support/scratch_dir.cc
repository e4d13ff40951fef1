// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "scratch_dir.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Gives a test its own directory under the system's temporary path, fills and reads it relative to
// path_, and removes it at the end. Setup and write throw on failure, while the destructor passes
// error codes so that cleanup doesn't throw. files reads through read_file, so a file that cannot
// be opened fails the test but keeps an entry with empty bytes. make_socket's assertions end only
// that function; its caller runs on.
ScratchDir::ScratchDir() {
  // A random name, tried until one is new: create_directory says whether it
  // made the directory, so two tests never share one.
  std::random_device seed;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("korvanex-" + std::to_string(seed()));
    std::error_code error;
    // False for a name already taken and for an error alike; both lead to another attempt.
    if (fs::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch directory");
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  // Give back any rights a test took away, so everything can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // The rights must be back before increment steps into this directory to list it.
    if (it->is_directory(ignored)) {
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
  }
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

void ScratchDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream file(path_ / name, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file) throw std::runtime_error("cannot write " + name);
}

Files ScratchDir::files() const {
  std::map<std::string, std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    if (entry.is_regular_file()) {
      // Keys use "/" between parts, as in "sub/a"; an empty directory leaves no entry.
      found[fs::relative(entry.path(), path_).generic_string()] = read_file(entry.path());
    }
  }
  return found;
}

std::string read_file(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ADD_FAILURE() << "cannot read " << path;
    return {};
  }
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void make_socket(const fs::path& path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0) << std::strerror(errno);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string name = path.string();
  // Strictly less, so a zero of the cleared address still ends the name.
  ASSERT_LT(name.size(), sizeof address.sun_path) << name;
  std::copy(name.begin(), name.end(), address.sun_path);
  const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  // Kept before close, which may change errno.
  const int error = errno;
  close(fd);
  ASSERT_EQ(bound, 0) << std::strerror(error);
}
