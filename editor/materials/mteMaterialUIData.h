// The row records of the material grids and the cell attributes that carry them: a copy of the record a
// row was last loaded from or stored to the template rides on column 0, the stored specific material id on
// the user-name cell. The grids only carry them; their pages read and write the template.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "base/CString.h"
#include "mteCellAttributes.h"

namespace Weldment {

struct mteMaterialUIData {
  int32_t id_material = 0;
  int32_t id_class = 0;
  int32_t id_specific = 0;
  CString userName;
  CString materialName;
  int32_t mv_id = -1;
  double density = -1.0;
  CString className;
  CString databaseName;
};

struct mteMaterialStockUIData : mteMaterialUIData {
  double cost = -1.0;
};

// A 3D-printing row: the material, its cooling time per layer and its cost.
struct mteAdditiveMaterialUIData : mteMaterialUIData {
  double coolingTime = 0.0;
  double cost = -1.0;
};

// A bar stock of the structural member page.
struct mteStructuralMaterialUIData : mteMaterialUIData {
  int32_t stockType = 0;
  int32_t structuralStockType = -1;  // 1 or 2: picks the unit the cost is counted in
  double unitLength = 0.0;
  double cost = 0.0;
  CString size;
  CString shape;
  CString standard;
  int32_t finalValue = 0;
};

// Whether b names the same material as a: class and material compared with b's names in the material
// manager's display form, ignoring case; a's user name equal to b's display material name or user name.
bool IsSameMaterial(const mteMaterialUIData& a, const mteMaterialUIData& b);
// The same material with exactly the same cooling time.
bool IsSameAdditiveMaterial(const mteAdditiveMaterialUIData& a, const mteAdditiveMaterialUIData& b);
// The same material and bar: standard, shape and size ignoring case, the same structural stock type and
// exactly the same unit length.
bool IsSameStructuralMaterial(const mteStructuralMaterialUIData& a, const mteStructuralMaterialUIData& b);

// A record attribute: a copy of the row's record under one attribute id. The record never changes, so the
// clones a grid write makes share it instead of copying its texts.
template <class Record>
class mteMaterialRecordAtt : public mteCellAttribute {
 public:
  explicit mteMaterialRecordAtt(const Record& record) : m_record(std::make_shared<const Record>(record)) {}
  const Record& GetRecord() const { return *m_record; }

 protected:
  explicit mteMaterialRecordAtt(std::shared_ptr<const Record> record) : m_record(std::move(record)) {}
  const std::shared_ptr<const Record>& SharedRecord() const { return m_record; }

 private:
  std::shared_ptr<const Record> m_record;
};

// A user-name id attribute: the specific material id of the row's stored record.
class mteMaterialUserNameIdAtt : public mteGridIdDBAttribute {
 public:
  using mteGridIdDBAttribute::mteGridIdDBAttribute;
};

#define MTE_MATERIAL_RECORD_ATT(name, Record)                                                     \
  class name : public mteMaterialRecordAtt<Record> {                                              \
   public:                                                                                        \
    using mteMaterialRecordAtt<Record>::mteMaterialRecordAtt;                                     \
    CGXAbstractUserAttribute* Clone() const override { return new name(this->SharedRecord()); }  \
  };
#define MTE_MATERIAL_ID_ATT(name)                                                                 \
  class name : public mteMaterialUserNameIdAtt {                                                  \
   public:                                                                                        \
    using mteMaterialUserNameIdAtt::mteMaterialUserNameIdAtt;                                     \
    CGXAbstractUserAttribute* Clone() const override { return new name(GetId()); }               \
  };

MTE_MATERIAL_RECORD_ATT(mteCastingUIUserAtt, mteMaterialStockUIData)                // 184
MTE_MATERIAL_ID_ATT(mteCastingIserNameIdAtt)                                         // 185
MTE_MATERIAL_RECORD_ATT(mtePlasticUIUserAtt, mteMaterialStockUIData)                 // 182
MTE_MATERIAL_ID_ATT(mtePlasticIserNameIdAtt)                                         // 183
MTE_MATERIAL_RECORD_ATT(mteThreeDprintingMaterialUIUserAtt, mteAdditiveMaterialUIData)  // 187
MTE_MATERIAL_ID_ATT(mteThreeDPrintingMaterialIserNameIdAtt)                          // 186
MTE_MATERIAL_RECORD_ATT(mteStructuralMaterialUIUserAtt, mteStructuralMaterialUIData)  // 188
MTE_MATERIAL_ID_ATT(mteStructuralMaterialIserNameIdAtt)                              // 189

#undef MTE_MATERIAL_RECORD_ATT
#undef MTE_MATERIAL_ID_ATT

}  // namespace Weldment
