// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// RUNFAULT.EXE: KORVANEX.EXE's own DOS runtime, start-up and link, with a
// main that ends the run through one of the runtime's failure exits, which
// no run of korvanex meets (its lines are too short to fill the heap, and
// its code never asks for what is not there). The DOS tests run it to see
// each exit's line and ERRORLEVEL as DOS gives them:
//
//   RUNFAULT HEAP     asks the heap for more than it holds
//   RUNFAULT RANGE    asks a string for a character past its end
//   RUNFAULT STACK    goes deeper on the stack than its room, into the heap
//   RUNFAULT <n>      ends main with the status n, 0 to 9
//
// Built by cmake/Dos.cmake beside KORVANEX.EXE.

#include <cstdint>
#include <string>

// The rooms of src/dos/dos.ld: the heap from __heap_start to __heap_limit,
// the stack from there to __segment_end.
extern "C" char __heap_start[];
extern "C" char __heap_limit[];
extern "C" char __segment_end[];

namespace {

// Fills `depth` frames of 256 bytes each on the stack, so that the deepest
// one lies `depth` times 256 bytes below the first; returns a sum of their
// bytes, so that no frame can be left out.
int go_deeper(int depth) {
  volatile char frame[256];
  for (char& byte : const_cast<char(&)[256]>(frame)) byte = static_cast<char>(depth);
  return depth == 0 ? frame[0] : go_deeper(depth - 1) + frame[255];
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 2) return 2;
  const std::string what = argv[1];
  if (what == "HEAP") {
    // More than the whole segment, which no heap can give.
    std::string huge;
    huge.reserve(0xF000);
    return huge.capacity() == 0 ? 0 : 3;
  }
  if (what == "RANGE") return what.at(what.size() + 1);
  if (what == "STACK") {
    // Frames from the top of the stack's room to the middle of the heap:
    // below the room, but not through the heap into the program.
    const auto top = reinterpret_cast<std::uintptr_t>(__segment_end);
    const auto middle = (reinterpret_cast<std::uintptr_t>(__heap_start) +
                         reinterpret_cast<std::uintptr_t>(__heap_limit)) / 2;
    return go_deeper(static_cast<int>((top - middle) / 256)) == 0 ? 4 : 0;
  }
  if (what.size() == 1 && what[0] >= '0' && what[0] <= '9') return what[0] - '0';
  return 2;
}
