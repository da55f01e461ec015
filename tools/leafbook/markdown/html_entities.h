// HTML's named character references ("AElig" for Æ), as Markdown
// takes them from the HTML standard's list.
#pragma once

#include <string_view>

namespace leafwell {

// The UTF-8 text a name stands for (without its & and ;), empty for none.
std::string_view NamedEntityText(std::string_view name);

}  // namespace leafwell
