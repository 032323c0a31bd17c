// The stock material page of a machining template: every block, plate (per thickness) and cylinder of the
// template's materials with its cost, under the export/update panel and the filter bar (class, material,
// stock form). Rows are sorted by class name; the last row is the entry row.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "costingDelegateDefine.h"
#include "grid/mteFilterBar.h"
#include "materials/mteMachiningStockMaterialGrid.h"
#include "materials/mteStockMaterialUIData.h"
#include "mteMaterialPageRows.h"
#include "pages/mteMachiningTab.h"

namespace Weldment {
class MaterialInterface;
class mteExportOrUpdateMaterialNewDlg;
}  // namespace Weldment

namespace Weldment::Machining {

class StockMaterialTab : public mteMachiningTab {
  DECLARE_DYNAMIC(StockMaterialTab)

 public:
  static constexpr UINT kDialogId = 4021;
  static constexpr UINT kGridId = 4025;
  static constexpr UINT kTitleText = 4316;
  // Filter ids of the bar.
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  static constexpr int kStockFormFilter = 4;
  // Stock forms (StockType.stock_type) and their texts; 0 is "no filter".
  static constexpr int kBlock = 1;
  static constexpr int kPlate = 2;
  static constexpr int kCylinder = 3;
  static constexpr UINT kTextNoFilter = 4078;
  static constexpr UINT kTextBlock = 4134;
  static constexpr UINT kTextCylinder = 4135;
  static constexpr UINT kTextPlate = 4136;
  static constexpr UINT kTextOtherSolid = 4353;
  // Heights of the panel and the filter bar (96-DPI pixels).
  static constexpr int kStripHeight = 30;

  StockMaterialTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                   HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~StockMaterialTab() override;

  // Raised after every row scan: the document updates its saving state.
  costingDelegateDefine::delegate<void()> StateChanged;

  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  mteFiltersGrid* GetMainGrid() override { return &m_mainGrid; }
  void UpdateRowEditability(ROWCOL row) override;
  void ApplyFilters() override;
  void ScanRowAttributes() override;
  void RebuildFilterLists(int reset) override;

  // --- Loading ---
  void LoadRows();
  void FillRow(ROWCOL row, const mteStockMaterialUIData& record);
  // The row's record (null for the entry row and rows without one) and the material the material
  // manager knows it by (null when it knows none).
  MaterialInterface* GetRowRecord(ROWCOL row, std::optional<mteStockMaterialUIData>& record);
  // False for a row whose record names a material the databases no longer know; otherwise whether the
  // class and material cells both carry their objects.
  bool HasValidMaterial(ROWCOL row);
  const std::vector<mteStockMaterialUIData>& GetRowRecords() const { return m_records; }

  // --- Filters ---
  void CreateFilterCombos();
  mteFilterCombobox* GetFilterCombo(int filterId) const;
  void FillClassFilter();
  void FillMaterialFilter(int classId);
  void RefillMaterialFilter();
  void RefillStockTypeFilter();
  void RefillFilter(int filterId);
  mteFilterChoices ReadFilterChoices() const;

  // --- Texts ---
  void InitStockTypeNames();
  void InitStockTypeIds();
  int GetStockTypeByName(const CString& text) const;
  CString GetStockTypeName(int code) const;
  CString GetClassDisplayText(const CString& databaseName, const CString& className) const;
  static CString FormatFixed(double value, int decimals);
  static CString GetFilterComboText(mteFilterCombobox* pCombo);

  // 1 when no mill, drill, turning, cut or library-feature cost row prices the row's material (or the row
  // has no record, or the page no template): only then may its class, material and user name change.
  int IsMaterialUnused(ROWCOL row);

  // --- Checks and updates after a row was written ---
  // Shows the message of a row check code and puts the row back (the entry row emptied, a stored row
  // rewritten from its record); a code the page does not list does nothing. Only while the page is active.
  void ReportRowCheckFailure(int code, ROWCOL row);
  // A row record of the same material (material name, compared exactly) and stock form: 4 block,
  // 5 cylinder, 3 plate of exactly that thickness; 0 for none. Stock forms go by the template's ids.
  int IsDuplicateBlock(const mteStockMaterialUIData& record);
  int IsDuplicateCylinder(const mteStockMaterialUIData& record);
  int IsDuplicatePlate(const mteStockMaterialUIData& record);
  // Rewrites a stored row from its record.
  void RevertRow(ROWCOL row);
  // Every other plate row showing the old thickness takes the new one (its record too).
  void PropagateValueChange(double newValue, double oldValue, ROWCOL editedRow);
  // Whether no plate material of the template has two equal thicknesses among `plates`.
  bool HasUniquePlateThicknesses(const std::vector<mtePlateKey>& plates);
  // The plates of the template.
  void CollectPlateKeys(std::vector<mtePlateKey>& keys);
  // One key per selected row taking a value: the values in turn, restarting after the last; a stored
  // row without a record takes none.
  void CollectPastedPlateKeys(std::vector<mtePlateKey>& keys, const std::vector<double>& values,
                              const std::vector<ROWCOL>& selectedRows);
  // Whether pasting the values into the thickness cells of the rows keeps every plate material's
  // thicknesses apart; refused while the stock-form filter shows blocks or cylinders, and for one value
  // pasted over several rows and columns.
  int TestPastedThicknesses(const std::vector<double>& values, const std::vector<ROWCOL>& selectedRows,
                            size_t selectedColumns);

  mteMachiningStockMaterialGrid& GetGrid() { return m_mainGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteExportOrUpdateMaterialNewDlg* GetPanel() const { return m_pPanel.get(); }

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  void LayoutChildren(const CRect& panel);
  void OnFilterChanged(int filterId);
  void Subscribe(bool on);
  // The update button works only on the unfiltered table.
  void UpdatePanelButtons();

  std::map<int, CString> m_stockTypeNames;
  std::map<CString, int> m_stockTypeIds;
  mteMachiningStockMaterialGrid m_mainGrid;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_pPanel;
  mteFilterBar m_filterBar;
  std::vector<mteStockMaterialUIData> m_records;
  bool m_subscribed = false;

  DECLARE_MESSAGE_MAP()
};

// The document's page table makes the page and finds its event through these.
mteTabBase* CreateStockMaterialTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                                   HINSTANCE hLanguage, HINSTANCE hLibrary, UINT dialogId);
costingDelegateDefine::delegate<void()>* StockMaterialStateEvent(mteTabBase* page);

}  // namespace Weldment::Machining
