// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The three standard streams, made safe to use before the run touches a file.
#pragma once

// Gives the run usable standard streams. A descriptor 0, 1 or 2 that the
// caller left closed is opened on the null device, so that no file the run
// opens later can take its number and receive the prompts or the panel. On
// Windows, standard input and output are put in binary mode, so the C runtime
// adds or drops no CR of its own.
void prepare_standard_streams();
