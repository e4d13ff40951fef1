// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT

#include "document_quotes.h"

#include <cctype>
#include <regex>
#include <string>
#include <vector>

#include "line_ends.h"

namespace {

// The document's lines, without their line ends (LF or CR LF).
std::vector<std::string> document_lines(std::string_view text) {
  std::vector<std::string> lines = lines_of(text);
  for (std::string& line : lines) {
    if (line.ends_with('\r')) line.pop_back();
  }
  return lines;
}

// `text` without the blanks at either end.
std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return "";
  const std::size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

// True when `line` holds nothing but blanks.
bool blank(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

// The quote `text` as a test reads it: trimmed, each run of white space
// one space, and each of the document's placeholders kPlaceholder.
std::string normalized(std::string text) {
  static const std::regex spaces("[ \t\r\n]+");
  static const std::regex placeholders("<[a-z][a-z ]*>|\\.\\.\\.|\xE2\x80\xA6");
  text = std::regex_replace(text, spaces, " ");
  text = std::regex_replace(text, placeholders, std::string(1, kPlaceholder));
  return trimmed(text);
}

// The spans between a pair of `open` and `close` marks (a run of backticks
// pairs with the next run as long) in `lines`, each within a paragraph:
// a mark left open at an empty line or at a line `skip` is true for is
// dropped.
std::vector<Quote> spans(const std::vector<std::string>& lines, const std::vector<bool>& skip,
                         bool backticks) {
  std::vector<Quote> found;
  bool open = false;
  std::size_t open_run = 0;
  int open_line = 0;
  std::string held;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (skip[n] || blank(lines[n])) {
      open = false;
      continue;
    }
    const std::string& line = lines[n];
    if (open) held += ' ';
    for (std::size_t i = 0; i < line.size();) {
      const char mark = backticks ? '`' : '"';
      if (line[i] != mark) {
        if (open) held += line[i];
        ++i;
        continue;
      }
      std::size_t run = 1;
      if (backticks) {
        while (i + run < line.size() && line[i + run] == '`') ++run;
      }
      if (!open) {
        open = true;
        open_run = run;
        open_line = static_cast<int>(n) + 1;
        held.clear();
      } else if (run == open_run) {
        found.push_back({open_line, normalized(held)});
        open = false;
      } else {
        held.append(run, mark);
      }
      i += run;
    }
  }
  return found;
}

// The Markdown document's quotes: the lines of its fenced code blocks, and
// its code spans outside them.
std::vector<Quote> markdown_quotes(const std::vector<std::string>& lines) {
  std::vector<Quote> found;
  std::vector<bool> in_fence(lines.size(), false);
  std::string fence;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string line = trimmed(lines[n]);
    const bool fence_line = line.starts_with("```") || line.starts_with("~~~");
    if (fence.empty()) {
      if (fence_line) {
        fence = line.substr(0, 3);
        in_fence[n] = true;
      }
      continue;
    }
    in_fence[n] = true;
    if (line.starts_with(fence)) {
      fence.clear();
      continue;
    }
    if (!line.empty()) found.push_back({static_cast<int>(n) + 1, normalized(line)});
  }
  for (Quote& span : spans(lines, in_fence, true)) found.push_back(std::move(span));
  return found;
}

// `text` of a manual page with roff's escapes read: \& (nothing), \e (a
// backslash), \- (a minus), \(dq (a double quote), "\ " (a space).
std::string unescaped_roff(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    if (next == 'e') {
      out += '\\';
    } else if (next == '-' || next == ' ') {
      out += next;
    } else if (next == '(' && text.substr(i + 1, 2) == "dq") {
      out += '"';
      i += 2;
    } else if (next != '&') {
      out += '\\';
      out += next;
    }
  }
  return out;
}

// One word of a macro line: its text, and whether it was quoted (or
// escaped), and so is text.
struct MacroWord {
  std::string text;
  bool quoted;
};

// The words of the macro line `line`, its macro's name first: words split
// at blanks, a double-quoted one whole ("" inside standing for a quote).
std::vector<MacroWord> macro_words(std::string_view line) {
  std::vector<MacroWord> words;
  std::size_t i = 1;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    MacroWord word{"", line[i] == '"'};
    if (word.quoted) {
      for (++i; i < line.size(); ++i) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            word.text += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        word.text += line[i];
      }
    } else {
      // A word that begins with \& is text, never a macro or a delimiter.
      word.quoted = line.substr(i, 2) == "\\&";
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') word.text += line[i++];
    }
    word.text = unescaped_roff(word.text);
    words.push_back(word);
  }
  return words;
}

// True when `word` names an mdoc macro a line may call, unquoted.
bool macro_name(const MacroWord& word) {
  static const std::regex name(
      "Ap|Aq|Ar|Bq|Brq|Cm|Dc|Do|Dq|Em|Ev|Fl|Ic|Li|Nm|No|Ns|Oc|Oo|Op|Pa|Pc|Po|Pq|Qc|Ql|Qo|Qq|"
      "Sc|So|Sq|Sx|Sy|Va|Xc|Xo|Xr");
  return !word.quoted && std::regex_match(word.text, name);
}

// The texts of the quoting macros (Li, Ql, Dq, Qq, Sq) on the macro line
// `line`, each with the Ar (a placeholder), Ns (no space) and Li that
// follow it.
std::vector<std::string> macro_quotes(std::string_view line) {
  const std::vector<MacroWord> words = macro_words(line);
  std::vector<std::string> found;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& macro = words[i].text;
    if (!macro_name(words[i]) ||
        (macro != "Li" && macro != "Ql" && macro != "Dq" && macro != "Qq" && macro != "Sq")) {
      continue;
    }
    std::string text;
    bool space = false;
    std::string current = "Li";
    for (++i; i < words.size(); ++i) {
      if (macro_name(words[i])) {
        if (words[i].text == "Ns") {
          space = false;
          continue;
        }
        if (words[i].text != "Ar" && words[i].text != "Li") break;
        current = words[i].text;
        if (current == "Ar") {
          if (space) text += ' ';
          text += kPlaceholder;
          space = true;
        }
        continue;
      }
      if (current == "Ar") continue;  // the placeholder stands for its words
      if (!words[i].quoted && words[i].text.find_first_not_of(".,:;)]") == std::string::npos) {
        break;  // a closing punctuation mark ends the quote
      }
      if (space) text += ' ';
      text += words[i].text;
      space = true;
    }
    --i;
    found.push_back(text);
  }
  return found;
}

// The manual page's quotes: the lines of its literal displays, and the
// texts of its quoting macros.
std::vector<Quote> manual_quotes(const std::vector<std::string>& lines) {
  std::vector<Quote> found;
  bool literal = false;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    const int number = static_cast<int>(n) + 1;
    const bool macro = line.starts_with(".") || line.starts_with("'");
    if (literal) {
      if (line.starts_with(".Ed")) {
        literal = false;
      } else if (!macro && !blank(line)) {
        found.push_back({number, normalized(unescaped_roff(line))});
      }
      continue;
    }
    if (line.starts_with(".Bd") && line.find("-literal") != std::string::npos) {
      literal = true;
      continue;
    }
    if (line.starts_with(".Dl ")) {
      found.push_back({number, normalized(unescaped_roff(line.substr(4)))});
      continue;
    }
    if (!macro) continue;
    for (std::string& text : macro_quotes(line)) found.push_back({number, normalized(text)});
  }
  return found;
}

// The plain-text document's quotes: the indented lines of its blocks, and
// its double-quoted spans.
std::vector<Quote> plain_text_quotes(const std::vector<std::string>& lines) {
  std::vector<Quote> found;
  // Whether the line before was empty, or a line of a block.
  bool block_may_follow = true;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string& line = lines[n];
    if (blank(line)) {
      block_may_follow = true;
      continue;
    }
    const bool indented = line[0] == ' ' || line[0] == '\t';
    block_may_follow = indented && block_may_follow;
    if (block_may_follow) found.push_back({static_cast<int>(n) + 1, normalized(line)});
  }
  for (Quote& span : spans(lines, std::vector<bool>(lines.size(), false), false)) {
    found.push_back(std::move(span));
  }
  return found;
}

// The quotes of a file of another kind: each line, and each double-quoted
// span within a line.
std::vector<Quote> example_quotes(const std::vector<std::string>& lines) {
  std::vector<Quote> found;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (blank(lines[n])) continue;
    found.push_back({static_cast<int>(n) + 1, normalized(lines[n])});
    std::vector<std::string> one{lines[n]};
    for (Quote& span : spans(one, {false}, false)) {
      found.push_back({static_cast<int>(n) + 1, std::move(span.text)});
    }
  }
  return found;
}

}  // namespace

std::vector<Quote> document_quotes(std::string_view name, std::string_view text) {
  const std::vector<std::string> lines = document_lines(text);
  if (name.ends_with(".md")) return markdown_quotes(lines);
  if (name.ends_with(".1")) return manual_quotes(lines);
  if (name.ends_with(".txt") || name.ends_with(".TXT")) return plain_text_quotes(lines);
  return example_quotes(lines);
}
