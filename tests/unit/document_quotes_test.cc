// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The messages the documents quote are texts korvanex prints. Every quote
// of a document (document_quotes.h: code blocks and spans, literal
// displays, indented blocks, quoted spans) that begins as a message line
// does, after the tag a log puts in front of it ("korvanex: "), must be a
// line of one of the tests' own texts (expected_output.h). Only a path (or
// an answer typed after a prompt) and the system's own words for an error
// may stand for anything; the bulletin named, korvanex's own reasons and
// every fixed word are matched exactly. The system's words are told from
// korvanex's own reasons by their first letter: strerror's, Windows' and
// DOS's begin with a capital ("No such file or directory", "Path not
// found"), korvanex's own with a small one ("a device, not a file").

#include "document_quotes.h"

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "case_name.h"
#include "expected_output.h"
#include "scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// What the catalogue's texts hold where a message takes a varying part.
const std::string kWhich = "\x02";   // the bulletin: color or ASCII
const std::string kPath = "\x03";    // a path
const std::string kReason = "\x04";  // the system's words for an error
const std::string kAnswer = "\x05";  // an answer typed after a prompt

// The texts korvanex prints, as the tests expect them, with the markers
// above for their varying parts: every text of expected_output.h but the
// version's answer (whose first word is the program's name, as a
// command's is) and the panel.
std::vector<std::string> message_catalogue() {
  return {
      kColorPrompt + kAnswer,
      kAsciiPrompt + kAnswer,
      usage_answer(false),
      usage_answer(true),
      usage_answer(false, true),
      kLine1TooLong,
      kLine2TooLong,
      kColorAnswerTooLong,
      kAsciiAnswerTooLong,
      kDosLine1TooLong,
      kDosLine2TooLong,
      kDosColorAnswerTooLong,
      kDosAsciiAnswerTooLong,
      kUtf16Text,
      open_error(kWhich, kPath, kReason),
      empty_path_error(kWhich),
      nul_path_error(kWhich),
      named_pipe_error(kWhich, kPath),
      socket_error(kWhich, kPath),
      config_itself_error(kWhich, kPath),
      program_itself_error(kWhich, kPath),
      device_error(kWhich, kPath),
      phantom_drive_error(kWhich, kPath),
      forbidden_name_error(kWhich, kPath),
      file_error("reading", "KORVANEX.CFG", kReason),
      file_error("creating", "KORVANEX.CFG", kReason),
      file_error("writing", kPath, kReason),
      file_error("opening", "/dev/null", kReason),
      kOutOfMemory,
      kInternalFault,
  };
}

// The pattern of one line of the catalogue: its fixed words as they are,
// each marker as what it may stand for, or the document's placeholder.
std::regex line_pattern(const std::string& line) {
  const std::string placeholder(1, kPlaceholder);
  std::string pattern;
  for (const char c : line) {
    const std::string one(1, c);
    if (one == kWhich) {
      pattern += "(?:color|ASCII|" + placeholder + ")";
    } else if (one == kPath) {
      pattern += ".+";
    } else if (one == kReason) {
      pattern += "(?:[A-Z].*|" + placeholder + ")";
    } else if (one == kAnswer) {
      pattern += ".*";
    } else if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) {
      pattern += "\\" + one;
    } else {
      pattern += c;
    }
  }
  return std::regex(pattern);
}

// The patterns of every line korvanex prints.
const std::vector<std::regex>& message_lines() {
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> made;
    for (const std::string& text : message_catalogue()) {
      std::size_t start = 0;
      while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) made.push_back(line_pattern(text.substr(start, end - start)));
        start = end + 1;
      }
    }
    return made;
  }();
  return patterns;
}

// The quote `text` without the tag a log gives each of korvanex's lines
// (logger -t korvanex, journalctl).
std::string without_log_tag(const std::string& text) {
  const std::string tag = "korvanex: ";
  return text.starts_with(tag) ? text.substr(tag.size()) : text;
}

// True when `text` begins as a line korvanex prints does: "Error " or
// "Error:", a prompt, the prompts' "=>", the configuration error's
// advice, or the usage.
bool begins_as_a_message(const std::string& text) {
  static const std::regex beginning("^(Error[ :]|Please Enter |=>|Delete KORVANEX\\.CFG |Usage: )");
  return std::regex_search(text, beginning);
}

// True when `text` is a line korvanex prints.
bool is_message_line(const std::string& text) {
  return std::ranges::any_of(message_lines(), [&text](const std::regex& pattern) {
    return std::regex_match(text, pattern);
  });
}

// The quotes of the document `name` (bytes `text`) that begin as messages
// do but match no line korvanex prints, each as "name:line: quote".
std::vector<std::string> wrong_quotes(const std::string& name, const std::string& text) {
  std::vector<std::string> wrong;
  for (const Quote& quote : document_quotes(name, text)) {
    const std::string said = without_log_tag(quote.text);
    if (!begins_as_a_message(said) || is_message_line(said)) continue;
    std::string shown = name;
    shown += ":" + std::to_string(quote.line) + ": ";
    for (const char c : said) shown += c == kPlaceholder ? '_' : c;
    wrong.push_back(shown);
  }
  return wrong;
}

// The texts of `quotes`.
std::vector<std::string> texts_of(const std::vector<Quote>& quotes) {
  std::vector<std::string> texts;
  texts.reserve(quotes.size());
  for (const Quote& quote : quotes) texts.push_back(quote.text);
  return texts;
}

// A quote in the tests below as document_quotes gives it, "_" standing for
// the placeholder.
std::string q(std::string text) {
  for (char& c : text) {
    if (c == '_') c = kPlaceholder;
  }
  return text;
}

TEST(DocumentQuotes, TakesMarkdownCodeBlocksAndSpans) {
  const std::string doc =
      "Prose with `a span` and `one that runs\n"
      "over a line end`, then ``a `double` span``.\n"
      "\n"
      "```\n"
      "Error In KORVANEX.CFG.\n"
      "\n"
      "  indented line  \n"
      "```\n"
      "A `span left open\n"
      "\n"
      "`<path>` and `the ... bulletin` and `the \xE2\x80\xA6 one`\n";
  const std::vector<Quote> quotes = document_quotes("GUIDE.md", doc);
  EXPECT_EQ(texts_of(quotes),
            (std::vector<std::string>{"Error In KORVANEX.CFG.", "indented line", "a span",
                                      "one that runs over a line end", "a `double` span", q("_"),
                                      q("the _ bulletin"), q("the _ one")}));
  ASSERT_EQ(quotes.size(), 8U);
  EXPECT_EQ(quotes[0].line, 5);
  EXPECT_EQ(quotes[3].line, 1);
}

TEST(DocumentQuotes, TakesTheManualsLiteralDisplaysAndQuotingMacros) {
  const std::string doc =
      ".Bd -literal -offset indent\n"
      "Please Enter Color Bulletin Name & Path.\n"
      "=>C:\\eBBS\\eNEWS.ANS\n"
      ".Ed\n"
      "Prose is not taken.\n"
      ".It Li \"Error opening the ... bulletin\" Ar path Ns Li \": Is a directory\" Pq or Li x\n"
      ".It Li \"Error writing\" Ar \"bulletin path\" Ns Li \\&: Ar reason\n"
      ".Ql Error In KORVANEX.CFG. ,\n"
      ".Dl korvanex \\-\\-version\n";
  const std::vector<Quote> quotes = document_quotes("korvanex.1", doc);
  EXPECT_EQ(texts_of(quotes), (std::vector<std::string>{
                                  "Please Enter Color Bulletin Name & Path.",
                                  "=>C:\\BBS\\NEWS.ANS",
                                  q("Error opening the _ bulletin _: Is a directory"),
                                  "x",
                                  q("Error writing _: _"),
                                  "Error In KORVANEX.CFG.",
                                  "korvanex --version",
                              }));
  ASSERT_EQ(quotes.size(), 7U);
  EXPECT_EQ(quotes[2].line, 6);
}

TEST(DocumentQuotes, TakesPlainTextBlocksAndQuotedSpans) {
  const std::string doc =
      "Prose that ends:\r\n"
      "\r\n"
      "  Error In KORVANEX.CFG.\r\n"
      "\r\n"
      "  Delete it.\r\n"
      "- a list item whose\r\n"
      "  continuation is prose, with \"a quote\r\n"
      "  over two lines\" in it\r\n"
      "\r\n"
      "An \"unpaired quote\r\n"
      "\r\n"
      "ends at the paragraph.\r\n";
  const std::vector<Quote> quotes = document_quotes("dos.txt", doc);
  EXPECT_EQ(texts_of(quotes), (std::vector<std::string>{"Error In KORVANEX.CFG.", "Delete it.",
                                                        "a quote over two lines"}));
  ASSERT_EQ(quotes.size(), 3U);
  EXPECT_EQ(quotes[2].line, 7);
}

TEST(DocumentQuotes, TakesEveryLineOfAnExampleAndItsQuotedSpans) {
  const std::vector<Quote> quotes =
      document_quotes("after-session.bat", "ECHO \"Error In KORVANEX.CFG.\"\n\n  GOTO DONE\n");
  EXPECT_EQ(texts_of(quotes), (std::vector<std::string>{"ECHO \"Error In KORVANEX.CFG.\"",
                                                        "Error In KORVANEX.CFG.", "GOTO DONE"}));
}

// What a document may quote and what it may not, against the tests' texts.
struct QuoteCase {
  const char* name;
  std::string quote;
  bool right;
};

const QuoteCase kQuoteCases[] = {
    {"a report with its path and the system's words",
     "Error opening the color bulletin /srv/bbs/text/NEWS.ANS: No such file or directory", true},
    {"a report with DOS's words", "Error opening the ASCII bulletin C:\\NEWS.ASC: Path not found",
     true},
    {"placeholders for the bulletin, the path and the reason",
     q("Error opening the _ bulletin _: _"), true},
    {"korvanex's own reason, exactly", "Error opening the color bulletin AUX: a device, not a file",
     true},
    {"korvanex's own reason, misspelt",
     "Error opening the color bulletin AUX: a devise, not a file", false},
    {"an empty path's reason", q("Error opening the _ bulletin: its path in KORVANEX.CFG is empty"),
     true},
    {"an empty path's reason with a path it never names",
     "Error opening the color bulletin NEWS.ANS: its path in KORVANEX.CFG is empty", false},
    {"a bulletin korvanex does not name", "Error opening the colour bulletin X: Access denied",
     false},
    {"a line bound of DOS", "Error reading KORVANEX.CFG: line 2 is longer than 79 bytes", true},
    {"a line bound korvanex has nowhere",
     "Error reading KORVANEX.CFG: line 1 is longer than 80 bytes", false},
    {"the system's words for KORVANEX.CFG", "Error creating KORVANEX.CFG: Disk is write-protected",
     true},
    {"a write report", q("Error writing _: Insufficient disk space"), true},
    {"the first line of the configuration error", "Error In KORVANEX.CFG.", true},
    {"the advice, changed", "Delete KORVANEX.CFG and KORVANEX will make a new one for you.",
     false},
    {"a prompt and its answer", "=>C:\\BBS\\TEXT\\NEWS.ANS", true},
    {"a prompt reworded", "Please Enter Colour Bulletin Name & Path.", false},
    {"the runtime's own line", "Error: out of memory", true},
    {"a log's tag in front", "korvanex: Error writing /srv/bbs/NEWS.ANS: No space left on device",
     true},
};

// Names the case in test reports.
void PrintTo(const QuoteCase& c, std::ostream* os) { *os << c.name; }

class QuotedMessages : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuotedMessages, AreLinesKorvanexPrints) {
  const QuoteCase& c = GetParam();
  const std::string doc = "```\n" + c.quote + "\n```\n";
  const std::vector<std::string> wrong = wrong_quotes("GUIDE.md", doc);
  if (c.right) {
    EXPECT_EQ(wrong, std::vector<std::string>{});
  } else {
    EXPECT_EQ(wrong.size(), 1U) << "the quote was taken for a line korvanex prints";
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, QuotedMessages, testing::ValuesIn(kQuoteCases), CaseName());

// Quotes that do not begin as a message does are no message's: a shell's
// words, a command line.
TEST(QuotedMessages, LeaveOtherQuotesAlone) {
  EXPECT_EQ(wrong_quotes("GUIDE.md", "`korvanex: not found`, `Errors are rare`, `C:\\>KORVANEX`\n"),
            std::vector<std::string>{});
}

// The documents of the source tree that quote korvanex's messages, by
// their paths from its top: those of a sysop and of a maintainer, and the
// examples.
std::vector<fs::path> documents() {
  const fs::path top = KORVANEX_SOURCE_DIR;
  std::vector<fs::path> found;
  for (const char* name : {"README.md", "HACKING.md", "MAINTAINING.md", "RELEASING.md",
                           "docs/korvanex.1", "docs/dos.txt", "docs/windows.md"}) {
    if (fs::exists(top / name)) found.emplace_back(name);
  }
  if (fs::is_directory(top / "docs/examples")) {
    for (const auto& entry : fs::recursive_directory_iterator(top / "docs/examples")) {
      if (entry.is_regular_file()) found.push_back(fs::relative(entry.path(), top));
    }
  }
  return found;
}

TEST(Documents, QuoteOnlyMessagesKorvanexPrints) {
  const std::vector<fs::path> names = documents();
  ASSERT_FALSE(names.empty());
  std::vector<std::string> wrong;
  for (const fs::path& name : names) {
    const std::string text = read_file(fs::path(KORVANEX_SOURCE_DIR) / name);
    for (std::string& quote : wrong_quotes(name.string(), text)) wrong.push_back(std::move(quote));
  }
  std::string report;
  for (const std::string& quote : wrong) report += "\n  " + quote;
  EXPECT_TRUE(wrong.empty()) << "quotes that are no line korvanex prints:" << report;
}

}  // namespace
