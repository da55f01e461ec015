// The PC interfaces on the real machine: each service is the BIOS, DOS or
// mouse driver call it names, made with a few lines of inline assembly, and
// gives back what that call returns. For tiny-model programs: every near
// pointer is an offset in DS (= CS = SS = the program segment prefix).
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace leafwell {

class DosPc final : public Pc {
 public:
  constexpr DosPc() = default;

  uint8_t ReadByte(uint16_t segment, uint16_t offset) override;
  uint16_t ReadWord(uint16_t segment, uint16_t offset) override;
  void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) override;
  void WriteWord(uint16_t segment, uint16_t offset, uint16_t value) override;
  void MoveWords(uint16_t segment, uint16_t offset, uint16_t* words, uint16_t count,
                 bool to_memory) override;
  uint8_t InPort(uint16_t port) override;
  void DisableInterrupts() override;
  void EnableInterrupts() override;
  void SetCursorShape(uint8_t start, uint8_t end) override;
  void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) override;
  CursorReading ReadCursor(uint8_t page) override;
  void Teletype(uint8_t character) override;
  VideoState GetVideoState() override;
  EgaInformation GetEgaInformation() override;
  DisplayCombination GetDisplayCombination() override;
  bool KeyWaiting() override;
  KeyStroke ReadKey() override;
  MouseResetAnswer MouseResetDriver() override;
  void MouseShowPointer() override;
  void MouseHidePointer() override;
  MouseReading MouseReadPosition() override;
  MousePressReading MouseReadPresses(uint16_t button) override;
  void MouseDefineTextPointer(uint16_t type, uint16_t screen_mask, uint16_t pointer_mask) override;
  MouseWheelAnswer MouseCheckWheel() override;
  uint16_t DosVersion() override;
  uint8_t DosCurrentDrive() override;
  uint16_t DosPspSegment() override;
  DosResult DosOpen(const char* name, uint8_t mode) override;
  DosResult DosCreate(const char* name, uint16_t attributes) override;
  DosResult DosClose(uint16_t handle) override;
  DosResult DosRead(uint16_t handle, void* buffer, uint16_t count) override;
  DosResult DosWrite(uint16_t handle, const void* buffer, uint16_t count) override;
  DosSeekResult DosSeek(uint16_t handle, uint8_t origin, int32_t offset) override;
  [[noreturn]] void DosExit(uint8_t code) override;
  FarAddress DosGetVector(uint8_t number) override;
  void DosSetVector(uint8_t number, FarAddress address) override;
  FarAddress CriticalErrorEntry(CriticalErrorRoutine routine, void* context) override;
};

// The program's own segment (CS = DS = SS).
uint16_t CodeSegment();

// The offset of a near pointer in the program's segment.
inline uint16_t NearOffset(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

}  // namespace leafwell
