// The viewer run on a simulated PC that a host's session shows on its
// platform: the PC's standard output, bell and idle go to the session, and
// the session puts its platform back once the viewer has ended. A Session
// has Print(const char*, size_t), Bell(), Idle() and Finish().
#pragma once

#include <cstddef>

#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace leafwell {

// What a host that follows the viewer's state (the terminal's window title)
// is told: the viewer once it exists, and null before it goes.
inline void IgnoreViewer(const Viewer*) {}

// Runs the viewer to its end with the session connected; returns the exit
// code the program gave DOS. watch(const Viewer*) sees the viewer come and go.
template <typename Session, typename Watch = decltype(&IgnoreViewer)>
int RunViewerInSession(SimulatedPc& pc, Session& session, Watch watch = &IgnoreViewer) {
  pc.SetStdoutSink([&session](const char* text, size_t length) { session.Print(text, length); });
  pc.SetBellHandler([&session] { session.Bell(); });
  pc.SetIdleHandler([&session] { session.Idle(); });

  // The viewer's fixed buffers are large: on the heap, not the stack.
  Viewer* viewer = new Viewer(pc, StartupOptions{.open_read_only = true});
  watch(static_cast<const Viewer*>(viewer));
  viewer->Run();
  watch(static_cast<const Viewer*>(nullptr));
  delete viewer;
  session.Finish();
  return pc.exit_code();
}

}  // namespace leafwell
