// The 8x16 font leafbook draws pictures with unless told another: built in
// from Debian's console font (default8x16, from console-data) when leafbook
// is built, so that no font file is needed at run time.
#pragma once

#include "tools/leafbook/render/psf_font.h"

namespace leafwell {

const Cp437Font& BuiltinFont();

}  // namespace leafwell
