// The machine tables of the mold and additive boxes: a default radio, a name, number columns and a setup
// distribution combo whose close-up finishes the row edit. Each table gives its headers, column kinds
// and entry-row cells; the box fills the grid, answers its events and stores what they report.
#pragma once

#include <vector>

#include "process/mteProcessOperationGrid.h"

namespace Weldment::Machining {

struct MachineTableHeader {
  enum Suffix { kNone, kUnit, kCostRate, kLengthRate };
  ROWCOL column;
  UINT textId;
  Suffix suffix;
  int unitKind;
  int minimumKind;  // the column kind of the grid's width table
};

class MachineTableGrid : public mteProcessOperationGrid {
 public:
  MachineTableGrid(HINSTANCE languageModule, HINSTANCE libraryModule, mteProcessOperationLayout layout,
                   std::vector<MachineTableHeader> headers, int timeDecimals);
  ~MachineTableGrid() override;

  ComboEvent DistributionListClosed;
  // After DistributionListClosed: the box tests the row and answers with SetRowComplete.
  costingDelegateDefine::delegate<void(ROWCOL)> ListChosen;

  void ApplyGridSettings() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return static_cast<int>(m_layout.columns); }
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }
  void SetRowComplete(int complete) { SetNewRowValid(complete); }
  int IsRowComplete() const { return IsNewRowValid(); }

 protected:
  void OnDistributionListClosed(ROWCOL row) override;
  int GetDecimals(ROWCOL column) const override;
  // The entry row's number cells (3 up to the distribution column).
  virtual void WriteEntryNumberCell(ROWCOL row, ROWCOL column);

  std::vector<MachineTableHeader> m_headers;
  // The decimals a typed value of the two time columns (just before the distribution) shows.
  int m_timeDecimals;
};

// The additive manufacturing machines: name, build box x/y/z, feed rate, layer height, cost rates,
// load/unload and setup times, setup distribution.
class AdditiveMfgGrid : public MachineTableGrid {
 public:
  static constexpr ROWCOL kBoxXColumn = 3, kBoxYColumn = 4, kBoxZColumn = 5, kFeedRateColumn = 6,
                          kLayerHeightColumn = 7, kMachineCostColumn = 8, kLaborCostColumn = 9,
                          kLoadUnloadTimeColumn = 10, kSetupTimeColumn = 11, kDistributionColumn = 12;
  AdditiveMfgGrid(HINSTANCE languageModule, HINSTANCE libraryModule);
};

// The plastic or casting mold machines: name, cost rates, load/unload and setup times, distribution.
class MoldMachineGrid : public MachineTableGrid {
 public:
  static constexpr ROWCOL kMachineCostColumn = 3, kLaborCostColumn = 4, kLoadUnloadTimeColumn = 5,
                          kSetupTimeColumn = 6, kDistributionColumn = 7;
  MoldMachineGrid(HINSTANCE languageModule, HINSTANCE libraryModule);

 protected:
  // Empty texts on white that keep their cell control.
  void WriteEntryNumberCell(ROWCOL row, ROWCOL column) override;
};

}  // namespace Weldment::Machining
