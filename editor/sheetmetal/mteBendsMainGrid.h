// The bend costs of a sheet-metal template: per material class, material, thickness and bend operation a
// cost. The bend page shows it; the copy-as and modify dialog shows its key columns.
#pragma once

#include "mteSheetMetalCostMainGrid.h"

namespace Weldment {

class mteBendsMainGrid : public mteSheetMetalCostMainGrid {
 public:
  mteBendsMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs = 0, int modify = 0);

  void AppendRowFromTexts(const CString& className, const CString& material, const CString& thickness,
                          const CString& bend, const CString& cost);
  void AppendRowFromValues(const CString& className, const CString& material, double thickness, const CString& bend,
                           const CString& cost);
  void OpenBendCombo(ROWCOL row) { OpenKeyCombo(row, 4); }
  mteGridCmb* GetBendCombo() const { return m_pOperationCombo; }

 protected:
  void WriteValueHeaders() override;
};

}  // namespace Weldment
