// The settings a new costing starts with: the method per kind of body, the template per template kind,
// the material per costing method, the stock kinds and the quantities. A plain holder: setters store, and
// checks belong to the callers. It declares no destructor; its owner deletes the concrete object.
#pragma once

#include "mrvExport.h"

#include "base/CString.h"

namespace Weldment {

// Works as a set of independent slots read and written through getter and setter pairs, with no
// call that changes several at once, so a caller that switches one choice must also store the
// values that belong with it. Every member but the destructor is pure virtual, so their order is
// part of the binary contract: inserting or moving one means rebuilding every library that calls
// or implements the interface.
class MRV_EXPORT_CLASS CostingDefaultsInterface {
 public:
  // Holds a `Weldment::BodyTypeEnum` code as a plain int.
  // `CostingDefaultsChecksInterface::IsMethodCode` accepts 1, 4, 5 and 6 here, so a 3, valid for a
  // structural member, is refused for a general body.
  virtual int GetGeneralMethod() = 0;
  virtual void SetGeneralMethod(const int& value) = 0;
  // Narrower than the general method: the checks accept only 0 and 1.
  virtual int GetSheetMetalMethod() = 0;
  virtual void SetSheetMetalMethod(const int& value) = 0;
  virtual int GetStructuralMemberMethod() = 0;
  virtual void SetStructuralMemberMethod(const int& value) = 0;
  // The getter returns the string by value, so editing the result leaves the setting as it was
  // until the setter is called.
  virtual CString GetMachiningTemplate() = 0;
  virtual void SetMachiningTemplate(const CString& value) = 0;
  virtual CString GetSheetMetalTemplate() = 0;
  virtual void SetSheetMetalTemplate(const CString& value) = 0;
  virtual CString GetMultiBodyTemplate() = 0;
  virtual void SetMultiBodyTemplate(const CString& value) = 0;
  virtual CString GetAssemblyTemplate() = 0;
  virtual void SetAssemblyTemplate(const CString& value) = 0;
  // Id, class and name describe one material but are stored by three separate calls; set all three
  // from the same `DefaultMaterialChoice`, or the id and the names can disagree. A class without
  // materials gives id 0 and an empty name.
  virtual int GetMachiningMaterialId() = 0;
  virtual void SetMachiningMaterialId(const int& value) = 0;
  virtual CString GetMachiningMaterialClass() = 0;
  virtual void SetMachiningMaterialClass(const CString& value) = 0;
  virtual CString GetMachiningMaterialName() = 0;
  virtual void SetMachiningMaterialName(const CString& value) = 0;
  virtual int GetSheetMetalMaterialId() = 0;
  virtual void SetSheetMetalMaterialId(const int& value) = 0;
  virtual CString GetSheetMetalMaterialClass() = 0;
  virtual void SetSheetMetalMaterialClass(const CString& value) = 0;
  virtual CString GetSheetMetalMaterialName() = 0;
  virtual void SetSheetMetalMaterialName(const CString& value) = 0;
  virtual int GetStructuralMemberMaterialId() = 0;
  virtual void SetStructuralMemberMaterialId(const int& value) = 0;
  virtual CString GetStructuralMemberMaterialClass() = 0;
  virtual void SetStructuralMemberMaterialClass(const CString& value) = 0;
  virtual CString GetStructuralMemberMaterialName() = 0;
  virtual void SetStructuralMemberMaterialName(const CString& value) = 0;
  virtual int GetPlasticMaterialId() = 0;
  virtual void SetPlasticMaterialId(const int& value) = 0;
  virtual CString GetPlasticMaterialClass() = 0;
  virtual void SetPlasticMaterialClass(const CString& value) = 0;
  virtual CString GetPlasticMaterialName() = 0;
  virtual void SetPlasticMaterialName(const CString& value) = 0;
  virtual int GetCastingMaterialId() = 0;
  virtual void SetCastingMaterialId(const int& value) = 0;
  virtual CString GetCastingMaterialClass() = 0;
  virtual void SetCastingMaterialClass(const CString& value) = 0;
  virtual CString GetCastingMaterialName() = 0;
  virtual void SetCastingMaterialName(const CString& value) = 0;
  virtual int GetAdditiveMaterialId() = 0;
  virtual void SetAdditiveMaterialId(const int& value) = 0;
  virtual CString GetAdditiveMaterialClass() = 0;
  virtual void SetAdditiveMaterialClass(const CString& value) = 0;
  virtual CString GetAdditiveMaterialName() = 0;
  virtual void SetAdditiveMaterialName(const CString& value) = 0;
  // Here -1 is a valid choice meaning no stock, not an error; 4 is refused by `IsStockType`.
  virtual int GetMachiningStockBodyType() = 0;
  virtual void SetMachiningStockBodyType(const int& value) = 0;
  virtual int GetSheetmetalBlankSizeType() = 0;
  virtual void SetSheetmetalBlankSizeType(const int& value) = 0;
  virtual int GetStructuralMemberStockType() = 0;
  virtual void SetStructuralMemberStockType(const int& value) = 0;
  // Check with `IsQuantity` before storing: quantities divide costs, so 0 must not get in. That
  // check sees one value at a time and does not compare a lot size with its total.
  virtual int GetTotalNumberOfPartsForSingleBody() = 0;
  virtual void SetTotalNumberOfPartsForSingleBody(const int& value) = 0;
  virtual int GetLotSizeForSingleBody() = 0;
  virtual void SetLotSizeForSingleBody(const int& value) = 0;
  virtual int GetTotalNumberOfPartsForMultibody() = 0;
  virtual void SetTotalNumberOfPartsForMultibody(const int& value) = 0;
  virtual int GetLotSizeForMultibody() = 0;
  virtual void SetLotSizeForMultibody(const int& value) = 0;
  virtual int GetTotalNumberOfAssemblies() = 0;
  virtual void SetTotalNumberOfAssemblies(const int& value) = 0;
  virtual int GetLotSizeForAssembly() = 0;
  virtual void SetLotSizeForAssembly(const int& value) = 0;

 protected:
  // Protected and not virtual, so deleting through a pointer to this interface does not compile.
  ~CostingDefaultsInterface() = default;
};

}  // namespace Weldment
