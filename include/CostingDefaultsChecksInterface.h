// The checks a costing default passes before it is stored: one rule set for the engine's defaults pages and
// for scripts. The engine opens the stored template, material and quantities for every new body, so a value
// that would break new work is refused instead of stored.
#pragma once

#include "mrvExport.h"

#include "base/CString.h"

namespace Weldment {

// Which default method a code is offered for (the kinds of body the engine tells apart).
enum class DefaultMethodKind { General, SheetMetal, StructuralMember };
// Which stock default a code is offered for.
enum class DefaultStockKind { Machining, SheetMetalBlank, StructuralMember };

// A class and material as the defaults store them: the database's spelling of both, and the material's id.
struct DefaultMaterialChoice {
  CString className;
  CString materialName;
  int id = 0;
};

class MRV_EXPORT_CLASS CostingDefaultsChecksInterface {
 public:
  virtual ~CostingDefaultsChecksInterface() = default;
  // A `Weldment::BodyTypeEnum` code the kind's list offers: general 1, 4, 5, 6; sheet metal 0, 1; structural
  // member 3, 1, 4, 5, 6.
  virtual bool IsMethodCode(DefaultMethodKind kind, int code) const = 0;
  // Machining stock 1 block, 2 plate, 3 cylinder, 5 custom stock body, -1 none; blank size 0 bounding box,
  // 1 flat pattern; structural member stock 1 and 2.
  virtual bool IsStockType(DefaultStockKind kind, int code) const = 0;
  // Quantities and lot sizes divide costs: whole numbers of at least 1 that fit an int.
  virtual bool IsQuantity(long long value) const = 0;
  // The canonical form of `path` when it names an existing regular file of `extension` ("mrvctm", "mrvcts",
  // "mrvctc"; no dot; case ignored) inside a template folder or on the project's template list of that
  // extension; false, and `canonical` untouched, otherwise (an empty path included).
  virtual bool CheckTemplatePath(const CString& path, const CString& extension, CString& canonical) = 0;
  // Class `className` with material `materialName` in the databases (whole names, case ignored, the first
  // class of a name); `choice` gets them.
  virtual bool LookupMaterial(const CString& className, const CString& materialName,
                              DefaultMaterialChoice& choice) = 0;
  // Class `className` in the databases; `choice` gets it and its first material (an empty name and id 0
  // when the class has none).
  virtual bool LookupMaterialClass(const CString& className, DefaultMaterialChoice& choice) = 0;
};

}  // namespace Weldment
