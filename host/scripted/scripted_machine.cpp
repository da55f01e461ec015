#include "host/scripted/scripted_machine.h"

#include "pc/simulated/cell_vectors.h"

namespace leafwell {

namespace {

constexpr uint16_t kRowUnits = 8;

MachineConfig WithOwnPath(MachineConfig config, const std::string& path) {
  config.own_path = path;
  return config;
}

StartupOptions WithRecord(StartupOptions options, const uint8_t* record) {
  options.configuration_record = record;
  return options;
}

}  // namespace

ScriptedMachine::ScriptedMachine(const std::vector<uint8_t>& program_file,
                                 const MachineOptions& options)
    : file_(program_file),
      pc_(std::make_unique<SimulatedPc>(WithOwnPath(options.machine, file_.path()))),
      viewer_(std::make_unique<Viewer>(*pc_, WithRecord(options.startup, name_record_.data()))) {
  // The viewer reads the record only at start-up, which comes later.
  for (uint16_t i = 0; i < kNameRecordSize; ++i) name_record_[i] = NameRecord[i];
  name_record_[kNameRecordMouseSwitch] = options.mouse_switch ? 1 : 0;
}

void ScriptedMachine::MovePointerTo(int row, int column) {
  const uint16_t column_units = pc_->config().columns <= 40 ? 16 : 8;
  pc_->MoveMouse(static_cast<uint16_t>((column - 1) * column_units),
                 static_cast<uint16_t>((row - 1) * kRowUnits));
}

void ScriptedMachine::Apply(const ScriptEvent& event) {
  const int button = static_cast<int>(event.button);
  switch (event.kind) {
    case ScriptEvent::Kind::kKey:
      pc_->PushKey(event.character, event.scan);
      break;
    case ScriptEvent::Kind::kMove:
      MovePointerTo(event.row, event.column);
      break;
    case ScriptEvent::Kind::kPress:
      pc_->SetMouseButton(button, true);
      break;
    case ScriptEvent::Kind::kRelease:
      pc_->SetMouseButton(button, false);
      break;
    case ScriptEvent::Kind::kClick:
      pc_->SetMouseButton(button, true);
      pc_->SetMouseButton(button, false);
      break;
    case ScriptEvent::Kind::kWheel:
      pc_->TurnMouseWheel(event.notches);
      break;
  }
}

ScreenPicture ScriptedMachine::Screen() const {
  return ScreenPicture::FromScreen(VisibleCells(*pc_));
}

ScreenPicture ScriptedMachine::ScreenUnderPointer() const {
  return ScreenPicture::FromScreen(CellsUnderPointer(*pc_));
}

}  // namespace leafwell
