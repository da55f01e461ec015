#include "tests/dos/mouse_session.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace leafwell::dos {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kStartTime{15000};
constexpr milliseconds kReadTime{5000};
constexpr milliseconds kEndTime{5000};

// Two window points far apart, inside the part of the window that maps to
// the screen (DOSBox's 720 units cover 640 pixels and end at 639).
constexpr std::array<std::array<int, 2>, 2> kMeasuringPoints = {{{64, 48}, {544, 352}}};

// A driver unit in the middle of a text cell (8 x 8 units each).
int CellMiddle(int index) { return (index - 1) * 8 + 4; }

// The 1-based cell of the cursor when the snapshot has it on.
std::optional<CellPlace> CursorPlace(const Snapshot& snapshot) {
  if (!snapshot.cursor_visible) return std::nullopt;
  return CellPlace{snapshot.cursor.row + 1, snapshot.cursor.column + 1};
}

int XButton(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return 1;
    case MouseButton::kMiddle:
      return 2;
    case MouseButton::kRight:
      return 3;
  }
  return 1;
}

}  // namespace

MouseSession::MouseSession(const std::filesystem::path& build,
                           const std::vector<uint8_t>& program_file) {
  run_.AddFile("CALIB.COM", ReadBinaryFile(build / "CALIB.COM"));
  run_.AddFile("HANDBOOK.EXE", program_file);
  display_ = std::make_unique<XDisplay>(run_.root() / "xvfb.log");
  DosboxOptions options;
  options.display_environment = display_->Environment();
  run_.Start({"CALIB", "cls", std::string("echo ") + kLineBeforeViewer, "HANDBOOK.EXE", "CALIB /W"},
             options);
  window_ = std::make_unique<DosboxWindow>(display_->Environment(), run_.pid(), run_.captures(),
                                           kStartTime);

  // The title names the program once DOSBox runs it; a screenshot key sent
  // before its event loop runs is lost, so a capture is asked for again.
  const auto deadline = Clock::now() + kStartTime;
  while (!reader_) {
    if (Clock::now() >= deadline) throw std::runtime_error("CALIB.COM's screen did not appear");
    if (window_->Title().find("CALIB") == std::string::npos) {
      std::this_thread::sleep_for(milliseconds(20));
      continue;
    }
    try {
      reader_ = ScreenReader::FromCalibration(window_->Capture(milliseconds(1000)));
    } catch (const std::runtime_error&) {
    }
  }
  std::array<std::array<uint16_t, 2>, 2> units{};
  std::array<uint16_t, 2> last = ShownPointer(std::nullopt);
  for (size_t i = 0; i < kMeasuringPoints.size(); ++i) {
    window_->MoveTo(kMeasuringPoints[i][0], kMeasuringPoints[i][1]);
    last = units[i] = ShownPointer(last);
  }
  for (size_t axis = 0; axis < 2; ++axis) {
    scale_[axis] = (units[1][axis] - units[0][axis]) /
                   static_cast<double>(kMeasuringPoints[1][axis] - kMeasuringPoints[0][axis]);
    offset_[axis] = units[0][axis] - scale_[axis] * kMeasuringPoints[0][axis];
    if (scale_[axis] < 0.25 || scale_[axis] > 4) {
      throw std::runtime_error("the pointer does not follow the host pointer");
    }
  }
  window_->Key("space");
}

MouseSession::~MouseSession() {
  // Ends CALIB /W, and with it the autoexec and DOSBox; ended by its PID if
  // it does not.
  try {
    window_->Key("space");
  } catch (const std::runtime_error&) {
  }
  run_.Wait(kEndTime);
}

// The position CALIB.COM shows, once two captures in a row agree on one
// that differs from the position given.
std::array<uint16_t, 2> MouseSession::ShownPointer(
    std::optional<std::array<uint16_t, 2>> differing_from) {
  const auto deadline = Clock::now() + kReadTime;
  std::optional<std::array<uint16_t, 2>> previous;
  while (Clock::now() < deadline) {
    const std::optional<std::array<uint16_t, 2>> shown =
        reader_->PointerPosition(window_->Capture());
    if (shown && shown == previous && shown != differing_from) return *shown;
    previous = shown;
  }
  throw std::runtime_error("CALIB.COM did not show the pointer's new position");
}

void MouseSession::Apply(const ScriptEvent& event) {
  switch (event.kind) {
    case ScriptEvent::Kind::kKey:
      throw std::invalid_argument("a mouse session takes no keys: " + event.Describe());
    case ScriptEvent::Kind::kMove:
      window_->MoveTo(
          static_cast<int>(std::lround((CellMiddle(event.column) - offset_[0]) / scale_[0])),
          static_cast<int>(std::lround((CellMiddle(event.row) - offset_[1]) / scale_[1])));
      break;
    case ScriptEvent::Kind::kPress:
      window_->Press(XButton(event.button));
      break;
    case ScriptEvent::Kind::kRelease:
      window_->Release(XButton(event.button));
      break;
    case ScriptEvent::Kind::kClick:
      window_->Click(XButton(event.button));
      break;
    case ScriptEvent::Kind::kWheel:
      throw std::invalid_argument("DOSBox's mouse driver has no wheel: " + event.Describe());
  }
}

ScreenPicture MouseSession::ReadUntil(const Snapshot& expected, milliseconds timeout) {
  const std::optional<CellPlace> cursor = CursorPlace(expected);
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const ScreenPicture shown = reader_->Read(window_->Capture(), expected.screen, cursor);
    if (shown == expected.screen || Clock::now() >= deadline) return shown;
  }
}

std::string MouseSession::CheckHeld(const Snapshot& expected, milliseconds time) {
  const std::optional<CellPlace> cursor = CursorPlace(expected);
  bool cursor_seen = false;
  // The screen must hold for the whole time; the blinking cursor is looked
  // for longer when no capture has caught it in its visible phase yet, since
  // on a loaded machine a capture can take a good part of a blink.
  const auto deadline = Clock::now() + time;
  const auto cursor_deadline = Clock::now() + std::max(time, kReadTime);
  while (Clock::now() < deadline || (cursor && !cursor_seen && Clock::now() < cursor_deadline)) {
    const CaptureImage capture = window_->Capture();
    const ScreenPicture shown = reader_->Read(capture, expected.screen, cursor);
    if (shown != expected.screen) {
      std::ostringstream text;
      PrintTo(shown, &text);
      return "the screen then read otherwise:\n" + text.str();
    }
    cursor_seen =
        cursor_seen ||
        (cursor &&
         reader_->CursorShown(capture, *cursor, expected.screen.cell(cursor->row, cursor->column)));
  }
  if (cursor && !cursor_seen) {
    return "no cursor showed at row " + std::to_string(cursor->row) + ", column " +
           std::to_string(cursor->column);
  }
  return "";
}

std::vector<Snapshot> SimulatedMouseRun(const std::vector<uint8_t>& program_file,
                                        const Script& script, std::string& failure) {
  RunOptions options;
  // The DOS screen of the session: cleared, one line, the cursor below it.
  options.before_run = [](SimulatedPc& pc) {
    const std::string_view line = kLineBeforeViewer;
    for (uint16_t i = 0; i < 2000; ++i) {
      const uint8_t c = i < line.size() ? static_cast<uint8_t>(line[i]) : ' ';
      pc.WriteWord(0xB800, static_cast<uint16_t>(2 * i), static_cast<uint16_t>(0x0700 | c));
    }
    pc.SetCursorPosition(0, 1, 0);
    // Standard output is the console, as on DOSBox: written through the
    // BIOS teletype at the cursor.
    pc.SetStdoutSink([&pc](const char* bytes, size_t count) {
      for (size_t i = 0; i < count; ++i) pc.Teletype(static_cast<uint8_t>(bytes[i]));
    });
  };
  options.stop_after_script = true;
  std::vector<Snapshot> screens = {RunScript(program_file, Script{}, options).final};
  options.stop_after_script = false;
  options.snapshot_each_event = true;
  const RunResult run = RunScript(program_file, script, options);
  failure = run.failure;
  screens.insert(screens.end(), run.after_events.begin(), run.after_events.end());
  return screens;
}

}  // namespace leafwell::dos
