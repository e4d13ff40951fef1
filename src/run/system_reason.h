// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The system's error codes in words, as the messages end with them. Each
// system numbers its errors its own way: errno on Linux and Windows
// (system_reason.cc), DOS's error codes on DOS (system_reason_dos.cc).
#pragma once

#include <string>

// The reason the system's error code `error` gives, for example "No such
// file or directory", or on DOS "Path not found".
std::string system_reason(int error);
