// The 3D printing page of a machining template: the additive stock data (structural material cost, percent
// infill, wall thickness) above the export/update panel, the filter bar (class, material) and the additive
// materials with their cooling time per layer and cost, in the template's order. The page raises no change
// event: the document's save state follows the template's own record of edits.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "MachiningTemplateInterface.h"
#include "costingDelegateDefine.h"
#include "grid/mteFilterBar.h"
#include "materials/mteMaterialUIData.h"
#include "materials/mteThreeDPrintingMaterialGrid.h"
#include "mteMaterialListTransfer.h"
#include "mteMaterialPageRows.h"
#include "pages/mteMachiningTab.h"

class mvuExcelWorkbook;

namespace Weldment {
class ThreeDPrintingGrid;
class mteExportOrUpdateMaterialNewDlg;
struct mteMaterialPageParts;
class mteStockDataDlg;
}  // namespace Weldment

namespace Weldment::Machining {

class ThreeDPrintingTab : public mteMachiningTab {
  DECLARE_DYNAMIC(ThreeDPrintingTab)

 public:
  static constexpr UINT kDialogId = 4057;
  static constexpr UINT kGridId = 4162;
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  static constexpr int kAdditiveBodyKind = 6;
  static constexpr UINT kTextNoFilter = 4078;
  static constexpr UINT kTextNameTaken = 4312;
  static constexpr UINT kTextStockNotANumber = 33000;
  static constexpr UINT kTextStockOutOfRange = 32984;
  static constexpr int kStripHeight = 30;
  // Row check code of a material the template already holds under the row's user name.
  static constexpr int kDuplicateMaterial = 9;

  ThreeDPrintingTab(CWnd* pParent, const CString& title, MachiningTemplateInterface* pTemplate,
                    HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~ThreeDPrintingTab() override;

  // The document binds its saving state to it; this page never raises it.
  costingDelegateDefine::delegate<void()> StateChanged;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  mteFiltersGrid* GetMainGrid() override { return &m_grid; }
  void UpdateRowEditability(ROWCOL row) override;
  void ApplyFilters() override;
  void RebuildFilterLists(int reset) override;
  void OnGeneralSettingsApplied(const mvmTemplateInfo& info) override;

  // --- Rows ---
  void LoadRows();
  void FillRow(ROWCOL row, const mteAdditiveMaterialUIData& record);
  std::optional<mteAdditiveMaterialUIData> GetRowRecord(ROWCOL row) const;
  const std::vector<mteAdditiveMaterialUIData>& GetRowRecords() const { return m_records; }
  // The row as the cells show it (names and user name); nothing without both the class and the material.
  void ReadRowRecord(ROWCOL row, mteAdditiveMaterialUIData& record);
  int32_t GetMaterialId(const mteAdditiveMaterialUIData& record);
  // 9 when the template holds additive data of the record's material and every such record carries the
  // record's user name (or the row is not stored yet), else 0.
  int IsDuplicateMaterial(const mteAdditiveMaterialUIData& record);
  // Writes a stored row as one undo step: only the values the user changed replace the row's record. A
  // template error is reported once with the template and the row, and the row shows its record again.
  bool CommitRow(ROWCOL row, int notify);
  // The other stored rows of the old record's material take the written record: the template writes every
  // row of a library material at once, so they now hold what the edited row holds.
  void RefreshRowsOfMaterial(const mteAdditiveMaterialUIData& newRecord, const mteAdditiveMaterialUIData& oldRecord,
                             ROWCOL editedRow);

  // --- Filters ---
  mteFilterCombobox* GetFilterCombo(int filterId) const;
  void FillClassFilter();
  void RefillMaterialFilter();
  void OnFilterChanged(int filterId);
  mteFilterChoices ReadFilterChoices() const;

  // --- Material grid events ---
  void OnCellValueEntered(ROWCOL row, ROWCOL column);
  void OnCellFinished(ROWCOL row, ROWCOL column);
  void OnRowDeleting(ROWCOL row, BOOL byUser);
  void OnRowsDeleted();
  void OnUndo();

  // --- Stock data grid: 1 structural material cost, 2 percent infill, 3 wall thickness ---
  void FillStockDataGrid();
  void OnStockDataCellValidate(ROWCOL row, ROWCOL column);
  // Stores the stock data row as one undo step; a cell still showing its stored value keeps it.
  void OnStockDataEdited(ROWCOL row);
  void RestoreStockDataCell(ROWCOL row, ROWCOL column);

  // --- Export/update panel ---
  void SetListTransfer(mteMaterialListTransfer* transfer) { m_pTransfer = transfer; }
  void OnExportMaterials();
  void OnImportMaterials();

  // --- Workbook exchange (the transfer chooses the files) ---
  static constexpr UINT kTextClassHeader = 4045, kTextMaterialHeader = 4044, kTextUserNameHeader = 4046,
                        kTextCoolingHeader = 32999, kTextCostHeader = 4073, kTextHeaderFont = 32912,
                        kTextMassMetric = 33047, kTextMassImperial = 33048, kTextUpdatedRows = 33017,
                        kTextNewRows = 33016, kTextRejectedBefore = 33002, kTextRejectedAfter = 33003;
  // Writes the rows' records into a new workbook at the path: texts as text cells, numbers as number
  // cells at full precision. False with the workbook's message when it cannot be written.
  bool ExportMaterials(const CString& path, CString& message);
  // Reads the workbook (opened read-only): a row naming a material of the page (same names and cooling
  // time) with another cost updates it; a row whose names are the page's with another cooling time is
  // refused (an update changes costs only); a complete row of a material the databases know is added once
  // (the later cost kept); any other row is refused. One undo step; a template failure takes every change
  // back and is reported. Answers the summary (empty when nothing was read).
  CString ImportMaterials(const CString& path, const std::function<int(const std::vector<CString>&)>& chooseSheet);
  CString ImportSummary(size_t updated, size_t added, const std::vector<int>& rejected) const;
  void MarkPendingRows();
  const std::vector<ROWCOL>& GetUpdatedRows() const { return m_updatedRows; }
  const std::vector<ROWCOL>& GetNewRows() const { return m_newRows; }
  const CString& GetExportFolder() const { return m_exportFolder; }
  void SetExportFolder(const CString& folder) { m_exportFolder = folder; }
  CString PageText(UINT id) const { return LoadText(id); }

  mteThreeDPrintingMaterialGrid& GetGrid() { return m_grid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteExportOrUpdateMaterialNewDlg* GetPanel() const { return m_pPanel.get(); }
  mteStockDataDlg* GetStockPanel() const { return m_pStockPanel.get(); }
  ThreeDPrintingGrid* GetStockGrid() const { return m_pStockGrid; }

 protected:
  friend struct ::Weldment::mteMaterialPageParts;
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  void OnDestroy();
  void OnSize(UINT nType, int cx, int cy);
  void Subscribe(bool on);
  void CreateFilterCombos();
  void RevertRow(ROWCOL row);
  // The user's number of a cell: the loaded value while the cell still shows it with `decimals`.
  double ChangedNumber(const CString& text, double loaded, int decimals) const;
  static const mteMaterialPageRow& Page() { return MaterialPageRow(mteMaterialPageKind::ThreeDPrinting); }

  mteThreeDPrintingMaterialGrid m_grid;
  mteFilterBar m_filterBar;
  std::vector<mteAdditiveMaterialUIData> m_records;
  std::unique_ptr<mteStockDataDlg> m_pStockPanel;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_pPanel;
  ThreeDPrintingGrid* m_pStockGrid = nullptr;
  std::unique_ptr<mteMaterialListTransfer> m_pOwnTransfer;
  mteMaterialListTransfer* m_pTransfer = nullptr;
  CString m_exportFolder;
  bool m_subscribed = false;
  int m_deletedRows = 0;
  std::vector<mteAdditiveMaterialUIData> m_updatedRecords;
  std::vector<mteAdditiveMaterialUIData> m_newRecords;
  std::vector<ROWCOL> m_updatedRows;
  std::vector<ROWCOL> m_newRows;

  DECLARE_MESSAGE_MAP()
};

// The document's page table makes the page and finds its event through these.

}  // namespace Weldment::Machining
