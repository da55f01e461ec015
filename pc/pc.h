// The PC the core runs on: small typed services, each standing for one BIOS,
// DOS or mouse driver function and giving back exactly what that function
// gives. pc/simulated implements them in memory; host/dos on the real machine.
#pragma once

#include <cstdint>

namespace leafwell {

// A real-mode address.
struct FarAddress {
  uint16_t segment;
  uint16_t offset;
};

// INT 10h AH=0Fh: AL mode, AH columns, BH active page.
struct VideoState {
  uint8_t mode;
  uint8_t columns;
  uint8_t page;
};

// INT 10h AH=03h: CH start line, CL end line, DH row, DL column (0-based).
struct CursorReading {
  uint8_t start;
  uint8_t end;
  uint8_t row;
  uint8_t column;
};

// INT 10h AX=1A00h: AL status (1Ah when supported, else the 00h passed in),
// BL active display code, BH alternate display code.
struct DisplayCombination {
  uint8_t status;
  uint8_t active;
  uint8_t alternate;
};

// INT 10h AH=12h BL=10h: registers on return. BL stays 10h when the service
// is missing; BH mode flag (0 colour), CH feature bits, CL switch settings.
struct EgaInformation {
  uint8_t bh;
  uint8_t bl;
  uint8_t ch;
  uint8_t cl;
};

// INT 16h AH=00h: AL character, AH scan code.
struct KeyStroke {
  uint8_t character;
  uint8_t scan;
};

// INT 33h AX=0: AX status (FFFFh installed; 0 left in place when nothing
// answers), BX number of buttons.
struct MouseResetAnswer {
  uint16_t status;
  uint16_t buttons;
};

// INT 33h AX=3: BX buttons (BL; with the wheel extension BH is the signed
// wheel count since the last reading, positive downward), CX x, DX y
// (driver units).
struct MouseReading {
  uint16_t buttons;
  uint16_t x;
  uint16_t y;
};

// INT 33h AX=5: AX button state, BX press count, CX/DX last press position.
struct MousePressReading {
  uint16_t state;
  uint16_t count;
  uint16_t x;
  uint16_t y;
};

// INT 33h AX=11h, the wheel extension: AX 574Dh when the driver has it, CX
// bit 0 set when the device has a wheel. Calling it turns the wheel count on.
struct MouseWheelAnswer {
  uint16_t status;
  uint16_t capabilities;
};

// The result of a DOS call: carry flag and AX.
struct DosResult {
  bool failed;     // carry set
  uint16_t value;  // AX: the result, or the DOS error code when failed
};

// INT 21h AH=42h returns DX:AX.
struct DosSeekResult {
  bool failed;
  uint16_t error;
  uint32_t position;
};

// Called from the interrupt 24h entry that CriticalErrorEntry hands out,
// with the context given there; the return value is the answer given to DOS
// in AL (0 ignore).
using CriticalErrorRoutine = uint8_t (*)(void* context);

class Pc {
 public:
  // Memory at segment:offset (text memory, BIOS data area, vectors).
  virtual uint8_t ReadByte(uint16_t segment, uint16_t offset) = 0;
  virtual uint16_t ReadWord(uint16_t segment, uint16_t offset) = 0;
  virtual void WriteByte(uint16_t segment, uint16_t offset, uint8_t value) = 0;
  virtual void WriteWord(uint16_t segment, uint16_t offset, uint16_t value) = 0;

  // Ports and the interrupt flag.
  virtual uint8_t InPort(uint16_t port) = 0;
  virtual void DisableInterrupts() = 0;
  virtual void EnableInterrupts() = 0;

  // Video BIOS, INT 10h.
  virtual void SetCursorShape(uint8_t start, uint8_t end) = 0;                    // 01h
  virtual void SetCursorPosition(uint8_t page, uint8_t row, uint8_t column) = 0;  // 02h
  virtual CursorReading ReadCursor(uint8_t page) = 0;                             // 03h
  virtual void Teletype(uint8_t character) = 0;                                   // 0Eh
  virtual VideoState GetVideoState() = 0;                                         // 0Fh
  virtual EgaInformation GetEgaInformation() = 0;                                 // 12h/10h
  virtual DisplayCombination GetDisplayCombination() = 0;                         // 1A00h

  // Keyboard BIOS, INT 16h.
  virtual bool KeyWaiting() = 0;    // 01h: ZF clear when a key waits
  virtual KeyStroke ReadKey() = 0;  // 00h

  // Mouse driver, INT 33h. Call only when the vector at 0000h:00CCh is set.
  virtual MouseResetAnswer MouseResetDriver() = 0;                  // 0
  virtual void MouseShowPointer() = 0;                              // 1
  virtual void MouseHidePointer() = 0;                              // 2
  virtual MouseReading MouseReadPosition() = 0;                     // 3
  virtual MousePressReading MouseReadPresses(uint16_t button) = 0;  // 5
  virtual void MouseDefineTextPointer(uint16_t type, uint16_t screen_mask,
                                      uint16_t pointer_mask) = 0;  // 0Ah
  virtual MouseWheelAnswer MouseCheckWheel() = 0;                  // 11h

  // DOS, INT 21h.
  virtual uint16_t DosVersion() = 0;      // 30h: AL major, AH minor (major in low byte)
  virtual uint8_t DosCurrentDrive() = 0;  // 19h: 0 = A
  // The program segment prefix: command tail at 80h, environment segment at 2Ch.
  virtual uint16_t DosPspSegment() = 0;  // 62h
  // 3Dh; name is a zero-terminated string, mode 2 = read and write.
  virtual DosResult DosOpen(const char* name, uint8_t mode) = 0;
  virtual DosResult DosCreate(const char* name, uint16_t attributes) = 0;  // 3Ch
  virtual DosResult DosClose(uint16_t handle) = 0;                         // 3Eh
  // 3Fh: reads into the caller's buffer; value is the number of bytes read.
  virtual DosResult DosRead(uint16_t handle, void* buffer, uint16_t count) = 0;
  // 40h: writes the bytes to a handle (the viewer writes to handle 1).
  virtual DosResult DosWrite(uint16_t handle, const void* buffer, uint16_t count) = 0;
  // 42h: origin 0 start, 1 current, 2 end.
  virtual DosSeekResult DosSeek(uint16_t handle, uint8_t origin, int32_t offset) = 0;
  // 4Ch. On the real machine it does not return; elsewhere it records the code
  // and returns, and the caller returns straight out of the program.
  virtual void DosExit(uint8_t code) = 0;
  // 35h/25h.
  virtual FarAddress DosGetVector(uint8_t number) = 0;
  virtual void DosSetVector(uint8_t number, FarAddress address) = 0;
  // The address of an interrupt 24h entry that runs the routine and answers
  // DOS with its result.
  virtual FarAddress CriticalErrorEntry(CriticalErrorRoutine routine, void* context) = 0;

  // Memory again, a row at once: count words between segment:offset on and
  // `words`, as one string move (REP MOVSW) carries them, into memory when
  // to_memory, else out of it; the offset wraps within the segment. Last in
  // the table, so that the DOS program's calls of the others keep their
  // short offsets.
  virtual void MoveWords(uint16_t segment, uint16_t offset, uint16_t* words, uint16_t count,
                         bool to_memory) = 0;

 protected:
  ~Pc() = default;
};

}  // namespace leafwell
