// The rule entry dialog: one number, a range, a material or a choice, by the clicked link's kind.
#include "mteRuleInputDlg.h"

#include <algorithm>
#include <cstdlib>

#include "mteEditorServices.h"
#include "mvcDPIScaling.h"
#include "mteRuleCatalogue.h"
#include "mteRuleRecord.h"
#include "mteRuleStoredTexts.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/EditControl.h"
#include "ui/draw/CClientDC.h"
#include "ui/draw/CFont.h"
#include "ui/res/Resources.h"

namespace Weldment {

namespace {

// Texts of the dialog (language module).
constexpr UINT kInputClassPlaceholderText = 4171;
// The placeholder texts fill entry 0 of the lists. The "chosen" texts become the dialog's value
// when OK is pressed while entry 0 is still selected.
constexpr UINT kInputMaterialPlaceholderText = 4466;
constexpr UINT kInputNoMaterialChosenText = 4429;
constexpr UINT kInputNoOperationChosenText = 4430;
constexpr UINT kInputNoBendOperationChosenText = 4538;
constexpr UINT kInputCustomOperationPlaceholderText = 4467;
constexpr UINT kInputBendOperationPlaceholderText = 4543;
constexpr UINT kInputOperationPlaceholderText = 4554;
// Only compared with the current value of mode 17, so that this text isn't added to the list as if
// it were an operation.
constexpr UINT kInputNoToleranceOperationText = 4553;

// One row of the mode table: the label of 4460 and, for the number modes, how the edits check typing.
struct InputModeRow {
  // The link kind. It is also what StoreInputValues receives, except that mode 15 is passed on as
  // 3.
  int32_t mode;
  UINT label;
  // Used twice: iSetUpNumberEdits sets the checking of typed characters from it, and
  // iAcceptEditText derives from it whether a minus sign or a percentage is allowed.
  enum Check { Positive, AnyNumberPercent, DecimalPercent, AnyNumber, NoCheck } check;
  UINT secondLabel;  // range modes: the label of the upper limit
  // Window size before DPI scaling; iLayOut scales it.
  int width;
  int height;
};

// Gives a pointer into a static table, or null for an unknown mode. A mode added here also needs
// its group in iGroupOfMode and a case in OnOK, or the dialog shows no group for it and stores
// nothing.
const InputModeRow* InputFindMode(int32_t mode) {
  static const InputModeRow rows[] = {
      {1, 4468, InputModeRow::Positive, 0, 300, 135},        {7, 4468, InputModeRow::Positive, 0, 300, 135},
      {8, 4526, InputModeRow::Positive, 0, 300, 135},        {11, 4510, InputModeRow::Positive, 0, 300, 135},
      {12, 4568, InputModeRow::Positive, 0, 300, 135},       {16, 4588, InputModeRow::Positive, 0, 300, 135},
      {6, 4498, InputModeRow::AnyNumberPercent, 0, 300, 135}, {18, 4498, InputModeRow::DecimalPercent, 0, 300, 135},
      {22, 4498, InputModeRow::DecimalPercent, 0, 300, 135}, {13, 4545, InputModeRow::Positive, 4546, 270, 185},
      {14, 4565, InputModeRow::Positive, 4566, 270, 185},    {20, 4583, InputModeRow::AnyNumber, 4584, 270, 185},
      {2, kInputClassPlaceholderText, InputModeRow::NoCheck, 0, 290, 200},
      {3, 4467, InputModeRow::NoCheck, 0, 315, 135},         {15, 4543, InputModeRow::NoCheck, 0, 315, 135},
      {21, 4554, InputModeRow::NoCheck, 0, 315, 135},        {4, 4469, InputModeRow::NoCheck, 0, 315, 135},
      {19, 4558, InputModeRow::NoCheck, 0, 315, 135},        {5, 4470, InputModeRow::NoCheck, 0, 315, 135},
      {17, 4554, InputModeRow::NoCheck, 0, 315, 135},
  };
  for (const InputModeRow& row : rows) {
    if (row.mode == mode) return &row;
  }
  return nullptr;
}

// The fixed choices of a mode, in list order (empty for the modes whose list is given).
std::vector<UINT> InputFixedChoices(int32_t mode) {
  // The position in these lists is the position in the combo box. OnOK turns the selected index
  // back into a text id through it, so the combo must keep the order in which entries are added.
  // In mode 4, index 1 means text 4476.
  switch (mode) {
    // Only this fixed list starts with a placeholder, which OnOK refuses. In the other fixed lists
    // entry 0 is a real choice.
    case 21: return {kInputOperationPlaceholderText, 4586, 4585, 4587};
    case 4: return {4475, 4476};
    case 19: return {4475, 4476, 4559};
    // Has to stay consecutive from 4471, because OnOK computes the id as 4471 plus the index.
    case 5: return {4471, 4472, 4473, 4474};
    default: return {};
  }
}

CRect InputChildRect(CWnd* parent, CWnd* child) {
  CRect rect;
  child->GetWindowRect(&rect);
  parent->ScreenToClient(&rect);
  return rect;
}

// Measures with the control's own font; a fresh client DC would otherwise use the system default
// font and give a different width. A control without a window measures 0.
int InputTextWidth(CWnd* measuredWith, const CString& text) {
  if (!measuredWith || !measuredWith->m_hWnd) return 0;
  CClientDC dc(measuredWith);
  CFont* font = measuredWith->GetFont();
  CFont* old = font ? dc.SelectObject(font) : nullptr;
  const int width = dc.GetTextExtent(text).cx;
  if (old) dc.SelectObject(old);
  return width;
}

}  // namespace

IMPLEMENT_DYNAMIC(mteRuleInputDlg, CDialog)

BEGIN_MESSAGE_MAP(mteRuleInputDlg, CDialog)
ON_EN_KILLFOCUS(mteRuleInputDlg::kFirstEdit, &mteRuleInputDlg::OnFirstEditLeft)
ON_EN_KILLFOCUS(mteRuleInputDlg::kSecondEdit, &mteRuleInputDlg::OnSecondEditLeft)
ON_CBN_SELCHANGE(mteRuleInputDlg::kFirstCombo, &mteRuleInputDlg::OnFirstComboChanged)
ON_MESSAGE(mteRuleInputDlg::kCharRefusedMessage, &mteRuleInputDlg::OnCharRefused)
END_MESSAGE_MAP()

mteRuleInputDlg::mteRuleInputDlg(CWnd* pOwnerPage, HINSTANCE hResources, HINSTANCE /*hSecondModule*/)
    : CDialog(kDialogId, pOwnerPage), m_hResources(hResources) {}

mteRuleInputDlg::~mteRuleInputDlg() = default;

std::optional<mrv::res::DialogLayout> mteRuleInputDlg::LoadLayout() const {
  return mrv::res::GetDialogLayout(m_hResources, MAKEINTRESOURCEW(kDialogId));
}

CString mteRuleInputDlg::iText(UINT id) const { return mvuLoadString(m_hResources, id); }

// Replaces the whole list and puts the placeholder at entry 0, so an index above 0 means a real
// choice. The bend operations use the same list, so the later of the two calls wins.
void mteRuleInputDlg::SetCustomOperationChoices(const std::vector<CString>& choices) {
  m_choices.assign(1, iText(kInputCustomOperationPlaceholderText));
  m_choices.insert(m_choices.end(), choices.begin(), choices.end());
}

void mteRuleInputDlg::SetBendOperationChoices(const std::vector<CString>& choices) {
  m_choices.assign(1, iText(kInputBendOperationPlaceholderText));
  m_choices.insert(m_choices.end(), choices.begin(), choices.end());
}

// Kept in a list of its own, which only mode 17 reads.
void mteRuleInputDlg::SetOperationChoices(const std::vector<CString>& choices) {
  m_operationChoices.assign(1, iText(kInputOperationPlaceholderText));
  m_operationChoices.insert(m_operationChoices.end(), choices.begin(), choices.end());
}

// Parses the text and writes it back in the form the dialog shows, so it can be applied again to
// its own result. Without a unit system "1,256" reads as 1.256 and becomes "1.26", and a text with
// no leading number becomes "0.00".
CString mteRuleInputDlg::FormatNumberTwoDecimals(const CString& text) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (units) return units->Format(12, units->ParseNumber(text), 2);
  // No unit system (a bare test): "." and the C reading of the leading number.
  CString point = text;
  mvuCommaToPoint(point);
  CString formatted;
  formatted.Format(u"%.2f", std::strtod(point.ToUtf8().c_str(), nullptr));
  return formatted;
}

// Judges a whole text, not single characters. An empty text passes. As a percentage "100%" passes
// and "100,5%" is refused, since the sign is removed first and the number must not exceed 100.
bool mteRuleInputDlg::IsAcceptedNumberText(const CString& text, bool allowNegative, bool percent) {
  CString number = text;
  if (percent) number.Remove(u'%');
  number.Trim();
  // Must come before the look at the first character below, which needs a text that isn't empty.
  if (number.IsEmpty()) return true;
  if (!mvuIsNumber(number)) return false;
  if (!allowNegative && number[0] == u'-') return false;
  if (percent) {
    CString point = number;
    point.Replace(u',', u'.');
    if (std::strtod(point.ToUtf8().c_str(), nullptr) > 100.0) return false;
  }
  return true;
}

// Keeps the fallback text in step with the edit; a text set without it would be lost when a later
// paste is refused.
void mteRuleInputDlg::iShowEdit(mvcBaseEdit& edit, CString& lastAccepted, const CString& text) {
  edit.SetWindowText(text);
  lastAccepted = text;
}

// Returns true when there is nothing to check: a mode without a table row or an edit without a
// window. Otherwise a refused text is replaced by the last accepted one and the reason appears in
// a balloon.
bool mteRuleInputDlg::iAcceptEditText(mvcBaseEdit& edit, CString& lastAccepted) {
  const InputModeRow* row = InputFindMode(m_mode);
  if (!row || !edit.m_hWnd) return true;
  CString text;
  edit.GetWindowText(text);
  const bool percent = row->check == InputModeRow::AnyNumberPercent || row->check == InputModeRow::DecimalPercent;
  if (IsAcceptedNumberText(text, row->check != InputModeRow::Positive, percent)) return true;
  // Typed characters are checked as they come; a paste is checked here, as a whole.
  edit.SetWindowText(lastAccepted);
  edit.ShowBalloonTip(u"", iText(kRefusedNumberText).GetString(), TTI_NONE);
  return false;
}

// The page gets numbers with a point whatever the editor shows: with a decimal comma "12,50" is
// passed on as "12.50". Otherwise the text goes through unchanged.
CString mteRuleInputDlg::iStoredNumber(const CString& shown) {
  CString stored = shown;
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  if (units && units->UsesDecimalComma()) stored.Replace(u',', u'.');
  return stored;
}

// The group decides which controls are shown, how they are laid out and which edits OnOK checks.
// It must agree with the table in InputFindMode, where exactly the range modes have a second
// label.
mteRuleInputDlg::Group mteRuleInputDlg::iGroupOfMode(int32_t mode) {
  switch (mode) {
    case 1: case 7: case 8: case 11: case 12: case 16: case 6: case 18: case 22: return Group::Number;
    case 13: case 14: case 20: return Group::Range;
    case 2: return Group::Material;
    case 3: case 15: case 21: case 4: case 19: case 5: case 17: return Group::Choice;
    default: return Group::None;
  }
}

// Must name the same modes as the Range group above; the limit check on leaving an edit and the
// handling of Enter depend on it.
bool mteRuleInputDlg::iIsRangeMode(int32_t mode) { return mode == 13 || mode == 14 || mode == 20; }

// Null when the owner isn't a rule catalogue, and also when there is no owner.
mteRuleCatalogue* mteRuleInputDlg::iOwnerPage() const { return dynamic_cast<mteRuleCatalogue*>(m_pParentWnd); }

// The controls are attached first, because all later steps work through the member objects. Group,
// texts and values follow, and the layout comes last.
BOOL mteRuleInputDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_firstEdit.SubclassDlgItem(kFirstEdit, this);
  m_secondEdit.SubclassDlgItem(kSecondEdit, this);
  m_firstLabel.SubclassDlgItem(kFirstLabel, this);
  m_secondLabel.SubclassDlgItem(kSecondLabel, this);
  m_firstCombo.SubclassDlgItem(kFirstCombo, this);
  m_secondCombo.SubclassDlgItem(kSecondCombo, this);
  m_firstUnit.SubclassDlgItem(kFirstUnit, this);
  m_secondUnit.SubclassDlgItem(kSecondUnit, this);

  const InputModeRow* row = InputFindMode(m_mode);
  // For an unknown mode the controls stay as the template has them.
  if (!row) return TRUE;
  iShowGroup(iGroupOfMode(m_mode));
  switch (iGroupOfMode(m_mode)) {
    case Group::Number:
      m_firstLabel.SetWindowText(iText(row->label));
      iShowEdit(m_firstEdit, m_firstAccepted, FormatNumberTwoDecimals(m_value));
      // m_secondText holds the unit in the number and range modes, but the name of the material in
      // mode 2.
      m_firstUnit.SetWindowText(m_secondText);
      iSetUpNumberEdits();
      break;
    case Group::Range: {
      m_firstLabel.SetWindowText(iText(row->label));
      m_secondLabel.SetWindowText(iText(row->secondLabel));
      const CString lower = FormatNumberTwoDecimals(m_value);
      const CString upper = FormatNumberTwoDecimals(m_secondValue);
      iShowEdit(m_firstEdit, m_firstAccepted, lower);
      iShowEdit(m_secondEdit, m_secondAccepted, upper);
      m_firstUnit.SetWindowText(m_secondText);
      m_secondUnit.SetWindowText(m_secondText);
      iSetUpNumberEdits();
      std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
      // Without a unit system both limits count as 0, so OK starts disabled.
      const double low = units ? units->ParseNumber(lower) : 0.0;
      const double high = units ? units->ParseNumber(upper) : 0.0;
      // A new range of 0.00 to 0.00 can't be confirmed until iCheckRange accepts the limits. A
      // reversed range such as 5 to 2 leaves OK enabled here, but OnOK turns it away.
      if (low <= 0.0 && high <= 0.0) iEnableOk(false);
      break;
    }
    case Group::Material:
      m_firstLabel.SetWindowText(iText(kInputClassPlaceholderText) + u":");
      // In this mode the static for the unit serves as the caption of the second combo box.
      m_firstUnit.SetWindowText(iText(kInputMaterialPlaceholderText) + u":");
      iFillMaterialClasses();
      break;
    case Group::Choice:
      m_firstLabel.SetWindowText(iText(row->label));
      iFillChoices();
      break;
    case Group::None: break;
  }
  // Runs after the texts are set, since it measures them to size the unit statics.
  iLayOut();
  return TRUE;
}

// Sets every control of the groups to shown or hidden, so the result doesn't depend on the state
// before. The first unit static is also shown for materials, as a caption.
void mteRuleInputDlg::iShowGroup(Group group) {
  const bool number = group == Group::Number;
  const bool range = group == Group::Range;
  const bool material = group == Group::Material;
  const bool choice = group == Group::Choice;
  m_firstLabel.ShowWindow(SW_SHOW);
  m_firstEdit.ShowWindow(number || range ? SW_SHOW : SW_HIDE);
  m_firstUnit.ShowWindow(number || range || material ? SW_SHOW : SW_HIDE);
  m_secondEdit.ShowWindow(range ? SW_SHOW : SW_HIDE);
  m_secondLabel.ShowWindow(range ? SW_SHOW : SW_HIDE);
  m_secondUnit.ShowWindow(range ? SW_SHOW : SW_HIDE);
  m_firstCombo.ShowWindow(material || choice ? SW_SHOW : SW_HIDE);
  m_secondCombo.ShowWindow(material ? SW_SHOW : SW_HIDE);
}

// Requires a mode that has a table row, since the row is used without a test; OnInitDialog calls
// it only after that check. Both edits are set up, although the number modes show just the first.
void mteRuleInputDlg::iSetUpNumberEdits() {
  const InputModeRow* row = InputFindMode(m_mode);
  for (mvcBaseEdit* edit : {&m_firstEdit, &m_secondEdit}) {
    edit->SetValidate(true);
    switch (row->check) {
      case InputModeRow::Positive: edit->SetNumberMode(true, true); break;
      case InputModeRow::AnyNumberPercent:
        edit->SetNumberMode(false, false);
        edit->SetPercent(true);
        break;
      case InputModeRow::DecimalPercent:
        edit->SetNumberMode(true, false);
        edit->SetPercent(true);
        break;
      case InputModeRow::AnyNumber: edit->SetNumberMode(false, false); break;
      case InputModeRow::NoCheck: break;
    }
  }
}

// Fills the combo box from one of three sources and preselects the current value. Index 0 serves
// both as the default and as "no match yet", so the first match above it wins and a value that
// isn't found shows entry 0.
void mteRuleInputDlg::iFillChoices() {
  m_firstCombo.ResetContent();
  m_choiceIds = InputFixedChoices(m_mode);
  int selected = 0;
  if (m_mode == 3 || m_mode == 15) {
    for (size_t i = 0; i < m_choices.size(); ++i) {
      m_firstCombo.AddString(m_choices[i]);
      // Entry 0 is the placeholder and is never taken as a match.
      if (selected == 0 && i > 0 && m_choices[i].CompareNoCase(m_value) == 0) selected = static_cast<int>(i);
    }
  } else if (m_mode == 17) {
    // A copy, so that a value added below doesn't stay in the list given by the page.
    std::vector<CString> list = m_operationChoices;
    // A value missing from the list is appended and then found by the loop below. With a
    // placeholder and two operations, an unlisted value becomes entry 3 and is selected. The "no
    // operation" text and an empty value are not added.
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [this](const CString& text) { return text.CompareNoCase(m_value) == 0; });
    // An empty value is no operation to keep in the list.
    if (!listed && !m_value.IsEmpty() && m_value.CompareNoCase(iText(kInputNoToleranceOperationText)) != 0)
      list.push_back(m_value);
    for (size_t i = 0; i < list.size(); ++i) {
      m_firstCombo.AddString(list[i]);
      if (selected == 0 && list[i].CompareNoCase(m_value) == 0) selected = static_cast<int>(i);
    }
  } else {
    // Fixed choices: shown in the editor's language; the value may be stored in English.
    for (size_t i = 0; i < m_choiceIds.size(); ++i) {
      const CString shown = iText(m_choiceIds[i]);
      m_firstCombo.AddString(shown);
      // Entry 0 is already the default and needs no comparison, and once a match is found the
      // remaining entries are only added.
      if (selected != 0 || i == 0) continue;
      // The shown text as the choice is written; a stored English text as the engine compares it.
      const CString stored = mteRuleStoredText(m_hResources, m_choiceIds[i]);
      // Mode 5 compares the stored text exactly; the other fixed choices ignore upper and lower
      // case.
      const bool storedMatches = m_mode == 5 ? stored == m_value : stored.CompareNoCase(m_value) == 0;
      if (shown == m_value || storedMatches) selected = static_cast<int>(i);
    }
  }
  m_firstCombo.SetCurSel(selected);
}

// Lists the material classes after the placeholder and preselects the one whose name equals
// m_value. The second combo box starts with its placeholder alone and gets materials only if that
// class was found.
void mteRuleInputDlg::iFillMaterialClasses() {
  m_firstCombo.ResetContent();
  m_firstCombo.AddString(iText(kInputClassPlaceholderText));
  m_firstCombo.SetItemData(0, 0);
  int selected = 0;
  if (std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager()) {
    std::vector<MaterialClassInterface*> classes;
    manager->ListAllClasses(classes);
    for (MaterialClassInterface* materialClass : classes) {
      if (!materialClass) continue;
      // The index comes from AddString, so pointer and selection belong to the right entry
      // wherever the combo box puts it.
      const int index = m_firstCombo.AddString(materialClass->GetName());
      m_firstCombo.SetItemDataPtr(index, materialClass);
      if (selected == 0 && materialClass->GetName() == m_value) selected = index;
    }
  }
  m_firstCombo.SetCurSel(selected);
  m_secondCombo.ResetContent();
  m_secondCombo.AddString(iText(kInputMaterialPlaceholderText));
  m_secondCombo.SetCurSel(0);
  if (!m_value.IsEmpty() && selected > 0) iFillMaterials(m_value);
}

// Rebuilds the second combo box for one class. The placeholder is added and selected first, so a
// missing manager or an unknown class still leaves a usable list with nothing chosen.
void mteRuleInputDlg::iFillMaterials(const CString& className) {
  m_secondCombo.ResetContent();
  m_secondCombo.AddString(iText(kInputMaterialPlaceholderText));
  m_secondCombo.SetCurSel(0);
  std::shared_ptr<MaterialManagerInterface> manager = GetMaterialManager();
  if (!manager) return;
  std::vector<MaterialClassInterface*> classes;
  manager->ListAllClasses(classes);
  auto found = std::find_if(classes.begin(), classes.end(),
                            [&className](MaterialClassInterface* c) { return c && c->GetName() == className; });
  if (found == classes.end()) return;
  for (MaterialInterface* material : (*found)->GetMaterials()) {
    if (!material) continue;
    CString name = material->GetName();
    // The display name replaces the material's own name when there is one. The list, the
    // preselection and the name stored by OnOK therefore all use the displayed form.
    if (CString* shown = manager->GetMaterialDisplayName(name)) name = *shown;
    const int index = m_secondCombo.AddString(name);
    // The item data points to the class, not to the material.
    m_secondCombo.SetItemDataPtr(index, *found);
    if (!m_secondText.IsEmpty() && name == m_secondText) m_secondCombo.SetCurSel(index);
  }
}

// Gives an empty text when nothing is selected, because GetCurSel is then negative.
CString mteRuleInputDlg::iSelectedText(CComboBox& combo) const {
  CString text;
  const int index = combo.GetCurSel();
  if (index >= 0) combo.GetLBText(index, text);
  return text;
}

void mteRuleInputDlg::OnFirstComboChanged() {
  const int index = m_firstCombo.GetCurSel();
  // Going back to the placeholder also clears the materials, so none from the class chosen before
  // can be confirmed.
  if (index == 0) {
    m_secondCombo.ResetContent();
    m_secondCombo.AddString(iText(kInputMaterialPlaceholderText));
    m_secondCombo.SetCurSel(0);
    return;
  }
  if (index < 0) return;
  const CString chosen = iSelectedText(m_firstCombo);
  if (m_mode == 2) {
    iFillMaterials(chosen);
  } else if (m_mode == 3 || m_mode == 15 || m_mode == 21) {
    // m_value follows the selection at once, before OK is pressed; the page hears of it only in
    // OnOK.
    if (std::find(m_choices.begin(), m_choices.end(), chosen) != m_choices.end()) m_value = chosen;
  }
}

// lParam carries the window handle of the edit that refused the character, and the balloon is
// shown at that edit.
LRESULT mteRuleInputDlg::OnCharRefused(WPARAM, LPARAM lParam) {
  HWND edit = reinterpret_cast<HWND>(lParam);
  const CString text = iText(kRefusedCharText);
  for (mvcBaseEdit* candidate : {&m_firstEdit, &m_secondEdit}) {
    if (candidate->m_hWnd && candidate->m_hWnd == edit) candidate->ShowBalloonTip(u"", text.GetString(), TTI_NONE);
  }
  return 0;
}

void mteRuleInputDlg::iEnableOk(bool enable) {
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(enable ? TRUE : FALSE);
}

// Enables OK only for a usable range, with a rule that depends on the edit just left. After the
// upper limit it is enough that it exceeds the lower; after the lower limit the range is also
// refused when both are 0 or less. So -5 to -2 disables OK when the first edit is left and enables
// it when the second is left. Without a unit system both limits read as 0 and the range is
// refused.
void mteRuleInputDlg::iCheckRange(bool fromFirst) {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  CString lowerText;
  CString upperText;
  m_firstEdit.GetWindowText(lowerText);
  m_secondEdit.GetWindowText(upperText);
  const double lower = units ? units->ParseNumber(lowerText) : 0.0;
  const double upper = units ? units->ParseNumber(upperText) : 0.0;
  const bool refused = fromFirst ? ((lower <= 0.0 && upper <= 0.0) || lower >= upper) : upper <= lower;
  CWnd* ok = GetDlgItem(IDOK);
  if (!ok) return;
  if (refused) {
    ok->EnableWindow(FALSE);
    return;
  }
  const bool wasDisabled = !ok->IsWindowEnabled();
  ok->EnableWindow(TRUE);
  // The focus moves to OK only when this check has just enabled it; otherwise it stays where the
  // user put it.
  if (wasDisabled) ok->SetFocus();
}

void mteRuleInputDlg::OnFirstEditLeft() {
  if (!m_firstEdit.m_hWnd) return;
  // A refused paste has been put back by the time the text is read below, so the last accepted
  // number is formatted and, in a range mode, checked.
  iAcceptEditText(m_firstEdit, m_firstAccepted);
  CString text;
  m_firstEdit.GetWindowText(text);
  iShowEdit(m_firstEdit, m_firstAccepted, FormatNumberTwoDecimals(text));
  if (iIsRangeMode(m_mode)) iCheckRange(true);
}

void mteRuleInputDlg::OnSecondEditLeft() {
  if (!m_secondEdit.m_hWnd) return;
  iAcceptEditText(m_secondEdit, m_secondAccepted);
  CString text;
  m_secondEdit.GetWindowText(text);
  iShowEdit(m_secondEdit, m_secondAccepted, FormatNumberTwoDecimals(text));
  if (iIsRangeMode(m_mode)) iCheckRange(false);
}

// Treats Enter in the range modes as a step from field to field: from the lower limit to the upper
// and from there to the OK button.
BOOL mteRuleInputDlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && iIsRangeMode(m_mode)) {
    if (pMsg->hwnd == m_firstEdit.m_hWnd) {
      if (m_secondEdit.IsWindowVisible()) m_secondEdit.SetFocus();
    } else if (pMsg->hwnd == m_secondEdit.m_hWnd) {
      // Runs the check of the upper limit before the focus moves, so the state of OK fits the
      // number just entered.
      OnSecondEditLeft();
      if (CWnd* ok = GetDlgItem(IDOK)) ok->SetFocus();
      // The key is used up here; passed on, it could press the default button at once.
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(pMsg);
}

// Checks the input, hands it to the page by mode and then asks the page to save. A return leaves
// the dialog open with nothing handed over, while a break in the switch goes on to save and close.
// Without an owner page nothing happens and the dialog stays open.
void mteRuleInputDlg::OnOK() {
  mteRuleCatalogue* page = iOwnerPage();
  if (!page) return;
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  // Without a unit system every number reads as 0, so no range passes the comparison further down.
  auto number = [&units](const CString& text) { return units ? units->ParseNumber(text) : 0.0; };
  auto editText = [](CWnd& edit) {
    CString text;
    edit.GetWindowText(text);
    return text;
  };
  // Names that reach a stored value must not hold the list separator.
  auto refuse = [this](const CString& text) {
    if (mteRuleRecord::IsStorableText(text)) return false;
    mteShowRuleSeparatorRefusal(m_hResources, text, this);
    return true;
  };

  // Enter reaches OK without leaving the edit: a pasted text is checked here too.
  const Group group = iGroupOfMode(m_mode);
  if (group == Group::Number || group == Group::Range) {
    if (!iAcceptEditText(m_firstEdit, m_firstAccepted)) return;
    if (group == Group::Range && !iAcceptEditText(m_secondEdit, m_secondAccepted)) return;
  }

  switch (m_mode) {
    case 2: {
      // Covers both the placeholder and no selection. The value becomes the "no material" text and
      // no input values are handed over, but the rule is still saved.
      if (m_secondCombo.GetCurSel() <= 0) {
        m_value = iText(kInputNoMaterialChosenText);
        break;
      }
      const CString className = iSelectedText(m_firstCombo);
      const CString materialName = iSelectedText(m_secondCombo);
      // Both names are checked before either member changes, so a refusal leaves the old pair
      // intact.
      if (refuse(className) || refuse(materialName)) return;
      m_value = className;
      m_secondText = materialName;
      page->StoreInputValues(2, m_value, m_secondText);
      break;
    }
    case 6:
    case 18:
    case 12: {
      m_value = FormatNumberTwoDecimals(editText(m_firstEdit));
      // The page gets the bare number and the percent sign is added to the shown value only: an
      // entry of 15 is passed on as "15.00" and kept as "15.00%". Mode 12 has no sign.
      page->StoreInputValues(m_mode, iStoredNumber(m_value), CString());
      if (m_mode != 12) m_value += u"%";
      break;
    }
    case 1:
    case 7:
    case 8:
    case 11:
    case 16:
    case 22: {
      // Formatted before the test for zero, so in mode 1 an entry that rounds to zero, such as
      // 0.001, is refused like 0 itself and the dialog stays open.
      const CString value = FormatNumberTwoDecimals(editText(m_firstEdit));
      // Zero as the dialog writes it, in whichever separator the unit system shows.
      if (m_mode == 1 && value.CompareNoCase(FormatNumberTwoDecimals(u"0")) == 0) return;
      m_value = value;
      page->StoreInputValues(m_mode, iStoredNumber(m_value), CString());
      break;
    }
    case 3:
    case 15: {
      // As with materials, entry 0 or no selection only sets the "no operation" text of the mode.
      if (m_firstCombo.GetCurSel() <= 0) {
        m_value = iText(m_mode == 3 ? kInputNoOperationChosenText : kInputNoBendOperationChosenText);
        break;
      }
      const CString chosen = iSelectedText(m_firstCombo);
      if (refuse(chosen)) return;
      m_value = chosen;
      // Both modes hand their operation over as kind 3.
      page->StoreInputValues(3, m_value, CString());
      break;
    }
    case 4:
    case 19:
    case 21: {
      // No selection counts as entry 0; the next test covers an empty combo box.
      const int index = std::max(m_firstCombo.GetCurSel(), 0);
      CString chosen;
      if (index < m_firstCombo.GetCount()) m_firstCombo.GetLBText(index, chosen);
      // Only mode 21 lists this placeholder, and it can't be confirmed.
      if (chosen.CompareNoCase(iText(kInputOperationPlaceholderText)) == 0) return;
      m_value = chosen;
      // Two texts are in play: m_value keeps the one shown in the editor's language, while the
      // page gets the stored text of the same id. The shown text is handed over only if the index
      // has no id.
      const UINT id = index < static_cast<int>(m_choiceIds.size()) ? m_choiceIds[index] : 0;
      page->StoreInputValues(m_mode, id ? mteRuleStoredText(m_hResources, id) : chosen, CString());
      break;
    }
    case 5: {
      const int index = m_firstCombo.GetCurSel();
      if (index >= 0 && index < 4) {
        // Index 2 gives text 4473, which relies on the order in InputFixedChoices.
        m_value = iText(4471 + index);
        page->StoreInputValues(5, mteRuleStoredText(m_hResources, 4471 + index), CString());
      } else {
        // With no valid selection an empty value is handed over and m_value stays as it was.
        page->StoreInputValues(5, CString(), CString());
      }
      break;
    }
    case 13:
    case 14:
    case 20: {
      const CString lower = FormatNumberTwoDecimals(editText(m_firstEdit));
      const CString upper = FormatNumberTwoDecimals(editText(m_secondEdit));
      // Equal limits are refused too. Both are compared after rounding to two decimals, so 1.001
      // and 1.004 count as equal. The members change only after this test.
      if (!(number(lower) < number(upper))) return;
      m_value = lower;
      m_secondValue = upper;
      page->StoreInputValues(m_mode, iStoredNumber(lower), iStoredNumber(upper));
      break;
    }
    case 17: {
      const CString chosen = iSelectedText(m_firstCombo);
      // Entry 0 skips both the separator check and the hand-over; the value then takes the text of
      // that entry, and the rule is saved without new input values.
      if (m_firstCombo.GetCurSel() > 0 && refuse(chosen)) return;
      m_value = chosen;
      if (m_firstCombo.GetCurSel() > 0) page->StoreInputValues(17, chosen, CString());
      break;
    }
    default: break;
  }
  // Comes after the switch, so the page already holds the entered values when it is asked to save.
  page->SaveCurrentRule();
  EndDialog(IDOK);
}

// Sizes the window for the mode and then places the controls from top to bottom, each one relative
// to the rectangle of the one before. The steps therefore can't be reordered freely.
void mteRuleInputDlg::iLayOut() {
  const InputModeRow* row = InputFindMode(m_mode);
  if (!row) return;
  CRect window;
  GetWindowRect(&window);
  SetWindowPos(nullptr, 0, 0, mvcScaleX(row->width), mvcScaleY(row->height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);

  auto place = [](CWnd& control, const CRect& rect) {
    control.MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), TRUE);
  };
  CRect label = InputChildRect(this, &m_firstLabel);
  const Group group = iGroupOfMode(m_mode);
  if (group == Group::Number) {
    label.OffsetRect(0, mvcScaleY(5));
    label.bottom = label.top + mvcScaleY(15);
    place(m_firstLabel, label);
    CRect edit = InputChildRect(this, &m_firstEdit);
    // The edit hangs from the label's new top, not from its own place in the template; only its
    // left edge and width are kept.
    edit.MoveToY(label.top + mvcScaleY(20));
    edit.bottom = edit.top + mvcScaleY(25);
    place(m_firstEdit, edit);
    CString unit;
    m_firstUnit.GetWindowText(unit);
    // The unit stands 10 to the right of the edit, as wide as its text plus 5, all scaled. The
    // width is measured with the first label's font.
    const CRect unitRect(edit.right + mvcScaleX(10), edit.top + mvcScaleY(5),
                         edit.right + mvcScaleX(10) + InputTextWidth(&m_firstLabel, unit) + mvcScaleX(5), edit.bottom);
    place(m_firstUnit, unitRect);
  } else if (group == Group::Choice) {
    label.OffsetRect(0, mvcScaleY(5));
    label.bottom = label.top + mvcScaleY(15);
    // Label and combo box are widened, since this group uses only one combo box and needs no unit
    // beside it.
    label.right += mvcScaleX(15);
    place(m_firstLabel, label);
    CRect combo = InputChildRect(this, &m_firstCombo);
    combo.MoveToY(label.top + mvcScaleY(20));
    combo.bottom = combo.top + mvcScaleY(20);
    combo.right += mvcScaleX(20);
    place(m_firstCombo, combo);
  } else if (group == Group::Material) {
    label.OffsetRect(0, mvcScaleY(5));
    label.bottom = label.top + mvcScaleY(15);
    place(m_firstLabel, label);
    CRect combo = InputChildRect(this, &m_firstCombo);
    combo.MoveToY(label.top + mvcScaleY(20));
    place(m_firstCombo, combo);
    CString text;
    m_firstUnit.GetWindowText(text);
    CRect unit = InputChildRect(this, &m_firstUnit);
    // Only the new top survives: the next line rebuilds the rectangle from the combo box's left
    // edge and the width of the text.
    unit.OffsetRect(0, mvcScaleY(15));
    unit = CRect(combo.left, unit.top, combo.left + InputTextWidth(&m_firstLabel, text), unit.top + mvcScaleY(15));
    place(m_firstUnit, unit);
    CRect second = InputChildRect(this, &m_secondCombo);
    second.MoveToY(unit.top + mvcScaleY(20));
    place(m_secondCombo, second);
  } else if (group == Group::Range) {
    label.MoveToXY(mvcScaleX(5), mvcScaleY(5));
    place(m_firstLabel, label);
    CRect first = InputChildRect(this, &m_firstEdit);
    first.MoveToXY(label.left, label.bottom + mvcScaleY(3));
    place(m_firstEdit, first);
    // Places a unit static beside an edit that has already been placed, keeps its height and
    // starts it a quarter of the edit's height down: 6 for an edit 24 high.
    auto besides = [&](CStatic& unitStatic, const CRect& edit) {
      CString text;
      unitStatic.GetWindowText(text);
      CRect unit = InputChildRect(this, &unitStatic);
      const int height = unit.Height();
      unit.left = edit.right + mvcScaleX(10);
      unit.right = unit.left + InputTextWidth(&m_firstLabel, text) + mvcScaleX(5);
      unit.top = edit.top + edit.Height() / 4;
      unit.bottom = unit.top + height;
      place(unitStatic, unit);
    };
    besides(m_firstUnit, first);
    CRect secondLabel = InputChildRect(this, &m_secondLabel);
    // Built on the bottom of the first edit, so the lower half follows any change of the upper
    // one.
    secondLabel.MoveToXY(mvcScaleX(5), first.bottom + mvcScaleY(10));
    place(m_secondLabel, secondLabel);
    CRect second = InputChildRect(this, &m_secondEdit);
    second.MoveToXY(secondLabel.left, secondLabel.bottom + mvcScaleY(3));
    place(m_secondEdit, second);
    besides(m_secondUnit, second);
  }

  CRect client;
  // Read after the window was resized above, so the buttons settle in the corner of the new size.
  GetClientRect(&client);
  CWnd* cancel = GetDlgItem(IDCANCEL);
  CWnd* ok = GetDlgItem(IDOK);
  if (!cancel || !ok) return;
  CRect cancelRect = InputChildRect(this, cancel);
  // Cancel is placed first and OK takes its position from it. At a scale of 1, a client width of
  // 280 and buttons 75 wide put Cancel at 195 to 270 and OK at 115 to 190.
  cancelRect.MoveToXY(client.right - mvcScaleX(10) - cancelRect.Width(), client.bottom - mvcScaleY(5) - cancelRect.Height());
  cancel->MoveWindow(cancelRect.left, cancelRect.top, cancelRect.Width(), cancelRect.Height(), TRUE);
  CRect okRect = InputChildRect(this, ok);
  // OK takes its top and bottom from Cancel, so the two line up even if the template gives them
  // different heights.
  okRect = CRect(cancelRect.left - mvcScaleX(5) - okRect.Width(), cancelRect.top, cancelRect.left - mvcScaleX(5),
                 cancelRect.bottom);
  ok->MoveWindow(okRect.left, okRect.top, okRect.Width(), okRect.Height(), TRUE);
}

}  // namespace Weldment
