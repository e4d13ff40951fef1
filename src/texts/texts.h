// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The built-in texts. Each is kept as a data file beside this header, in the
// raw CP437 bytes an ANSI editor saves, and embedded into the program when it
// is built, together with the form the run needs it in.
#pragma once

#include <string_view>

// The color bulletin's template: ANSI skyline with break marks and stamp field.
extern const std::string_view COLOR_TEMPLATE;
// Its built file: what the color bulletin's writer makes of it, the stamp
// field left as it stands, worked out when korvanex is built.
extern const std::string_view COLOR_BUILT_FILE;
// The ASCII bulletin's template: the same skyline as plain CP437 lines.
extern const std::string_view ASCII_TEMPLATE;
// Its built file: what the ASCII bulletin's writer makes of it, the stamp
// field left as it stands, worked out when korvanex is built.
extern const std::string_view ASCII_BUILT_FILE;
// The closing credits panel, shown on the console after a successful run.
extern const std::string_view CREDITS_PANEL;
// The same panel with its CP437 characters in UTF-8, for a UTF-8 terminal:
// converted from credits_panel.ans when korvanex is built.
extern const std::string_view CREDITS_PANEL_UTF8;
