// ExpandLine throughput, in coded bytes per second, on lines coded by
// CodeLine from the kinds of rows books hold.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "book/line_coder.h"
#include "book/line_expander.h"

namespace leafwell {
namespace {

std::vector<std::vector<uint8_t>> Coded(const std::vector<std::string>& lines) {
  std::vector<std::vector<uint8_t>> coded;
  coded.reserve(lines.size());
  for (const std::string& line : lines) coded.push_back(CodeLine(line));
  return coded;
}

const std::vector<std::string> kProse = {
    "The viewer shows one page at a time; follow a link with Enter or a click.",
    "Press Esc to leave, or the right mouse button. Page Down goes on, Page Up",
    "goes back along the history of up to 64 steps. Links are \x01shown\x01 in colour.",
    "Each page has its own window, its own colours, and a frame of one of four",
    "styles; a page that continues shows a small arrow in its lower right frame.",
};

const std::vector<std::string> kFrames = {
    "\xC9" + std::string(60, '\xCD') + "\xBB",
    "\xBA" + std::string(60, ' ') + "\xBA",
    "\xC7" + std::string(60, '\xC4') + "\xB6",
    "\xB3 Key      \xB3 Action" + std::string(40, ' ') + "\xB3",
    std::string(76, '\xB1'),
    "\xC8" + std::string(60, '\xCD') + "\xBC",
};

const std::vector<std::string> kIndented = {
    "    1. Start the program.",
    "         a) with /B for monochrome colours",
    "            on any adapter",
    "                                        right-aligned note",
    "  - Enter ........................... follow the link",
    "  - Tab ............................. next link",
};

void Expand(benchmark::State& state, const std::vector<std::string>& lines) {
  const std::vector<std::vector<uint8_t>> coded = Coded(lines);
  size_t bytes = 0;
  size_t characters = 0;
  LineExpander expander;
  for (const auto& line : coded) {
    bytes += line.size();
    characters += expander.ExpandLine(line.data(), static_cast<uint16_t>(line.size())).length;
  }
  for (auto _ : state) {
    for (const auto& line : coded) {
      benchmark::DoNotOptimize(
          expander.ExpandLine(line.data(), static_cast<uint16_t>(line.size())).length);
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["characters"] = benchmark::Counter(
      static_cast<double>(state.iterations() * characters), benchmark::Counter::kIsRate);
  state.counters["coded_bytes_per_line"] =
      static_cast<double>(bytes) / static_cast<double>(coded.size());
}

BENCHMARK_CAPTURE(Expand, prose, kProse);
BENCHMARK_CAPTURE(Expand, frames, kFrames);
BENCHMARK_CAPTURE(Expand, indented, kIndented);

}  // namespace
}  // namespace leafwell

BENCHMARK_MAIN();
