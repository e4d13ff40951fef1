// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The Windows console while the closing panel is shown: virtual-terminal
// processing on, so the panel's ANSI sequences draw the picture, and code
// page 437, so its frame characters come out as lines; both put back after.
//
// The switching itself is written against ConsoleApi, so the same steps run
// on a real console on Windows and on a stand-in console in tests anywhere.
#pragma once

#include <cstdint>
#include <cstdio>

// The console's output mode flags the panel needs, as Windows numbers them.
inline constexpr std::uint32_t kProcessedOutput = 0x0001;            // ENABLE_PROCESSED_OUTPUT
inline constexpr std::uint32_t kVirtualTerminalProcessing = 0x0004;  // ENABLE_VIRTUAL_TERMINAL_PROCESSING

// The code page the panel's bytes are written in.
inline constexpr unsigned kPanelCodePage = 437;

// The output mode to show the panel in: `old_mode` with processed output and
// virtual-terminal processing added, every other flag left as it was.
std::uint32_t panel_output_mode(std::uint32_t old_mode);

// The few console calls the switch makes, one console output each.
class ConsoleApi {
 public:
  virtual ~ConsoleApi() = default;
  // The current output mode; false when the output is not a console.
  virtual bool get_mode(std::uint32_t& mode) = 0;
  // Sets the output mode; false when the console refuses it (a console
  // older than Windows 10 refuses virtual-terminal processing).
  virtual bool set_mode(std::uint32_t mode) = 0;
  // The output code page, 0 when it cannot be read.
  virtual unsigned get_output_code_page() = 0;
  // Sets the output code page; false when the console refuses it.
  virtual bool set_output_code_page(unsigned code_page) = 0;
};

// Puts a console into the panel's mode and code page, remembering exactly
// what it changed, and puts back only that. Output that is not a console is
// never touched, so redirected bytes pass unchanged.
class PanelConsoleSwitch {
 public:
  explicit PanelConsoleSwitch(ConsoleApi& console);
  ~PanelConsoleSwitch();
  PanelConsoleSwitch(const PanelConsoleSwitch&) = delete;
  PanelConsoleSwitch& operator=(const PanelConsoleSwitch&) = delete;

  // Gives the console back its old mode and code page; later calls and the
  // destructor do nothing more.
  void restore();

 private:
  ConsoleApi& console_;
  bool mode_changed_ = false;
  std::uint32_t old_mode_ = 0;
  bool code_page_changed_ = false;
  unsigned old_code_page_ = 0;
};

#ifdef _WIN32
// ConsoleApi on the Windows console handle behind a C stream.
class Win32Console final : public ConsoleApi {
 public:
  explicit Win32Console(std::FILE* out);
  bool get_mode(std::uint32_t& mode) override;
  bool set_mode(std::uint32_t mode) override;
  unsigned get_output_code_page() override;
  bool set_output_code_page(unsigned code_page) override;

 private:
  void* handle_;  // the stream's HANDLE
};

// Holds the console that `out` writes to in the panel's settings for its
// lifetime; the destructor flushes `out` first, then restores the console.
// When `out` is not a console, it changes nothing.
class WindowsConsoleGuard {
 public:
  explicit WindowsConsoleGuard(std::FILE* out);
  ~WindowsConsoleGuard();
  WindowsConsoleGuard(const WindowsConsoleGuard&) = delete;
  WindowsConsoleGuard& operator=(const WindowsConsoleGuard&) = delete;

 private:
  std::FILE* out_;
  Win32Console console_;
  PanelConsoleSwitch switch_;
};
#endif
