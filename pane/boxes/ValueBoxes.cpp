// The quantity, shop rate and markup boxes.
#include "boxes/ValueBoxes.h"

#include <climits>
#include <limits>

#include "PaneControls.h"
#include "PaneServices.h"
#include "mvcDPIScaling.h"
#include "mvuTypedNumber.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/CScrollBar.h"
#include "ui/ctl/ScrollBarControl.h"

namespace Weldment {

namespace {

// A value-committed message names its sender by handle (edits, combo boxes) or by object (spins).
bool IsSender(LPARAM lParam, const CWnd& wnd) {
  // A control without a window has a null handle, so a zero lParam would match it; the first test
  // rules that out.
  return lParam != 0 && (lParam == reinterpret_cast<LPARAM>(wnd.m_hWnd) || lParam == reinterpret_cast<LPARAM>(&wnd));
}

// Gives empty text for a control whose window does not exist yet, so the getters can be called
// before the box is created.
CString TextOf(const CWnd& wnd) {
  CString text;
  if (wnd.m_hWnd) wnd.GetWindowText(text);
  return text;
}

// Calls SetCheck only when the state differs, so setting a check that already matches does
// nothing.
void SetCheckOf(mvcGroupBox& box, bool on) {
  if (box.IsChecked() != on) box.SetCheck(on);
}

}  // namespace

// Quantities start at 1, so the -1 of kRefusedQuantity can't be mistaken for one: "12" reads as
// 12, "abc" as -1. Every quantity and lot size typed into this box goes through here.
int ReadQuantityText(const CString& text) {
  const mvuTypedNumber read = mvuReadTypedWholeNumber(text, kTypedCountRange);
  return read ? static_cast<int>(read.value) : kRefusedQuantity;
}

// ---- TaskpaneQuantityDialog ----

IMPLEMENT_DYNAMIC(TaskpaneQuantityDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(TaskpaneQuantityDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &TaskpaneQuantityDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &TaskpaneQuantityDialog::OnCharRefused)
ON_WM_VSCROLL()
ON_WM_SIZE()
END_MESSAGE_MAP()

TaskpaneQuantityDialog::TaskpaneQuantityDialog(HINSTANCE resources) : m_hResources(resources) {}

TaskpaneQuantityDialog::~TaskpaneQuantityDialog() = default;

BOOL TaskpaneQuantityDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

// The controls come from the dialog template, and each must be attached by SubclassDlgItem before
// the calls below can reach its window. The lot list is attached last, which UpdateLayout uses as
// its sign that all the others are ready.
BOOL TaskpaneQuantityDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_totalCaption.SubclassDlgItem(3170, this);
  m_lotCaption.SubclassDlgItem(3171, this);
  m_totalEdit.SubclassDlgItem(kTotalEdit, this);
  m_lotEdit.SubclassDlgItem(kLotEdit, this);
  m_totalSpin.SubclassDlgItem(kTotalSpin, this);
  m_lotSpin.SubclassDlgItem(kLotSpin, this);
  m_lotList.SubclassDlgItem(kLotList, this);
  SetWindowText(PaneText(m_hResources, 3162));
  m_totalCaption.SetText(PaneText(m_hResources, 3163));
  m_lotCaption.SetText(PaneText(m_hResources, 3164));
  for (CWnd* control : std::initializer_list<CWnd*>{&m_totalCaption, &m_totalEdit, &m_totalSpin, &m_lotCaption,
                                                    &m_lotEdit, &m_lotSpin, &m_lotList})
    AddControl(control);
  // A 0 is no quantity, so until a value is set or typed both getters give kRefusedQuantity rather
  // than a number the pages could store.
  m_totalEdit.SetWindowText(u"0");
  m_lotEdit.SetWindowText(u"0");
  // Each spin holds a plain pointer to its edit. Its starting value of 100 is independent of the 0
  // shown, and is replaced by the setters or by the first valid number typed.
  for (auto [spin, edit] : {std::pair{&m_totalSpin, &m_totalEdit}, std::pair{&m_lotSpin, &m_lotEdit}}) {
    spin->m_iMin = 1;
    spin->m_iMax = INT_MAX;
    spin->m_iStep = 1;
    spin->m_iValue = 100;
    spin->m_pTarget = edit;
  }
  // Doubling gives 1, 2, 4 and so on up to 128; the second condition lets 256 through as well, and
  // 512 ends the loop, leaving nine entries. The number is also kept as item data, at the index
  // AddString returns, so that GetLotSize and SetLotSize need not parse the entry's text.
  for (int value = 1; value < 255 || value == 256; value *= 2) {
    CString text;
    text.Format(u"%d", value);
    const int index = m_lotList.AddString(text.GetString());
    m_lotList.SetItemData(index, static_cast<DWORD_PTR>(value));
  }
  m_totalEdit.SetValidate(true);
  m_lotEdit.SetValidate(true);
  // The box starts with the edit and spin, whatever mode was stored before. SetListMode therefore
  // has to be called after the window is created to take effect.
  m_bListMode = false;
  m_lotEdit.ShowWindow(SW_SHOW);
  m_lotSpin.ShowWindow(SW_SHOW);
  m_lotList.ShowWindow(SW_HIDE);
  // The children are placed first, so that FitToChildren works from their final positions.
  UpdateLayout();
  FitToChildren();
  return TRUE;
}

int TaskpaneQuantityDialog::GetTotalQuantity() const { return ReadQuantityText(TextOf(m_totalEdit)); }

// Writes the edit and the spin together, so that the next spin step starts from this value. It
// raises no TotalQuantityChanged: OnCommand reacts to the edit losing focus, not to its text
// changing.
void TaskpaneQuantityDialog::SetTotalQuantity(int value) {
  CString text;
  text.Format(u"%d", value);
  if (m_totalEdit.m_hWnd) m_totalEdit.SetWindowText(text);
  m_totalSpin.m_iValue = value;
}

// For callers that want the subscribers to react as they would to typed input. The result is true
// in every case, also when the box has no window.
bool TaskpaneQuantityDialog::SetTotalQuantityAndNotify(int value) {
  SetTotalQuantity(value);
  TotalQuantityChanged();
  return true;
}

// In list mode a selected entry answers with its item data, while a number typed into the list has
// no selection and is read from the text. With 64 picked the result is 64; with 50 typed the
// selection is -1 and the text gives 50. The -1 for a list without a window equals
// kRefusedQuantity.
int TaskpaneQuantityDialog::GetLotSize() const {
  if (!m_bListMode) return ReadQuantityText(TextOf(m_lotEdit));
  if (!m_lotList.m_hWnd) return -1;
  const int sel = m_lotList.GetCurSel();
  if (sel >= 0) return static_cast<int>(m_lotList.GetItemData(sel));
  return ReadQuantityText(TextOf(m_lotList));
}

// Writes only to the control of the current mode: the edit and its spin, or the list. It raises no
// event.
void TaskpaneQuantityDialog::SetLotSize(int value) {
  CString text;
  text.Format(u"%d", value);
  if (!m_bListMode) {
    if (m_lotEdit.m_hWnd) m_lotEdit.SetWindowText(text);
    m_lotSpin.m_iValue = value;
    return;
  }
  if (!m_lotList.m_hWnd) return;
  for (int i = 0; i < m_lotList.GetCount(); ++i) {
    if (static_cast<int>(m_lotList.GetItemData(i)) == value) {
      m_lotList.SetCurSel(i);
      return;
    }
  }
  // For a value that is no entry, such as 50, the selection is cleared first, because clearing it
  // also empties the list's edit field and would wipe text written earlier. A selection left
  // standing would make GetLotSize return the old entry's number.
  m_lotList.SetCurSel(-1);
  m_lotList.SetWindowText(text);
}

// Swaps the edit and spin for the list and changes the caption. The lot size is not carried from
// one to the other, so a caller that switches modes has to call SetLotSize afterwards.
void TaskpaneQuantityDialog::SetListMode(bool on) {
  m_bListMode = on;
  if (!m_hWnd) return;
  m_lotEdit.ShowWindow(on ? SW_HIDE : SW_SHOW);
  m_lotSpin.ShowWindow(on ? SW_HIDE : SW_SHOW);
  m_lotList.ShowWindow(on ? SW_SHOW : SW_HIDE);
  m_lotCaption.SetText(PaneText(m_hResources, on ? 3266 : 3164));
  UpdateLayout();
  FitToChildren();
}

// Covers the two edits and their spins, skipping those without a window; the lot list keeps its
// own enabled state.
void TaskpaneQuantityDialog::EnableInputs(bool on) {
  for (CWnd* control : std::initializer_list<CWnd*>{&m_totalEdit, &m_totalSpin, &m_lotEdit, &m_lotSpin})
    if (control->m_hWnd) control->EnableWindow(on ? TRUE : FALSE);
}

// Decides from the focused control and returns true to keep the key in this box. With the flag set
// it only answers; without it, the one case that returns true also moves the focus, from the total
// edit to the visible lot list. The tests for a null focus matter because a control without a
// window has a null handle too, and the two would compare equal.
bool TaskpaneQuantityDialog::KeepsTab(bool flag) {
  const HWND focus = ::GetFocus();
  const bool listShown = m_lotList.m_hWnd && m_lotList.IsWindowVisible();
  if (flag) {
    if (focus && focus == m_lotEdit.m_hWnd) return true;
    if (focus && focus == m_totalEdit.m_hWnd) return false;
    return listShown;
  }
  if (listShown && focus && focus == m_totalEdit.m_hWnd) {
    m_lotList.SetFocus();
    return true;
  }
  return false;
}

void TaskpaneQuantityDialog::iCommitTotal() {
  // The spin steps on from what the user typed, not from its last own value.
  const int typed = GetTotalQuantity();
  // Refused text reads as -1, below the minimum of 1, so the spin keeps its last value: "12" moves
  // it to 12, "abc" leaves it alone. The event is raised in both cases, and subscribers have to
  // handle kRefusedQuantity.
  if (typed >= m_totalSpin.m_iMin) m_totalSpin.m_iValue = typed;
  TotalQuantityChanged();
}

// Reads the edit directly instead of through GetLotSize, which would answer from the list while
// list mode is on.
void TaskpaneQuantityDialog::iCommitLot() {
  const int typed = ReadQuantityText(TextOf(m_lotEdit));
  if (typed >= m_lotSpin.m_iMin) m_lotSpin.m_iValue = typed;
  LotSizeChanged();
}

// Leaving a field commits it even when its text has not changed, so subscribers can be told the
// same value again. For the list, losing focus counts as well as a new selection, since a typed
// number selects no entry.
BOOL TaskpaneQuantityDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kTotalEdit && code == EN_KILLFOCUS) {
    iCommitTotal();
    return TRUE;
  }
  if (id == kLotEdit && code == EN_KILLFOCUS) {
    iCommitLot();
    return TRUE;
  }
  if (id == kLotList && (code == CBN_SELCHANGE || code == CBN_KILLFOCUS)) {
    LotSizeListChanged();
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

// Takes the same path as leaving the field, chosen by sender. A message from any other control is
// ignored.
LRESULT TaskpaneQuantityDialog::OnValueCommitted(WPARAM, LPARAM lParam) {
  if (IsSender(lParam, m_totalEdit)) iCommitTotal();
  else if (IsSender(lParam, m_lotEdit)) iCommitLot();
  else if (IsSender(lParam, m_lotList)) LotSizeListChanged();
  return 0;
}

LRESULT TaskpaneQuantityDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3168);
  return 0;
}

// A spin reports a finished step as SB_THUMBPOSITION. The event is then raised directly, without
// the commit methods, which exist to bring typed text into the spin. That code from any other
// scroll bar is dropped, and other codes go to the base class.
void TaskpaneQuantityDialog::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (nSBCode == SB_THUMBPOSITION && pScrollBar) {
    if (pScrollBar->m_hWnd == m_totalSpin.m_hWnd) TotalQuantityChanged();
    else if (pScrollBar->m_hWnd == m_lotSpin.m_hWnd) LotSizeChanged();
    return;
  }
  mvcGroupBox::OnVScroll(nSBCode, nPos, pScrollBar);
}

// Stacks the rows downwards with y as the running top edge, and each row keeps its current height.
// WM_SIZE can arrive before OnInitDialog has attached the controls; the lot list is attached last,
// so its handle shows that all are there.
void TaskpaneQuantityDialog::UpdateLayout() {
  if (!m_lotList.m_hWnd) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  int y = GetHeaderHeight() + g;
  // With a client width of 200 and a gap of 5, the edit spans 5 to 180 and the spin 180 to 195, so
  // they touch and leave one gap at the right.
  auto row = [&](CWnd& edit, CWnd* spin) {
    const int h = ItemRect(this, edit.GetDlgCtrlID()).Height();
    edit.SetWindowPos(nullptr, g, y, W - 5 * g, h, SWP_NOZORDER | SWP_NOACTIVATE);
    if (spin) spin->SetWindowPos(nullptr, W - 4 * g, y, 3 * g, h, SWP_NOZORDER | SWP_NOACTIVATE);
    y += h + g;
  };
  auto caption = [&](mvcStatic& label) {
    const int h = label.GetTextHeight();
    label.SetWindowPos(nullptr, g, y, W - 2 * g, h, SWP_NOZORDER | SWP_NOACTIVATE);
    y += h + g;
  };
  caption(m_totalCaption);
  row(m_totalEdit, &m_totalSpin);
  caption(m_lotCaption);
  if (m_bListMode) {
    const int h = ItemRect(this, kLotList).Height();
    m_lotList.SetWindowPos(nullptr, g, y, W - 4 * g, h, SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    row(m_lotEdit, &m_lotSpin);
  }
}

void TaskpaneQuantityDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

// ---- ShopRateDialog ----

IMPLEMENT_DYNAMIC(ShopRateDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(ShopRateDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &ShopRateDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &ShopRateDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

ShopRateDialog::ShopRateDialog(HINSTANCE resources) : m_hResources(resources) {}

ShopRateDialog::~ShopRateDialog() = default;

BOOL ShopRateDialog::CreateBox(CWnd* parent) { return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent); }

BOOL ShopRateDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_edit.SubclassDlgItem(kRateEdit, this);
  m_unit.SubclassDlgItem(kRateUnit, this);
  m_reset.SubclassDlgItem(kReset, this);
  SetWindowText(PaneText(m_hResources, 3194));
  m_reset.ShowWindow(SW_SHOW);
  // The reset button stays disabled until EnableShopRate turns it on together with the edit.
  m_reset.EnableWindow(FALSE);
  AddControl(&m_edit);
  AddControl(&m_unit);
  AddControl(&m_reset);
  m_edit.SetValidate(true);
  m_reset.SetImage(GetResourceImage(u"ResetImage"), kButtonBack);
  // The tip window must exist before the calls that follow. Setting a maximum width lets a tip
  // have several lines, and one this large means that only line breaks in the text itself split
  // it.
  m_toolTip.Create(this);
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kResetTipColour);
  m_toolTip.AddTool(&m_reset, PaneText(m_hResources, 3315).GetString());
  m_reset.SetToolTip(&m_toolTip);
  UpdateLayout();
  FitToChildren();
  return TRUE;
}

// Also writes the unit label, as the unit symbol, a slash and a text. The label's width decides
// where the edit ends, hence the new layout.
void ShopRateDialog::SetShopRate(double value) {
  if (!m_edit.m_hWnd) return;
  m_edit.SetWindowText(FormatNumber(12, value, 2));
  m_unit.SetText(UnitSymbol(7) + u"/" + PaneText(m_hResources, 3196));
  UpdateLayout();
}

// Reads the edit's text, so the result is the rate as displayed, not the double last given to
// SetShopRate.
double ShopRateDialog::GetShopRate() const { return ReadBoxNumber(&m_edit, kTypedAmountRange); }

void ShopRateDialog::EnableShopRate(bool on) {
  if (!m_edit.m_hWnd) return;
  m_edit.EnableWindow(on ? TRUE : FALSE);
  m_reset.EnableWindow(on ? TRUE : FALSE);
}

BOOL ShopRateDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kHeaderCheck) {
    // The base class handles the click first, so that IsChecked gives the new state; subscribers
    // are told only after the edit and button match it.
    mvcGroupBox::OnCommand(wParam, lParam);
    EnableShopRate(IsChecked());
    ShopRateToggled();
    return TRUE;
  }
  if (id == kRateEdit && code == EN_KILLFOCUS) {
    ShopRateChanged();
    return TRUE;
  }
  if (id == kReset && code == BN_CLICKED) {
    ShopRateReset();
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

LRESULT ShopRateDialog::OnValueCommitted(WPARAM, LPARAM) {
  ShopRateChanged();
  return 0;
}

LRESULT ShopRateDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3193);
  return 0;
}

// Works from the right edge. With a width of 200, a gap of 5, a label of 30 and a button size of
// 20, R is 135: the edit spans 5 to 135, the label 140 to 170 and the button 175 to 195. The
// button is attached last, so its handle shows that all three controls are ready.
void ShopRateDialog::UpdateLayout() {
  if (!m_reset.m_hWnd) return;
  const int g = mvcScaleX(5);
  const int h = mvcGetButtonSize();
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  const int labelWidth = m_unit.GetTextWidth();
  const int R = W - 3 * g - labelWidth - h;
  const int top = GetHeaderHeight() + g;
  const int editHeight = ItemRect(this, kRateEdit).Height();
  m_edit.SetWindowPos(nullptr, g, top, R - g, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_unit.SetWindowPos(nullptr, R + g, top + (editHeight - m_unit.GetTextHeight()) / 2, labelWidth,
                      m_unit.GetTextHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  const int buttonX = R + g + labelWidth + g;
  m_reset.SetWindowPos(nullptr, buttonX, top, W - g - buttonX, h, SWP_NOZORDER | SWP_NOACTIVATE);
  m_reset.Invalidate();
}

void ShopRateDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

// ---- TaskpaneMarkupDiscountDialog ----

IMPLEMENT_DYNAMIC(TaskpaneMarkupDiscountDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(TaskpaneMarkupDiscountDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &TaskpaneMarkupDiscountDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &TaskpaneMarkupDiscountDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

TaskpaneMarkupDiscountDialog::TaskpaneMarkupDiscountDialog(HINSTANCE resources) : m_hResources(resources) {}

TaskpaneMarkupDiscountDialog::~TaskpaneMarkupDiscountDialog() = default;

BOOL TaskpaneMarkupDiscountDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

BOOL TaskpaneMarkupDiscountDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_type.SubclassDlgItem(kTypeCombo, this);
  m_fixedType.SubclassDlgItem(kFixedType, this);
  m_percent.SubclassDlgItem(kPercentEdit, this);
  AddControl(&m_type);
  AddControl(&m_percent);
  AddControl(&m_fixedType);
  SetWindowText(PaneText(m_hResources, 3165));
  // Inserting at a fixed index keeps the entries in this order even in a sorted list.
  // SelectMarkupType and GetMarkupType work with these positions.
  m_type.InsertString(0, PaneText(m_hResources, 3166).GetString());
  m_type.InsertString(1, PaneText(m_hResources, 3167).GetString());
  // Selecting from code sends no CBN_SELCHANGE, so no event is raised here and m_iLastType stays
  // at -1.
  m_type.SetCurSel(0);
  m_fixedType.SetText(PaneText(m_hResources, 3360));
  m_type.EnableWindow(FALSE);
  m_percent.EnableWindow(FALSE);
  m_percent.SetValidate(true);
  m_percent.SetPercent(true);
  UpdateLayout();
  FitToChildren();
  return TRUE;
}

// Takes a fraction and shows it as a percentage: 0.15 is formatted as 15 with a percent sign after
// it. GetMarkupPercent divides by 100 again.
void TaskpaneMarkupDiscountDialog::SetMarkupPercent(double fraction) {
  if (m_percent.m_hWnd)
    m_percent.SetWindowText(mvuFormatDouble(fraction * 100.0, 1, true, -100000.0, 100000.0) + u"%");
}

double TaskpaneMarkupDiscountDialog::GetMarkupPercent() const {
  // A discount is a negative markup; either is at most 100 %. A refused text reads as NaN.
  const double percent =
      ReadBoxNumber(&m_percent, kMarkupPercentRange, CString(), std::numeric_limits<double>::quiet_NaN());
  // NaN passes through the division, so a caller has to test for it explicitly; every ordinary
  // comparison with NaN is false.
  return percent / 100.0;
}

// Records the position as already known, so that picking the same entry again in the list raises
// no MarkupTypeChanged.
void TaskpaneMarkupDiscountDialog::SelectMarkupType(int position) {
  if (m_type.m_hWnd) m_type.SetCurSel(position);
  m_iLastType = position;
}

int TaskpaneMarkupDiscountDialog::GetMarkupType() const { return m_type.m_hWnd ? m_type.GetCurSel() : -1; }

// Sets the header check and both inputs from code. Unlike a click on the header, it does not
// itself call SetExpanded or raise MarkupToggled.
void TaskpaneMarkupDiscountDialog::SetMarkupEnabled(bool on) {
  SetCheckOf(*this, on);
  if (!m_type.m_hWnd) return;
  m_type.EnableWindow(on ? TRUE : FALSE);
  m_percent.EnableWindow(on ? TRUE : FALSE);
}

// UpdateLayout does the showing and hiding, so a mode set before the window exists is applied when
// OnInitDialog lays the box out.
void TaskpaneMarkupDiscountDialog::SetFixedTypeMode(bool fixed) {
  m_bFixedType = fixed;
  UpdateLayout();
}

BOOL TaskpaneMarkupDiscountDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kHeaderCheck) {
    mvcGroupBox::OnCommand(wParam, lParam);
    const bool on = IsChecked();
    m_type.EnableWindow(on ? TRUE : FALSE);
    m_percent.EnableWindow(on ? TRUE : FALSE);
    SetExpanded(on);
    MarkupToggled();
    return TRUE;
  }
  if (id == kTypeCombo && code == CBN_SELCHANGE) {
    const int position = m_type.GetCurSel();
    // CBN_SELCHANGE can also arrive when the current entry is picked again; only a different
    // position counts. It is stored before the event, so a subscriber that calls back finds the
    // new state.
    if (position != m_iLastType) {
      m_iLastType = position;
      MarkupTypeChanged();
    }
    return TRUE;
  }
  if (id == kPercentEdit && code == EN_KILLFOCUS) {
    MarkupPercentChanged();
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

LRESULT TaskpaneMarkupDiscountDialog::OnValueCommitted(WPARAM, LPARAM) {
  MarkupPercentChanged();
  return 0;
}

LRESULT TaskpaneMarkupDiscountDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3168);
  return 0;
}

// The type list and the fixed text share the same place, and one of them is hidden. The percent
// edit is attached last in OnInitDialog, so the test on it covers all three controls.
void TaskpaneMarkupDiscountDialog::UpdateLayout() {
  if (!m_percent.m_hWnd) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - 3 * g;
  int y = GetHeaderHeight() + g;
  m_type.ShowWindow(m_bFixedType ? SW_HIDE : SW_SHOW);
  m_fixedType.ShowWindow(m_bFixedType ? SW_SHOW : SW_HIDE);
  const int comboHeight = ItemRect(this, kTypeCombo).Height();
  m_type.SetWindowPos(nullptr, g, y, width, comboHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_fixedType.SetWindowPos(nullptr, g, y, width, m_fixedType.GetTextHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  y += m_bFixedType ? m_fixedType.GetTextHeight() : comboHeight + g;
  m_percent.SetWindowPos(nullptr, g, y, width, ItemRect(this, kPercentEdit).Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void TaskpaneMarkupDiscountDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

}  // namespace Weldment
