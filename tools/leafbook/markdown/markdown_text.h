// Small pieces of Markdown text handling that md4c leaves to its user:
// heading anchors, entities, the text of raw HTML, escaped link addresses.
#pragma once

#include <string>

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

// %XX sequences in a link address as the bytes they stand for.
std::string PercentDecoded(const std::string& address);

}  // namespace leafwell
