// Comparison and ordering of the stock-material records.
#include "mteStockMaterialUIData.h"

namespace Weldment {

bool mteStockMaterialUIData::IsSameStockMaterial(const mteStockMaterialUIData& other) const {
  return IsSameMaterial(*this, other) && stockKind == other.stockKind && thickness == other.thickness;
}

bool mteStockMaterialUIData::IsLessByClass(const mteStockMaterialUIData& other) const {
  return className.Compare(other.className.GetString()) < 0;
}

}  // namespace Weldment
