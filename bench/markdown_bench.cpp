// Markdown into a book: the import and build of a 1 MB document of every
// kind of block (bytes_per_second is its speed), through the source text
// and as `build X.md` makes it without the text, and what view --watch does
// between a save and the new screen: the save noticed through inotify, the
// source built again, the viewer restarted on the new book and its page
// drawn into the simulated PC's text memory. The terminal's drawing of that
// screen is measured by bench/terminal.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "book/name_record.h"
#include "pc/simulated/simulated_pc.h"
#include "tools/leafbook/commands/book_watch.h"
#include "tools/leafbook/markdown/imported_source.h"
#include "tools/leafbook/markdown/imported_source_book.h"
#include "tools/leafbook/markdown/markdown_book.h"
#include "tools/leafbook/markdown/markdown_import.h"
#include "tools/leafbook/program/build_book.h"
#include "tools/leafbook/source/source_files.h"
#include "tools/leafbook/source/source_parser.h"

namespace leafwell {
namespace {

constexpr size_t kDocumentBytes = size_t{1} << 20;

// Sections of prose with emphasis, code and links, lists, a quote, code
// wider than the window and a table, repeated to 1 MB.
std::string Document() {
  std::string doc = "# A large manual\n\nWhat this manual covers.\n\n";
  for (int s = 1; doc.size() < kDocumentBytes; ++s) {
    const std::string n = std::to_string(s);
    doc += "## Section " + n + "\n\n";
    for (int p = 0; p < 4; ++p) {
      doc += "The *quick* brown fox of part " + n +
             " jumps over the **lazy** dog, calls `fox.jump(" + n +
             ")` and reads [the section before](#section-" + std::to_string(s > 1 ? s - 1 : 1) +
             ") or [the site](https://example.org/" + n +
             ") when it \xe2\x80\x99s unsure \xe2\x80\x94 which is often.\n\n";
    }
    doc += "- one item\n- two items\n  1. nested\n  2. nested again\n\n";
    doc += "> A quoted remark that runs on for a while, so that it wraps.\n\n";
    doc += "```\nconst value = compute(" + n +
           ", 'a rather long argument', { option: true });\n```\n\n";
    doc += "### Details " + n +
           "\n\n| name | meaning |\n|---|---|\n| fox | quick |\n| dog | lazy |\n\n";
  }
  return doc;
}

std::vector<uint8_t> ViewerProgram() {
  std::vector<uint8_t> program(200000, 0x90);
  std::copy_n(kDeliveredNameRecord, kNameRecordSize, program.begin() + 1000);
  return program;
}

void BM_ImportAndBuild1MB(benchmark::State& state) {
  const std::string doc = Document();
  const std::vector<uint8_t> viewer = ViewerProgram();
  size_t pages = 0;
  for (auto _ : state) {
    Diagnostics diagnostics;
    const ImportedBook book = ImportMarkdown({{"manual.md", doc}}, {}, diagnostics);
    const std::string source = WriteImportedSource(book, "");
    const SourceBook parsed =
        ParseSource(SplitSourceText(source, "laid", diagnostics), "laid", diagnostics);
    std::vector<uint8_t> out;
    if (!BuildProgramFromSource(parsed, "laid", viewer, "viewer", out, diagnostics,
                                {.warn_shared_letters = false})) {
      std::abort();
    }
    pages = book.pages.size();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
  state.counters["pages"] = static_cast<double>(pages);
}

// What `build X.md` does with the same document: the source made from the
// laid-out pages without its text.
void BM_BuildMarkdown1MB(benchmark::State& state) {
  const std::string doc = Document();
  const std::vector<uint8_t> viewer = ViewerProgram();
  for (auto _ : state) {
    Diagnostics diagnostics;
    const ImportedBook book = ImportMarkdown({{"manual.md", doc}}, {}, diagnostics);
    const std::optional<SourceBook> source = ImportedSourceBook(book, "", "laid");
    std::vector<uint8_t> out;
    if (!source || !BuildProgramFromSource(*source, "laid", viewer, "viewer", out, diagnostics,
                                           {.warn_shared_letters = false})) {
      std::abort();
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

// One save of the file and all that follows until the new page is in text
// memory.
void SaveToScreen(benchmark::State& state, const std::string& original, bool markdown) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("markdown_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string source = (folder / (markdown ? "doc.md" : "book.book")).string();
  std::filesystem::copy_file(original, source, std::filesystem::copy_options::overwrite_existing);
  // Includes of the handbook are found beside it.
  if (!markdown) {
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(original).parent_path())) {
      if (entry.path().extension() == ".book" && entry.path().filename() != "handbook.book") {
        std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing);
      }
    }
  }
  const std::vector<uint8_t> viewer = ViewerProgram();
  WatchedBook book([&](std::vector<uint8_t>& program, Diagnostics& diagnostics,
                       std::vector<InputFiles::Asked>& files) {
    files = {{source, StampOf(source)}};
    if (markdown) {
      MarkdownRequest request;
      request.files = {source};
      return BuildMarkdownProgram(request, viewer, "viewer", program, diagnostics);
    }
    return BuildProgramFile(source, viewer, "viewer", program, diagnostics);
  });
  Diagnostics first;
  std::string error;
  if (!book.Rebuild(first, error)) std::abort();
  SaveWatch saves;
  saves.Watch(book.files());
  MachineConfig config;
  config.own_path = book.program_path().c_str();
  SimulatedPc pc(config);
  auto shown = std::make_unique<Viewer>(pc, StartupOptions{.open_read_only = true});
  if (!shown->StartUp()) std::abort();
  shown->PrepareScreen();

  std::string text;
  {
    std::ifstream in(source);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  int version = 0;
  for (auto _ : state) {
    std::ofstream(source) << text << "\n" << (markdown ? "Saved " : "") << ++version << "\n";
    pollfd wake{saves.fd(), POLLIN, 0};
    if (poll(&wake, 1, 5000) != 1 || !saves.Changed()) std::abort();
    Diagnostics diagnostics;
    if (!book.Rebuild(diagnostics, error)) std::abort();
    shown = RestartOnNewBook(std::move(shown), pc);
    if (!shown) std::abort();
  }
  shown->Leave();
  std::filesystem::remove_all(folder);
}

void BM_WatchSaveToScreenHandbook(benchmark::State& state) {
  SaveToScreen(state, LEAFWELL_HANDBOOK_SOURCE, false);
}

void BM_WatchSaveToScreenReadme(benchmark::State& state) {
  SaveToScreen(state, LEAFWELL_README, true);
}

// The 1 MB document of BM_ImportAndBuild1MB (goal: under 100 ms).
void BM_WatchSaveToScreen1MB(benchmark::State& state) {
  const std::filesystem::path original =
      std::filesystem::temp_directory_path() / ("markdown_bench_1mb_" + std::to_string(getpid()));
  std::ofstream(original) << Document();
  SaveToScreen(state, original.string(), true);
  std::filesystem::remove(original);
}

BENCHMARK(BM_ImportAndBuild1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMarkdown1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchSaveToScreenHandbook)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchSaveToScreenReadme)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WatchSaveToScreen1MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace leafwell

BENCHMARK_MAIN();
