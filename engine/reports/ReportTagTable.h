// One row of a report's tag vocabulary as it is registered: a single field, a field with its baseline
// side, a company or contact field whose placeholder is assembled from resource texts, or a unit field
// that only the workbook knows (placeholder to id, no key).
#pragma once

#include <cstdint>
#include <span>

#include "CostReportBase.h"

#include "base/WinTypes.h"

namespace Weldment {

enum class TagKind { Single, Pair, Company, Unit };

struct ReportTagRow {
  TagKind kind;
  int id;
  const char16_t* placeholder;  // null for a company field
  const char16_t* key;          // null for a unit field
  const char16_t* basePlaceholder;
  const char16_t* baseKey;
  UINT textId;  // the company field's own text, between the opening and closing texts
};

// Registers the rows in order into the report's tables. The opening and closing texts of the company
// placeholders are loaded once from `module`; a text the module lacks is empty.
void RegisterReportTagRows(CostReportBase& report, HMODULE module, std::span<const ReportTagRow> rows);

}  // namespace Weldment
