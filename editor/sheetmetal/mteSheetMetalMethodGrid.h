// The bend and hem method grids of the sheet-metal bend page: one method per row with its name, setup
// cost and setup distribution, and a radio column marking the default method. A chosen distribution
// commits the row at once; a stored row reports each changed column by its own event.
#pragma once

#include "mteSheetMetalOperationGrid.h"

namespace Weldment {

class mteSheetMetalMethodGrid : public mteSheetMetalOperationGrid {
 public:
  mteSheetMetalMethodGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, UINT nameHeader,
                          bool clearsFilledColumnsAfterDataRow);
  ~mteSheetMetalMethodGrid() override;

  ComboEvent DistributionComboChanged;
  ComboEvent DistributionListClosed;
  RowEvent NameCommitted;
  RowEvent ValueCommitted;
  // The page's list of the base: an inserted row was left complete and stored.
  costingDelegateDefine::delegate<void()> RowEditFinished;

  void SetupGrid() override;
  void ApplyGridSettings() override;
  void ResetContents() override;
  void AppendEntryRow() override;
  void CommitInsertedRow() override;
  mteGridCmb* GetDistributionCombo() const { return m_pCombo; }

 protected:
  bool CommitsOnEndEditing(ROWCOL) const override { return AreRequiredColumnsFilled() != FALSE; }
  void CommitDataRow(ROWCOL edited, ROWCOL col) override;
  void RaisePasted(ROWCOL row, ROWCOL) override { ValueCommitted(row); }
  void OnListClosed(WPARAM wParam, LPARAM lParam) override;
  void OnNameEmptied(ROWCOL row) override;
  bool OnEnterKey(ROWCOL row, ROWCOL col) override;
  void PrepareInsertedRow(ROWCOL row) override;

 private:
  UINT m_nameHeader;
  bool m_clearsFilledColumns;
  mteGridCmb* m_pCombo = nullptr;
};

}  // namespace Weldment
