// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Which file a DOS path or handle names, shared by the DOS layer's streams
// (stdio.cc), which note it when they open a file, and its file identity
// (file_identity.cc), which answers with it.
#pragma once

#include "run/file_identity.h"

namespace dos {

// The identity of the file `path` names, from the full name DOS's TRUENAME
// gives it: the drive as the volume and a 64-bit hash of the whole name as
// the index, so two spellings of one file (another case, a long name DOS
// cuts to 8.3, "." and "..", "/" for "\") are one identity. Not known when
// DOS gives no name.
FileIdentity path_identity(const char* path);

// The identity noted for the open handle `handle`: that of the path it was
// opened by, when it is the handle noted last; else not known.
FileIdentity handle_identity(int handle);

}  // namespace dos
