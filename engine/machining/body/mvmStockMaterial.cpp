#include "mvmStockMaterial.h"

#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

namespace Weldment {

void mvmStockMaterial::Write(mvuStreamWriter& writer) const {
  writer << m_classId << m_materialId << m_stockRowId << m_databaseName << m_hostMaterialId << m_className
         << m_specificName << m_materialName << m_customUnitCost << m_templateUnitCost << m_density << m_costMissing
         << m_classMissing << m_materialMissing;
}

void mvmStockMaterial::Read(mvuStreamReader& reader) {
  reader >> m_classId >> m_materialId >> m_stockRowId >> m_databaseName >> m_hostMaterialId >> m_className >>
      m_specificName >> m_materialName >> m_customUnitCost >> m_templateUnitCost >> m_density >> m_costMissing >>
      m_classMissing >> m_materialMissing;
}

}  // namespace Weldment
