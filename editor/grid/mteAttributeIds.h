// The user-attribute ids under which the editor's grids keep a cell's data in its style. Each id is also a
// string resource of the editor library whose text is the attribute's registered name.
#pragma once

#include "base/WinTypes.h"

namespace Weldment {

enum mteAttributeId : WORD {
  mteAttGridIdDB = 141,                     // "mteCellUserAttribute": the row's database id
  mteAttLibFeatureMainGridKey = 142,        // "mteLibFeatureMainGridKeyAtt"
  mteAttStockMaterialUserNameId = 144,      // "mteStockMaterialUserNameIdAtt"
  mteAttMaterialGridKey = 153,              // "MteMaterialGridKeyAtt"
  mteAttMaterialCostKey = 154,              // "MteMaterialCostKeyAtt"
  mteAttCostingOperationCostKey = 155,      // "MteCostingOperationCostKeyAtt"
  mteAttDoubleValue = 162,                  // "mteDoubleValueAtt"
  mteAttStockMaterialUIData = 166,          // "mteStockMaterilaUIDataUserAtt"
  mteAttPlasticMaterialUI = 182,            // "mtePlasticMaterialUIAtt"
  mteAttPlasticUserNameId = 183,            // "mtePlasticIserNameIdAtt"
  mteAttCastingMaterialUI = 184,            // "mteCastingMaterialUIAtt"
  mteAttCastingUserNameId = 185,            // "mteCastingIserNameIdAtt"
  mteAttThreeDPrintingUserNameId = 186,     // "mteThreeDPrintingMaterialUserNameIdAtt"
  mteAttThreeDPrintingMaterialUI = 187,     // "mteThreeDPrintingMaterialUIAtt"
  mteAttStructuralMaterialUI = 188,         // "mteStructuralMaterialUIUserAtt"
  mteAttStructuralUserNameId = 189,         // "mteStructuralMaterialUserNameIdAtt"
  mteAttWeldBeadUI = 194,                   // "mteWeldBeadUIUserAtt"
};

// The attributes that name the record behind a row: a row whose column-0 cell carries one of them is
// announced to the grid's OnRowRemoving before it goes.
inline constexpr WORD mteRecordKeyAttributes[] = {141, 142, 153, 154, 155, 166, 182, 184, 187, 188, 194};

// Registered names of the attribute ids above (the texts of the editor library's string table entries).
const char16_t* mteAttributeName(WORD id);

}  // namespace Weldment
