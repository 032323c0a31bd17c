// The cell attributes of the editor's grids: small immutable values kept in a cell's style under the ids
// of mteAttributeIds.h. Each overrides only the destructor and Clone of the kit's attribute; the kit
// clones them with the style and deletes them with it. The kit's attribute already has a GetValue (its
// text value), so the further value of a key attribute is read with GetIdentifier, and the exact number of
// mteDoubleCellAtt with GetNumber. They share one live-instance counter, so a test
// can see that a grid leaves none behind.
#pragma once

#include <cstdint>

#include "base/CString.h"
#include "grid/CGXAbstractUserAttribute.h"
#include "mvcMaterialFullInfo.h"
#include "mvcOperationCostKey.h"
#include "mvcStockTypeInfo.h"

class CGXStyle;

namespace Weldment {

// Counts the editor attributes alive in the process.
class mteCellAttribute : public CGXAbstractUserAttribute {
 public:
  mteCellAttribute() { ++s_live; }
  mteCellAttribute(const mteCellAttribute&) : CGXAbstractUserAttribute() { ++s_live; }
  ~mteCellAttribute() override { --s_live; }
  static int LiveCount() { return s_live; }

 private:
  static inline int s_live = 0;
};

// A row's (or a cell's entity's) database id; attribute 141, and 194 in the weld-bead grids.
class mteGridIdDBAttribute : public mteCellAttribute {
 public:
  explicit mteGridIdDBAttribute(int32_t id) : m_id(id) {}
  ~mteGridIdDBAttribute() override = default;
  CGXAbstractUserAttribute* Clone() const override { return new mteGridIdDBAttribute(m_id); }
  int32_t GetId() const { return m_id; }
  // For a style written to one row after another: each cell keeps a clone of the id it was written with.
  void SetId(int32_t id) { m_id = id; }

 private:
  int32_t m_id;
};

// A stock material's user-name id (attribute 144).
class mteStockMaterialIserNameIdAtt : public mteCellAttribute {
 public:
  explicit mteStockMaterialIserNameIdAtt(int32_t id) : m_id(id) {}
  ~mteStockMaterialIserNameIdAtt() override = default;
  CGXAbstractUserAttribute* Clone() const override { return new mteStockMaterialIserNameIdAtt(m_id); }
  int32_t GetId() const { return m_id; }

 private:
  int32_t m_id;
};

// The exact number behind a formatted cell text (attribute 162).
class mteDoubleCellAtt : public mteCellAttribute {
 public:
  explicit mteDoubleCellAtt(double value) : m_value(value) {}
  ~mteDoubleCellAtt() override = default;
  CGXAbstractUserAttribute* Clone() const override { return new mteDoubleCellAtt(m_value); }
  double GetNumber() const { return m_value; }

 private:
  double m_value;
};

// An operation-cost row key and a further id (attribute 155).
class mteCostingOperationCostKeyAtt : public mteCellAttribute {
 public:
  mteCostingOperationCostKeyAtt(const mvcOperationCostKey& key, int32_t value) : m_key(key), m_value(value) {}
  ~mteCostingOperationCostKeyAtt() override = default;
  CGXAbstractUserAttribute* Clone() const override { return new mteCostingOperationCostKeyAtt(m_key, m_value); }
  const mvcOperationCostKey& GetKey() const { return m_key; }
  int32_t GetIdentifier() const { return m_value; }

 private:
  mvcOperationCostKey m_key;
  int32_t m_value;
};

// A library-feature row key: a 64-bit record whose content is the page's, and an id (attribute 142).
class mteLibFeatureMaingGridKeyAtt : public mteCellAttribute {
 public:
  mteLibFeatureMaingGridKeyAtt(uint64_t key, int32_t value) : m_key(key), m_value(value) {}
  ~mteLibFeatureMaingGridKeyAtt() override = default;
  CGXAbstractUserAttribute* Clone() const override { return new mteLibFeatureMaingGridKeyAtt(m_key, m_value); }
  uint64_t GetData() const { return m_key; }
  int32_t GetIdentifier() const { return m_value; }

 private:
  uint64_t m_key;
  int32_t m_value;
};

// A material-cost row key (thickness id and sheet size) and an id (attribute 154).
class mteMaterialCostKeyAtt : public mteCellAttribute {
 public:
  mteMaterialCostKeyAtt(const mvcStockTypeInfo& key, int32_t value) : m_key(key), m_value(value) {}
  ~mteMaterialCostKeyAtt() override = default;
  CGXAbstractUserAttribute* Clone() const override { return new mteMaterialCostKeyAtt(m_key, m_value); }
  const mvcStockTypeInfo& GetData() const { return m_key; }
  int32_t GetIdentifier() const { return m_value; }

 private:
  mvcStockTypeInfo m_key;
  int32_t m_value;
};

// A whole material record (attribute 153).
class mteMaterialGridKeyAtt : public mteCellAttribute {
 public:
  explicit mteMaterialGridKeyAtt(const mvcMaterialFullInfo& record) : m_record(record) {}
  ~mteMaterialGridKeyAtt() override = default;
  CGXAbstractUserAttribute* Clone() const override { return new mteMaterialGridKeyAtt(m_record); }
  const mvcMaterialFullInfo& GetData() const { return m_record; }

 private:
  mvcMaterialFullInfo m_record;
};

// The attribute of class T a style keeps under `id`; null when the style has none there or one of another
// class (callers then skip the row's data).
template <class T>
const T* mteFindAttribute(const CGXStyle& style, WORD id);

}  // namespace Weldment

#include "grid/CGXStyle.h"

template <class T>
const T* Weldment::mteFindAttribute(const CGXStyle& style, WORD id) {
  const CGXUserAttributeMap* map = style.GetUserAttributeMap();
  if (!map) return nullptr;
  return dynamic_cast<const T*>(map->GetAttribute(id));
}
