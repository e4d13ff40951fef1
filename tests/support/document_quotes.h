// SPDX-FileCopyrightText: 2026 The Korvanex authors
// SPDX-License-Identifier: MIT
// The texts a document quotes, found by the form of the document rather
// than by its sentences, so that a reworded paragraph keeps its quotes:
//   - Markdown (.md): every line of a fenced code block, and every code
//     span (`...`), a span that runs over a line end read as one line;
//   - a manual page (.1): every line of a literal display (.Bd -literal
//     ... .Ed, .Dl), and the text of each Li, Ql, Dq, Qq or Sq macro with
//     the Ar, Ns and Li that follow it, an Ar standing for its argument;
//   - plain text (.txt): every indented line of a block that follows an
//     empty line (an indented line right after a line of prose continues
//     that prose, as a list item's does), and every double-quoted span
//     within a paragraph, read as one line;
//   - any other file (an example script or batch file): every line, and
//     every double-quoted span within a line.
// Each quote is trimmed; a placeholder the document writes for a varying
// part (<path>, <reason>, "..." or "…", the manual's Ar) becomes
// kPlaceholder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// What a quote holds where the document wrote a placeholder.
inline constexpr char kPlaceholder = '\x01';

// One text a document quotes and the line it begins on, from 1.
struct Quote {
  int line;
  std::string text;
};

// The texts the document named `name` (its extension decides its form)
// quotes, given its bytes `text`, in the order they stand.
std::vector<Quote> document_quotes(std::string_view name, std::string_view text);
