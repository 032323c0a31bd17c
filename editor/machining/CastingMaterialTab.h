// The casting material page of a machining template: the casting stock data (mold cost, scrap rate, wall
// thickness) above the export/update panel, the filter bar (class, material) and the casting materials
// with their costs.
#pragma once

#include <memory>

#include "MoldMaterialTab.h"
#include "materials/mteCastingMaterialGrid.h"

namespace Weldment {
class CastingGrid;
}  // namespace Weldment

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

  UINT GetDialogId() override { return kDialogId; }
  void OnGeneralSettingsApplied(const mvmTemplateInfo& info) override;

  // --- Stock grid ---
  void FillStockGrid() override;
  void OnStockValueEntered(ROWCOL row, ROWCOL column);
  void OnStockRowChanged(ROWCOL row);
  void RestoreStockValue(ROWCOL row, ROWCOL column);
  // Mold cost 4 decimals, scrap rate and wall thickness 1.
  static int StockDecimals(ROWCOL column) { return column == 1 ? 4 : 1; }
  CString StockCellText(double value, ROWCOL column) const;

  mteCastingMaterialGrid& GetGrid() { return m_castingGrid; }
  mteStockDataDlg* GetStockPanel() const { return m_pStockPanel.get(); }
  CastingGrid* GetStockGrid() const { return m_pStockGrid; }

 protected:
  UINT GridItemId() const override { return kGridId; }
  void CreateStockPanel() override;
  void SubscribeStock(bool on) override;
  mteGridBase* StockGrid() const override;
  CWnd* StockPanel() const override;

  mteCastingMaterialGrid m_castingGrid;
  std::unique_ptr<mteStockDataDlg> m_pStockPanel;
  CastingGrid* m_pStockGrid = nullptr;
};

// The document's page table makes the page and finds its event through these.

}  // namespace Weldment::Machining
