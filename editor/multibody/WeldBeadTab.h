// The weld bead page of a multibody template: the weld methods with their rates and the default method
// above, the weld beads (category, type and method from the host's catalogue and the template, a size and
// a cost per length) below under three filters, and the beads' workbook exchange. Every accepted row is
// written at once with an undo point; rows find their records by the id they carry.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "TemplateErrorException.h"
#include "WeldmentTab.h"
#include "grid/mteFilterBar.h"
#include "process/mteWeldBeadsMainGrid.h"
#include "process/mteWeldBeadsOperationGrid.h"

namespace Weldment {

class mteExportOrUpdateMaterialNewDlg;
class mteFilterCombobox;
class mteGridCmb;

// What a weld bead import does with the sheet rows, decided without the page.
struct WeldBeadImportOutcome {
  std::vector<WeldmentBeadInfo> updated;  // page beads with their new cost
  std::vector<WeldmentBeadInfo> added;    // one per key, the later sheet row's cost kept
  std::vector<int> rejected;              // sheet row numbers, counting from 2
};

class WeldBeadTab : public WeldmentTab {
  DECLARE_DYNAMIC(WeldBeadTab)

 public:
  static constexpr UINT kDialogId = 4060;
  static constexpr int kMethodGridId = 4164;
  static constexpr int kBeadGridId = 4165;
  static constexpr int kCategoryFilter = 1;
  static constexpr int kTypeFilter = 2;
  static constexpr int kMethodFilter = 3;
  // The warning before a weld method that beads use is deleted, with its beads ("%d" their number).
  static constexpr UINT kTextMethodInUse = 33243;

  WeldBeadTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
              HINSTANCE hLibraryResources);
  ~WeldBeadTab() override;

  UINT GetDialogId() override { return kDialogId; }
  void FillGrids() override;
  void UpdateRowEditability(ROWCOL row) override;
  void UpdateAllRowsEditability() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void RebuildFilterLists(int reset) override;

  mteWeldBeadsOperationGrid& GetMethodGrid() { return m_methodGrid; }
  mteWeldBeadsMainGrid& GetBeadGrid() { return m_beadGrid; }
  mteExportOrUpdateMaterialNewDlg* GetPanel() const { return m_pPanel.get(); }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteFilterCombobox* GetFilterCombo(int filterId) const;
  // The filter's text; empty when it shows item 0 (no filter).
  CString GetFilterText(int filterId) const;
  const std::vector<WeldmentBeadInfo>& GetBeadRows() const { return m_beadRows; }
  const std::map<CString, std::vector<CString>>& GetTypeCatalogue() const { return m_types; }

  // --- Weld method grid ---
  void FillMethodGrid();
  void CheckMethodRowComplete(ROWCOL row);
  void OnMethodCellValueEntered(ROWCOL row, ROWCOL column);
  void OnMethodComboClosed(mteGridCmb* combo);
  void FillDistributionList(mteGridCmb* combo);
  void StoreMethodRow(ROWCOL row, int flag);
  void OnDefaultMethodChosen(ROWCOL row);
  void OnMethodRowDeleting(ROWCOL row, BOOL flag);
  void OnMethodRowsDeleted();

  // --- Weld bead grid ---
  void FillCategoryList(mteGridCmb* combo);
  void FillTypeList(mteGridCmb* combo);
  void FillMethodList(mteGridCmb* combo);
  void OnBeadComboClosed(WPARAM wParam, LPARAM lParam);
  void OnBeadCellValueEntered(ROWCOL row, ROWCOL column);
  void OnBeadEditEnded(ROWCOL row, ROWCOL column);
  void OnEntryRowAdded();
  void ClearEntryRow();
  void OnBeadRowDeleting(ROWCOL row, BOOL flag);
  void OnBeadRowsDeleted();
  void StoreBeadRow(ROWCOL row, int flag);
  void RestoreBeadRow(ROWCOL row);
  void OnUndo();

  // --- Filters ---
  void RebuildCategoryList();
  void RebuildTypeList();
  void RebuildMethodList();
  void OnFilterChanged(int filterId);

  // --- Workbook exchange ---
  void ExportBeads();
  void ImportBeads();
  bool ExportBeadsTo(const CString& path, CString& message);
  CString ImportBeadsFrom(const CString& path, const SheetChooser& chooseSheet);
  void RefreshImportHighlights();
  // Reads an update sheet's rows and writes what they change.
  ImportCounts ReadBeadSheet(mvuExcelWorkbook& book);
  const std::vector<ROWCOL>& GetUpdatedRows() const { return m_updatedRows; }
  const std::vector<ROWCOL>& GetAddedRows() const { return m_addedRows; }
  // 0 when a sheet bead may be added; 1 unknown category, 2 unknown type of the category, 3 no weld
  // method of that name (method id 0), 4 a negative size, 5 a negative cost.
  static int CheckNewBead(const WeldmentBeadInfo& bead, const std::map<CString, std::vector<CString>>& types);
  static WeldBeadImportOutcome ClassifyImportedBeads(const std::vector<WeldmentBeadInfo>& pageBeads,
                                                     const std::vector<WeldmentBeadInfo>& imported,
                                                     const std::map<CString, std::vector<CString>>& types);

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void iSubscribe(bool on);
  void iCreateFilterCombos();
  void iLayOut();
  void iEmptyGrids();
  void iRefillAfterError(const TemplateErrorException& error, const CString& what);
  std::optional<WeldmentBeadInfo> iReadBeadRow(ROWCOL row);
  const WeldmentBeadInfo* iBeadOfRow(ROWCOL row) const;
  int iCheckBeadRow(ROWCOL row, ROWCOL column, bool duplicateCheck);
  bool iIsBeadRowChanged(ROWCOL row);
  void iCheckAndCommit(ROWCOL row, ROWCOL column, bool duplicateCheck);
  void iCommitBeadRow(ROWCOL row);
  void iReportBeadRowProblem(int code, ROWCOL row);
  bool iChooseInCombo(mteGridCmb* combo, ROWCOL row, ROWCOL column, bool category);
  void iUpdatePanelButtons();
  // The method's name as the last fill read it; valid until the next fill.
  const CString& iMethodName(int32_t id) const;
  void iPaintHighlights();
  // Which key columns (1 to 3) a chosen filter makes static, read once for a walk over the rows.
  using FilteredColumns = std::array<bool, 4>;
  FilteredColumns iReadFilteredColumns() const;
  void iApplyRowEditability(ROWCOL row, const FilteredColumns& filtered);
  bool iHasEditableCombo(ROWCOL row, ROWCOL column, WORD control) const;

  mteWeldBeadsMainGrid m_beadGrid;
  mteWeldBeadsOperationGrid m_methodGrid;
  std::map<CString, std::vector<CString>> m_types;
  mteFilterBar m_filterBar;
  std::unique_ptr<mteExportOrUpdateMaterialNewDlg> m_pPanel;
  std::vector<WeldmentBeadInfo> m_beadRows;  // the beads the bead grid shows, with their ids
  std::map<int32_t, CString> m_methodNames;  // read once per fill
  // While a fill adds its entry row: m_methodNames holds every method, in the template's order (by id).
  bool m_methodNamesOfFill = false;
  std::vector<WeldmentBeadInfo> m_updatedBeads;
  std::vector<WeldmentBeadInfo> m_addedBeads;
  std::vector<ROWCOL> m_updatedRows;
  std::vector<ROWCOL> m_addedRows;
  std::vector<int> m_rejectedSheetRows;
  bool m_subscribed = false;
};

}  // namespace Weldment
