// What the material pages (stock, structural members, 3D printing, plastic) share about their rows, as one
// mechanism driven by a table of page differences: which entry-row columns the filter bar presets and which
// it leaves free, in which order the grid hears of it, and the attribute that carries a row's record.
// Each page finds its row of the table by its kind; a page adds its row, not new code paths.
#pragma once

#include <map>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "grid/GridDefs.h"

namespace Weldment {

enum class mteMaterialPageKind { Stock };

// One filter of a page's bar and the entry-row column it presets.
struct mteMaterialPageFilter {
  int filterId;
  ROWCOL column;
  int freeBit;  // set in the free-column mask while the filter shows no choice
};

struct mteMaterialPageRow {
  mteMaterialPageKind kind;
  const char* maskText;  // the width of the masks; '0' each, the first character the highest bit
  std::vector<mteMaterialPageFilter> filters;  // in preset order
  bool presetsFirst;  // the grid hears of the presets before the free columns
  WORD recordAttribute;  // the row record on column 0
};

// The table row of a page.
const mteMaterialPageRow& MaterialPageRow(mteMaterialPageKind kind);

// A filter's state as the bar shows it: the item data of its choice (0: no filter) and its text.
struct mteFilterChoice {
  DWORD_PTR value = 0;
  CString text;
};
using mteFilterChoices = std::map<int, mteFilterChoice>;

// The empty mask of the page's width (every bit clear).
int EmptyColumnMask(const mteMaterialPageRow& page);
// The entry-row columns no filter presets: the free bit of each filter without a choice.
int FreeColumnMask(const mteMaterialPageRow& page, const mteFilterChoices& choices);
// Filter id to text of each filter with a choice, for the grid's presets.
std::map<int, CString> PresetColumns(const mteMaterialPageRow& page, const mteFilterChoices& choices);

}  // namespace Weldment
