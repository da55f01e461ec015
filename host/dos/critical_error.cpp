// The interrupt 24h entry: the routine and context it calls live here, the
// entry itself in critical_error_entry.S.
#include "host/dos/dos_pc.h"

extern "C" {
leafwell::CriticalErrorRoutine leafwell_critical_error_routine;
void* leafwell_critical_error_context;
void leafwell_critical_error_entry();
}

namespace leafwell {

FarAddress DosPc::CriticalErrorEntry(CriticalErrorRoutine routine, void* context) {
  leafwell_critical_error_routine = routine;
  leafwell_critical_error_context = context;
  return {CodeSegment(), NearOffset(reinterpret_cast<const void*>(&leafwell_critical_error_entry))};
}

}  // namespace leafwell
