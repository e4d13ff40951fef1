// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Writing one bulletin to the path KORVANEX.CFG names for it, with the run's
// reports when that fails.
#pragma once

#include <cstdio>
#include <string>

#include "bulletins/stamp_field.h"
#include "run/korvanex_cfg.h"

// Replaces the file at `path`, the bulletin `which`, with the three pieces
// of `file`. A FIFO or a socket there is refused before it is opened. When
// it is refused or cannot be opened, prints the configuration error naming
// it and why; when a write or the close fails, prints one line with the path
// and the system's reason. Either way returns false.
bool write_bulletin(Bulletin which, const std::string& path,
                    const StampedPieces& file, std::FILE* out);
