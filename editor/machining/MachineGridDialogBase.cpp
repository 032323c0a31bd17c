// Machine table boxes: creation, showing and hiding, layout, number texts and the checks of typed cells.
#include "MachineGridDialogBase.h"

#include <optional>

#include "MachineTab.h"
#include "controls/mteGridCmb.h"
#include "grid/mteNumberText.h"
#include "grid/mteStoredNumberText.h"
#include "mvcDPIScaling.h"
#include "mvuDecimalText.h"
#include "grid/mteGridServices.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"
#include "process/mteProcessGridSupport.h"
#include "process/mteProcessNumberTexts.h"
#include "base/WideCrt.h"
#include "grid/GridDefs.h"
#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/Resources.h"

namespace Weldment::Machining {

namespace machinedialog {
// The box made in code when the resource module has no dialog template: a child holding the grid item.
mrv::res::DialogLayout PlainBoxLayout(UINT gridId) {
  mrv::res::DialogLayout layout;
  layout.extended = true;
  // The style has no WS_VISIBLE, so CreateBox shows the window itself after making it from this
  // layout.
  layout.style = WS_CHILD | DS_SETFONT | WS_CLIPCHILDREN;
  layout.cx = 400;
  layout.cy = 90;
  layout.font.face = u"Segoe UI";
  layout.font.pointSize = 8;
  mrv::res::DialogItem grid;
  // The item's class and id are what OnInitDialog relies on: it attaches the grid object to the
  // child window with this id.
  grid.className = u"GXWND";
  grid.id = static_cast<WORD>(gridId);
  grid.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  grid.x = 1;
  grid.y = 15;
  grid.cx = 390;
  grid.cy = 70;
  layout.items.push_back(grid);
  return layout;
}
// Setup distribution texts by id, in ascending id.
constexpr std::pair<int32_t, UINT> kDistributionTexts[] = {{0, 4031}, {1, 4032}, {2, 4033}};
}  // namespace machinedialog

IMPLEMENT_DYNAMIC(MachineGridDialogBase, mvcGroupBox)

BEGIN_MESSAGE_MAP(MachineGridDialogBase, mvcGroupBox)
ON_WM_SHOWWINDOW()
ON_WM_SIZE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

MachineGridDialogBase::MachineGridDialogBase(HINSTANCE hResourceModule, HINSTANCE hOwnModule, CWnd* pParent)
    : m_hResourceModule(hResourceModule), m_hOwnModule(hOwnModule), m_pPage(dynamic_cast<MachineTab*>(pParent)) {}

MachineGridDialogBase::~MachineGridDialogBase() = default;

// Prefers the dialog template of the resource module and falls back to the layout made in code
// when the module handle is null or has no such template. Either way OnInitDialog runs during
// creation, so the grid is attached and set up before this returns TRUE.
BOOL MachineGridDialogBase::CreateBox(UINT nIDTemplate, CWnd* pParent) {
  GXInit();
  // The scope lives until the function returns, so it covers both ways of creating the window.
  mvuResourceScope scope(m_hResourceModule);
  if (m_hResourceModule && mrv::res::GetDialogLayout(m_hResourceModule, MAKEINTRESOURCEW(nIDTemplate)))
    return mvcGroupBox::Create(nIDTemplate, pParent);
  if (!CreateIndirect(machinedialog::PlainBoxLayout(GetGridControlId()), pParent)) return FALSE;
  ShowWindow(SW_SHOW);
  return TRUE;
}

BOOL MachineGridDialogBase::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  SetWindowText(mvuLoadString(m_hResourceModule, GetCaptionId()));
  mteProcessOperationGrid& grid = GetGrid();
  // Initialize runs only right after a successful attachment; a grid that already has its window
  // is not attached twice.
  if (!grid.m_hWnd && grid.SubclassDlgItem(GetGridControlId(), this)) grid.Initialize();
  AddControl(&grid);
  Subscribe();
  grid.SetupGrid();
  // Fills both directions from one table, so text and id convert either way: id 1 gets the text
  // 4032, and that text leads back to 1.
  for (const auto& [id, textId] : machinedialog::kDistributionTexts) {
    const CString text = mvuLoadString(m_hResourceModule, textId);
    m_distributionTexts[id] = text;
    m_distributionIds[text] = id;
  }
  return TRUE;
}

void MachineGridDialogBase::OnDestroy() {
  // The grid's events are disconnected first, while the window and its grid still exist.
  Unsubscribe();
  mvcGroupBox::OnDestroy();
}

void MachineGridDialogBase::SetGridNumberFormat(const CString& separator, const CString& currency, int metric) {
  GetGrid().SetNumberFormat(separator, currency, metric);
}

void MachineGridDialogBase::ClearGrid() {
  mteProcessOperationGrid& grid = GetGrid();
  if (!grid.m_hWnd) return;
  grid.SetAutoColumnWidths(TRUE);
  grid.LockUpdate(TRUE);
  grid.ResetContents();
}

void MachineGridDialogBase::OnShowWindow(BOOL bShow, UINT nStatus) {
  mvcGroupBox::OnShowWindow(bShow, nStatus);
  mteProcessOperationGrid& grid = GetGrid();
  if (!grid.m_hWnd) return;
  // The rows go in before the layout because LayoutGrid fits the column widths.
  if (bShow) {
    FillGrid();
    LayoutGrid();
    grid.SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    // This message comes back through OnSize with a width and height of 0. That does no harm to
    // the grid's place, as LayoutGrid reads the client rectangle itself.
    SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  } else {
    ClearGrid();
  }
}

void MachineGridDialogBase::OnSize(UINT nType, int cx, int cy) {
  // With the header at the left the box keeps the width the page gives it (no 160-pixel minimum).
  if (m_headerLeft) CDialog::OnSize(nType, cx, cy);
  else mvcGroupBox::OnSize(nType, cx, cy);
  LayoutGrid();
}

void MachineGridDialogBase::LayoutGrid() {
  mteProcessOperationGrid& grid = GetGrid();
  // A size message can arrive during creation, before OnInitDialog has attached the grid.
  if (!grid.m_hWnd) return;
  CRect rect;
  GetClientRect(&rect);
  const int header = mvcScaleX(24);
  // Leaves the header strip free, with 1 pixel at the left and right and 3 at the bottom. A 400 by
  // 145 client at 96 DPI puts the grid at 1, 24 with a width of 398 and a height of 118.
  grid.MoveWindow(rect.left + 1, rect.top + header, (rect.right - 1) - (rect.left + 1),
                  (rect.bottom - 3) - (rect.top + header), TRUE);
  grid.FitColumnWidths();
  grid.StretchColumns();
}

CString MachineGridDialogBase::ValueToText(double value, int decimals) const {
  return mteStoredNumberText(value, GetDecimalSeparator(), decimals);
}

double MachineGridDialogBase::TextToValue(const CString& text) {
  CString point = text;
  // A comma counts as the decimal sign only when the text has no point: "12,5" is read as 12.5.
  // Text that does not start with a number, empty text included, gives 0.
  if (point.Find(u'.') < 0) point.Replace(u",", u".");
  double value = 0.0;
  if (swscanf(point.GetString(), u"%lf", &value) != 1) return 0.0;
  return value;
}

CString MachineGridDialogBase::DistributionText(int32_t id) const {
  const auto found = m_distributionTexts.find(id);
  return found == m_distributionTexts.end() ? CString() : found->second;
}

int32_t MachineGridDialogBase::DistributionId(const CString& text) const {
  const auto found = m_distributionIds.find(text);
  // An unknown text gives 0, which is also the id of the first distribution, so a caller cannot
  // tell the two apart.
  return found == m_distributionIds.end() ? 0 : found->second;
}

void MachineGridDialogBase::FillSetupDistributionList(mteGridCmb* combo) {
  if (!combo) return;
  combo->ResetContent();
  for (const auto& [id, text] : m_distributionTexts) {
    const int index = combo->InsertString(combo->GetCount(), text);
    // The id travels with the entry, so a choice can be identified without comparing translated
    // texts. A negative index means the entry was not inserted.
    if (index >= 0) combo->SetItemData(index, static_cast<DWORD_PTR>(id));
  }
}

void MachineGridDialogBase::OnComboClosed(mteGridCmb* combo) {
  // Without a selection the index is negative and the cell keeps its value.
  if (!combo || combo->GetCurSel() < 0) return;
  CString text;
  combo->GetLBText(combo->GetCurSel(), text);
  GetGrid().SetValueRange(CGXRange(combo->GetRow(), combo->GetCol()), text);
}

// Judges a cell by comparing its stored value with the text now in it. Empty text is handled
// first, then an unchanged name, a name already taken and a bad number; each refusal returns at
// once with the cell not accepted. Only a text that passes all of these reaches the test of the
// whole row.
void MachineGridDialogBase::OnCellValidated(ROWCOL row, ROWCOL col) {
  mteProcessOperationGrid& grid = GetGrid();
  if (IsUncheckedCell(row, col)) {
    grid.SetCellAccepted(TRUE);
    return;
  }
  CString oldText = grid.GetValueRowCol(row, col);
  CString newText = grid.GetCellText(row, col);
  oldText.Trim();
  newText.Trim();
  // The hint shown in an unfilled name cell counts as no value, just like a blank cell.
  const bool oldIsValue = !oldText.IsEmpty() && !grid.IsHintText(oldText);
  const bool isName = col == GetNameColumn();
  const bool entryRow = grid.IsLastRow(row);
  BOOL handled = FALSE;
  if (newText.IsEmpty()) {
    if (!oldIsValue) {
      grid.EndEditWithMessage(TRUE, &handled, EmptyCellMessage(col));
      // The entry row gets its hint back, so that it does not stay behind as a blank name cell.
      if (isName && entryRow) grid.SetHintCell(row, col);
      grid.SetCellAccepted(FALSE);
    } else if (isName) {
      grid.EndEditWithMessage(TRUE, &handled, kTextEmptyName);
      if (entryRow) grid.SetHintCell(row, col);
      grid.SetCellAccepted(FALSE);
    } else {
      // An emptied value keeps what was stored.
      grid.EndEditWithMessage(FALSE, &handled, 0);
      grid.SetCellAccepted(FALSE);
    }
    return;
  }
  // This has to come before the search for taken names, which could find the row's own stored name
  // and refuse it.
  if (isName && oldIsValue && newText == oldText) {
    // The row's own name typed again: nothing changes.
    grid.SetCellAccepted(TRUE);
    return;
  }
  if (isName) {
    bool taken = false;
    if (m_pTemplate) {
      try {
        taken = NameExists(newText);
      } catch (const TemplateErrorException&) {
        // The report may refill the whole grid, so the row and cell are not used for further
        // checks afterwards.
        ReportStoreFailure();
        grid.SetCellAccepted(FALSE);
        return;
      }
    }
    if (taken) {
      grid.EndEditWithMessage(TRUE, &handled, kTextNameTaken);
      if (entryRow) grid.SetHintCell(row, col);
      grid.SetCellAccepted(FALSE);
      return;
    }
  } else if (const UINT message = NotANumberMessage(col); message != 0) {
    // A column whose message id is 0 is not tested as a number. The others must parse with the
    // user's decimal separator and also pass the box's own limits for that column.
    if (!mteNumberText(newText, GetDecimalSeparator()).IsValidNumber() || IsRefusedNumber(col, newText)) {
      grid.EndEditWithMessage(TRUE, &handled, message);
      grid.SetCellAccepted(FALSE);
      return;
    }
    OnNumberAccepted(row, col);
  }
  // The completeness test comes before its flag is read; a row is marked as edited only when that
  // flag is set.
  CheckRowComplete(row);
  if (IsRowCompleteFlag()) grid.SetEditedRow(row);
  grid.SetCellAccepted(TRUE);
}

void MachineGridDialogBase::WarnIfMachineUsed(int usedRows) {
  if (usedRows <= 0) return;
  CString text = mvuLoadString(m_hResourceModule, kTextMachineStillUsed);
  CString count;
  count.Format(u"%d", usedRows);
  // The count goes into the placeholder; the translated text is never used as a format.
  if (text.Find(u"%1") >= 0) text.Replace(u"%1", count.GetString());
  else text = count + u" " + text;
  ShowMessageText(text);
}

void MachineGridDialogBase::ShowMessageText(const CString& text) {
  mteProcessOperationGrid& grid = GetGrid();
  const CString caption = mvuLoadString(m_hResourceModule, kTextCaption);
  // Empty unless there is a bridge module; once set, the scope stays in force until the message
  // box has closed.
  std::optional<mvuResourceScope> scope;
  if (HINSTANCE module = mteGridServices::GetBridgeResourceModule()) scope.emplace(module);
  mvcMessageBox box(grid.m_hWnd ? static_cast<CWnd*>(&grid) : this);
  box.SetContent(caption, CString(), text, 1, 0);
  box.AddStandardButton(0, 0);
  box.DoModal();
}

void MachineGridDialogBase::ReportStoreFailure() {
  GetGrid().ShowGridMessage(kTextStoreFailed);
  // Refilling shows what is stored instead of the failed edit. During a fill it is skipped, since
  // a failure inside FillGrid would otherwise start FillGrid again.
  if (!m_filling) FillGrid();
}

}  // namespace Weldment::Machining
