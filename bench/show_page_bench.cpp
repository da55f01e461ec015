// ShowPage for a full 23 x 78 page with 40 links and emphasis, and one idle
// pass of the navigation loop (HighlightLink and NextInput with nothing
// waiting), on the simulated PC.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "host/scripted/scripted_machine.h"
#include "host/scripted/stand_in_program.h"

namespace leafwell {
namespace {

BookSpec FullPageBook() {
  PageSpec page;
  page.title = "full";
  page.top = 1, page.left = 1, page.rows = 23, page.columns = 78;
  page.frame_style = 2;
  page.next_page = true;
  for (int row = 1; row <= 23; ++row) {
    std::string line;
    while (line.size() < 77) line += "Text with \x01some emphasis\x01 and words ";
    line.resize(77);
    page.lines.push_back(line);
  }
  for (uint8_t row = 1; row <= 20; ++row) {
    page.links.push_back({row, 5, 1, "link " + std::to_string(row)});
    page.links.push_back({row, 50, 1, "other " + std::to_string(row)});
  }
  BookSpec book;
  book.pages = {page};
  return book;
}

std::unique_ptr<ScriptedMachine> StartedMachine(bool mouse) {
  MachineOptions options;
  options.mouse_switch = mouse;
  auto machine = std::make_unique<ScriptedMachine>(MakeProgramFile(FullPageBook()), options);
  if (!machine->viewer().StartUp()) throw std::runtime_error("the book was rejected");
  machine->viewer().PrepareScreen();
  return machine;
}

void BM_ShowPageFull(benchmark::State& state) {
  auto machine = StartedMachine(true);
  Viewer& viewer = machine->viewer();
  if (viewer.LinkCount != 40) throw std::runtime_error("expected 40 links");
  for (auto _ : state) {
    viewer.ShowPage();
    benchmark::DoNotOptimize(viewer.ShownLink);
  }
}
BENCHMARK(BM_ShowPageFull);

void BM_IdlePass(benchmark::State& state) {
  auto machine = StartedMachine(state.range(0) != 0);
  Viewer& viewer = machine->viewer();
  viewer.HighlightLink();
  for (auto _ : state) {
    viewer.HighlightLink();
    benchmark::DoNotOptimize(viewer.NextInput());
  }
}
BENCHMARK(BM_IdlePass)->ArgName("mouse")->Arg(0)->Arg(1);

}  // namespace
}  // namespace leafwell

BENCHMARK_MAIN();
