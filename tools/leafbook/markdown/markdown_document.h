// A Markdown document as the reader leaves it for the assembler: every
// file cut at its headings into parts, each with its blocks already in
// code page 437, the anchors that lead to the parts, and the links whose
// targets the assembler resolves.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/leafbook/io/diagnostics.h"
#include "tools/leafbook/layout/layout.h"

namespace leafwell {

struct MarkdownFile {
  std::string name;  // as given: messages and links between the files use it
  std::string text;  // UTF-8
};

// A file's start (up to its first heading), or a heading and what follows
// it up to the next heading.
struct MarkdownPart {
  int file = 0;
  int level = 0;         // 1 to 6; 0 for the file's start
  std::string title;     // code page 437, blanks collapsed; empty when the heading has no text
  bool named = false;    // a file's start: titled by its front matter's title
  FlowBlock heading;     // the heading's text as a block of its own (with its prefixes)
  SourceLocation where;  // of the heading, or of the file
  std::vector<FlowBlock> blocks;  // TextRun::link numbers index MarkdownDocument::links
};

// Where an anchor leads: a part's heading, or one of its blocks (an HTML
// anchor: <a name>, an id).
struct MarkdownAnchor {
  int part = 0;
  int block = -1;  // -1: the heading
};

// A link as written: its address, resolved by the assembler.
struct MarkdownLink {
  int file = 0;
  std::string url;
  SourceLocation where;
};

struct MarkdownDocument {
  std::vector<MarkdownPart> parts;                             // the files' parts, file by file
  std::vector<int> file_starts;                                // the part of each file's start
  std::vector<std::map<std::string, MarkdownAnchor>> anchors;  // per file
  std::vector<MarkdownLink> links;
};

}  // namespace leafwell
