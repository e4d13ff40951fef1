// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The three standard streams, made safe to use before the run touches a file.
#pragma once

// The null device a closed standard descriptor is opened on.
inline constexpr const char* kNullDevice = "/dev/null";

// Gives the run usable standard streams. A descriptor 0, 1 or 2 that the
// caller left closed is opened on the null device, so that no file the run
// opens later can take its number and receive the prompts or the panel.
// SIGPIPE is ignored, so a write to a pipe nobody reads any more fails as a
// write to a closed or full output does, and the run goes on to its own end
// and status instead of being killed after its bulletins were written. On
// Windows, which has no such signal, standard input and output are put in
// binary mode, so the C runtime adds or drops no CR of its own. Returns 0,
// or the system's error code when the null device cannot be opened (a
// chroot without it, say): the run must then end before it opens any file,
// as that file would take the closed descriptor's number.
[[nodiscard]] int prepare_standard_streams();
