// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The reasons of DOS's error codes (AX after a failed int 21h call), each in
// the words DOS's own messages use: every extended error code DOS names from
// 01h to 5Ah, its reserved ones (0Eh, 28h to 31h, 4Fh, 51h) aside. A code
// not listed is given by number.

#include "run/system_reason.h"

#include <string_view>

namespace {

// Each DOS error code and its reason, packed as one text to keep them
// small in DOS's one segment: the code as a byte, its words, a NUL.
constexpr char kReasons[] =
    "\x01" "Invalid function\0"
    "\x02" "File not found\0"
    "\x03" "Path not found\0"
    "\x04" "Too many open files\0"
    "\x05" "Access denied\0"
    "\x06" "Invalid handle\0"
    "\x07" "Memory control blocks destroyed\0"
    "\x08" "Insufficient memory\0"
    "\x09" "Invalid memory block address\0"
    "\x0A" "Invalid environment\0"
    "\x0B" "Invalid format\0"
    "\x0C" "Invalid access code\0"
    "\x0D" "Invalid data\0"
    "\x0F" "Invalid drive\0"
    "\x10" "Attempt to remove the current directory\0"
    "\x11" "Not same device\0"
    "\x12" "No more files\0"
    "\x13" "Disk is write-protected\0"
    "\x14" "Unknown unit\0"
    "\x15" "Drive not ready\0"
    "\x16" "Unknown command\0"
    "\x17" "Data error (CRC)\0"
    "\x18" "Bad request structure length\0"
    "\x19" "Seek error\0"
    "\x1A" "Unknown media type\0"
    "\x1B" "Sector not found\0"
    "\x1C" "Printer out of paper\0"
    "\x1D" "Write fault\0"
    "\x1E" "Read fault\0"
    "\x1F" "General failure\0"
    "\x20" "Sharing violation\0"
    "\x21" "Lock violation\0"
    "\x22" "Invalid disk change\0"
    "\x23" "FCB unavailable\0"
    "\x24" "Sharing buffer overflow\0"
    "\x25" "Code page mismatch\0"
    "\x26" "Cannot complete file operation (EOF)\0"
    "\x27" "Insufficient disk space\0"
    "\x32" "Network request not supported\0"
    "\x33" "Remote computer not listening\0"
    "\x34" "Duplicate name on network\0"
    "\x35" "Network name not found\0"
    "\x36" "Network busy\0"
    "\x37" "Network device no longer exists\0"
    "\x38" "Network BIOS command limit exceeded\0"
    "\x39" "Network adapter hardware error\0"
    "\x3A" "Incorrect response from network\0"
    "\x3B" "Unexpected network error\0"
    "\x3C" "Incompatible remote adapter\0"
    "\x3D" "Print queue full\0"
    "\x3E" "Queue not full\0"
    "\x3F" "Not enough space to print file\0"
    "\x40" "Network name was deleted\0"
    "\x41" "Network access denied\0"
    "\x42" "Network device type incorrect\0"
    "\x43" "Network name not found\0"
    "\x44" "Network name limit exceeded\0"
    "\x45" "Network BIOS session limit exceeded\0"
    "\x46" "Temporarily paused\0"
    "\x47" "Network request not accepted\0"
    "\x48" "Network print/disk redirection paused\0"
    "\x49" "Invalid network version\0"
    "\x4A" "Account expired\0"
    "\x4B" "Password expired\0"
    "\x4C" "Login attempt invalid at this time\0"
    "\x4D" "Disk limit exceeded on network node\0"
    "\x4E" "Not logged in to network node\0"
    "\x50" "File exists\0"
    "\x52" "Cannot make directory entry\0"
    "\x53" "Fail on INT 24h\0"
    "\x54" "Too many redirections\0"
    "\x55" "Duplicate redirection\0"
    "\x56" "Invalid password\0"
    "\x57" "Invalid parameter\0"
    "\x58" "Network write fault\0"
    "\x59" "Function not supported on network\0"
    "\x5A" "Required system component not installed\0";

}  // namespace

std::string system_reason(int error) {
  const std::string_view reasons(kReasons, sizeof kReasons - 1);
  for (std::size_t at = 0; at < reasons.size();) {
    const std::size_t end = reasons.find('\0', at);
    if (static_cast<unsigned char>(reasons[at]) == error) {
      return std::string(reasons.substr(at + 1, end - at - 1));
    }
    at = end + 1;
  }
  return "DOS error " + std::to_string(error);
}
