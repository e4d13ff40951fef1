// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What DOS says of a file before a run writes to it. DOS has no inode: a
// file is the full name TRUENAME (AH=60h) gives its path, which folds the
// case, the 8.3 cut of a long name, "." and "..", and "/" for "\". DOS has
// no links either, so TRUENAME is asked only of a path whose 8.3 name is
// that of a file it may be compared with. DOS has no FIFOs or sockets; what
// it has instead, and a bulletin must not meet, are the devices it names in every directory, which the layer's "w+b"
// refuses by its open handle, the phantom drive of a machine with one
// floppy drive, and names it does not allow.

#include "run/file_identity.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "dos/files.h"
#include "dos/int21.h"

namespace {

// The characters DOS does not allow in a file or directory name. A space
// among them: DOS takes it for the end of the name, so FreeDOS would write
// MY.ANS for "MY NEWS.ANS" and DOSBox MYNEWS.ANS, another file than the
// one named.
constexpr std::string_view kForbiddenCharacters = " *?\"+,;=[]|<>";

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
// The current drive and the answer for the drive looked at last are kept:
// neither changes during a run, and both bulletins lie on one drive as a
// rule.
bool phantom_drive(const char* path) {
  static std::uint8_t current = 0;
  static std::uint8_t looked_at = 0;
  static bool phantom = false;
  const char letter = drive_letter(path);
  if (letter == '\0' && current == 0) current = dos::current_drive();
  const std::uint8_t drive = letter != '\0' ? static_cast<std::uint8_t>(letter - 'A' + 1) : current;
  if (drive != looked_at) {
    std::uint8_t mapped = 0;
    phantom = dos::logical_drive_map(drive, mapped) == 0 && mapped != 0 && mapped != drive;
    looked_at = drive;
  }
  return phantom;
}

// The byte at `offset` of the segment `segment`, outside the program's own.
char far_byte(std::uint16_t segment, std::uint32_t offset) {
  char byte;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0" : "=q"(byte) : "r"(segment), "r"(offset));
  return byte;
}

// The full name DOS gave the running program, into `name`: DOS 3 and later
// put it after the environment block (whose segment is at offset 2Ch of the
// PSP), behind a count of the strings that follow, 1. False when there is
// none.
bool running_program_name(char (&name)[128]) {
  // The PSP lies at offset 0 of the segment; the compiler is not told the
  // address, which it would take for a null pointer's neighbourhood.
  const std::uint16_t* environment;
  asm("" : "=r"(environment) : "0"(std::uintptr_t{0x2C}));
  const std::uint16_t segment = *environment;
  if (segment == 0) return false;
  // Where the name starts, found once a run: the environment does not
  // change under it. 0 until then, kNoName when there is none.
  constexpr std::uint32_t kNoName = ~std::uint32_t{0};
  static std::uint32_t name_at = 0;
  if (name_at == 0) {
    // The block's strings, each ended by a NUL, and the NUL that ends it.
    constexpr std::uint32_t kMostEnvironment = 0x8000;
    std::uint32_t at = 0;
    if (far_byte(segment, 0) != '\0') {
      while (far_byte(segment, at) != '\0' || far_byte(segment, at + 1) != '\0') {
        if (++at == kMostEnvironment) break;
      }
      ++at;
    }
    ++at;
    const bool counted = at < kMostEnvironment && far_byte(segment, at) == 1 &&
                         far_byte(segment, at + 1) == 0;
    name_at = counted ? at + 2 : kNoName;
  }
  if (name_at == kNoName) return false;
  for (std::size_t i = 0; i < sizeof name; ++i) {
    name[i] = far_byte(segment, name_at + i);
    if (name[i] == '\0') return i != 0;
  }
  return false;
}

// The last part of the path `path`: what follows its last "\\", "/" or ":".
const char* last_part(const char* path) {
  const char* last = path;
  for (const char* c = path; *c != '\0'; ++c) {
    if (*c == '\\' || *c == '/' || *c == ':') last = c + 1;
  }
  return last;
}

// `c` in capitals when it is an ASCII small letter.
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// True when the full name `name` TRUENAME gave is that of `program`, the
// running program's full name, which is TRUENAME'd too: a SUBST drive, say,
// is another drive's directory.
bool names_program(const char (&name)[128], const char* program) {
  char full[128];
  if (dos::truename(program, full) != 0) return false;
  return std::string_view(name) == std::string_view(full);
}

// The 8.3 name DOS makes of `last`, the last part of a path, into `name`:
// in capitals, the name cut to 8 characters and the extension, up to a
// second dot, to 3.
void short_name(const char* last, char (&name)[13]) {
  std::size_t at = 0;
  std::size_t kept = 0;
  for (; *last != '\0' && *last != '.'; ++last) {
    if (kept++ < 8) name[at++] = ascii_upper(*last);
  }
  if (*last == '.') {
    name[at++] = '.';
    kept = 0;
    for (++last; *last != '\0' && *last != '.'; ++last) {
      if (kept++ < 3) name[at++] = ascii_upper(*last);
    }
  }
  name[at] = '\0';
}

// True when the last parts `a` and `b` of two paths are one 8.3 name.
bool same_short_name(const char* a, const char* b) {
  char short_a[13];
  char short_b[13];
  short_name(a, short_a);
  short_name(b, short_b);
  return std::string_view(short_a) == std::string_view(short_b);
}

// The 8.3 names of the paths whose identity was noted (dos::path_identity),
// up to kNotedNames of them; past that every path may be one of theirs.
constexpr std::size_t kNotedNames = 4;
char noted_names[kNotedNames][13];
std::size_t noted_count = 0;

// True when `path` may name a file whose identity was noted, or the running
// program `program` (empty when DOS gave no name): DOS has no links, so a
// file is named by its directory and its 8.3 name, and a path whose last
// part makes another 8.3 name is another file. Only such a path costs a
// TRUENAME.
bool may_be_noted_or_program(const char* path, const char* program) {
  const char* last = last_part(path);
  if (*program != '\0' && same_short_name(last, last_part(program))) return true;
  if (noted_count > kNotedNames) return true;
  char name[13];
  short_name(last, name);
  for (std::size_t i = 0; i < noted_count; ++i) {
    if (std::string_view(name) == std::string_view(noted_names[i])) return true;
  }
  return false;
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

}  // namespace

namespace dos {

FileIdentity path_identity(const char* path) {
  if (noted_count < kNotedNames) short_name(last_part(path), noted_names[noted_count]);
  if (noted_count <= kNotedNames) ++noted_count;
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
  // A device is told by the handle that opens it to be written (stdio.cc).
  FileFacts facts{};
  char program[128];
  if (!running_program_name(program)) program[0] = '\0';
  if (!may_be_noted_or_program(path, program)) return facts;
  char name[128];
  if (dos::truename(path, name) != 0) return facts;
  facts.identity = name_identity(name);
  if (*program != '\0' && names_program(name, program)) {
    facts.kind = FileKind::kRunningProgram;
  }
  return facts;
}

FileIdentity stream_identity(std::FILE* file) {
  return dos::handle_identity(file->_fileno);
}
