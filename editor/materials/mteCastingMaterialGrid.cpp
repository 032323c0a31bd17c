// The casting material grid: the family's columns with the casting row attributes (184, 185).
#include "mteCastingMaterialGrid.h"

#include "mteMaterialUIData.h"
#include "mvuTextHelpers.h"

namespace Weldment {

// Specialises the shared material grid for castings: the layout given to the base describes four
// columns, of which column 4 is a cost with four decimals, while the overrides supply the user
// name's id attribute and the cost header.
mteCastingMaterialGrid::mteCastingMaterialGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMaterialFamilyGrid(hLanguageResources, hLibraryResources,
                          {4, mteAttCastingMaterialUI, mteAttCastingUserNameId, "01111", 4, 0, 8, 4, {{4, 4}}, 4}) {}

CGXAbstractUserAttribute* mteCastingMaterialGrid::CreateUserNameIdAtt(int32_t id) const {
  return new mteCastingIserNameIdAtt(id);
}

void mteCastingMaterialGrid::WriteNumberHeaders() {
  SetGreyCellText(0, 4, AppendCostRateSuffix(mvuLoadString(m_languageModule, kTextCostHeader), 1));
}

}  // namespace Weldment
