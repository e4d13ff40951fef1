// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// korvanex: rewrites the board's two "last netmail transfer" bulletins with
// the time of this run. It takes no arguments; KORVANEX.CFG in the current
// directory names the bulletins, and a first run asks for them.

#include <cstdio>
#include <ctime>

#include "bulletins/stamp.h"
#include "bulletins/stamp_field.h"
#include "run/config.h"
#include "run/console.h"
#include "run/messages.h"
#include "run/standard_streams.h"
#include "run/write_bulletin.h"
#include "texts/texts.h"

int main() {
  if (const int error = prepare_standard_streams(); error != 0) {
    // Nothing is opened with a standard descriptor still closed. The line
    // reaches standard output when that is open; the status says it always.
    report_error(stdout, "Error opening", kNullDevice, error);
    return 1;
  }

  // The stamp is taken first, so a first run carries its starting time even
  // when its questions are answered later.
  const Stamp net_time = make_stamp(std::time(nullptr));

  BulletinPaths paths;
  if (!obtain_paths(stdin, stdout, paths)) return 1;

  if (!write_bulletin(Bulletin::kColor, paths.color_name,
                      stamped_pieces(BULLETIN_FILE, net_time), stdout)) {
    return 1;
  }
  if (!write_bulletin(Bulletin::kAscii, paths.ascii_name,
                      stamped_pieces(BULLETIN_ASC_FILE, net_time), stdout)) {
    return 1;
  }

  show_panel(stdout, VORLAN_ADD, VORLAN_ADD_UTF8);
  return 0;
}
