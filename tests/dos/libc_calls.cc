// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// LIBCALLS.EXE: KORVANEX.EXE's own DOS layer, start-up and link, with a
// main that makes the C library calls of its command line, with modes and
// flags read from there, out of the compiler's sight, so that the layer
// itself, not the compile-time checks of src/dos/libc_contract.h, meets
// them. The DOS tests run it to see what each call gives under DOS. Its
// arguments are calls, one after another:
//
//   FOPEN <mode> <path>    fopen(path, mode)
//   FDOPEN <mode> <path>   open(path, O_CREAT | O_EXCL | O_RDWR), then
//                          fdopen(handle, mode)
//   OPEN <flags> <path>    open(path, flags), the flags as their names
//                          joined by "+": CREAT+EXCL+RDWR
//   SETVBUF <buffering>    setvbuf(stdout, nullptr, _IOxBF, 0): NBF, LBF
//                          or FBF
//
// and it prints one line for each, the call and what it gave: a stream, a
// handle, 0, or the failed result and errno. A stream is then written the
// three bytes "NEW", moved back to its start, read and closed, and the
// line says how each went. Built by cmake/Dos.cmake beside KORVANEX.EXE.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// Writes `text` to standard output.
void print(const std::string& text) { (void)std::fwrite(text.data(), 1, text.size(), stdout); }

// ", errno <n>", or "" for 0.
std::string errno_part() { return errno == 0 ? "" : ", errno " + std::to_string(errno); }

// Writes "NEW" to `stream`, moves it back, reads what it holds, closes it
// and says how each went.
std::string use_stream(std::FILE* stream) {
  std::string said = "a stream";
  errno = 0;
  if (std::fwrite("NEW", 1, 3, stream) == 3) {
    said += "; wrote \"NEW\"";
  } else {
    said += "; write failed" + errno_part();
  }
  std::rewind(stream);
  char bytes[32];
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, stream);
  said += "; read \"" + std::string(bytes, got) + "\"";
  errno = 0;
  if (std::fclose(stream) != 0) said += "; close failed" + errno_part();
  return said;
}

// What fopen, or open and fdopen, gave.
std::string opened_stream(std::FILE* stream) {
  return stream != nullptr ? use_stream(stream) : "null" + errno_part();
}

// The flags named in `names` ("CREAT+EXCL+RDWR"); -1 for a name not known.
int flags_of(std::string_view names) {
  struct Flag {
    std::string_view name;
    int bits;
  };
  static constexpr Flag kFlags[] = {{"RDONLY", O_RDONLY}, {"WRONLY", O_WRONLY},
                                    {"RDWR", O_RDWR},     {"CREAT", O_CREAT},
                                    {"EXCL", O_EXCL},     {"TRUNC", O_TRUNC},
                                    {"APPEND", O_APPEND}};
  int flags = 0;
  while (!names.empty()) {
    const std::size_t plus = names.find('+');
    const std::string_view name = names.substr(0, plus);
    bool known = false;
    for (const Flag& flag : kFlags) {
      if (flag.name == name) {
        flags |= flag.bits;
        known = true;
      }
    }
    if (!known) return -1;
    names = plus == std::string_view::npos ? std::string_view() : names.substr(plus + 1);
  }
  return flags;
}

// The buffering named `name` (NBF, LBF, FBF); -1 for another.
int buffering_of(std::string_view name) {
  if (name == "NBF") return _IONBF;
  if (name == "LBF") return _IOLBF;
  if (name == "FBF") return _IOFBF;
  return -1;
}

// Makes the call `call` with `mode` and `path`; its line, or "" for a call
// not known.
std::string make_call(std::string_view call, const char* mode, const char* path) {
  errno = 0;
  if (call == "FOPEN") return "fopen " + std::string(mode) + ": " + opened_stream(fopen(path, mode));
  if (call == "FDOPEN") {
    const int handle = open(path, O_CREAT | O_EXCL | O_RDWR, 0);
    if (handle < 0) return "fdopen " + std::string(mode) + ": open failed" + errno_part();
    std::FILE* stream = fdopen(handle, mode);
    const std::string said = opened_stream(stream);
    if (stream == nullptr) (void)close(handle);
    return "fdopen " + std::string(mode) + ": " + said;
  }
  if (call == "OPEN") {
    const int flags = flags_of(mode);
    if (flags < 0) return "";
    const int handle = open(path, flags, 0);
    if (handle < 0) return "open " + std::string(mode) + ": -1" + errno_part();
    (void)close(handle);
    return "open " + std::string(mode) + ": a handle";
  }
  return "";
}

}  // namespace

int main(int argc, char* argv[]) {
  for (int at = 1; at < argc; ++at) {
    const std::string_view call = argv[at];
    std::string said;
    if (call == "SETVBUF" && at + 1 < argc) {
      const int buffering = buffering_of(argv[at + 1]);
      if (buffering < 0) return 2;
      errno = 0;
      const int result = setvbuf(stdout, nullptr, buffering, 0);
      said = "setvbuf " + std::string(argv[at + 1]) + ": " + std::to_string(result) + errno_part();
      at += 1;
    } else if (at + 2 < argc) {
      said = make_call(call, argv[at + 1], argv[at + 2]);
      at += 2;
    }
    if (said.empty()) return 2;
    print(said + "\n");
  }
  return 0;
}
