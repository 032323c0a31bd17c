// The plastic material page of a machining template: the plastic stock data (one row per mold style and
// the default runner) above the export/update panel, the filter bar (class, material) and the plastic
// materials. This is its set-up; the material rows' loading, combos and checks come with the shared
// material page handlers and are empty until then.
#pragma once

#include <memory>

#include "MachiningTemplateInterface.h"
#include "costingDelegateDefine.h"
#include "grid/mteFilterBar.h"
#include "materials/mtePlasticMaterialGrid.h"
#include "pages/mteMachiningTab.h"

namespace Weldment {
class PlasticGrid;
class mteExportOrUpdateMaterialNewDlg;
class mteStockDataDlg;
}  // namespace Weldment

namespace Weldment::Machining {

class PlasticMaterialTab : public mteMachiningTab {
  DECLARE_DYNAMIC(PlasticMaterialTab)

 public:
  static constexpr UINT kDialogId = 4055;
  static constexpr UINT kGridId = 4160;
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  // The export panel's strip mode.
  static constexpr int kStripMode = -1;

  PlasticMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                     HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~PlasticMaterialTab() override;

  // Raised at the end of each row scan: the document updates its saving state.
  costingDelegateDefine::delegate<void()> StateChanged;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  mteFiltersGrid* GetMainGrid() override { return &m_grid; }

  // --- Rows, filters and checks of the shared material page handlers (empty until they come) ---
  void LoadRows() {}
  void CreateFilterCombos() {}
  void OnCellValueEntered(ROWCOL, ROWCOL) {}
  void OnCellFinished(ROWCOL, ROWCOL) {}
  void OnRowDeleting(ROWCOL, BOOL) {}
  void OnRowsDeleted() {}
  void OnMaterialFilterApplied(const CString&) {}
  void OnFilterChanged(int) {}
  void OnExportMaterials() {}
  void OnImportMaterials() {}

  // --- Stock grid ---
  void FillStockGrid();
  void OnStockValueEntered(ROWCOL, ROWCOL) {}
  // Stores the mold style of the row as one undo step.
  void OnStockDataEdited(ROWCOL row);
  // Row 1 makes runner 1 the default, row 2 runner 2, any other row none (0); one undo step.
  void OnDefaultRunnerClicked(ROWCOL row);
  static int32_t RunnerOfRow(ROWCOL row) { return row == 1 || row == 2 ? static_cast<int32_t>(row) : 0; }
  void OnUndo();

  mtePlasticMaterialGrid& GetGrid() { return m_grid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteExportOrUpdateMaterialNewDlg* GetPanel() const { return m_pPanel.get(); }
  mteStockDataDlg* GetStockPanel() const { return m_pStockPanel.get(); }
  PlasticGrid* GetStockGrid() const { return m_pStockGrid; }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  void OnDestroy();
  // The subscriptions WM_DESTROY removes: every material grid event but the material filter's, the filter
  // bar's change and the stock grid's.
  void SubscribeRemovable(bool on);

  mtePlasticMaterialGrid m_grid;
  std::unique_ptr<mteStockDataDlg> m_pStockPanel;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_pPanel;
  mteFilterBar m_filterBar;
  PlasticGrid* m_pStockGrid = nullptr;
  bool m_subscribed = false;

  DECLARE_MESSAGE_MAP()
};

}  // namespace Weldment::Machining
