// The weld methods of a multibody template: one row per method with its machine and labour rates, setup
// time and setup distribution, and a radio cell marking the default method. A distribution close-up
// finishes the row only when the page has set the commit-on-close flag (SetNewRowValid).
#pragma once

#include "mteProcessOperationGrid.h"

namespace Weldment {

class mteWeldBeadsOperationGrid : public mteProcessOperationGrid {
 public:
  mteWeldBeadsOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~mteWeldBeadsOperationGrid() override;

  // The distribution list closed on a row with a value (with the combo, then with the row).
  ComboEvent DistributionListClosed;
  costingDelegateDefine::delegate<void(ROWCOL)> DistributionChosen;

  void ApplyGridSettings() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return 7; }
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }

 protected:
  mteWeldBeadsOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule, const mteProcessOperationLayout& layout);
  void OnDistributionListClosed(ROWCOL row) override;
};

}  // namespace Weldment
