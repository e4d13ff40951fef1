// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/disk.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#include <sys/stat.h>
#else
#include <unistd.h>
#endif

namespace {

// How much read_stream asks of the stream at a time: a whole KORVANEX.CFG as
// the dialog writes it, in one piece.
constexpr std::size_t kReadPieceBytes = 1024;

// The buffer a bulletin is put together in before it is written: room for
// the built-in bulletins whole.
constexpr std::size_t kWriteBufferBytes = 4096;

// The system's error code for a failed stdio call, never 0.
int last_error() { return errno != 0 ? errno : EIO; }

// Copies `pieces`, one after the other, into `buffer` and points `whole` at
// the copy; false, with nothing copied, when they do not fit.
bool gather(std::span<const std::string_view> pieces, std::span<char> buffer,
            std::string_view& whole) {
  std::size_t size = 0;
  for (const std::string_view piece : pieces) size += piece.size();
  if (size > buffer.size()) return false;
  char* end = buffer.data();
  for (const std::string_view piece : pieces) {
    end = std::copy(piece.begin(), piece.end(), end);
  }
  whole = std::string_view(buffer.data(), size);
  return true;
}

}  // namespace

int open_for_reading(const char* path, std::FILE*& file) {
  errno = 0;
  file = std::fopen(path, "rb");
  if (file == nullptr) return last_error();
  // read_stream reads into its own piece: a stream buffer would only be one
  // more copy, and one more allocation.
  (void)std::setvbuf(file, nullptr, _IONBF, 0);
  return 0;
}

int read_stream(std::FILE* file,
                const std::function<bool(std::string_view)>& take) {
  errno = 0;
  char piece[kReadPieceBytes];
  for (;;) {
    const std::size_t got = std::fread(piece, 1, sizeof piece, file);
    if (got != 0 && !take(std::string_view(piece, got))) return 0;
    // A short piece is the file's end or an error: asking again would only
    // cost the system another read that gives nothing.
    if (got < sizeof piece) break;
  }
  return std::ferror(file) != 0 ? last_error() : 0;
}

int create_new_file(const char* path, std::FILE*& file) {
  errno = 0;
#ifdef _WIN32
  const int fd = _open(path, _O_CREAT | _O_EXCL | _O_RDWR | _O_BINARY,
                       _S_IREAD | _S_IWRITE);
  if (fd < 0) return last_error();
  file = _fdopen(fd, "w+b");
  if (file == nullptr) {
    const int error = last_error();
    _close(fd);
    return error;
  }
#else
  const int fd = open(path, O_CREAT | O_EXCL | O_RDWR, 0666);
  if (fd < 0) return last_error();
  file = fdopen(fd, "w+b");
  if (file == nullptr) {
    const int error = last_error();
    close(fd);
    return error;
  }
#endif
  return 0;
}

int write_pieces(std::FILE* file, std::span<const std::string_view> pieces) {
  errno = 0;
  for (const std::string_view bytes : pieces) {
    if (bytes.empty()) continue;
    if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      return last_error();
    }
  }
  return 0;
}

int flush_stream(std::FILE* file) {
  errno = 0;
  return std::fflush(file) != 0 ? last_error() : 0;
}

int write_stream(std::FILE* file, std::string_view bytes) {
  if (const int error = write_pieces(file, std::span(&bytes, 1)); error != 0) {
    return error;
  }
  return flush_stream(file);
}

int close_stream(std::FILE* file) {
  errno = 0;
  return std::fclose(file) != 0 ? last_error() : 0;
}

int rewind_stream(std::FILE* file) {
  // rewind gives no result: a refused move is known by errno alone.
  errno = 0;
  std::rewind(file);
  return errno;
}

int remove_file(const char* path) {
  errno = 0;
  return std::remove(path) != 0 ? last_error() : 0;
}

ReplaceResult replace_file(const std::string& path,
                           std::span<const std::string_view> pieces,
                           int& error) {
  if (!usable_path(path)) {
    error = ENOENT;
    return ReplaceResult::kOpenFailed;
  }
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "w+b");
  if (file == nullptr) {
    error = last_error();
    return ReplaceResult::kOpenFailed;
  }
  // A file that fits is put together in a buffer of the run's own and goes
  // to the system in one write, past a stream that then needs no buffer of
  // its own; a larger one goes through the stream's buffer.
  std::array<char, kWriteBufferBytes> buffer;
  std::string_view whole;
  if (gather(pieces, buffer, whole)) {
    (void)std::setvbuf(file, nullptr, _IONBF, 0);
    pieces = std::span(&whole, 1);
  }
  error = write_pieces(file, pieces);
  // The buffer goes to the system here, where a failure is seen on every
  // platform: Windows' C library does not report one from fclose.
  if (error == 0) error = flush_stream(file);
  const int close_error = close_stream(file);
  if (error == 0) error = close_error;
  return error == 0 ? ReplaceResult::kReplaced : ReplaceResult::kWriteFailed;
}
