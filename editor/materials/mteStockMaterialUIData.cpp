// Comparison and ordering of the stock-material records.
#include "mteStockMaterialUIData.h"

namespace Weldment {

bool mteStockMaterialUIData::IsSameStockMaterial(const mteStockMaterialUIData& other) const {
  // The form and thickness first: they settle most comparisons without folding a name.
  return stockKind == other.stockKind && thickness == other.thickness && IsSameMaterial(*this, other);
}

bool mteStockMaterialUIData::IsLessByClass(const mteStockMaterialUIData& other) const {
  return className.Compare(other.className.GetString()) < 0;
}

}  // namespace Weldment
