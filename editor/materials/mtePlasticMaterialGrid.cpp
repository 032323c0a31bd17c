// The plastic material grid: row attributes 182 and 183, colours reset from column 1.
#include "mtePlasticMaterialGrid.h"

#include "mteMaterialUIData.h"
#include "mvuTextHelpers.h"

namespace Weldment {

// Hands the shared family grid the plastic page's column setup and fills the two hooks that depend
// on the material kind, the user-name id attribute and the cost header.
mtePlasticMaterialGrid::mtePlasticMaterialGrid(HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMaterialFamilyGrid(hLanguageResources, hLibraryResources,
                          {4, mteAttPlasticMaterialUI, mteAttPlasticUserNameId, "01111", 4, 1, 8, 4, {{4, 4}}, 4}) {}

CGXAbstractUserAttribute* mtePlasticMaterialGrid::CreateUserNameIdAtt(int32_t id) const {
  return new mtePlasticIserNameIdAtt(id);
}

void mtePlasticMaterialGrid::WriteNumberHeaders() {
  // Suffix kind 1, where the stock data grids use 2.
  SetGreyCellText(0, 4, AppendCostRateSuffix(mvuLoadString(m_languageModule, kTextCostHeader), 1));
}

}  // namespace Weldment
