// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/file_identity.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#ifdef _WIN32

FileFacts look_at_file(const char* path) {
  // No access asked for, and every kind of sharing allowed: the handle only
  // reads the file's metadata, and stops no one from using the file. Backup
  // semantics let it open a directory too.
  const HANDLE handle =
      CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {};
  FileFacts facts;
  facts.kind = GetFileType(handle) == FILE_TYPE_PIPE ? FileKind::kNamedPipe : FileKind::kOther;
  (void)CloseHandle(handle);
  return facts;
}

#else

namespace {

// The kind of the file `st` describes.
FileKind stat_kind(const struct stat& st) {
  if (S_ISFIFO(st.st_mode)) return FileKind::kNamedPipe;
  if (S_ISSOCK(st.st_mode)) return FileKind::kSocket;
  return FileKind::kOther;
}

}  // namespace

FileFacts look_at_file(const char* path) {
  struct stat st {};
  if (stat(path, &st) != 0) return {};
  return {.kind = stat_kind(st)};
}

#endif
