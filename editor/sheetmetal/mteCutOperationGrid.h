// The cut operations of a sheet-metal template with cost-based cutting: one row per operation with its
// name, its cut method and its setup cost, and a radio column marking the template's default cut. The cut
// page shows it below the cuts main grid; the page says whether a row is complete when a method is chosen.
#pragma once

#include "mteSheetMetalOperationGrid.h"

namespace Weldment {

class mteCutOperationGrid : public mteSheetMetalOperationGrid {
 public:
  static constexpr UINT kTextNameHeader = 4385;

  mteCutOperationGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteCutOperationGrid() override;

  ComboEvent CutMethodComboChanged;
  ComboEvent CutMethodListClosed;
  RowEvent CutMethodChosen;
  RowEvent ValuesPasted;
  // The page's list of the base: an inserted row was left complete and stored.
  costingDelegateDefine::delegate<void()> RowEditFinished;

  void SetupGrid() override;
  void ApplyGridSettings() override;
  void AppendEntryRow() override;
  void CommitInsertedRow() override;

  // The page's answer while CutMethodChosen is raised: 1 when the row is complete.
  void SetNewRowValid(int flag) { m_rowComplete = flag; }
  int IsNewRowValid() const { return m_rowComplete; }
  mteGridCmb* GetMethodCombo() const { return m_pCombo; }

 protected:
  bool CommitsOnEndEditing(ROWCOL col) const override { return col != 1; }
  void RaisePasted(ROWCOL row, ROWCOL) override { ValuesPasted(row); }
  void OnListClosed(WPARAM wParam, LPARAM lParam) override;
  void PrepareInsertedRow(ROWCOL row) override;

 private:
  mteGridCmb* m_pCombo = nullptr;
  int m_rowComplete = 0;
};

}  // namespace Weldment
