// The forming costs of a sheet-metal template, on the punch page: per material class, material, thickness
// and forming operation (punch or form tool) a cost. The key columns are chained combos entered from left
// to right; pastes into the cost column reach the page as events.
#pragma once

#include "mteSheetMetalCostMainGrid.h"

namespace Weldment {

constexpr WORD kPunchCmbId = 158;

class mteFormingMainGrid : public mteSheetMetalCostMainGrid {
 public:
  mteFormingMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);

  void SetupGrid() override;
  // Hides the combos; the rows stay.
  void ResetContents() override;
  BOOL LoadContextMenu(CMenu& menu) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  void AddFormingCostRow(const CString& className, const CString& material, const CString& thickness,
                         const CString& operation, const CString& cost);
  // A thickness not above 1e-8 shows empty.
  void AddFormingCostRowValue(const CString& className, const CString& material, double thickness,
                              const CString& operation, const CString& cost);
  void ResetFormingEntryRow(int mask) { ResetEntryRowKeys(mask); }
  void DropDownMaterialCombo(ROWCOL row);
  void DropDownThicknessCombo(ROWCOL row);
  void DropDownOperationCombo(ROWCOL row);

 protected:
  void WriteValueHeaders() override;
};

}  // namespace Weldment
