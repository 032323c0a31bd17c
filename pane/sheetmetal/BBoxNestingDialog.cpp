// The nesting box.
#include "sheetmetal/BBoxNestingDialog.h"

#include <algorithm>

#include "PaneControls.h"
#include "mvcDPIScaling.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/EditControl.h"

namespace Weldment {

namespace {
// Turns clicks and typed numbers into events and shows the values and results it is given.
// OnCommand and the edits' own messages lead to iOptionClicked for the options and to iCommit for
// the distances, which raise the events; whoever listens reads the distances back and sets the
// result texts. m_iOption holds the option last chosen by a click and decides whether a further
// click counts as a change. The controls exist once OnInitDialog has attached them, so values are
// set after CreateBox. ArrangeControls places everything from the current width and runs again on
// each resize.
constexpr int kGroup = 3446;
constexpr int kOption0 = 3447;
constexpr int kOption1 = 3448;
constexpr int kOption2 = 3449;
constexpr int kFirstEdit = 3341;
constexpr int kSecondEdit = 3343;
constexpr int kPreview = 3344;

// Lets the layout keep the height each control already has and set just its place and width.
int NestingHeightOf(const CWnd& wnd) {
  CRect r;
  wnd.GetWindowRect(&r);
  return r.Height();
}
}  // namespace

IMPLEMENT_DYNAMIC(BBoxNestingDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(BBoxNestingDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &BBoxNestingDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &BBoxNestingDialog::OnCharRefused)
ON_WM_SIZE()
END_MESSAGE_MAP()

BBoxNestingDialog::BBoxNestingDialog(HINSTANCE resources) : m_hResources(resources) {}

BBoxNestingDialog::~BBoxNestingDialog() = default;

BOOL BBoxNestingDialog::CreateBox(CWnd* parent) { return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent); }

// Attaches the controls first, then fills in texts and number settings, and lays out last, so that
// the box is fitted around controls that are already in place.
BOOL BBoxNestingDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_group.SubclassDlgItem(kGroup, this);
  m_option0.SubclassDlgItem(kOption0, this);
  m_option1.SubclassDlgItem(kOption1, this);
  m_option2.SubclassDlgItem(kOption2, this);
  m_label.SubclassDlgItem(3339, this);
  m_firstLabel.SubclassDlgItem(3340, this);
  m_first.SubclassDlgItem(kFirstEdit, this);
  m_firstSpin.SubclassDlgItem(3349, this);
  m_secondLabel.SubclassDlgItem(3342, this);
  m_second.SubclassDlgItem(kSecondEdit, this);
  m_secondSpin.SubclassDlgItem(3350, this);
  m_preview.SubclassDlgItem(kPreview, this);
  m_use.SubclassDlgItem(3346, this);
  m_parts.SubclassDlgItem(3345, this);
  m_sheets.SubclassDlgItem(3347, this);
  SetWindowText(PaneText(m_hResources, 3364));
  // The preview caption has to be set before the loop below, which copies the window text of each
  // button into SetText.
  m_preview.SetWindowText(PaneText(m_hResources, 3365));
  for (CWnd* control : std::initializer_list<CWnd*>{&m_label, &m_firstLabel, &m_first, &m_secondLabel, &m_second,
                                                    &m_preview, &m_use, &m_parts, &m_sheets, &m_group, &m_option0,
                                                    &m_option1, &m_option2})
    AddControl(control);
  for (mvcBaseButton* button : {&m_group, &m_option0, &m_option1, &m_option2, &m_preview}) {
    CString text;
    button->GetWindowText(text);
    button->SetText(text);
  }
  for (mvcStatic* label : {&m_label, &m_firstLabel, &m_secondLabel, &m_use, &m_parts, &m_sheets}) {
    CString text;
    label->GetWindowText(text);
    label->SetText(text);
  }
  // The box starts on option 2 with the group unchecked. The marks and m_iOption are set directly,
  // so no event is raised while the box is being made.
  iMarks(2);
  m_iOption = 2;
  // Both distances run from 0 to 100 in steps of 0.1 until SetSpinStep gives another step. Each
  // spin is tied to its own edit.
  for (auto [spin, edit] : {std::pair{&m_firstSpin, &m_first}, std::pair{&m_secondSpin, &m_second}}) {
    spin->m_dMin = 0.0;
    spin->m_dMax = 100.0;
    spin->m_dValue = 0.0;
    spin->m_dStep = 0.1;
    spin->SetTarget(edit);
    spin->SetBuddy(edit);
    edit->SetNumberMode(true, true);
    edit->SetValidate(true);
  }
  ArrangeControls();
  FitToChildren();
  return TRUE;
}

void BBoxNestingDialog::SetSpinStep(double step) {
  m_firstSpin.m_dStep = step;
  m_secondSpin.m_dStep = step;
}

// The edit gets the formatted number with its unit, while the spin gets the number itself, so a
// later step starts from the exact distance and not from the displayed one. No changed event is
// raised, so a handler of that event can call this.
void BBoxNestingDialog::SetFirstDistance(double distance) {
  m_first.SetWindowText(FormatNumber(12, distance, 2) + u" " + UnitSymbol(0));
  m_firstSpin.m_dValue = distance;
}

void BBoxNestingDialog::SetSecondDistance(double distance) {
  m_second.SetWindowText(FormatNumber(12, distance, 2) + u" " + UnitSymbol(0));
  m_secondSpin.m_dValue = distance;
}

// The unit symbol goes along because the setter writes it behind the number, and the same text
// must read back.
double BBoxNestingDialog::GetFirstDistance() const { return ReadBoxNumber(&m_first, kTypedAmountRange, UnitSymbol(0)); }

double BBoxNestingDialog::GetSecondDistance() const {
  return ReadBoxNumber(&m_second, kTypedAmountRange, UnitSymbol(0));
}

// A percentage is shown when the use is not negative and the parts per sheet are not -1; otherwise
// text 3374 takes its place. A use of 0 still counts as a value: 0 with 4 parts shows a
// percentage, 85 with -1 parts does not.
void BBoxNestingDialog::SetMaterialUseText(double use, int partsPerSheet) {
  CString text = PaneText(m_hResources, 3366);
  if (use >= 0 && partsPerSheet != -1)
    text += FormatNumber(12, use, 2) + u" %";
  else
    text += u" " + PaneText(m_hResources, 3374);
  m_use.SetText(text);
}

// Zero or fewer parts per sheet shows text 3374 instead of a number. The bracket is added when the
// last sheet holds parts: 12 and 5 show 12 followed by a bracket with 5, while 12 and 0 show just
// 12.
void BBoxNestingDialog::SetPartsPerSheetText(int partsPerSheet, int lastSheetParts) {
  CString text = PaneText(m_hResources, 3367);
  if (partsPerSheet <= 0) {
    text += u" " + PaneText(m_hResources, 3374);
  } else {
    CString count;
    count.Format(u"%d", partsPerSheet);
    text += count;
    if (lastSheetParts > 0) {
      count.Format(u"%d", lastSheetParts);
      text += u"  (" + PaneText(m_hResources, 3376) + count + u")";
    }
  }
  m_parts.SetText(text);
}

void BBoxNestingDialog::SetSheetCountText(int sheets) {
  CString text = PaneText(m_hResources, 3368);
  if (sheets <= 0) {
    text += u" " + PaneText(m_hResources, 3374);
  } else {
    CString count;
    count.Format(u"%d", sheets);
    text += count;
  }
  m_sheets.SetText(text);
}

// Options 0 and 1 belong to the group, so either of them checks the group button too. Any other
// value, -1 included, is shown as option 2. This sets the marks alone: it raises no event and
// leaves m_iOption as it is.
void BBoxNestingDialog::iMarks(int option) {
  const bool grouped = option == 0 || option == 1;
  m_group.SetCheck(grouped ? BST_CHECKED : BST_UNCHECKED);
  m_option0.SetCheck(option == 0 ? BST_CHECKED : BST_UNCHECKED);
  m_option1.SetCheck(option == 1 ? BST_CHECKED : BST_UNCHECKED);
  m_option2.SetCheck(grouped ? BST_UNCHECKED : BST_CHECKED);
}

void BBoxNestingDialog::SetOption(int option) { iMarks(option); }

// An event is raised when the option really changes, and m_iOption is set before it, so a handler
// that calls GetOption sees the new option. The marks are set even when nothing changed, since the
// click may have altered the button's own mark.
void BBoxNestingDialog::iOptionClicked(int id) {
  switch (id) {
    case kGroup:
      // Choosing the group from option 2 lands on option 0, but raises OptionGroupChosen and not
      // Option0Chosen; a listener interested in option 0 needs both.
      if (m_iOption == 2) {
        iMarks(0);
        m_iOption = 0;
        OptionGroupChosen();
      } else {
        // The marks always show the option the body keeps.
        iMarks(m_iOption);
      }
      break;
    case kOption0:
      iMarks(0);
      if (m_iOption != 0) {
        m_iOption = 0;
        Option0Chosen();
      }
      break;
    case kOption1:
      iMarks(1);
      if (m_iOption != 1) {
        m_iOption = 1;
        Option1Chosen();
      }
      break;
    case kOption2:
      iMarks(2);
      if (m_iOption != 2) {
        m_iOption = 2;
        Option2Chosen();
      }
      break;
    default:
      break;
  }
}

bool BBoxNestingDialog::IsFocusAtEnd(bool backward) const {
  const HWND focus = ::GetFocus();
  // The first edit is the first place to type in this box, so going backwards from it leaves the
  // box and going forwards does not.
  if (focus == m_first.GetSafeHwnd()) return backward;
  if (focus == m_second.GetSafeHwnd()) return true;
  return false;
}

void BBoxNestingDialog::FocusBox() {
  SetFocus();
  SendMessage(WM_NEXTDLGCTL, 1, 0);
}

void BBoxNestingDialog::FocusBoxPrevious() {
  SetFocus();
  SendMessage(WM_NEXTDLGCTL, 0, 0);
}

// The event comes before the spin is updated because its handler may rewrite the text, and the
// spin must follow the final text. After typing 12.5 with a step of 0.1 the spin continues from
// 12.5. Text that does not read as a number leaves the spin at its earlier value.
void BBoxNestingDialog::iCommit(int editId) {
  if (editId != kFirstEdit && editId != kSecondEdit) return;
  const bool first = editId == kFirstEdit;
  if (first)
    FirstDistanceChanged();
  else
    SecondDistanceChanged();
  // The spin steps on from what the field shows now; a refused text was told by the handler already.
  CString text;
  (first ? m_first : m_second).GetWindowText(text);
  double shown = 0.0;
  if (ReadsAsBoxNumber(text, kTypedAmountRange, UnitSymbol(0), shown)) (first ? m_firstSpin : m_secondSpin).m_dValue = shown;
}

BOOL BBoxNestingDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED && (id == kGroup || id == kOption0 || id == kOption1 || id == kOption2)) {
    iOptionClicked(id);
    return TRUE;
  }
  if (code == BN_CLICKED && id == kPreview) {
    PreviewRequested();
    return TRUE;
  }
  // Leaving an edit commits it even when its text was not touched, so a handler of the changed
  // events must cope with an unchanged value.
  if (code == EN_KILLFOCUS && (id == kFirstEdit || id == kSecondEdit)) {
    iCommit(id);
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

LRESULT BBoxNestingDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  const HWND edit = CommittedEdit(wParam, lParam);
  if (!edit) return 0;
  // wParam may point to the new number. It is written into the edit before the commit, because the
  // handlers read the distance from the edit's text. With a null wParam the text already there is
  // committed.
  if (wParam) ::SetWindowTextW(edit, FormatNumber(0, *reinterpret_cast<const double*>(wParam), 2).GetString());
  iCommit(::GetDlgCtrlID(edit));
  return 0;
}

LRESULT BBoxNestingDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3081);
  return 0;
}

void BBoxNestingDialog::ArrangeControls() {
  // m_sheets is the last control OnInitDialog attaches, so its window shows that the others are
  // there too. A size message can arrive before that.
  if (!m_sheets.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - 2 * g;
  int y = GetHeaderHeight() + g;
  // The group button is as wide as its text plus two gaps and its own height, but no wider than
  // the box.
  const int groupWidth = std::min(width, MeasureWindowText(&m_group).cx + 2 * g + NestingHeightOf(m_group));
  m_group.SetWindowPos(nullptr, g, y, groupWidth, NestingHeightOf(m_group), SWP_NOZORDER | SWP_NOACTIVATE);
  y += NestingHeightOf(m_group) + 5;
  for (mvcBaseButton* option : {&m_option0, &m_option1}) {
    // Options 0 and 1 are indented under the group and still end at the common right edge: with a
    // gap of 5 and a width of 290 they start at 30 and are 265 wide, ending at 295 like the full
    // rows.
    option->SetWindowPos(nullptr, 6 * g, y, width - 5 * g, NestingHeightOf(*option), SWP_NOZORDER | SWP_NOACTIVATE);
    y += NestingHeightOf(*option) + 5;
  }
  m_option2.SetWindowPos(nullptr, g, y, width, NestingHeightOf(m_option2), SWP_NOZORDER | SWP_NOACTIVATE);
  y += NestingHeightOf(m_option2) + g;
  m_label.SetWindowPos(nullptr, g, y, width, NestingHeightOf(m_label), SWP_NOZORDER | SWP_NOACTIVATE);
  y += NestingHeightOf(m_label) + g;
  // One row: a label, its edit and spin, then the second label, edit and spin.
  const int editHeight = NestingHeightOf(m_first);
  const int spin = 3 * g;
  // Both labels get the width of the longer one, so that the two halves of the row match.
  const int labelWidth = std::max(m_firstLabel.GetTextWidth(), m_secondLabel.GetTextWidth());
  // The edits share what the labels, the spins and three gaps leave. With a width of 290, labels
  // of 40, spins of 15 and a gap of 5, (290 - 80 - 30 - 15) / 2 gives 82. The floor of one gap
  // keeps the width positive in a very narrow box.
  const int editWidth = std::max(g, (width - 2 * labelWidth - 2 * spin - 3 * g) / 2);
  int x = g;
  m_firstLabel.SetWindowPos(nullptr, x, y + 2, labelWidth, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  x += labelWidth + g / 2;
  m_first.SetWindowPos(nullptr, x, y, editWidth, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  x += editWidth;
  m_firstSpin.SetWindowPos(nullptr, x, y, spin, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  x += spin + 2 * g;
  m_secondLabel.SetWindowPos(nullptr, x, y + 2, labelWidth, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  x += labelWidth + g / 2;
  m_second.SetWindowPos(nullptr, x, y, editWidth, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  x += editWidth;
  m_secondSpin.SetWindowPos(nullptr, x, y, spin, editHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  y += editHeight + 2 * g;
  m_preview.SetWindowPos(nullptr, g, y, width, NestingHeightOf(m_preview), SWP_NOZORDER | SWP_NOACTIVATE);
  y += NestingHeightOf(m_preview) + 2 * g;
  for (mvcStatic* result : {&m_use, &m_parts, &m_sheets}) {
    result->SetWindowPos(nullptr, g, y, width, NestingHeightOf(*result), SWP_NOZORDER | SWP_NOACTIVATE);
    y += NestingHeightOf(*result) + 2 * g;
  }
  Invalidate();
}

void BBoxNestingDialog::OnSize(UINT nType, int cx, int cy) {
  // The base class handles the new size first; the controls are then placed from the resulting
  // client area.
  mvcGroupBox::OnSize(nType, cx, cy);
  ArrangeControls();
}

}  // namespace Weldment
