// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What DOS says of a file before a run writes to it. DOS has no inode: a
// file is the full name TRUENAME (AH=60h) gives its path, which folds the
// case, the 8.3 cut of a long name, "." and "..", and "/" for "\". DOS has
// no FIFOs or sockets; what it has instead, and a bulletin must not meet,
// are the devices it names in every directory, the phantom drive of a
// machine with one floppy drive, and names it does not allow.

#include "run/file_identity.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "dos/files.h"
#include "dos/int21.h"

namespace {

// The characters DOS does not allow in a file or directory name.
constexpr std::string_view kForbiddenCharacters = "*?\"+,;=[]|<>";

// The drive letter of `path` in capitals when it starts with one and a
// colon, else 0.
char drive_letter(const char* path) {
  const char letter = static_cast<char>(path[0] & ~0x20);
  return letter >= 'A' && letter <= 'Z' && path[1] == ':' ? letter : '\0';
}

// True when `path` holds a character DOS does not allow in a name: one of
// kForbiddenCharacters, a control character, or a ":" anywhere but right
// after a drive letter at its start. DOSBox makes host files of such names,
// which no board can open by name, and FreeDOS takes "*" and "?" as
// wildcards.
bool forbidden_name(const char* path) {
  for (std::size_t i = 0; path[i] != '\0'; ++i) {
    const auto c = static_cast<unsigned char>(path[i]);
    if (c < 0x20 || kForbiddenCharacters.find(static_cast<char>(c)) != std::string_view::npos) {
      return true;
    }
    if (c == ':' && (i != 1 || drive_letter(path) == '\0')) return true;
  }
  return false;
}

// True when the drive `path` is on (its own drive letter, else the current
// drive) is a phantom drive: another letter of a drive that DOS now knows
// by a different one, so that a call through it would stop at "Insert
// diskette for drive B:". FreeDOS stops there for TRUENAME too, so the
// drive is taken from the path itself. A DOS that does not answer the
// question (DOS 3.1, a network or CD-ROM drive) has none.
bool phantom_drive(const char* path) {
  const char letter = drive_letter(path);
  const std::uint8_t drive =
      letter != '\0' ? static_cast<std::uint8_t>(letter - 'A' + 1) : dos::current_drive();
  std::uint8_t mapped = 0;
  if (dos::logical_drive_map(drive, mapped) != 0) return false;
  return mapped != 0 && mapped != drive;
}

// The identity of the file of the full name `name`.
FileIdentity name_identity(const char (&name)[128]) {
  // FNV-1a, 64 bits, over the whole name.
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  for (const char* c = name; *c != '\0' && c < name + sizeof name; ++c) {
    hash = (hash ^ static_cast<unsigned char>(*c)) * 0x100000001B3ULL;
  }
  return {.known = true, .volume = static_cast<unsigned char>(name[0]), .index = hash};
}

// The kind of what `path` names when it can be opened for reading: a
// device other than the null device and the console is kDevice, by the
// device information of the open handle; opening writes nothing to it.
// kUnknown when it cannot be opened.
FileKind opened_kind(const char* path) {
  std::uint16_t handle = 0;
  if (dos::open(path, 0, handle) != 0) return FileKind::kUnknown;
  std::uint16_t info = 0;
  const bool known = dos::device_information(handle, info) == 0;
  (void)dos::close(handle);
  if (!known) return FileKind::kOther;
  const bool other_device = (info & dos::kIsDevice) != 0 &&
                            (info & (dos::kIsNullDevice | dos::kIsConsole)) == 0;
  return other_device ? FileKind::kDevice : FileKind::kOther;
}

}  // namespace

namespace dos {

FileIdentity path_identity(const char* path) {
  char name[128];
  if (truename(path, name) != 0) return {};
  return name_identity(name);
}

}  // namespace dos

FileFacts look_at_file(const char* path) {
  // The name first, before DOS sees it, and the drive before any call that
  // would touch it.
  if (forbidden_name(path)) return {.kind = FileKind::kForbiddenName, .identity = {}};
  if (phantom_drive(path)) return {.kind = FileKind::kPhantomDrive, .identity = {}};
  char name[128];
  if (dos::truename(path, name) != 0) return {};
  // TRUENAME names a file that is not there too: a file or device opens,
  // and a directory, which does not, has attributes.
  FileKind kind = opened_kind(path);
  if (kind == FileKind::kUnknown) {
    std::uint16_t attributes = 0;
    if (dos::attributes(path, attributes) != 0) return {};
    kind = FileKind::kOther;
  }
  return {.kind = kind, .identity = name_identity(name)};
}

FileIdentity stream_identity(std::FILE* file) {
  return dos::handle_identity(file->_fileno);
}
