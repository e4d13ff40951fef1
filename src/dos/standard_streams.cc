// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The standard streams on DOS need nothing done: DOS opens handles 0 to 4
// for every program, on the console or where the batch file redirected
// them, so no file the run opens can take their numbers; there is no
// SIGPIPE; and standard output is already the unbuffered text stream DOS
// programs write (dos/stdio.cc).

#include "run/standard_streams.h"

int prepare_standard_streams() { return 0; }
