// Small pieces of Markdown text handling that md4c leaves to its user:
// heading anchors, entities, the text of raw HTML, escaped link addresses.
#pragma once

#include <string>
#include <vector>

namespace leafwell {

// The mark before a list item and a contents entry, code page 437.
inline constexpr char kBullet[] = "\x07 ";  // •

// Text with each run of blanks made one, and none at either end.
std::string CollapseBlanks(const std::string& text);

// The anchor a heading's text gets, as the common Markdown hosts make it:
// lower case, punctuation dropped except - and _, each blank a -.
std::string HeadingSlug(const std::string& utf8);

// The UTF-8 text of an entity as md4c reports it ("&amp;", "&#8212;",
// "&#x2014;"); an unknown name stays as written.
std::string DecodeEntity(const std::string& entity);

// Raw HTML without its tags and comments; the entities in it decoded.
std::string StripTags(const std::string& html);

// The names HTML gives places to link to: <a name="x"> and any id="x".
std::vector<std::string> HtmlAnchors(const std::string& html);

// A document's front matter (a first line "---", up to a line "---" or
// "..."): false when it has none. Else blanked is the text with the front
// matter's characters made blanks (its line ends kept, so every place
// stays where it was) and title its "title:" value, unquoted (empty for
// none).
bool SplitFrontMatter(const std::string& text, std::string& blanked, std::string& title);

// %XX sequences in a link address as the bytes they stand for.
std::string PercentDecoded(const std::string& address);

}  // namespace leafwell
