// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The console layer: which locales get the panel in UTF-8, the CP437 to
// UTF-8 conversion that keeps escape sequences whole and makes the built-in
// UTF-8 panel, and what a real run prints under each locale.

#include <clocale>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "expected_output.h"
#include "korvanex_process.h"
#include "run/console.h"
#include "run/cp437.h"
#include "texts/texts.h"

namespace {

// The code points of a UTF-8 text; nullopt when it is not valid UTF-8
// (a stray or missing continuation byte, an overlong form, a surrogate).
std::optional<std::vector<char32_t>> decode_utf8(std::string_view text) {
  // Each pass reads one whole character: the lead byte gives the count of continuation bytes and
  // the top bits of the code point, and the index then moves past all of them.
  std::vector<char32_t> code_points;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // This is the index of the character's last byte, so the check keeps the loop below inside the
    // text: two bytes of a three-byte character give 0 + 2 >= 2 and are refused.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      // Each continuation byte adds six bits. For "═", bytes E2 95 90, the value goes from 0x02 to
      // 0x95 to 0x2550.
      cp = (cp << 6) | (next & 0x3F);
    }
    // Indexed by the number of continuation bytes. E0 80 80 passes the checks above but decodes to
    // 0, below the 0x800 that three bytes must reach, so it is refused as overlong.
    const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < smallest[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      return std::nullopt;
    }
    code_points.push_back(cp);
    i += 1 + static_cast<std::size_t>(extra);
  }
  return code_points;
}

// Maps UTF-8 back to CP437 bytes with the table: each character to the byte
// that shows it, a C0 control (passed through unchanged) to itself.
// nullopt when the text is not valid UTF-8 or holds a character outside CP437.
std::optional<std::string> back_to_cp437(std::string_view utf8) {
  std::map<char32_t, unsigned char> byte_of;
  // No entry overwrites another as long as the table is one to one, which a test below checks.
  for (int b = 0; b < 256; ++b) byte_of[kCp437Unicode[static_cast<std::size_t>(b)]] = static_cast<unsigned char>(b);
  // The emplace leaves entries from the table as they are. Both "☼" and a raw 0x0F therefore come
  // back as 0x0F, so a match here does not show which of the two the text held.
  for (char32_t c = 0; c < 0x20; ++c) byte_of.emplace(c, static_cast<unsigned char>(c));
  const auto code_points = decode_utf8(utf8);
  if (!code_points) return std::nullopt;
  std::string bytes;
  for (const char32_t cp : *code_points) {
    const auto found = byte_of.find(cp);
    if (found == byte_of.end()) return std::nullopt;
    bytes.push_back(static_cast<char>(found->second));
  }
  return bytes;
}

// The conversion the build applies to the panel, run here on any text.
std::string cp437_to_utf8(std::string_view text) {
  // The buffer gets exactly the size computed beforehand, so the two functions must agree on every
  // input; a larger result would be written past its end.
  std::string utf8(utf8_size(text), '\0');
  const char* end = write_utf8(text, utf8.data());
  // A non-fatal check, because the fatal ASSERT macros cannot be used in a function that returns a
  // value.
  EXPECT_EQ(end, utf8.data() + utf8.size()) << "utf8_size disagrees with write_utf8";
  return utf8;
}

// The same conversion as the compiler runs it while it builds korvanex.
constexpr std::string_view kBuiltCp437 = "\x1b[0;31;44m\xc9\xcd\x1b[D\x0f\x80\x1b[0m";
// The size is a template argument, so both the measuring and the converting must work in constant
// expressions, or this does not compile.
constexpr auto kBuiltUtf8 = utf8_array<utf8_size(kBuiltCp437)>(kBuiltCp437);
// A wrong conversion stops the build instead of failing a test. The text mixes frame characters, a
// sun and an accented letter with escape sequences that must stay as they are.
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
    const auto decoded = decode_utf8(c.utf8);
    // This must be fatal: the next line reads the first code point, which exists only if decoding
    // succeeded.
    ASSERT_TRUE(decoded && decoded->size() == 1U) << c.utf8;
    EXPECT_EQ(kCp437Unicode[c.byte], decoded->front()) << "byte " << int{c.byte};
  }
}

TEST(Cp437Table, IsOneToOneAndLeavesPrintableAsciiAlone) {
  const std::set<char32_t> distinct(kCp437Unicode.begin(), kCp437Unicode.end());
  // With 256 different code points for 256 bytes, the table can be reversed, which back_to_cp437
  // relies on.
  EXPECT_EQ(distinct.size(), 256U);
  for (char32_t c = 0x20; c < 0x7F; ++c) EXPECT_EQ(kCp437Unicode[c], c);
  // From 0xA0 up, no high byte can turn into an ASCII character or a C1 control.
  for (std::size_t b = 0x80; b < 256; ++b) EXPECT_GE(kCp437Unicode[b], 0xA0U) << "byte " << b;
}

TEST(Cp437ToUtf8, ConvertsCharactersAndPassesConsoleControls) {
  struct {
    const char* name;
    // A std::string and not a C string, because the last row holds a NUL; its explicit length of 7
    // counts the NUL and the "x" after it.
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

// Conversion must resume right after a sequence's final byte, so the sun in "\x1b[D\x0f" is drawn
// while the D is kept. A byte that cannot belong to the sequence ends it and is converted, as 0xC9
// is after "\x1b[1". Some literals are split in two because a hex escape would otherwise take in
// any hex digits that follow.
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

TEST(Cp437ToUtf8, EveryByteComesBackThroughTheTable) {
  std::string all;
  // In ascending order ESC is followed by 0x1C and not by "[", so no escape sequence forms and the
  // bytes after it are still converted.
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = cp437_to_utf8(all);
  ASSERT_TRUE(decode_utf8(utf8)) << "not valid UTF-8";
  EXPECT_EQ(back_to_cp437(utf8), all);
}

TEST(Cp437ToUtf8, BuiltInUtf8PanelIsTheConvertedPanel) {
  EXPECT_EQ(std::string(VORLAN_ADD_UTF8), cp437_to_utf8(VORLAN_ADD));
  // Guards against an empty comparison: the panel must hold something that conversion changes.
  EXPECT_NE(VORLAN_ADD_UTF8, VORLAN_ADD);
}

TEST(Cp437ToUtf8, PanelBecomesValidUtf8ThatMapsBackToItsBytes) {
  const std::string utf8(VORLAN_ADD_UTF8);
  EXPECT_EQ(back_to_cp437(utf8), std::string(VORLAN_ADD));
  // The only control left is ESC: the frame and the suns are characters now.
  for (const char c : utf8) {
    const auto byte = static_cast<unsigned char>(c);
    // The bytes of multi-byte characters are all 0x80 or higher, so only a real control character
    // can fail this.
    EXPECT_TRUE(byte >= 0x20 || byte == 0x1B) << "byte " << int{byte};
  }
  std::size_t suns = 0;
  for (std::size_t i = utf8.find("☼"); i != std::string::npos; i = utf8.find("☼", i + 1)) ++suns;
  EXPECT_EQ(suns, 2U);
  EXPECT_NE(utf8.find("╔══"), std::string::npos);
}

// The whole name has to match, apart from letter case and the hyphen: "UTF-8 " with a trailing
// space is refused, and so is a null pointer.
TEST(ConsoleCodeset, RecognisesUtf8ByEitherSpelling) {
  struct {
    const char* codeset;
    bool utf8;
  } const cases[] = {
      {"UTF-8", true}, {"utf-8", true}, {"UTF8", true}, {"utf8", true},
      {"ANSI_X3.4-1968", false}, {"ISO-8859-1", false}, {"CP437", false},
      {"UTF-16", false}, {"UTF-8 ", false}, {"", false}, {nullptr, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(codeset_is_utf8(c.codeset), c.utf8) << (c.codeset != nullptr ? c.codeset : "(null)");
  }
}

// The character set stands between the dot and any "@" modifier, so "de_DE.utf8@euro" counts. A
// bare "UTF-8" counts as well, though it has no dot, while "en_US" names no character set and does
// not.
TEST(ConsoleCodeset, ReadsTheCharacterSetOfALocaleName) {
  struct {
    const char* name;
    bool utf8;
  } const cases[] = {
      {"en_US.UTF-8", true}, {"C.UTF-8", true}, {"de_DE.utf8@euro", true},
      {"sr_RS.UTF-8@latin", true}, {"UTF-8", true},
      {"C", false}, {"POSIX", false}, {"", false}, {"en_US", false},
      {"en_US.ISO-8859-1", false}, {"de_DE@euro", false}, {"en_US.UTF-16", false},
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
      // The old value is copied before setenv runs, since the pointer from getenv may not survive
      // the change. An empty optional records that the variable was not set, which differs from
      // set but empty.
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
      setenv(name.c_str(), value.c_str(), 1);
    }
  }
  ~ScopedEnv() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        // Restoring an empty string here would leave behind a variable that did not exist before.
        unsetenv(name.c_str());
      }
    }
  }
  // A copy would restore the same variables a second time, perhaps after others had changed them.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

TEST(UserLocale, FollowsTheEnvironmentAndLeavesTheProgramsLocaleAlone) {
  struct {
    // LC_ALL outranks LC_CTYPE, which outranks LANG, and an empty value counts as not set. Rows
    // that test a lower variable therefore blank the ones above it. A row needs at least one
    // entry, because the failure message reads the first.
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
  // With a null pointer setlocale only reports the current locale. The answer is copied into a
  // string because later calls may reuse its storage.
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  for (const auto& c : cases) {
    // Destroyed at the end of each pass, so the next row starts from the original environment.
    const ScopedEnv env(c.env);
    EXPECT_EQ(user_locale_is_utf8(), c.utf8) << c.env.begin()->first << "=" << c.env.begin()->second;
    EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
  }
}

// Under Wine korvanex is the Windows build, which always writes the panel's
// bytes to a console switched to CP437.
bool converts_in_utf8_locales() { return !running_under_wine(); }

const std::string kCfg = "news.ans\r\nnews.asc\r\n";

TEST(PanelOnTheConsole, IsConvertedOnlyUnderAUtf8Locale) {
  struct {
    std::vector<std::string> env;
    bool utf8;
  } const cases[] = {
      {{"LC_ALL=C"}, false},
      {{"LC_ALL=POSIX"}, false},
      {{"LC_ALL=C.UTF-8"}, true},
      {{"LC_ALL=", "LC_CTYPE=", "LANG=C.UTF-8"}, true},
      {{"LC_ALL=", "LC_CTYPE=C.UTF-8", "LANG=C"}, true},
      {{"LC_ALL=", "LC_CTYPE=C", "LANG=C.UTF-8"}, false},
      {{"LC_ALL=xx_YY.UTF-8"}, true},
      {{"LC_ALL=xx_YY.ISO-8859-1"}, false},
  };
  for (const auto& c : cases) {
    // The last entry alone labels the row, so rows ending in the same setting share a label.
    SCOPED_TRACE(c.env.back());
    ScratchDir dir;
    dir.write("KORVANEX.CFG", kCfg);
    RunOptions options;
    options.env = c.env;
    const RunResult result = run_korvanex(dir.path(), options);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The Windows build is expected to print the unconverted bytes for every row, whatever the
    // locale says.
    if (!c.utf8 || !converts_in_utf8_locales()) {
      EXPECT_EQ(result.out, kSuccessOutput);
      continue;
    }
    EXPECT_NE(result.out, kSuccessOutput);
    // Valid UTF-8 that maps back to exactly one copy of the panel's bytes.
    EXPECT_EQ(back_to_cp437(result.out), std::string(VORLAN_ADD));
    // Searching from offset 1 passes over a match at the very start; a later one would mean the
    // panel was printed twice.
    EXPECT_EQ(result.out.find("\x1b[40m\x1b[2J", 1), std::string::npos);
  }
}

TEST(PanelOnTheConsole, PromptsAndTheErrorPassUnchangedUnderUtf8) {
  RunOptions options;
  options.env = {"LC_ALL=C.UTF-8"};

  {
    SCOPED_TRACE("first run");
    ScratchDir dir;
    // No KORVANEX.CFG is written in this block, so the program has to ask for both names and reads
    // them from this input.
    options.input = "news.ans\nnews.asc\n";
    const RunResult result = run_korvanex(dir.path(), options);
    EXPECT_EQ(result.status, 0);
    const std::string panel(VORLAN_ADD);
    // Only the panel differs between the builds; the prompts are expected byte for byte in both.
    EXPECT_EQ(result.out, kPrompts + (converts_in_utf8_locales() ? cp437_to_utf8(panel) : panel));
  }
  {
    SCOPED_TRACE("configuration error");
    ScratchDir dir;
    dir.write("KORVANEX.CFG", "nodir/news.ans\r\nnews.asc\r\n");
    // The options are shared by both blocks, so the answers from the first are cleared here.
    options.input = "";
    const RunResult result = run_korvanex(dir.path(), options);
    EXPECT_EQ(result.status, 1);
    // The error is expected on standard output, with the status of 1 as the sign of failure.
    EXPECT_EQ(result.out, open_error("color", "nodir/news.ans", "No such file or directory"));
  }
}

TEST(PanelOnTheConsole, UnwritableOutputStillEndsWithStatusZero) {
  struct {
    const char* name;
    // An empty name stands for a closed output, as the second row uses it.
    std::string output_file;
  } const cases[] = {
      {"output on a full device", "/dev/full"},
      {"output closed", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.write("KORVANEX.CFG", kCfg);
    RunOptions options;
    options.output_file = c.output_file;
    const RunResult result = run_korvanex(dir.path(), options);
    // The bulletins are what the mailer's hook runs it for; they are written.
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const auto files = dir.files();
    // Finding both files shows that the failed console output did not keep the bulletins from
    // being created.
    EXPECT_EQ(files.count("news.ans"), 1U);
    EXPECT_EQ(files.count("news.asc"), 1U);
  }
}

}  // namespace
