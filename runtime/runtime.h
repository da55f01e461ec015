// The run-time support the viewer needs: files by number with positioned and
// continuing reads, the error number of the last file operation, the command
// tail and own path, standard output and program end.
#pragma once

#include <cstdint>

#include "pc/pc.h"

namespace leafwell {

inline constexpr uint8_t kFileCount = 4;  // file numbers 1..kFileCount
// Longest own path held; a longer one is refused (OwnPath gives 0).
inline constexpr uint16_t kPathCapacity = 260;
inline constexpr uint16_t kCriticalErrorNumber = 71;
// The error number of an operation on a file number that is not open (or,
// for Open, out of range or already open): DOS's "invalid handle".
inline constexpr uint16_t kInvalidHandleError = 6;

enum class FileAccess : uint8_t { kReadOnly = 0, kReadWrite = 2 };

class Runtime {
 public:
  explicit Runtime(Pc& pc) : pc_(pc) {}

  // Opens the file under a number; when DOS says it does not exist, creates
  // it empty (archive attribute). Sets the error number.
  void Open(uint8_t number, const char* name, FileAccess access);
  void Close(uint8_t number);
  uint32_t Length(uint8_t number);
  // Reads count bytes at an absolute position, or continuing where the last
  // read of that file ended. A short read leaves the rest of the record as it
  // was. Returns the number of bytes delivered.
  uint16_t ReadAt(uint8_t number, uint32_t position, void* record, uint16_t count);
  uint16_t ReadNext(uint8_t number, void* record, uint16_t count);

  uint16_t ErrorNumber() const { return error_number_; }
  void SetErrorNumber(uint16_t value) { error_number_ = value; }

  // The interrupt 24h handler: sets the error number to 71 and answers
  // "ignore". Installing twice, or removing when not installed, does nothing.
  void InstallCriticalErrorHandler();
  void RemoveCriticalErrorHandler();

  // Copies the command tail (leading blanks and tabs skipped) and returns its
  // length; the buffer holds at least 128 bytes.
  uint16_t CommandTail(char* buffer);
  // Copies the program's own path (zero-terminated) and returns its length;
  // 0 under DOS 2, or when the path is longer than kPathCapacity - 1.
  uint16_t OwnPath(char* buffer);
  // True when the last OwnPath found a path but refused it as too long, so
  // that the caller does not mistake it for a DOS that gives none.
  bool OwnPathRefused() const { return own_path_refused_; }

  // Writes the text and CR LF to handle 1.
  void PrintLine(const char* text, uint16_t length);
  void EndProgram(uint8_t code);

 private:
  static uint8_t OnCriticalError(void* context);
  bool IsOpen(uint8_t number);  // sets kInvalidHandleError when not
  uint16_t Read(uint8_t number, void* record, uint16_t count);
  void NoteFailure(uint16_t code);  // keeps a number the handler already set

  Pc& pc_;
  uint16_t error_number_ = 0;
  uint16_t handles_[kFileCount + 1] = {};
  bool open_[kFileCount + 1] = {};
  bool handler_installed_ = false;
  bool own_path_refused_ = false;
  FarAddress saved_vector_{};
};

// String helpers of the run-time support.
void UpperCase(char* text, uint16_t length);  // a-z only
// 1-based position of needle in text, 0 when absent.
uint16_t FindText(const char* text, uint16_t length, const char* needle, uint16_t needle_length);

}  // namespace leafwell
