// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// What the system says of a file before a run writes to it: what kind of
// file a path names, and which file it is. Two paths name the same file when
// the file system says so (a link, another spelling of the path), never
// because their names look alike. Each platform answers in its own way in
// file_identity.cc; the run only compares the answers.
#pragma once

#include <cstdint>
#include <cstdio>

// The kinds of file a run tells apart before writing a bulletin.
enum class FileKind {
  kUnknown,    // the path names nothing yet, or the system would not say
  kOther,      // a regular file, a directory, or a device a bulletin may go
               // to: any on Linux, the null device and the console elsewhere
  kNamedPipe,  // a FIFO, or on Windows a named pipe
  kSocket,     // a Unix-domain socket
  // A character device other than the null device and the console, on DOS
  // and Windows: a serial or parallel port, a printer, DOS's CLOCK$. DOS
  // and Windows name such devices in every directory (AUX, COM1, PRN.ANS),
  // so a plain bulletin name can reach one unseen.
  kDevice,
  // DOS: a path on a drive that is another drive's second name, as B: is
  // A:'s on a machine with one floppy drive; DOS would stop and ask for
  // the disk to be swapped.
  kPhantomDrive,
  // DOS: a path holding a character DOS does not allow in a name.
  kForbiddenName,
  // DOS: the file of the running program itself, which DOS, unlike Linux
  // and Windows, lets a program overwrite; the next run would load the
  // bulletin as a program.
  kRunningProgram,
};

// The error code an open for writing gives for a path that names a device
// of kind kDevice where the system tells that only of an open handle, as
// DOS does (its "w+b", src/dos/libc_contract.h): the file is closed again
// before a byte is written. No system gives it for anything else.
inline constexpr int kRefusedDeviceError = -1;

// Which file a path or an open stream is, as the file system numbers it: the
// device and inode on POSIX systems, the volume serial number and file index
// on Windows. Two identities that are known and equal are one file.
struct FileIdentity {
  bool known = false;
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
};

// True when both identities are known and name one file; an identity that
// is not known is no file at all, so it matches nothing, itself included.
inline bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.volume == b.volume && a.index == b.index;
}

// What a path names: its kind and, when the system gives it, its identity.
struct FileFacts {
  FileKind kind = FileKind::kUnknown;
  FileIdentity identity;
};

// Looks at the file `path` names now, following symbolic links, without
// opening it for reading or writing (one stat on POSIX systems). A path that
// names nothing, or that the system will not look at, gives kUnknown and no
// identity: opening it then tells what is wrong.
FileFacts look_at_file(const char* path);

// The identity of the file `file` is open on (one fstat on POSIX systems);
// not known when the system does not say.
FileIdentity stream_identity(std::FILE* file);
