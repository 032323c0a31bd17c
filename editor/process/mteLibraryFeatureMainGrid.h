// The library feature cost table of a machining template: one row per material class, material and
// library feature with its cost. The page fills it, hears the events and writes the template.
#pragma once

#include "mteProcessMainGrid.h"

namespace Weldment {

class mteLibraryFeatureMainGrid : public mteProcessMainGrid {
 public:
  mteLibraryFeatureMainGrid(HINSTANCE languageModule, HINSTANCE libraryModule);
  ~mteLibraryFeatureMainGrid() override;

  // The feature combo asks for its list (on every opening).
  ComboEvent FeatureComboChanged;

  void ApplyGridSettings() override;
  void SetupGrid() override;
  void ResetContents() override;
  int GetColumnKind(ROWCOL column) override;
  int GetColumnTotal() override { return 4; }
  void AppendEntryRow() override;
  void CommitEntryRow() { AppendEntryRow(); }

  void AddFeatureCostRow(const CString& classText, const CString& material, const CString& feature,
                         const CString& cost);
  // Bits 4 class, 2 material, 1 feature of the entry row put back.
  void ResetEntryRowCells(int bits);
  // Black text again in column 1 (bit 4), 2 (bit 2), 3 (bit 1).
  void ResetEntryRowTextColors(int bits, ROWCOL row);
  void DropDownMaterialCombo(ROWCOL row);
  void DropDownFeatureCombo(ROWCOL row);
  mteGridCmb* GetFeatureCombo() const { return m_pFeatureCombo; }

 private:
  mteGridCmb* m_pFeatureCombo = nullptr;
};

}  // namespace Weldment
