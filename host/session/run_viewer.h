// The viewer run on a simulated PC that a host's session shows on its
// platform: the PC's standard output, bell and idle go to the session, and
// the session puts its platform back once the viewer has ended. A Session
// has Print(const char*, size_t), Bell(), Idle() and Finish().
#pragma once

#include <cstddef>

#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace leafwell {

// Runs the viewer to its end with the session connected; returns the exit
// code the program gave DOS.
template <typename Session>
int RunViewerInSession(SimulatedPc& pc, Session& session) {
  pc.SetStdoutSink([&session](const char* text, size_t length) { session.Print(text, length); });
  pc.SetBellHandler([&session] { session.Bell(); });
  pc.SetIdleHandler([&session] { session.Idle(); });

  // The viewer's fixed buffers are large: on the heap, not the stack.
  Viewer* viewer = new Viewer(pc, StartupOptions{.open_read_only = true});
  viewer->Run();
  delete viewer;
  session.Finish();
  return pc.exit_code();
}

}  // namespace leafwell
