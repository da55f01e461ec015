// Files by number over DOS handles. Every operation starts with error number
// 0; a failing DOS call leaves its error code there, unless the
// critical-error handler already put its own number there during the call.
#include "runtime/runtime.h"

namespace leafwell {

namespace {

constexpr uint16_t kFileNotFound = 2;
constexpr uint16_t kArchiveAttribute = 0x20;
constexpr uint8_t kSeekFromStart = 0;
constexpr uint8_t kSeekFromCurrent = 1;
constexpr uint8_t kSeekFromEnd = 2;

}  // namespace

void Runtime::NoteFailure(uint16_t code) {
  if (error_number_ == 0) error_number_ = code;
}

bool Runtime::IsOpen(uint8_t number) {
  if (number >= 1 && number <= kFileCount && open_[number]) return true;
  NoteFailure(kInvalidHandleError);
  return false;
}

void Runtime::Open(uint8_t number, const char* name, FileAccess access) {
  error_number_ = 0;
  if (number < 1 || number > kFileCount || open_[number]) {
    NoteFailure(kInvalidHandleError);
    return;
  }
  DosResult result = pc_.DosOpen(name, static_cast<uint8_t>(access));
  // A missing file is made, empty; a handler's fault during the open is not
  // a missing file.
  if (result.failed && result.value == kFileNotFound && error_number_ == 0) {
    result = pc_.DosCreate(name, kArchiveAttribute);
  }
  if (result.failed) {
    NoteFailure(result.value);
    return;
  }
  handles_[number] = result.value;
  open_[number] = true;
}

void Runtime::Close(uint8_t number) {
  error_number_ = 0;
  if (!IsOpen(number)) return;
  open_[number] = false;
  const DosResult result = pc_.DosClose(handles_[number]);
  if (result.failed) NoteFailure(result.value);
}

uint32_t Runtime::Length(uint8_t number) {
  error_number_ = 0;
  if (!IsOpen(number)) return 0;
  const uint16_t handle = handles_[number];
  const DosSeekResult here = pc_.DosSeek(handle, kSeekFromCurrent, 0);
  if (here.failed) {
    NoteFailure(here.error);
    return 0;
  }
  const DosSeekResult end = pc_.DosSeek(handle, kSeekFromEnd, 0);
  if (end.failed) {
    NoteFailure(end.error);
    return 0;
  }
  const DosSeekResult back =
      pc_.DosSeek(handle, kSeekFromStart, static_cast<int32_t>(here.position));
  if (back.failed) NoteFailure(back.error);
  return end.position;
}

uint16_t Runtime::ReadAt(uint8_t number, uint32_t position, void* record, uint16_t count) {
  error_number_ = 0;
  if (!IsOpen(number)) return 0;
  // DOS takes the offset from the start as an unsigned 32-bit value.
  const DosSeekResult seek =
      pc_.DosSeek(handles_[number], kSeekFromStart, static_cast<int32_t>(position));
  if (seek.failed) NoteFailure(seek.error);
  // A seek that failed, or whose fault the handler answered with "ignore",
  // left the file where it stood: reading on would deliver the wrong bytes.
  if (error_number_ != 0) return 0;
  return Read(number, record, count);
}

uint16_t Runtime::ReadNext(uint8_t number, void* record, uint16_t count) {
  error_number_ = 0;
  if (!IsOpen(number)) return 0;
  return Read(number, record, count);
}

uint16_t Runtime::Read(uint8_t number, void* record, uint16_t count) {
  // Straight into the caller's record: bytes past a short read stay as they were.
  const DosResult result = pc_.DosRead(handles_[number], record, count);
  if (result.failed) {
    NoteFailure(result.value);
    return 0;
  }
  return result.value;
}

}  // namespace leafwell
