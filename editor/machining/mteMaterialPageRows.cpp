// The table of material page differences and the filter masks built from it.
#include "mteMaterialPageRows.h"

#include <cstring>

#include "grid/mteAttributeIds.h"

namespace Weldment {

const mteMaterialPageRow& MaterialPageRow(mteMaterialPageKind kind) {
  static const std::vector<mteMaterialPageRow> table = {
      {mteMaterialPageKind::Stock, "00000", {{1, 1, 0x10}, {2, 2, 0x08}, {4, 4, 0x04}}, false,
       mteAttStockMaterialUIData},
  };
  for (const mteMaterialPageRow& row : table)
    if (row.kind == kind) return row;
  return table.front();
}

int EmptyColumnMask(const mteMaterialPageRow& page) {
  int mask = 0;
  for (const char* c = page.maskText; *c; ++c) mask = (mask << 1) | (*c == '1' ? 1 : 0);
  return mask;
}

namespace {
const mteFilterChoice* ChoiceOf(const mteFilterChoices& choices, int filterId) {
  auto it = choices.find(filterId);
  return it == choices.end() ? nullptr : &it->second;
}
}  // namespace

int FreeColumnMask(const mteMaterialPageRow& page, const mteFilterChoices& choices) {
  int mask = EmptyColumnMask(page);
  for (const mteMaterialPageFilter& filter : page.filters) {
    const mteFilterChoice* choice = ChoiceOf(choices, filter.filterId);
    if (!choice || choice->value == 0) mask |= filter.freeBit;
  }
  return mask;
}

std::map<int, CString> PresetColumns(const mteMaterialPageRow& page, const mteFilterChoices& choices) {
  std::map<int, CString> presets;
  for (const mteMaterialPageFilter& filter : page.filters) {
    const mteFilterChoice* choice = ChoiceOf(choices, filter.filterId);
    if (choice && choice->value != 0) presets[filter.filterId] = choice->text;
  }
  return presets;
}

}  // namespace Weldment
