// What the material pages (stock, casting, structural members, 3D printing, plastic) share about their rows, as one
// mechanism driven by a table of page differences: which entry-row columns the filter bar presets and which
// it leaves free, in which order the grid hears of it, and the attribute that carries a row's record.
// Each page finds its row of the table by its kind; a page adds its row, not new code paths.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/CString.h"
#include "base/WinTypes.h"
#include "grid/GridDefs.h"
#include "materials/mteMaterialUIData.h"
#include "mvmMaterialFullInfo.h"

namespace Weldment {

class MaterialClassInterface;
class MaterialInterface;
class MaterialManagerInterface;

enum class mteMaterialPageKind { Stock, Casting, Plastic, Structural, ThreeDPrinting };

// One filter of a page's bar and the entry-row column it presets.
struct mteMaterialPageFilter {
  int filterId;
  ROWCOL column;
  int freeBit;  // set in the free-column mask while the filter shows no choice
};

// A number column the cell check reads, with the messages of a text that is no number and of a value below
// the resolution of its 4 decimals; `colored` numbers are stored as editable coloured number cells, the
// others as 4-decimal number cells.
struct mteMaterialPageNumber {
  ROWCOL column;
  UINT notANumber;
  UINT belowResolution;
  bool colored;
};

// The row check run when a cell of the column was edited: its mode in the entry row and in a stored row.
struct mteMaterialPageRowCheck {
  ROWCOL column;
  int entryMode;
  int storedMode;
};

struct mteMaterialPageRow {
  mteMaterialPageKind kind;
  const char* maskText;  // the width of the masks; '0' each, the first character the highest bit
  std::vector<mteMaterialPageFilter> filters;  // in preset order
  bool presetsFirst;  // the grid hears of the presets before the free columns
  WORD recordAttribute;  // the row record on column 0
  std::vector<std::pair<int, UINT>> rowCheckMessages;  // row check code and the message it shows
  std::vector<ROWCOL> comboColumns;  // a checked combo cell only marks its row changed
  std::vector<std::pair<ROWCOL, UINT>> clearedCellMessages;  // the message of a cell the user emptied
  std::vector<mteMaterialPageNumber> numbers;
  std::vector<mteMaterialPageRowCheck> rowChecks;
  std::vector<ROWCOL> csvPasteColumns;  // the columns a block of numbers may be pasted into
  ROWCOL keyColumn;  // a stored row without it has no changes to compare
  ROWCOL userNameColumn = 3;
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

// The message of a row check code on the page; 0 for a code the page does not list.
UINT RowCheckMessage(const mteMaterialPageRow& page, int code);
bool IsComboColumn(const mteMaterialPageRow& page, ROWCOL column);
// The message of an emptied cell of the column; 0 when the column has none.
UINT ClearedCellMessage(const mteMaterialPageRow& page, ROWCOL column);
// The number check of the column; null for a column that holds no number.
const mteMaterialPageNumber* NumberColumn(const mteMaterialPageRow& page, ROWCOL column);
// The mode of the row check an edit of the column runs; -1 when the column runs none.
int RowCheckMode(const mteMaterialPageRow& page, ROWCOL column, bool entryRow);
bool IsCsvPasteColumn(const mteMaterialPageRow& page, ROWCOL column);

// What a page does with the text typed into a main-grid cell, before anything is stored.
enum class mteCellVerdict {
  ComboCell,     // a combo column: the row is only marked changed
  NothingTyped,  // empty before and after: the edit ends quietly
  Cleared,       // a stored text emptied: refused with `message` (none for a column without one)
  UserName,      // the user-name column: the page asks the template whether the name is taken
  Refused,       // a number column with a bad text: refused with `message`
  Number,        // a number column with a good number
  Text,          // any other column
};
struct mteCellCheck {
  mteCellVerdict verdict;
  UINT message = 0;
  const mteMaterialPageNumber* number = nullptr;
};
// The cell check of the page's table: `stored` is the cell's text before the edit, `live` the typed one
// (both trimmed); numbers are read with the page's decimal separator and 4 decimals.
mteCellCheck CheckMaterialCellText(const mteMaterialPageRow& page, ROWCOL column, const CString& stored,
                                   const CString& live, const CString& separator);

// --- The material head of a row as every material page writes it ---
// The template's material record of a row: its names, host id and density.
mvmMaterialFullInfo MaterialInfoOf(const mteMaterialUIData& record);
// The other way: a row's material head and class and material ids from the template's record; the row's own
// id is the caller's, as each record kind keeps it apart.
void TakeMaterialInfo(mteMaterialUIData& record, const mvmMaterialFullInfo& info, int32_t materialId);
// The same from a record the caller gives up: its texts are moved.
void TakeMaterialInfo(mteMaterialUIData& record, mvmMaterialFullInfo&& info, int32_t materialId);
bool IsCustomDatabase(MaterialInterface* material);
CString DatabaseTitleOf(MaterialInterface* material);
// The material's id in its host database; 0 for a material of a custom database or none.
int32_t HostNumberOf(MaterialInterface* material);
// A row's material head from the host class and material it names: their names, the database, the host id
// and the density when the material has one.
void TakeHostMaterial(mteMaterialUIData& record, MaterialClassInterface* pClass, MaterialInterface* material);
// The material a workbook row names by its class and material names: the row takes the manager's names, the
// database, host id and density. False, the row unchanged, when the manager knows no such material.
bool TakeSheetMaterial(mteMaterialUIData& record, MaterialManagerInterface* manager);
// A cell read as a number the way the template's texts are: a comma is the point when the text has none;
// 0 for no number.
double ReadStockCellNumber(CString text);
// The class text of a row: the host databases' own class name, any other database's composed text.
CString MaterialClassDisplayText(const CString& databaseName, const CString& className, HINSTANCE hLanguage);

// The class texts of one load of a page's rows. Rows come sorted by class and composing a text loads its
// pattern from the language resources, so the last one composed is kept while the load runs.
class mteLoadingClassTexts {
 public:
  CString Text(const CString& databaseName, const CString& className, HINSTANCE hLanguage);

 private:
  CString m_databaseName, m_className, m_text;
  HINSTANCE m_language = nullptr;
  bool m_held = false;
};

// Holds `texts` for the lifetime of the scope: a page's loading of its rows.
class mteLoadingClassTextsScope {
 public:
  explicit mteLoadingClassTextsScope(std::optional<mteLoadingClassTexts>& texts) : m_texts(texts) { texts.emplace(); }
  ~mteLoadingClassTextsScope() { m_texts.reset(); }
  mteLoadingClassTextsScope(const mteLoadingClassTextsScope&) = delete;
  mteLoadingClassTextsScope& operator=(const mteLoadingClassTextsScope&) = delete;

 private:
  std::optional<mteLoadingClassTexts>& m_texts;
};

// A plate of the template as the thickness checks see it.
struct mtePlateKey {
  int32_t materialId = 0;
  int32_t thicknessId = 0;
  double thickness = 0.0;
};
// Whether no material of `plateMaterials` has two thicknesses in `plates` closer than 1e-8.
bool HasUniquePlateThicknesses(const std::vector<int32_t>& plateMaterials, const std::vector<mtePlateKey>& plates);
// The template's plates with the pasted ones applied: a plate whose material and thickness id a pasted key
// names takes the pasted thickness.
std::vector<mtePlateKey> ApplyPastedPlates(std::vector<mtePlateKey> plates, const std::vector<mtePlateKey>& pasted);

}  // namespace Weldment
