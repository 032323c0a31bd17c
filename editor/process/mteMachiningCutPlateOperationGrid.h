// The cutting machines of a machining template: one row per machine with its costs, times and setup
// distribution, and a radio cell marking the default machine. The page fills it, hears the events and
// writes the template.
#pragma once

#include "mteProcessOperationGrid.h"

namespace Weldment {

class mteMachiningCutPlateOperationGrid : public mteProcessOperationGrid {
 public:
  // Columns of the machine record's numbers. Load/unload time sits under header 32900 and setup time
  // under 32899, as in every other grid and the machine dialogs.
  static constexpr ROWCOL kMachineCostColumn = 3;
  static constexpr ROWCOL kLaborCostColumn = 4;
  static constexpr ROWCOL kLoadUnloadTimeColumn = 5;
  static constexpr ROWCOL kSetupTimeColumn = 6;

  mteMachiningCutPlateOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~mteMachiningCutPlateOperationGrid() override;

  // --- Events besides the shared ones ---
  ComboEvent DistributionListClosed;
  // After DistributionListClosed: the page tests the row and answers with SetNewRowValid.
  costingDelegateDefine::delegate<void(ROWCOL)> ListChosen;

  void ApplyGridSettings() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return 7; }
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }

 protected:
  void OnDistributionListClosed(ROWCOL row) override;
};

}  // namespace Weldment
