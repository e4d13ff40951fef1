// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "run/windows_console.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

std::uint32_t panel_output_mode(std::uint32_t old_mode) {
  return old_mode | kProcessedOutput | kVirtualTerminalProcessing;
}

PanelConsoleSwitch::PanelConsoleSwitch(ConsoleApi& console) : console_(console) {
  std::uint32_t mode = 0;
  // Redirected output: no console to change, and the bytes go out raw.
  if (!console_.get_mode(mode)) return;

  const std::uint32_t wanted = panel_output_mode(mode);
  // A console too old for virtual-terminal processing refuses the mode; it
  // then shows the sequences as text, which nothing here can help.
  if (wanted != mode && console_.set_mode(wanted)) {
    mode_changed_ = true;
    old_mode_ = mode;
  }

  // A code page that cannot be read could not be put back, so it is left.
  const unsigned code_page = console_.get_output_code_page();
  if (code_page != 0 && code_page != kPanelCodePage &&
      console_.set_output_code_page(kPanelCodePage)) {
    code_page_changed_ = true;
    old_code_page_ = code_page;
  }
}

PanelConsoleSwitch::~PanelConsoleSwitch() { restore(); }

void PanelConsoleSwitch::restore() {
  // Undone in the opposite order of the changes. A console that refuses its
  // own old settings back leaves nothing more to try.
  if (code_page_changed_) {
    (void)console_.set_output_code_page(old_code_page_);
    code_page_changed_ = false;
  }
  if (mode_changed_) {
    (void)console_.set_mode(old_mode_);
    mode_changed_ = false;
  }
}

#ifdef _WIN32

Win32Console::Win32Console(std::FILE* out)
    : handle_(reinterpret_cast<void*>(_get_osfhandle(_fileno(out)))) {}

bool Win32Console::get_mode(std::uint32_t& mode) {
  DWORD value = 0;
  if (GetConsoleMode(static_cast<HANDLE>(handle_), &value) == 0) return false;
  mode = static_cast<std::uint32_t>(value);
  return true;
}

bool Win32Console::set_mode(std::uint32_t mode) {
  return SetConsoleMode(static_cast<HANDLE>(handle_), static_cast<DWORD>(mode)) != 0;
}

unsigned Win32Console::get_output_code_page() { return GetConsoleOutputCP(); }

bool Win32Console::set_output_code_page(unsigned code_page) {
  return SetConsoleOutputCP(code_page) != 0;
}

WindowsConsoleGuard::WindowsConsoleGuard(std::FILE* out)
    : out_(out), console_(out), switch_(console_) {}

WindowsConsoleGuard::~WindowsConsoleGuard() {
  // Everything written in the panel's settings reaches the console in them;
  // a console that cannot take the bytes has nobody to be told about it.
  (void)std::fflush(out_);
  switch_.restore();
}

#endif
