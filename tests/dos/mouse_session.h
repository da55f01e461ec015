// A mouse-driven run of the real viewer: DOSBox in a window of a private
// Xvfb display, the pointer and buttons worked with xdotool, the screen read
// back from DOSBox's screenshots; and the same run on the simulated PC.
//
// The DOS side runs CALIB.COM first. Its screen, captured once, gives the
// glyphs and colours the screenshots are read with, and the pointer position
// it shows gives the mapping from window pixels to the mouse driver's units
// (DOSBox scales the window's width to 720 units in 80-column text mode,
// its height to 200). A key ends it; then the screen is cleared, a line
// written, the viewer started as HANDBOOK.EXE, and after it "CALIB /W"
// keeps the DOS screen up until the session ends.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/scripted/scripted_run.h"
#include "tests/dos/dosbox_run.h"
#include "tests/dos/dosbox_window.h"
#include "tests/dos/screen_reader.h"
#include "tests/dos/x_display.h"

namespace leafwell::dos {

// The line written before the viewer starts, on a cleared screen.
inline constexpr const char* kLineBeforeViewer = "Before the viewer.";

class MouseSession {
 public:
  // Throws std::runtime_error when a step of the set-up fails in its time.
  MouseSession(const std::filesystem::path& build, const std::vector<uint8_t>& program_file);
  // Ends CALIB /W and DOSBox, then Xvfb.
  ~MouseSession();
  MouseSession(const MouseSession&) = delete;
  MouseSession& operator=(const MouseSession&) = delete;

  // A mouse event of a script, done with the host's pointer; throws
  // std::invalid_argument for a key.
  void Apply(const ScriptEvent& event);
  // Captures until the screen reads as the snapshot's (the cursor's cell
  // allowed to show the cursor), or the time is up; the last reading.
  ScreenPicture ReadUntil(const Snapshot& expected, std::chrono::milliseconds timeout);

  // Once the screen reads as the snapshot's: captures on for the time (at
  // least a blink of the cursor) and tells what was wrong: a screen that
  // changed or read otherwise, a cursor that never showed where it should.
  // Empty when nothing was.
  std::string CheckHeld(const Snapshot& expected, std::chrono::milliseconds time);

  // Window pixel to driver units, as measured: units = scale * pixel + offset.
  const std::array<double, 2>& pointer_scale() const { return scale_; }
  const std::array<double, 2>& pointer_offset() const { return offset_; }

 private:
  std::array<uint16_t, 2> ShownPointer(std::optional<std::array<uint16_t, 2>> differing_from);

  DosboxRun run_;
  std::unique_ptr<XDisplay> display_;
  std::unique_ptr<DosboxWindow> window_;
  std::optional<ScreenReader> reader_;
  std::array<double, 2> scale_{}, offset_{};
};

// The screens the simulated PC shows for the same run: on the DOS screen of
// the session, the viewer's first screen, then one after each event (after
// the last, the screen the program left). failure says why the run went
// wrong.
std::vector<Snapshot> SimulatedMouseRun(const std::vector<uint8_t>& program_file,
                                        const Script& script, std::string& failure);

}  // namespace leafwell::dos
