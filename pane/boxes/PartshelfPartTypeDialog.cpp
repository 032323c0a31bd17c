// The Partshelf parts box of the multiple-selection page.
#include "boxes/PartshelfPartTypeDialog.h"

#include <algorithm>

#include "PaneControls.h"
#include "PaneServices.h"
#include "mvcDPIScaling.h"
#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"

namespace Weldment {

namespace {
// Runs the parts box: it fills a task list from the component items, lays out the controls below
// it and turns user actions into delegate calls for the owner. A list index is used directly as an
// index into `m_parts`, so both must keep the same order. Selections made by the user and by code
// raise the same event with different flags. Cost edits pass through one commit step that compares
// the field with the last committed text. Controls are attached in `OnInitDialog`, and the list
// can be filled only after that.
constexpr int kListOption1 = 3399;
constexpr int kListOption2 = 3400;
constexpr int kPartshelfExclude = 3182;
constexpr int kPartshelfInclude = 3183;
constexpr int kPartshelfCostCaption = 3186;
constexpr int kPartshelfCostUnit = 3187;
constexpr int kPartshelfCostReset = 3327;
constexpr int kPartshelfPicture = 3180;
constexpr int kPartshelfTypeCaption = 3184;
constexpr int kPartshelfTypeCombo = 3185;
constexpr int kPartshelfRadioGlyph = 18;
}  // namespace

IMPLEMENT_DYNAMIC(PartshelfPartTypeDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(PartshelfPartTypeDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &PartshelfPartTypeDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &PartshelfPartTypeDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

PartshelfPartTypeDialog::PartshelfPartTypeDialog(HINSTANCE resources)
    : m_hResources(resources), m_list(TaskListBox::kComponentMode) {}

// The subscription holds a plain pointer to this dialog, so it is taken back before the members
// are destroyed.
PartshelfPartTypeDialog::~PartshelfPartTypeDialog() {
  m_list.SelectionChanged -= std::make_pair(this, &PartshelfPartTypeDialog::iListSelectionChanged);
}

BOOL PartshelfPartTypeDialog::CreateBox(CWnd* parent) {
  return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent);
}

BOOL PartshelfPartTypeDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_list.SubclassDlgItem(kPartList, this);
  m_list.SelectionChanged += std::make_pair(this, &PartshelfPartTypeDialog::iListSelectionChanged);
  for (int id : {kListOption1, kListOption2, kPartshelfExclude, kPartshelfInclude}) {
    m_buttons[id] = std::make_unique<mvcBaseButton>();
    m_buttons[id]->SubclassDlgItem(id, this);
  }
  for (int id : {kPartshelfCostCaption, kPartshelfCostUnit}) {
    m_statics[id] = std::make_unique<mvcStatic>();
    m_statics[id]->SubclassDlgItem(id, this);
  }
  m_costEdit.SubclassDlgItem(kCostEdit, this);
  m_reset.SubclassDlgItem(kPartshelfCostReset, this);
  m_typeCombo.SubclassDlgItem(kPartshelfTypeCombo, this);

  CString text;
  // The captions come from the dialog template: each is read from the window and handed back
  // through the control's own `SetText`.
  for (int id : {kPartshelfExclude, kPartshelfInclude}) {
    m_buttons[id]->GetWindowText(text);
    m_buttons[id]->SetText(text);
  }
  m_statics[kPartshelfCostCaption]->GetWindowText(text);
  m_statics[kPartshelfCostCaption]->SetText(text);
  ShowItem(this, kPartshelfTypeCaption, false);
  m_costEdit.SetWindowText(u"0.0");
  SetWindowText(PaneText(m_hResources, 3362));
  ShowItem(this, kPartshelfPicture, false);
  ShowItem(this, kPartshelfTypeCombo, false);

  AddControl(m_buttons[kPartshelfExclude].get());
  AddControl(m_buttons[kPartshelfInclude].get());
  AddControl(&m_list);
  AddControl(m_statics[kPartshelfCostCaption].get());
  AddControl(&m_costEdit);
  AddControl(m_statics[kPartshelfCostUnit].get());
  for (int id : {kPartshelfCostCaption, kCostEdit, kPartshelfCostUnit, kPartshelfCostReset}) ShowItem(this, id, true);

  m_costEdit.SetValidate(true);
  m_costEdit.SetNumberMode(true, true);
  CString symbol = UnitSymbol(7);
  // A currency is needed for the first display only. `ShowCost` later leaves the unit text as it
  // is when no symbol is available.
  if (symbol.IsEmpty()) symbol = u"USD";
  m_statics[kPartshelfCostUnit]->SetText(symbol + u"/" + PaneText(m_hResources, 3356));
  // Placing the button behind the unit label in the Z order also puts it after the label in the
  // tab order.
  m_reset.SetWindowPos(m_statics[kPartshelfCostUnit].get(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  m_reset.SetImage(GetResourceImage(u"ResetImage"), kButtonBack);
  m_toolTip.Create(this);
  // Setting a maximum width, however large, is what makes a tooltip control honour line breaks in
  // its text.
  m_toolTip.SetMaxTipWidth(0xFFFFFF);
  m_toolTip.Activate(TRUE);
  m_toolTip.SetTipBkColor(kResetTipColour);
  m_toolTip.AddTool(&m_reset, PaneText(m_hResources, 3315).GetString());
  m_reset.SetToolTip(&m_toolTip);
  // Stays disabled until the owner calls `EnableReset(true)`.
  m_reset.EnableWindow(FALSE);

  m_buttons[kListOption1]->ShowWindow(SW_SHOW);
  m_buttons[kListOption2]->ShowWindow(SW_SHOW);
  for (int id : {kListOption1, kListOption2}) {
    m_buttons[id]->GetWindowText(text);
    m_buttons[id]->SetText(text);
  }
  // The second mode starts as the chosen one. Both radios are then hidden, and `UpdateLayout`
  // reserves a row for them only while both are visible.
  m_buttons[kListOption1]->SetCheck(BST_UNCHECKED);
  m_buttons[kListOption2]->SetCheck(BST_CHECKED);
  m_buttons[kListOption1]->ShowWindow(SW_HIDE);
  m_buttons[kListOption2]->ShowWindow(SW_HIDE);
  UpdateLayout();
  FitToChildren();
  return TRUE;
}

void PartshelfPartTypeDialog::SetParts(const std::vector<ComponentItem>& parts) {
  m_parts = parts;
  FillList();
}

// Rebuilds the rows from `m_parts` and puts selection and scrolling back. Without a list window it
// does nothing: parts set that early stay in `m_parts` until a later call shows them.
void PartshelfPartTypeDialog::FillList() {
  if (!m_list.m_hWnd) return;
  // Must be read before `Clear`, which drops the rows together with their selection. The selection
  // is restored by position, not by name.
  const std::vector<int> selected = m_list.GetSelectedIndices();
  m_list.Clear();
  for (const ComponentItem& part : m_parts) m_list.AddItem(part.name, part.excluded ? kKindExcluded : kKindPartshelf);
  m_list.UpdateHorizontalExtent();
  for (int index : selected)
    if (index < m_list.GetCount()) m_list.SetSel(index, TRUE);
  // `Clear` has saved the top row from before the refill. With every row selected, the scroll
  // position is not restored.
  if (static_cast<int>(selected.size()) != m_list.GetCount()) m_list.SetTopIndex(m_list.GetSavedTop());
}

std::vector<ModelInterface*> PartshelfPartTypeDialog::GetSelectedParts() const {
  std::vector<ModelInterface*> parts;
  // The range check covers list rows that have no counterpart in `m_parts`.
  for (int index : m_list.GetSelectedIndices())
    if (index < static_cast<int>(m_parts.size())) parts.push_back(m_parts[index].model);
  return parts;
}

void PartshelfPartTypeDialog::ClearSelection() { m_list.SelectNone(); }

// Replaces the selection with the given parts. Parts that are not in the box are skipped, and the
// event is raised once at the end, or not at all when none was found.
void PartshelfPartTypeDialog::SelectParts(const std::vector<ModelInterface*>& parts) {
  m_list.SelectNone();
  bool any = false;
  for (ModelInterface* part : parts) {
    const auto it = std::find_if(m_parts.begin(), m_parts.end(), [&](const ComponentItem& item) { return item.model == part; });
    if (it == m_parts.end() || !m_list.m_hWnd) continue;
    m_list.SetSel(static_cast<int>(it - m_parts.begin()), TRUE);
    any = true;
  }
  // Selecting through `SetSel` sends no LBN_SELCHANGE, so the event is raised by hand. Both flags
  // are false, unlike for a click by the user, which asks for highlighting and for clearing the
  // other box.
  if (any) SelectionChanged(false, false);
}

// Adds the first part of that name, ignoring case, to the present selection; rows already selected
// stay selected.
void PartshelfPartTypeDialog::SelectByName(const CString& name) {
  const auto it = std::find_if(m_parts.begin(), m_parts.end(),
                               [&](const ComponentItem& item) { return item.name.CompareNoCase(name) == 0; });
  if (it == m_parts.end() || !m_list.m_hWnd) return;
  m_list.SetSel(static_cast<int>(it - m_parts.begin()), TRUE);
  SelectionChanged(false, false);
}

void PartshelfPartTypeDialog::ClearSelectionAndDisable() {
  m_list.SelectNone();
  EnableItem(this, kPartshelfInclude, false);
  EnableItem(this, kPartshelfExclude, false);
}

void PartshelfPartTypeDialog::ShowCost(double value, bool mixed) {
  if (!m_costEdit.m_hWnd) return;
  // The shown text is recorded as committed as well, so leaving the field untouched does not count
  // as an edit. This holds for "***" too.
  m_strCommittedCost = mixed ? CString(u"***") : FormatNumber(12, value, 2);
  m_costEdit.SetWindowText(m_strCommittedCost);
  const CString symbol = UnitSymbol(7);
  if (!symbol.IsEmpty()) m_statics[kPartshelfCostUnit]->SetText(symbol + u"/" + PaneText(m_hResources, 3356));
  UpdateLayout();
}

double PartshelfPartTypeDialog::GetCost() const { return ReadBoxNumber(&m_costEdit, kTypedAmountRange); }

void PartshelfPartTypeDialog::iListSelectionChanged() { SelectionChanged(true, true); }

// Reached both when the field loses focus and when the edit reports a committed value. Whichever
// comes second finds the text unchanged and returns, so one edit raises `CostChanged` once.
void PartshelfPartTypeDialog::iCommitCost() {
  CString text;
  m_costEdit.GetWindowText(text);
  if (text.CompareNoCase(m_strCommittedCost) == 0) return;
  // Recorded before the event, so a handler that commits again or calls `ShowCost` works from the
  // new text.
  m_strCommittedCost = text;
  CostChanged();
}

BOOL PartshelfPartTypeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == kHeaderCheck) {
    // The base class handles the click first; the check state read next is the one used for the
    // list, the cost field, the expansion and the event.
    mvcGroupBox::OnCommand(wParam, lParam);
    const bool on = IsChecked();
    m_list.EnableWindow(on ? TRUE : FALSE);
    m_costEdit.EnableWindow(on ? TRUE : FALSE);
    SetExpanded(on);
    ProcessingToggled(on);
    return TRUE;
  }
  if (id == kCostEdit && code == EN_KILLFOCUS) {
    iCommitCost();
    return TRUE;
  }
  if (id == kPartshelfTypeCombo && code == CBN_SELCHANGE) {
    const int sel = m_typeCombo.GetCurSel();
    // `GetCurSel` gives -1 when nothing is chosen, and there is then no item data to read.
    if (sel >= 0)
      ComponentTypeChosen(static_cast<ComponentTypeEnum>(static_cast<INT_PTR>(m_typeCombo.GetItemData(sel))), true);
    return TRUE;
  }
  if (code != BN_CLICKED) return mvcGroupBox::OnCommand(wParam, lParam);
  switch (id) {
    case kPartshelfExclude:
    case kPartshelfInclude:
      // With nothing selected the click is consumed without an event. The argument is true for
      // excluding and false for including.
      if (m_list.GetSelCount() > 0) ExclusionRequested(id == kPartshelfExclude);
      return TRUE;
    case kPartshelfCostReset: CostReset(); return TRUE;
    case kListOption1: Mode1Chosen(); return TRUE;
    case kListOption2: Mode2Chosen(); return TRUE;
    default: return mvcGroupBox::OnCommand(wParam, lParam);
  }
}

// The message can come from other edits, so the sender is compared with the cost field first.
LRESULT PartshelfPartTypeDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  if (CommittedEdit(wParam, lParam) == m_costEdit.m_hWnd) iCommitCost();
  return 0;
}

LRESULT PartshelfPartTypeDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3187);
  return 0;
}

// Places the controls from top to bottom and fits the box height to the cost field, its lowest
// reference. Changing the height sends WM_SIZE, which leads back here through `OnSize`; the limits
// for shrinking and growing are chosen so that this settles.
void PartshelfPartTypeDialog::UpdateLayout() {
  // A size message can arrive before the controls are attached. The reset button is attached after
  // the other controls placed here, so its window implies theirs.
  if (!m_reset.m_hWnd) return;
  const int gap = mvcScaleX(5);
  auto S = [](int pixels) { return mvcScaleX(pixels); };  // distances given at 96 DPI
  const int h = mvcGetButtonSize();
  CRect client;
  GetClientRect(&client);
  const int W = client.Width();
  const int top = GetHeaderHeight();
  const int lastId = kCostEdit;
  const CRect last = ItemRect(this, lastId);
  // Too tall: shrink and leave the placing to the pass started by the resize. At 96 DPI with the
  // field ending at 300, a height of 310 exceeds 309 and becomes 305, which no longer exceeds the
  // limit.
  if (client.bottom > last.bottom + S(9)) {
    SetWindowPos(nullptr, 0, 0, W, last.bottom + gap, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  int listTop = top + S(9);
  if (m_buttons[kListOption1]->IsWindowVisible() && m_buttons[kListOption2]->IsWindowVisible()) {
    const int radioHeight = ItemRect(this, kListOption1).Height();
    PlaceItem(this, kListOption1, S(9), top + S(9), MeasureWindowText(m_buttons[kListOption1].get()).cx + S(5) + S(kPartshelfRadioGlyph),
              radioHeight);
    PlaceItem(this, kListOption2, S(160), top + S(9), MeasureWindowText(m_buttons[kListOption2].get()).cx + S(kPartshelfRadioGlyph),
              radioHeight);
    // Visible radios push the list down from 9 to 42 pixels below the header.
    listTop = top + S(42);
  }
  PlaceItem(this, kPartList, S(9), listTop, W - S(18), S(100));
  // Two buttons side by side with margins and a gap of 9. For a width of 300 `half` is 145: the
  // first spans 9 to 145, the second 154 to 291.
  const int half = (W - S(9)) / 2;
  int y = listTop + S(109);
  const int buttonHeight = ItemRect(this, kPartshelfExclude).Height();
  PlaceItem(this, kPartshelfExclude, S(9), y, half - S(9), buttonHeight);
  PlaceItem(this, kPartshelfInclude, half + S(9), y, W - half - S(18), buttonHeight);
  y += buttonHeight;
  {
    y += S(9);
    const int captionHeight = ItemRect(this, kPartshelfCostCaption).Height();
    PlaceItem(this, kPartshelfCostCaption, S(9), y, W - S(18), captionHeight);
    y += captionHeight + S(9);
    const int labelWidth = m_statics[kPartshelfCostUnit]->GetTextWidth();
    // Right edge of the cost field, worked back from the right margin. With a width of 300, a gap
    // of 5, a label of 50 and a button of 24 it is 202: the label spans 207 to 257, the button 262
    // to 286, and the third gap ends at 291.
    const int R = W - S(9) - 3 * gap - labelWidth - h;
    PlaceItem(this, kCostEdit, S(9), y, R - S(9), ItemRect(this, kCostEdit).Height());
    PlaceItem(this, kPartshelfCostUnit, R + gap, y + m_statics[kPartshelfCostUnit]->GetTextHeight() / 4, labelWidth,
              m_statics[kPartshelfCostUnit]->GetTextHeight());
    PlaceItem(this, kPartshelfCostReset, R + 2 * gap + labelWidth, y, h, h);
    m_reset.Invalidate();
  }
  const CRect lastNow = ItemRect(this, lastId);
  // Grows only an expanded box; a collapsed one is meant to end above its controls.
  if (IsExpanded() && lastNow.bottom >= client.bottom)
    SetWindowPos(nullptr, 0, 0, W, lastNow.bottom + S(9), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PartshelfPartTypeDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  UpdateLayout();
}

// Mind the argument order: include comes first, although the exclude button stands first in the
// box.
void PartshelfPartTypeDialog::EnableInclusion(bool include, bool exclude) {
  EnableItem(this, kPartshelfInclude, include);
  EnableItem(this, kPartshelfExclude, exclude);
}

void PartshelfPartTypeDialog::EnableReset(bool on) {
  if (m_reset.m_hWnd) m_reset.EnableWindow(on ? TRUE : FALSE);
}

// The raw text, which may be "***" for differing costs; empty while the field has no window.
CString PartshelfPartTypeDialog::GetCostText() const {
  CString text;
  if (m_costEdit.m_hWnd) m_costEdit.GetWindowText(text);
  return text;
}

}  // namespace Weldment
