// The engine's checks of a costing default (the rules are described with CostingDefaultsChecksInterface):
// the pure rules as free functions, the rules over templates and materials as an object given its sources,
// and process-wide forms that take the process's bridge and project.
#pragma once

#include <vector>

#include "CostingDefaultsChecksInterface.h"

#include "base/CString.h"

class CostingAppBridgeInterface;
class WeldmentPrjInterface;

namespace Weldment {

class MaterialClassInterface;
class MaterialInterface;

bool IsDefaultMethodCode(DefaultMethodKind kind, int code);
bool IsDefaultStockType(DefaultStockKind kind, int code);
bool IsDefaultQuantity(long long value);
// `text` (blanks around it allowed) is a whole number of at least 1; `value` is set only then.
bool ParseDefaultQuantity(const CString& text, int& value);

// A material id as stored with the defaults: the id text's leading number, 0 when it does not start with
// one.
int DefaultMaterialId(const CString& idText);

// Exact lookups ignoring case ("Steel" never finds "Steel 304"); the first match in database order wins.
MaterialClassInterface* FindDefaultMaterialClass(const std::vector<MaterialClassInterface*>& classes,
                                                 const CString& className);
MaterialInterface* FindDefaultMaterial(MaterialClassInterface* materialClass, const CString& materialName);

// The checks over a bridge's template folders and a project's template lists and material databases (the
// bridge's databases when the project has none); either may be null, and then offers nothing.
class CostingDefaultsChecks final : public CostingDefaultsChecksInterface {
 public:
  CostingDefaultsChecks(CostingAppBridgeInterface* bridge, WeldmentPrjInterface* project)
      : m_bridge(bridge), m_project(project) {}

  bool IsMethodCode(DefaultMethodKind kind, int code) const override { return IsDefaultMethodCode(kind, code); }
  bool IsStockType(DefaultStockKind kind, int code) const override { return IsDefaultStockType(kind, code); }
  bool IsQuantity(long long value) const override { return IsDefaultQuantity(value); }
  bool CheckTemplatePath(const CString& path, const CString& extension, CString& canonical) override;
  bool LookupMaterial(const CString& className, const CString& materialName, DefaultMaterialChoice& choice) override;
  bool LookupMaterialClass(const CString& className, DefaultMaterialChoice& choice) override;

  // The material database's classes in database order, fetched afresh.
  std::vector<MaterialClassInterface*> ListMaterialClasses();

 private:
  CostingAppBridgeInterface* m_bridge;
  WeldmentPrjInterface* m_project;
};

// The same over the process's bridge and project.
bool CheckDefaultTemplatePath(const CString& path, const CString& extension, CString& canonical);
std::vector<MaterialClassInterface*> ListDefaultMaterialClasses();
bool LookupDefaultMaterial(const CString& className, const CString& materialName, DefaultMaterialChoice& choice);
bool LookupDefaultMaterialClass(const CString& className, DefaultMaterialChoice& choice);

}  // namespace Weldment
