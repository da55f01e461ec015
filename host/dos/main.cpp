// LEAFWELL.EXE: the viewer on the real machine. Its book is appended to this
// file; the viewer reads it through its own path.
#include "host/dos/dos_pc.h"
#include "viewer/viewer.h"

namespace {

leafwell::DosPc dos_pc;

}  // namespace

int main() {
  // The viewer's buffers are larger than the stack: static, cleared with .bss.
  static leafwell::Viewer viewer(dos_pc, leafwell::StartupOptions{.open_read_only = false});
  viewer.Run();
  return 0;
}
