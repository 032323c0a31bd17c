// The settings a new costing starts with, owned by the engine project: read from the registry once at
// start and written back group by group whenever the user changes them.
#pragma once

#include "CostingDefaultsInterface.h"

#include "base/CString.h"
#include "base/WinTypes.h"

// Keeps one set of costing defaults in memory: methods, template paths, materials, stock types and
// quantities, each read and changed through a plain getter and setter pair. An object starts from
// the initial values below and the constructor's template and material texts, and LoadFromRegistry
// then replaces what the registry holds. Setters change the object alone, so a change lasts beyond
// the process only after SaveSection or SaveToRegistry. No setter here checks its argument; the
// rules for acceptable values are in CostingDefaultsChecks, and a caller applies them before
// setting.
class WeldmentPrjInterface;

namespace Weldment {

class CostingDefaults : public CostingDefaultsInterface {
 public:
  // The first template file of each kind the project lists, and the material texts of the engine's
  // resource module. Either may be null: the templates, or the texts, then stay empty.
  CostingDefaults(WeldmentPrjInterface* project, HINSTANCE resources);
  // The fields declared here are ints and strings, and the constructor's project and module are
  // not among them. A copy can therefore be edited on its own and assigned back later without
  // changing the original meanwhile.
  CostingDefaults(const CostingDefaults&) = default;
  // Because the copy operations are declared, the compiler generates no move operations: moving
  // from an object copies it and leaves the source's values in place.
  CostingDefaults& operator=(const CostingDefaults&) = default;
  virtual ~CostingDefaults() = default;

  // Every value present under the root's "Costing Options\Costing Defaults" replaces its field; null
  // defaults read nothing.
  static void LoadFromRegistry(CostingDefaults* defaults, const CString& registryRoot);
  // The five groups in the order Method, Template, Material, Stock, Quantity.
  void SaveToRegistry(const CString& registryRoot) const;
  // One group, its name matched ignoring case; another name writes nothing.
  void SaveSection(const CString& section, const CString& registryRoot) const;

  // The registry value names in the order they are read and written.
  static int ValueCount();
  static CString ValueName(int index);

  // The getters are not const, as the interface they override declares them so. Code holding a
  // const CostingDefaults can save it but cannot read it through these methods.
  int GetGeneralMethod() override { return m_generalMethod; }
  // Stores the code as given. IsDefaultMethodCode accepts 1, 4, 5 and 6 for the General kind.
  void SetGeneralMethod(const int& value) override { m_generalMethod = value; }
  int GetSheetMetalMethod() override { return m_sheetMetalMethod; }
  // For the SheetMetal kind the accepted codes are 0 and 1, so 0 is a real choice here and does
  // not mean "unset".
  void SetSheetMetalMethod(const int& value) override { m_sheetMetalMethod = value; }
  int GetStructuralMemberMethod() override { return m_structuralMemberMethod; }
  void SetStructuralMemberMethod(const int& value) override { m_structuralMemberMethod = value; }
  CString GetMachiningTemplate() override { return m_machiningTemplate; }
  // The text is stored without looking at the disk. CostingDefaultsChecks::CheckTemplatePath is
  // the test for a template, and it hands out the canonical path of a file that passes.
  void SetMachiningTemplate(const CString& value) override { m_machiningTemplate = value; }
  CString GetSheetMetalTemplate() override { return m_sheetMetalTemplate; }
  void SetSheetMetalTemplate(const CString& value) override { m_sheetMetalTemplate = value; }
  CString GetMultiBodyTemplate() override { return m_multiBodyTemplate; }
  void SetMultiBodyTemplate(const CString& value) override { m_multiBodyTemplate = value; }
  CString GetAssemblyTemplate() override { return m_assemblyTemplate; }
  void SetAssemblyTemplate(const CString& value) override { m_assemblyTemplate = value; }
  int GetMachiningMaterialId() override { return m_machiningMaterialId; }
  // Id, class and name of a material have separate setters and nothing here ties them together.
  // Set the three in one go, for example from one DefaultMaterialChoice, or the object describes a
  // mixture of two materials.
  void SetMachiningMaterialId(const int& value) override { m_machiningMaterialId = value; }
  CString GetMachiningMaterialClass() override { return m_machiningMaterialClass; }
  void SetMachiningMaterialClass(const CString& value) override { m_machiningMaterialClass = value; }
  CString GetMachiningMaterialName() override { return m_machiningMaterialName; }
  void SetMachiningMaterialName(const CString& value) override { m_machiningMaterialName = value; }
  int GetSheetMetalMaterialId() override { return m_sheetMetalMaterialId; }
  void SetSheetMetalMaterialId(const int& value) override { m_sheetMetalMaterialId = value; }
  CString GetSheetMetalMaterialClass() override { return m_sheetMetalMaterialClass; }
  void SetSheetMetalMaterialClass(const CString& value) override { m_sheetMetalMaterialClass = value; }
  CString GetSheetMetalMaterialName() override { return m_sheetMetalMaterialName; }
  void SetSheetMetalMaterialName(const CString& value) override { m_sheetMetalMaterialName = value; }
  int GetStructuralMemberMaterialId() override { return m_structuralMemberMaterialId; }
  void SetStructuralMemberMaterialId(const int& value) override { m_structuralMemberMaterialId = value; }
  CString GetStructuralMemberMaterialClass() override { return m_structuralMemberMaterialClass; }
  void SetStructuralMemberMaterialClass(const CString& value) override { m_structuralMemberMaterialClass = value; }
  CString GetStructuralMemberMaterialName() override { return m_structuralMemberMaterialName; }
  void SetStructuralMemberMaterialName(const CString& value) override { m_structuralMemberMaterialName = value; }
  int GetPlasticMaterialId() override { return m_plasticMaterialId; }
  void SetPlasticMaterialId(const int& value) override { m_plasticMaterialId = value; }
  CString GetPlasticMaterialClass() override { return m_plasticMaterialClass; }
  void SetPlasticMaterialClass(const CString& value) override { m_plasticMaterialClass = value; }
  CString GetPlasticMaterialName() override { return m_plasticMaterialName; }
  void SetPlasticMaterialName(const CString& value) override { m_plasticMaterialName = value; }
  int GetCastingMaterialId() override { return m_castingMaterialId; }
  void SetCastingMaterialId(const int& value) override { m_castingMaterialId = value; }
  CString GetCastingMaterialClass() override { return m_castingMaterialClass; }
  void SetCastingMaterialClass(const CString& value) override { m_castingMaterialClass = value; }
  CString GetCastingMaterialName() override { return m_castingMaterialName; }
  void SetCastingMaterialName(const CString& value) override { m_castingMaterialName = value; }
  int GetAdditiveMaterialId() override { return m_additiveMaterialId; }
  void SetAdditiveMaterialId(const int& value) override { m_additiveMaterialId = value; }
  CString GetAdditiveMaterialClass() override { return m_additiveMaterialClass; }
  void SetAdditiveMaterialClass(const CString& value) override { m_additiveMaterialClass = value; }
  CString GetAdditiveMaterialName() override { return m_additiveMaterialName; }
  void SetAdditiveMaterialName(const CString& value) override { m_additiveMaterialName = value; }
  int GetMachiningStockBodyType() override { return m_machiningStockBodyType; }
  // The Machining kind accepts -1, 1, 2, 3 and 5, so a negative value can be valid here and 0 is
  // not.
  void SetMachiningStockBodyType(const int& value) override { m_machiningStockBodyType = value; }
  int GetSheetmetalBlankSizeType() override { return m_sheetmetalBlankSizeType; }
  void SetSheetmetalBlankSizeType(const int& value) override { m_sheetmetalBlankSizeType = value; }
  int GetStructuralMemberStockType() override { return m_structuralMemberStockType; }
  void SetStructuralMemberStockType(const int& value) override { m_structuralMemberStockType = value; }
  int GetTotalNumberOfPartsForSingleBody() override { return m_totalNumberOfPartsForSingleBody; }
  // A quantity is valid from 1 to INT_MAX. Total and lot size do not adjust each other: setting
  // the total to 50 leaves a lot size of 100 as it was.
  void SetTotalNumberOfPartsForSingleBody(const int& value) override { m_totalNumberOfPartsForSingleBody = value; }
  int GetLotSizeForSingleBody() override { return m_lotSizeForSingleBody; }
  void SetLotSizeForSingleBody(const int& value) override { m_lotSizeForSingleBody = value; }
  int GetTotalNumberOfPartsForMultibody() override { return m_totalNumberOfPartsForMultibody; }
  void SetTotalNumberOfPartsForMultibody(const int& value) override { m_totalNumberOfPartsForMultibody = value; }
  int GetLotSizeForMultibody() override { return m_lotSizeForMultibody; }
  void SetLotSizeForMultibody(const int& value) override { m_lotSizeForMultibody = value; }
  int GetTotalNumberOfAssemblies() override { return m_totalNumberOfAssemblies; }
  void SetTotalNumberOfAssemblies(const int& value) override { m_totalNumberOfAssemblies = value; }
  int GetLotSizeForAssembly() override { return m_lotSizeForAssembly; }
  void SetLotSizeForAssembly(const int& value) override { m_lotSizeForAssembly = value; }

 private:
  // Only declared here; its definition can change without touching this header. Being nested, it
  // may refer to the private fields below.
  struct Field;
  // Neither the element type nor the array's bound is known at this point, so code that sees just
  // this header cannot count or index it. ValueCount and ValueName serve outside callers instead.
  static const Field kFields[];

  // These initial values stand for whatever the constructor and the registry do not supply, so
  // each method code has to be one its own kind accepts.
  int m_generalMethod = 1;
  int m_sheetMetalMethod = 0;
  // The code 3 is accepted for the StructuralMember kind but not for General, so the two initial
  // values are not interchangeable.
  int m_structuralMemberMethod = 3;
  CString m_machiningTemplate;
  CString m_sheetMetalTemplate;
  CString m_multiBodyTemplate;
  CString m_assemblyTemplate;
  CString m_machiningMaterialClass;
  // 0 stands for an id not yet known, and DefaultMaterialId also gives 0 for a text without a
  // leading number. The materials page derives the id again from class and name when it finds the
  // material.
  int m_machiningMaterialId = 0;
  CString m_machiningMaterialName;
  CString m_sheetMetalMaterialClass;
  int m_sheetMetalMaterialId = 0;
  CString m_sheetMetalMaterialName;
  CString m_structuralMemberMaterialClass;
  int m_structuralMemberMaterialId = 0;
  CString m_structuralMemberMaterialName;
  CString m_plasticMaterialClass;
  int m_plasticMaterialId = 0;
  CString m_plasticMaterialName;
  CString m_castingMaterialClass;
  int m_castingMaterialId = 0;
  CString m_castingMaterialName;
  CString m_additiveMaterialClass;
  int m_additiveMaterialId = 0;
  CString m_additiveMaterialName;
  int m_machiningStockBodyType = 1;
  int m_sheetmetalBlankSizeType = 0;
  int m_structuralMemberStockType = 1;
  // The six quantities start at 100, well inside the accepted range; 0 would fail
  // IsDefaultQuantity.
  int m_totalNumberOfPartsForSingleBody = 100;
  int m_lotSizeForSingleBody = 100;
  int m_totalNumberOfPartsForMultibody = 100;
  int m_lotSizeForMultibody = 100;
  int m_totalNumberOfAssemblies = 100;
  int m_lotSizeForAssembly = 100;
};

}  // namespace Weldment
