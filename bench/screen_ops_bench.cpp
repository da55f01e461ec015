// The viewer's whole-screen operations: saving and restoring 2000 cells and
// printing the 2000-character background, on a VGA and on a CGA that waits
// for a retrace before every access.
#include <benchmark/benchmark.h>

#include <vector>

#include "pc/simulated/simulated_pc.h"
#include "screen/adapter.h"
#include "screen/mouse.h"
#include "screen/text_screen.h"

namespace leafwell {
namespace {

constexpr int kCells = 2000;

struct Rig {
  explicit Rig(uint16_t adapter_code)
      : pc(Config(adapter_code)), mouse(pc, info), screen(pc, info, mouse) {
    IdentifyAdapter(pc, info);
  }
  static MachineConfig Config(uint16_t adapter_code) {
    MachineConfig config;
    config.adapter = ProfileForCode(adapter_code);
    return config;
  }
  SimulatedPc pc;
  DisplayInfo info;
  Mouse mouse;
  TextScreen screen;
};

void SaveWholeScreen(benchmark::State& state) {
  Rig rig(static_cast<uint16_t>(state.range(0)));
  std::vector<uint16_t> buffer(kCells);
  for (auto _ : state) {
    rig.screen.SaveRect(1, 1, 25, 80, buffer.data(), buffer.size());
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}

void RestoreWholeScreen(benchmark::State& state) {
  Rig rig(static_cast<uint16_t>(state.range(0)));
  const std::vector<uint16_t> buffer(kCells, 0x17B0);
  for (auto _ : state) {
    rig.screen.RestoreRect(1, 1, 25, 80, buffer.data(), buffer.size());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}

void PrintBackground(benchmark::State& state) {
  Rig rig(static_cast<uint16_t>(state.range(0)));
  const std::vector<uint8_t> shade(kCells, 0xB0);
  rig.screen.SetCursorPosition(1, 1);
  for (auto _ : state) {
    rig.screen.PrintAtCursor(shade.data(), kCells, 0x17);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kCells);
}

// Argument: the adapter code, 7 for a VGA, 3 for a CGA with retrace waits.
BENCHMARK(SaveWholeScreen)->ArgName("adapter")->Arg(7)->Arg(3);
BENCHMARK(RestoreWholeScreen)->ArgName("adapter")->Arg(7)->Arg(3);
BENCHMARK(PrintBackground)->ArgName("adapter")->Arg(7)->Arg(3);

}  // namespace
}  // namespace leafwell

BENCHMARK_MAIN();
