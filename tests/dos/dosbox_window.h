// DOSBox's window on an X display, driven by xdotool: the host pointer moved
// in the window, buttons pressed through the X test extension (DOSBox takes
// no synthetic button events), keys sent to the window, and screenshots
// taken with DOSBox's own key (Ctrl-F5) and read back from its capture
// folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/dos/capture_image.h"

namespace leafwell::dos {

class DosboxWindow {
 public:
  // Finds the window of the DOSBox process; throws std::runtime_error when
  // none appears within the time.
  DosboxWindow(std::vector<std::string> display_environment, int dosbox_pid,
               std::filesystem::path captures, std::chrono::milliseconds timeout);

  // The pointer to the pixel (x, y) of the window.
  void MoveTo(int x, int y);
  // Buttons as X numbers them: 1 left, 2 middle, 3 right.
  void Press(int button);
  void Release(int button);
  void Click(int button);
  // An X key name ("space").
  void Key(const std::string& name);
  // The window's title (DOSBox names the running program in it).
  std::string Title();
  // A new screenshot; throws std::runtime_error when none arrives in time.
  CaptureImage Capture(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

 private:
  std::string Xdotool(const std::vector<std::string>& arguments);

  std::vector<std::string> environment_;
  std::filesystem::path captures_;
  std::string window_;
  std::set<std::filesystem::path> seen_;
};

}  // namespace leafwell::dos
