// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Writing one bulletin to the path KORVANEX.CFG names for it, with the run's
// reports when that fails.
#pragma once

#include <cstdio>
#include <string>

#include "bulletins/stamp_field.h"
#include "run/file_identity.h"
#include "run/korvanex_cfg.h"

// A bulletin a run is about to write: which one, its path, and what the
// system said of that path before anything was written.
struct BulletinTarget {
  Bulletin which = Bulletin::kColor;
  std::string path;
  FileFacts facts;
};

// Looks at the path of the bulletin `which` (one stat on POSIX systems)
// before anything is written. A path the system cannot take whole
// (path_fault) is not looked at: cut short, it would name another file.
BulletinTarget look_at_bulletin(Bulletin which, const std::string& path);

// True, after printing the configuration error "it is KORVANEX.CFG itself",
// when `target` is the file `config` names, KORVANEX.CFG, by any path: a
// link, another spelling, the same name. Writing it would destroy the
// paths. A path that names nothing yet is never KORVANEX.CFG.
bool names_config(const BulletinTarget& target, const FileIdentity& config,
                  std::FILE* out);

// True, after printing the configuration error "it is the running program
// itself", when `target` is the file of the running program, by any path:
// DOS would let the bulletin overwrite it, and the next run would load the
// bulletin as a program. Linux and Windows refuse to write a running
// program themselves, so only DOS's look (look_at_file) says so.
bool names_program(const BulletinTarget& target, std::FILE* out);

// Replaces the file at `target`'s path with the three pieces of `file`. A
// FIFO or a socket there, as looked at before, is refused before it is
// opened, and so is a device DOS tells only once it is open
// (kRefusedDeviceError). When it is refused or cannot be opened, prints the
// configuration error naming it and why; when a write or the close fails,
// prints one line with the path and the system's reason. Either way
// returns false.
bool write_bulletin(const BulletinTarget& target, const FieldPieces& file,
                    std::FILE* out);
