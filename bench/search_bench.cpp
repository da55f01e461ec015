// One search through the book at the format's limits (bench/limit_book.h),
// as the terminal program runs it: the core on the simulated PC, the book
// read through its DOS from the program file on disk. From page 1: a word
// found on the last page only, a word the book does not hold (every page
// and back to page 1), and a miss whose rarest character stands on many
// pages. The goal is 30 ms a search (goal_ms).
//
//   build/bench/search_bench [--write-source FILE]
//
// With --write-source it only writes the book's source, for bench/dos/run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/limit_book.h"
#include "host/scripted/scripted_machine.h"
#include "keyboard/bios_keys.h"
#include "tools/leafbook/program/build_book.h"

namespace leafwell {
namespace {

constexpr double kGoalMs = 30;

const std::vector<uint8_t>& LimitBook() {
  static const std::vector<uint8_t> file = [] {
    char path[] = "/tmp/leafwell_search_bench_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) throw std::runtime_error("cannot make a source file");
    close(fd);
    std::ofstream(path) << LimitBookSource();
    std::vector<uint8_t> out;
    Diagnostics diagnostics;
    const bool built = BuildProgramFile(path, StandInViewerProgram(), "viewer", out, diagnostics);
    std::remove(path);
    if (!built) throw std::runtime_error("the limit book did not build");
    return out;
  }();
  return file;
}

// Types the text and Enter into the prompt and runs the search; the viewer
// is back on page 1 with no history before each.
void Search(benchmark::State& state, const std::string& text, int16_t expected_page) {
  ScriptedMachine machine(LimitBook());
  Viewer& viewer = machine.viewer();
  if (!viewer.StartUp()) throw std::runtime_error("the book was rejected");
  viewer.PrepareScreen();
  if (viewer.Header().page_count != kMaxPages) throw std::runtime_error("not the limit book");
  for (auto _ : state) {
    state.PauseTiming();
    viewer.CurrentPage = 1;
    viewer.HistoryDepth = 0;
    for (const char c : text) {
      const KeyStroke key = ByteKey(static_cast<uint8_t>(c));
      machine.pc().PushKey(key.character, key.scan);
    }
    const KeyStroke enter = Named(NamedKey::kEnter, {});
    machine.pc().PushKey(enter.character, enter.scan);
    state.ResumeTiming();
    viewer.OpenSearchPrompt();
    if (viewer.CurrentPage != expected_page) throw std::runtime_error("the search went wrong");
    // A miss leaves its message until the next key.
    state.PauseTiming();
    viewer.ClearFindings();
    state.ResumeTiming();
  }
  state.counters["goal_ms"] = kGoalMs;
}

void BM_SearchFoundOnTheLastPage(benchmark::State& state) { Search(state, "zymurgy", kMaxPages); }
void BM_SearchNotInTheBook(benchmark::State& state) { Search(state, "quixotic", 1); }
void BM_SearchMissOnManyPages(benchmark::State& state) { Search(state, "page 0", 1); }

BENCHMARK(BM_SearchFoundOnTheLastPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchNotInTheBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchMissOnManyPages)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace leafwell

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-source") == 0) {
    std::ofstream out(argv[2]);
    out << leafwell::LimitBookSource();
    return out ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
