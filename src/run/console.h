// The console the closing panel is shown on.
#pragma once

#include <cstdio>
#include <string_view>

// Prints `panel`, a text of CP437 characters and ANSI sequences, to `out`
// literally and in one piece.
void show_panel(std::FILE* out, std::string_view panel);
