// The stock material of a costed body: the template's material class and material (whose id keys every
// cost-row query), the unit cost (the user's when set) and the density. Refreshing from the template and
// the record belong to the body that owns it.
#pragma once

#include <cstdint>

#include "base/CString.h"

class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

class mvmStockMaterial {
 public:
  int32_t GetClassId() const { return m_classId; }
  int32_t GetMaterialId() const { return m_materialId; }
  const CString& GetClassName() const { return m_className; }
  const CString& GetMaterialName() const { return m_materialName; }
  // The custom unit cost when set (>= 0), else the template's.
  double GetUnitCost() const { return m_customUnitCost >= 0.0 ? m_customUnitCost : m_templateUnitCost; }
  double GetDensity() const { return m_density; }

  void SetClass(int32_t id, const CString& name) {
    m_classId = id;
    m_className = name;
  }
  void SetMaterial(int32_t id, const CString& name) {
    m_materialId = id;
    m_materialName = name;
  }

  // The record kept with the body: class id, material id, stock row id, database name, host material id,
  // class name, specific name, material name, user cost, template cost, density and the three missing
  // flags (cost, class, material).
  void Write(mvuStreamWriter& writer) const;
  void Read(mvuStreamReader& reader);

 protected:
  int32_t m_classId = 0;
  int32_t m_materialId = 0;
  CString m_className;
  CString m_materialName;
  double m_customUnitCost = -1.0;
  double m_templateUnitCost = 0.0;
  double m_density = 0.0;
  bool m_classMissing = false;
  bool m_materialMissing = false;
  int32_t m_stockRowId = 0;
  CString m_databaseName;
  int32_t m_hostMaterialId = 0;
  CString m_specificName;
  bool m_costMissing = false;
};

}  // namespace Weldment
