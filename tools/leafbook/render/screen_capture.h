// What the viewer shows for a book: the real viewer core run on the
// simulated PC over the file, optionally starting at another page and
// playing a script of keys and mouse events, until it waits for more.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace leafwell {

class SimulatedPc;

struct CaptureRequest {
  int page = 0;       // the first page shown (link 1 selected, no history); 0: as at start
  std::string keys;   // a script of events, as the scripted runner reads it
  bool mono = false;  // run with /B
};

// The 80 x 25 cells (character low, attribute high) with the mouse pointer
// taken out, or false with a reason.
bool CaptureScreen(const std::vector<uint8_t>& file, const CaptureRequest& request,
                   std::vector<uint16_t>& cells, std::string& error);

// Why the viewer refused a file, from the lines it printed.
std::string RejectionMessage(const SimulatedPc& pc);

}  // namespace leafwell
