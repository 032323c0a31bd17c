// The checks a costing default passes before it is stored, shared by the defaults pages and the automation:
// the engine opens the stored template, material and quantities for every new body, so a value that
// would break new work is refused instead of stored.
#pragma once

#include <vector>

#include "base/CString.h"

namespace Weldment {

class MaterialClassInterface;
class MaterialInterface;

// Which default method a code is offered for (the kinds of body the engine tells apart).
enum class DefaultMethodKind { General, SheetMetal, StructuralMember };
// Which stock default a code is offered for.
enum class DefaultStockKind { Machining, SheetMetalBlank, StructuralMember };

// True for the `Weldment::BodyTypeEnum` codes the kind's list offers: general 1, 4, 5, 6; sheet metal 0, 1;
// structural member 3, 1, 4, 5, 6.
bool IsDefaultMethodCode(DefaultMethodKind kind, int code);

// True for the engine's codes of the kind: machining stock 1 block, 2 plate, 3 cylinder, 5 custom stock
// body, -1 none; blank size 0 bounding box, 1 flat pattern; structural member stock 1 and 2.
bool IsDefaultStockType(DefaultStockKind kind, int code);

// Quantities and lot sizes divide costs: whole numbers of at least 1.
bool IsDefaultQuantity(int value);
// `text` (blanks around it allowed) is a whole number of at least 1; `value` is set only then.
bool ParseDefaultQuantity(const CString& text, int& value);

// A template path as it may be stored: the canonical form of `path` when it names an existing regular file
// whose extension is `extension` ("mrvctm", "mrvcts", "mrvctc"; no dot; case ignored) and that lies inside
// one of the bridge's template folders or is on the project's template list of that extension. False, and
// `canonical` untouched, otherwise (an empty path included: callers that allow "no default" test first).
bool CheckDefaultTemplatePath(const CString& path, const CString& extension, CString& canonical);

// A material id as stored with the defaults: the id text's leading number, 0 when it does not start with
// one.
int DefaultMaterialId(const CString& idText);

// The material database's classes in database order, fetched afresh from the bridge's material manager;
// empty without a bridge or manager.
std::vector<MaterialClassInterface*> ListDefaultMaterialClasses();

// Exact lookups ignoring case ("Steel" never finds "Steel 304"); the first match in database order wins.
MaterialClassInterface* FindDefaultMaterialClass(const std::vector<MaterialClassInterface*>& classes,
                                                 const CString& className);
MaterialInterface* FindDefaultMaterial(MaterialClassInterface* materialClass, const CString& materialName);

// A class and material as the defaults store them: the database's spelling of both, and the material's id.
struct DefaultMaterialChoice {
  CString className;
  CString materialName;
  int id = 0;
};

// True when the database holds class `className` with material `materialName`; `choice` then gets them.
bool LookupDefaultMaterial(const CString& className, const CString& materialName, DefaultMaterialChoice& choice);
// True when the database holds class `className`; `choice` gets the class and its first material (an empty
// name and id 0 when the class has none), as choosing the class on the material page does.
bool LookupDefaultMaterialClass(const CString& className, DefaultMaterialChoice& choice);

}  // namespace Weldment
