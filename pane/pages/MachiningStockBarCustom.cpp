// The machining page's stock panel on its bar and custom pages: the bar (standard, shape, size and length)
// a structural member is cut from, and the custom stock taken from a file or from a body of the part.
#include "pages/MachiningTaskpane.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "GeneralBodyInterface.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "PaneControls.h"
#include "PaneServices.h"
#include "PartInterface.h"
#include "UnitSystemInterface.h"
#include "mvmStockMaterial.h"
#include "stock/StockBodyCustomDialog.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockDialog.h"

namespace Weldment {

// ---- bar stock ----

namespace {

bool SameNoCase(const CString& a, const CString& b) { return a.CompareNoCase(b) == 0; }

// The entry to choose among `names` for the record's value (empty: any) and the model's; the record takes the
// first entry when nothing matches. An entry equal to the model's value wins over the record's while the user
// has not chosen the bar.
int ChooseBarEntry(const std::vector<CString>& names, CString& recordValue, const CString& modelValue,
                   bool chosenByUser) {
  // The scan runs through the whole list, so a later match replaces an earlier one. An empty list
  // leaves -1 and does not touch the record.
  int chosen = -1;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    const CString& name = names[static_cast<size_t>(i)];
    if (recordValue.IsEmpty() || SameNoCase(name, recordValue)) chosen = i;
    else if (!chosenByUser && name == modelValue) chosen = i;
  }
  if (chosen < 0 && !names.empty()) chosen = 0;
  // The record takes the list's own spelling, so later template queries use the name exactly as
  // the template gave it, even when the match ignored case.
  if (chosen >= 0) recordValue = names[static_cast<size_t>(chosen)];
  return chosen;
}

// Collects one text field from each row of a template query; a null reader gives an empty list. If
// reading throws midway, the caller's assignment never happens, so its list stays empty rather
// than half filled.
template <class Row, class Field>
std::vector<CString> ReadNames(mvmReader<Row> reader, Field field) {
  std::vector<CString> names;
  if (!reader) return names;
  Row row;
  while (reader->ReadNext(row)) names.push_back(row.*field);
  return names;
}

}  // namespace

// Returns the shapes the template has for this material and standard, sets chosen to the index to
// select, and writes that shape into record.type. Without a standard or template, or when the
// query throws, the list is empty, chosen is -1 and record.type stays as it was.
std::vector<CString> MachiningTaskpane::iFillBarShapes(int materialId, const CString& standard, StockInfo& record,
                                                       const CString& modelShape, int& chosen) {
  chosen = -1;
  if (standard.IsEmpty() || !m_templateRef) return {};
  std::vector<CString> shapes;
  try {
    shapes = ReadNames(m_templateRef->GetBarShapes(materialId, standard), &mvmStructuralProfileInfo::shape);
  } catch (...) {
  }
  chosen = ChooseBarEntry(shapes, record.type, modelShape, record.profileChosen);
  return shapes;
}

// Needs the shape already settled, since the sizes are queried for that standard and shape. It
// fills record.size and chosen in the same way as iFillBarShapes fills the shape.
std::vector<CString> MachiningTaskpane::iFillBarSizes(int materialId, const CString& standard, const CString& shape,
                                                      StockInfo& record, const CString& modelSize, int& chosen) {
  chosen = -1;
  if (standard.IsEmpty() || shape.IsEmpty() || !m_templateRef) return {};
  std::vector<CString> sizes;
  try {
    sizes = ReadNames(m_templateRef->GetBarSizes(materialId, standard, shape), &mvmStructuralSizeInfo::size);
  } catch (...) {
  }
  chosen = ChooseBarEntry(sizes, record.size, modelSize, record.profileChosen);
  return sizes;
}

// Rebuilds the bar page from the top down: standard, shape, size, then the lengths for that exact
// bar. Each query uses what the step before put in the record, so the order matters. The settled
// record goes back to the body, which means a refresh can change stored values. m_stock must be
// set on entry.
void MachiningTaskpane::iRefreshBarStock(int materialId) {
  StockBodyWeldmentDialog* page = m_stock->GetWeldmentPage();
  if (!page || !m_generalBody || !m_templateRef) return;
  page->EnableWindow(TRUE);
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);

  std::vector<CString> standards;
  try {
    standards = ReadNames(m_templateRef->GetBarStandards(materialId), &mvmStructuralStandardInfo::standard);
  } catch (...) {
  }
  int chosen = -1;
  bool known = false;
  for (int i = 0; i < static_cast<int>(standards.size()); ++i) {
    const CString& name = standards[static_cast<size_t>(i)];
    // The standard counts as known if the template has either the model's or the record's,
    // ignoring case.
    if (SameNoCase(name, modelStandard) || SameNoCase(name, record.standard)) known = true;
    if (record.standard.IsEmpty() || SameNoCase(name, record.standard)) chosen = i;
  }
  // A standard the template lacks falls back to the material's first one, with the notice saying so.
  if (chosen < 0 && !standards.empty()) {
    // The model's standard may have set known even though the record's was not found, so it is
    // cleared again to make the warning appear.
    chosen = 0;
    known = false;
  }
  if (chosen >= 0) record.standard = standards[static_cast<size_t>(chosen)];
  page->SetStandards(standards, chosen);
  // Warns too when the standard in use is in the template but differs from the model's.
  page->ShowStandardWarning(!known || (chosen >= 0 && !SameNoCase(record.standard, modelStandard)));

  int shapeIndex = -1, sizeIndex = -1;
  const std::vector<CString> shapes = iFillBarShapes(materialId, record.standard, record, modelShape, shapeIndex);
  page->SetTypes(shapes, shapeIndex);
  const std::vector<CString> sizes =
      iFillBarSizes(materialId, record.standard, record.type, record, modelSize, sizeIndex);
  page->SetSizes(sizes, sizeIndex);

  std::vector<mvmStructuralStockMaterialInfo> perLength, wholeBars;
  try {
    // Type 1 rows go to the per-length list and type 2 rows to the whole bars. Both share one try
    // block, so a throw in the first query also skips the second, and rows already read are kept.
    for (int type : {1, 2}) {
      auto& rows = type == 1 ? perLength : wholeBars;
      if (auto reader = m_templateRef->GetBarStockMaterials(materialId, record.standard, record.type, record.size, type)) {
        mvmStructuralStockMaterialInfo row;
        while (reader->ReadNext(row)) rows.push_back(row);
      }
    }
  } catch (...) {
  }
  std::vector<CString> lengths;
  for (const auto& row : wholeBars) lengths.push_back(FormatNumber(12, row.unitlength, 2));

  const bool hasPerLength = !perLength.empty(), hasBars = !wholeBars.empty();
  page->SetProfileInfo(modelStandard, modelShape, modelSize, hasPerLength, hasBars);
  page->SetFirstLength(record.memberLength);
  page->SetSecondLength(record.totalLength);
  m_stock->SetProfileCount(m_generalBody->GetMemberCount());

  // The cost method is fitted to what the template has: only whole bars gives 2, only per-length
  // rows gives 1. With both, 1 is used until the user has chosen, and then the choice stands. With
  // neither, the stored method is left alone.
  if (!hasPerLength) {
    if (hasBars) record.costMethod = 2;
  } else if (!hasBars || !record.costMethodChosen) {
    record.costMethod = 1;
  }
  if (record.costMethod == 2 && record.memberLength > 0.0) {
    // Lengths are compared as text, so the replacement must be formatted exactly like the list
    // entries or SelectStandardLengthValue could not match it later.
    if (std::find(lengths.begin(), lengths.end(), record.stockLengthText) == lengths.end()) {
      double nearest = 0.0;
      try {
        nearest = m_templateRef->GetNearestBarUnitLength(materialId, record.standard, record.type, record.size,
                                                         record.memberLength);
      } catch (...) {
      }
      record.stockLengthText = FormatNumber(12, nearest, 2);
      record.stockLength = nearest;
    }
    // A 6000 bar and a 1500 member give 4 pieces. The division relies on the test above that the
    // member length is positive.
    page->SetPiecesPerLength(ParseNumber(record.stockLengthText) / record.memberLength);
  }
  // Stored before the validity check below, so that the body judges the bar now shown and not the
  // one before the fallbacks.
  m_generalBody->SetStructuralData(record);
  if (m_shell) {
    if (m_generalBody->IsBarStockValid())
      m_shell->ShowStockNotice(false, 0);
    else
      m_shell->ShowStockNotice(true, 3341);
  }
  if (hasPerLength || hasBars) {
    page->SetLengthMode(record.costMethod);
    m_stock->SetProfileNumber(record.stockBarCount);
    page->SetStandardLengths(lengths);
    page->SelectStandardLengthValue(record.stockLengthText);
    // Only whole bars can be too short. A 6500 member against a 6000 bar is flagged; equal lengths
    // are not.
    const bool tooShort = record.costMethod == 2 && record.memberLength - ParseNumber(record.stockLengthText) > kCostEpsilon;
    page->ShowLengthWarning(tooShort ? 1 : 0);
  } else {
    m_stock->SetProfileNumber(0);
    page->SetStandardLengths({});
    page->ShowLengthWarning(2);
  }
}

// Common end of the bar handlers. The record is stored first because RefreshStock draws the page
// from what the body holds. The costs are marked outdated here, not recalculated.
void MachiningTaskpane::iStoreBarRecord(StockInfo& record, bool refresh) {
  m_generalBody->SetStructuralData(record);
  if (refresh) RefreshStock();
  m_body->RebuildFeatures();
  iMarkOutdated();
}

void MachiningTaskpane::iOnBarStandardChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!page || !m_generalBody || !material) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  CString standard = page->GetSelectedStandard();
  if (CostingAppBridgeInterface* bridge = GetPaneBridge()) bridge->TranslateName(standard, true);
  if (standard.IsEmpty()) return;
  record.standard = standard;
  // The old shape and size belong to the previous standard. Emptying them lets the two fill calls
  // put in entries of the new one, shape first because the sizes depend on it.
  record.type.Empty();
  record.size.Empty();
  int shapeIndex = -1, sizeIndex = -1;
  iFillBarShapes(material->GetMaterialId(), record.standard, record, modelShape, shapeIndex);
  iFillBarSizes(material->GetMaterialId(), record.standard, record.type, record, modelSize, sizeIndex);
  // From now on ChooseBarEntry no longer weighs the model's shape and size, so later refreshes
  // keep to the user's bar.
  record.profileChosen = true;
  iStoreBarRecord(record, true);
}

void MachiningTaskpane::iOnBarShapeChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  mvmStockMaterialInterface* material = m_body ? m_body->GetStockMaterial() : nullptr;
  if (!page || !m_generalBody || !material) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  CString shape = page->GetSelectedType();
  if (CostingAppBridgeInterface* bridge = GetPaneBridge()) bridge->TranslateName(shape, true);
  if (shape.IsEmpty()) return;
  record.type = shape;
  // Only the size is dropped; the standard stays, and a size listed for the new shape is put in
  // its place.
  record.size.Empty();
  int sizeIndex = -1;
  iFillBarSizes(material->GetMaterialId(), record.standard, record.type, record, modelSize, sizeIndex);
  record.profileChosen = true;
  iStoreBarRecord(record, true);
}

void MachiningTaskpane::iOnBarSizeChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  if (!page || !m_generalBody) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  CString size = page->GetSelectedSize();
  if (size.IsEmpty()) return;
  // The template keeps sizes with a decimal point whatever the user's separator.
  const auto units = GetUnitSystem();
  // A size shown as 12,5 is stored as 12.5, without which it would not match the template's entry
  // on the next refresh.
  if (units && units->UsesDecimalComma()) size.Replace(u",", u".");
  record.size = size;
  record.profileChosen = true;
  iStoreBarRecord(record, true);
}

void MachiningTaskpane::iOnBarCostMethodChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  if (!page || !m_generalBody) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  record.costMethod = page->GetLengthMode();
  record.stockLengthText = page->GetStandardLengthValue();
  record.stockLength = ParseNumber(record.stockLengthText);
  // Without this mark the refresh would set the method back to 1 whenever the template has both
  // kinds of rows.
  record.costMethodChosen = true;
  iStoreBarRecord(record, true);
}

// Stores the picked length with the current mode but leaves costMethodChosen alone, and passes no
// refresh, so the page stays as the user left it.
void MachiningTaskpane::iOnBarUnitLengthChosen() {
  StockBodyWeldmentDialog* page = m_stock ? m_stock->GetWeldmentPage() : nullptr;
  if (!page || !m_generalBody) return;
  StockInfo record;
  CString modelStandard, modelShape, modelSize;
  m_generalBody->GetStructuralData(record, modelStandard, modelShape, modelSize);
  record.costMethod = page->GetLengthMode();
  record.stockLengthText = page->GetStandardLengthValue();
  record.stockLength = ParseNumber(record.stockLengthText);
  iStoreBarRecord(record, false);
}

// ---- custom stock ----

namespace {

// The error-code overload makes a missing or unreachable path read as false instead of throwing; a
// folder reads as false too.
bool IsExistingFile(const CString& path) {
  std::error_code error;
  return !path.IsEmpty() && std::filesystem::is_regular_file(std::filesystem::path(path.ToUtf8()), error);
}

}  // namespace

// Shows the body's custom stock record on the page. It writes nothing back, so a source that can
// no longer be found is only reported and stays in the record. m_stock and m_body must be set on
// entry.
void MachiningTaskpane::iRefreshCustomStock() {
  StockBodyCustomDialog* page = m_stock->GetCustomPage();
  if (!page) return;
  const std::vector<CString> names = m_part ? m_part->GetSavedCostingDataNames() : std::vector<CString>();
  page->SetBodyNames(names);
  CustomStockSettings record;
  m_body->GetCustomStockSettings(record);
  page->SelectBodyName(record.bodyName);
  page->SetPartPath(record.filePath);
  bool changed = false;
  // With no body names to offer, the page goes to its file source whatever the record says.
  if (record.sourceKind == 1 || names.empty()) {
    page->SetSourceMode(true);
    // A path from the document that names no file (a folder does not count) is not offered again.
    if (record.sourceKind == 1 && !record.filePath.IsEmpty() && !IsExistingFile(record.filePath)) {
      page->SetPartPath(CString());
      changed = true;
    }
  } else {
    page->SetSourceMode(false);
    // The stored body name is looked up exactly, case included; if the part no longer lists it,
    // the notice is shown.
    changed = std::find(names.begin(), names.end(), record.bodyName) == names.end();
  }
  page->SetCostOption(record.secondValue, record.value2 < 0.001);
  page->SetVolumeText(record.label2);
  page->SetCustomCost(record.value1);
  page->ShowWarnings(record.count == 0, false);
  if (m_shell) m_shell->ShowStockNotice(changed, changed ? 3323 : 0);
  // Apply needs a source for the mode in force: a path in file mode, a body name otherwise.
  const bool ready = page->GetSourceMode() == 1 ? !page->GetPartPath().IsEmpty() : !page->GetSelectedBodyName().IsEmpty();
  page->EnableApply(ready);
}

// Starts from the stored record and overwrites only what the page can tell, so the other fields
// survive the round trip. Without a page, sourceKind is -1.
CustomStockSettings MachiningTaskpane::iCustomRecordFromPanel() {
  CustomStockSettings record;
  m_body->GetCustomStockSettings(record);
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  if (!page) {
    record.sourceKind = -1;
    return record;
  }
  record.sourceKind = page->GetSourceMode();
  record.bodyName = page->GetSelectedBodyName();
  record.filePath = page->GetPartPath();
  // A negative option means the page gives none, and the stored one is kept.
  if (page->GetCostOption() >= 0) record.secondValue = page->GetCostOption();
  // A refused cost (told by the reading) keeps the stored one.
  if (const double cost = page->GetCustomCost(); cost >= 0.0) record.value1 = cost;
  return record;
}

void MachiningTaskpane::iOnCustomStockChanged(bool /*flag*/) {
  if (!m_body || !m_stock || !m_stock->GetCustomPage()) return;
  const CustomStockSettings record = iCustomRecordFromPanel();
  // A file that is not there is never handed to the body: the stored stock is shown again.
  if (record.sourceKind == 1 && !record.filePath.IsEmpty() && !IsExistingFile(record.filePath)) {
    iRefreshCustomStock();
    return;
  }
  // The page is redrawn only when the body takes the record, and the preview follows only for a
  // file source.
  if (m_body->SetCustomStock(record)) {
    iRefreshCustomStock();
    if (record.sourceKind == 1) m_body->ShowCustomStockPreview(true);
  }
  // With no path or name for the chosen source the features are rebuilt; otherwise the costs are
  // just marked outdated.
  const bool lacking = record.sourceKind == 1 ? record.filePath.IsEmpty() : record.bodyName.IsEmpty();
  if (lacking)
    m_body->RebuildFeatures();
  else
    iMarkOutdated();
}

void MachiningTaskpane::iStoreCustomStock() {
  if (!m_body || !m_stock || !m_stock->GetCustomPage()) return;
  m_body->SetCustomStock(iCustomRecordFromPanel());
  // The record is already stored at this point, so a busy page skips only the recalculation and
  // not the value.
  if (m_shell && m_shell->GetPageState().busy) return;
  iRecalculateBody();
}

// Accepts options 0 to 2. The option is set on the page first because iStoreCustomStock reads the
// record back from there.
bool MachiningTaskpane::ApplyGeneralValue(int option) {
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  if (!page || !m_body || option < 0 || option > 2) return false;
  CustomStockSettings record;
  m_body->GetCustomStockSettings(record);
  page->SetCostOption(option, record.value2 < 0.001);
  iStoreCustomStock();
  return true;
}

bool MachiningTaskpane::ApplyGroupOption(bool on) {
  if (!m_stock || !m_body) return false;
  iOnStockOptionChecked(on ? 1 : 0);
  return true;
}

// True selects the file source and false a body of the part; the change then takes the same way as
// one made on the page.
bool MachiningTaskpane::ApplyOptionIndex(bool second) {
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  if (!page || !m_body) return false;
  page->SetSourceMode(second);
  iOnCustomStockChanged(false);
  return true;
}

// A cost that reads back negative leaves the stored one in place, and true is returned all the
// same.
bool MachiningTaskpane::ApplyCustomStockValue(double value) {
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  if (!page || !m_body) return false;
  page->SetCustomCost(value);
  iStoreCustomStock();
  return true;
}

// The text is a file path or a body name, depending on the stored source. The name list is filled
// first, so that a name can be selected from it.
bool MachiningTaskpane::ApplyGeneralText(const CString& text) {
  StockBodyCustomDialog* page = m_stock ? m_stock->GetCustomPage() : nullptr;
  if (!page || !m_body) return false;
  CustomStockSettings record;
  m_body->GetCustomStockSettings(record);
  const std::vector<CString> names = m_part ? m_part->GetSavedCostingDataNames() : std::vector<CString>();
  page->SetBodyNames(names);
  if (record.sourceKind == 1 || names.empty()) {
    page->SetSourceMode(true);
    // Without names the page is switched to its file source, but the text is refused unless the
    // record already uses a file.
    if (record.sourceKind != 1) return false;
    // An empty text passes and clears the path; a path that names no file empties the box and
    // leaves the body untouched.
    if (!text.IsEmpty() && !IsExistingFile(text)) {
      page->SetPartPath(CString());
      return false;
    }
    page->SetPartPath(text);
    iOnCustomStockChanged(false);
    return true;
  }
  // A body name must match a listed one exactly, case included; otherwise neither the page's
  // selection nor the body changes.
  if (text.IsEmpty() || std::find(names.begin(), names.end(), text) == names.end()) return false;
  page->SetSourceMode(false);
  page->SelectBodyName(text);
  iOnCustomStockChanged(false);
  return true;
}

}  // namespace Weldment
