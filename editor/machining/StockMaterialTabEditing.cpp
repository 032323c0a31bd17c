// The stock material page's editing: writing a row, the cell and row checks, the combo cells, the filter
// bar, pasting, deleting and undoing.
#include <algorithm>
#include <cwchar>

#include "MaterialManagerInterface.h"
#include "StockMaterialTab.h"
#include "TemplateErrorException.h"
#include "base/WideCrt.h"
#include "controls/mteEditorServices.h"
#include "controls/mteFilterCombobox.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXFont.h"
#include "grid/CGXStyle.h"
#include "grid/mteAttributeIds.h"
#include "grid/mteCellArrayClipboardData.h"
#include "grid/mteCellAttributes.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mteOperationRowEditing.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"
#include "process/mteProcessNumberTexts.h"
#include "ui/WinUser.h"

namespace Weldment::Machining {

namespace {

constexpr int kStockEditBodyKind = 1;
constexpr UINT kTextNameTaken = 4312;
constexpr UINT kTextDuplicatePlate = 4143;
constexpr UINT kTextThicknessNotNumber = 4084;

// The shared row description of the stock page. The cell check, the row check mode, the paste
// columns and the key column are all read from it, so they agree on what each column means.
const mteMaterialPageRow& StockPage() { return MaterialPageRow(mteMaterialPageKind::Stock); }

// The template's record of a stock row, written from the page's record.
template <class Info>
Info StockInfoOf(const mteStockMaterialUIData& record) {
  Info info;
  info.id = record.id_material;
  info.general_id = record.id_class;
  info.specific_id = record.id_specific;
  info.name = record.userName;
  info.specific_name = record.materialName;
  info.mv_id = record.mv_id;
  info.density = record.density;
  info.general_name = record.className;
  info.material_db_name = record.databaseName;
  // The material id goes in twice, as id and here. After a template write the callers read it back
  // from this field and take id when this one is 0.
  info.stock_material_id = record.id_material;
  info.stock_type_id = record.stockTypeId;
  info.stock_type = record.stockKind;
  info.cost = record.cost;
  return info;
}

// A plate needs more than the shared fields: its key has the thickness id as a third part, and the
// thickness itself goes along. Blocks and cylinders use StockInfoOf directly.
mvmPlateFullInfo PlateInfoOf(const mteStockMaterialUIData& record) {
  mvmPlateFullInfo info = StockInfoOf<mvmPlateFullInfo>(record);
  info.thickness_id = record.stockId;
  info.thickness = record.thickness;
  return info;
}

// The user name as a row shows it: a host material of that name by its local name.
CString ShownStockUserName(const CString& userName) {
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  // The name found is compared again, ignoring case, so a hit with another name does not count.
  // Without a material manager, or without a match, the name comes back unchanged.
  if (MaterialInterface* same = manager ? manager->FindMaterialByName(userName) : nullptr)
    if (same->GetName().CompareNoCase(userName) == 0) return same->GetLocalName();
  return userName;
}

// Reads rows until the first one with another name; the comparison is case-sensitive. A null
// reader counts as no rows and gives false.
template <class Reader>
bool HasOtherUserName(Reader reader, const CString& userName) {
  while (auto info = reader ? reader->GetNext() : nullptr)
    if (info->name != userName) return true;
  return false;
}

}  // namespace

// --- Small helpers ---

bool StockMaterialTab::IsStockTextOf(const CString& text, UINT textId) const {
  // A stock form is recognised by its localized text, not by an id, so the form cell must hold
  // text from the same language resources. An empty text matches no form.
  return !text.IsEmpty() && text.CompareNoCase(mvuLoadString(m_hLanguageResources, textId)) == 0;
}

// An empty form cell and an unknown text also answer true, since the test is just that the cell
// does not show the block text.
bool StockMaterialTab::IsNotFirstStockType(ROWCOL row) {
  return !IsStockTextOf(m_mainGrid.GetValueRowCol(row, 4), kTextBlock);
}

double StockMaterialTab::CellNumber(ROWCOL row, ROWCOL column) const {
  return ReadStockCellNumber(m_mainGrid.GetValueRowCol(row, column));
}

double StockMaterialTab::ChangedNumber(ROWCOL row, ROWCOL column, double loaded) const {
  const CString text = mvuTrimmed(m_mainGrid.GetValueRowCol(row, column));
  if (loaded < 0.0 || text.IsEmpty()) return ReadStockCellNumber(text);
  bool changed = false;
  const double value = mteOperationRowEditing::CellValue(text, loaded, GetDecimalSeparator(), 4, changed);
  return changed ? value : loaded;
}

// Uses the same comparison as ChangedNumber and drops the parsed number, so the test for a changed
// row and the value later written cannot disagree.
bool StockMaterialTab::ShowsNumber(const CString& text, double value) const {
  bool changed = false;
  mteOperationRowEditing::CellValue(text, value, GetDecimalSeparator(), 4, changed);
  return !changed;
}

// Columns 1, 2 and 4 are the combo columns: class, material and stock form. Null for any other
// column makes OnComboCommand ignore the notification.
mteGridCmb* StockMaterialTab::ComboOfColumn(ROWCOL column) const {
  switch (column) {
    case 1: return m_mainGrid.GetGeneralCombo();
    case 2: return m_mainGrid.GetSpecificCombo();
    case 4: return m_mainGrid.GetStockTypeCombo();
    default: return nullptr;
  }
}

void StockMaterialTab::DropPendingEdit(ROWCOL row, ROWCOL column) {
  mteOperationRowEditing::DropPendingEdit(m_mainGrid, row, column);
}

// The pointer leads into m_records. Adding or erasing a record, or reloading the rows, can make it
// invalid, so use it before any of these.
const mteStockMaterialUIData* StockMaterialTab::FindRowWithSameStockKey(const mteStockMaterialUIData& record) const {
  for (const mteStockMaterialUIData& kept : m_records)
    if (kept.id_specific == record.id_specific && kept.stockTypeId == record.stockTypeId &&
        kept.stockId == record.stockId)
      return &kept;
  return nullptr;
}

// The 3 is the code ValidateRow gives for a plate already in the template. The stock type id comes
// from the template, not from the record.
int StockMaterialTab::PlateExistsInTemplate(const mteStockMaterialUIData& record) {
  if (!m_pTemplate) return 0;
  return m_pTemplate->PlateExists({record.id_material, m_pTemplate->GetStockTypeId(kPlate), record.stockId}) ? 3 : 0;
}

// 0 means the template has no such material, or there is no template. WriteRow and
// AddImportedRecord then leave the id the record already has.
int32_t StockMaterialTab::GetMaterialIdOfRecord(const mteStockMaterialUIData& record) {
  return m_pTemplate ? m_pTemplate->GetMaterialId(MaterialInfoOf(record)) : 0;
}

// --- Reading and writing a row ---

void StockMaterialTab::ReadRowRecord(ROWCOL row, mteStockMaterialUIData& record) {
  // Class and material are taken from the objects attached to the cell styles, not from the cell
  // texts. The cost cell is not read here; WriteRow reads it.
  CGXStyle classStyle, materialStyle;
  m_mainGrid.GetStyleRowCol(row, 1, classStyle);
  m_mainGrid.GetStyleRowCol(row, 2, materialStyle);
  auto* pClass = static_cast<MaterialClassInterface*>(classStyle.GetItemDataPtr());
  auto* material = static_cast<MaterialInterface*>(materialStyle.GetItemDataPtr());
  // The record stays as the caller passed it. ValidateRow in mode 2 can therefore go on with a
  // default record.
  if (!pClass || !material || !m_pTemplate) return;
  TakeHostMaterial(record, pClass, material);
  record.userName = mvuTrimmed(m_mainGrid.GetCellText(row, 3));
  record.id_material = m_pTemplate->GetMaterialId(MaterialInfoOf(record));
  const CString kind = m_mainGrid.GetValueRowCol(row, 4);
  if (IsStockTextOf(kind, kTextBlock)) {
    record.stockKind = kBlock;
    record.lastValue = 0;
  } else if (IsStockTextOf(kind, kTextPlate)) {
    record.stockKind = kPlate;
    record.lastValue = 1;
    record.thickness = CellNumber(row, 5);
    // The thickness is turned into the template's id, because the existence check for plates
    // compares ids and not numbers.
    record.stockId = m_pTemplate->GetThicknessId(record.thickness);
  } else if (IsStockTextOf(kind, kTextCylinder)) {
    record.stockKind = kCylinder;
    record.lastValue = 2;
  }
}

bool StockMaterialTab::WriteRow(ROWCOL row, mteStockMaterialUIData& oldRecord, mteStockMaterialUIData& newRecord,
                                bool& hadOld) {
  // Builds a before and an after record and hands both to the template. A false return means
  // nothing was written; a template failure leaves as an exception, which CommitRow and
  // CommitPastedRows handle outside the undo step.
  if (!m_pTemplate) return false;
  std::optional<mteStockMaterialUIData> stored;
  MaterialInterface* storedMaterial = GetRowRecord(row, stored);
  // Set before anything below can throw, because CommitRow reads it after a failure to decide
  // whether there is a stored row to put back.
  hadOld = stored.has_value();
  if (stored) {
    oldRecord = *stored;
    // The new record starts from the stored ids, so the update still refers to the same material
    // and thickness when the cells show something else.
    newRecord.id_material = oldRecord.id_material;
    newRecord.stockId = oldRecord.stockId;
  }
  CGXStyle classStyle, materialStyle;
  m_mainGrid.GetStyleRowCol(row, 1, classStyle);
  m_mainGrid.GetStyleRowCol(row, 2, materialStyle);
  auto* pClass = static_cast<MaterialClassInterface*>(classStyle.GetItemDataPtr());
  auto* material = static_cast<MaterialInterface*>(materialStyle.GetItemDataPtr());
  if (!pClass || !material) {
    // A row whose cells lost their objects falls back on its stored material.
    if (stored && !storedMaterial) return false;
    // Just the missing object is replaced, and a missing class is taken from the material. A row
    // without a record has no stored material to fall back on, so a missing material ends the
    // write below.
    if (!material) material = storedMaterial;
    if (!pClass && material) pClass = material->GetClass();
    if (!pClass || !material) return false;
  }
  CString userName = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 3));
  if (userName.IsEmpty()) return false;
  // A host material's name is shown in the local language; the template keeps the name it holds.
  if (stored && userName == ShownStockUserName(stored->userName)) userName = stored->userName;
  else if (userName != material->GetName() && userName.CompareNoCase(material->GetLocalName()) == 0)
    userName = material->GetName();
  newRecord.userName = userName;
  TakeHostMaterial(newRecord, pClass, material);
  // A new row takes over the id of a material the template already has. A stored row keeps the id
  // copied from its record above.
  if (!hadOld)
    if (const int32_t id = GetMaterialIdOfRecord(newRecord); id != 0) newRecord.id_material = id;

  const CString kind = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
  if (kind.IsEmpty()) return false;
  // Both records get the form the cell shows, which is what a new row needs for its before record.
  // For a stored row the next line puts the old form back, so that before describes what the
  // template holds.
  newRecord.stockKind = oldRecord.stockKind = GetStockTypeByName(kind);
  if (hadOld) oldRecord.stockKind = stored->stockKind;
  if (const int32_t typeId = m_pTemplate->GetStockTypeId(newRecord.stockKind); typeId != 0)
    newRecord.stockTypeId = typeId;
  // Block 1, plate 2 and cylinder 3 become 0, 1 and 2, the same values ReadRowRecord sets.
  newRecord.lastValue = newRecord.stockKind - 1;
  if (newRecord.stockKind == kPlate) {
    // The -1.0 tells ChangedNumber that there is no stored thickness, so a new row's cell is read
    // as typed. The cost below works the same way.
    newRecord.thickness = ChangedNumber(row, 5, hadOld ? oldRecord.thickness : -1.0);
    if (!hadOld)
      if (const int32_t id = m_pTemplate->GetThicknessId(newRecord.thickness); id != 0) newRecord.stockId = id;
  }
  newRecord.cost = ChangedNumber(row, 6, hadOld ? oldRecord.cost : -1.0);

  switch (newRecord.stockKind) {
    case kBlock: {
      const mvmBlockFullInfo before = StockInfoOf<mvmBlockFullInfo>(oldRecord);
      mvmBlockFullInfo after = StockInfoOf<mvmBlockFullInfo>(newRecord);
      m_pTemplate->UpdateBlock(before, after);
      // The id is read back because the page must keep the one the template holds after the write.
      // stock_material_id counts unless it is 0; the plate and cylinder cases do the same.
      newRecord.id_material = after.stock_material_id != 0 ? after.stock_material_id : after.id;
      break;
    }
    case kPlate: {
      const mvmPlateFullInfo before = PlateInfoOf(oldRecord);
      mvmPlateFullInfo after = PlateInfoOf(newRecord);
      m_pTemplate->SetPlate(before, after);
      newRecord.id_material = after.stock_material_id != 0 ? after.stock_material_id : after.id;
      // A changed thickness can have another id after the write. Without reading it back, later
      // lookups and the deletion of this plate would use the old key.
      newRecord.stockId = after.thickness_id;
      break;
    }
    case kCylinder: {
      const mvmCylinderFullInfo before = StockInfoOf<mvmCylinderFullInfo>(oldRecord);
      mvmCylinderFullInfo after = StockInfoOf<mvmCylinderFullInfo>(newRecord);
      m_pTemplate->UpdateCylinder(before, after);
      newRecord.id_material = after.stock_material_id != 0 ? after.stock_material_id : after.id;
      break;
    }
    default:
      // Nothing written: nothing to follow up either.
      return false;
  }
  // Looked up after the write, when the template holds the row's material. FindRowWithSameStockKey
  // compares id_specific, so the kept record needs the current value.
  newRecord.id_class = m_pTemplate->GetMaterialClassIdInDatabase(newRecord.databaseName, newRecord.className);
  newRecord.id_specific = m_pTemplate->GetSpecificId(MaterialInfoOf(newRecord));
  return true;
}

void StockMaterialTab::FinishCommit(ROWCOL row, const mteStockMaterialUIData& oldRecord,
                                    const mteStockMaterialUIData& newRecord, bool hadOld, int refresh) {
  // m_records runs parallel to the grid: row n is at index n - 1. A new row was the entry row, the
  // last one, so its record goes to the end; a stored row replaces its own.
  if (!hadOld) {
    m_records.push_back(newRecord);
  } else if (row >= 1 && row <= m_records.size()) {
    m_records[row - 1] = newRecord;
  }
  // The row's two records are written under the grid's lock and its cells redrawn once.
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  // The column 0 attribute is the copy of the record that row lookups read, so it must change
  // together with m_records. Otherwise the next edit would be compared with outdated values.
  m_mainGrid.SetCellAttribute(row, 0, mteAttStockMaterialUIData, new mteStockMaterialUIUserAtt(newRecord));
  m_mainGrid.SetCellAttribute(row, 3, mteAttStockMaterialUserNameId,
                              new mteStockMaterialIserNameIdAtt(newRecord.id_material));
  m_mainGrid.LockUpdate(locked);
  // When a caller already held the lock, the redraw is left to that caller.
  if (!locked) m_mainGrid.RedrawRowCol(row, 0, row, 3);
  // The class and material lists come from the template's materials and stock rows: a row that keeps its
  // material, class and form adds and removes nothing there, and refilling them reads every class again.
  const bool sameListedMaterial =
      hadOld && newRecord.id_material == oldRecord.id_material && newRecord.id_class == oldRecord.id_class &&
      newRecord.id_specific == oldRecord.id_specific && newRecord.stockKind == oldRecord.stockKind &&
      newRecord.userName == oldRecord.userName && newRecord.materialName == oldRecord.materialName &&
      newRecord.className == oldRecord.className && newRecord.databaseName == oldRecord.databaseName;
  // Thickness and cost are left out of the comparison above, so changing a cost from 12 to 15
  // refills no list.
  if (!sameListedMaterial) {
    RefillFilter(kClassFilter);
    RefillFilter(kMaterialFilter);
  }
  // The exact comparison of doubles works because ChangedNumber hands back the stored value itself
  // for an untouched cell. A thickness that merely looks rounded in the cell does not count as
  // changed.
  if (newRecord.stockKind == kPlate && hadOld && newRecord.thickness != oldRecord.thickness)
    PropagateValueChange(newRecord.thickness, oldRecord.thickness, row);
  if (hadOld) RefreshRowsOfMaterial(newRecord, oldRecord, row);
  // CommitPastedRows passes 0, because OnBlockPasteEnded refreshes all rows in one pass after the
  // whole block is written.
  if (refresh == 1) {
    // A write changes no filter and no cost use of another row: the rows it rewrote get their state
    // back where they are rewritten, and this row here.
    UpdateRowEditability(row);
    ScanRowAttributes();
  }
}

bool StockMaterialTab::CommitRow(ROWCOL row, int refresh) {
  if (!m_pTemplate) return false;
  mteStockMaterialUIData oldRecord, newRecord;
  bool hadOld = false;
  bool written = false;
  // The undo step lies inside the guard, so a template error has already left the step when it is
  // reported. The page's own records are not touched in here; that waits for FinishCommit.
  const bool ran = RunGuarded(row, [&] {
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] { written = WriteRow(row, oldRecord, newRecord, hadOld); });
  });
  // False from the guard means the template failed. This differs from written being false, where
  // WriteRow found nothing it could write, such as a row with an empty user name.
  if (!ran) {
    // The template is as before; a stored row shows its record again.
    if (hadOld) RevertRow(row);
    return false;
  }
  if (!written) {
    // Nothing was written: the undo point closed no step.
    return false;
  }
  // Runs after the undo step is closed, so m_records and the cell attributes change just for rows
  // the template has accepted.
  FinishCommit(row, oldRecord, newRecord, hadOld, refresh);
  return true;
}

void StockMaterialTab::CommitPastedRows(const std::vector<ROWCOL>& rows) {
  if (rows.empty() || !m_pTemplate) return;
  struct Written {
    ROWCOL row;
    mteStockMaterialUIData oldRecord, newRecord;
    bool hadOld;
  };
  // The follow-up of each row waits here until the whole block is written. If the third row fails,
  // the first two are undone in the template as well, and the page must not have taken over their
  // new records by then.
  std::vector<Written> written;
  const bool ran = RunGuarded(rows.front(), [&] {
    mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] {
      for (ROWCOL row : rows) {
        Written w{row, {}, {}, false};
        // A row that WriteRow turns down is left out and the block goes on; an exception ends the
        // whole block.
        if (WriteRow(row, w.oldRecord, w.newRecord, w.hadOld)) written.push_back(w);
      }
    });
  });
  if (!ran) {
    // All or nothing: the template is as before and the grid shows it again.
    RunGuarded(0, [this] { LoadRows(); });
    return;
  }
  // With refresh 0 the row states stay as they are; OnBlockPasteEnded brings them up to date after
  // this.
  for (const Written& w : written) FinishCommit(w.row, w.oldRecord, w.newRecord, w.hadOld, 0);
}

void StockMaterialTab::OnRowLeft(ROWCOL row) {
  // The last row is the entry row. Whether it is complete is known from the marks ValidateRow and
  // CheckCell set, so one of them must have run before this call.
  if (row == m_mainGrid.GetRowCount()) {
    if (m_mainGrid.AreRequiredColumnsFilled()) {
      const bool stored = CommitRow(row, 1);
      // Cleared also when the store failed: leaving the row must not turn it into a record unsaved.
      m_mainGrid.ClearFilledColumns();
      // The row just committed now has a record. Without a new last row it would still be taken
      // for the entry row.
      if (stored) m_mainGrid.AppendEntryRow();
    }
  } else {
    CommitRow(row, 1);
  }
  // 0 stands for no edited row. OnCellEdited stops on it, so a further leave event does not write
  // the same row again.
  m_mainGrid.SetEditedRow(0);
}

// ValidateRow can report a stored row as already in the template, because the row finds its own
// stock there. If a stock row of the same material and form has another user name than the cell,
// the edit is a rename. Example: a block stored as A, with B typed, can give code 4; A differs
// from B, so the code becomes 0 and OnCellEdited goes on.
void StockMaterialTab::CheckUserNameAgainstStock(ROWCOL row, int& code) {
  if (!m_pTemplate) return;
  mteStockMaterialUIData record;
  ReadRowRecord(row, record);
  // ReadRowRecord leaves the record empty when the class or material cell has no object, and then
  // there is nothing to compare.
  if (record.id_material == 0 && record.materialName.IsEmpty()) return;
  // The filters name the row's own material; without them every stock row of the form would count.
  const int32_t classId = m_pTemplate->GetMaterialClassIdInDatabase(record.databaseName, record.className);
  const int32_t specificId = m_pTemplate->GetSpecificId(MaterialInfoOf(record));
  if (classId == 0 || specificId == 0) return;
  bool other = false;
  switch (record.stockKind) {
    case kBlock: other = HasOtherUserName(m_pTemplate->GetBlocks(classId, specificId), record.userName); break;
    case kPlate: other = HasOtherUserName(m_pTemplate->GetPlates(classId, specificId), record.userName); break;
    case kCylinder: other = HasOtherUserName(m_pTemplate->GetCylinders(classId, specificId), record.userName); break;
    default: break;
  }
  if (other) code = 0;
}

// --- A spreadsheet update ---

void StockMaterialTab::SetPendingImport(std::vector<mteStockMaterialUIData> updatedRecords,
                                        std::vector<ROWCOL> updatedRows,
                                        std::vector<mteStockMaterialUIData> newRecords) {
  // updatedRecords and updatedRows belong together by index: entry i of one goes with entry i of
  // the other. The added rows get their numbers later, in ApplyPendingChanges.
  m_updatedRecords = std::move(updatedRecords);
  m_updatedRows = std::move(updatedRows);
  m_newRecords = std::move(newRecords);
  m_addedRows.clear();
}

void StockMaterialTab::AddImportedRecord(mteStockMaterialUIData& record) {
  if (!m_pTemplate) return;
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  // When the material manager does not know the class or the material, the record keeps the names,
  // density and ids it came with.
  if (MaterialClassInterface* pClass = manager ? manager->FindClass(record.className) : nullptr) {
    if (MaterialInterface* material = pClass->FindMaterial(record.materialName)) {
      // The record's density is replaced just when the material can supply one.
      double density = -1.0;
      if (material->GetDensity(density)) record.density = density;
      record.databaseName = DatabaseTitleOf(material);
      record.id_class = m_pTemplate->GetMaterialClassId(record.className);
      record.mv_id = HostNumberOf(material);
      if (const int32_t id = GetMaterialIdOfRecord(record); id != 0) record.id_material = id;
    }
  }
  if (const int32_t typeId = m_pTemplate->GetStockTypeId(record.stockKind); typeId != 0) record.stockTypeId = typeId;
  // Asked again outside the block above, so that a record whose material the manager does not know
  // can still be matched with one the template holds.
  const int32_t materialId = GetMaterialIdOfRecord(record);
  if (materialId != 0) record.id_material = materialId;
  mteOperationRowEditing::RunAsOneUndoStep(*m_pTemplate, [&] {
    switch (record.stockKind) {
      case kPlate: {
        record.lastValue = 1;
        mvmPlateFullInfo info = PlateInfoOf(record);
        // Both ids are the template's answer, even when that is 0. An id the record brought along
        // does not get into the template this way.
        info.id = info.stock_material_id = materialId;
        m_pTemplate->AddPlate(info);
        record.id_material = info.stock_material_id != 0 ? info.stock_material_id : info.id;
        record.stockId = info.thickness_id;
        break;
      }
      case kBlock: {
        record.lastValue = 0;
        mvmBlockFullInfo info = StockInfoOf<mvmBlockFullInfo>(record);
        info.id = info.stock_material_id = materialId;
        m_pTemplate->AddBlock(info);
        record.id_material = info.stock_material_id != 0 ? info.stock_material_id : info.id;
        break;
      }
      case kCylinder: {
        record.lastValue = 2;
        mvmCylinderFullInfo info = StockInfoOf<mvmCylinderFullInfo>(record);
        info.id = info.stock_material_id = materialId;
        m_pTemplate->AddCylinder(info);
        record.id_material = info.stock_material_id != 0 ? info.stock_material_id : info.id;
        break;
      }
      default: break;
    }
  });
}

void StockMaterialTab::ApplyPendingChanges() {
  // The two lists are walked together, so the shorter one ends the loop.
  for (size_t i = 0; i < m_updatedRecords.size() && i < m_updatedRows.size(); ++i) {
    const ROWCOL row = m_updatedRows[i];
    // The new cost goes through the cell because WriteRow reads it from there. Each updated row is
    // then an undo step of its own.
    m_mainGrid.SetStoredNumberCell4(row, 6, m_updatedRecords[i].cost);
    CommitRow(row, 1);
  }
  // The new records are numbered after the existing ones, where a reload during the import appends
  // them. With 12 records the first added row is 13.
  ROWCOL count = static_cast<ROWCOL>(m_records.size());
  m_addedRows.clear();
  for (mteStockMaterialUIData& record : m_newRecords) {
    // The first failure ends the adding. Records added before it stay in the template, each as its
    // own undo step, and keep their row numbers in m_addedRows.
    if (!RunGuarded(0, [&] { AddImportedRecord(record); })) break;
    m_addedRows.push_back(++count);
  }
}

void StockMaterialTab::MarkPendingRows() {
  // The row numbers are worked out anew by comparing records, since a reload or a filter can move
  // a record to another row. Numbers kept from before could mark the wrong rows.
  m_updatedRows.clear();
  m_addedRows.clear();
  for (size_t i = 0; i < m_records.size(); ++i) {
    const ROWCOL row = static_cast<ROWCOL>(i + 1);
    auto matches = [&](const mteStockMaterialUIData& pending) { return pending.IsSameStockMaterial(m_records[i]); };
    if (std::any_of(m_updatedRecords.begin(), m_updatedRecords.end(), matches)) m_updatedRows.push_back(row);
    if (std::any_of(m_newRecords.begin(), m_newRecords.end(), matches)) m_addedRows.push_back(row);
  }
  MarkUpdatedRows(m_updatedRows);
  MarkNewRows(m_addedRows);
}

void StockMaterialTab::MarkUpdatedRows(std::vector<ROWCOL> rows) {
  // The lock holds back painting while the rows are marked, and one redraw follows. MarkNewRows
  // works the same way.
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  for (ROWCOL row : rows) m_mainGrid.MarkCostCell(row);
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
}

void StockMaterialTab::MarkNewRows(std::vector<ROWCOL> rows) {
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  for (ROWCOL row : rows) m_mainGrid.HighlightRow(row);
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
}

// --- Row state ---

bool StockMaterialTab::RowHasChanges(ROWCOL row) { return GetChangedColumns(row); }

bool StockMaterialTab::GetChangedColumns(ROWCOL row) {
  // The entry row has no record to compare with, so it counts as changed and its checks and commit
  // go ahead.
  if (row == m_mainGrid.GetRowCount()) return true;
  std::optional<mteStockMaterialUIData> record;
  MaterialInterface* found = GetRowRecord(row, record);
  CGXStyle classStyle, materialStyle;
  m_mainGrid.GetStyleRowCol(row, 1, classStyle);
  m_mainGrid.GetStyleRowCol(row, 2, materialStyle);
  // A row without a record, a known material or both cell objects counts as unchanged. The callers
  // stop there, so such a row is neither reported nor written.
  if (!record || !found || !classStyle.GetItemDataPtr() || !materialStyle.GetItemDataPtr()) return false;
  if (mvuTrimmed(m_mainGrid.GetValueRowCol(row, StockPage().keyColumn)).IsEmpty()) return false;
  // Compares the objects, not their names: the cell must carry the very class object of the stored
  // material. The next line does the same for the material.
  if (classStyle.GetItemDataPtr() != found->GetClass()) return true;
  if (materialStyle.GetItemDataPtr() != found) return true;
  // The stored name is first turned into the form the cell shows, as a host material appears under
  // its local name. Otherwise an untouched row would look renamed.
  if (mvuTrimmed(m_mainGrid.GetCellText(row, 3)).CompareNoCase(ShownStockUserName(record->userName)) != 0) return true;
  if (GetStockTypeByName(m_mainGrid.GetValueRowCol(row, 4)) != record->stockKind) return true;
  // Thickness is compared for plates alone; choosing a block or a cylinder empties that cell.
  if (record->stockKind == kPlate) {
    const CString thickness = mvuTrimmed(m_mainGrid.GetCellText(row, 5));
    if (thickness.IsEmpty() || !ShowsNumber(thickness, record->thickness)) return true;
  }
  return !ShowsNumber(mvuTrimmed(m_mainGrid.GetCellText(row, 6)), record->cost);
}

void StockMaterialTab::RefreshRowsOfMaterial(const mteStockMaterialUIData& newRecord,
                                             const mteStockMaterialUIData& oldRecord, ROWCOL editedRow) {
  // An old id of 0 means the row had no material before, so no other row can depend on it.
  if (oldRecord.id_material == 0) return;
  // Only a changed material has anything to hand on (a pasted block must not rewrite its own rows).
  if (newRecord.id_material == oldRecord.id_material && newRecord.userName == oldRecord.userName &&
      newRecord.materialName == oldRecord.materialName && newRecord.className == oldRecord.className &&
      newRecord.databaseName == oldRecord.databaseName)
    return;
  // The loop stops before the last row, which is the entry row and has no record.
  const ROWCOL entry = m_mainGrid.GetRowCount();
  for (ROWCOL row = m_mainGrid.GetFirstDataRow(); row < entry; ++row) {
    if (row == editedRow) continue;
    std::optional<mteStockMaterialUIData> record;
    GetRowRecord(row, record);
    if (!record || record->id_material != oldRecord.id_material) continue;
    // Copies just the mteMaterialUIData part of the new record. What mteStockMaterialUIData adds
    // to it stays the row's own, so a block and a plate of one material can share a rename without
    // mixing their stock data.
    static_cast<mteMaterialUIData&>(*record) = static_cast<const mteMaterialUIData&>(newRecord);
    FillRow(row, *record);
    // The cells, the column 0 attribute and m_records all hold this row's data and must be changed
    // together.
    m_mainGrid.SetCellAttribute(row, 0, mteAttStockMaterialUIData, new mteStockMaterialUIUserAtt(*record));
    UpdateRowEditability(row);
    if (row <= m_records.size()) m_records[row - 1] = *record;
  }
}

void StockMaterialTab::ReportInvalidRow(ROWCOL row) {
  // On an inactive page neither the message nor the restoring below takes place.
  if (!IsActive()) return;
  mvcShowWarning(GetBridgeResourceHandle(), LoadText(kTextNameTaken), this, false);
  if (row == m_mainGrid.GetRowCount()) {
    // The marks go together with the contents. If they stayed, leaving the emptied entry row could
    // count it as complete.
    m_mainGrid.ClearFilledColumns();
    m_mainGrid.ResetEntryRow();
  } else {
    RevertRow(row);
  }
}

bool StockMaterialTab::RestoreClassCell(ROWCOL row) { return m_cells.RestoreClassCell(row); }

bool StockMaterialTab::RestoreMaterialCell(ROWCOL row) { return m_cells.RestoreMaterialCell(row); }

// --- Checks ---

int StockMaterialTab::ValidateRow(ROWCOL row, int mode) {
  CGXStyle classStyle, materialStyle;
  m_mainGrid.GetStyleRowCol(row, 1, classStyle);
  m_mainGrid.GetStyleRowCol(row, 2, materialStyle);
  const bool ready = classStyle.GetItemDataPtr() && materialStyle.GetItemDataPtr();
  // Mode 2 goes on without the objects, so an edit can still be told that the form, thickness or
  // cost is missing.
  if (mode != 2 && !ready) return 1;
  const bool entry = row == m_mainGrid.GetRowCount();
  mteStockMaterialUIData record;
  ReadRowRecord(row, record);
  // Marks are counted from 0, one below the column: 0 class, 1 material, 2 user name, 3 stock
  // form, 4 thickness, 5 cost. OnRowLeft depends on them, so this method must run for the entry
  // row even where its code is not used.
  if (entry)
    for (size_t position : {0u, 1u, 2u}) m_mainGrid.MarkColumnFilled(position);
  const CString kind = mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4));
  if (kind.IsEmpty()) return 2;
  if (entry) m_mainGrid.MarkColumnFilled(3);
  // Mode 3 skips the existence checks here and for plates, because a stored row would find itself
  // in the template.
  if (m_pTemplate && mode != 3) {
    if (IsStockTextOf(kind, kTextBlock) &&
        m_pTemplate->BlockExists({record.id_material, m_pTemplate->GetStockTypeId(kBlock)}))
      return 4;
    if (IsStockTextOf(kind, kTextCylinder) &&
        m_pTemplate->CylinderExists({record.id_material, m_pTemplate->GetStockTypeId(kCylinder)}))
      return 5;
  }
  // The order of the checks decides which code is reported. An entry row with a new plate of
  // thickness 5 and no cost passes the plate checks, gets mark 4 and ends with 11.
  if (IsStockTextOf(kind, kTextPlate)) {
    if (m_pTemplate && mode != 3 &&
        m_pTemplate->PlateExists({record.id_material, m_pTemplate->GetStockTypeId(kPlate), record.stockId}))
      return 3;
    if (mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5)).IsEmpty()) return 7;
    if (entry) m_mainGrid.MarkColumnFilled(4);
  }
  if (mvuTrimmed(m_mainGrid.GetValueRowCol(row, 6)).IsEmpty()) return 11;
  if (entry) m_mainGrid.MarkColumnFilled(5);
  return 0;
}

void StockMaterialTab::OnCellValidate(ROWCOL row, ROWCOL column) {
  // A template that fails while the cell is checked refuses the edit: the cell keeps what it held.
  if (!RunGuarded(row, [&] { CheckCell(row, column); })) {
    BOOL shown = FALSE;
    m_mainGrid.EndEditWithMessage(FALSE, &shown, 0);
    m_mainGrid.SetCellAccepted(FALSE);
  }
}

void StockMaterialTab::CheckCell(ROWCOL row, ROWCOL column) {
  // The cell is read twice: this text is the one that gets stored, while the check also receives
  // the cell's value from GetValueRowCol.
  const CString live = mvuTrimmed(m_mainGrid.GetCellText(row, column));
  const mteCellCheck check = CheckMaterialCellText(StockPage(), column, mvuTrimmed(m_mainGrid.GetValueRowCol(row, column)),
                                                   live, GetDecimalSeparator());
  BOOL shown = FALSE;
  switch (check.verdict) {
    case mteCellVerdict::ComboCell:
      // A combo cell needs no text check here; OnComboCommand checks the row once the list closes.
      m_mainGrid.SetCellAccepted(TRUE);
      return;
    case mteCellVerdict::NothingTyped:
    case mteCellVerdict::Cleared:
    case mteCellVerdict::Refused:
      // The edit is refused in all three cases, but a message appears just when the check names
      // one and the page is active.
      m_mainGrid.EndEditWithMessage(IsActive() && check.message != 0, &shown, check.message);
      m_mainGrid.SetCellAccepted(FALSE);
      return;
    case mteCellVerdict::UserName: {
      // A stored row's own name is no name taken.
      std::optional<mteStockMaterialUIData> record;
      GetRowRecord(row, record);
      const bool ownName = record && (live == record->userName || live == ShownStockUserName(record->userName));
      if (!ownName && (!m_pTemplate || m_pTemplate->MaterialNameExists(live))) {
        // Refused before the grid stores it: the row shows what it held.
        m_mainGrid.EndEditWithMessage(FALSE, &shown, 0);
        // Cleared before the report, so that OnCellEdited does not treat the refused name as a
        // fresh edit and report it again.
        m_mainGrid.SetUserNameEdited(0);
        ReportInvalidRow(row);
        // Accepted although the name was refused: on an active page ReportInvalidRow has already
        // put the row back, so the user need not be held in the cell.
        m_mainGrid.SetCellAccepted(TRUE);
        return;
      }
      m_mainGrid.SetUserNameCell(row, column, live);
      break;
    }
    case mteCellVerdict::Number:
      if (check.number->colored) m_mainGrid.SetNumberCellColored(row, column, live, 4, kWhite);
      else m_mainGrid.SetNumberCell4(row, column, live);
      // The cell holds the 4-decimal form now; the edit control must not store the typed text over it.
      DropPendingEdit(row, column);
      break;
    case mteCellVerdict::Text:
      break;
  }
  if (row == m_mainGrid.GetRowCount()) {
    m_mainGrid.MarkColumnFilled(column - 1);
    CGXStyle classStyle, materialStyle;
    m_mainGrid.GetStyleRowCol(row, 1, classStyle);
    m_mainGrid.GetStyleRowCol(row, 2, materialStyle);
    // Class and material count as filled when their cells carry objects; text alone is not enough,
    // since WriteRow needs the objects.
    if (classStyle.GetItemDataPtr() && materialStyle.GetItemDataPtr()) {
      m_mainGrid.MarkColumnFilled(0);
      m_mainGrid.MarkColumnFilled(1);
      if (!mvuTrimmed(m_mainGrid.GetValueRowCol(row, 4)).IsEmpty()) m_mainGrid.MarkColumnFilled(3);
    }
  }
  // OnCellEdited does nothing while no row is marked as edited, so an accepted edit must set this
  // before the cell is left.
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.SetCellAccepted(TRUE);
}

int StockMaterialTab::CanPasteThicknesses(const mteCellArrayClipboardData& block,
                                          const std::vector<ROWCOL>& selectedRows, size_t selectedColumns) {
  // A block without columns is refused. Otherwise the first column of each block row supplies the
  // values, and further columns are ignored.
  if (block.GetColumnCount() == 0) return 0;
  std::vector<double> values;
  for (int i = 0; i < block.GetRowCount(); ++i) values.push_back(ReadStockCellNumber(block.GetCell(i, 0)));
  return TestPastedThicknesses(values, selectedRows, selectedColumns);
}

// --- Combo cells ---

void StockMaterialTab::OnClassListOpening(mteGridCmb* combo) { m_cells.FillClassList(combo); }

void StockMaterialTab::OnMaterialListOpening(mteGridCmb* combo) { m_cells.FillMaterialList(combo); }

void StockMaterialTab::OnStockTypeListOpening(mteGridCmb* combo) {
  if (!combo || !combo->m_hWnd || !m_pTemplate) return;
  RunGuarded(0, [&] {
    // The list is built anew at each opening, so it shows the stock types the template has at that
    // moment.
    combo->ResetContent();
    if (auto reader = m_pTemplate->GetStockTypes()) {
      while (auto type = reader->GetNext()) {
        if (type->stock_type == 4) continue;  // bars belong to the structural page
        const int at = combo->AddString(GetStockTypeName(type->stock_type).GetString());
        // The id is attached at the index AddString returned, since a sorted combo may insert the
        // text anywhere. A negative index means the text was not added.
        if (at >= 0) combo->SetItemData(at, static_cast<DWORD_PTR>(type->id));
      }
    }
  });
}

void StockMaterialTab::OnComboCommand(WPARAM wParam, LPARAM lParam) {
  m_mainGrid.SetCommandAccepted(TRUE);
  // Other combo notifications are passed over, so moving through the open list writes nothing; the
  // choice counts once the list closes.
  if (HIWORD(wParam) != CBN_CLOSEUP) return;
  ROWCOL row = 0, column = 0;
  if (!m_mainGrid.GetCurrentCell(row, column)) return;
  mteGridCmb* combo = ComboOfColumn(column);
  // The notification must come from the combo of the current column, or the choice would be
  // applied to the wrong cell.
  if (!combo || reinterpret_cast<HWND>(lParam) != combo->m_hWnd) return;
  RunGuarded(row, [&] {
    switch (column) {
      // A new class does not lead to a check or a commit here. That follows when the material is
      // chosen.
      case 1: OnClassChosen(combo); return;
      case 2: OnMaterialChosen(combo); break;
      case 4:
        OnStockTypeChosen(combo);
        if (row == m_mainGrid.GetRowCount()) m_mainGrid.MarkColumnFilled(3);
        break;
      default: return;
    }
    // Checked before the test for changes, because the check also sets the entry row's marks.
    const int code = ValidateRow(row, 0);
    // Choosing the same value again ends here without a message. For a stored block ValidateRow in
    // mode 0 returns 4, since the block finds itself in the template, but nothing has changed and
    // the code is dropped.
    if (!RowHasChanges(row)) return;
    if (code != 0) ReportRowCheckFailure(code, row);
    else OnRowLeft(row);
  });
  m_mainGrid.SetCommandAccepted(TRUE);
}

void StockMaterialTab::OnClassChosen(mteGridCmb* combo) { m_cells.ChooseClass(combo); }

void StockMaterialTab::OnMaterialChosen(mteGridCmb* combo) { m_cells.ChooseMaterial(combo); }

void StockMaterialTab::OnStockTypeChosen(mteGridCmb* combo) {
  if (!combo || !combo->m_hWnd) return;
  const int selected = combo->GetCurSel();
  if (selected < 0) return;
  ROWCOL row = 0, column = 0;
  if (!m_mainGrid.GetCurrentCell(row, column)) return;
  CString text;
  combo->GetLBText(selected, text);
  // The cells can be read-only, so the lock is opened for the writes below and closed again at the
  // end if it was set.
  const BOOL wasLocked = m_mainGrid.UnlockReadOnly();
  m_mainGrid.SetValueRange(CGXRange(row, 4), text);
  if (IsStockTextOf(text, kTextBlock) || IsStockTextOf(text, kTextCylinder)) {
    // Blocks and cylinders have no thickness, so the cell is emptied and made static, and the
    // cursor skips to the cost.
    m_mainGrid.SetStaticCellText(row, 5, CString());
    m_mainGrid.SetCurrentCell(row, 6);
  } else if (IsStockTextOf(text, kTextPlate)) {
    // A thickness already there is kept; just an empty cell is set up for entry. The cursor goes
    // to it, as a plate needs one.
    if (mvuTrimmed(m_mainGrid.GetValueRowCol(row, 5)).IsEmpty())
      m_mainGrid.SetNumberCellColored(row, 5, CString(), 4, kWhite);
    m_mainGrid.SetCurrentCell(row, 5);
  }
  if (wasLocked) m_mainGrid.LockReadOnly();
}

void StockMaterialTab::OnClassComboLeft(unsigned row, unsigned column) { OnClassCellLeft(row, column); }
void StockMaterialTab::OnMaterialComboLeft(unsigned row, unsigned column) { OnMaterialCellLeft(row, column); }

void StockMaterialTab::OnClassCellLeft(ROWCOL row, ROWCOL column) { m_cells.LeaveClassCell(row, column); }

void StockMaterialTab::OnMaterialCellLeft(ROWCOL row, ROWCOL column) { m_cells.LeaveMaterialCell(row, column); }

// --- Filter bar ---

void StockMaterialTab::RefillClassFilter() {
  mteFilterCombobox* combo = GetFilterCombo(kClassFilter);
  if (!combo) return;
  // Both choices are read before FillClassFilter rebuilds the list they are read from.
  const auto material = static_cast<int32_t>(GetComboSelectedData(GetFilterCombo(kMaterialFilter)));
  auto chosen = static_cast<int32_t>(GetComboSelectedData(combo));
  // A chosen material decides the class shown, so the two filters cannot contradict each other.
  // Without a material the class choice stays.
  if (m_pTemplate && material != 0) chosen = ClassOfMaterialInTemplate(*m_pTemplate, kStockEditBodyKind, material, chosen);
  FillClassFilter();
  combo->SetRememberedData(static_cast<DWORD_PTR>(chosen));
  combo->SelectRememberedData();
  // With no class chosen, the material list is refilled as well, as it is no longer limited to one
  // class.
  if (chosen == 0) RefillFilter(kMaterialFilter);
}

void StockMaterialTab::OnFilterChanged(int filterId) {
  mteFilterCombobox* combo = GetFilterCombo(filterId);
  if (combo) {
    RunGuarded(0, [&] {
      const DWORD_PTR value = GetComboSelectedData(combo);
      switch (filterId) {
        case kClassFilter:
          // This return leaves just the lambda; the panel buttons and the row marks below are
          // still updated.
          if (value == combo->GetAppliedData()) return;
          RefillMaterialFilter();
          if (mteFilterCombobox* materials = GetFilterCombo(kMaterialFilter)) {
            // The old material may not belong to the new class, so the material filter goes back
            // to its first entry with data 0, which stands for no filter.
            materials->SetCurSel(0);
            materials->SetItemData(0, 0);
            materials->SetRememberedData(0);
          }
          FillGrids();
          break;
        case kMaterialFilter:
          if (value == combo->GetAppliedData()) return;
          // The other direction: a chosen material selects its class. Both filters must be settled
          // before FillGrids reads them.
          RefillClassFilter();
          FillGrids();
          break;
        case kStockFormFilter:
          if (value != combo->GetAppliedData()) FillGrids();
          break;
        default: break;
      }
    });
  }
  // As long as one of the three combos does not exist, the buttons and marks are left alone.
  for (int id : {kClassFilter, kMaterialFilter, kStockFormFilter})
    if (!GetFilterCombo(id)) return;
  UpdatePanelButtons();
  // The marks of the last spreadsheet update follow its rows after the reload.
  MarkPendingRows();
}

// --- Editing events ---

void StockMaterialTab::OnCellEdited(ROWCOL row, ROWCOL column) {
  if (row < m_mainGrid.GetFirstDataRow()) return;
  if (column == 1 && IsActive()) OnClassCellLeft(row, column);
  if (column == 2 && IsActive()) OnMaterialCellLeft(row, column);
  // Nothing was accepted by CheckCell, or the row has already been written by OnRowLeft, so there
  // is nothing to check.
  if (m_mainGrid.GetEditedRow() == 0) return;
  const bool entry = row == m_mainGrid.GetRowCount();
  const int mode = RowCheckMode(StockPage(), column, entry);
  // A negative mode means that leaving this column calls for no row check.
  if (mode < 0) return;
  RunGuarded(row, [&] {
    // Only a plate has a thickness: for a block or a cylinder the entry row's thickness counts as given.
    const CString kind = m_mainGrid.GetValueRowCol(row, 4);
    if (entry && !kind.IsEmpty() && !IsStockTextOf(kind, kTextPlate)) m_mainGrid.MarkColumnFilled(4);
    int code = ValidateRow(row, mode);
    // Just the user name column can be a rename, for which the code of an existing stock row is
    // withdrawn.
    if (column == 3 && code != 0) CheckUserNameAgainstStock(row, code);
    if (!RowHasChanges(row)) return;
    if (column != 3) {
      if (code != 0) ReportRowCheckFailure(code, row);
      else OnRowLeft(row);
      return;
    }
    // A name is written just when it was edited and its cell is still the current one, so merely
    // passing through the column does nothing.
    if (!m_mainGrid.IsCurrentCell(row, 3) || !m_mainGrid.IsUserNameEdited()) return;
    if (code != 0) {
      ReportRowCheckFailure(code, row);
      m_mainGrid.SetUserNameEdited(0);
      return;
    }
    const CString name = mvuTrimmed(m_mainGrid.GetCellText(row, 3));
    std::optional<mteStockMaterialUIData> record;
    GetRowRecord(row, record);
    // A stored row may keep its own name, in its stored or its shown form; any other name must be
    // new to the template.
    const bool ownName = record && (name == record->userName || name == ShownStockUserName(record->userName));
    if (!m_pTemplate || (!ownName && m_pTemplate->MaterialNameExists(name))) {
      ReportInvalidRow(row);
      m_mainGrid.SetUserNameEdited(0);
      return;
    }
    OnRowLeft(row);
  });
  // Also reached after a refusal or a template failure, since the returns above leave just the
  // lambda.
  m_mainGrid.SetEndEditAccepted(TRUE);
}

void StockMaterialTab::OnTextPasteOffered(const mteCellArrayClipboardData& block) {
  // Refused from the start, so a template failure during the check leaves the paste refused. The
  // callback limits it to rows whose material no cost row uses.
  m_mainGrid.SetTextPasteAllowed(FALSE);
  RunGuarded(0, [&] { m_cells.MayPasteText(block, [this](ROWCOL row) { return IsMaterialUnused(row) == 1; }); });
}

void StockMaterialTab::OnCsvPasteOffered(const mteCellArrayClipboardData& block) {
  // A template that fails while the block is checked refuses it.
  m_mainGrid.SetCsvPasteAllowed(FALSE);
  RunGuarded(0, [&] { CheckCsvPaste(block); });
}

void StockMaterialTab::CheckCsvPaste(const mteCellArrayClipboardData& block) {
  if (block.IsEmpty()) {
    m_mainGrid.SetCsvPasteAllowed(FALSE);
    return;
  }
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns) || rows.empty() || columns.empty()) {
    m_mainGrid.SetCsvPasteAllowed(FALSE);
    return;
  }
  const mteMaterialPageRow& page = StockPage();
  bool inColumns = true;
  bool thickness = false;
  for (ROWCOL column : columns) {
    // One selected column that takes no numbers is enough to refuse the whole paste.
    inColumns = inColumns && IsCsvPasteColumn(page, column);
    thickness = thickness || column == 5;
  }
  // A wrong column is refused without a message; the reasons gathered below are shown to the user.
  if (!inColumns) {
    m_mainGrid.SetCsvPasteAllowed(FALSE);
    return;
  }
  // The first reason found is kept. The check for equal plate thicknesses comes last and runs just
  // when column 5 is selected and all rows can take a thickness.
  UINT refusal = 0;
  if (!block.IsNumericBlock()) refusal = kTextNotANumber;
  if (refusal == 0 && thickness) {
    // Blocks and cylinders have no thickness to paste into.
    for (ROWCOL row : rows) {
      const CString kind = m_mainGrid.GetValueRowCol(row, 4);
      if (IsStockTextOf(kind, kTextBlock) || IsStockTextOf(kind, kTextCylinder)) refusal = kTextThicknessNotNumber;
    }
    if (refusal == 0 && !CanPasteThicknesses(block, std::vector<ROWCOL>(rows.begin(), rows.end()), columns.size()))
      refusal = kTextDuplicatePlate;
  }
  m_mainGrid.SetCsvPasteAllowed(refusal == 0 ? TRUE : FALSE);
  if (refusal != 0 && IsActive()) mvcShowWarning(GetBridgeResourceHandle(), LoadText(refusal), this, false);
}

void StockMaterialTab::OnTextValuePasted(const mteCellArrayClipboardData& block) {
  m_cells.PasteName(
      block,
      [this](const CString& name) {
        // Starts as false, so a missing template or a failed query counts as a name already taken.
        bool free = false;
        RunGuarded(0, [&] { free = m_pTemplate && !m_pTemplate->MaterialNameExists(name); });
        return free;
      },
      [this](ROWCOL row) { ReportInvalidRow(row); });
}

void StockMaterialTab::OnCsvValuePasted(const mteCellArrayClipboardData& block) {
  CRowColArray rows, columns;
  if (!m_mainGrid.GetSelection(rows, columns) || rows.empty() || columns.empty()) return;
  // A selection of several rows and several columns is not handled here.
  if (rows.size() != 1 && columns.size() != 1) return;
  const ROWCOL row = rows.front();
  const ROWCOL column = columns.front();
  m_mainGrid.SetNumberCell4(row, column, block.GetFirstCell());
  if (row == m_mainGrid.GetRowCount()) {
    // The code is not used. The call is made for the marks it sets, without which OnRowLeft would
    // not store the entry row.
    RunGuarded(row, [&] { ValidateRow(row, 0); });
    m_mainGrid.SetEditedRow(row);
    OnRowLeft(row);
  } else if (!CommitRow(row, 0)) {
    // Also covers the case where WriteRow wrote nothing, in which CommitRow leaves the pasted
    // number in the cell.
    RevertRow(row);
  }
}

// An empty list means a block paste is running; no list means there is none. OnRowPasted tells the
// two apart by this.
void StockMaterialTab::OnBlockPasteStarting() { m_pastedRows.emplace(); }

void StockMaterialTab::OnRowPasted(ROWCOL row, int flag) {
  if (m_pastedRows) {
    // A row can be reported more than once, for instance for several of its cells. It is kept
    // once, in the order of its first report, so it is written once.
    if (std::find(m_pastedRows->begin(), m_pastedRows->end(), row) == m_pastedRows->end()) m_pastedRows->push_back(row);
    return;
  }
  CommitRow(row, flag);
}

void StockMaterialTab::OnBlockPasteEnded() {
  if (!m_pastedRows) return;
  const std::vector<ROWCOL> rows = std::move(*m_pastedRows);
  // Cleared before the commit, so that a row event raised while writing is not collected into a
  // finished block.
  m_pastedRows.reset();
  CommitPastedRows(rows);
  // One pass for all rows replaces the refresh that each row's follow-up left out.
  UpdateAllRowsEditability();
  ScanRowAttributes();
}

void StockMaterialTab::OnRowRemoving(ROWCOL row, BOOL byUser) {
  // Removals not made by the user must not delete anything from the template. After one failure
  // the remaining rows of the same command are skipped.
  if (!byUser || !m_pTemplate || m_deleteFailures > 0) return;
  std::optional<mteStockMaterialUIData> record;
  GetRowRecord(row, record);
  // Rows without a record, such as the entry row, have nothing in the template to delete.
  if (!record) return;
  try {
    switch (record->stockKind) {
      case kPlate: m_pTemplate->DeletePlate({record->id_material, record->stockTypeId, record->stockId}); break;
      case kBlock: m_pTemplate->DeleteBlock({record->id_material, record->stockTypeId}); break;
      case kCylinder: m_pTemplate->DeleteCylinder({record->id_material, record->stockTypeId}); break;
      default: return;
    }
    ++m_deletedRows;
  } catch (const TemplateErrorException& error) {
    // The failure is counted and reported here instead of being passed on through the grid.
    // OnRowsRemoved hands the count on when the command ends.
    ++m_deleteFailures;
    ReportTemplateError(error, row);
    return;
  }
  if (record->id_material == 0) return;
  // The record is found by the same three ids the template deletion uses and then erased, so that
  // m_records keeps matching the remaining rows.
  auto same = std::find_if(m_records.begin(), m_records.end(), [&](const mteStockMaterialUIData& kept) {
    return kept.id_material == record->id_material && kept.stockTypeId == record->stockTypeId &&
           kept.stockId == record->stockId;
  });
  if (same != m_records.end()) m_records.erase(same);
}

void StockMaterialTab::OnRowsRemoved() {
  mteOperationRowEditing::EndRowDeletion(
      *this, m_deletedRows, m_deleteFailures, [this] { LoadRows(); },
      [this] {
        RefillFilter(kClassFilter);
        UpdateAllRowsEditability();
        ApplyFilters();
      });
  // Raises StateChanged through the row scan, so the document learns of the deletion.
  ScanRowAttributes();
}

void StockMaterialTab::OnUndo() {
  // An undone step can have added or removed a material, so both the class filter and the rows are
  // read again.
  mteOperationRowEditing::UndoLastStep(*this, [this] {
    RefillFilter(kClassFilter);
    LoadRows();
  });
}

void StockMaterialTab::PresetEntryRowMaterial(const CString& text) {
  // The class filter's text serves as the preset class. The user name cell is filled just when a
  // material was found, and it starts with that material's own name.
  if (MaterialInterface* material =
          m_cells.PresetEntryMaterial(GetFilterComboText(GetFilterCombo(kClassFilter)), text))
    m_mainGrid.SetUserNameCell(m_mainGrid.GetRowCount(), 3, material->GetName());
}

// --- Export/update panel ---

void StockMaterialTab::OnExportClicked() {
  // Without a transfer set through SetListTransfer the button does nothing.
  if (m_pTransfer) m_pTransfer->Export(*this);
}

void StockMaterialTab::OnUpdateClicked() {
  // Data 0 stands for no filter. With any filter set the update does not start, since it works
  // with the rows of the whole table.
  for (int id : {kClassFilter, kMaterialFilter, kStockFormFilter})
    if (GetComboSelectedData(GetFilterCombo(id)) != 0) return;
  if (m_pTransfer) m_pTransfer->Update(*this);
}

}  // namespace Weldment::Machining
