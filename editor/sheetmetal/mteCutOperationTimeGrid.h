// The cut operations of a sheet-metal template with time-based cutting: name, cut method, machine and
// labour cost rates, setup time and setup distribution per operation, and a radio column marking the
// default cut. The cut page shows it in place of the cut operation grid when the template prices cuts by
// time. Rows are added only through the entry row.
#pragma once

#include "mteSheetMetalOperationGrid.h"

namespace Weldment {

class mteCutOperationTimeGrid : public mteSheetMetalOperationGrid {
 public:
  static constexpr UINT kTextNameHeader = 4154;
  static constexpr UINT kTextMachineRateHeader = 4155;
  static constexpr UINT kTextLabourRateHeader = 4156;
  static constexpr UINT kTextSetupTimeHeader = 32899;
  static constexpr ROWCOL kMachineRateColumn = 4;
  static constexpr ROWCOL kLabourRateColumn = 5;
  static constexpr ROWCOL kSetupTimeColumn = 6;
  static constexpr ROWCOL kDistributionColumn = 7;
  static constexpr ROWCOL kColumnCount = 7;

  mteCutOperationTimeGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);
  ~mteCutOperationTimeGrid() override;

  ComboEvent CutMethodComboChanged;
  ComboEvent DistributionComboChanged;
  ComboEvent CutMethodListClosed;
  ComboEvent DistributionListClosed;
  RowEvent ListChosen;

  void SetupGrid() override;
  void ApplyGridSettings() override;
  void ResetContents() override;
  void AppendEntryRow() override;

  // The page's answer while ListChosen is raised: 1 when the row is complete.
  void SetNewRowValid(int flag) { m_rowComplete = flag; }
  int IsNewRowValid() const { return m_rowComplete; }
  mteGridCmb* GetMethodCombo() const { return m_pMethodCombo; }
  mteGridCmb* GetDistributionCombo() const { return m_pDistributionCombo; }

 protected:
  bool CommitsOnEndEditing(ROWCOL col) const override { return col != 1; }
  // The committed row's default cell stays static until the user chooses a default.
  bool MarksRadioOnCommit() const override { return false; }
  void RaisePasted(ROWCOL row, ROWCOL col) override;
  void OnListClosed(WPARAM wParam, LPARAM lParam) override;
  bool ResetsNameHint() const override { return false; }
  bool TakesInsertCommands() const override { return false; }

 private:
  mteGridCmb* m_pMethodCombo = nullptr;
  mteGridCmb* m_pDistributionCombo = nullptr;
  int m_rowComplete = 0;
};

}  // namespace Weldment
