// The cut costs of a sheet-metal template: per material class, material, thickness and cut operation a
// cost or a cutting speed (by the template's input method) with its unit and an extra cost. The cut page
// shows it above its operation grid; the copy-as and modify dialog shows its key columns.
#pragma once

#include "mteSheetMetalCostMainGrid.h"

namespace Weldment {

class mteCutsMainGrid : public mteSheetMetalCostMainGrid {
 public:
  mteCutsMainGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources, int copyAs = 0, int modify = 0);
  ~mteCutsMainGrid() override;

  ComboEvent UnitComboChanged;

  void SetupGrid() override;

  // Unit types 1 to 3 give the unit combo with the currency over length kinds 0, 20 or 23.
  void AppendRowFromTexts(const CString& className, const CString& material, const CString& thickness,
                          const CString& cut, const CString& cost, const CString& extraCost, int unitType);
  // A thickness not above 1e-8 shows empty; without the decimals choice the value shows 6 decimals.
  void AppendRowFromValues(const CString& className, const CString& material, double thickness, const CString& cut,
                           const CString& value, const CString& extraCost, bool fourDecimals, int unitType);
  // Column 5's header: b -1 with a 7 the currency unit, b -1 otherwise the cost rate of a, else a over b.
  void SetCostHeader(const CString& text, int kindA, int kindB);
  void SetSpeedHeader(const CString& text, int kindA, int kindB);
  void OpenCutCombo(ROWCOL row) { OpenKeyCombo(row, 4); }
  mteGridCmb* GetCutCombo() const { return m_pOperationCombo; }

 protected:
  void WriteValueHeaders() override;
  void WriteUnitCell(ROWCOL row, int unitType) override;

 private:
  void WriteColumnFiveHeader(const CString& header);
  std::unique_ptr<ComboEvent> m_unitCopy;
  mteGridCmb* m_pUnitCombo = nullptr;
};

}  // namespace Weldment
