// The 8x16 fonts leafbook draws pictures with unless told another, one for
// each code page: built in from Debian's console fonts (console-data) when
// leafbook is built, so that no font file is needed at run time.
#pragma once

#include "codepage/code_page.h"
#include "tools/leafbook/render/psf_font.h"

namespace leafwell {

const ScreenFont& BuiltinFont(const CodePage& page);

}  // namespace leafwell
