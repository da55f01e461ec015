#include "tools/leafbook/io/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "tools/leafbook/io/output_file.h"

namespace leafwell {

CheckedStandardOutput::CheckedStandardOutput() : previous_(std::cout.rdbuf(this)) {
  setp(buffer_, buffer_ + sizeof buffer_);
}

CheckedStandardOutput::~CheckedStandardOutput() {
  Drain();
  std::cout.rdbuf(previous_);
}

bool CheckedStandardOutput::Drain() {
  if (failure_ == 0 && pptr() > pbase() &&
      !WriteAll(STDOUT_FILENO, pbase(), static_cast<size_t>(pptr() - pbase()))) {
    failure_ = errno;
  }
  setp(buffer_, buffer_ + sizeof buffer_);
  return failure_ == 0;
}

CheckedStandardOutput::int_type CheckedStandardOutput::overflow(int_type c) {
  if (!Drain()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize CheckedStandardOutput::xsputn(const char* text, std::streamsize count) {
  const auto size = static_cast<size_t>(count);
  if (size <= static_cast<size_t>(epptr() - pptr())) {
    std::memcpy(pptr(), text, size);
    pbump(static_cast<int>(count));
    return count;
  }
  // Too much for the room left: what is buffered goes first, then the text.
  if (!Drain()) return 0;
  if (!WriteAll(STDOUT_FILENO, text, size)) {
    failure_ = errno;
    return 0;
  }
  return count;
}

int CheckedStandardOutput::sync() { return Drain() ? 0 : -1; }

bool CheckedStandardOutput::Finish(std::string& error) {
  std::cout.flush();
  if (Drain()) return true;
  error = std::string("cannot write to standard output: ") + std::strerror(failure_);
  return false;
}

}  // namespace leafwell
