// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The console layer: which locales get the panel in UTF-8 and the CP437 to
// UTF-8 conversion that keeps escape sequences whole. What a real run prints
// under each locale is in console_run_test.cc.

#include <clocale>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "run/console.h"
#include "texts/cp437.h"
#include "golden_bulletins.h"
#include "texts/texts.h"
#include "utf8_reader.h"

namespace {

// The conversion the build applies to the panel, run here on any text.
std::string cp437_to_utf8(std::string_view text) {
  // utf8_size fixes the length before a byte is written, and write_utf8 must then fill exactly
  // that many. The frame byte 0xC9, for example, takes three bytes as U+2554.
  std::string utf8(utf8_size(text), '\0');
  const char* end = write_utf8(text, utf8.data());
  EXPECT_EQ(end, utf8.data() + utf8.size()) << "utf8_size disagrees with write_utf8";
  return utf8;
}

// The same conversion as the compiler runs it while it builds korvanex.
constexpr std::string_view kBuiltCp437 = "\x1b[0;31;44m\xc9\xcd\x1b[D\x0f\x80\x1b[0m";
// The size is a template argument, so utf8_size has to work in a constant expression. Here 21
// bytes become 28: two more for each frame character, two for the sun and one for 0x80; the escape
// sequences keep their length.
constexpr auto kBuiltUtf8 = utf8_array<utf8_size(kBuiltCp437)>(kBuiltCp437);
// A wrong byte or a wrong length stops the build of this test, before any test runs.
static_assert(std::string_view(kBuiltUtf8.data(), kBuiltUtf8.size()) ==
              "\x1b[0;31;44m\u2554\u2550\x1b[D\u263c\u00c7\x1b[0m");

TEST(Cp437Table, GivesTheDosGlyphOfEachByte) {
  struct {
    unsigned char byte;
    const char* utf8;
  } const cases[] = {
      {0x01, "☺"}, {0x0F, "☼"}, {0x10, "►"}, {0x14, "¶"}, {0x1B, "←"}, {0x1F, "▼"},
      {0x20, " "}, {0x41, "A"}, {0x7E, "~"}, {0x7F, "⌂"},
      {0x80, "Ç"}, {0x9B, "¢"}, {0x9E, "₧"}, {0xA8, "¿"}, {0xA9, "⌐"},
      {0xB0, "░"}, {0xB3, "│"}, {0xBA, "║"}, {0xBB, "╗"}, {0xBC, "╝"},
      {0xC8, "╚"}, {0xC9, "╔"}, {0xCD, "═"}, {0xC4, "─"}, {0xDB, "█"},
      {0xE1, "ß"}, {0xE6, "µ"}, {0xEE, "ε"}, {0xF9, "∙"}, {0xFA, "·"},
      {0xFE, "■"}, {0xFF, "\u00A0"},
  };
  for (const auto& c : cases) {
    // The table holds code points, so the expected glyph is decoded from its literal first: "☼" is
    // three bytes but the single code point U+263C.
    const auto decoded = decode_utf8(c.utf8);
    // Without a decoded character front() must not be reached, hence ASSERT and not EXPECT.
    ASSERT_TRUE(decoded && decoded->size() == 1U) << c.utf8;
    EXPECT_EQ(kCp437Unicode[c.byte], decoded->front()) << "byte " << int{c.byte};
  }
}

TEST(Cp437Table, IsOneToOneAndLeavesPrintableAsciiAlone) {
  // A set drops duplicates, so 256 entries mean that no two bytes share a character. That is what
  // makes the way back to CP437 unambiguous.
  const std::set<char32_t> distinct(kCp437Unicode.begin(), kCp437Unicode.end());
  EXPECT_EQ(distinct.size(), 256U);
  // 0x7F is left out because it is drawn as "⌂" and does not keep its ASCII value.
  for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_EQ(kCp437Unicode[c], c);
  // 0xA0 itself is reached: byte 0xFF maps to the no-break space U+00A0.
  for (std::size_t b = 0x80; b < 256; ++b) EXPECT_GE(kCp437Unicode[b], 0xA0U) << "byte " << b;
}

TEST(Cp437ToUtf8, ConvertsCharactersAndPassesConsoleControls) {
  struct {
    const char* name;
    // These are std::string and not plain pointers so that a case can hold a NUL. The last case
    // passes its length, 7, and so the NUL and the "x" behind it are compared too.
    std::string cp437;
    std::string utf8;
  } const cases[] = {
      {"empty", "", ""},
      {"plain ASCII", "Korvanex 1.0.0", "Korvanex 1.0.0"},
      {"double frame", "\xc9\xcd\xbb\xba\xc8\xbc", "╔═╗║╚╝"},
      {"sun", "\x0f", "☼"},
      {"other drawn control bytes", "\x01\x0e\x1a\x1f\x7f", "☺♫→▼⌂"},
      {"accents and the last byte", "\x80\x81\xff", "Çü\u00A0"},
      {"controls the console acts on", std::string("\x07\x08\t\n\r\0x", 7), std::string("\x07\x08\t\n\r\0x", 7)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_to_utf8(c.cp437), c.utf8) << c.name;
  }
}

// The table would turn ESC into "←", so the conversion has to recognise it first. A broken
// sequence shields only its own bytes: after ESC[1 the byte 0xC9 is a frame corner again, and
// after ESC 7 the 0x0F is a sun.
TEST(Cp437ToUtf8, LeavesEscapeSequencesUntouched) {
  struct {
    const char* name;
    std::string cp437;
    std::string utf8;
  } const cases[] = {
      {"colours before a frame line", "\x1b[0;31;44m\xba", "\x1b[0;31;44m║"},
      {"step back before a sun", "\x1b[D\x0f", "\x1b[D☼"},
      {"row address and right move", "\x1b[12H\x1b[1C\xcd", "\x1b[12H\x1b[1C═"},
      {"private parameter", "\x1b[?25l\xdb", "\x1b[?25l█"},
      {"final byte that is a letter here", "\x1b[2J" "A", "\x1b[2JA"},
      {"ESC at the very end", "\xcd\x1b", "═\x1b"},
      {"ESC not followed by [", "\x1b" "7\x0f", "\x1b" "7☼"},
      {"sequence cut off at the end", "\x1b[0;4", "\x1b[0;4"},
      {"sequence broken by a CP437 byte", "\x1b[1\xc9", "\x1b[1╔"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp437_to_utf8(c.cp437), c.utf8) << c.name;
  }
}

TEST(Cp437ToUtf8, EveryByteBecomesItsGoldenCharacterAndComesBack) {
  std::string all;
  // In ascending order ESC is followed by 0x1C and not by "[", so no sequence starts here and the
  // bytes after it are converted as usual.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = cp437_to_utf8(all);
  ASSERT_TRUE(decode_utf8(utf8)) << "not valid UTF-8";
  EXPECT_EQ(utf8, GOLDEN_CP437_TABLE);
  EXPECT_EQ(back_to_cp437(utf8), all);
}

TEST(Cp437ToUtf8, BuiltInUtf8PanelIsTheGoldenPanel) {
  // As the compiler converted it while it built korvanex, and as the
  // conversion gives it at run time.
  EXPECT_EQ(CREDITS_PANEL_UTF8, GOLDEN_UTF8_PANEL);
  EXPECT_EQ(cp437_to_utf8(CREDITS_PANEL), GOLDEN_UTF8_PANEL);
  // Guards against a panel that was built in without being converted.
  EXPECT_NE(CREDITS_PANEL_UTF8, CREDITS_PANEL);
}

TEST(Cp437ToUtf8, PanelBecomesValidUtf8ThatMapsBackToItsBytes) {
  const std::string utf8(CREDITS_PANEL_UTF8);
  EXPECT_EQ(back_to_cp437(utf8), std::string(CREDITS_PANEL));
  // The only control byte in the UTF-8 panel is ESC: the frame and the suns
  // are characters there.
  for (const char c : utf8) {
    // Where char is signed, the bytes of a multi-byte character are negative and would fail the
    // comparison with 0x20.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || byte == 0x1B) << "byte " << int{byte};
  }
  std::size_t suns = 0;
  // Searching on from i + 1 starts inside the sun just found, but its remaining bytes are
  // continuation bytes and cannot match the start of another.
  for (std::size_t i = utf8.find("☼"); i != std::string::npos; i = utf8.find("☼", i + 1)) ++suns;
  EXPECT_EQ(suns, 2U);
  EXPECT_NE(utf8.find("╔══"), std::string::npos);
}

TEST(ConsoleCodeset, RecognisesUtf8ByEitherSpelling) {
  struct {
    const char* codeset;
    bool utf8;
  } const cases[] = {
      {"UTF-8", true}, {"utf-8", true}, {"UTF8", true}, {"utf8", true},
      {"ANSI_X3.4-1968", false}, {"ISO-8859-1", false}, {"CP437", false},
      {"UTF-16", false}, {"UTF-8 ", false}, {"", false}, {nullptr, false},
      // Every character counts, the first and the last too.
      {"XTF-8", false}, {"xtf8", false}, {"UTF-7", false}, {"utf9", false}, {"UTF_8", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codeset_is_utf8(c.codeset), c.utf8) << (c.codeset != nullptr ? c.codeset : "(null)");
  }
}

// The part after the dot and before an "@" modifier decides, so de_DE.utf8@euro counts and
// de_DE@euro does not. A bare "UTF-8" without a dot counts as well.
TEST(ConsoleCodeset, ReadsTheCharacterSetOfALocaleName) {
  struct {
    const char* name;
    bool utf8;
  } const cases[] = {
      {"en_US.UTF-8", true}, {"C.UTF-8", true}, {"de_DE.utf8@euro", true},
      {"sr_RS.UTF-8@latin", true}, {"UTF-8", true},
      {"C", false}, {"POSIX", false}, {"", false}, {"en_US", false},
      {"en_US.ISO-8859-1", false}, {"de_DE@euro", false}, {"en_US.UTF-16", false},
      {"en_US.XTF-8", false}, {"de_DE.xtf8@euro", false}, {"XTF-8", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(locale_name_is_utf8(c.name), c.utf8) << c.name;
  }
}

// Sets environment variables for one scope and puts the old values back.
class ScopedEnv {
 public:
  explicit ScopedEnv(const std::map<std::string, std::string>& values) {
    for (const auto& [name, value] : values) {
      const char* old = std::getenv(name.c_str());
      // The old value is copied before setenv, which may invalidate the pointer from getenv. An
      // unset variable is kept as nullopt, apart from one set to an empty string.
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        // A variable that was not there before is removed again, since setting it to "" would not
        // be the same state.
        unsetenv(name.c_str());
      }
    }
  }
  // A copy would restore the same variables a second time.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserLocale, FollowsTheEnvironmentAndLeavesTheProgramsLocaleAlone) {
  struct {
    // LC_ALL goes before LC_CTYPE and that before LANG, and an empty value counts as unset. The
    // cases that rely on a lower one therefore empty those above it.
    std::map<std::string, std::string> env;
    bool utf8;
  } const cases[] = {
      {{{"LC_ALL", "C"}}, false},
      {{{"LC_ALL", "POSIX"}}, false},
      {{{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", ""}}, false},
      {{{"LC_ALL", "C.UTF-8"}}, true},
      {{{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", "C.UTF-8"}}, true},
      {{{"LC_ALL", ""}, {"LC_CTYPE", "C"}, {"LANG", "C.UTF-8"}}, false},
      // A locale that is not installed still names the terminal's charset.
      {{{"LC_ALL", "xx_YY.UTF-8"}}, true},
      {{{"LC_ALL", "xx_YY.ISO-8859-1"}}, false},
  };
  // Kept as a string, because a later setlocale call may overwrite the text returned. With nullptr
  // the call only asks and changes nothing.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const auto& c : cases) {
    // Lives for one round of the loop, so each case starts from the original environment.
    const ScopedEnv env(c.env);
    // The map is sorted and only its first entry is printed, so a case with several variables
    // shows LANG.
    EXPECT_EQ(user_locale_is_utf8(), c.utf8) << c.env.begin()->first << "=" << c.env.begin()->second;
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
  }
}

}  // namespace
