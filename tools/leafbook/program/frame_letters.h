// Frames in a book's code page: a line style whose bytes the page shows as
// letters (the mixed single and double corners on code pages 850, 852 and
// 857) draws those letters, on every host as on a real PC. Said as a
// warning by build and check.
#pragma once

#include <cstdint>
#include <string>

#include "codepage/code_page.h"

namespace leafwell {

// The warning for a page's stored frame style, or empty when the page
// shows its frame as lines (or the style is a character of the author's).
std::string FrameLettersWarning(int16_t frame_style, const CodePage& page);

}  // namespace leafwell
