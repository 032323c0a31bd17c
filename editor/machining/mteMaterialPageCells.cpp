// The combo and paste handlers the material pages share.
#include "mteMaterialPageCells.h"

#include "MachiningTemplateInterface.h"
#include "MaterialManagerInterface.h"
#include "pages/mtePageTexts.h"
#include "controls/mteEditorServices.h"
#include "controls/mteGridCmb.h"
#include "grid/CGXFont.h"
#include "grid/CGXStyle.h"
#include "grid/mteCellArrayClipboardData.h"
#include "materials/mteMaterialFamilyGrid.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"

namespace Weldment {

// The walk goes class by class in the template's order and stops at the first class listing the
// id, so a material held by two classes yields the earlier one. Names are read but play no part in
// the match.
int32_t ClassOfMaterialInTemplate(MachiningTemplateInterface& pTemplate, int32_t bodyKind, int32_t materialId,
                                  int32_t fallback) {
  for (const auto& [classId, className] : mtePageTexts::ReadIdNames(pTemplate.GetMaterialClassesOfType(bodyKind)))
    for (const auto& [id, name] : mtePageTexts::ReadIdNames(pTemplate.GetSpecificsOfClass(classId)))
      if (id == materialId) return classId;
  return fallback;
}

// The grid is kept by reference and must outlive this object. The three hooks of the page are
// called without a test for emptiness, so a page has to supply them all; an empty std::function
// would throw on its first call.
mteMaterialPageCells::mteMaterialPageCells(mteMaterialFamilyGrid& grid, HINSTANCE hLanguageResources, Page page)
    : m_grid(grid), m_hLanguageResources(hLanguageResources), m_page(std::move(page)) {}

// Returns the index where the entry landed, or -1 without a combo or when the list refuses it. The
// item data is an untyped pointer that ChooseClass and ChooseMaterial cast back, so a class list
// may carry only class pointers and a material list only material pointers. Null marks an entry
// without a database object: the key text or a name known only from a record.
int mteMaterialPageCells::InsertItem(int index, const CString& text, void* itemData, CComboBox* combo) {
  if (!combo) return -1;
  const int at = combo->InsertString(index, text.GetString());
  if (at < 0) return -1;
  combo->SetItemDataPtr(at, itemData);
  return at;
}

// A class of a custom database is shown by a text built from the database's file title and the
// class name, so its entry can differ from GetName().
int mteMaterialPageCells::InsertClassItem(int index, const CString& text, MaterialClassInterface* pClass,
                                          CComboBox* combo) {
  CString shown = text;
  MaterialDBInterface* database = pClass ? pClass->GetDatabase() : nullptr;
  if (database && database->GetKindValue() == CustomMaterialDb)
    shown = mteGeneralMaterialUIData(database->GetFileTitleLower(), pClass->GetName(), m_hLanguageResources)
                .GetDisplayText();
  return InsertItem(index, shown, pClass, combo);
}

bool mteMaterialPageCells::AddMissingMaterialItem(const CString& classText, mteGridCmb* combo) {
  if (!combo) return false;
  std::optional<mteMaterialUIData> record;
  MaterialInterface* material = m_page.rowRecord(combo->GetRow(), record);
  // Text comparison ignores case. A row whose material is still found, or one without a record,
  // adds nothing.
  if (material || !record || record->className.CompareNoCase(classText) != 0) return false;
  InsertItem(combo->GetCount(), record->materialName, nullptr, combo);
  combo->SetCurSel(0);
  return true;
}

void mteMaterialPageCells::FillClassList(mteGridCmb* combo) {
  if (!combo || !combo->m_hWnd) return;
  combo->ResetContent();
  if (InsertClassItem(0, combo->GetKeyText(), nullptr, combo) == -1) return;
  std::vector<MaterialClassInterface*> classes;
  if (std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager()) manager->ListAllClasses(classes);
  for (MaterialClassInterface* pClass : classes) {
    if (!pClass) continue;
    if (InsertClassItem(combo->GetCount(), pClass->GetName(), pClass, combo) == -1) return;
  }
  std::optional<mteMaterialUIData> record;
  m_page.rowRecord(combo->GetRow(), record);
  // The class goes to index 1, directly below the key text, with null item data; ChooseClass
  // accepts such an entry only for a row whose material is not found.
  if (record && !record->className.IsEmpty()) {
    bool listed = false;
    for (int i = 0; i < combo->GetCount() && !listed; ++i) {
      CString text;
      combo->GetLBText(i, text);
      listed = text == record->className;
    }
    if (!listed) InsertClassItem(1, record->className, nullptr, combo);
  }
  if (!combo->SelectCellValue()) combo->SetCurSel(0);
}

void mteMaterialPageCells::FillMaterialList(mteGridCmb* combo) {
  if (!combo || !combo->m_hWnd) return;
  const ROWCOL row = combo->GetRow();
  CGXStyle classStyle;
  // The class is taken from the item data of the cell to the left, not from its text, so the class
  // cell must have been set before this list is filled.
  m_grid.GetStyleRowCol(row, combo->GetCol() > 0 ? combo->GetCol() - 1 : 1, classStyle);
  combo->ResetContent();
  InsertItem(0, combo->GetKeyText(), nullptr, combo);
  if (auto* pClass = static_cast<MaterialClassInterface*>(classStyle.GetItemDataPtr())) {
    for (MaterialInterface* material : pClass->GetMaterials()) {
      if (!material) continue;
      // Inserting at 1 pushes earlier materials down and keeps the key text at 0: A, B, C are
      // listed as key, C, B, A. The fallback selection of entry 0 relies on that.
      if (InsertItem(1, material->GetLocalName(), material, combo) == -1) return;
    }
    if (!combo->SelectCellValue()) combo->SetCurSel(0);
    return;
  }
  // Without a class object on the cell, the only candidate is the row's own stored material. Its
  // record supplies the class text too, so the comparison in AddMissingMaterialItem succeeds and
  // only the lookup of the material decides.
  std::optional<mteMaterialUIData> record;
  m_page.rowRecord(row, record);
  if (record) AddMissingMaterialItem(record->className, combo);
}

bool mteMaterialPageCells::TakeChosenEntry(mteGridCmb* combo, ROWCOL& row, ROWCOL& column, int& selected,
                                           CString& text) {
  if (!combo || !combo->m_hWnd) return false;
  if (!m_grid.GetCurrentCell(row, column)) return false;
  CGXStyle style;
  m_grid.GetStyleRowCol(row, column, style);
  // The highlight is removed before the selection is examined, so it goes even when nothing is
  // chosen.
  if (style.GetIncludeInterior() && style.GetInterior() == kHighlightInterior) m_grid.ResetRowColors(row);
  selected = combo->GetCurSel();
  if (selected < 0) return false;
  const CString key = combo->GetKeyText();
  combo->GetLBText(selected, text);
  // Choosing the key text counts as no choice. Clearing the item data is what lets LeaveClassCell
  // and LeaveMaterialCell recognise the cell as left without an object.
  if (text.CompareNoCase(key) == 0) {
    m_grid.SetCellItemData(row, column, nullptr);
    return false;
  }
  return true;
}

bool mteMaterialPageCells::ChooseClass(mteGridCmb* combo) {
  ROWCOL row = 0, column = 0;
  int selected = -1;
  CString text;
  if (!TakeChosenEntry(combo, row, column, selected, text)) return false;
  auto* item = static_cast<MaterialClassInterface*>(combo->GetItemDataPtr(selected));
  if (!item) {
    // Only a stored row whose class the databases lost may keep that class.
    std::optional<mteMaterialUIData> record;
    MaterialInterface* material = m_page.rowRecord(row, record);
    if (!record || material || record->className.CompareNoCase(text) != 0) return false;
  }
  // The class object must be on the cell before the material combo opens, because FillMaterialList
  // reads it from there.
  m_grid.SetClassCell(row, column, text, item);
  m_grid.ResetCellTextColor(row, column);
  combo->SetActive(FALSE);
  combo->Refresh();
  // A new class clears the material, whose list then opens with the class's materials.
  m_grid.SetMaterialCell(row, 2, CString(), nullptr);
  m_grid.OpenMaterialCombo(row);
  m_grid.RelayoutParent();
  return true;
}

bool mteMaterialPageCells::ChooseMaterial(mteGridCmb* combo) {
  ROWCOL row = 0, column = 0;
  int selected = -1;
  CString text;
  if (!TakeChosenEntry(combo, row, column, selected, text)) return false;
  auto* item = static_cast<MaterialInterface*>(combo->GetItemDataPtr(selected));
  std::optional<mteMaterialUIData> record;
  if (!item) {
    MaterialInterface* known = m_page.rowRecord(row, record);
    // Past this point a null item implies a filled record, which the user-name line below
    // dereferences.
    if (!record || known) return false;
  }
  m_grid.SetMaterialCell(row, column, text, item);
  combo->SetActive(FALSE);
  combo->Refresh();
  m_grid.RelayoutParent();
  if (row > 0 && row <= m_grid.GetRowCount()) {
    // The name proposed is the database's local name, or the stored user name when the material is
    // no longer found.
    m_grid.SetEditCellText(row, 3, item ? item->GetLocalName() : record->userName);
    m_grid.SetCurrentCell(row, 3);
    m_grid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  }
  return true;
}

// Fails only for a row without a record. When the material is not found, the stored class text
// still returns, but with a null object.
bool mteMaterialPageCells::RestoreClassCell(ROWCOL row) {
  std::optional<mteMaterialUIData> record;
  MaterialInterface* material = m_page.rowRecord(row, record);
  if (!record) return false;
  m_grid.SetClassCell(row, 1, m_page.classText(record->databaseName, record->className),
                      material ? material->GetClass() : nullptr);
  return true;
}

bool mteMaterialPageCells::RestoreMaterialCell(ROWCOL row) {
  std::optional<mteMaterialUIData> record;
  MaterialInterface* material = m_page.rowRecord(row, record);
  CGXStyle classStyle;
  m_grid.GetStyleRowCol(row, 1, classStyle);
  if (!record || !material || !classStyle.GetItemDataPtr()) return false;
  // Class and material must agree. If a row stored under class A was switched to B and then left
  // without a material, the class cell goes back to A before the material is shown.
  if (classStyle.GetItemDataPtr() != material->GetClass()) RestoreClassCell(row);
  m_grid.SetMaterialCell(row, 2, material->GetLocalName(), material);
  return true;
}

void mteMaterialPageCells::LeaveClassCell(ROWCOL row, ROWCOL column) {
  CGXStyle style;
  m_grid.GetStyleRowCol(row, column, style);
  if (style.GetItemDataPtr()) return;
  // The transfer runs before the cell is rewritten, so the hint or restored text is what remains.
  m_grid.TransferCurrentCell(TRUE);
  if (row == m_grid.GetRowCount()) {
    m_grid.SetClassHintCell(row, 1);
    if (mteGridCmb* combo = m_grid.GetGeneralCombo()) combo->Init(row, 1);
  } else if (!RestoreClassCell(row)) {
    m_page.revertRow(row);
  }
}

void mteMaterialPageCells::LeaveMaterialCell(ROWCOL row, ROWCOL column) {
  CGXStyle style;
  m_grid.GetStyleRowCol(row, column, style);
  if (style.GetItemDataPtr()) return;
  m_grid.TransferCurrentCell(TRUE);
  // The last row is the entry row, which has no record to restore from. For other rows a failed
  // restore, such as an unknown material, falls back to showing the whole row again.
  if (row == m_grid.GetRowCount()) m_grid.SetMaterialCell(row, 2, CString(), nullptr);
  else if (!RestoreMaterialCell(row)) m_page.revertRow(row);
}

bool mteMaterialPageCells::HasMaterialChoice(ROWCOL row) {
  std::optional<mteMaterialUIData> record;
  MaterialInterface* material = m_page.rowRecord(row, record);
  // The entry row has no record and is therefore judged by its two cells alone.
  if (record && !material) return false;
  CGXStyle classStyle, materialStyle;
  return m_grid.GetStyleRowCol(row, 1, classStyle) && classStyle.GetItemDataPtr() &&
         m_grid.GetStyleRowCol(row, 2, materialStyle) && materialStyle.GetItemDataPtr();
}

MaterialInterface* mteMaterialPageCells::PresetEntryMaterial(const CString& classText, const CString& materialText) {
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  MaterialClassInterface* pClass = manager ? manager->FindClass(classText) : nullptr;
  MaterialInterface* material = pClass ? pClass->FindMaterial(materialText) : nullptr;
  const ROWCOL entry = m_grid.GetRowCount();
  // A last row above the first data row means the grid has no entry row to fill.
  if (!material || entry < m_grid.GetFirstDataRow()) return nullptr;
  CGXStyle style;
  style.SetValue(materialText).SetItemDataPtr(material).SetFont(CGXFont().SetItalic(TRUE)).SetTextColor(kHintTextColor);
  // The lock is put back only if it was on, so a caller that had already unlocked the grid finds
  // it still unlocked.
  const BOOL wasLocked = m_grid.UnlockReadOnly();
  m_grid.SetStyleRange(CGXRange(entry, 2), style);
  if (wasLocked) m_grid.LockReadOnly();
  m_grid.MakeCellStatic(entry, 2);
  return material;
}

// The answer is also written to the grid on every call, refusals included, so an earlier
// permission does not linger. Only the first selected row and column are considered, and an empty
// `rowAllows` restricts nothing.
bool mteMaterialPageCells::MayPasteText(const mteCellArrayClipboardData& block,
                                        const std::function<bool(ROWCOL)>& rowAllows) {
  bool taken = false;
  CRowColArray rows, columns;
  if (!block.IsEmpty() && m_grid.GetSelection(rows, columns) && !rows.empty() && !columns.empty())
    taken = block.IsSingleCell() && columns.front() == 3 && (!rowAllows || rowAllows(rows.front()));
  m_grid.SetTextPasteAllowed(taken ? TRUE : FALSE);
  return taken;
}

// Expects MayPasteText to have agreed beforehand: the target column is not checked again here.
void mteMaterialPageCells::PasteName(const mteCellArrayClipboardData& block,
                                     const std::function<bool(const CString&)>& isFree,
                                     const std::function<void(ROWCOL)>& refuse) {
  CRowColArray rows, columns;
  if (!m_grid.GetSelection(rows, columns) || rows.empty() || columns.empty()) return;
  const ROWCOL row = rows.front();
  const ROWCOL column = columns.front();
  const CString text = block.GetFirstCell();
  // A taken name is refused before any cell changes.
  if (!isFree(mvuTrimmed(text))) {
    // Only the entry row is emptied; a stored row keeps the name it had. The check uses the
    // trimmed text, so surrounding blanks cannot make a taken name look free.
    if (row == m_grid.GetRowCount()) m_grid.SetEditCellText(row, 3, CString());
    refuse(row);
    return;
  }
  m_grid.SetCellTextAndColor(row, column, text, kWhite);
  m_grid.SetEditedRow(row);
  m_grid.SetCurrentCell(row, column);
  // Activating the control leaves the pasted text as an open edit instead of a finished value.
  if (CGXControl* control = m_grid.GetCurrentCellControl()) control->SetActive(TRUE);
}

}  // namespace Weldment
