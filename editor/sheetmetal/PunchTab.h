// The punch page of a sheet-metal template: the punch tools (operations of type 16) with their setup cost
// and distribution in the upper grid, and below a filter bar the cost of one hit of a tool per material and
// thickness. A new cost row can only name a combination that has no cost yet and whose material has a
// material cost; the key combos offer only such combinations. Each row keeps the record it was loaded
// with, so a store writes only what the user changed; every user action is one undo step.
#pragma once

#include <map>
#include <optional>
#include <tuple>
#include <vector>

#include "grid/mteFilterBar.h"
#include "mvcOperationCostKey.h"
#include "mvcOperationInfo.h"
#include "pages/mteCostingTab.h"
#include "sheetmetal/mteFormingMainGrid.h"
#include "sheetmetal/mteFormingOperationGrid.h"

class TemplateErrorException;

namespace Weldment {
class mteCellArrayClipboardData;
}

namespace Weldment::SheetMetal {

// The cost grid of the punch page. Its cost cells are checked by the page, which names what is wrong with a
// typed cost; the grid's own check would put such a text back without a word.
class PunchCostGrid : public mteFormingMainGrid {
 public:
  using mteFormingMainGrid::mteFormingMainGrid;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
  void OpenToolCombo(ROWCOL row) { OpenKeyCombo(row, 4); }
};

// The tool grid of the punch page; its setup costs are checked by the page for the same reason.
class PunchToolGrid : public mteFormingOperationGrid {
 public:
  using mteFormingOperationGrid::mteFormingOperationGrid;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
};

class PunchTab : public mteCostingTab {
  DECLARE_DYNAMIC(PunchTab)

 public:
  static constexpr UINT kDialogId = 4009;
  static constexpr UINT kCostGridId = 4012;
  static constexpr UINT kToolGridId = 4011;
  static constexpr int32_t kPunchType = 16;
  // Filter ids: the cost grid column each filter sits above.
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  static constexpr int kThicknessFilter = 3;
  static constexpr int kToolFilter = 4;

  PunchTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
           HINSTANCE hLibraryResources);
  ~PunchTab() override;

  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  void UpdateRowEditability(ROWCOL row) override;
  void UpdateAllRowsEditability() override;
  void ApplyFilters() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void RebuildFilterLists(int reset) override;

  mteFormingMainGrid& GetCostGrid() { return m_mainGrid; }
  mteFormingOperationGrid& GetToolGrid() { return m_toolGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteFilterCombobox* GetFilter(int filterId) const;
  // The stored key of a cost row (null for the entry row and rows not yet stored).
  std::optional<mvcOperationCostKey> GetCostRowKey(ROWCOL row) const;

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // What a stored cost row was loaded with: the page writes these back unless the user changed them.
  struct LoadedCost {
    double value = 0.0;
    double extraCost = 0.0;
    int32_t unit = 0;
  };
  using CostKey = std::tuple<int32_t, int32_t, int32_t>;
  static CostKey KeyOf(const mvcOperationCostKey& key) {
    return {key.material_id, key.thickness_id, key.operation_id};
  }

  void Subscribe(bool on);
  void CreateFilters();
  void Layout();
  void ReadSettings();

  // --- Loading ---
  void FillToolGrid();
  void FillMainGrid();
  void LoadCostRows();
  void RefillFilter(int filterId);
  void RefillClassFilter();
  void RefillMaterialFilter();
  void RefillThicknessFilter();
  void RefillToolFilter();
  void OnFilterChanged(int filterId);

  // --- Combination questions ---
  int32_t FilterData(int filterId) const;
  int32_t RowId(ROWCOL row, ROWCOL col) const;
  bool HasRowId(ROWCOL row, ROWCOL col) const;
  bool IsOpen(int32_t classId, int32_t materialId, int32_t thicknessId, int32_t toolId);
  bool CanChooseMaterial(ROWCOL row);
  bool CanChooseThickness(ROWCOL row);
  bool CanChooseTool(ROWCOL row);
  bool IsMaterialOfClass(ROWCOL row);
  bool IsEntryRowComplete(ROWCOL row);

  // --- Cost grid ---
  void FillClassList(mteGridCmb* pCombo);
  void FillMaterialList(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void FillThicknessList(mteGridCmb* pCombo);
  void FillToolList(mteGridCmb* pCombo);
  void OnGridCommand(WPARAM wParam, LPARAM lParam);
  // Answers whether a real choice was taken (not the placeholder).
  bool TakeChoice(mteGridCmb* pCombo, ROWCOL row, ROWCOL col);
  void OnClassChosen(mteGridCmb* pCombo, ROWCOL row);
  void OnMaterialChosen(mteGridCmb* pCombo, ROWCOL row);
  void OnThicknessChosen(mteGridCmb* pCombo, ROWCOL row);
  void OnToolChosen(mteGridCmb* pCombo, ROWCOL row);
  void PrepareKeyCell(ROWCOL row, ROWCOL col);
  void RevertPlaceholderChoice(ROWCOL row, ROWCOL col, mteGridCmb* pCombo, bool hintChosen = false);
  void RestoreCostRowCell(ROWCOL row, ROWCOL col);
  void ResetEntryRowColumn(ROWCOL col);
  void OnValidateCostCell(ROWCOL row, ROWCOL col);
  void OnEndEditing(ROWCOL row, ROWCOL col);
  void OnCostRowChanged(ROWCOL row, int refresh);
  void CommitCostRow(ROWCOL row, ROWCOL col);
  // Writes the row when its key or cost changed; answers whether it wrote (the caller closes the step).
  bool WriteCostRow(ROWCOL row);
  void StoreCostRow(ROWCOL row, int refresh);
  void OnCostRowRemoved(ROWCOL row, BOOL byUser);
  void OnCostRowsDeleted();
  void OnPasteCsv(const mteCellArrayClipboardData& block);
  void OnPasteText(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  void PasteIntoSelection(const std::vector<std::vector<CString>>& cells);

  // --- Tool grid ---
  void FillDistributionList(mteGridCmb* pCombo);
  void OnValidateToolCell(ROWCOL row, ROWCOL col);
  void StoreToolRow(ROWCOL row, int refresh);
  void OnToolRowRemoved(ROWCOL row, BOOL byUser);
  void OnToolRowsDeleted();
  void OnUndo();

  // --- Helpers ---
  CString FormatNumber(double value) const;
  CString FormatThickness(const CString& storedValue) const;
  CString DistributionText(int32_t value) const;
  // Parses a cost text in the template's separator; nothing for a text that is no number.
  std::optional<double> ParseNumber(const CString& text) const;
  void ShowCellMessage(mteGridBase& grid, UINT messageId);
  // Writes a checked number into the cell and the edit that is about to store it, with 4 decimals.
  void WriteCheckedNumber(mteGridBase& grid, ROWCOL row, ROWCOL col, const CString& text);
  void FinishToolEdit(ROWCOL row);
  void PutHintBack(ROWCOL row);
  template <class Edit>
  void Guarded(ROWCOL row, Edit edit);
  void ReloadAfterError();

  PunchCostGrid m_mainGrid;
  PunchToolGrid m_toolGrid;
  mteFilterBar m_filterBar;
  bool m_subscribed = false;
  int m_units = 0;
  CString m_separator = u".";
  std::map<int32_t, CString> m_distributionTexts;
  std::map<CString, int32_t> m_distributionValues;
  // The loaded records: cost rows by key, tools by id.
  std::map<CostKey, LoadedCost> m_loadedCosts;
  std::map<int32_t, mvcOperationInfo> m_loadedTools;
  // Costs typed or pasted into rows and not yet written, by row.
  std::map<ROWCOL, double> m_typedCosts;
  // Deletions in progress: how many records went, so that the action closes one undo step.
  int m_removedCosts = 0;
  int m_removedTools = 0;
  bool m_reloadPending = false;
};

}  // namespace Weldment::SheetMetal
