// What the casting material page's workbook exchange decides without the page: the export's default file
// name and dialog filter, how a cost cell reads, which sheet rows update, add or are refused, and the
// summary's list of refused rows.
#pragma once

#include <string>

#include <functional>
#include <optional>
#include <vector>

#include "base/CString.h"
#include "materials/mteMaterialUIData.h"

namespace Weldment::Machining {

// "<template title>_material_01.xlsx" for a template path (folder and extension dropped).
CString CastingExportFileName(const CString& templatePath);
// "<files>(*.xlsx)", "*.xlsx", "<all>", "*.*" joined with NUL characters and ended by two.
CString CastingExportFileFilter(const CString& filesText, const CString& allText);

// A cost cell as the export writes it ("." whatever the template's separator) or as a user may type it
// ("," when the text holds no "."); none for a text that is not a number as a whole.
std::optional<double> ReadSheetNumber(const CString& text);

// Sheet row numbers as the summary lists them: runs of three or more as "a - b", the items joined with
// ", " and ended by " ".
CString FormatRowRuns(const std::vector<int>& rows);

// The names a page record shows in a workbook (the material manager's display names).
struct mteShownNames {
  std::function<CString(const CString&)> className;
  std::function<CString(const CString&)> materialName;
};

// Whether the sheet record names the page record: class and material as the export shows them, and the
// user name either as shown or the material's shown name; ignoring case.
// The key two records share when their shown class and material names are equal ignoring case.
std::string SheetMatchKey(const CString& className, const CString& materialName);
bool SheetRecordMatches(const mteMaterialStockUIData& sheet, const mteMaterialStockUIData& page,
                        const mteShownNames& names);

struct mteImportOutcome {
  std::vector<size_t> updated;                 // indexes of page records whose cost changes
  std::vector<mteMaterialStockUIData> changed;  // the page records with the new cost, in `updated` order
  std::vector<mteMaterialStockUIData> added;    // records new to the page, the later row's cost kept
  std::vector<int> rejected;                    // sheet row numbers, counting from `firstSheetRow`
};

// Classifies the sheet records (sheet row firstSheetRow, firstSheetRow + 1, ...): a record without class,
// material or user name, or with a cost not above 0, is refused; one matching a page record updates its
// cost when it differs; one the databases know (`canAdd`) is added; any other is refused.
mteImportOutcome ClassifySheetRecords(const std::vector<mteMaterialStockUIData>& pageRecords,
                                      const std::vector<mteMaterialStockUIData>& sheetRecords,
                                      const mteShownNames& names,
                                      const std::function<bool(const mteMaterialStockUIData&)>& canAdd,
                                      int firstSheetRow = 2);

}  // namespace Weldment::Machining
