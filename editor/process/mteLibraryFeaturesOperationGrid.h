// The library features of a machining template: one row per feature with its setup cost and setup
// distribution. Unlike the other detail tables it commits a row by itself when the distribution list
// closes, without asking the page.
#pragma once

#include "mteProcessOperationGrid.h"

namespace Weldment {

class mteLibraryFeaturesOperationGrid : public mteProcessOperationGrid {
 public:
  mteLibraryFeaturesOperationGrid(HINSTANCE languageModule, HINSTANCE libraryModule);

  void ApplyGridSettings() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return 3; }
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }
  // The rows stay: the page refills the cells it needs.
  void ResetContents() override;
  BOOL HasIncompleteRow() override;

 protected:
  void OnDistributionListClosed(ROWCOL row) override;
};

}  // namespace Weldment
