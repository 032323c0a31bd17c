// The stock material of a costed body: the template's material class and material (whose id keys every
// cost-row query), their names as the template spells them, the stock row that prices the stock, the
// density, and a unit cost the user may override. It refreshes itself from its owner's template, fitted to
// the owner's body type and stock type, and is written inside the owner's record.
#pragma once

#include <cstdint>

#include "mrvExport.h"
#include "mvuSerializableInterface.h"

#include "base/CString.h"

class mvuStreamReader;
class mvuStreamWriter;

namespace Weldment {

class MachiningBodyInterface;

// What a structural member's bar stock is looked up by, for one material of the template.
struct mvmStructuralStockData {
  CString standard;
  CString shape;
  CString size;
  int32_t structuralStockType = 0;
  double unitLength = 0.0;
};

// Answered by the bodies that cost structural members (weldment bodies); a stock material whose owner
// does not answer it prices bar stock by the generic bar row.
class mvmStructuralStockSource {
 public:
  virtual ~mvmStructuralStockSource() = default;
  // False when the body has no member data for the material.
  virtual bool GetStructuralStockData(int32_t materialId, mvmStructuralStockData& out) = 0;
};

class MRV_EXPORT_CLASS mvmStockMaterialInterface : public mvuSerializableInterface {
 public:
  virtual int32_t GetClassId() = 0;
  virtual int32_t GetMaterialId() = 0;
  virtual int32_t GetStockRowId() = 0;
  virtual void SetClassId(int32_t id) = 0;
  virtual void SetMaterialId(int32_t id) = 0;
  // A negative cost clears the override.
  virtual void SetUserCost(double cost) = 0;
  virtual bool IsCostOverridden() = 0;
  // The user's cost when overridden, else the template's.
  virtual double GetCost() = 0;
  virtual double GetUserCost() = 0;
  virtual double GetDensity() = 0;
  // Asks the template afresh; the outputs stay untouched when it has no such material.
  virtual void GetMaterialNames(CString& className, CString& specificName, CString& databaseName) = 0;
  virtual const CString& GetClassName() = 0;
  virtual const CString& GetMaterialName() = 0;
  virtual bool IsMissing() = 0;
  virtual bool IsClassMissing() = 0;
  virtual bool IsMaterialMissing() = 0;
  // Names, density and cost from the owner's template; nothing without one.
  virtual void Refresh() = 0;
};

class MRV_EXPORT_CLASS mvmStockMaterial : public mvmStockMaterialInterface {
 public:
  explicit mvmStockMaterial(MachiningBodyInterface* owner = nullptr) : m_owner(owner) {}
  // Copies every member, the owner included.
  mvmStockMaterial(const mvmStockMaterial& source) = default;
  // Copies every member but serves another owner (the copy of a body).
  mvmStockMaterial(const mvmStockMaterial& source, MachiningBodyInterface* owner);
  mvmStockMaterial& operator=(const mvmStockMaterial& source) = default;
  ~mvmStockMaterial() override = default;

  // The record kept with the body, no version of its own: class id, material id, stock row id, database
  // name, host material id, class name, specific name, material name, user cost, template cost, density
  // and the three missing flags (cost, class, material).
  mvuStreamWriter& Write(mvuStreamWriter& writer) override;
  mvuStreamReader& Read(mvuStreamReader& reader) override;

  int32_t GetClassId() override { return m_classId; }
  int32_t GetMaterialId() override { return m_materialId; }
  int32_t GetStockRowId() override { return m_stockRowId; }
  void SetClassId(int32_t id) override { m_classId = id; }
  void SetMaterialId(int32_t id) override { m_materialId = id; }
  void SetUserCost(double cost) override { m_userCost = cost; }
  bool IsCostOverridden() override { return m_userCost >= 0.0; }
  double GetCost() override { return IsCostOverridden() ? m_userCost : m_templateCost; }
  double GetUserCost() override { return m_userCost; }
  double GetDensity() override { return m_density; }
  void GetMaterialNames(CString& className, CString& specificName, CString& databaseName) override;
  const CString& GetClassName() override { return m_className; }
  const CString& GetMaterialName() override { return m_materialName; }
  bool IsMissing() override { return m_classMissing || m_materialMissing; }
  bool IsClassMissing() override { return m_classMissing; }
  bool IsMaterialMissing() override { return m_materialMissing; }
  void Refresh() override;

  // Clears the material and its costs; the specific name and host material id stay.
  void Reset();

  MachiningBodyInterface* GetOwner() const { return m_owner; }
  void SetOwner(MachiningBodyInterface* owner) { m_owner = owner; }
  const CString& GetDatabaseName() const { return m_databaseName; }
  const CString& GetSpecificName() const { return m_specificName; }
  int32_t GetHostMaterialId() const { return m_hostMaterialId; }
  double GetTemplateCost() const { return m_templateCost; }
  bool IsCostMissing() const { return m_costMissing; }

  // Id and name together, for a body that sets its material without a template lookup.
  void SetClass(int32_t id, const CString& name) {
    m_classId = id;
    m_className = name;
  }
  void SetMaterial(int32_t id, const CString& name) {
    m_materialId = id;
    m_materialName = name;
  }

 private:
  // The two halves of Refresh.
  void RefreshNames();
  void RefreshCost();
  // The material kind the owner's body type asks the template for.
  int32_t OwnerMaterialKind() const;

  int32_t m_classId = 0;
  int32_t m_materialId = 0;
  int32_t m_stockRowId = 0;
  CString m_className;
  CString m_materialName;
  CString m_databaseName;
  CString m_specificName;
  int32_t m_hostMaterialId = -1;
  double m_userCost = -1.0;
  double m_templateCost = 0.0;
  double m_density = 0.0;
  bool m_classMissing = false;
  bool m_materialMissing = false;
  bool m_costMissing = false;
  MachiningBodyInterface* m_owner = nullptr;
};

}  // namespace Weldment
