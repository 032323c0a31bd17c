// The fillet-bead costs of a multibody template: one row per weld type with its cost per volume, rates,
// setup time and distribution, and a radio cell marking the default. It works as the weld-method table
// with one more cost column, shown with 7 decimals, which is never pasted into.
#pragma once

#include <vector>

#include "mteWeldBeadsOperationGrid.h"

namespace Weldment {

class mteFilletBeadOperationGrid : public mteWeldBeadsOperationGrid {
 public:
  mteFilletBeadOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule);

  void ApplyGridSettings() override;
  int GetColumnTotal() override { return 8; }

  // Light green for each of columns 3, 4 and 5 whose bit (1 << column) is set; other bits are ignored.
  void MarkCostCells(ROWCOL row, unsigned mask);
  // The page's own column marks, positions 0 to 11.
  void SetColumnMark(size_t position);
  const std::vector<bool>& GetColumnMarks() const { return m_columnMarks; }
  void ClearColumnMarks();

 protected:
  int GetDecimals(ROWCOL column) const override { return column == 3 ? 7 : 4; }

 private:
  std::vector<bool> m_columnMarks = std::vector<bool>(12, false);
};

}  // namespace Weldment
