// Display adapter identification: the adapter class, the video segment and
// whether each access to text memory must wait for a retrace.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace leafwell {

struct DisplayInfo {
  uint16_t video_segment = 0;
  uint16_t snow_port = 0;
  uint16_t adapter_code = 0;  // 1..11, 0 while not identified
};

// Identifies once per DisplayInfo; later calls return the stored code and
// touch no hardware.
uint16_t IdentifyAdapter(Pc& pc, DisplayInfo& info);

}  // namespace leafwell
