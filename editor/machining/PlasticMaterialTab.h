// The plastic material page of a machining template: the plastic stock data (one row per mold style and
// the default runner) above the export/update panel, the filter bar (class, material) and the plastic
// materials with their costs, kept as the casting page keeps its own.
#pragma once

#include "MoldMaterialTab.h"
#include "materials/mtePlasticMaterialGrid.h"

namespace Weldment::Machining {

class PlasticMaterialTab : public MoldMaterialTab {
  DECLARE_DYNAMIC(PlasticMaterialTab)

 public:
  static constexpr UINT kDialogId = 4055;
  static constexpr UINT kGridId = 4160;
  static constexpr int kPlasticBodyKind = 4;
  // The export panel's strip mode.
  static constexpr int kStripMode = -1;

  PlasticMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                     HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~PlasticMaterialTab() override;

  // The page counts as modified while a row carries a stored plastic material; raises StateChanged.
  void ScanRowAttributes() override;

  // --- Stock grid ---
  void FillStockGrid() override;
  // Mold cost (column 3) and wall thickness (5) with 4 decimals, scrap rate (4) with 1; text that is no
  // number is refused with a message and the cell shows its stored value again.
  void OnStockValueEntered(ROWCOL row, ROWCOL column);
  // The stored value of a cell: the row's mold style is found by its place in the template's order, the
  // order the grid was filled in.
  void RestoreStockDataCell(ROWCOL row, ROWCOL column);
  static int StockDecimals(ROWCOL column) { return column == 4 ? 1 : 4; }
  // Stores the mold style of the row as one undo step; a cell still showing its stored value, or showing
  // no number, keeps the stored value.
  void OnStockDataEdited(ROWCOL row);
  // Row 1 makes runner 1 the default, row 2 runner 2, any other row none (0); one undo step.
  void OnDefaultRunnerClicked(ROWCOL row);
  static int32_t RunnerOfRow(ROWCOL row) { return row == 1 || row == 2 ? static_cast<int32_t>(row) : 0; }

  mtePlasticMaterialGrid& GetGrid() { return m_plasticGrid; }
  PlasticGrid* GetStockGrid() const { return m_pStockGrid; }

 protected:
  void SubscribeStock(bool on) override;
  mteGridBase* StockGrid() const override;
  void TakeStockGrid(mteStockDataDlg& panel) override;

  mtePlasticMaterialGrid m_plasticGrid;
  PlasticGrid* m_pStockGrid = nullptr;
};

}  // namespace Weldment::Machining
