// The interrupt 24h handler: a disk fault inside a DOS call of ours is
// answered with "ignore" and leaves error number 71 for the caller to see,
// instead of the DOS prompt.
#include "runtime/runtime.h"

namespace leafwell {

namespace {

constexpr uint8_t kCriticalErrorVector = 0x24;
constexpr uint8_t kIgnoreFault = 0;

}  // namespace

uint8_t Runtime::OnCriticalError(void* context) {
  static_cast<Runtime*>(context)->error_number_ = kCriticalErrorNumber;
  return kIgnoreFault;
}

void Runtime::InstallCriticalErrorHandler() {
  if (handler_installed_) return;
  saved_vector_ = pc_.DosGetVector(kCriticalErrorVector);
  pc_.DosSetVector(kCriticalErrorVector, pc_.CriticalErrorEntry(&Runtime::OnCriticalError, this));
  handler_installed_ = true;
}

void Runtime::RemoveCriticalErrorHandler() {
  if (!handler_installed_) return;
  pc_.DosSetVector(kCriticalErrorVector, saved_vector_);
  handler_installed_ = false;
}

}  // namespace leafwell
