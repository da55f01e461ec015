// An in-memory PC: a 1 MiB address space, adapter profiles, the video and
// keyboard BIOS, a mouse driver with a software text pointer, and DOS over
// real host files. Tests, the terminal host and the authoring tool run the
// core on it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/pc.h"
#include "pc/simulated/callback.h"
#include "pc/simulated/plain_vector.h"

namespace leafwell {

// What the display hardware and its BIOS answer.
struct AdapterProfile {
  const char* name = "";
  uint8_t crt_port_byte = 0xD4;      // 0040h:0063h: B4h monochrome, D4h colour
  bool hercules_toggle = false;      // bit 7 of port 3BAh toggles
  bool display_combination = false;  // INT 10h 1A00h answers 1Ah
  uint8_t active_display = 0;        // its BL
  bool ega_information = false;      // INT 10h 12h/10h changes BL
  uint8_t ega_mode_flag = 0;         // its BH
  uint8_t ega_switches = 0;          // its CL
  bool cga_retrace = false;          // port 3DAh bit 0 cycles through retraces
  uint16_t expected_code = 0;        // the class identification should give
};

// Profiles for real hardware, one or more per adapter code 1..11.
PlainVector<AdapterProfile> StandardAdapterProfiles();
AdapterProfile ProfileForCode(uint16_t adapter_code);

struct MachineConfig {
  AdapterProfile adapter = ProfileForCode(7);
  uint8_t columns = 80;  // 40 or 80
  uint8_t rows = 25;     // 25, 43 or 50
  uint8_t dos_major = 6;
  uint8_t dos_minor = 22;
  uint8_t current_drive = 2;     // C:
  HostText command_tail;         // as typed after the program name
  HostText own_path;             // placed behind the environment (DOS 3+)
  bool mouse_driver = true;      // a driver answers at interrupt 33h
  bool mouse_vector_set = true;  // the 33h vector is non-zero
  uint16_t mouse_buttons = 2;
  bool mouse_wheel = true;  // the driver has the wheel extension (function 11h)
  // Host directory that stands for the current directory of every drive
  // ("C:NAME" opens NAME there); other names are host paths.
  HostText drive_directory = ".";
};

// Reads of the I/O ports: counted for each of the first kTracked ports
// read (the core reads two or three), and in all. A few hundred bytes, not
// a count for every port: the machine's start-up clears no more pages than
// it uses.
class PortReadCounts {
 public:
  static constexpr size_t kTracked = 16;
  void Count(uint16_t port);
  // The port's reads: 0 for a port never read (and for one first read after
  // kTracked others, which total() alone counts).
  uint64_t operator[](uint16_t port) const;
  uint64_t total() const { return total_; }

 private:
  uint16_t ports_[kTracked] = {};
  uint64_t counts_[kTracked] = {};
  size_t used_ = 0;
  uint64_t total_ = 0;
};

// Counters and switches tests use to see what the core did.
struct MachineStats {
  PortReadCounts port_reads;
  uint64_t bios_video_calls = 0;
  uint64_t bios_display_combination_calls = 0;
  uint64_t bios_ega_information_calls = 0;
  uint64_t dos_version_calls = 0;
  uint64_t mouse_calls = 0;
  uint64_t mouse_show_calls = 0;
  uint64_t mouse_hide_calls = 0;
  uint64_t keyboard_polls = 0;
  uint64_t video_accesses_outside_retrace = 0;  // with interrupts on, or not at a retrace start
  uint64_t bell_count = 0;
};

class SimulatedPc final : public Pc {
 public:
  explicit SimulatedPc(const MachineConfig& config = {});
  ~SimulatedPc();
  SimulatedPc(const SimulatedPc&) = delete;
  SimulatedPc& operator=(const SimulatedPc&) = delete;

  // --- Pc ---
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
  void DosExit(uint8_t code) override;
  FarAddress DosGetVector(uint8_t number) override;
  void DosSetVector(uint8_t number, FarAddress address) override;
  FarAddress CriticalErrorEntry(CriticalErrorRoutine routine, void* context) override;

  // --- For hosts and tests ---
  const MachineConfig& config() const;
  MachineStats& stats();
  uint8_t* memory();  // the 1 MiB image
  uint16_t video_segment() const;
  // The number of cells of the active page (columns x rows).
  size_t cell_count() const;
  // The cells of the active page as the display shows them (pointer drawn):
  // character in the low byte, attribute in the high byte; cell_count() of
  // them are written to out.
  void CopyVisibleCells(uint16_t* out) const;
  // The same with the software pointer taken out.
  void CopyCellsUnderPointer(uint16_t* out) const;
  CursorReading cursor() const;  // active page's cursor
  bool cursor_visible() const;
  uint8_t char_height() const;  // scan lines of a character cell, which the cursor's lines are in

  // Keyboard: queued for INT 16h.
  void PushKey(uint8_t character, uint8_t scan);
  size_t pending_keys() const;
  // Mouse: position in driver units, and buttons (0 left, 1 right, 2 middle).
  void MoveMouse(uint16_t x, uint16_t y);
  // To the top left of a text cell (0-based); cells past the screen's edge
  // hold it at the edge.
  void MoveMouseToCell(uint16_t column, uint16_t row);
  void SetMouseButton(int button, bool down);
  // The wheel turned by notches: positive toward the user (down the page).
  void TurnMouseWheel(int notches);
  bool mouse_pointer_visible() const;
  uint16_t mouse_screen_mask() const;
  uint16_t mouse_pointer_mask() const;

  // Called when the core has polled the keyboard and the mouse twice in a row
  // and nothing arrived; the host presents the screen and waits for input
  // (or, in a scripted run, feeds the next event or stops the run).
  void SetIdleHandler(Callback<void()> handler);
  // Standard output (handle 1); captured when no sink is set.
  void SetStdoutSink(Callback<void(const char*, size_t)> sink);
  const HostText& captured_stdout() const;
  // Called after every teletype bell (character 07h).
  void SetBellHandler(Callback<void()> handler);

  // DOS: the next file call (open, create, read, seek, close) raises a
  // critical error; the interrupt 24h vector decides its answer.
  void InjectCriticalError();
  bool exited() const;
  uint8_t exit_code() const;

 private:
  struct State;
  State* state_;
};

}  // namespace leafwell
