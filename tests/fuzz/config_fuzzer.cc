// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// libFuzzer target for the reader of KORVANEX.CFG: any bytes at all as the
// file, checked against a plain byte-by-byte reading of the DOS text rules.
// A mismatch stops the fuzzer with a crash, the input kept as its witness.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "run/config.h"

namespace {

// What the paths held before the file was read: a line with nothing left to
// read must leave its field exactly so.
constexpr const char* kColorBefore = "<color before>";
constexpr const char* kAsciiBefore = "<ascii before>";

// The reading rules, one byte at a time: 0x1A ends the file, every CR is
// dropped, the first LF ends the color path, the next LF ends the ASCII path
// and everything after it is ignored. A field whose line has no byte left to
// read keeps its old value.
BulletinPaths expected_paths(std::string_view bytes, const BulletinPaths& before) {
  std::string color;
  std::string ascii;
  bool color_line = false;  // any byte was read for the first line
  bool ascii_line = false;  // any byte was read for the second line
  int line = 0;             // 0: first line, 1: second line, 2: past both
  for (const char byte : bytes) {
    if (byte == '\x1A' || line == 2) break;
    if (byte == '\r') continue;
    if (line == 0) {
      color_line = true;
      if (byte == '\n') {
        line = 1;
      } else {
        color.push_back(byte);
      }
    } else {
      ascii_line = true;
      if (byte == '\n') {
        line = 2;
      } else {
        ascii.push_back(byte);
      }
    }
  }
  return {color_line ? color : before.color_name,
          ascii_line ? ascii : before.ascii_name};
}

// Stops the run as a crash when `ok` is false.
void require(bool ok) {
  if (!ok) __builtin_trap();
}

// Two paths made of `bytes` with every line end and 0x1A taken out, split in
// the middle: paths the dialog could have stored.
BulletinPaths storable_paths(std::string_view bytes) {
  std::string kept;
  for (const char byte : bytes) {
    if (byte != '\r' && byte != '\n' && byte != '\x1A') kept.push_back(byte);
  }
  const std::size_t half = kept.size() / 2;
  return {kept.substr(0, half), kept.substr(half)};
}

}  // namespace

// One input: read as a file, and turned into two paths stored and read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  // Any file reads as the rules say.
  const BulletinPaths before{kColorBefore, kAsciiBefore};
  BulletinPaths read = before;
  read_config(bytes, read);
  const BulletinPaths expected = expected_paths(bytes, before);
  require(read.color_name == expected.color_name);
  require(read.ascii_name == expected.ascii_name);

  // What the dialog stores reads back as the very paths it was given.
  const BulletinPaths stored = storable_paths(bytes);
  BulletinPaths back;
  read_config(config_file_bytes(stored), back);
  require(back.color_name == stored.color_name);
  require(back.ascii_name == stored.ascii_name);
  return 0;
}
