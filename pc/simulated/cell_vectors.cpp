#include "pc/simulated/cell_vectors.h"

namespace leafwell {

std::vector<uint16_t> VisibleCells(const SimulatedPc& pc) {
  std::vector<uint16_t> cells(pc.cell_count());
  pc.CopyVisibleCells(cells.data());
  return cells;
}

std::vector<uint16_t> CellsUnderPointer(const SimulatedPc& pc) {
  std::vector<uint16_t> cells(pc.cell_count());
  pc.CopyCellsUnderPointer(cells.data());
  return cells;
}

}  // namespace leafwell
