// PCCHECK.COM: runs each DosPc service against the real BIOS and DOS and
// prints one line per check, "ok <name>" or "FAIL <name> <values>", then
// "done". The DOS tests run it in DOSBox and read the lines back.
#include <cstdint>

#include "host/dos/dos_pc.h"
#include "tests/dos/programs/probe_output.h"

namespace leafwell {
namespace {

// Declared before out, which keeps a reference to it and is constructed after it.
DosPc pc;
ProbeOutput out(pc);

// The passed flag alone decides the verdict; seen and wanted are only printed on a failure, and
// checks that leave them out then print 0000 0000.
void Check(const char* name, bool passed, uint16_t seen = 0, uint16_t wanted = 0) {
  if (passed) {
    out.Text("ok ").Text(name).End();
  } else {
    out.Text("FAIL ").Text(name).Text(" ").Hex(seen).Text(" ").Hex(wanted).End();
  }
}

void CheckProgramSegment() {
  const uint16_t psp = pc.DosPspSegment();
  // DOS loads a COM program into the same segment as its PSP, so the two have to match.
  Check("psp", psp == CodeSegment(), psp, CodeSegment());
  // INT 20h at PSP:0000, the command tail " /X" behind the length byte.
  Check("psp-int20", pc.ReadWord(psp, 0) == 0x20CD, pc.ReadWord(psp, 0), 0x20CD);
  // This check and the next pass only when the program is started with the tail blank, slash, X:
  // three bytes at 81h to 83h.
  Check("tail-length", pc.ReadByte(psp, 0x80) == 3, pc.ReadByte(psp, 0x80), 3);
  Check("tail-text", pc.ReadByte(psp, 0x82) == '/' && pc.ReadByte(psp, 0x83) == 'X',
        pc.ReadWord(psp, 0x82), 0x582F);
  const uint16_t version = pc.DosVersion();
  Check("version", (version & 0xFF) >= 3, version, 0x0005);
  Check("drive", pc.DosCurrentDrive() == 2, pc.DosCurrentDrive(), 2);
}

// Volatile, because pc changes it through a segment and offset that the compiler does not connect
// with this variable. CheckMemory leaves BE42h in it, and CheckVideo relies on that value.
volatile uint16_t scratch = 0x1234;

void CheckMemory() {
  const uint16_t offset = NearOffset(const_cast<uint16_t*>(&scratch));
  Check("read-word", pc.ReadWord(CodeSegment(), offset) == 0x1234,
        pc.ReadWord(CodeSegment(), offset), 0x1234);
  pc.WriteWord(CodeSegment(), offset, 0xBEEF);
  Check("write-word", scratch == 0xBEEF, scratch, 0xBEEF);
  // Only the low byte changes, BEEFh to BE42h, so the byte at offset + 1 still reads BEh.
  pc.WriteByte(CodeSegment(), offset, 0x42);
  Check("write-byte", scratch == 0xBE42, scratch, 0xBE42);
  Check("read-byte", pc.ReadByte(CodeSegment(), offset + 1) == 0xBE,
        pc.ReadByte(CodeSegment(), offset + 1), 0xBE);
  // Interrupt vector table and BIOS data area: the two views of 0040:0063h.
  Check("bda", pc.ReadByte(0x0040, 0x63) == pc.ReadByte(0x0000, 0x463), pc.ReadByte(0x0040, 0x63),
        pc.ReadByte(0x0000, 0x463));
  pc.DisableInterrupts();
  pc.EnableInterrupts();
  Check("ports", (pc.InPort(0x3DA) & 0xF0) == (pc.InPort(0x3DA) & 0xF0));
}

void CheckVideo() {
  const VideoState state = pc.GetVideoState();
  Check("video-state", state.columns == 80 && state.page == 0, state.columns, 80);
  const CursorReading before = pc.ReadCursor(0);
  pc.SetCursorPosition(0, 20, 33);
  pc.SetCursorShape(0x26, 0x07);
  const CursorReading moved = pc.ReadCursor(0);
  // Row 20 and column 33 pack into 1421h. The shape counts for the verdict but is not printed, so
  // a wrong shape alone prints 1421 twice.
  Check("cursor", moved.row == 20 && moved.column == 33 && moved.start == 0x26 && moved.end == 7,
        static_cast<uint16_t>(moved.row << 8 | moved.column), 0x1421);
  pc.SetCursorShape(before.start, before.end);
  pc.SetCursorPosition(0, before.row, before.column);
  // 0040:0063h holds the CRT controller's port: 3B4h on monochrome adapters, with text memory at
  // B000h, and 3D4h on colour ones, with B800h.
  const uint16_t segment = pc.ReadByte(0x40, 0x63) == 0xB4 ? 0xB000 : 0xB800;
  // Byte 3840 is the first cell of the bottom row; it is kept because the test overwrites it.
  const uint16_t cell = pc.ReadWord(segment, 2 * 80 * 24);
  pc.WriteWord(segment, 2 * 80 * 24, 0x1F41);
  Check("text-memory", pc.ReadWord(segment, 2 * 80 * 24) == 0x1F41,
        pc.ReadWord(segment, 2 * 80 * 24), 0x1F41);
  pc.WriteWord(segment, 2 * 80 * 24, cell);
  // A run of the bottom row through the block services, then back as it was.
  static uint16_t saved[4], written[4] = {0x1F41, 0x1F42, 0x1F43, 0x1F44}, read[4];
  // With false the words go from the screen to the near array, with true the other way. Offset + 6
  // is the last of the four words.
  pc.MoveWords(segment, 2 * 80 * 24, saved, 4, false);
  Check("read-words", saved[0] == cell && saved[3] == pc.ReadWord(segment, 2 * 80 * 24 + 6),
        saved[0], cell);
  pc.MoveWords(segment, 2 * 80 * 24, written, 4, true);
  Check("write-words", pc.ReadWord(segment, 2 * 80 * 24 + 6) == 0x1F44,
        pc.ReadWord(segment, 2 * 80 * 24 + 6), 0x1F44);
  pc.MoveWords(segment, 2 * 80 * 24, read, 4, false);
  Check("words-back", read[0] == 0x1F41 && read[3] == 0x1F44, read[3], 0x1F44);
  pc.MoveWords(segment, 2 * 80 * 24, saved, 4, true);
  // DS and ES are our own again: a near access after the moves still works.
  Check("segments-kept", scratch == 0xBE42, scratch, 0xBE42);
}

void CheckFiles() {
  static char data[600];
  for (uint16_t i = 0; i < sizeof data; ++i) data[i] = static_cast<char>(i * 7);
  const DosResult created = pc.DosCreate("CHECK.DAT", 0x20);
  Check("create", !created.failed, created.value, 0);
  const uint16_t handle = created.value;
  const DosResult written = pc.DosWrite(handle, data, sizeof data);
  Check("write", !written.failed && written.value == sizeof data, written.value, sizeof data);
  const DosSeekResult end = pc.DosSeek(handle, 2, 0);
  Check("seek-end", !end.failed && end.position == sizeof data, static_cast<uint16_t>(end.position),
        sizeof data);
  // Mode 2 counts from the end: 600 - 100 = 500. The read below starts at this position.
  const DosSeekResult back = pc.DosSeek(handle, 2, -100);
  Check("seek-back", !back.failed && back.position == 500, static_cast<uint16_t>(back.position),
        500);
  char record[8] = {};
  const DosResult read = pc.DosRead(handle, record, sizeof record);
  // The read began at 500, so record[3] is byte 503 of the pattern: 503 * 7 = 3521, cut to C1h.
  Check("read", !read.failed && read.value == 8 && record[3] == static_cast<char>(503 * 7),
        read.value, 8);
  // Two bytes remain behind 598, so a request for eight succeeds with a count of 2: DOS shows the
  // end of a file by a short count, not by an error.
  const DosResult past = pc.DosRead(pc.DosSeek(handle, 0, 598).failed ? 0 : handle, record, 8);
  Check("read-short", !past.failed && past.value == 2, past.value, 2);
  Check("close", !pc.DosClose(handle).failed);
  const DosResult reopened = pc.DosOpen("CHECK.DAT", 2);
  Check("open", !reopened.failed);
  pc.DosClose(reopened.value);
  const DosResult missing = pc.DosOpen("NOSUCH.DAT", 2);
  Check("open-missing", missing.failed && missing.value == 2, missing.value, 2);
  Check("close-bad", pc.DosClose(99).failed);
}

uint16_t entry_calls = 0;

// Answer 3 tells DOS to fail the call. The count goes through the context pointer, so it also
// proves that the entry hands the pointer on.
uint8_t OnCriticalError(void* context) {
  ++*static_cast<uint16_t*>(context);
  return 3;
}

void CheckCriticalErrorEntry() {
  const FarAddress saved = pc.DosGetVector(0x24);
  pc.DosSetVector(0x24, pc.CriticalErrorEntry(&OnCriticalError, &entry_calls));
  const FarAddress installed = pc.DosGetVector(0x24);
  Check("vector", installed.segment == CodeSegment(), installed.segment, CodeSegment());
  // Called as DOS calls it: with other DS and ES, AH = 0 and DI = the fault.
  // EBP, DS and ES are compared inside, a difference clears ESI.
  uint32_t ax = 0x0001, bx = 0x1111, cx = 0x2222, dx = 0x3333, si = 0x4444, di = 0x0002;
  // BP loads the segment registers because the other general registers carry operands. Both paths
  // meet at label 1, so the three pushes are undone in reverse order whatever the comparisons
  // found.
  asm volatile(
      "pushw %%ds\n\tpushw %%es\n\tpushl %%ebp\n\t"
      "movw $0xB800, %%bp\n\tmovw %%bp, %%ds\n\tmovw %%bp, %%es\n\t"
      "movl $0x5555, %%ebp\n\t"
      "int $0x24\n\t"
      "cmpl $0x5555, %%ebp\n\tjne 2f\n\t"
      "movw %%ds, %%bp\n\tcmpw $0xB800, %%bp\n\tjne 2f\n\t"
      "movw %%es, %%bp\n\tcmpw $0xB800, %%bp\n\tje 1f\n"
      "2:\n\txorl %%esi, %%esi\n"
      "1:\n\tpopl %%ebp\n\tpopw %%es\n\tpopw %%ds"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(dx), "+S"(si), "+D"(di)
      :
      : "memory", "cc");
  Check("entry-answer", (ax & 0xFF) == 3, static_cast<uint16_t>(ax), 3);
  Check("entry-called", entry_calls == 1, entry_calls, 1);
  Check("entry-registers",
        bx == 0x1111 && cx == 0x2222 && dx == 0x3333 && si == 0x4444 && di == 2 &&
            (ax >> 8 & 0xFF) == 0,
        static_cast<uint16_t>(si), 0x4444);
  pc.DosSetVector(0x24, saved);
  const FarAddress restored = pc.DosGetVector(0x24);
  Check("vector-restored", restored.segment == saved.segment && restored.offset == saved.offset);
}

// Expects an empty keyboard buffer, a loaded mouse driver and no button pressed during the run.
void CheckInput() {
  Check("no-key", !pc.KeyWaiting());
  // Vector 33h lies at 33h * 4 = CCh, offset first, so its segment is the word at CEh.
  const uint16_t mouse_segment = pc.ReadWord(0, 0xCE);
  Check("mouse-vector", mouse_segment != 0, mouse_segment, 1);
  const MouseResetAnswer reset = pc.MouseResetDriver();
  Check("mouse-reset", reset.status == 0xFFFF, reset.status, 0xFFFF);
  pc.MouseDefineTextPointer(0, 0x77FF, 0x7700);
  const MousePressReading presses = pc.MouseReadPresses(0);
  Check("mouse-presses", presses.count == 0, presses.count, 0);
  const MouseReading position = pc.MouseReadPosition();
  Check("mouse-position", position.buttons == 0 && position.x < 640 && position.y < 200, position.x,
        0);
}

}  // namespace
}  // namespace leafwell

// CheckMemory has to run before CheckVideo, which tests the value it leaves in scratch. The exit
// code is 0 even after failed checks, so the verdict is in the lines alone.
int main() {
  leafwell::CheckProgramSegment();
  leafwell::CheckMemory();
  leafwell::CheckVideo();
  leafwell::CheckFiles();
  leafwell::CheckCriticalErrorEntry();
  leafwell::CheckInput();
  leafwell::out.Text("done").End();
  return 0;
}
