// The row record of the stock-material page: a material with its stock form, an optional thickness (plates
// only) and a cost, and the cell attribute (166) that carries a copy of it on a row's column-0 cell.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "mteCellAttributes.h"
#include "mteMaterialUIData.h"

namespace Weldment {

struct mteStockMaterialUIData : mteMaterialUIData {
  mteStockMaterialUIData() = default;

  // The same material (class and material in the material manager's display form of the other record,
  // ignoring case; this user name equal to the other's display material name or user name), the same
  // stock kind and exactly the same thickness. Cost and stock id do not count.
  bool IsSameStockMaterial(const mteStockMaterialUIData& other) const;
  // Orders by class name, comparing code units (upper case before lower case).
  bool IsLessByClass(const mteStockMaterialUIData& other) const;

  double GetCost() const { return cost; }
  double GetThickness() const { return thickness; }
  int32_t GetStockTypeId() const { return stockTypeId; }
  int32_t GetStockId() const { return stockId; }
  void SetCost(double value) { cost = value; }
  void SetThickness(double value) { thickness = value; }
  void SetLastValue(int32_t value) { lastValue = value; }

  int32_t stockTypeId = 0;
  int32_t stockKind = -1;  // 2: a plate, the only kind with a thickness
  int32_t stockId = 0;
  double thickness = -1.0;
  double cost = -1.0;
  CString text1;
  CString text2;
  CString text3;
  // Set by the page; a fresh record holds 0 here rather than an undefined value.
  int32_t lastValue = 0;
};

class mteStockMaterialUIUserAtt : public mteCellAttribute {
 public:
  explicit mteStockMaterialUIUserAtt(const mteStockMaterialUIData& record) : m_record(record) {}
  ~mteStockMaterialUIUserAtt() override = default;
  CGXAbstractUserAttribute* Clone() const override { return new mteStockMaterialUIUserAtt(m_record); }
  const mteStockMaterialUIData& GetData() const { return m_record; }

 private:
  mteStockMaterialUIData m_record;
};

}  // namespace Weldment
