// The NameRecord as delivered. The authoring tool finds these 15 bytes in the
// program file and patches the fallback name and the mouse switch in place,
// so they exist once, as initialised data, and are only read through
// volatile so that no copy of them is folded into the code.
#include "viewer/viewer.h"

namespace leafwell {

const volatile uint8_t NameRecord[kNameRecordSize] = {'H', 'A', 'N', 'D', 'B',  'O', 'O', 'K',
                                                      '.', 'E', 'X', 'E', 0x01, ' ', ' '};

}  // namespace leafwell
