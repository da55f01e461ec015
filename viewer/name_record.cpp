// The NameRecord as delivered (book/name_record.h). The authoring tool finds
// these bytes in the program file and patches the fallback name and the mouse
// switch in place, so they exist once, as initialised data, and are only read
// through volatile so that no copy of them is folded into the code. Element
// by element, because a volatile array takes no copy of a constant one.
#include "viewer/viewer.h"

namespace leafwell {

static_assert(kNameRecordSize == 15, "the initialiser below lists every byte");

const volatile uint8_t NameRecord[kNameRecordSize] = {
    kDeliveredNameRecord[0],  kDeliveredNameRecord[1],  kDeliveredNameRecord[2],
    kDeliveredNameRecord[3],  kDeliveredNameRecord[4],  kDeliveredNameRecord[5],
    kDeliveredNameRecord[6],  kDeliveredNameRecord[7],  kDeliveredNameRecord[8],
    kDeliveredNameRecord[9],  kDeliveredNameRecord[10], kDeliveredNameRecord[11],
    kDeliveredNameRecord[12], kDeliveredNameRecord[13], kDeliveredNameRecord[14]};

}  // namespace leafwell
