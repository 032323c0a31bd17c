// The table of material page differences and the filter masks built from it.
#include "mteMaterialPageRows.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "grid/mteAttributeIds.h"
#include "grid/mteNumberText.h"
#include "MaterialManagerInterface.h"
#include "materials/mteMaterialGridCmbs.h"
#include "pages/mteTabBase.h"
#include "base/WideCrt.h"
#include <cwchar>

namespace Weldment {

// Keeps one table row of column numbers, messages and check modes per material page, and derives
// page behaviour from it. A page fetches its row here by kind and hands it to the mask, preset and
// cell-check functions below, which hold no state. A second group of functions copies a row's
// material head between the grid record, the template's record and the host's material objects.
// The class texts come last, composed for each call or held by a one-entry cache while rows load.
const mteMaterialPageRow& MaterialPageRow(mteMaterialPageKind kind) {
  // Built once, on the first call, and alive until the program ends, so the returned reference and
  // the pointers that NumberColumn takes into a row stay valid.
  static const std::vector<mteMaterialPageRow> table = {
      {mteMaterialPageKind::Stock,
       "00000",
       {{1, 1, 0x10}, {2, 2, 0x08}, {4, 4, 0x04}},
       false,
       mteAttStockMaterialUIData,
       {{3, 4143}, {4, 4141}, {5, 4358}, {6, 4359}},
       {1, 2, 4},
       {{3, 4103}, {5, 4102}, {6, 4109}},
       {{5, 4084, 4106, true}, {6, 4099, 4105, false}},
       {{3, 2, 2}, {5, 2, 2}, {6, 1, 3}},
       {5, 6},
       4},
      {mteMaterialPageKind::Casting,
       "0000",
       {{1, 1, 0x08}, {2, 2, 0x04}},
       false,
       mteAttCastingMaterialUI,
       {{2, 32982}},
       {1, 2},
       {{3, 4102}, {4, 4109}},
       {{4, 4099, 4105, false}},
       {{3, 1, 1}, {4, 3, 2}},
       {3, 4},
       3},
      {mteMaterialPageKind::Plastic,
       "0000",
       {{1, 1, 0x08}, {2, 2, 0x04}},
       false,
       mteAttPlasticMaterialUI,
       {{2, 32982}},
       {1, 2},
       {{3, 4102}, {4, 4109}},
       {{4, 4099, 4105, false}},
       {{3, 1, 1}, {4, 3, 2}},
       {3, 4},
       3},
      {mteMaterialPageKind::Structural,
       "00000000",
       {{1, 1, 0x80}, {2, 2, 0x40}, {7, 7, 0x20}, {4, 4, 0x10}, {5, 5, 0x08}, {6, 6, 0x04}},
       true,
       mteAttStructuralMaterialUI,
       {{7, 32981}, {8, 32980}},
       {1, 2, 4, 5, 6, 7},
       {{3, 4103}, {8, 4102}, {9, 4109}},
       {{8, 32985, 4106, true}, {9, 4099, 4105, false}},
       {},
       {},
       9},
      {mteMaterialPageKind::ThreeDPrinting,
       "00000",
       {{1, 1, 0x04}, {2, 2, 0x02}},
       false,
       mteAttThreeDPrintingMaterialUI,
       {{9, 4312}},
       {1, 2},
       {{3, 4103}, {4, 4109}, {5, 4109}},
       {{4, 4099, 4105, true}, {5, 4099, 4105, false}},
       {},
       {},
       5},
  };
  // The search goes by kind, so the order of the rows is free except for the first one, which is
  // also the fallback.
  for (const mteMaterialPageRow& row : table)
    if (row.kind == kind) return row;
  return table.front();
}

int EmptyColumnMask(const mteMaterialPageRow& page) {
  int mask = 0;
  // Each character shifts the earlier ones up by one bit: a '1' at the head of a five-character
  // text would end as 0x10. The table's texts hold only '0', so the result is 0 for each page.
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
    // A filter missing from the map counts like one with value 0. On the stock page, a choice in
    // filter 1 alone leaves filters 2 and 4 free: 0x08 | 0x04 = 0x0C.
    if (!choice || choice->value == 0) mask |= filter.freeBit;
  }
  return mask;
}

std::map<int, CString> PresetColumns(const mteMaterialPageRow& page, const mteFilterChoices& choices) {
  std::map<int, CString> presets;
  for (const mteMaterialPageFilter& filter : page.filters) {
    const mteFilterChoice* choice = ChoiceOf(choices, filter.filterId);
    // The exact opposite of the test in FreeColumnMask, so each filter ends up either preset or
    // free. The map is keyed by filter id and sorts by it, so the table's preset order (1, 2, 7,
    // 4, 5, 6 for structural members) does not survive in the result.
    if (choice && choice->value != 0) presets[filter.filterId] = choice->text;
  }
  return presets;
}

UINT RowCheckMessage(const mteMaterialPageRow& page, int code) {
  for (const auto& [listed, message] : page.rowCheckMessages)
    if (listed == code) return message;
  return 0;
}

bool IsComboColumn(const mteMaterialPageRow& page, ROWCOL column) {
  return std::find(page.comboColumns.begin(), page.comboColumns.end(), column) != page.comboColumns.end();
}

UINT ClearedCellMessage(const mteMaterialPageRow& page, ROWCOL column) {
  for (const auto& [listed, message] : page.clearedCellMessages)
    if (listed == column) return message;
  return 0;
}

const mteMaterialPageNumber* NumberColumn(const mteMaterialPageRow& page, ROWCOL column) {
  for (const mteMaterialPageNumber& number : page.numbers)
    if (number.column == column) return &number;
  return nullptr;
}

// The same column can run different checks: column 6 of the stock page gives 1 in the entry row
// and 3 in a stored row. Structural and 3D printing pages list no checks and get -1 for each
// column.
int RowCheckMode(const mteMaterialPageRow& page, ROWCOL column, bool entryRow) {
  for (const mteMaterialPageRowCheck& check : page.rowChecks)
    if (check.column == column) return entryRow ? check.entryMode : check.storedMode;
  return -1;
}

bool IsCsvPasteColumn(const mteMaterialPageRow& page, ROWCOL column) {
  return std::find(page.csvPasteColumns.begin(), page.csvPasteColumns.end(), column) != page.csvPasteColumns.end();
}

// The order of the tests decides the verdict. Combo columns leave before their text is looked at,
// and emptiness is settled before the column's own rules, so an emptied user name is Cleared and
// not UserName.
mteCellCheck CheckMaterialCellText(const mteMaterialPageRow& page, ROWCOL column, const CString& stored,
                                   const CString& live, const CString& separator) {
  if (IsComboColumn(page, column)) return {mteCellVerdict::ComboCell};
  if (stored.IsEmpty() && live.IsEmpty()) return {mteCellVerdict::NothingTyped};
  // The stored text is known to be non-empty here, because the case of two empty texts has just
  // returned.
  if (live.IsEmpty()) return {mteCellVerdict::Cleared, ClearedCellMessage(page, column)};
  if (column == page.userNameColumn) return {mteCellVerdict::UserName};
  const mteMaterialPageNumber* number = NumberColumn(page, column);
  if (!number) return {mteCellVerdict::Text};
  const mteNumberText text(live, separator);
  // Bad form and too small a value have separate messages: in column 5 of the stock page they are
  // 4084 and 4106.
  if (!text.IsValidNumber()) return {mteCellVerdict::Refused, number->notANumber, number};
  if (text.IsBelowResolution(4)) return {mteCellVerdict::Refused, number->belowResolution, number};
  return {mteCellVerdict::Number, 0, number};
}

bool HasUniquePlateThicknesses(const std::vector<int32_t>& plateMaterials, const std::vector<mtePlateKey>& plates) {
  for (int32_t material : plateMaterials) {
    std::vector<double> thicknesses;
    // Plates of materials outside `plateMaterials` are never compared, and equal thicknesses of
    // two different materials do not clash.
    for (const mtePlateKey& plate : plates)
      if (plate.materialId == material) thicknesses.push_back(plate.thickness);
    std::sort(thicknesses.begin(), thicknesses.end());
    // After sorting, the closest two values are neighbours, so comparing adjacent pairs is enough:
    // 3, 5, 3 becomes 3, 3, 5 and fails at the first pair. Starting at 1 lets a material with no
    // plate or one plate pass.
    for (size_t i = 1; i < thicknesses.size(); ++i)
      if (std::fabs(thicknesses[i] - thicknesses[i - 1]) < 1e-8) return false;
  }
  return true;
}

// Works on its own copy of the plates, so the caller's list stays as it was. Pasted keys that
// match no plate are dropped; none is added.
std::vector<mtePlateKey> ApplyPastedPlates(std::vector<mtePlateKey> plates, const std::vector<mtePlateKey>& pasted) {
  for (mtePlateKey& plate : plates) {
    for (const mtePlateKey& key : pasted) {
      if (key.materialId == plate.materialId && key.thicknessId == plate.thicknessId) {
        plate.thickness = key.thickness;
        // The first matching key wins when the pasted block names the same plate twice.
        break;
      }
    }
  }
  return plates;
}

// The class and material ids are not filled in here, although TakeInfo reads them in the other
// direction; a caller that needs them sets them itself.
mvmMaterialFullInfo MaterialInfoOf(const mteMaterialUIData& record) {
  mvmMaterialFullInfo info;
  info.general_name = record.className;
  info.density = record.density;
  info.material_db_name = record.databaseName;
  info.name = record.userName;
  info.specific_name = record.materialName;
  info.mv_id = record.mv_id;
  return info;
}

namespace {
// The texts copied from a record the caller keeps, moved from one it gives up.
template <class Info>
void TakeInfo(mteMaterialUIData& record, Info&& info, int32_t materialId) {
  record.id_material = materialId;
  record.id_class = info.general_id;
  record.id_specific = info.specific_id;
  // Forwarding and then naming a member moves that member alone, so the same `info` can be
  // forwarded four times without losing the texts still to be read.
  record.userName = std::forward<Info>(info).name;
  record.materialName = std::forward<Info>(info).specific_name;
  record.mv_id = info.mv_id;
  record.density = info.density;
  record.className = std::forward<Info>(info).general_name;
  record.databaseName = std::forward<Info>(info).material_db_name;
}
}  // namespace

void TakeMaterialInfo(mteMaterialUIData& record, const mvmMaterialFullInfo& info, int32_t materialId) {
  TakeInfo(record, info, materialId);
}

void TakeMaterialInfo(mteMaterialUIData& record, mvmMaterialFullInfo&& info, int32_t materialId) {
  // Inside the function `info` is a named variable and would bind as an lvalue; without std::move
  // the texts would be copied.
  TakeInfo(record, std::move(info), materialId);
}

// Both pointers must be non-null, as they are used unchecked; TakeSheetMaterial tests them before
// it calls.
void TakeHostMaterial(mteMaterialUIData& record, MaterialClassInterface* pClass, MaterialInterface* material) {
  record.className = pClass->GetName();
  record.materialName = material->GetName();
  record.databaseName = DatabaseTitleOf(material);
  record.mv_id = HostNumberOf(material);
  double density = -1.0;
  // When the material reports no density the record keeps the one it had; the starting -1.0 is not
  // stored.
  if (material->GetDensity(density)) record.density = density;
}

bool TakeSheetMaterial(mteMaterialUIData& record, MaterialManagerInterface* manager) {
  // Each lookup runs only if the one before it succeeded, so a missing manager, class or material
  // all end in the same null. The record is written only after that test.
  MaterialClassInterface* pClass = manager ? manager->FindClass(record.className) : nullptr;
  MaterialInterface* material = pClass ? pClass->FindMaterial(record.materialName) : nullptr;
  if (!material) return false;
  TakeHostMaterial(record, pClass, material);
  return true;
}

double ReadStockCellNumber(CString text) {
  text.Trim();
  // `text` is a by-value copy, so the caller's string is untouched. "1,5" is read as 1.5.
  if (!text.IsEmpty() && text.Find(u'.') < 0) text.Replace(u",", u".");
  double value = 0.0;
  // Only the start of the text has to be a number: "12 mm" gives 12, while an empty text converts
  // nothing and gives 0.
  if (swscanf(text.GetString(), u"%lf", &value) != 1) value = 0.0;
  return value;
}

bool IsCustomDatabase(MaterialInterface* material) {
  MaterialDBInterface* database = material ? material->GetDatabase() : nullptr;
  // False also for a null material or one without a database, so false alone does not prove a host
  // database.
  return database && database->GetKindValue() == CustomMaterialDb;
}

CString DatabaseTitleOf(MaterialInterface* material) {
  CString title;
  if (material) material->GetDatabaseTitle(title);
  return title;
}

int32_t HostNumberOf(MaterialInterface* material) {
  if (!material || IsCustomDatabase(material)) return 0;
  // An id text that does not begin with a number also gives 0, the same answer as for a custom
  // database.
  return static_cast<int32_t>(wcstol(material->GetId().GetString(), nullptr, 10));
}

namespace {

bool IsHostDatabase(const CString& databaseName) {
  return databaseName.CompareNoCase(u"morvane materials") == 0 || databaseName.CompareNoCase(u"morvane din materials") == 0;
}

}  // namespace

CString MaterialClassDisplayText(const CString& databaseName, const CString& className, HINSTANCE hLanguage) {
  if (!IsHostDatabase(databaseName)) return mteGeneralMaterialUIData(databaseName, className, hLanguage).GetDisplayText();
  return mteTabBase::GetMaterialClassDisplayName(className);
}

CString mteLoadingClassTexts::Text(const CString& databaseName, const CString& className, HINSTANCE hLanguage) {
  if (IsHostDatabase(databaseName)) return mteTabBase::GetMaterialClassDisplayName(className);
  // `m_held` tells a fresh cache from a filled one: without it, a first request with empty names
  // and a null language would match the initial members and get a text that was never composed.
  // Rows of host databases return earlier and leave the held text in place.
  if (!m_held || m_language != hLanguage || m_databaseName != databaseName || m_className != className) {
    // Composed before the key members change, so an exception while composing leaves the old text
    // with its old key.
    m_text = mteGeneralMaterialUIData(databaseName, className, hLanguage).GetDisplayText();
    m_databaseName = databaseName;
    m_className = className;
    m_language = hLanguage;
    m_held = true;
  }
  return m_text;
}

}  // namespace Weldment
