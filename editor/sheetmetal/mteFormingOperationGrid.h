// The forming operations (punch and form tools) of a sheet-metal template, on the punch page: name, cost
// and setup distribution per operation, and the entry row for a new one. A chosen distribution commits a
// complete entry row at once; rows reach the page through the base's RowChanged.
#pragma once

#include "mteSheetMetalOperationGrid.h"

namespace Weldment {

class mteFormingOperationGrid : public mteSheetMetalOperationGrid {
 public:
  static constexpr UINT kTextNameHeader = 4095;
  static constexpr UINT kTextDistributionHeader = 4139;

  mteFormingOperationGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteFormingOperationGrid() override;

  ComboEvent DistributionComboChanged;

  void SetupGrid() override;
  void ApplyGridSettings() override;
  void AppendEntryRow() override;
  BOOL IsRowIncomplete(ROWCOL row) override;
  BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0) override;
  mteGridCmb* GetDistributionCombo() const { return m_pCombo; }

 protected:
  bool CommitsOnEndEditing(ROWCOL) const override { return true; }
  bool MarksRadioOnCommit() const override { return false; }
  void CommitDataRow(ROWCOL edited, ROWCOL) override { RowChanged(edited, 1); }
  void RaiseEntryRowCommitted(ROWCOL row) override { RowChanged(row, 1); }
  void RaisePasted(ROWCOL row, ROWCOL) override { RowChanged(row, 0); }
  void OnListClosed(WPARAM wParam, LPARAM lParam) override;
  bool TakesInsertCommands() const override { return false; }

 private:
  mteGridCmb* m_pCombo = nullptr;
};

}  // namespace Weldment
