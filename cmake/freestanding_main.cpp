// The program of the freestanding check: the whole viewer over a PC that
// answers every call with zeros. It finds no book, so the run is the
// start-up's rejection path; the point is that it links without libstdc++.
#include "viewer/viewer.h"

// Called through a pure virtual function slot; there is no run-time library
// to provide it.
extern "C" void __cxa_pure_virtual() {  // NOLINT(bugprone-reserved-identifier)
  for (;;) {
  }
}

namespace {

using namespace leafwell;

class DoNothingPc final : public Pc {
 public:
  uint8_t ReadByte(uint16_t, uint16_t) override { return 0; }
  uint16_t ReadWord(uint16_t, uint16_t) override { return 0; }
  void WriteByte(uint16_t, uint16_t, uint8_t) override {}
  void WriteWord(uint16_t, uint16_t, uint16_t) override {}
  void MoveWords(uint16_t, uint16_t, uint16_t*, uint16_t, bool) override {}
  uint8_t InPort(uint16_t) override { return 0; }
  void DisableInterrupts() override {}
  void EnableInterrupts() override {}
  void SetCursorShape(uint8_t, uint8_t) override {}
  void SetCursorPosition(uint8_t, uint8_t, uint8_t) override {}
  CursorReading ReadCursor(uint8_t) override { return {}; }
  void Teletype(uint8_t) override {}
  VideoState GetVideoState() override { return {}; }
  EgaInformation GetEgaInformation() override { return {}; }
  DisplayCombination GetDisplayCombination() override { return {}; }
  bool KeyWaiting() override { return false; }
  KeyStroke ReadKey() override { return {}; }
  MouseResetAnswer MouseResetDriver() override { return {}; }
  void MouseShowPointer() override {}
  void MouseHidePointer() override {}
  MouseReading MouseReadPosition() override { return {}; }
  MousePressReading MouseReadPresses(uint16_t) override { return {}; }
  void MouseDefineTextPointer(uint16_t, uint16_t, uint16_t) override {}
  MouseWheelAnswer MouseCheckWheel() override { return {}; }
  uint16_t DosVersion() override { return 0; }
  uint8_t DosCurrentDrive() override { return 0; }
  uint16_t DosPspSegment() override { return 0; }
  DosResult DosOpen(const char*, uint8_t) override { return {}; }
  DosResult DosCreate(const char*, uint16_t) override { return {}; }
  DosResult DosClose(uint16_t) override { return {}; }
  DosResult DosRead(uint16_t, void*, uint16_t) override { return {}; }
  DosResult DosWrite(uint16_t, const void*, uint16_t) override { return {}; }
  DosSeekResult DosSeek(uint16_t, uint8_t, int32_t) override { return {}; }
  void DosExit(uint8_t) override {}
  FarAddress DosGetVector(uint8_t) override { return {}; }
  void DosSetVector(uint8_t, FarAddress) override {}
  FarAddress CriticalErrorEntry(CriticalErrorRoutine, void*) override { return {}; }
};

DoNothingPc pc;
Viewer viewer(pc, StartupOptions{});

}  // namespace

// A freestanding compile gives main no special standing (clang mangles it as
// any C++ function), so the C start-up's name is asked for.
extern "C" int main() {
  viewer.Run();
  return viewer.FileRejected != 0 ? 0 : 1;
}
