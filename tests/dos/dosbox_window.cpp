#include "tests/dos/dosbox_window.h"

#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/dos/child_process.h"

namespace leafwell::dos {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds kCommandTime{5000};

}  // namespace

DosboxWindow::DosboxWindow(std::vector<std::string> display_environment, int dosbox_pid,
                           std::filesystem::path captures, std::chrono::milliseconds timeout)
    : environment_(std::move(display_environment)), captures_(std::move(captures)) {
  const auto deadline = Clock::now() + timeout;
  while (window_.empty()) {
    std::istringstream found(Xdotool({"search", "--pid", std::to_string(dosbox_pid)}));
    for (std::string word; window_.empty() && found >> word;) {
      if (word.find_first_not_of("0123456789") == std::string::npos) window_ = word;
    }
    if (!window_.empty()) break;
    if (Clock::now() >= deadline) throw std::runtime_error("no DOSBox window appeared");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

std::string DosboxWindow::Xdotool(const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {"xdotool"};
  command.insert(command.end(), arguments.begin(), arguments.end());
  const CommandResult result = RunCommand(command, environment_, kCommandTime);
  if (result.timed_out) throw std::runtime_error("xdotool " + arguments.front() + " timed out");
  return result.output;
}

void DosboxWindow::MoveTo(int x, int y) {
  Xdotool({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
}

void DosboxWindow::Press(int button) { Xdotool({"mousedown", std::to_string(button)}); }

void DosboxWindow::Release(int button) { Xdotool({"mouseup", std::to_string(button)}); }

void DosboxWindow::Click(int button) { Xdotool({"click", std::to_string(button)}); }

void DosboxWindow::Key(const std::string& name) { Xdotool({"key", "--window", window_, name}); }

std::string DosboxWindow::Title() { return Xdotool({"getwindowname", window_}); }

CaptureImage DosboxWindow::Capture(std::chrono::milliseconds timeout) {
  Key("ctrl+F5");
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // DOSBox numbers its captures; a file not seen before is the new one,
    // read once it is whole.
    for (const auto& entry : std::filesystem::directory_iterator(captures_)) {
      if (seen_.contains(entry.path()) || entry.path().extension() != ".png") continue;
      if (std::optional<CaptureImage> image = ReadCaptureImage(entry.path())) {
        seen_.insert(entry.path());
        return *image;
      }
    }
    if (Clock::now() >= deadline) throw std::runtime_error("DOSBox took no screenshot");
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace leafwell::dos
