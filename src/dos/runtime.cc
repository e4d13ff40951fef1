// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The C and C++ runtime that KORVANEX.EXE has instead of libc, libgcc and
// libstdc++, whose code is for 32-bit protected mode: the memory and string
// functions the compiler and the shared code call, the heap, 64-bit
// division, and the library's error helpers, which end the run, as nothing
// throws while it runs.

#include <bits/functexcept.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <new>

#include "dos/int21.h"
#include "run/messages.h"

// The copies and fills are the 386's string instructions, whose direction
// flag the compiled code keeps clear: a loop the compiler may itself turn
// into a call of the function it is in.
extern "C" {

void* memcpy(void* to, const void* from, std::size_t size) {
  void* d = to;
  asm volatile("rep movsb" : "+D"(d), "+S"(from), "+c"(size) : : "memory");
  return to;
}

void* memmove(void* to, const void* from, std::size_t size) {
  if (to <= from || size == 0) return memcpy(to, from, size);
  // Backwards, from the last byte, when the copy lies above its source.
  void* d = static_cast<char*>(to) + size - 1;
  const void* s = static_cast<const char*>(from) + size - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(d), "+S"(s), "+c"(size) : : "memory");
  return to;
}

void* memset(void* to, int byte, std::size_t size) {
  void* d = to;
  asm volatile("rep stosb" : "+D"(d), "+c"(size) : "a"(byte) : "memory");
  return to;
}

int memcmp(const void* a, const void* b, std::size_t size) {
  const auto* x = static_cast<const unsigned char*>(a);
  const auto* y = static_cast<const unsigned char*>(b);
  for (; size != 0; --size, ++x, ++y) {
    if (*x != *y) return *x < *y ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* bytes, int byte, std::size_t size) {
  if (size == 0) return nullptr;
  const void* after = bytes;
  bool found;
  asm volatile("repne scasb"
               : "+D"(after), "+c"(size), "=@ccz"(found)
               : "a"(byte)
               : "memory");
  return found ? const_cast<char*>(static_cast<const char*>(after) - 1) : nullptr;
}

std::size_t strlen(const char* text) {
  std::size_t left = ~std::size_t{0};
  asm volatile("repne scasb" : "+D"(text), "+c"(left) : "a"(0) : "memory");
  return ~left - 1;
}

// 64-bit unsigned division by shifting and subtracting: the 386 divides 32
// bits at most, and libgcc's helpers are protected-mode code.
std::uint64_t __udivmoddi4(std::uint64_t dividend, std::uint64_t divisor,
                           std::uint64_t* remainder) {
  std::uint64_t quotient = 0;
  std::uint64_t rest = 0;
  for (int bit = 63; bit >= 0; --bit) {
    rest = (rest << 1U) | ((dividend >> static_cast<unsigned>(bit)) & 1U);
    if (rest >= divisor) {
      rest -= divisor;
      quotient |= std::uint64_t{1} << static_cast<unsigned>(bit);
    }
  }
  if (remainder != nullptr) *remainder = rest;
  return quotient;
}

std::uint64_t __udivdi3(std::uint64_t dividend, std::uint64_t divisor) {
  return __udivmoddi4(dividend, divisor, nullptr);
}

std::uint64_t __umoddi3(std::uint64_t dividend, std::uint64_t divisor) {
  std::uint64_t rest = 0;
  (void)__udivmoddi4(dividend, divisor, &rest);
  return rest;
}

// Static objects' destructors are never run: the run ends through DOS.
void* __dso_handle = nullptr;
int __cxa_atexit(void (* /*destructor*/)(void*), void* /*object*/, void* /*dso*/) { return 0; }

// Reached only by a throw, which nothing does at run time.
[[noreturn]] void _Unwind_Resume(void* /*exception*/) {
  report_internal_fault(stdout);
  dos::exit(1);
}

}  // extern "C"

// The highest the heap has reached in this run, for .ci/checks/48-dos.sh
// to read after the run: the segment's budget is measured, not guessed.
extern "C" {
char* dos_heap_peak = nullptr;
}

namespace {

// The heap: from the end of the BSS up to the room kept for the stack
// (dos.ld). Each block is preceded by its size, so that freeing the last
// block given, as a growing string does, gives its room back.
extern "C" char __heap_start[];
extern "C" char __heap_limit[];
char* heap_top = __heap_start;

// A block's header: its size, padded so that the block stays aligned.
struct BlockHeader {
  std::size_t size;
};
constexpr std::size_t kAlignment = 4;

[[noreturn]] void out_of_memory() {
  report_out_of_memory(stdout);
  dos::exit(1);
}

void* allocate(std::size_t size) {
  const std::size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
  const std::size_t room = static_cast<std::size_t>(__heap_limit - heap_top);
  if (rounded < size || rounded > room || room - rounded < sizeof(BlockHeader)) {
    out_of_memory();
  }
  auto* header = reinterpret_cast<BlockHeader*>(heap_top);
  header->size = rounded;
  heap_top += sizeof(BlockHeader) + rounded;
  if (heap_top > dos_heap_peak) dos_heap_peak = heap_top;
  return header + 1;
}

void release(void* block) {
  if (block == nullptr) return;
  auto* header = static_cast<BlockHeader*>(block) - 1;
  char* end = static_cast<char*>(block) + header->size;
  if (end == heap_top) heap_top = reinterpret_cast<char*>(header);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* block) noexcept { release(block); }
void operator delete[](void* block) noexcept { release(block); }
void operator delete(void* block, std::size_t /*size*/) noexcept { release(block); }
void operator delete[](void* block, std::size_t /*size*/) noexcept { release(block); }

// The library's error helpers. A length error is a string asked to grow
// past what the heap could give; the others are faults of the program.
namespace std {
void __throw_bad_alloc() { out_of_memory(); }
void __throw_bad_array_new_length() { out_of_memory(); }
void __throw_length_error(const char* /*what*/) { out_of_memory(); }
[[noreturn]] static void fault() {
  report_internal_fault(stdout);
  dos::exit(1);
}
void __throw_logic_error(const char* /*what*/) { fault(); }
void __throw_out_of_range(const char* /*what*/) { fault(); }
void __throw_out_of_range_fmt(const char* /*format*/, ...) { fault(); }
void __throw_invalid_argument(const char* /*what*/) { fault(); }
void __throw_bad_function_call() { fault(); }
}  // namespace std
