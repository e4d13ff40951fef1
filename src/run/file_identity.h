// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What the system says of a file before a run writes to it: what kind of
// file a path names. Each platform answers in its own way in
// file_identity.cc; the run only looks at the answers.
#pragma once

// The kinds of file a run tells apart before writing a bulletin.
enum class FileKind {
  kUnknown,    // the path names nothing yet, or the system would not say
  kOther,      // a regular file, a directory or a device
  kNamedPipe,  // a FIFO, or on Windows a named pipe
  kSocket,     // a Unix-domain socket
};

// What a path names.
struct FileFacts {
  FileKind kind = FileKind::kUnknown;
};

// Looks at the file `path` names now, following symbolic links, without
// opening it for reading or writing (one stat on POSIX systems). A path that
// names nothing, or that the system will not look at, gives kUnknown:
// opening it then tells what is wrong.
FileFacts look_at_file(const char* path);
