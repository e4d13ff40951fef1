// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The console in a real run: what korvanex prints under each locale. A
// console that cannot be written is in the fault table.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.h"
#include "golden_bulletins.h"
#include "korvanex_process.h"
#include "run/console.h"
#include "texts/texts.h"
#include "utf8_reader.h"

namespace {

// Under Wine korvanex is the Windows build, which always writes the panel's
// bytes to a console switched to CP437, and under DOS the DOS build, whose
// console is CP437.
bool converts_in_utf8_locales() { return machine().utf8_panel; }

const std::string kCfg = "news.ans\r\nnews.asc\r\n";

TEST(PanelOnTheConsole, IsConvertedOnlyUnderAUtf8Locale) {
  struct {
    std::vector<std::string> env;
    bool utf8;
  } const cases[] = {
      {{"LC_ALL=C"}, false},
      {{"LC_ALL=POSIX"}, false},
      {{"LC_ALL=C.UTF-8"}, true},
      {{"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8"}, true},
      {{"LC_ALL=", "LC_CTYPE=C.UTF-8", "LANG=C"}, true},
      {{"LC_ALL=", "LC_CTYPE=C", "LANG=C.UTF-8"}, false},
      {{"LC_ALL=xx_YY.UTF-8"}, true},
      {{"LC_ALL=xx_YY.ISO-8859-1"}, false},
      {{"LC_ALL=xx_YY.XTF-8"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.env.back());
    ScratchDir dir;
    dir.write("KORVANEX.CFG", kCfg);
    RunOptions options;
    options.env = c.env;
    const RunResult result = run_korvanex(dir.path(), options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    if (!c.utf8 || !converts_in_utf8_locales()) {
      EXPECT_EQ(result.out, kSuccessOutput);
      continue;
    }
    EXPECT_NE(result.out, kSuccessOutput);
    EXPECT_EQ(result.out, GOLDEN_UTF8_PANEL);
    // Valid UTF-8 that maps back to exactly one copy of the panel's bytes.
    EXPECT_EQ(back_to_cp437(result.out), std::string(CREDITS_PANEL));
    EXPECT_EQ(result.out.find("\x1b[40m\x1b[2J", 1), std::string::npos);
  }
}

// A locale named by its character set alone, as macOS terminals send
// LC_CTYPE=UTF-8 over ssh, is a UTF-8 terminal: the panel is converted.
TEST(PanelOnTheConsole, IsConvertedForALocaleNamedUtf8Alone) {
  ScratchDir dir;
  dir.write("KORVANEX.CFG", "news.ans\r\nnews.asc");
  RunOptions options;
  options.env = {"LC_ALL=", "LC_CTYPE=UTF-8", "LANG="};
  const RunResult result = run_korvanex(dir.path(), options);
  EXPECT_EQ(result.status, 0);
  if (!converts_in_utf8_locales()) {
    // The Windows build writes CP437 to a console switched to it, and the
    // DOS build CP437 to the DOS console.
    EXPECT_EQ(result.out, kSuccessOutput);
    return;
  }
  EXPECT_NE(result.out, kSuccessOutput);
  EXPECT_EQ(result.out, GOLDEN_UTF8_PANEL);
  EXPECT_EQ(back_to_cp437(result.out), std::string(CREDITS_PANEL));
}

TEST(PanelOnTheConsole, PromptsAndTheErrorPassUnchangedUnderUtf8) {
  RunOptions options;
  options.env = {"LC_ALL=C.UTF-8"};

  {
    SCOPED_TRACE("first run");
    ScratchDir dir;
    options.input = "news.ans\nnews.asc\n";
    const RunResult result = run_korvanex(dir.path(), options);
    EXPECT_EQ(result.status, 0);
    const std::string panel(CREDITS_PANEL);
    EXPECT_EQ(result.out, kPrompts + (converts_in_utf8_locales() ? std::string(GOLDEN_UTF8_PANEL) : panel));
  }
  {
    SCOPED_TRACE("configuration error");
    ScratchDir dir;
    dir.write("KORVANEX.CFG", "nodir/news.ans\r\nnews.asc\r\n");
    options.input = "";
    const RunResult result = run_korvanex(dir.path(), options);
    EXPECT_EQ(result.status, 1);
    // DOSBox 0.74 says "file not found" of a missing directory named with
    // "/", FreeDOS "path not found".
    const std::string reason = in_words<std::string>(
        "No such file or directory", "No such file or directory", "File not found",
        "Path not found");
    EXPECT_EQ(result.out, open_error("color", "nodir/news.ans", reason));
  }
}

}  // namespace
