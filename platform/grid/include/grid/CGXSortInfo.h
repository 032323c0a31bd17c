// One sort key for CGXGridCore::SortRows: the column, how its texts compare, the direction and whether
// case counts.
#pragma once

#include <vector>

#include "grid/GridDefs.h"

class PLATFORM_API CGXSortInfo {
 public:
  enum SortType {
    text = 0,        // texts in code-unit order (case folded unless bCase)
    numeric = 1,     // texts read as numbers ("." or "," as decimal point); texts that are not numbers last
    autoSelect = 4,  // numbers as numbers when both texts are numbers, else as texts; numbers first
  };
  enum SortOrder { ascending = 0, descending = 1 };

  ROWCOL nRC = 0;
  SortType sortType = autoSelect;
  SortOrder sortOrder = ascending;
  BOOL bCase = FALSE;
};

class PLATFORM_API CGXSortInfoArray : public std::vector<CGXSortInfo> {
 public:
  CGXSortInfoArray() = default;
  explicit CGXSortInfoArray(int n) : std::vector<CGXSortInfo>(static_cast<size_t>(n)) {}
  int GetSize() const { return static_cast<int>(size()); }
  void SetSize(int n) { resize(static_cast<size_t>(n)); }
};
