// Registered names of the editor's cell attributes.
#include "mteAttributeIds.h"

namespace Weldment {

// Finds an attribute's name by scanning a constant table. The result points to a literal, so
// callers must not free it, and an id without an entry, such as 143, gives an empty string, not
// null.
const char16_t* mteAttributeName(WORD id) {
  struct Entry {
    WORD id;
    const char16_t* name;
  };
  // Spellings such as "Materila" and "Iser" match the names noted beside the enum's ids; tidying
  // one here would break that match.
  static constexpr Entry kNames[] = {
      {141, u"mteCellUserAttribute"},
      {142, u"mteLibFeatureMainGridKeyAtt"},
      {144, u"mteStockMaterialUserNameIdAtt"},
      {153, u"MteMaterialGridKeyAtt"},
      {154, u"MteMaterialCostKeyAtt"},
      {155, u"MteCostingOperationCostKeyAtt"},
      {162, u"mteDoubleValueAtt"},
      {166, u"mteStockMaterilaUIDataUserAtt"},
      {182, u"mtePlasticMaterialUIAtt"},
      {183, u"mtePlasticIserNameIdAtt"},
      {184, u"mteCastingMaterialUIAtt"},
      {185, u"mteCastingIserNameIdAtt"},
      {186, u"mteThreeDPrintingMaterialUserNameIdAtt"},
      {187, u"mteThreeDPrintingMaterialUIAtt"},
      {188, u"mteStructuralMaterialUIUserAtt"},
      {189, u"mteStructuralMaterialUserNameIdAtt"},
      {194, u"mteWeldBeadUIUserAtt"},
  };
  for (const Entry& e : kNames)
    if (e.id == id) return e.name;
  return u"";
}

}  // namespace Weldment
