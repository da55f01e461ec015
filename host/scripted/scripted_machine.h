// One simulated PC with the viewer on it, over a program file: what a
// scripted run drives, and what tests use to call the viewer's operations
// one by one.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "book/name_record.h"
#include "host/scripted/screen_picture.h"
#include "host/scripted/script.h"
#include "host/scripted/stand_in_program.h"
#include "pc/simulated/simulated_pc.h"
#include "viewer/viewer.h"

namespace leafwell {

struct MachineOptions {
  MachineConfig machine;  // its own_path is set to the program file
  StartupOptions startup;
  bool mouse_switch = true;  // the NameRecord's 13th character: 1 or 0
};

class ScriptedMachine {
 public:
  explicit ScriptedMachine(const std::vector<uint8_t>& program_file,
                           const MachineOptions& options = {});
  ScriptedMachine(const ScriptedMachine&) = delete;
  ScriptedMachine& operator=(const ScriptedMachine&) = delete;

  SimulatedPc& pc() { return *pc_; }
  Viewer& viewer() { return *viewer_; }
  const std::string& program_path() const { return file_.path(); }

  // Hands the event to the PC as its keyboard or mouse would.
  void Apply(const ScriptEvent& event);
  // The pointer to a 1-based text cell.
  void MovePointerTo(int row, int column);

  // The screen as shown (the pointer drawn), and with the pointer taken out.
  ScreenPicture Screen() const;
  ScreenPicture ScreenUnderPointer() const;

 private:
  TemporaryFile file_;
  std::array<uint8_t, kNameRecordSize> name_record_{};
  std::unique_ptr<SimulatedPc> pc_;
  std::unique_ptr<Viewer> viewer_;
};

}  // namespace leafwell
