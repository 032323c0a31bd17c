// The bend page in the copy-as and modify dialog: its one row of keys and the writes on OK.
#include "BendCopyAsTab.h"

#include "SheetMetalTemplateFailure.h"
#include "controls/mteGridCmb.h"
#include "grid/mteAttributeIds.h"
#include "materials/mteMaterialGridCmbs.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::SheetMetal {

namespace {

constexpr UINT kBendCopyPageTitle = 4015;
// A key cell showing this text leaves that key part of the selected rows as it is: ApplyCopyAs
// compares against it, and RestoreKeyCell gives such a cell no combo.
constexpr UINT kBendCopyPageKeep = 33064;
// Stands in the material cell after a change of class. UpdateCopyAsOkButton compares against it,
// so OK stays disabled while it shows.
constexpr UINT kBendCopyPageMaterialHint = 4174;

mteTabBase* MakeBendCopyAsPage(const mteCopyAsPageContext& c) {
  return new BendCopyAsTab(c.dialog, c.sheetMetalTemplate, c.resources, c.copyAs, c.modify);
}

// The bend page is registered when the editor library is loaded.
const bool kBendCopyAsPageRegistered = [] {
  // The constant exists for the side effect of its initialiser; its value is not read.
  mteModifyCopyAsDlg::RegisterPage(kBendCopyPageTitle, &MakeBendCopyAsPage);
  return true;
}();

}  // namespace

// With neither mode given, (0, 0) becomes copy as (1, 0), while (0, 1) stays modify. Otherwise
// IsCopyPage() would be false and the base would act as the full page, with filters and stored
// edits.
BendCopyAsTab::BendCopyAsTab(CWnd* pDialog, SheetMetalTemplateInterface* pTemplate, HINSTANCE hResources,
                             int copyAs, int modify)
    : BendTab(pDialog, CString(), pTemplate, hResources, hResources, copyAs == 0 && modify == 0 ? 1 : copyAs, modify) {}

std::optional<mrv::res::DialogLayout> BendCopyAsTab::LoadLayout() const {
  return LayoutOrGridItems({kMainGridId}, 400, 60);
}

// Has to run before FillCopyAsGrid, which shows the summary, and ApplyCopyAs, which walks the
// rows. The type mask is ignored.
void BendCopyAsTab::SetSheetMetalData(std::vector<OperationCostRow> rows, OperationCostRow summary, int32_t) {
  m_copyRows = std::move(rows);
  m_copySummary = std::move(summary);
}

// Hands out what the last ApplyCopyAs gathered: keys after copy as, whole rows after modify. The
// other list is empty.
void BendCopyAsTab::GetSheetMetalResults(std::vector<mvcOperationCostKey>& copiedKeys,
                                         std::vector<OperationCostRow>& modified) const {
  copiedKeys = m_copiedKeys;
  modified = m_modified;
}

// BendTab::OnInitDialog is not called, so the bend and hem grids get no window here and the
// distribution text maps stay empty.
BOOL BendCopyAsTab::OnInitDialog() {
  // No method grids or filters here: the cost grid's key columns alone.
  InitCopyAsCostGrid(kMainGridId, [this] { SubscribeMainGrid(true); },
                     [this] { m_mainGrid.SetNumberFormatFlag(m_units != 0 ? 1 : 0); });
  return TRUE;
}

// Sizing and showing go straight to mteCostingTab, past the cost page classes between, whose work
// is meant for the full page. The grid is fitted after the base has handled the new size.
LRESULT BendCopyAsTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SIZE) {
    const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
    // Wider and higher than the page by the grid's frame.
    FitCopyAsCostGrid(7, 3);
    return result;
  }
  if (message == WM_SHOWWINDOW) {
    const LRESULT result = mteCostingTab::WindowProc(message, wParam, lParam);
    // wParam is zero when the page is being hidden, and then there is nothing to rebuild.
    if (wParam) RebuildFilterLists(0);
    return result;
  }
  return BendTab::WindowProc(message, wParam, lParam);
}

void BendCopyAsTab::RebuildFilterLists(int) {
  if (!m_mainGrid.m_hWnd) return;
  m_mainGrid.ApplyGridSettings();
  m_mainGrid.SetAutoColumnWidths(TRUE);
  // Comes back through WindowProc above, so the grid is fitted again with its new column widths.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
}

int BendCopyAsTab::GetGridContentWidth() {
  if (!m_mainGrid.m_hWnd) return 0;
  int width = 0;
  // Column 0, the row header, counts too: with five columns, six widths are added.
  for (ROWCOL col = 0; col <= m_mainGrid.GetColCount(); ++col) width += m_mainGrid.GetColWidth(col);
  return width;
}

// Appends a row rather than replacing one, while the other methods read row 1, so the grid must be
// empty when this runs.
void BendCopyAsTab::FillCopyAsGrid() {
  if (!m_mainGrid.m_hWnd) return;
  const BOOL locked = m_mainGrid.LockUpdate(TRUE);
  const OperationCostRow& s = m_copySummary;
  const mvcOperationCostKey& key = std::get<0>(s);
  m_mainGrid.AppendRowFromTexts(std::get<2>(s), std::get<3>(s), std::get<4>(s), std::get<5>(s), CString());
  const ROWCOL row = m_mainGrid.GetRowCount();
  SetCellCostKeyAttribute(this, row, 0, mteAttCostingOperationCostKey, &m_mainGrid, key, std::get<1>(s));
  // The ids must match the texts beside them: tuple item 1 is the class id, the key holds the
  // other three. ApplyCopyAs writes by id, not by text.
  m_mainGrid.SetCellDBId(row, 1, mteAttGridIdDB, std::get<1>(s));
  m_mainGrid.SetCellDBId(row, 2, mteAttGridIdDB, key.material_id);
  m_mainGrid.SetCellDBId(row, 3, mteAttGridIdDB, key.thickness_id);
  m_mainGrid.SetCellDBId(row, 4, mteAttGridIdDB, key.operation_id);
  m_mainGrid.SetEditedRow(row);
  m_mainGrid.LockUpdate(locked);
  m_mainGrid.Redraw();
  UpdateCopyAsOkButton();
}

void BendCopyAsTab::UpdateCopyAsOkButton() {
  CWnd* ok = GetParent() ? GetParent()->GetDlgItem(IDOK) : nullptr;
  if (!ok || m_mainGrid.GetRowCount() < 1) return;
  const CString material = mvuTrimmed(m_mainGrid.GetValueRowCol(1, 2));
  const bool materialChosen = material != LoadText(kBendCopyPageMaterialHint) && CostCellId(m_mainGrid, 1, 2) > 0;
  // The class is not compared, as it is not part of the cost key. After a change of class the hint
  // makes the material differ, but OK waits until a material with an id is chosen.
  const bool differs = material != std::get<3>(m_copySummary) ||
                       mvuTrimmed(m_mainGrid.GetValueRowCol(1, 3)) != std::get<4>(m_copySummary) ||
                       mvuTrimmed(m_mainGrid.GetValueRowCol(1, 4)) != std::get<5>(m_copySummary);
  const bool enable = differs && materialChosen;
  ok->EnableWindow(enable ? TRUE : FALSE);
  if (enable) ok->SetFocus();
}

void BendCopyAsTab::OnCopyKeyChosen(ROWCOL col) {
  if (col == 1) {
    // A new class needs one of its materials: until one is chosen there is nothing to write.
    m_mainGrid.SetControlCell(1, 2, kMaterialUserNameCmbId, LoadText(kBendCopyPageMaterialHint), FALSE);
    // Drops the material id of the former class, which ApplyCopyAs would otherwise take as the
    // choice.
    ClearCostCellId(m_mainGrid, 1, 2);
  }
  UpdateCopyAsOkButton();
}

// The common row's key part comes back when a combo of the row is left on its hint.
void BendCopyAsTab::RestoreKeyCell(ROWCOL row, ROWCOL col) {
  const CString keep = LoadText(kBendCopyPageKeep);
  const OperationCostRow& s = m_copySummary;
  const mvcOperationCostKey& key = std::get<0>(s);
  auto put = [&](ROWCOL c, WORD control, const CString& text, int32_t id) {
    if (text == keep)
      m_mainGrid.SetStaticCell(row, c, text);
    else
      m_mainGrid.SetControlCell(row, c, control, text, FALSE);
    m_mainGrid.SetCellDBId(row, c, mteAttGridIdDB, id);
  };
  switch (col) {
    case 1: put(1, kMaterialGeneralCmbId, std::get<2>(s), std::get<1>(s)); break;
    case 2:
      // A material belongs to a class, so the common row's class returns with it.
      put(2, kMaterialUserNameCmbId, std::get<3>(s), key.material_id);
      put(1, kMaterialGeneralCmbId, std::get<2>(s), std::get<1>(s));
      break;
    case 3: put(3, kThicknessCmbId, std::get<4>(s), key.thickness_id); break;
    case 4: put(4, kBendCmbId, std::get<5>(s), key.operation_id); break;
    default: break;
  }
  UpdateCopyAsOkButton();
}

// Each source row ends in one place: the failed rows, the skipped rows, or the results. The mode
// is taken from copyAs alone.
void BendCopyAsTab::ApplyCopyAs(int, std::vector<int>& skippedRows, int copyAs, int) {
  m_copiedKeys.clear();
  m_modified.clear();
  m_failedRows.clear();
  if (!m_pTemplate || !m_mainGrid.m_hWnd || m_mainGrid.GetRowCount() < 1) return;
  const CString keep = LoadText(kBendCopyPageKeep);
  // A key part showing the keep text leaves each row its own; any other needs the id of the choice.
  auto chosen = [&](ROWCOL col) -> std::optional<int32_t> {
    if (mvuTrimmed(m_mainGrid.GetValueRowCol(1, col)) == keep) return std::nullopt;
    return CostCellId(m_mainGrid, 1, col);
  };
  // Example: with material 12 and operation 5 chosen and the rest on the keep text, a row with key
  // 3/7/2 is written as 12/7/5.
  const std::optional<int32_t> parts[4] = {chosen(1), chosen(2), chosen(3), chosen(4)};
  for (const OperationCostRow& source : m_copyRows) {
    const int row = std::get<10>(source);
    const mvcOperationCostKey own = std::get<0>(source);
    OperationCostRow w = source;
    mvcOperationCostKey& key = std::get<0>(w);
    std::get<1>(w) = parts[0].value_or(std::get<1>(source));
    key.material_id = parts[1].value_or(own.material_id);
    key.thickness_id = parts[2].value_or(own.thickness_id);
    key.operation_id = parts[3].value_or(own.operation_id);
    // Item 10 is the row number used for reporting; it is read above and cleared in the row to be
    // written.
    std::get<10>(w) = 0;
    // A part without its id cannot be written: the row is reported, never dropped without a word.
    if (std::get<1>(w) <= 0 || key.material_id <= 0 || key.thickness_id <= 0 || key.operation_id <= 0) {
      m_failedRows.push_back(row);
      continue;
    }
    const auto failure = CatchTemplateFailure([&] {
      const bool same = key.material_id == own.material_id && key.thickness_id == own.thickness_id &&
                        key.operation_id == own.operation_id;
      // An unchanged key has nothing to write, and a key that already has a cost is not
      // overwritten. If two selected rows come down to one key, the second is tested after the
      // first was written.
      if (same || m_pTemplate->OperationCostByIdsExists(key.material_id, key.thickness_id, key.operation_id)) {
        skippedRows.push_back(row);
        return;
      }
      // Modify passes the row's old key so that this row is replaced; copy as passes an empty key,
      // as no row is to be replaced.
      m_pTemplate->SetOperationCost(w, copyAs == 1 ? mvcOperationCostKey{} : own);
      if (copyAs == 1)
        m_copiedKeys.push_back(key);
      else
        m_modified.push_back(w);
    });
    // A failure concerns this row alone; the loop goes on with the next.
    if (failure) m_failedRows.push_back(row);
  }
}

}  // namespace Weldment::SheetMetal
