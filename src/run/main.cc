// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// korvanex: rewrites the board's two "last netmail transfer" bulletins with
// the time of this run. KORVANEX.CFG in the current directory names the
// bulletins, and a first run asks for them. Asked for its version or its
// usage it prints that and touches no file; other arguments are ignored.

#include <cstdio>
#include <initializer_list>

#include "bulletins/stamp.h"
#include "bulletins/stamp_field.h"
#include "run/command_line.h"
#include "run/config.h"
#include "run/console.h"
#include "run/file_identity.h"
#include "run/messages.h"
#include "run/standard_streams.h"
#include "run/write_bulletin.h"
#include "texts/texts.h"

int main(int argc, char* argv[]) {
  if (const int error = prepare_standard_streams(); error != 0) {
    // Nothing is opened with a standard descriptor still closed. The line
    // reaches standard output when that is open; the status says it always.
    report_error(stdout, Action::kOpening, kNullDevice, error);
    return 1;
  }

  // Before anything else, so that a first look at the program reads and
  // creates no KORVANEX.CFG.
  switch (request_of(argc, argv)) {
    case Request::kVersion:
      print_version(stdout);
      return 0;
    case Request::kUsage:
      print_usage(stdout);
      return 0;
    case Request::kRun:
      break;
  }

  // The run takes its stamp first, so a first run carries its starting time
  // even when its questions are answered later.
  const Stamp net_time = stamp_now();

  BulletinPaths paths;
  FileIdentity config;
  if (!obtain_paths(stdin, stdout, paths, config)) return 1;

  // Both paths are looked at before anything is written, so that a bulletin
  // that is KORVANEX.CFG itself, or the running program's own file, stops
  // the run before either is opened.
  const BulletinTarget color = look_at_bulletin(Bulletin::kColor, paths.color_name);
  const BulletinTarget ascii = look_at_bulletin(Bulletin::kAscii, paths.ascii_name);
  for (const BulletinTarget* target : {&color, &ascii}) {
    if (names_config(*target, config, stdout) || names_program(*target, stdout)) return 1;
  }

  if (!write_bulletin(color, stamped_pieces(COLOR_BUILT_FILE, net_time), stdout)) {
    return 1;
  }
  if (!write_bulletin(ascii, stamped_pieces(ASCII_BUILT_FILE, net_time), stdout)) {
    return 1;
  }

  // DOS never shows the UTF-8 panel, so KORVANEX.EXE does not carry it.
#ifdef KORVANEX_DOS
  show_panel(stdout, CREDITS_PANEL, {});
#else
  show_panel(stdout, CREDITS_PANEL, CREDITS_PANEL_UTF8);
#endif
  return 0;
}
