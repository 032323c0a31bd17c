// The purchased components of a multibody template: a component name, a configuration name and a cost
// per row, an entry row for a new component whose configuration starts as the default text, and the
// colours of an update from a workbook. The page decides what a typed or pasted value may be.
#pragma once

#include <functional>

#include "costingDelegateDefine.h"
#include "grid/mteOperationGrid.h"

namespace Weldment {

class mteGridEdit;

class PurchasedComponentGrid : public mteOperationGrid {
 public:
  static constexpr ROWCOL kNameColumn = 1;
  static constexpr ROWCOL kConfigColumn = 2;
  static constexpr ROWCOL kCostColumn = 3;

  PurchasedComponentGrid(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~PurchasedComponentGrid() override;

  // A row's edit ended complete (flag 1), or a pasted number went into it (flag 0).
  costingDelegateDefine::delegate<void(ROWCOL, int)> RowCommitted;
  // A row with a record goes: flag 1 the user deleted it, 0 the rows are cleared for a refill.
  costingDelegateDefine::delegate<void(ROWCOL, BOOL)> RowRemoved;
  // Whether a pasted value may go into the cell, checked as a typed one would be.
  std::function<bool(ROWCOL, ROWCOL, const CString&)> acceptPastedCell;

  void ApplyGridSettings() override;
  void SetupGrid() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return 4; }
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }
  BOOL GetCopyFormats(std::vector<mteClipboardFormatsEnum>& formats) override;
  BOOL GetPasteFormats(std::map<int, mteClipboardFormatsEnum>& formats) override;
  BOOL OnPasteCells(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void PasteBlock(const mteCellArrayClipboardData& block) override;
  void PasteValue(const mteCellArrayClipboardData& block, mteClipboardFormatsEnum format) override;
  void OnRowRemoving(ROWCOL row, BOOL userRemoval) override;
  BOOL OnStartEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnEndEditing(ROWCOL row, ROWCOL col) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  void MarkRowUpdated(ROWCOL row);
  void MarkRowAdded(ROWCOL row);
  void ClearUpdateHighlights();
  void ClearRowHighlight(ROWCOL row);

 private:
  void iPaint(ROWCOL row, ROWCOL column, COLORREF color);
  void iWriteNumbers(const mteCellArrayClipboardData& block);

  mteGridEdit* m_pEdit = nullptr;
};

}  // namespace Weldment
