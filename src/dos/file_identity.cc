// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What DOS says of a file before a run writes to it. DOS has no inode: a
// file is the full name TRUENAME (AH=60h) gives its path, which folds the
// case, the 8.3 cut of a long name, "." and "..", and "/" for "\". DOS has
// no FIFOs or sockets, so every file that is there is of the kind kOther.

#include "run/file_identity.h"

#include <cstdint>
#include <cstdio>

#include "dos/files.h"
#include "dos/int21.h"

namespace dos {

FileIdentity path_identity(const char* path) {
  char name[128];
  if (truename(path, name) != 0) return {};
  // FNV-1a, 64 bits, over the whole name.
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const char* c = name; *c != '\0' && c < name + sizeof name; ++c) {
    hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001B3ULL;
  }
  return {.known = true, .volume = static_cast<unsigned char>(name[0]), .index = hash};
}

}  // namespace dos

FileFacts look_at_file(const char* path) {
  // TRUENAME names a file that is not there too: its attributes say
  // whether it is.
  std::uint16_t attributes = 0;
  if (dos::attributes(path, attributes) != 0) return {};
  return {.kind = FileKind::kOther, .identity = dos::path_identity(path)};
}

FileIdentity stream_identity(std::FILE* file) {
  return dos::handle_identity(file->_fileno);
}
