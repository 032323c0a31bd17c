// The offset and specific-size dialogs of the block and plate pages.
#include "stock/StockSizeDialogs.h"

#include <limits>

#include "mvcDPIScaling.h"
#include "stock/StockDialog.h"
#include "ui/ctl/CSpinButtonCtrl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/UpDownControl.h"

namespace Weldment {

using namespace stockids;

namespace {

// Which axis and side an edit id belongs to; side 0 first, 1 second, 2 size; -1 when unknown.
struct EditRole {
  int axis = -1;
  int side = -1;
};

// Finds the axis and side by position in the id tables, so second[1] gives axis 1, side 1. size
// may be null, as OffsetDialog has no size fields; an id in no table gives -1 for both.
EditRole RoleOf(int id, const int first[3], const int second[3], const int size[3]) {
  for (int axis = 0; axis < 3; ++axis) {
    if (first[axis] == id) return {axis, 0};
    if (second[axis] == id) return {axis, 1};
    if (size && size[axis] == id) return {axis, 2};
  }
  return {};
}

}  // namespace

// ---- StockSizeDialogBase ----

IMPLEMENT_DYNAMIC(StockSizeDialogBase, PanePage)

StockSizeDialogBase::StockSizeDialogBase(CWnd* page, int mode, HINSTANCE resources)
    : PanePage(resources), m_pPage(page), m_iMode(mode) {}

double StockSizeDialogBase::GetValue(int editId) const {
  return ReadBoxNumber(GetDlgItem(editId), kTypedAmountRange, ShownUnitOf(0));
}

// The sub-dialog sits one level deeper than the page: its parent is the page and the parent of
// that is the stock dialog. Null at either step is passed on to the callers, which test for it.
StockDialog* StockSizeDialogBase::iStockDialog() const {
  CWnd* page = GetParent();
  return page ? dynamic_cast<StockDialog*>(page->GetParent()) : nullptr;
}

// The page refreshes every value on each change: an unchanged text is not set again (no repaint, no refit).
void StockSizeDialogBase::iSetEditText(int editId, const CString& text) {
  if (CWnd* edit = GetDlgItem(editId)) {
    CString shown;
    edit->GetWindowText(shown);
    if (shown != text) edit->SetWindowText(text);
  }
  // Recorded even when the window text was already right, so that a later loss of focus finds the
  // field unchanged and reports nothing.
  m_lastText[editId] = text;
}

// Returns true once for each changed text, and the caller then tells the owner. A second call for
// the same entry, such as the loss of focus after a committed value, finds the text equal to
// m_lastText and returns false.
bool StockSizeDialogBase::iTakeCommit(int editId) {
  CString text;
  CWnd* edit = GetDlgItem(editId);
  if (edit) edit->GetWindowText(text);
  const auto last = m_lastText.find(editId);
  CString trimmed = text;
  trimmed.Trim();
  if (trimmed.IsEmpty()) {
    // An emptied field is no value: the last one comes back and nothing is committed.
    if (edit && last != m_lastText.end()) edit->SetWindowText(last->second);
    if (edit) Balloon(reinterpret_cast<LPARAM>(edit->GetSafeHwnd()), RefusedTextId());
    return false;
  }
  if (last != m_lastText.end() && last->second.CompareNoCase(text) == 0) return false;
  m_lastText[editId] = text;
  return true;
}

bool StockSizeDialogBase::iRowLaidOut(int axis) const {
  if (!m_bRowVisible[axis]) return false;
  // On the plate page the thickness axis is hidden by the owner; until then X stands for it.
  const bool allVisible = m_bRowVisible[0] && m_bRowVisible[1] && m_bRowVisible[2];
  // With all three rows visible a plate lays out axes 1 and 2. Once the owner hides axis 1,
  // allVisible is false and axes 0 and 2 are laid out, so two rows remain in both cases.
  return !(m_iMode == kPlateMode && allVisible && axis == 0);
}

void StockSizeDialogBase::iRetakeStaticTexts() {
  for (auto& [id, label] : m_statics) {
    CString text;
    label->GetWindowText(text);
    label->SetText(text);
  }
}

// Places the controls for both dialogs in two passes: first one row per axis with the size or
// result, then the heading and one margin row per axis. Returns the bottom of the last margin row
// without a gap after it, which the callers use as the dialog height.
int StockSizeDialogBase::iArrange(const int rowIds[3], int headingId, const int firstLabels[3],
                                  const int firstEdits[3], const int secondLabels[3], const int secondEdits[3],
                                  bool sizeRows) {
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width();
  int y = client.top + g;
  for (int axis = 0; axis < 3; ++axis) {
    const bool laid = iRowLaidOut(axis);
    const int ids[] = {rowIds[axis], sizeRows ? kSizeEdit[axis] : 0, sizeRows ? kSizeSpin[axis] : 0,
                       firstLabels[axis], firstEdits[axis], secondLabels[axis], secondEdits[axis]};
    // Runs before the row is skipped, so the controls of a row left out are hidden and the rows
    // below close up.
    for (int id : ids)
      if (id) ShowItem(this, id, laid);
    if (!laid) continue;
    if (sizeRows) {
      const int height = ItemRect(this, kSizeEdit[axis]).Height();
      const int labelWidth = TextWidthOf(GetDlgItem(rowIds[axis]));
      PlaceItem(this, rowIds[axis], 0, y, labelWidth, height);
      const int editLeft = labelWidth + g;
      // In a dialog 200 wide with a gap of 5 and a label of 30, the edit starts at 35 and is 150
      // wide, ending at 185 where the spin begins.
      PlaceItem(this, kSizeEdit[axis], editLeft, y, width - 15 - editLeft, height);
      PlaceItem(this, kSizeSpin[axis], width - 15, y, 15, height);
      y += height + g;
    } else {
      const int height = ItemRect(this, rowIds[axis]).Height();
      PlaceItem(this, rowIds[axis], 0, y, width, height);
      y += height + g;
    }
  }
  const int headingHeight = ItemRect(this, headingId).Height();
  PlaceItem(this, headingId, 0, y, width, headingHeight);
  y += headingHeight + g;
  // A width of 200 puts the right column at 110 and, with a gap of 5, ends the left one at 105.
  const int rightStart = width / 2 + 10;
  const int leftEnd = rightStart - g;
  int bottom = y;
  for (int axis = 0; axis < 3; ++axis) {
    if (!iRowLaidOut(axis)) continue;
    const int height = ItemRect(this, firstEdits[axis]).Height();
    const int secondWidth = TextWidthOf(GetDlgItem(secondLabels[axis]));
    // The second side takes the left column and the first side the right one; the tab order set in
    // OnInitDialog follows the same reading order.
    PlaceItem(this, secondLabels[axis], 0, y, secondWidth, height);
    PlaceItem(this, secondEdits[axis], secondWidth + g, y, leftEnd - secondWidth - g, height);
    const int firstWidth = TextWidthOf(GetDlgItem(firstLabels[axis]));
    PlaceItem(this, firstLabels[axis], rightStart, y, firstWidth, height);
    PlaceItem(this, firstEdits[axis], rightStart + firstWidth + g, y, width - rightStart - firstWidth - g, height);
    bottom = y + height;
    y += height + g;
  }
  return bottom;
}

// ---- OffsetDialog ----

IMPLEMENT_DYNAMIC(OffsetDialog, StockSizeDialogBase)

BEGIN_MESSAGE_MAP(OffsetDialog, StockSizeDialogBase)
ON_MESSAGE(WM_USER + 100, &OffsetDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &OffsetDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL OffsetDialog::OnInitDialog() {
  // Labels and edits are wrapped before their texts are taken over and measured, and the layout
  // comes last because its column widths depend on those texts.
  CDialog::OnInitDialog();
  for (int axis = 0; axis < 3; ++axis) {
    for (int id : {kOffsetResult[axis], kOffsetFirstLabel[axis], kOffsetSecondLabel[axis]}) {
      m_statics[id] = std::make_unique<mvcStatic>();
      m_statics[id]->SubclassDlgItem(id, this);
    }
    for (int id : {kOffsetFirstEdit[axis], kOffsetSecondEdit[axis]}) {
      m_edits[id] = std::make_unique<mvcBaseEdit>();
      m_edits[id]->SubclassDlgItem(id, this);
      m_edits[id]->SetNumberMode(true, true);
      m_edits[id]->SetValidate(true);
    }
  }
  m_statics[kOffsetHeading] = std::make_unique<mvcStatic>();
  m_statics[kOffsetHeading]->SubclassDlgItem(kOffsetHeading, this);
  iRetakeStaticTexts();
  // Row by row, the second side before the first.
  CWnd* previous = nullptr;
  for (int axis = 0; axis < 3; ++axis)
    for (int id : {kOffsetSecondEdit[axis], kOffsetFirstEdit[axis]}) {
      CWnd* edit = GetDlgItem(id);
      // The z-order of the children is their tab order. Placing each edit behind the one before it
      // makes the Tab key go from the second to the first side of axis 0 and then on to axis 1.
      if (edit && previous) edit->SetWindowPos(previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      previous = edit;
    }
  ArrangeControls(true);
  return TRUE;
}

void OffsetDialog::SetMarginText(int editId, double value) { iSetEditText(editId, FormatNumber(0, value, 2)); }

// Keeps the caption up to its last colon and replaces what follows, so X: 10.00 with a new value
// of 12 becomes X: 12.00. The caption has to carry a colon, as that is how the old number is
// found.
void OffsetDialog::SetResultText(int staticId, double value) {
  CWnd* result = GetDlgItem(staticId);
  if (!result) return;
  const auto label = m_statics.find(staticId);
  CString shown;
  result->GetWindowText(shown);
  CString text = shown;
  const int colon = text.ReverseFind(u':');
  if (colon >= 0) text = text.Left(colon + 1);
  text += u" " + FormatNumber(0, value, 2);
  if (shown == text) return;
  if (label != m_statics.end())
    label->second->SetText(text);
  else
    result->SetWindowText(text);
}

void OffsetDialog::EnableMargins(bool enabled) {
  for (int axis = 0; axis < 3; ++axis) {
    EnableItem(this, kOffsetFirstEdit[axis], enabled);
    EnableItem(this, kOffsetSecondEdit[axis], enabled);
  }
}

void OffsetDialog::ArrangeControls(bool resize) {
  const int bottom = iArrange(kOffsetResult, kOffsetHeading, kOffsetFirstLabel, kOffsetFirstEdit,
                              kOffsetSecondLabel, kOffsetSecondEdit, false);
  if (!resize) return;
  CRect r;
  GetWindowRect(&r);
  SetWindowPos(nullptr, 0, 0, r.Width(), bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL OffsetDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == EN_KILLFOCUS) {
    const EditRole role = RoleOf(LOWORD(wParam), kOffsetFirstEdit, kOffsetSecondEdit, nullptr);
    if (role.axis >= 0) {
      // The first argument is 0 for a change made here; SpecificSizeDialog passes 1 for a changed
      // size.
      if (iTakeCommit(LOWORD(wParam)))
        if (StockDialog* stock = iStockDialog()) stock->SizeValuesChanged(0, 0);
      return TRUE;
    }
  }
  return StockSizeDialogBase::OnCommand(wParam, lParam);
}

LRESULT OffsetDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  const HWND edit = CommittedEdit(wParam, lParam);
  const int id = edit ? ::GetDlgCtrlID(edit) : 0;
  // The number is formatted into the field first, because iTakeCommit compares the field's text.
  // Without a value in wParam the text is judged as typed.
  if (wParam) ::SetWindowTextW(edit, FormatNumber(0, *reinterpret_cast<const double*>(wParam), 2).GetString());
  if (iTakeCommit(id))
    if (StockDialog* stock = iStockDialog()) stock->SizeValuesChanged(0, 0);
  return 0;
}

LRESULT OffsetDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  Balloon(lParam, 3187);
  return 0;
}

void OffsetDialog::OnSize(UINT, int, int) {
  // The heading's window is the sign that the child controls exist; a size message can come before
  // them.
  if (GetDlgItem(kOffsetHeading)) ArrangeControls(false);
}

// ---- SpecificSizeDialog ----

IMPLEMENT_DYNAMIC(SpecificSizeDialog, StockSizeDialogBase)

BEGIN_MESSAGE_MAP(SpecificSizeDialog, StockSizeDialogBase)
ON_MESSAGE(WM_USER + 100, &SpecificSizeDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &SpecificSizeDialog::OnCharRefused)
ON_WM_VSCROLL()
ON_WM_SIZE()
END_MESSAGE_MAP()

SpecificSizeDialog::SpecificSizeDialog(CWnd* page, int mode, HINSTANCE resources)
    : StockSizeDialogBase(page, mode, resources) {}

BOOL SpecificSizeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  for (int axis = 0; axis < 3; ++axis) {
    for (int id : {kSizeLabel[axis], kSizeFirstLabel[axis], kSizeSecondLabel[axis]}) {
      m_statics[id] = std::make_unique<mvcStatic>();
      m_statics[id]->SubclassDlgItem(id, this);
    }
    for (int id : {kSizeEdit[axis], kSizeFirstEdit[axis], kSizeSecondEdit[axis]}) {
      m_edits[id] = std::make_unique<mvcBaseEdit>();
      m_edits[id]->SubclassDlgItem(id, this);
      m_edits[id]->SetNumberMode(true, true);
      m_edits[id]->SetValidate(true);
    }
  }
  m_statics[kSizeHeading] = std::make_unique<mvcStatic>();
  m_statics[kSizeHeading]->SubclassDlgItem(kSizeHeading, this);
  iRetakeStaticTexts();
  CWnd* previous = nullptr;
  // The Tab key visits the three sizes first and then the margins axis by axis, the second side
  // before the first.
  for (int id : {kSizeEdit[0], kSizeEdit[1], kSizeEdit[2], kSizeSecondEdit[0], kSizeFirstEdit[0], kSizeSecondEdit[1],
                 kSizeFirstEdit[1], kSizeSecondEdit[2], kSizeFirstEdit[2]}) {
    CWnd* edit = GetDlgItem(id);
    if (edit && previous) edit->SetWindowPos(previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = edit;
  }
  for (int axis = 0; axis < 3; ++axis) {
    mvcDoubleSpinCtrl& spin = m_spins[axis];
    spin.SubclassDlgItem(kSizeSpin[axis], this);
    spin.SetTarget(GetDlgItem(kSizeEdit[axis]));
    spin.SetBuddy(GetDlgItem(kSizeEdit[axis]));
    spin.m_dStep = 0.01;
    spin.m_dMin = 0;
    spin.m_dMax = std::numeric_limits<double>::max();
    spin.m_dValue = 0;
  }
  m_toolTip.Create(this);
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kStockTipColour);
  for (auto& [id, edit] : m_edits) m_toolTip.AddTool(edit.get(), u"");
  ArrangeControls(true);
  return TRUE;
}

void SpecificSizeDialog::SetSizeText(int editId, double value) {
  iSetEditText(editId, FormatNumber(0, value, 2));
  iShowLengthTip(editId, value);
}

// Renews the tip only when the value or the unit differs from what it shows. The unit is part of
// the test because a switch from one unit to another changes the text while the value stays equal.
void SpecificSizeDialog::iShowLengthTip(int editId, double value) {
  CWnd* edit = GetDlgItem(editId);
  if (!edit || !m_toolTip.GetSafeHwnd()) return;
  const CString unit = UnitSymbol(0);
  const auto shown = m_tips.find(editId);
  if (shown != m_tips.end() && shown->second.value == value && shown->second.unit == unit) return;
  m_toolTip.UpdateTipText(LengthTipText(value).GetString(), edit);
  m_tips[editId] = ShownTip{value, unit};
}

// Writes the texts first and works out the minimums last, since iUpdateSpinMinimums reads the
// fields and not these numbers. The margin fields should hold their new texts before this call, or
// the minimums follow the old ones.
void SpecificSizeDialog::SetSizes(const mvuVec3d& sizes) {
  const double values[3] = {sizes.X(), sizes.Y(), sizes.Z()};
  for (int axis = 0; axis < 3; ++axis) {
    SetSizeText(kSizeEdit[axis], values[axis]);
    m_spins[axis].m_dValue = values[axis];
  }
  iUpdateSpinMinimums();
}

void SpecificSizeDialog::iUpdateSpinMinimums() {
  // The spin cannot shrink the stock below the body's own extent: size less both margins.
  // Read without telling: the fields were just written, and a text being typed is told when committed.
  const auto shown = [this](int editId) {
    CString text;
    if (CWnd* edit = GetDlgItem(editId)) edit->GetWindowText(text);
    double value = 0.0;
    return ReadsAsBoxNumber(text, kTypedAmountRange, ShownUnitOf(0), value) ? value : 0.0;
  };
  for (int axis = 0; axis < 3; ++axis) {
    // A size of 120 with margins of 10 and 5 gives a minimum of 105. A field that does not read as
    // a length counts as 0.
    m_spins[axis].m_dMin = shown(kSizeEdit[axis]) - shown(kSizeFirstEdit[axis]) - shown(kSizeSecondEdit[axis]);
    m_spins[axis].m_dMax = std::numeric_limits<double>::max();
  }
}

void SpecificSizeDialog::ArrangeControls(bool resize) {
  const int bottom = iArrange(kSizeLabel, kSizeHeading, kSizeFirstLabel, kSizeFirstEdit, kSizeSecondLabel,
                              kSizeSecondEdit, true);
  if (!resize) return;
  CRect r;
  GetWindowRect(&r);
  SetWindowPos(nullptr, 0, 0, r.Width(), bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SpecificSizeDialog::iCommit(int editId) {
  const EditRole role = RoleOf(editId, kSizeFirstEdit, kSizeSecondEdit, kSizeEdit);
  if (role.axis < 0 || !iTakeCommit(editId)) return;
  StockDialog* stock = iStockDialog();
  if (role.side == 2) {
    // The spin keeps its own number, so a typed size has to be copied into it; this happens before
    // the owner is told, so a SetSizes call in answer has the last word.
    m_spins[role.axis].m_dValue = GetValue(editId);
    if (stock) stock->SizeValuesChanged(1, 0);
  } else if (stock) {
    if (role.side == 0)
      stock->MarginsAChanged();
    else
      stock->MarginsBChanged();
  }
}

BOOL SpecificSizeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == EN_KILLFOCUS && m_edits.count(LOWORD(wParam))) {
    iCommit(LOWORD(wParam));
    return TRUE;
  }
  return StockSizeDialogBase::OnCommand(wParam, lParam);
}

LRESULT SpecificSizeDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  const HWND edit = CommittedEdit(wParam, lParam);
  const int id = edit ? ::GetDlgCtrlID(edit) : 0;
  if (wParam) {
    const double value = *reinterpret_cast<const double*>(wParam);
    ::SetWindowTextW(edit, FormatNumber(0, value, 2).GetString());
    // Gets the exact value, while the field holds only the formatted one.
    iShowLengthTip(id, value);
  }
  iCommit(id);
  return 0;
}

LRESULT SpecificSizeDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  Balloon(lParam, 3193);
  return 0;
}

void SpecificSizeDialog::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
  // Comes after the base class has passed the scroll message on, so the minimums are taken from
  // the fields as they stand after the step.
  iUpdateSpinMinimums();
}

void SpecificSizeDialog::OnSize(UINT, int, int) {
  if (GetDlgItem(kSizeHeading)) ArrangeControls(false);
}

}  // namespace Weldment
