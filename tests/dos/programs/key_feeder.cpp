// KEYFEED.COM: the key feeder and screen recorder of the DOS tests.
//   KEYFEED <keys> <dumps>  stays resident: on every key-waiting poll (INT 16h
//       AH = 01h) that finds the BIOS keyboard buffer empty, it appends a
//       screen record to <dumps> if a key was consumed since the last one (and
//       on the first poll), then puts the next scripted key into the buffer.
//       <keys> holds the keys as the BIOS stores them: 16-bit words, the
//       character in the low byte, the scan code in the high byte.
//   KEYFEED /S <dumps>      appends one screen record and ends.
// Records are written only while DOS is not busy (InDOS 0), so DOS's own
// keyboard reads never see a scripted key or a dump.
#include <cstdint>

#include "host/dos/dos_pc.h"
#include "tests/dos/programs/probe_output.h"
#include "tests/dos/programs/screen_dump.h"

extern "C" {
uint16_t leafwell_previous_keyboard_vector[2];  // offset, segment: the far jump's operand
void leafwell_keyboard_hook();
void leafwell_keyboard_poll();
extern char __bss_end[];
}

namespace leafwell {
namespace {

constexpr uint16_t kMaxKeys = 512;
constexpr uint16_t kNameSize = 64;
constexpr uint16_t kBiosData = 0x40;
constexpr uint16_t kBufferHead = 0x1A, kBufferTail = 0x1C;
constexpr uint16_t kBufferStart = 0x80, kBufferEnd = 0x82;

DosPc pc;
uint16_t keys[kMaxKeys];
uint16_t key_count = 0;
uint16_t keys_fed = 0;
int32_t dumped_after = -1;  // keys_fed at the last record
bool busy = false;
char dump_name[kNameSize];
FarAddress in_dos_flag{};

// Puts one key into the BIOS buffer behind the others, as the keyboard
// interrupt would.
void PushKey(uint16_t key) {
  pc.DisableInterrupts();
  const uint16_t head = pc.ReadWord(kBiosData, kBufferHead);
  const uint16_t tail = pc.ReadWord(kBiosData, kBufferTail);
  uint16_t next = static_cast<uint16_t>(tail + 2);
  if (next >= pc.ReadWord(kBiosData, kBufferEnd)) next = pc.ReadWord(kBiosData, kBufferStart);
  if (next != head) {
    pc.WriteWord(kBiosData, tail, key);
    pc.WriteWord(kBiosData, kBufferTail, next);
  }
  pc.EnableInterrupts();
}

// Copies the next blank-separated word of the command tail; false when none.
bool NextWord(uint16_t psp, uint16_t& position, char* word) {
  const uint16_t end = static_cast<uint16_t>(0x81 + pc.ReadByte(psp, 0x80));
  while (position < end && pc.ReadByte(psp, position) == ' ') ++position;
  uint16_t length = 0;
  while (position < end && pc.ReadByte(psp, position) != ' ' && length + 1 < kNameSize) {
    word[length++] = static_cast<char>(pc.ReadByte(psp, position++));
  }
  word[length] = 0;
  return length != 0;
}

FarAddress InDosFlagAddress() {
  uint16_t segment;
  uint16_t offset;
  uint16_t ax = 0x3400;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %1\n\tpopw %%es"
               : "+a"(ax), "=r"(segment), "=b"(offset));
  return {segment, offset};
}

[[noreturn]] void StayResident() {
  const auto paragraphs = static_cast<uint16_t>((NearOffset(__bss_end) + 15) >> 4);
  asm volatile("int $0x21" : : "a"(0x3100), "d"(paragraphs));
  __builtin_unreachable();
}

int Install(const char* keys_name) {
  ProbeOutput out(pc);
  const DosResult file = pc.DosOpen(keys_name, 0);
  if (file.failed) {
    out.Text("KEYFEED: cannot open ").Text(keys_name).End();
    return 1;
  }
  const DosResult read = pc.DosRead(file.value, keys, sizeof keys);
  pc.DosClose(file.value);
  key_count = static_cast<uint16_t>(read.failed ? 0 : read.value / 2);
  in_dos_flag = InDosFlagAddress();
  const FarAddress previous = pc.DosGetVector(0x16);
  leafwell_previous_keyboard_vector[0] = previous.offset;
  leafwell_previous_keyboard_vector[1] = previous.segment;
  pc.DosSetVector(
      0x16, {CodeSegment(), NearOffset(reinterpret_cast<const void*>(&leafwell_keyboard_hook))});
  StayResident();
}

}  // namespace
}  // namespace leafwell

extern "C" void leafwell_keyboard_poll() {
  using namespace leafwell;
  if (busy || pc.ReadByte(in_dos_flag.segment, in_dos_flag.offset) != 0) return;
  busy = true;
  if (pc.ReadWord(kBiosData, kBufferHead) == pc.ReadWord(kBiosData, kBufferTail)) {
    if (dumped_after != keys_fed) {
      AppendScreenDump(pc, dump_name, keys_fed);
      dumped_after = keys_fed;
    }
    if (keys_fed < key_count) PushKey(keys[keys_fed++]);
  }
  busy = false;
}

int main() {
  using namespace leafwell;
  const uint16_t psp = pc.DosPspSegment();
  uint16_t position = 0x81;
  char first[kNameSize];
  if (!NextWord(psp, position, first) || !NextWord(psp, position, dump_name)) {
    ProbeOutput(pc).Text("usage: KEYFEED <keys> <dumps> | KEYFEED /S <dumps>").End();
    return 1;
  }
  if (first[0] == '/' && (first[1] == 'S' || first[1] == 's')) {
    return AppendScreenDump(pc, dump_name, 0) ? 0 : 1;
  }
  return Install(first);
}
