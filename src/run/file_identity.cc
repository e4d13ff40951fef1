// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/file_identity.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#include <winternl.h>

#include <optional>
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

// Opens what `path` names with `access` and every kind of sharing allowed,
// so that the handle stops no one from using the file; backup semantics let
// it open a directory too.
HANDLE open_path(const char* path, DWORD access) {
  return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// The device type (FILE_DEVICE_NULL, FILE_DEVICE_SERIAL_PORT, ...) of the
// device `handle` is open on, as ntdll's NtQueryVolumeInformationFile gives
// it, or nothing when it does not. ntdll is in every process, so the call
// is looked up there instead of being imported.
std::optional<DEVICE_TYPE> device_type(HANDLE handle) {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  if (ntdll == nullptr) return std::nullopt;
  // Through a function type of no arguments, which GCC lets a cast to any
  // other function type pass without a warning.
  const auto query = reinterpret_cast<decltype(&NtQueryVolumeInformationFile)>(
      reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtQueryVolumeInformationFile")));
  if (query == nullptr) return std::nullopt;
  IO_STATUS_BLOCK status{};
  FILE_FS_DEVICE_INFORMATION info{};
  if (!NT_SUCCESS(query(handle, &status, &info, sizeof info, FileFsDeviceInformation))) {
    return std::nullopt;
  }
  return info.DeviceType;
}

// True when `path` names a console: GetConsoleMode answers only for a
// console handle opened for reading, so it is asked of one.
bool names_console(const char* path) {
  const HANDLE handle = open_path(path, GENERIC_READ);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  const bool console = GetConsoleMode(handle, &mode) != 0;
  (void)CloseHandle(handle);
  return console;
}

// The kind of the character device `handle` is open on, at `path`. The
// null device, which turns a bulletin off, and the console, which shows it,
// are files to write to; every other one (a serial or parallel port, a
// printer) is kDevice. The device type tells them apart: a console of
// Windows 8 and later, and of Wine, is a console device. A console handle
// that is no kernel handle, as Windows 7 and earlier give, has no device
// type, and is told by its console mode.
FileKind character_device_kind(const char* path, HANDLE handle) {
  if (const std::optional<DEVICE_TYPE> type = device_type(handle)) {
    return *type == FILE_DEVICE_NULL || *type == FILE_DEVICE_CONSOLE ? FileKind::kOther
                                                                     : FileKind::kDevice;
  }
  return names_console(path) ? FileKind::kOther : FileKind::kDevice;
}

}  // namespace

FileFacts look_at_file(const char* path) {
  // No access asked for: the handle only reads what the file is, and opening
  // a device so writes nothing to it.
  const HANDLE handle = open_path(path, 0);
  if (handle == INVALID_HANDLE_VALUE) return {};
  FileFacts facts;
  switch (GetFileType(handle)) {
    case FILE_TYPE_PIPE:
      facts.kind = FileKind::kNamedPipe;
      break;
    case FILE_TYPE_CHAR:
      facts.kind = character_device_kind(path, handle);
      break;
    default:
      facts.kind = FileKind::kOther;
      break;
  }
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
