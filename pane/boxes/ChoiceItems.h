// What the pages hand the choice boxes: one record per listed component or body, read by the page from the
// engine, and the choice values the boxes raise. The boxes never call the engine; the model and body
// pointers only name the item back to the page.
#pragma once

#include <cstdint>

#include "base/CaseFold.h"
#include "base/CString.h"

namespace Weldment {

class ModelInterface;
class BodyInterface;

// How an assembly component is costed.
enum class ComponentTypeEnum : int32_t {
  FromTemplate = 0,
  Purchased = 1,
  PartshelfPart = 2,
};

// Positions of the operation options list.
enum class OptionsDefaultToolEnum : int32_t {
  Option0 = 0,
  Option1 = 1,
  Option2 = 2,
  Option3 = 3,
  Option4 = 4,
  Option5 = 5,
  Option6 = 6,
};

// Kinds of the list items (the icon the list shows).
enum ItemKind : int {
  kKindSheetMetal = 0,
  kKindMachined = 1,
  kKindWeldment = 2,
  kKindCustom = 3,
  kKindExcluded = 4,
  kKindNotSetUp = 5,
  kKindComponent = 6,
  kKindPurchasedPart = 7,
  kKindPartshelf = 9,
};

struct ComponentItem {
  ModelInterface* model = nullptr;
  CString name;
  bool excluded = false;
  int costingMode = 0;  // ComponentTypeEnum
  bool isPart = true;   // a part, not a sub-assembly
  bool listMark = false;
};

struct BodyItem {
  BodyInterface* body = nullptr;
  CString name;
  bool excluded = false;
  bool hasCostOverride = false;
  bool hasToolOption = false;
  bool hasRateOverride = false;
  bool setupValid = true;
  bool costable = true;
  int bodyType = -1;
  int category = 1;
  double instanceCount = 1.0;
  CString templatePath;
};

// The list kind and text of a component: excluded 4; a purchased part in the purchased list 7; else 6;
// a marked part shows "*" before its name.
int ComponentKind(const ComponentItem& item, bool purchasedList);
CString ComponentText(const ComponentItem& item);
// The list kind and text of a body (see BodyTypeDialog).
int BodyKind(const BodyItem& item);
CString BodyText(const BodyItem& item);

// A hash of a name as `CaseFold` folds it, so that names equal ignoring case meet: the boxes select many
// rows by name in one pass over their lists.
inline size_t FoldedNameHash(const CString& text) {
  size_t hash = 1469598103934665603ull;
  for (int i = 0; i < text.GetLength(); ++i) {
    hash ^= static_cast<size_t>(CaseFold::Fold(text[i]));
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace Weldment
