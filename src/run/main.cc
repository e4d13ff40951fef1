// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// korvanex: rewrites the board's two "last netmail transfer" bulletins with
// the time of this run. It takes no arguments; KORVANEX.CFG in the current
// directory names the bulletins, and a first run asks for them.

#include <cstdio>
#include <ctime>
#include <string>

#include "bulletins/ascii_writer.h"
#include "bulletins/color_writer.h"
#include "bulletins/stamp.h"
#include "run/bulletin_file.h"
#include "run/config.h"
#include "run/console.h"
#include "run/standard_streams.h"
#include "texts/texts.h"

int main() {
  prepare_standard_streams();

  // The stamp is taken first, so a first run carries its starting time even
  // when its questions are answered later.
  const std::string net_time = make_stamp(std::time(nullptr));

  BulletinPaths paths;
  if (!obtain_paths(stdin, stdout, paths)) return 1;

  if (!write_bulletin(Bulletin::kColor, paths.color_name,
                      built_in_color_bulletin(net_time), stdout)) {
    return 1;
  }
  if (!write_bulletin(Bulletin::kAscii, paths.ascii_name,
                      built_in_ascii_bulletin(net_time), stdout)) {
    return 1;
  }

  show_panel(stdout, VORLAN_ADD, VORLAN_ADD_UTF8);
  return 0;
}
