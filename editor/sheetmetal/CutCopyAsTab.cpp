// The cut page in the copy-as and modify dialog: its one row of keys and the
// writes on OK.
#include "CutCopyAsTab.h"

#include "SheetMetalTemplateFailure.h"
#include "grid/mteAttributeIds.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kCutCopyPageTitle = 4014;
// ChosenKey reads a cell showing this text as no choice, so it has to be the same text the common
// row carries where the selected rows differ.
constexpr UINT kCutCopyPageMultiple = 33064;

mteTabBase *MakeCutCopyAsPage(const mteCopyAsPageContext &c) {
  return new CutCopyAsTab(c.dialog, c.sheetMetalTemplate, c.resources, c.copyAs,
                          c.modify);
}

// The cut page is registered when the editor library is loaded.
const bool kCutCopyAsPageRegistered = [] {
  mteModifyCopyAsDlg::RegisterPage(kCutCopyPageTitle, &MakeCutCopyAsPage);
  return true;
}();

} // namespace

// The two mode arguments are not used here, since ApplyCopyAs is told the mode again when it runs.
CutCopyAsTab::CutCopyAsTab(CWnd *pDialog,
                           SheetMetalTemplateInterface *pTemplate,
                           HINSTANCE hResources, int, int)
    : CutTab(pDialog, CString(), pTemplate, hResources, hResources) {
  m_copyPage = true;
}

// Has to run before FillCopyAsGrid, which shows the common row, and before OnCopyKeyChosen and
// ApplyCopyAs, which walk the records.
void CutCopyAsTab::SetSheetMetalData(std::vector<OperationCostRow> records,
                                     OperationCostRow common,
                                     int32_t typeMask) {
  m_records = std::move(records);
  m_common = std::move(common);
  m_typeMask = typeMask;
  m_filterOperationTypes = typeMask;
}

void CutCopyAsTab::GetSheetMetalResults(
    std::vector<mvcOperationCostKey> &newKeys,
    std::vector<OperationCostRow> &updated) const {
  newKeys = m_newKeys;
  updated = m_updated;
}

BOOL CutCopyAsTab::OnInitDialog() {
  // No filters, method grid or dashboard here: the cost grid alone, with the
  // page's texts.
  InitCopyAsCostGrid(kCostGridId, [this] { Subscribe(true); });
  return TRUE;
}

LRESULT CutCopyAsTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    // The message goes straight to mteCostingTab, past CutTab's handling, and the grid is fitted
    // after that base has taken the new size.
    const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
    FitCopyAsCostGrid(0, 0);
    return result;
  }
  return CutTab::WindowProc(message, wParam, lParam);
}

void CutCopyAsTab::RebuildFilterLists(int) {
  if (!m_mainGrid.m_hWnd)
    return;
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetAutoColumnWidths(TRUE);
  // Sent rather than posted, so WindowProc has refitted the grid before this returns. The zero
  // size in the message is not used for the fit.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

int CutCopyAsTab::GetGridContentWidth() {
  if (!m_mainGrid.m_hWnd)
    return 0;
  int width = 0;
  for (ROWCOL col = 0; col <= m_mainGrid.GetColCount(); ++col)
    width += m_mainGrid.GetColWidth(col);
  return width;
}

void CutCopyAsTab::FillCopyAsGrid() {
  if (!m_mainGrid.m_hWnd)
    return;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  const OperationCostRow &c = m_common;
  const mvcOperationCostKey &key = std::get<0>(c);
  const CString none;
  // Cost and extra cost stay blank because ApplyCopyAs takes them from each source record, not
  // from this row. ChosenKey reads row 1, so the grid must hold no row before this call.
  m_mainGrid.AppendRowFromTexts(std::get<2>(c), std::get<3>(c), std::get<4>(c),
                                std::get<5>(c), none, none, 0);
  const ROWCOL row = m_mainGrid.GetRowCount();
  // The texts alone do not identify a choice: ChosenKey and ApplyCopyAs read these ids back from
  // the same columns.
  m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, std::get<1>(c));
  m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, key.material_id);
  m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, key.thickness_id);
  m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, key.operation_id);
  UpdateRowEditability(row);
  // Puts back the lock state found on entry, so a caller that had already locked the grid keeps
  // its lock.
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
}

mvcOperationCostKey CutCopyAsTab::ChosenKey() const {
  mvcOperationCostKey key;
  const CString multiple = LoadText(kCutCopyPageMultiple);
  if (m_mainGrid.GetRowCount() < 1)
    return key;
  auto id = [&](ROWCOL col) {
    int value = 0;
    // The text is tested before the id, so an id left on a cell of differing rows does not count
    // as a choice. A row with the multiple text for material, thickness id 12 and method id 5
    // gives the key 0, 12, 5.
    if (mvuTrimmed(m_mainGrid.GetValueRowCol(1, col)) == multiple)
      return 0;
    return m_mainGrid.GetCellDBId(1, col, value) ? value : 0;
  };
  key.material_id = id(2);
  key.thickness_id = id(3);
  key.operation_id = id(4);
  return key;
}

void CutCopyAsTab::OnCopyKeyChosen(ROWCOL) {
  // OK only while the row names a key part other than every source row's own.
  const mvcOperationCostKey chosen = ChosenKey();
  bool differs = false;
  // One differing source row is enough. With source thicknesses 3 and 4, choosing 3 enables OK
  // because of the second row; ApplyCopyAs then skips the first as unchanged.
  for (const OperationCostRow &r : m_records) {
    const mvcOperationCostKey &k = std::get<0>(r);
    differs =
        differs ||
        (chosen.material_id > 0 && chosen.material_id != k.material_id) ||
        (chosen.thickness_id > 0 && chosen.thickness_id != k.thickness_id) ||
        (chosen.operation_id > 0 && chosen.operation_id != k.operation_id);
  }
  if (CWnd *ok = GetParent() ? GetParent()->GetDlgItem(IDOK) : nullptr)
    ok->EnableWindow(differs ? TRUE : FALSE);
}

void CutCopyAsTab::ApplyCopyAs(int, std::vector<int> &skippedRows, int copyAs,
                               int) {
  // The results describe the latest run alone, so they are emptied before the early return.
  // skippedRows belongs to the caller and is only appended to.
  m_newKeys.clear();
  m_updated.clear();
  m_failedRows.clear();
  if (!m_pTemplate || !m_mainGrid.m_hWnd)
    return;
  const mvcOperationCostKey chosen = ChosenKey();
  int classId = 0;
  // The class follows a chosen material. Without one, each row keeps its own class, even if the
  // class cell still holds an id.
  const bool classChosen = chosen.material_id > 0 &&
                           m_mainGrid.GetCellDBId(1, 1, classId) && classId > 0;
  for (const OperationCostRow &r : m_records) {
    const int row = std::get<10>(r);
    OperationCostRow w = r;
    mvcOperationCostKey &key = std::get<0>(w);
    // Copied before the chosen parts overwrite key, which refers into w. The source is needed
    // below to detect an unchanged key and to name the row that modify replaces.
    const mvcOperationCostKey source = key;
    if (chosen.material_id > 0)
      key.material_id = chosen.material_id;
    if (chosen.thickness_id > 0)
      key.thickness_id = chosen.thickness_id;
    if (chosen.operation_id > 0)
      key.operation_id = chosen.operation_id;
    if (classChosen)
      std::get<1>(w) = classId;
    // The row number is the source's place in the grid and serves the skipped and failed lists;
    // the written record carries none.
    std::get<10>(w) = 0;
    bool missing = false;
    // A failure or an early return ends this row alone, and the loop goes on with the next one.
    const auto failure = CatchTemplateFailure([&] {
      // A type-2 method is priced without a unit; a type-1 method per length. A
      // method that is gone is reported with the failures, not skipped without
      // a word.
      const int32_t type = GetOperationType(key.operation_id);
      if (type == 0) {
        missing = true;
        return;
      }
      // The unit follows the type of the new method: a row with unit 3 moved to a type-2 method
      // gets 0, a row with unit 0 moved to type 1 gets 1, and a type-1 row with unit 2 keeps it.
      std::get<8>(w) = type;
      if (type == 2)
        std::get<9>(w) = 0;
      else if (std::get<9>(w) == 0)
        std::get<9>(w) = 1;
      // A key already priced is left alone. The check runs after the earlier writes, so when two
      // rows differing only in thickness are both sent to thickness 5, the first is written and
      // the second is skipped.
      if (KeyOf(key) == KeyOf(source) ||
          m_pTemplate->OperationCostByIdsExists(
              key.material_id, key.thickness_id, key.operation_id)) {
        skippedRows.push_back(row);
        return;
      }
      // An empty old key adds a row; the source key makes the write replace that row.
      m_pTemplate->SetOperationCost(w, copyAs == 1 ? mvcOperationCostKey{}
                                                   : source);
      if (copyAs == 1)
        m_newKeys.push_back(key);
      else
        m_updated.push_back(w);
    });
    if (failure || missing)
      m_failedRows.push_back(row);
  }
}

} // namespace Weldment::SheetMetal
