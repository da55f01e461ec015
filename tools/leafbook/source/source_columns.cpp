#include "tools/leafbook/source/source_columns.h"

#include <algorithm>

namespace leafwell {

int SourceColumns::operator[](size_t i) const {
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), i,
                                      [](size_t at, const Run& run) { return at < run.start; });
  const Run& run = *(after - 1);
  return run.column + run.step * static_cast<int>(i - run.start);
}

int SourceColumns::Last() const {
  const Run& run = runs_.back();
  return run.column + run.step * static_cast<int>(size_ - 1 - run.start);
}

void SourceColumns::push_back(int column) {
  if (!runs_.empty()) {
    Run& run = runs_.back();
    const int last = Last();
    if (run.start + 1 == size_ && (column == last + 1 || column == last)) {
      // The run's second byte sets its step.
      run.step = column - last;
      ++size_;
      return;
    }
    if (column == last + run.step) {
      ++size_;
      return;
    }
  }
  runs_.push_back({size_, column, 1});
  ++size_;
}

void SourceColumns::Add(size_t count, int column, int step) {
  if (count == 0) return;
  push_back(column);
  if (count == 1) return;
  Run& run = runs_.back();
  if (run.start + 1 == size_) {
    run.step = step;
  } else if (run.step != step) {
    runs_.push_back({size_, column + step, step});
  }
  size_ += count - 1;
}

void SourceColumns::pop_back() {
  --size_;
  if (runs_.back().start == size_) runs_.pop_back();
}

}  // namespace leafwell
