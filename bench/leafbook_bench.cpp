// leafbook on the book at the format's limits (bench/limit_book.h): the time
// of its build, check and unpack, and the peak resident memory of the process
// (max_rss_kib) after each.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/limit_book.h"
#include "book/book_reader.h"
#include "book/limits.h"
#include "book/name_record.h"
#include "tools/leafbook/program/book_check.h"
#include "tools/leafbook/program/build_book.h"
#include "tools/leafbook/program/unpack.h"

namespace leafwell {
namespace {

std::vector<uint8_t> Viewer() { return StandInViewerProgram(); }

}  // namespace

std::string SourceFile() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("leafbook_bench_" + std::to_string(getpid())))
            .string();
    std::ofstream(file) << LimitBookSource();
    return file;
  }();
  return path;
}

namespace {

const std::vector<uint8_t>& BuiltBook() {
  static const std::vector<uint8_t> file = [] {
    std::vector<uint8_t> out;
    Diagnostics diagnostics;
    if (!BuildProgramFile(SourceFile(), Viewer(), "viewer", out, diagnostics)) std::abort();
    return out;
  }();
  return file;
}

void ReportMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["max_rss_kib"] = static_cast<double>(usage.ru_maxrss);
}

void BM_Build(benchmark::State& state) {
  const std::vector<uint8_t> viewer = Viewer();
  const std::string source = SourceFile();
  for (auto _ : state) {
    std::vector<uint8_t> out;
    Diagnostics diagnostics;
    benchmark::DoNotOptimize(BuildProgramFile(source, viewer, "viewer", out, diagnostics));
    state.counters["book_bytes"] = static_cast<double>(out.size() - viewer.size());
  }
  ReportMemory(state);
}

void BM_Check(benchmark::State& state) {
  const std::vector<uint8_t>& file = BuiltBook();
  for (auto _ : state) {
    const BookReadResult read = ReadBook(file);
    Diagnostics diagnostics;
    CheckBook(*read.book, "book", diagnostics);
    if (diagnostics.has_errors()) std::abort();
  }
  ReportMemory(state);
}

void BM_Unpack(benchmark::State& state) {
  const std::vector<uint8_t>& file = BuiltBook();
  for (auto _ : state) {
    const BookReadResult read = ReadBook(file);
    benchmark::DoNotOptimize(UnpackBook(*read.book, std::nullopt).source.size());
  }
  ReportMemory(state);
}

BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Check)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace leafwell

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(leafwell::SourceFile());
  return 0;
}
