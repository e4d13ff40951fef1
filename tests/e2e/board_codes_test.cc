// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// Both bulletins of a real run, as a board is given them, checked for the
// bytes that boards act on in a display file instead of showing them.

#include <map>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "korvanex_process.h"

namespace {

// A byte that a board takes as a command when it shows a display file, and
// which board: a bulletin holding one would be drawn wrong, or cut short.
struct BoardCode {
  char byte;
  std::string_view who;
};

constexpr BoardCode kBoardCodes[] = {
    {'\x01', "Ctrl-A: Synchronet attribute codes, Maximus's Enter prompt"},
    {'\x03', "Ctrl-C: WWIV heart colour codes"},
    {'\x04', "Ctrl-D: Maximus's More prompt"},
    {'\x0B', "Ctrl-K: Maximus turns its More prompt off"},
    {'\x0C', "form feed: Synchronet and Maximus clear the screen"},
    {'\x0F', "Ctrl-O: WWIV macros, Maximus commands"},
    {'\x10', "Ctrl-P: Maximus privilege codes"},
    {'\x16', "Ctrl-V: Maximus AVATAR sequences"},
    {'\x17', "Ctrl-W: Maximus commands"},
    {'\x19', "Ctrl-Y: Maximus run-length codes"},
    {'\x1A', "Ctrl-Z: Synchronet, WWIV and ENiGMA stop reading the file"},
    {'|', "WWIV pipe codes, Synchronet's Renegade and Celerity codes"},
    {'@', "Synchronet @-codes, PCBoard and Wildcat colour codes"},
    {'`', "Synchronet mouse hot-spot codes"},
    {'%', "ENiGMA MCI codes"},
};

TEST(BulletinPicture, HoldsNoByteThatABoardTakesAsACommand) {
  // The files of a real run, as a board is given them: the templates' own
  // field marks (an '@' stands where the stamp goes) must all be replaced.
  ScratchDir dir;
  dir.write("KORVANEX.CFG", "NEWS.ANS\r\nNEWS.ASC");
  const RunResult run = run_korvanex(dir.path());
  ASSERT_EQ(run.status, 0) << run.out;
  const std::map<std::string, std::string> files = dir.files();
  for (const char* name : {"NEWS.ANS", "NEWS.ASC"}) {
    ASSERT_EQ(files.count(name), 1U) << name;
    const std::string& bytes = files.at(name);
    ASSERT_FALSE(bytes.empty()) << name;
    for (const BoardCode& code : kBoardCodes) {
      const std::size_t at = bytes.find(code.byte);
      EXPECT_EQ(at, std::string::npos)
          << name << " holds byte " << static_cast<int>(code.byte)
          << " at offset " << at << " (" << code.who << ")";
    }
  }
}

}  // namespace
