// The bend page of a sheet-metal template: the bend methods (operations of type 4) and the hem methods
// (type 8) side by side, each with a setup cost and distribution and one default of its kind; below a
// filter bar the cost of each bend and hem per material class, material, thickness and operation. A new
// cost row can only name a combination that has no cost yet and whose material has a material cost; every
// user action is one undo step.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "SheetMetalCostRows.h"
#include "SheetMetalTemplateFailure.h"
#include "costingDelegateDefine.h"
#include "grid/mteFilterBar.h"
#include "mvcOperationCostKey.h"
#include "mvcOperationInfo.h"
#include "pages/mteCostingTab.h"
#include "sheetmetal/mteBendsMainGrid.h"
#include "sheetmetal/mteBendsMethodGrid.h"
#include "sheetmetal/mteHemMethodGrid.h"

namespace Weldment {
class mteCellArrayClipboardData;
}

namespace Weldment::SheetMetal {

// The cost grid of the bend page: its cost cells are checked by the page, which names what is wrong with a
// typed text.
class BendCostGrid : public mteBendsMainGrid {
 public:
  using mteBendsMainGrid::mteBendsMainGrid;
  BOOL OnValidateCell(ROWCOL row, ROWCOL col) override;
};

// The bend and hem method grids; a refill ends the edit a distribution pick began, so that the next edit
// is the user's own.
class BendMethodGrid : public mteBendsMethodGrid {
 public:
  using mteBendsMethodGrid::mteBendsMethodGrid;
  void ForgetCloseUp() { m_closeUp = 0; }
  // A paste reports each row it wrote; these frame them, so that the page closes one undo step.
  costingDelegateDefine::delegate<void()> PasteStarted;
  costingDelegateDefine::delegate<void()> PasteFinished;
  void PasteBlock(const mteCellArrayClipboardData& block) override {
    PasteStarted();
    mteBendsMethodGrid::PasteBlock(block);
    PasteFinished();
  }
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override {
    PasteStarted();
    mteBendsMethodGrid::PasteValue(block, format);
    PasteFinished();
  }
};

class HemMethodGrid : public mteHemMethodGrid {
 public:
  using mteHemMethodGrid::mteHemMethodGrid;
  void ForgetCloseUp() { m_closeUp = 0; }
  // A paste reports each row it wrote; these frame them, so that the page closes one undo step.
  costingDelegateDefine::delegate<void()> PasteStarted;
  costingDelegateDefine::delegate<void()> PasteFinished;
  void PasteBlock(const mteCellArrayClipboardData& block) override {
    PasteStarted();
    mteHemMethodGrid::PasteBlock(block);
    PasteFinished();
  }
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override {
    PasteStarted();
    mteHemMethodGrid::PasteValue(block, format);
    PasteFinished();
  }
};

class BendTab : public mteCostingTab {
  DECLARE_DYNAMIC(BendTab)

 public:
  static constexpr UINT kDialogId = 4008;
  static constexpr UINT kMainGridId = 4010;
  static constexpr UINT kBendGridId = 4008;
  static constexpr UINT kHemGridId = 4009;
  static constexpr int kClassFilter = 1;
  static constexpr int kMaterialFilter = 2;
  static constexpr int kThicknessFilter = 3;
  static constexpr int kOperationFilter = 4;
  static constexpr int32_t kBendType = 4;
  static constexpr int32_t kHemType = 8;
  static constexpr COLORREF kRowCopiedColour = 0xFACE87;
  static constexpr COLORREF kRowModifiedColour = 0x90EE90;

  BendTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate, HINSTANCE hLanguageResources,
          HINSTANCE hLibraryResources, int copyAs = 0, int modify = 0);
  ~BendTab() override;

  void FillGrids() override;
  UINT GetDialogId() override { return kDialogId; }
  void UpdateRowEditability(ROWCOL row) override;
  void UpdateAllRowsEditability() override;
  void ApplyFilters() override;
  void GetUpperGridRect(CRect& rect) override;
  void GetLowerGridRect(CRect& rect) override;
  void RebuildFilterLists(int reset) override;

  BendCostGrid& GetMainGrid() { return m_mainGrid; }
  BendMethodGrid& GetBendMethodGrid() { return m_bendMethodGrid; }
  HemMethodGrid& GetHemMethodGrid() { return m_hemMethodGrid; }
  mteFilterBar& GetFilterBar() { return m_filterBar; }
  mteFilterCombobox* GetFilter(int filterId) const;
  const std::vector<OperationCostRow>& GetCostRows() const { return m_costRows; }
  CString GetBendDistributionText(int32_t value) const;
  CString GetHemDistributionText(int32_t value) const;

  // --- Key cells of the cost rows ---
  // Which key parts of a row differ from its stored key: 1 material, 2 thickness, 4 operation; all three for
  // the entry row, none for a row without a stored key.
  int GetChangedKeyParts(ROWCOL row) const;
  bool IsRowKeyChanged(ROWCOL row) const { return GetChangedKeyParts(row) != 0; }
  // Puts back in a stored row the key part of column `col` (1-4) as the template holds it; column 2 brings
  // the class back too.
  virtual void RestoreKeyCell(ROWCOL row, ROWCOL col);
  void ResetEntryRowColumn(ROWCOL col);
  bool RowCostExists(ROWCOL row);
  bool IsMainRowComplete(ROWCOL row);

  // --- Copy as and modify (commands 33054, 33055) ---
  void CopyAsSelectedRows(int copyAs, int modify);
  // The selected rows with ids in all four key cells, the entry row left out, with their loaded costs and
  // their grid row in the last field.
  std::vector<OperationCostRow> CollectSelectedRows();
  const OperationCostRow& GetCopySummary() const { return m_copySummary; }
  int HighlightRowsByKeys(const std::vector<mvcOperationCostKey>& keys, COLORREF colour);

 protected:
  std::optional<mrv::res::DialogLayout> LoadLayout() const override;
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void SubscribeMainGrid(bool on);
  void SubscribeMethodGrids(bool on);
  void CreateFilterCombos();
  void LayoutGrids();
  void ReadSettings();
  bool IsCopyPage() const { return m_isCopyAs != 0 || m_isModify != 0; }

  // --- Loading ---
  void FillMainGrid();
  void FillBendMethodGrid();
  void FillHemMethodGrid();
  template <class Grid>
  void FillMethodGrid(Grid& grid, int32_t type);
  void AddMainGridRows(int32_t types);
  CString FormatThickness(const CString& stored) const;
  CString FormatValue(double value) const { return FormatCostValue(value, 4, m_separator); }

  // --- Filters ---
  int32_t FilterData(int filterId) const;
  int32_t GetOperationType(int32_t operationId);
  // The operation types a new row may name: the filter's operation's type, or bends and hems.
  std::vector<int32_t> OfferedTypes();
  void OnFilterChanged(int filterId);
  void RefillFilterCombo(int filterId);
  void RefillClassFilter();
  void RefillMaterialFilter();
  void RefillThicknessFilter();
  void RefillOperationFilter();
  bool MethodGridHasRows(mteSheetMetalMethodGrid& grid) const;

  // --- Cost grid: choices ---
  void FillClassChoices(mteGridCmb* pCombo);
  void FillMaterialChoices(mteGridCmb* pCombo, mteGridCmb* pClassCombo);
  void FillThicknessChoices(mteGridCmb* pCombo);
  void FillOperationChoices(mteGridCmb* pCombo);
  void OnMainGridCommand(WPARAM wParam, LPARAM lParam);
  // `hintChosen`: the combo's hint was picked (else the cell or the selection must show it).
  void RestoreCellOnHint(ROWCOL row, ROWCOL col, mteGridCmb* pCombo, bool hintChosen = false);
  void ClearLaterKeyCells(ROWCOL row, ROWCOL col);
  bool IsMaterialOfClass(ROWCOL row);
  // A copy page reacts to a chosen key part; the page itself writes.
  virtual void OnCopyKeyChosen(ROWCOL) {}

  // --- Cost grid: checks and writes ---
  void ValidateMainCell(ROWCOL row, ROWCOL col);
  void OnMainCellEndEdit(ROWCOL row, ROWCOL col);
  void FinishMainRowEdit(ROWCOL row);
  void OnMainRowChanged(ROWCOL row, int refresh);
  // Writes the row under its new key; the row takes the key only once the write succeeded. A template error
  // goes to the caller.
  bool WriteMainRow(ROWCOL row);
  void StoreMainRow(ROWCOL row, int refresh);
  void RestoreMainRow(ROWCOL row);
  void OnMainRowDeleting(ROWCOL row, BOOL byUser);
  void OnMainRowsDeleted();
  void OnCellBlockPasted(const mteCellArrayClipboardData& block);
  void OnValueBlockPasted(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format);
  void PasteIntoSelection(const std::vector<std::vector<CString>>& cells);
  void OnUndo();
  void ShowFailedRowsMessage(std::vector<int> rows);

  // --- Method grids ---
  mteSheetMetalMethodGrid& MethodGrid(int32_t type) {
    return type == kBendType ? static_cast<mteSheetMetalMethodGrid&>(m_bendMethodGrid) : m_hemMethodGrid;
  }
  const std::map<int32_t, CString>& DistributionTexts(int32_t type) const {
    return type == kBendType ? m_bendDistributionTexts : m_hemDistributionTexts;
  }
  int32_t MethodRowId(mteSheetMetalMethodGrid& grid, ROWCOL row) const;
  void ValidateMethodCell(int32_t type, ROWCOL row, ROWCOL col);
  void StoreMethodRow(int32_t type, ROWCOL row);
  void OnMethodNameChanged(int32_t type, ROWCOL row);
  void OnSetupCostChanged(int32_t type, ROWCOL row);
  void OnDefaultChosen(int32_t type, ROWCOL row);
  void OnMethodRowDeleting(int32_t type, ROWCOL row, BOOL byUser);
  void OnMethodRowsDeleted();
  void FillDistributionChoices(int32_t type, mteGridCmb* pCombo);
  void OnMethodPasteStarted();
  void OnMethodPasteFinished();
  void ReloadMethodsAndCosts();
  // Event-bound twins of the method handlers, one per grid.
  void StoreBendMethodRow(ROWCOL row) { StoreMethodRow(kBendType, row); }
  void StoreHemMethodRow(ROWCOL row) { StoreMethodRow(kHemType, row); }
  void OnBendMethodNameChanged(ROWCOL row) { OnMethodNameChanged(kBendType, row); }
  void OnHemMethodNameChanged(ROWCOL row) { OnMethodNameChanged(kHemType, row); }
  void OnBendSetupCostChanged(ROWCOL row) { OnSetupCostChanged(kBendType, row); }
  void OnHemSetupCostChanged(ROWCOL row) { OnSetupCostChanged(kHemType, row); }
  void OnDefaultBendChosen(ROWCOL row) { OnDefaultChosen(kBendType, row); }
  void OnDefaultHemChosen(ROWCOL row) { OnDefaultChosen(kHemType, row); }
  void OnBendMethodRowDeleting(ROWCOL row, BOOL byUser) { OnMethodRowDeleting(kBendType, row, byUser); }
  void OnHemMethodRowDeleting(ROWCOL row, BOOL byUser) { OnMethodRowDeleting(kHemType, row, byUser); }
  void ValidateBendMethodCell(ROWCOL row, ROWCOL col) { ValidateMethodCell(kBendType, row, col); }
  void ValidateHemMethodCell(ROWCOL row, ROWCOL col) { ValidateMethodCell(kHemType, row, col); }
  void FillBendDistributionChoices(mteGridCmb* pCombo) { FillDistributionChoices(kBendType, pCombo); }
  void FillHemDistributionChoices(mteGridCmb* pCombo) { FillDistributionChoices(kHemType, pCombo); }
  void OnCopyAsCommand() { CopyAsSelectedRows(1, 0); }
  void OnModifyCommand() { CopyAsSelectedRows(0, 1); }

  // --- Errors ---
  // Runs an edit; a template error is shown once, naming the template and the row, and the page is read
  // again. False when the edit failed.
  template <class Edit>
  bool Guarded(ROWCOL row, Edit edit);
  void ReloadAfterError();
  void ShowCellMessage(mteGridBase& grid, UINT messageId);

  std::vector<OperationCostRow> m_copyRows;
  OperationCostRow m_copySummary;
  BendCostGrid m_mainGrid;
  BendMethodGrid m_bendMethodGrid;
  HemMethodGrid m_hemMethodGrid;
  mteFilterBar m_filterBar;
  std::map<int32_t, CString> m_bendDistributionTexts;
  std::map<CString, int32_t> m_bendDistributionIds;
  std::map<int32_t, CString> m_hemDistributionTexts;
  std::map<CString, int32_t> m_hemDistributionIds;
  // The cost rows as loaded, one per data row of the main grid in grid order.
  std::vector<OperationCostRow> m_costRows;
  int m_isCopyAs = 0;
  int m_isModify = 0;
  int m_units = 1;
  CString m_separator = u".";
  bool m_mainSubscribed = false;
  bool m_methodsSubscribed = false;
  // The cost the user typed or pasted into a row, not written yet: never one read back from a rounded cell.
  std::map<ROWCOL, double> m_typedCosts;
  // Deletions in progress: how many records went, so that the action closes one undo step.
  int m_removedCosts = 0;
  int m_removedMethods = 0;
  bool m_reloadPending = false;
  // While a method-grid paste runs: its setup costs are written without undo points; whether one was.
  bool m_methodPaste = false;
  bool m_methodPasteWrote = false;
};

// Shared by the page's source files.
template <class Edit>
inline bool BendTab::Guarded(ROWCOL row, Edit edit) {
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure(edit);
  if (!failure) return true;
  CString where = GetTitle();
  if (row != 0) where.AppendFormat(u", %u", static_cast<unsigned>(row));
  ShowTemplateError(this, m_hLanguageResources, m_pTemplate, where, *failure);
  ReloadAfterError();
  return false;
}

}  // namespace Weldment::SheetMetal
