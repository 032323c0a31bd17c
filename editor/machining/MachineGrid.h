// The machining machines of a machining template: name, the three operation kinds as check cells (mill,
// turn, drill), costs, maximum rpm, setup and orientation times and the setup distribution. The grid
// never talks to the template: its dialog fills it, answers its events and stores what they report.
#pragma once

#include "process/mteProcessOperationGrid.h"

namespace Weldment {
class mteGridCheckBox;
}

namespace Weldment::Machining {

class MachineGrid : public mteProcessOperationGrid {
 public:
  static constexpr ROWCOL kNameColumn = 1;
  static constexpr ROWCOL kMillColumn = 2;
  static constexpr ROWCOL kTurnColumn = 3;
  static constexpr ROWCOL kDrillColumn = 4;
  static constexpr ROWCOL kMachineCostColumn = 5;
  static constexpr ROWCOL kLaborCostColumn = 6;
  static constexpr ROWCOL kMaxRpmColumn = 7;
  static constexpr ROWCOL kSetupTimeColumn = 8;
  static constexpr ROWCOL kOrientationTimeColumn = 9;
  static constexpr ROWCOL kDistributionColumn = 10;
  // Operation-kind bits of the check columns.
  static constexpr int kDrillBit = 1;
  static constexpr int kMillBit = 2;
  static constexpr int kTurnBit = 4;
  // "Orientation time" (this library's own block of texts).
  static constexpr UINT kTextOrientationTime = 33123;

  MachineGrid(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~MachineGrid() override;

  // Raised before a check cell of columns 2 to 4 toggles; the owner may refuse with
  // SetCheckToggleAllowed(0).
  costingDelegateDefine::delegate<void(ROWCOL, ROWCOL)> CheckCellClicked;
  // After a distribution choice: the combo closed, then the owner tests the row (SetRowComplete).
  ComboEvent DistributionListClosed;
  costingDelegateDefine::delegate<void(ROWCOL)> ListChosen;

  void SetupGrid() override;
  void ApplyGridSettings() override;
  void AppendEntryRow() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return 10; }
  BOOL OnClickedButtonRowCol(ROWCOL row, ROWCOL col) override;
  BOOL OnLeftCell(ROWCOL row, ROWCOL col, ROWCOL newRow, ROWCOL newCol) override;

  void AddMachineRow(const CString& name, bool mill, bool turn, bool drill, const CString& machineCost,
                     const CString& laborCost, const CString& maxRpm, const CString& orientationTime,
                     const CString& setupTime, const CString& distribution);
  // The entry row's operation cells: 1 unchecked check cells, 0 empty static cells.
  void SetEntryRowChecksEnabled(int enabled);
  void CommitEntryRow() { AppendEntryRow(); }
  void SetRowComplete(int complete) { SetNewRowValid(complete); }
  int IsRowComplete() const { return IsNewRowValid(); }
  void SetCheckToggleAllowed(int allowed) { m_checkToggleAllowed = allowed; }
  int GetCheckToggleAllowed() const { return m_checkToggleAllowed; }
  static bool IsCheckColumn(ROWCOL column) { return column >= kMillColumn && column <= kDrillColumn; }

 protected:
  void OnDistributionListClosed(ROWCOL row) override;
  int GetDecimals(ROWCOL column) const override;

 private:
  WORD CellStyleControl(ROWCOL row, ROWCOL column) const;

  int m_checkToggleAllowed = 1;
  mteGridCheckBox* m_pCheck = nullptr;
};

}  // namespace Weldment::Machining
