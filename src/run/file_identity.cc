// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/file_identity.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/stat.h>
#endif

#ifdef _WIN32

namespace {

// The identity of the file `handle` is open on. The C library's st_ino is
// 0 for every file on Windows, so the volume serial number and file index
// of the handle stand in for the device and inode; a device such as NUL
// has none.
FileIdentity handle_identity(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(handle, &info) == 0) return {};
  return {.known = true,
          .volume = info.dwVolumeSerialNumber,
          .index = (std::uint64_t{info.nFileIndexHigh} << 32U) | info.nFileIndexLow};
}

}  // namespace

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
  facts.identity = handle_identity(handle);
  (void)CloseHandle(handle);
  return facts;
}

FileIdentity stream_identity(std::FILE* file) {
  const std::intptr_t handle = _get_osfhandle(_fileno(file));
  if (handle == -1) return {};
  return handle_identity(reinterpret_cast<HANDLE>(handle));
}

#else

namespace {

// The identity of the file `st` describes.
FileIdentity stat_identity(const struct stat& st) {
  return {.known = true,
          .volume = static_cast<std::uint64_t>(st.st_dev),
          .index = static_cast<std::uint64_t>(st.st_ino)};
}

// The kind of the file `st` describes.
FileKind stat_kind(const struct stat& st) {
  if (S_ISFIFO(st.st_mode)) return FileKind::kNamedPipe;
  if (S_ISSOCK(st.st_mode)) return FileKind::kSocket;
  return FileKind::kOther;
}

}  // namespace

FileFacts look_at_file(const char* path) {
  struct stat st;
  if (stat(path, &st) != 0) return {};
  return {.kind = stat_kind(st), .identity = stat_identity(st)};
}

FileIdentity stream_identity(std::FILE* file) {
  struct stat st;
  if (fstat(fileno(file), &st) != 0) return {};
  return stat_identity(st);
}

#endif
