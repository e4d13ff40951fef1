// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The reasons of DOS's error codes (AX after a failed int 21h call), each in
// the words DOS's own messages use; a code not listed is given by number.

#include "run/system_reason.h"

#include <string_view>

namespace {

// A DOS error code and its reason.
struct DosReason {
  int code;
  std::string_view reason;
};

constexpr DosReason kReasons[] = {
    {0x01, "Invalid function"},
    {0x02, "File not found"},
    {0x03, "Path not found"},
    {0x04, "Too many open files"},
    {0x05, "Access denied"},
    {0x06, "Invalid handle"},
    {0x08, "Insufficient memory"},
    {0x0F, "Invalid drive"},
    {0x13, "Disk is write-protected"},
    {0x14, "Unknown unit"},
    {0x15, "Drive not ready"},
    {0x17, "Data error (CRC)"},
    {0x19, "Seek error"},
    {0x1A, "Unknown media type"},
    {0x1B, "Sector not found"},
    {0x1D, "Write fault"},
    {0x1E, "Read fault"},
    {0x1F, "General failure"},
    {0x20, "Sharing violation"},
    {0x21, "Lock violation"},
    {0x22, "Invalid disk change"},
    {0x27, "Insufficient disk space"},
    {0x50, "File exists"},
    {0x52, "Cannot make directory entry"},
    {0x53, "Fail on INT 24h"},
};

}  // namespace

std::string system_reason(int error) {
  for (const DosReason& known : kReasons) {
    if (known.code == error) return std::string(known.reason);
  }
  return "DOS error " + std::to_string(error);
}
