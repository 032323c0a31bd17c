// The main grid of the 3D-printing material page: the family's columns plus the cooling time per layer
// before the cost. Its entry row starts with the user-name cell current, and it pastes single values
// only: a multi-cell block is not offered (the grid has no block writer, and a paste that was offered
// and then wrote nothing looked like a success).
#pragma once

#include "mteMaterialFamilyGrid.h"

namespace Weldment {

constexpr UINT kTextCoolingTimeHeader = 32999;

class mteThreeDPrintingMaterialGrid : public mteMaterialFamilyGrid {
 public:
  mteThreeDPrintingMaterialGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources);

  void AppendEntryRow() override;
  void ResetEntryRow() override;
  void SetNumberCellColored(ROWCOL row, ROWCOL column, const CString& text, int decimals, COLORREF color) override;

 protected:
  CGXAbstractUserAttribute* CreateUserNameIdAtt(int32_t id) const override;
  void WriteNumberHeaders() override;
  BOOL AcceptsBlocks() const override { return FALSE; }
};

}  // namespace Weldment
