// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The console switch around the closing panel, run against a stand-in
// console: what it sets while the panel is shown, and that afterwards the
// console is exactly as it was, whatever the console allowed.

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "run/windows_console.h"

namespace {

constexpr std::uint32_t kWrapAtEol = 0x0002;               // ENABLE_WRAP_AT_EOL_OUTPUT
constexpr std::uint32_t kNoAutoReturn = 0x0008;            // DISABLE_NEWLINE_AUTO_RETURN
constexpr std::uint32_t kLvbGridWorldwide = 0x0010;        // ENABLE_LVB_GRID_WORLDWIDE

TEST(PanelOutputMode, AddsBothFlagsAndKeepsTheRest) {
  struct {
    std::uint32_t old_mode;
    std::uint32_t expected;
  } const cases[] = {
      {0, kProcessedOutput | kVirtualTerminalProcessing},
      {kProcessedOutput | kWrapAtEol,
       kProcessedOutput | kWrapAtEol | kVirtualTerminalProcessing},
      {kWrapAtEol | kNoAutoReturn,
       kProcessedOutput | kWrapAtEol | kNoAutoReturn | kVirtualTerminalProcessing},
      {kVirtualTerminalProcessing, kProcessedOutput | kVirtualTerminalProcessing},
      {0x001F, 0x001F},
      {kLvbGridWorldwide, kLvbGridWorldwide | kProcessedOutput | kVirtualTerminalProcessing},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(panel_output_mode(c.old_mode), c.expected) << "old mode " << c.old_mode;
  }
}

// A console as the switch sees it, with the refusals a real one can give.
struct FakeConsole final : ConsoleApi {
  bool is_console = true;      // false: output redirected to a file or pipe
  std::uint32_t mode = 0;
  unsigned code_page = 850;
  bool refuses_vt = false;     // a console older than Windows 10
  bool hides_code_page = false;  // GetConsoleOutputCP fails
  bool refuses_437 = false;    // SetConsoleOutputCP fails
  std::vector<std::string> changes;  // every successful set, in order

  bool get_mode(std::uint32_t& out) override {
    if (!is_console) return false;
    out = mode;
    return true;
  }
  bool set_mode(std::uint32_t value) override {
    if (!is_console || (refuses_vt && (value & kVirtualTerminalProcessing) != 0)) {
      return false;
    }
    mode = value;
    changes.push_back("mode " + std::to_string(value));
    return true;
  }
  unsigned get_output_code_page() override {
    return is_console && !hides_code_page ? code_page : 0;
  }
  bool set_output_code_page(unsigned value) override {
    // Windows takes no code page 0, and this console may refuse 437.
    if (!is_console || value == 0 || (refuses_437 && value == kPanelCodePage)) {
      return false;
    }
    code_page = value;
    changes.push_back("code page " + std::to_string(value));
    return true;
  }
};

TEST(PanelConsoleSwitch, SetsThePanelsSettingsAndPutsTheOldOnesBack) {
  struct {
    const char* name;
    FakeConsole console;
    std::uint32_t mode_during;
    unsigned code_page_during;
    std::vector<std::string> changes;  // everything set, in and out
  } cases[] = {
      {"Windows 10 console in code page 850",
       [] { FakeConsole c; c.mode = kProcessedOutput | kWrapAtEol; return c; }(),
       kProcessedOutput | kWrapAtEol | kVirtualTerminalProcessing, 437,
       {"mode 7", "code page 437", "code page 850", "mode 3"}},
      {"console already in the panel's settings",
       [] { FakeConsole c; c.mode = 0x0007; c.code_page = 437; return c; }(),
       0x0007, 437, {}},
      {"virtual terminal on but processed output off",
       [] { FakeConsole c; c.mode = kVirtualTerminalProcessing; c.code_page = 437; return c; }(),
       kProcessedOutput | kVirtualTerminalProcessing, 437, {"mode 5", "mode 4"}},
      {"console too old for virtual terminal",
       [] { FakeConsole c; c.mode = 0x0003; c.refuses_vt = true; return c; }(),
       0x0003, 437, {"code page 437", "code page 850"}},
      {"code page that cannot be read",
       [] { FakeConsole c; c.mode = 0x0003; c.hides_code_page = true; return c; }(),
       0x0007, 850, {"mode 7", "mode 3"}},
      {"code page 437 refused",
       [] { FakeConsole c; c.mode = 0x0003; c.code_page = 1252; c.refuses_437 = true; return c; }(),
       0x0007, 1252, {"mode 7", "mode 3"}},
      {"output redirected",
       [] { FakeConsole c; c.is_console = false; c.mode = 0x0003; return c; }(),
       0x0003, 850, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeConsole& console = c.console;
    const std::uint32_t mode_before = console.mode;
    const unsigned code_page_before = console.code_page;
    {
      PanelConsoleSwitch panel_switch(console);
      EXPECT_EQ(console.mode, c.mode_during);
      EXPECT_EQ(console.code_page, c.code_page_during);
    }
    EXPECT_EQ(console.mode, mode_before);
    EXPECT_EQ(console.code_page, code_page_before);
    EXPECT_EQ(console.changes, c.changes);
  }
}

TEST(PanelConsoleSwitch, RestoresOnceWhenRestoredBeforeItsEnd) {
  FakeConsole console;
  console.mode = kProcessedOutput;
  {
    PanelConsoleSwitch panel_switch(console);
    panel_switch.restore();
    EXPECT_EQ(console.mode, kProcessedOutput);
    EXPECT_EQ(console.code_page, 850U);
    // Whatever the user's console does later is no longer this switch's.
    console.mode = kWrapAtEol;
    console.code_page = 65001;
  }
  EXPECT_EQ(console.mode, kWrapAtEol);
  EXPECT_EQ(console.code_page, 65001U);
  const std::vector<std::string> expected = {"mode 5", "code page 437", "code page 850",
                                             "mode 1"};
  EXPECT_EQ(console.changes, expected);
}

}  // namespace
