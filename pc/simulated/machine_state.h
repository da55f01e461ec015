// Private to pc/simulated: the state of one simulated machine, the fixed
// addresses its firmware and DOS use, and the helpers the service files share.
// Tests and hosts use simulated_pc.h only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "pc/simulated/callback.h"
#include "pc/simulated/host_file.h"
#include "pc/simulated/plain_vector.h"
#include "pc/simulated/simulated_pc.h"

namespace leafwell {

namespace bda {
// BIOS data area offsets within segment 0040h, as the IBM PC/AT BIOS
// technical reference lays them out.
constexpr uint16_t kSegment = 0x0040;
constexpr uint16_t kEquipment = 0x10;        // word; bits 4-5 initial video mode
constexpr uint16_t kMemorySize = 0x13;       // word, KiB
constexpr uint16_t kKeyboardHead = 0x1A;     // word, offset of the next key
constexpr uint16_t kKeyboardTail = 0x1C;     // word
constexpr uint16_t kKeyboardBuffer = 0x1E;   // 16 words
constexpr uint16_t kVideoMode = 0x49;        // byte
constexpr uint16_t kColumns = 0x4A;          // word
constexpr uint16_t kPageSize = 0x4C;         // word, bytes
constexpr uint16_t kPageStart = 0x4E;        // word, byte offset of the active page
constexpr uint16_t kCursorPositions = 0x50;  // 8 x (column byte, row byte)
constexpr uint16_t kCursorEnd = 0x60;        // byte
constexpr uint16_t kCursorStart = 0x61;      // byte
constexpr uint16_t kActivePage = 0x62;       // byte
constexpr uint16_t kCrtPort = 0x63;          // word, 3B4h or 3D4h
constexpr uint16_t kRowsMinusOne = 0x84;     // byte (EGA and later)
constexpr uint16_t kCharHeight = 0x85;       // word (EGA and later)
constexpr uint16_t kEgaInfo = 0x87;          // byte (EGA and later)
constexpr uint16_t kEgaSwitches = 0x88;      // byte (EGA and later)
}  // namespace bda

// Where the simulated firmware, drivers and DOS live. Only their addresses
// matter: the core reads vectors, never runs code.
namespace layout {
constexpr uint32_t kMemoryBytes = 0x100000;
constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint16_t kBiosIretOffset = 0xFF53;  // an IRET in the ROM
constexpr uint16_t kDosSegment = 0x0300;      // DOS kernel
constexpr uint16_t kDosInt21Offset = 0x0140;
constexpr uint16_t kDosCriticalOffset = 0x0180;  // DOS's own INT 24h handler
constexpr uint16_t kMouseSegment = 0x0B00;       // resident mouse driver
constexpr uint16_t kMouseOffset = 0x0010;
constexpr uint16_t kEnvironmentSegment = 0x1010;  // behind the PSP, in its 4 KiB page
constexpr uint16_t kEnvironmentBytes = 0x1000;
constexpr uint16_t kPspSegment = 0x1000;
constexpr uint16_t kCriticalEntrySegment = 0xF000;  // entries handed out
constexpr uint16_t kCriticalEntryBase = 0xE000;
constexpr uint16_t kCriticalEntryStride = 0x10;
}  // namespace layout

// DOS error codes (INT 21h, AX on carry).
namespace dos_error {
constexpr uint16_t kInvalidFunction = 1;
constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kPathNotFound = 3;
constexpr uint16_t kTooManyOpenFiles = 4;
constexpr uint16_t kAccessDenied = 5;
constexpr uint16_t kInvalidHandle = 6;
constexpr uint16_t kInvalidAccess = 12;
constexpr uint16_t kFailOnInt24 = 83;
}  // namespace dos_error

struct MouseDriverState {
  uint16_t x = 0, y = 0;  // driver units
  uint8_t buttons = 0;    // bit 0 left, 1 right, 2 middle
  int visibility = -1;    // visible at 0
  uint16_t presses[3] = {};
  uint16_t press_x[3] = {}, press_y[3] = {};
  uint16_t pointer_type = 0;  // 0 software text pointer
  uint16_t screen_mask = 0x77FF;
  uint16_t pointer_mask = 0x7700;
  bool drawn = false;           // the pointer is in text memory
  uint32_t drawn_at = 0;        // linear address of the cell it covers
  uint16_t saved_cell = 0;      // what the cell held before the pointer
  bool wheel_reported = false;  // function 11h was called: BH of function 3 counts
  int wheel = 0;                // notches since the last reading, positive down
};

struct CriticalEntry {
  CriticalErrorRoutine routine;
  void* context;
  FarAddress address;
};

constexpr int kDosHandles = 20;      // DOS's default per-process table
constexpr int kFirstFileHandle = 5;  // 0..4 are the standard devices

// A regular host file open on a handle: DOS's position for it, and the last
// few 4 KiB blocks read, so that the many short reads and seeks of a book
// cost no host call each. Writes through any handle drop every handle's
// blocks. Other files (devices, pipes) use the host's own position.
struct OpenFile {
  static constexpr size_t kBlockBytes = 4096;
  static constexpr size_t kBlocks = 8;
  static constexpr uint64_t kNoBlock = ~uint64_t{0};

  bool regular = false;
  uint64_t position = 0;
  PlainVector<uint8_t> storage;  // kBlocks blocks, allocated at the first read
  uint64_t numbers[kBlocks] = {kNoBlock, kNoBlock, kNoBlock, kNoBlock,
                               kNoBlock, kNoBlock, kNoBlock, kNoBlock};  // block in each slot
  size_t lengths[kBlocks] = {};  // bytes in each slot (short at the end)
  size_t next_slot = 0;          // the slot filled next

  void Forget() {
    for (uint64_t& number : numbers) number = kNoBlock;
  }
};
static_assert(OpenFile::kBlocks == 8, "numbers lists one kNoBlock per slot");

struct SimulatedPc::State {
  explicit State(const MachineConfig& c);
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  MachineConfig config;
  MachineStats stats;
  // Zeroed by calloc, which leaves the pages the machine never touches to
  // the host's zero page: most of the megabyte is never resident. The image
  // starts on a 4 KiB boundary of the allocation (`allocation`), so that a
  // text page of 4 KiB is one page of the host's.
  uint8_t* allocation;
  uint8_t* memory;
  // The text pages behind the first, blank in the normal attribute from
  // power-on, are written only when something first reaches into them (the
  // viewer keeps to the first): until then they cost the host nothing.
  // `unblanked_bytes` from `unblanked_start` are still to be written.
  mutable uint32_t unblanked_start = 0, unblanked_bytes = 0;
  // A word wholly below this linear address is plain (see PlainWord).
  mutable uint32_t plain_below = 0;
  void SetPlainBelow() const;
  uint16_t video_segment = 0xB800;
  bool interrupts_enabled = true;

  // Ports.
  uint64_t status_3ba_reads = 0;
  uint64_t status_3da_reads = 0;
  bool last_retrace_bit = false;
  bool retrace_fresh = false;  // the last 3DAh read saw bit 0 go to 1

  // Keyboard.
  PlainVector<KeyStroke> keys;  // keys[next_key] is read next
  size_t next_key = 0;
  int empty_polls = 0;
  Callback<void()> idle_handler;
  bool KeysWaiting() const { return next_key < keys.size(); }

  // Video BIOS.
  Callback<void()> bell_handler;

  // Mouse.
  MouseDriverState mouse;

  // DOS.
  host_file::Handle handles[kDosHandles];  // kNoHandle when free
  OpenFile open_files[kDosHandles];
  Callback<void(const char*, size_t)> stdout_sink;
  HostText captured_stdout;
  bool exited = false;
  uint8_t exit_code = 0;
  PlainVector<CriticalEntry> critical_entries;
  bool critical_error_pending = false;

  // --- memory_map.cpp ---
  static uint32_t Linear(uint16_t segment, uint16_t offset);
  uint8_t Peek(uint32_t linear) const {
    Reach(linear & 0xFFFFF);
    return memory[linear & 0xFFFFF];
  }
  void Poke(uint32_t linear, uint8_t value) {
    Reach(linear & 0xFFFFF);
    memory[linear & 0xFFFFF] = value;
  }
  // Blanks the text pages behind the first when `linear` lies in them, or
  // when any of the `count` bytes from it do.
  void Reach(uint32_t linear, uint32_t count = 1) const {
    if (linear < unblanked_start + unblanked_bytes && linear + count > unblanked_start) {
      BlankPages();
    }
  }
  uint16_t PeekWord(uint32_t linear) const;
  // The Pc word services. Nearly every call is a cell of a screen that
  // needs no retrace, inside its segment and already blanked: PlainWord
  // tells those by one compare, and they take the bytes straight; the rest
  // go the full way.
  bool PlainWord(uint32_t linear, uint16_t offset) const;
  // The same for a run of `bytes` (the block services): all of it plain.
  bool PlainRun(uint32_t linear, uint16_t offset, uint32_t bytes) const;
  uint16_t ReadWordAt(uint16_t segment, uint16_t offset);
  void WriteWordAt(uint16_t segment, uint16_t offset, uint16_t value);
  void PokeWord(uint32_t linear, uint16_t value);
  bool InTextMemory(uint32_t linear) const;
  void NoteVideoAccess(uint32_t linear);  // retrace accounting

  // --- bios_data_area.cpp ---
  void PowerOn();           // vectors, BIOS data area, text memory, DOS
  void BlankPages() const;  // the text pages behind the first, now
  uint8_t BdaByte(uint16_t offset) const { return Peek(Linear(bda::kSegment, offset)); }
  uint16_t BdaWord(uint16_t offset) const { return PeekWord(Linear(bda::kSegment, offset)); }
  void SetBdaByte(uint16_t offset, uint8_t v) { Poke(Linear(bda::kSegment, offset), v); }
  void SetBdaWord(uint16_t offset, uint16_t v) { PokeWord(Linear(bda::kSegment, offset), v); }
  uint8_t Columns() const;
  uint8_t Rows() const;
  uint8_t ActivePage() const { return BdaByte(bda::kActivePage) & 7; }
  uint32_t PageBase(uint8_t page) const;  // linear address of the page's first cell
  void SetVector(uint8_t number, FarAddress address);
  FarAddress Vector(uint8_t number) const;

  // --- mouse_driver.cpp ---
  uint16_t MouseCellWidth() const;
  void MouseErasePointer();
  void MouseDrawPointer();
  void MouseRedraw();
  void MouseResetState();

  // --- keyboard.cpp ---
  void NoteHostInput() { empty_polls = 0; }

  // --- dos_process.cpp ---
  void LayOutProcess();  // PSP and environment block

  // --- dos_files.cpp ---
  // Runs a pending injected critical error through the INT 24h vector.
  // Returns false when there is none; otherwise true with the handler's
  // answer (0 ignore, 1 retry, 3 fail; DOS's default handler gives fail).
  bool TakeCriticalError(uint8_t& answer);
  void CloseAllFiles();
  // Opens a DOS name on the host into the lowest free handle.
  DosResult OpenHostFile(const char* name, host_file::Access access, bool create);
};

}  // namespace leafwell
