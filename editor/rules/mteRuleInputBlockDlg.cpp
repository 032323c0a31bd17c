// The stock allowance dialog of the machining rule page.
#include "mteRuleInputBlockDlg.h"

#include <vector>

#include "mteEditorServices.h"
#include "mvcDPIScaling.h"
#include "mteRuleCatalogue.h"
#include "mteRuleInputDlg.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/EditControl.h"
#include "ui/res/Resources.h"

namespace Weldment::Machining {

namespace {

// Edits three or six stock allowances and hands them to the owner page as one list. OnInitDialog
// splits the labelled text set beforehand into the edits, and for the cylinder hides and moves
// controls. Each edit is checked and reformatted when it loses the focus, with the last accepted
// text kept for putting back. OnOK checks the edits again, builds the plain list, passes it to the
// page and then asks the page to save. The mode and texts must be set before the dialog opens,
// because OnInitDialog reads them.
constexpr UINT kBlockCaptionText = 4509;
constexpr UINT kBlockCylinderCaptionText = 4513;
constexpr UINT kBlockNotSetText = 4454;
constexpr UINT kBlockCylinderNotSetText = 4501;
constexpr UINT kBlockRefusedCharText = 4162;

// The edits a mode uses, by index into the six.
const std::vector<int>& BlockEditsOfMode(int32_t mode) {
  // The order is also the order of the stored list and of the labels. A cylinder borrows edits 1,
  // 2 and 3 for +D, -L and +L, so a change here must be matched in OnInitDialog and
  // iLayOutCylinder.
  static const std::vector<int> block = {0, 1, 2, 3, 4, 5};
  static const std::vector<int> cylinder = {1, 2, 3};
  static const std::vector<int> none;
  return mode == 9 ? block : mode == 10 ? cylinder : none;
}

// Without a unit system a decimal comma is turned into a point and the leading number is read; a
// text with no leading number then gives 0.
double BlockReadNumber(const CString& text) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (units) return units->ParseNumber(text);
  CString point = text;
  mvuCommaToPoint(point);
  return std::strtod(point.ToUtf8().c_str(), nullptr);
}

}  // namespace

IMPLEMENT_DYNAMIC(mteRuleInputBlockDlg, CDialog)

BEGIN_MESSAGE_MAP(mteRuleInputBlockDlg, CDialog)
ON_MESSAGE(mteRuleInputBlockDlg::kCharRefusedMessage, &mteRuleInputBlockDlg::OnCharRefused)
END_MESSAGE_MAP()

mteRuleInputBlockDlg::mteRuleInputBlockDlg(CWnd* pOwnerPage, HINSTANCE hResources, HINSTANCE /*hSecondModule*/)
    : CDialog(kDialogId, pOwnerPage), m_hResources(hResources) {}

mteRuleInputBlockDlg::~mteRuleInputBlockDlg() = default;

std::optional<mrv::res::DialogLayout> mteRuleInputBlockDlg::LoadLayout() const {
  return mrv::res::GetDialogLayout(m_hResources, MAKEINTRESOURCEW(kDialogId));
}

CString mteRuleInputBlockDlg::iText(UINT id) const { return mvuLoadString(m_hResources, id); }

// Three texts reading as 1.5, 2 and 0 give "1.50; 2.00; 0.00". An empty vector gives an empty
// list.
CString mteRuleInputBlockDlg::MakeStoredList(const std::vector<CString>& texts) {
  CString list;
  for (const CString& text : texts) {
    CString number;
    // Plain "." numbers: the engine reads each piece with "%lf", whatever the editor shows.
    number.Format(u"%.2f", BlockReadNumber(text));
    if (!list.IsEmpty()) list += u"; ";
    list += number;
  }
  return list;
}

// Works in place: the list is split, emptied and rebuilt, so an unknown mode or a wrong number of
// pieces leaves it empty. With a point as separator, mode 10 turns "1.00; 2.00; 3.00" into "+D:
// 1.00; -L: 2.00; +L: 3.00".
void mteRuleInputBlockDlg::FormatBlockText(CString& list) const {
  std::vector<CString> pieces;
  mvuSplitString(list, u";", pieces);
  list.Empty();
  static const char16_t* const blockLabels[] = {u"-X: ", u" +X:", u" -Y:", u" +Y:", u" -Z:", u" +Z:"};
  static const char16_t* const cylinderLabels[] = {u"+D: ", u" -L:", u" +L:"};
  const char16_t* const* labels = nullptr;
  size_t count = 0;
  if (m_mode == 9) {
    labels = blockLabels;
    count = 6;
  } else if (m_mode == 10) {
    labels = cylinderLabels;
    count = 3;
  }
  if (!labels || pieces.size() != count) return;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) list += u";";
    // Every piece is shown as the dialog shows numbers; an older stored piece with a unit or a decimal
    // comma reads the same.
    list += labels[i];
    // The first label already ends in a space; the others need one before the number.
    if (i > 0) list += u" ";
    list += mteRuleInputDlg::FormatNumberTwoDecimals(pieces[i]);
  }
}

BOOL mteRuleInputBlockDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_caption.SubclassDlgItem(kCaptionStatic, this);
  for (int i = 0; i < 6; ++i) {
    m_edits[i].SubclassDlgItem(kFirstEdit + i, this);
    m_labels[i].SubclassDlgItem(kFirstLabel + i, this);
    m_units[i].SubclassDlgItem(kUnitStatics[i], this);
  }
  if (m_mode == 9) {
    m_caption.SetWindowText(iText(kBlockCaptionText));
    iFillEdits(iText(kBlockNotSetText), BlockEditsOfMode(9));
  } else if (m_mode == 10) {
    m_caption.SetWindowText(iText(kBlockCylinderCaptionText));
    // The cylinder keeps edits 1 to 3, so the outer ones are hidden and the remaining labels get
    // the cylinder's texts.
    for (int i : {0, 4, 5}) {
      m_edits[i].ShowWindow(SW_HIDE);
      m_labels[i].ShowWindow(SW_HIDE);
      m_units[i].ShowWindow(SW_HIDE);
    }
    m_labels[1].SetWindowText(iText(4506));
    m_labels[2].SetWindowText(iText(4508));
    m_labels[3].SetWindowText(iText(4507));
    iFillEdits(iText(kBlockCylinderNotSetText), BlockEditsOfMode(10));
    iLayOutCylinder();
  }
  return TRUE;
}

// Text set by the dialog also becomes the text to fall back on, so m_accepted has to be updated
// together with the edit.
void mteRuleInputBlockDlg::iShowEdit(int index, const CString& text) {
  m_edits[index].SetWindowText(text);
  m_accepted[index] = text;
}

bool mteRuleInputBlockDlg::iAcceptEditText(int index) {
  mvcBaseEdit& edit = m_edits[index];
  if (!edit.m_hWnd) return true;
  CString text;
  edit.GetWindowText(text);
  if (mteRuleInputDlg::IsAcceptedNumberText(text, false, false)) return true;
  edit.SetWindowText(m_accepted[index]);
  edit.ShowBalloonTip(u"", iText(mteRuleInputDlg::kRefusedNumberText).GetString(), TTI_NONE);
  return false;
}

// Expects the labelled form made by FormatBlockText: " +X: 2.00" splits at the colon and its
// second part is shown. If the number of pieces differs from the number of edits nothing is
// filled, and a piece without exactly two parts leaves its own edit alone.
void mteRuleInputBlockDlg::iFillEdits(const CString& notSetText, const std::vector<int>& edits) {
  if (m_value == notSetText) {
    for (int i : edits) iShowEdit(i, mteRuleInputDlg::FormatNumberTwoDecimals(m_value));
  } else {
    std::vector<CString> pieces;
    mvuSplitString(m_value, u";", pieces);
    if (pieces.size() == edits.size()) {
      for (size_t k = 0; k < pieces.size(); ++k) {
        std::vector<CString> parts;
        mvuSplitString(pieces[k], u":", parts);
        if (parts.size() == 2) iShowEdit(edits[k], mteRuleInputDlg::FormatNumberTwoDecimals(parts[1]));
      }
    }
  }
  if (!m_unitText.IsEmpty()) {
    for (int i : edits) m_units[i].SetWindowText(m_unitText);
  }
  for (int i : edits) {
    m_edits[i].SetValidate(true);
    m_edits[i].SetNumberMode(true, true);
  }
}

void mteRuleInputBlockDlg::iLayOutCylinder() {
  SetWindowPos(nullptr, 0, 0, mvcScaleX(350), mvcScaleY(220), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // MoveWindow takes a child's position in the parent's client coordinates, so the screen
  // rectangle is converted first.
  auto rectOf = [this](CWnd& control) {
    CRect rect;
    control.GetWindowRect(&rect);
    ScreenToClient(&rect);
    return rect;
  };
  auto place = [](CWnd& control, const CRect& rect) {
    control.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
  };
  CRect caption = rectOf(m_caption);
  caption.OffsetRect(0, mvcScaleY(5));
  caption.bottom = caption.top + mvcScaleY(30);
  place(m_caption, caption);
  for (int row = 0; row < 3; ++row) {
    // Rows 0 to 2 are the controls 1 to 3 that stay visible in cylinder mode.
    const int i = row + 1;
    CRect label = rectOf(m_labels[i]);
    label.OffsetRect(-mvcScaleX(7), mvcScaleY(5));
    label.right = label.left + mvcScaleX(25);
    label.bottom = label.top + mvcScaleY(row == 0 ? 30 : 20);
    place(m_labels[i], label);
    CRect edit = rectOf(m_edits[i]);
    edit.OffsetRect(0, mvcScaleY(5));
    edit.bottom = edit.top + mvcScaleY(25);
    place(m_edits[i], edit);
    CRect unit = rectOf(m_units[i]);
    unit.OffsetRect(0, mvcScaleY(5));
    unit.bottom = unit.top + mvcScaleY(row == 1 ? 25 : 15);
    place(m_units[i], unit);
  }
  // The window has become lower, so both buttons move up by the same distance.
  for (UINT id : {static_cast<UINT>(IDOK), static_cast<UINT>(IDCANCEL)}) {
    if (CWnd* button = GetDlgItem(id)) {
      CRect rect = rectOf(*button);
      rect.OffsetRect(0, -mvcScaleY(30));
      place(*button, rect);
    }
  }
}

// Handles loss of focus for all six edits by id: 4487 gives index 3, the +Y edit. Other commands
// go to the base class.
BOOL mteRuleInputBlockDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  if (HIWORD(wParam) == EN_KILLFOCUS && id >= kFirstEdit && id < kFirstEdit + 6) {
    const int index = static_cast<int>(id - kFirstEdit);
    mvcBaseEdit& edit = m_edits[index];
    if (edit.m_hWnd) {
      // The result isn't needed: after a refusal the edit holds the last accepted text again, and
      // that is what gets reformatted below.
      iAcceptEditText(index);
      CString text;
      edit.GetWindowText(text);
      iShowEdit(index, mteRuleInputDlg::FormatNumberTwoDecimals(text));
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

// The message carries the window handle of the edit in lParam; the balloon appears at the edit
// that matches it.
LRESULT mteRuleInputBlockDlg::OnCharRefused(WPARAM, LPARAM lParam) {
  HWND edit = reinterpret_cast<HWND>(lParam);
  const CString text = iText(kBlockRefusedCharText);
  for (mvcBaseEdit& candidate : m_edits) {
    if (candidate.m_hWnd && candidate.m_hWnd == edit) candidate.ShowBalloonTip(u"", text.GetString(), TTI_NONE);
  }
  return 0;
}

// A refused text keeps the dialog open with nothing stored. If the owner isn't the machining rule
// page or the mode is neither 9 nor 10, the dialog closes without handing anything over.
void mteRuleInputBlockDlg::OnOK() {
  auto* page = dynamic_cast<mteRuleCatalogue*>(m_pParentWnd);
  if (page && page->IsMachiningRulePage() && (m_mode == 9 || m_mode == 10)) {
    // Enter reaches OK without leaving the edit: a pasted text is checked here too.
    for (int i : BlockEditsOfMode(m_mode)) {
      if (!iAcceptEditText(i)) return;
    }
    std::vector<CString> texts;
    for (int i : BlockEditsOfMode(m_mode)) {
      CString text;
      m_edits[i].GetWindowText(text);
      // An empty edit counts as no allowance, so the list keeps its full number of pieces.
      texts.push_back(text.IsEmpty() ? CString(u"0.00") : text);
    }
    m_value = MakeStoredList(texts);
    page->StoreInputValues(m_mode, m_value, CString());
    page->SaveCurrentRule();
  }
  EndDialog(IDOK);
}

}  // namespace Weldment::Machining
