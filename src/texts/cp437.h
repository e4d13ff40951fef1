// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The CP437 character set of the DOS console, as Unicode, and the conversion
// of a CP437 text to UTF-8. The conversion runs when korvanex is built: the
// panel is embedded in both forms, so a run under a UTF-8 locale converts
// nothing.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The Unicode character each of the 256 CP437 bytes shows on a DOS screen.
// The control range 0x01 to 0x1F and 0x7F hold the glyphs the console draws
// for those bytes (0x0F is U+263C, the sun); 0x00 is U+0000.
// Eight characters to a line; the comment gives the first byte of each line.
inline constexpr std::array<char32_t, 256> kCp437Unicode = {
    U'\x0000', U'\x263A', U'\x263B', U'\x2665', U'\x2666', U'\x2663', U'\x2660', U'\x2022',  // 0x00
    U'\x25D8', U'\x25CB', U'\x25D9', U'\x2642', U'\x2640', U'\x266A', U'\x266B', U'\x263C',  // 0x08
    U'\x25BA', U'\x25C4', U'\x2195', U'\x203C', U'\x00B6', U'\x00A7', U'\x25AC', U'\x21A8',  // 0x10
    U'\x2191', U'\x2193', U'\x2192', U'\x2190', U'\x221F', U'\x2194', U'\x25B2', U'\x25BC',  // 0x18
    U'\x0020', U'\x0021', U'\x0022', U'\x0023', U'\x0024', U'\x0025', U'\x0026', U'\x0027',  // 0x20
    U'\x0028', U'\x0029', U'\x002A', U'\x002B', U'\x002C', U'\x002D', U'\x002E', U'\x002F',  // 0x28
    U'\x0030', U'\x0031', U'\x0032', U'\x0033', U'\x0034', U'\x0035', U'\x0036', U'\x0037',  // 0x30
    U'\x0038', U'\x0039', U'\x003A', U'\x003B', U'\x003C', U'\x003D', U'\x003E', U'\x003F',  // 0x38
    U'\x0040', U'\x0041', U'\x0042', U'\x0043', U'\x0044', U'\x0045', U'\x0046', U'\x0047',  // 0x40
    U'\x0048', U'\x0049', U'\x004A', U'\x004B', U'\x004C', U'\x004D', U'\x004E', U'\x004F',  // 0x48
    U'\x0050', U'\x0051', U'\x0052', U'\x0053', U'\x0054', U'\x0055', U'\x0056', U'\x0057',  // 0x50
    U'\x0058', U'\x0059', U'\x005A', U'\x005B', U'\x005C', U'\x005D', U'\x005E', U'\x005F',  // 0x58
    U'\x0060', U'\x0061', U'\x0062', U'\x0063', U'\x0064', U'\x0065', U'\x0066', U'\x0067',  // 0x60
    U'\x0068', U'\x0069', U'\x006A', U'\x006B', U'\x006C', U'\x006D', U'\x006E', U'\x006F',  // 0x68
    U'\x0070', U'\x0071', U'\x0072', U'\x0073', U'\x0074', U'\x0075', U'\x0076', U'\x0077',  // 0x70
    U'\x0078', U'\x0079', U'\x007A', U'\x007B', U'\x007C', U'\x007D', U'\x007E', U'\x2302',  // 0x78
    U'\x00C7', U'\x00FC', U'\x00E9', U'\x00E2', U'\x00E4', U'\x00E0', U'\x00E5', U'\x00E7',  // 0x80
    U'\x00EA', U'\x00EB', U'\x00E8', U'\x00EF', U'\x00EE', U'\x00EC', U'\x00C4', U'\x00C5',  // 0x88
    U'\x00C9', U'\x00E6', U'\x00C6', U'\x00F4', U'\x00F6', U'\x00F2', U'\x00FB', U'\x00F9',  // 0x90
    U'\x00FF', U'\x00D6', U'\x00DC', U'\x00A2', U'\x00A3', U'\x00A5', U'\x20A7', U'\x0192',  // 0x98
    U'\x00E1', U'\x00ED', U'\x00F3', U'\x00FA', U'\x00F1', U'\x00D1', U'\x00AA', U'\x00BA',  // 0xA0
    U'\x00BF', U'\x2310', U'\x00AC', U'\x00BD', U'\x00BC', U'\x00A1', U'\x00AB', U'\x00BB',  // 0xA8
    U'\x2591', U'\x2592', U'\x2593', U'\x2502', U'\x2524', U'\x2561', U'\x2562', U'\x2556',  // 0xB0
    U'\x2555', U'\x2563', U'\x2551', U'\x2557', U'\x255D', U'\x255C', U'\x255B', U'\x2510',  // 0xB8
    U'\x2514', U'\x2534', U'\x252C', U'\x251C', U'\x2500', U'\x253C', U'\x255E', U'\x255F',  // 0xC0
    U'\x255A', U'\x2554', U'\x2569', U'\x2566', U'\x2560', U'\x2550', U'\x256C', U'\x2567',  // 0xC8
    U'\x2568', U'\x2564', U'\x2565', U'\x2559', U'\x2558', U'\x2552', U'\x2553', U'\x256B',  // 0xD0
    U'\x256A', U'\x2518', U'\x250C', U'\x2588', U'\x2584', U'\x258C', U'\x2590', U'\x2580',  // 0xD8
    U'\x03B1', U'\x00DF', U'\x0393', U'\x03C0', U'\x03A3', U'\x03C3', U'\x00B5', U'\x03C4',  // 0xE0
    U'\x03A6', U'\x0398', U'\x03A9', U'\x03B4', U'\x221E', U'\x03C6', U'\x03B5', U'\x2229',  // 0xE8
    U'\x2261', U'\x00B1', U'\x2265', U'\x2264', U'\x2320', U'\x2321', U'\x00F7', U'\x2248',  // 0xF0
    U'\x00B0', U'\x2219', U'\x00B7', U'\x221A', U'\x207F', U'\x00B2', U'\x25A0', U'\x00A0',  // 0xF8
};

// True for the bytes the DOS console acts on instead of drawing a glyph.
constexpr bool is_console_control(unsigned char byte) {
  switch (byte) {
    case 0x00:  // NUL
    case 0x07:  // BEL
    case 0x08:  // BS
    case 0x09:  // TAB
    case 0x0A:  // LF
    case 0x0D:  // CR
    case 0x1B:  // ESC
      return true;
    default:
      return false;
  }
}

// The number of UTF-8 bytes the CP437 byte `c` becomes.
constexpr std::size_t utf8_length_of(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (is_console_control(byte)) return 1;
  const char32_t code_point = kCp437Unicode[byte];
  if (code_point < 0x80) return 1;
  return code_point < 0x800 ? 2 : 3;
}

// The number of bytes `text`, CP437 characters and ANSI sequences, takes in
// UTF-8.
constexpr std::size_t utf8_size(std::string_view text) {
  std::size_t size = 0;
  for (const char c : text) size += utf8_length_of(c);
  return size;
}

// Writes `text`, CP437 characters and ANSI sequences, to `out` with each
// character turned into its Unicode character in UTF-8, and returns the end
// of what it wrote: utf8_size(text) bytes. Escape sequences, and the bytes
// the DOS console acts on rather than draws (NUL, BEL, BS, TAB, LF, CR,
// ESC), pass unchanged; every other byte below 0x20 becomes the glyph the
// console draws for it (0x0F the sun, U+263C). An escape sequence is ESC and
// ASCII bytes from 0x20 to 0x7E, which are their own characters, so it comes
// out whole.
constexpr char* write_utf8(std::string_view text, char* out) {
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const char32_t code_point = kCp437Unicode[byte];
    if (is_console_control(byte) || code_point < 0x80) {
      *out++ = c;
    } else if (code_point < 0x800) {
      *out++ = static_cast<char>(0xC0 | (code_point >> 6));
      *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
      *out++ = static_cast<char>(0xE0 | (code_point >> 12));
      *out++ = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (code_point & 0x3F));
    }
  }
  return out;
}

// The UTF-8 form of `text` as an array of its N = utf8_size(text) bytes, for
// the compiler to fill while it builds korvanex.
template <std::size_t N>
constexpr std::array<char, N> utf8_array(std::string_view text) {
  std::array<char, N> utf8{};
  write_utf8(text, utf8.data());
  return utf8;
}
