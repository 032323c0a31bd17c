// What a script may store as a costing default. The engine opens the stored defaults for every new body,
// part and assembly, so a value is taken only when it names something the engine knows: a code it
// costs with, a whole quantity, a template file of the right kind among the engine's templates, a
// material class or material of the material databases.
#pragma once

#include <memory>

#include "base/CString.h"

class WeldmentPrjInterface;
namespace Weldment {
class MaterialManagerInterface;
}

namespace auCostingDefaultsChecks {

// Quantities and lot sizes: whole numbers of at least 1 (a lot size of 0 would be divided by).
bool IsQuantity(long value);
// The machined body's stock types: -1 none, 1 block, 2 plate, 3 cylinder, 5 custom stock body.
bool IsMachiningStockType(long value);
// The sheet-metal blank size types a default may take: 0 bounding box, 1 flat pattern.
bool IsBlankSizeType(long value);
// The structural member's stock codes 1 and 2.
bool IsStructuralStockType(long value);
// The automation's method codes 0 to 6.
bool IsMethodCode(long value);

// The template file of the engine's list for the extension ("mrvctc", "mrvcts", "mrvctm") that `name`
// names once both are made canonical (links and ".." resolved), spelt as the list spells it; empty when
// the name is no existing regular file of that extension among the engine's templates.
CString FindTemplateFile(WeldmentPrjInterface& project, const CString& extension, const CString& name);

// A material class and material of the databases, spelt as the database spells them, with the id.
struct MaterialChoice {
  CString className;
  CString materialName;
  int materialId = 0;
};

// The first class named `className` (case ignored, whole name) and in it the first material named
// `materialName`; with no such material, and `firstWhenMissing`, the class's first material. False when
// the class is missing or has no material to take.
bool FindMaterial(Weldment::MaterialManagerInterface& materials, const CString& className,
                  const CString& materialName, bool firstWhenMissing, MaterialChoice& choice);

// A material id text as an integer: its leading digits, 0 when it has none.
int MaterialIdOf(const CString& idText);

}  // namespace auCostingDefaultsChecks
