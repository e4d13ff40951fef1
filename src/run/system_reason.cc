// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The reasons of errno's codes, as the C library words them.

#include "run/system_reason.h"

#include <cstring>

std::string system_reason(int error) { return std::strerror(error); }
