// The custom stock page.
#include "stock/StockBodyCustomDialog.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "PaneServices.h"
#include "base/CodePage.h"
#include "mvcDPIScaling.h"
#include "stock/StockBodyWeldmentDialog.h"
#include "stock/StockDialog.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CFileDialog.h"
#include "ui/mfc/MessageBoxes.h"

namespace Weldment {

namespace {

// Lets the user pick a stock source and a cost option, and reports each change to the parent
// StockDialog. The dialog fills the page through the setters, which skip a subclassed control
// until OnInitDialog has attached it. User input comes in through OnCommand and OnValueCommitted,
// and both lead to the same commit helpers. These compare the text with the last one remembered,
// so a commit that arrives by both routes is reported once. The source mode and cost option
// members mirror the radios and must change together with them.
constexpr int kListRadio = 3229;
constexpr int kFileRadio = 3226;
constexpr int kSavedRadio = 3227;
constexpr int kVolumeRadio = 3228;
constexpr int kCostRadio = 3234;
// The order fixes the indexes into m_radios: 0 and 1 are the source modes, 2 to 4 are cost options
// 0 to 2. SetCostOption and ArrangeControls rely on it.
constexpr int kRadioIds[5] = {kListRadio, kFileRadio, kSavedRadio, kVolumeRadio, kCostRadio};
constexpr int kBodyList = 3230;
constexpr int kPathEdit = 3231;
constexpr int kBrowse = 3232;
constexpr int kCustomCostEdit = 3235;
constexpr int kUpdate = 3237;

}  // namespace

IMPLEMENT_DYNAMIC(StockBodyCustomDialog, PanePage)

BEGIN_MESSAGE_MAP(StockBodyCustomDialog, PanePage)
ON_MESSAGE(WM_USER + 100, &StockBodyCustomDialog::OnValueCommitted)
ON_WM_SIZE()
END_MESSAGE_MAP()

StockBodyCustomDialog::StockBodyCustomDialog(HINSTANCE resources) : PanePage(resources) {}

// Gives null when the parent is not a StockDialog, so callers test the result before they notify.
StockDialog* StockBodyCustomDialog::iStockDialog() const { return dynamic_cast<StockDialog*>(GetParent()); }

BOOL StockBodyCustomDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_bodies.SubclassDlgItem(kBodyList, this);
  m_path.SubclassDlgItem(kPathEdit, this);
  m_cost.SubclassDlgItem(kCustomCostEdit, this);
  m_title.SubclassDlgItem(3204, this);
  m_label.SubclassDlgItem(3233, this);
  m_currency.SubclassDlgItem(3236, this);
  for (mvcStatic* label : {&m_title, &m_label, &m_currency}) {
    CString text;
    label->GetWindowText(text);
    label->SetText(text);
  }
  m_toolTip.Create(this);
  // A Win32 tooltip honours line breaks in its text only once a maximum width is set; this one is
  // large enough that text does not wrap by itself.
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kStockTipColour);
  m_secondWarning.SubclassDlgItem(3274, this);
  m_firstWarning.SubclassDlgItem(3273, this);
  m_firstWarning.SetPicture(GetResourceImage(u"WarningImage"));
  m_firstWarning.SetToolTipText(Text(3300));
  m_secondWarning.SetPicture(GetResourceImage(u"WarningImage"));
  m_secondWarning.SetToolTipText(Text(3314));
  m_firstWarning.ShowWindow(SW_HIDE);
  m_secondWarning.ShowWindow(SW_HIDE);
  m_cost.SetNumberMode(true, true);
  m_cost.SetValidate(true);
  SetDlgItemText(kUpdate, Text(3304));
  // The button starts disabled. Within this class only EnableApply can turn it on; the other
  // places that touch it only turn it off.
  if (CWnd* update = GetDlgItem(kUpdate)) {
    m_toolTip.AddTool(update, Text(3305).GetString());
    update->EnableWindow(FALSE);
  }
  for (int i = 0; i < 5; ++i) {
    m_radios[i].SubclassDlgItem(kRadioIds[i], this);
    CString text;
    m_radios[i].GetWindowText(text);
    m_radios[i].SetText(text);
    // The tip repeats the whole caption because ArrangeControls may make the radio narrower than
    // its text.
    m_toolTip.AddTool(&m_radios[i], text.GetString());
    m_radios[i].SetToolTip(&m_toolTip);
  }
  // Comes last because the layout measures the captions and sizes of the controls attached above.
  ArrangeControls(true);
  return TRUE;
}

// Each call covers a whole radio group, starting at its first button, and stores the position of
// the checked one. An index of -1, the initial value of both members, means that no button in the
// group is checked.
void StockBodyCustomDialog::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, kListRadio, m_iSourceMode);
  DDX_Radio(pDX, kSavedRadio, m_iCostOption);
}

// Sets the radios, the enabled controls and the remembered mode in one go without notifying
// StockDialog, so the dialog can call it while it fills the page.
void StockBodyCustomDialog::SetSourceMode(bool fromFile) {
  if (!m_bodies.GetSafeHwnd()) return;
  m_radios[1].SetCheck(fromFile ? BST_CHECKED : BST_UNCHECKED);
  m_radios[0].SetCheck(fromFile ? BST_UNCHECKED : BST_CHECKED);
  m_path.EnableWindow(fromFile);
  EnableItem(this, kBrowse, fromFile);
  m_bodies.EnableWindow(!fromFile);
  m_iSourceMode = fromFile ? 1 : 0;
}

// Option 0 needs saved cost data, so without it the choice moves on to option 1. For example,
// SetCostOption(0, true) checks m_radios[3], disables the cost edit and greys m_radios[2], and
// GetCostOption then returns 1.
void StockBodyCustomDialog::SetCostOption(int option, bool savedCostMissing) {
  if (savedCostMissing && option == 0) option = 1;
  if (!m_cost.GetSafeHwnd()) return;
  for (int i = 0; i < 3; ++i) m_radios[2 + i].SetCheck(i == option ? BST_CHECKED : BST_UNCHECKED);
  m_cost.EnableWindow(option == 2);
  m_iCostOption = option;
  m_radios[2].EnableWindow(!savedCostMissing);
}

// Replaces the whole list and leaves nothing selected; call SelectBodyName afterwards to choose an
// entry. With at least one name the source mode stays as it was, while an empty list forces the
// file mode.
void StockBodyCustomDialog::SetBodyNames(const std::vector<CString>& names) {
  if (!m_bodies.GetSafeHwnd()) return;
  m_bodies.ResetContent();
  for (const CString& name : names) m_bodies.AddString(name.GetString());
  if (!names.empty()) return;
  // Without bodies to choose from only a file can be the stock.
  m_radios[0].EnableWindow(FALSE);
  m_radios[1].SetCheck(BST_CHECKED);
  m_radios[0].SetCheck(BST_UNCHECKED);
  m_bodies.EnableWindow(FALSE);
  m_path.EnableWindow(TRUE);
  EnableItem(this, kBrowse, true);
  m_iSourceMode = 1;
}

// An empty name clears the selection. Otherwise the first entry that matches without regard to
// case is selected, and a name that is not in the list leaves the selection unchanged.
void StockBodyCustomDialog::SelectBodyName(const CString& name) {
  if (!m_bodies.GetSafeHwnd()) return;
  if (name.IsEmpty()) {
    m_bodies.SetCurSel(-1);
    return;
  }
  for (int i = 0; i < m_bodies.GetCount(); ++i) {
    CString item;
    m_bodies.GetLBText(i, item);
    if (item.CompareNoCase(name.GetString()) == 0) {
      m_bodies.SetCurSel(i);
      return;
    }
  }
}

// Returns an empty string both before the list exists and when nothing is selected, so callers
// cannot tell these two apart.
CString StockBodyCustomDialog::GetSelectedBodyName() const {
  CString text;
  if (!m_bodies.GetSafeHwnd()) return text;
  const int selected = m_bodies.GetCurSel();
  if (selected >= 0) m_bodies.GetLBText(selected, text);
  return text;
}

CString StockBodyCustomDialog::GetPartPath() const {
  CString text;
  if (m_path.GetSafeHwnd()) m_path.GetWindowText(text);
  return text;
}

// Does not touch m_lastPath, so the next commit still checks and reports this path unless it
// equals the one last accepted.
void StockBodyCustomDialog::SetPartPath(const CString& path) {
  if (m_path.GetSafeHwnd()) m_path.SetWindowText(path);
}

void StockBodyCustomDialog::SetCustomCost(double value) {
  if (!m_cost.GetSafeHwnd()) return;
  // Remembering the text written here lets iCostCommitted see that the user changed nothing when
  // the edit merely loses focus.
  m_lastCost = FormatNumber(12, value, 2);
  m_cost.SetWindowText(m_lastCost);
  CString currency = UnitSymbol(7);
  if (currency.IsEmpty()) currency = u"USD";
  CString shown;
  m_currency.GetWindowText(shown);
  // The layout depends on the width of the currency text, so it is redone only when that text
  // really changes.
  if (shown == currency) return;
  m_currency.SetText(currency);
  ArrangeControls(false);
}

double StockBodyCustomDialog::GetCustomCost() const { return ReadBoxNumber(&m_cost, kTypedAmountRange); }

// The first warning sits on the row of the saved cost radio, the second beside the page title;
// ArrangeControls places them there.
void StockBodyCustomDialog::ShowWarnings(bool first, bool second) {
  if (m_firstWarning.GetSafeHwnd()) m_firstWarning.ShowWindow(first ? SW_SHOW : SW_HIDE);
  if (m_secondWarning.GetSafeHwnd()) m_secondWarning.ShowWindow(second ? SW_SHOW : SW_HIDE);
}

void StockBodyCustomDialog::SetVolumeText(const CString& text) {
  if (m_label.GetSafeHwnd()) m_label.SetText(text);
}

void StockBodyCustomDialog::EnableApply(bool enabled) { EnableItem(this, kUpdate, enabled); }

// The tests run from the most basic to the most specific, and the first failure decides the
// message. A missing file called a.mrvprt gives 3302, an existing a.txt gives 3303, and an
// existing A.MRVPRT gives 0 because the extension is compared without case.
UINT StockBodyCustomDialog::CheckPartPath(const CString& path) {
  if (path.IsEmpty()) return 3301;
  std::error_code error;
  const std::filesystem::path file(path.ToUtf8());
  // The overload with an error code reports a failed lookup as false instead of throwing, so an
  // unreachable path ends as message 3302.
  if (!std::filesystem::is_regular_file(file, error)) return 3302;
  CString extension = CString::FromUtf8(file.extension().string());
  if (extension.CompareNoCase(u".mrvprt") != 0) return 3303;
  return 0;
}

bool StockBodyCustomDialog::iCheckPath(const CString& path) {
  const UINT message = CheckPartPath(path);
  if (message == 0) return true;
  ::MessageBoxW(m_hWnd, Text(message).GetString(), u"", MB_ICONWARNING | MB_OK);
  return false;
}

void StockBodyCustomDialog::iBrowse() {
  CFileDialog dialog(TRUE, nullptr, GetPartPath().GetString(), 0, u"Part (*.mrvprt)|*.mrvprt; *.MRVPRT ||", this, 0,
                     TRUE);
  // Cancelling leaves the path, the remembered path and the update button as they were.
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  m_path.SetWindowText(path);
  // Must be worked out before m_lastPath is replaced below, or the two would always match and the
  // dialog would never hear of the new file.
  const bool changed = path.CompareNoCase(m_lastPath.GetString()) != 0;
  if (!iCheckPath(path)) {
    EnableItem(this, kUpdate, false);
    return;
  }
  // Only an accepted path is remembered, so the same file chosen again after fixing it still counts.
  m_lastPath = path;
  if (changed)
    if (StockDialog* stock = iStockDialog()) stock->CustomPartFileChanged();
}

// Runs on focus loss and on the value message. A path equal to the last accepted one returns at
// once, and so does an empty box before any path was accepted. A rejected path is not remembered,
// so it is checked and warned about again at the next commit.
void StockBodyCustomDialog::iPathCommitted() {
  const CString path = GetPartPath();
  if (path.CompareNoCase(m_lastPath.GetString()) == 0) return;
  if (!iCheckPath(path)) {
    m_path.SetFocus();
    // Selecting the rejected path lets the next keystroke replace it; with one character or none
    // the selection is left alone.
    if (path.GetLength() > 1) m_path.SetSel(0, -1);
    EnableItem(this, kUpdate, false);
    return;
  }
  m_lastPath = path;
  if (StockDialog* stock = iStockDialog()) stock->CustomPartFileChanged();
}

void StockBodyCustomDialog::iCostCommitted() {
  CString text;
  m_cost.GetWindowText(text);
  const bool changed = text != m_lastCost;
  // Stored before the dialog is told: if the dialog answers with SetCustomCost, that call writes
  // m_lastCost itself, and storing afterwards would undo it. The texts are compared as typed, so 5
  // and 5.00 count as different.
  m_lastCost = text;
  if (changed)
    if (StockDialog* stock = iStockDialog()) stock->CustomCostOptionChanged();
}

void StockBodyCustomDialog::iCostOptionClicked(int option) {
  // UpdateData overwrites m_iCostOption with the radio just clicked, so the old option has to be
  // saved first. A click on the option already active then ends without a notification.
  const int before = m_iCostOption;
  UpdateData(TRUE);
  if (before == option) return;
  m_cost.EnableWindow(option == 2);
  if (StockDialog* stock = iStockDialog()) stock->CustomCostOptionChanged();
}

BOOL StockBodyCustomDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  StockDialog* stock = iStockDialog();
  if (id == kBodyList && code == CBN_SELCHANGE) {
    if (stock) stock->CustomBodyChosen(false);
    return TRUE;
  }
  // BN_CLICKED is 0, so other commands can carry the same code. Ids that the switch does not list
  // go on to the tests below and then to the base class.
  if (code == BN_CLICKED) {
    switch (id) {
      case kListRadio:
        if (m_iSourceMode != 0) {
          // The mode is updated before the dialog is notified, so GetSourceMode already gives the
          // new value during that call.
          m_iSourceMode = 0;
          m_bodies.EnableWindow(TRUE);
          m_path.EnableWindow(FALSE);
          EnableItem(this, kBrowse, false);
          if (stock) stock->CustomSourceChanged(false);
          // Done after the notification so that the button ends up disabled when no body is
          // selected, whatever the dialog did with it.
          if (m_bodies.GetCurSel() < 0) EnableItem(this, kUpdate, false);
        }
        return TRUE;
      case kFileRadio:
        if (m_iSourceMode != 1) {
          m_iSourceMode = 1;
          m_bodies.EnableWindow(FALSE);
          m_path.EnableWindow(TRUE);
          EnableItem(this, kBrowse, true);
          const CString path = GetPartPath();
          // Without a path the dialog is still told of the switch and the button is disabled, but
          // no warning box appears. A path that fails the check brings up the box and disables the
          // button, and the dialog is not told.
          if (path.IsEmpty()) {
            if (stock) stock->CustomSourceChanged(false);
            EnableItem(this, kUpdate, false);
          } else if (iCheckPath(path)) {
            if (stock) stock->CustomSourceChanged(false);
          } else {
            EnableItem(this, kUpdate, false);
          }
        }
        return TRUE;
      case kSavedRadio: iCostOptionClicked(0); return TRUE;
      case kVolumeRadio: iCostOptionClicked(1); return TRUE;
      case kCostRadio: iCostOptionClicked(2); return TRUE;
      case kBrowse: iBrowse(); return TRUE;
      case kUpdate:
        // Only the update button passes true; the radio clicks report the changed source with
        // false.
        if (stock) stock->CustomSourceChanged(true);
        return TRUE;
      default: break;
    }
  }
  if (code == EN_KILLFOCUS && id == kPathEdit) {
    iPathCommitted();
    return TRUE;
  }
  if (code == EN_KILLFOCUS && id == kCustomCostEdit) {
    iCostCommitted();
    return TRUE;
  }
  return PanePage::OnCommand(wParam, lParam);
}

LRESULT StockBodyCustomDialog::OnValueCommitted(WPARAM, LPARAM lParam) {
  const HWND edit = reinterpret_cast<HWND>(lParam);
  // The edit is recognised by the window handle in lParam. The null test comes first because a
  // control without a window also gives a null handle, and the two would compare equal.
  if (edit && edit == m_path.GetSafeHwnd()) iPathCommitted();
  if (edit && edit == m_cost.GetSafeHwnd()) iCostCommitted();
  return 0;
}

// Places the rows from top to bottom with y as the running top edge. Leaves early while the
// controls are not yet attached, since a size message can arrive before OnInitDialog has finished.
void StockBodyCustomDialog::ArrangeControls(bool resize) {
  if (!m_cost.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  // The second column starts at 110 and takes a fifth of the width beyond 290: a client width of
  // 390 gives 110 + 100 / 5 = 130, and the radios then get a column of 125.
  const int labelColumn = 110 + (width > 290 ? (width - 290) / 5 : 0);
  const int column = labelColumn - 5;
  auto radioWidth = [&](int index) {
    CString caption;
    m_radios[index].GetWindowText(caption);
    return StockRadioWidth(caption, MeasureText(&m_radios[index], caption).cx, column);
  };
  const CRect title = ItemRect(this, 3204);
  const int titleWidth = m_title.GetTextWidth() + g;
  PlaceItem(this, 3204, 0, 7, titleWidth, title.Height());
  // Aligns the bottom of the 16 pixel picture with the bottom of the title: a title 20 high gives
  // a top of 11 and a bottom of 27, the same as 7 + 20.
  PlaceItem(this, 3274, titleWidth + g, 7 + title.Height() - 16, 16, 16);
  int y = 7 + title.Height() + 10;
  // Centres an item on its row by its own height. In a row at 37 that is 16 high, an item 21 high
  // starts at 37 + 8 - 10 = 35.
  auto centred = [&](int id, int left, int right, int rowTop, int rowHeight) {
    const int height = ItemRect(this, id).Height();
    PlaceItem(this, id, left, rowTop + rowHeight / 2 - height / 2, right - left, height);
  };
  const int radioHeight = ItemRect(this, kListRadio).Height();
  PlaceItem(this, kListRadio, 5, y, radioWidth(0), radioHeight);
  centred(kBodyList, labelColumn, width - g, y, radioHeight);
  y += radioHeight + 10;
  PlaceItem(this, kFileRadio, 5, y, radioWidth(1), radioHeight);
  // The edit keeps at least 70 and the browse button at least 30, even when that runs past the
  // client area. With g = 5, a width of 300 gives an edit up to 260 and a button from 265 to 295;
  // a width of 200 gives 180 and 185 to 215.
  const int editRight = std::max(labelColumn + 70, width - 2 * g - 30);
  centred(kPathEdit, labelColumn, editRight, y, radioHeight);
  const int browseRight = std::max(editRight + g + 30, width - g);
  centred(kBrowse, editRight + g, browseRight, y, radioHeight);
  // Continues from the real bottom of the browse button, which may be taller than the radio row it
  // is centred on.
  y = ItemRect(this, kBrowse).bottom + g;
  const int updateHeight = ItemRect(this, kUpdate).Height();
  PlaceItem(this, kUpdate, g, y, width - 2 * g, updateHeight);
  y += updateHeight + g;
  const int labelHeight = ItemRect(this, 3233).Height();
  PlaceItem(this, 3233, 0, y, width - g, labelHeight);
  y += labelHeight + 2 * g;
  PlaceItem(this, kSavedRadio, g, y, MeasureWindowText(&m_radios[2]).cx + mvcScaleX(18), radioHeight);
  PlaceItem(this, 3273, width - g - 16, y + radioHeight - 16, 16, 16);
  y += radioHeight + 10;
  PlaceItem(this, kVolumeRadio, g, y, MeasureWindowText(&m_radios[3]).cx + mvcScaleX(18), radioHeight);
  y += radioHeight + 10;
  PlaceItem(this, kCostRadio, 5, y, radioWidth(4), radioHeight);
  const int costHeight = ItemRect(this, kCustomCostEdit).Height();
  const int costTop = y + radioHeight / 2 - costHeight / 2;
  PlaceItem(this, kCustomCostEdit, labelColumn, costTop, 100, costHeight);
  PlaceItem(this, 3236, labelColumn + 100 + g, y, m_currency.GetTextWidth() + g, radioHeight);
  // Only the height follows the content; position and width stay. OnSize passes false, so the size
  // message caused by this call does not resize the page again.
  if (resize) {
    CRect r;
    GetWindowRect(&r);
    SetWindowPos(nullptr, 0, 0, r.Width(), costTop + costHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void StockBodyCustomDialog::OnSize(UINT, int, int) { ArrangeControls(false); }

}  // namespace Weldment
