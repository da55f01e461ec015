// The run-time tests' machine: a simulated PC whose drives stand for a
// scratch folder of the test's own.
#pragma once

#include "pc/simulated/simulated_pc.h"
#include "tests/support/scratch_folder.h"

namespace leafwell {

inline MachineConfig DrivesIn(const ScratchFolder& folder) {
  MachineConfig config;
  config.drive_directory = folder.path().string();
  return config;
}

}  // namespace leafwell
