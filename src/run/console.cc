#include "run/console.h"

void show_panel(std::FILE* out, std::string_view panel) {
  std::fwrite(panel.data(), 1, panel.size(), out);
  std::fflush(out);
}
