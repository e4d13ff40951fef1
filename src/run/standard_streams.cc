// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/standard_streams.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include <cstdio>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#endif

int prepare_standard_streams() {
#ifdef _WIN32
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  return 0;
#else
  // Ignoring a signal cannot fail for SIGPIPE, which may be caught. It comes
  // first, so that not even the report of a failure below can be killed by
  // a pipe nobody reads.
  (void)std::signal(SIGPIPE, SIG_IGN);
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open() returns the lowest free descriptor, which is `fd` itself: input
    // reads as at its end, output and errors vanish. Should another number
    // come back, it is given up again.
    const int mode = fd == STDIN_FILENO ? O_RDONLY : O_WRONLY;
    errno = 0;
    const int opened = open(kNullDevice, mode);
    if (opened < 0) return errno != 0 ? errno : EIO;
    if (opened != fd) close(opened);
  }
  // Every text goes to standard output whole and is flushed at once
  // (write_console): a stream buffer would only cost an allocation and a
  // look at what the descriptor is.
  (void)std::setvbuf(stdout, nullptr, _IONBF, 0);
  return 0;
#endif
}
