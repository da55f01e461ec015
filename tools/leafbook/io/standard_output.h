// Standard output as the commands write it: std::cout goes through a buffer
// over descriptor 1 that keeps the reason of the first failed write, so that
// output cut short (a full disk, a closed descriptor) ends the command with
// a message and exit status 1, never with a quiet 0.
#pragma once

#include <streambuf>
#include <string>

namespace leafwell {

class CheckedStandardOutput : public std::streambuf {
 public:
  CheckedStandardOutput();   // becomes std::cout's buffer
  ~CheckedStandardOutput();  // gives std::cout its own buffer back
  CheckedStandardOutput(const CheckedStandardOutput&) = delete;
  CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;

  // Writes out what is buffered; false with the reason when any write to
  // standard output failed.
  bool Finish(std::string& error);

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* text, std::streamsize count) override;
  int sync() override;

 private:
  bool Drain();

  std::streambuf* previous_;
  char buffer_[16384];
  int failure_ = 0;  // errno of the first failed write
};

}  // namespace leafwell
