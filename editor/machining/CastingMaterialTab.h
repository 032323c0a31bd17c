// The casting material page of a machining template: the casting stock data (mold cost, scrap rate, wall
// thickness) above the export/update panel, the filter bar (class, material) and the casting materials
// with their costs.
#pragma once

#include "MoldMaterialTab.h"
#include "materials/mteCastingMaterialGrid.h"

namespace Weldment::Machining {

class CastingMaterialTab : public MoldMaterialTab {
  DECLARE_DYNAMIC(CastingMaterialTab)

 public:
  static constexpr UINT kDialogId = 4314;
  static constexpr UINT kGridId = 4161;
  static constexpr int kCastingBodyKind = 5;

  CastingMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                     HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~CastingMaterialTab() override;


  // --- Stock grid ---
  void FillStockGrid() override;
  void OnStockValueEntered(ROWCOL row, ROWCOL column);
  void OnStockRowChanged(ROWCOL row);
  void RestoreStockValue(ROWCOL row, ROWCOL column);
  // Mold cost 4 decimals, scrap rate and wall thickness 1.
  static int StockDecimals(ROWCOL column) { return column == 1 ? 4 : 1; }
  CString StockCellText(double value, ROWCOL column) const;

  mteCastingMaterialGrid& GetGrid() { return m_castingGrid; }
  CastingGrid* GetStockGrid() const { return m_pStockGrid; }

 protected:
  void SubscribeStock(bool on) override;
  mteGridBase* StockGrid() const override;
  void TakeStockGrid(mteStockDataDlg& panel) override;

  mteCastingMaterialGrid m_castingGrid;
  CastingGrid* m_pStockGrid = nullptr;
};

}  // namespace Weldment::Machining
