// Outside text (file names, titles, link targets, a source's words) as a
// message shows it: what a terminal would obey instead of print is written
// out visibly, so that no input can retitle a window, clear a screen or
// turn the rest of a line around.
#pragma once

#include <string>
#include <string_view>

namespace leafwell {

// The text with control characters (C0, DEL, C1), bidirectional controls,
// line and paragraph separators written as \xHH (bytes below 80h, and bytes
// that are not UTF-8) or \u{HHHH} (characters); everything else as it is.
std::string VisibleText(std::string_view text);

// The text in double quotes, made visible; a double quote in it as \",
// so that a title of one quote reads "\"", not """.
std::string Quoted(std::string_view text);

}  // namespace leafwell
