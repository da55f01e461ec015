// The source column of each byte of a row, kept as runs: a row's bytes
// mostly come one a character, or all from one place (a @flow row), so a
// run holds the column of its first byte and the step to the next. A 1 MB
// Markdown build makes some 1.7 million bytes of rows; one number each was
// about 7 MB of its memory.
#pragma once

#include <cstddef>
#include <vector>

namespace leafwell {

class SourceColumns {
 public:
  size_t size() const { return size_; }

  // The column of byte i (i < size()).
  int operator[](size_t i) const;

  // The next byte's column.
  void push_back(int column);
  // count more bytes, one column each from first on.
  void Append(size_t count, int first) { Add(count, first, 1); }
  // count more bytes, all at column.
  void Fill(size_t count, int column) { Add(count, column, 0); }
  // The last byte dropped.
  void pop_back();

 private:
  struct Run {
    size_t start = 0;  // the index of its first byte
    int column = 0;    // that byte's column
    int step = 0;      // added for each byte after it: 1 or 0
  };
  int Last() const;
  void Add(size_t count, int column, int step);

  std::vector<Run> runs_;
  size_t size_ = 0;
};

}  // namespace leafwell
