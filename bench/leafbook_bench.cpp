// leafbook on a book at the format's limits: 3277 pages of 23 full rows
// and 4096 distinct links. Reports the time of each step and the peak
// resident memory of the process (max_rss_kib) after it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "book/book_reader.h"
#include "book/limits.h"
#include "book/name_record.h"
#include "tools/leafbook/program/book_check.h"
#include "tools/leafbook/program/build_book.h"
#include "tools/leafbook/program/unpack.h"

namespace leafwell {
namespace {

// Every row full, emphasis and links spread over the pages.
std::string LimitSource() {
  std::string source = "@frame double shadow\n@window 1 1 22x76\n";
  int link = 0;
  for (int p = 1; p <= kMaxPages; ++p) {
    source += "= Page " + std::to_string(p) + "\n@next\n";
    for (int row = 0; row < 22; ++row) {
      std::string line;
      if (row == 0 && link < kMaxGlobalLinks) {
        for (int k = 0; k < 2 && link < kMaxGlobalLinks; ++k, ++link) {
          line +=
              "[link " + std::to_string(link) + "](#" + std::to_string(1 + link % kMaxPages) + ") ";
        }
      }
      while (line.size() < 70) line += "text *of* page " + std::to_string(p) + " ";
      source += line.substr(0, 70) + "\n";
    }
  }
  return source;
}

std::vector<uint8_t> Viewer() {
  std::vector<uint8_t> program(200000, 0x90);
  std::copy_n(kDeliveredNameRecord, kNameRecordSize, program.begin() + 1000);
  return program;
}

}  // namespace

std::string SourceFile() {
  static const std::string path = [] {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("leafbook_bench_" + std::to_string(getpid())))
            .string();
    std::ofstream(file) << LimitSource();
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
