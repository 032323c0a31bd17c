// Machining general page: the settings record, the markup outside it, and the edits' commit rules.
#include "MachiningGeneralTab.h"

#include <cmath>

#include "MachiningDocumentPages.h"
#include "controls/mteEditorServices.h"
#include "grid/mteNumberText.h"

#include "TemplateErrorException.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuTextHelpers.h"

#include "base/WideCrt.h"
#include "ui/WinUser.h"
#include "ui/ctl/Accelerators.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/StaticControl.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"
#include "ui/res/Resources.h"

namespace Weldment::Machining {

namespace {

// Texts of the failure message: "%s" the template, then "%s" the step.
constexpr UINT kChangeFailedText = 33202;
// Ids of step names for the failure message. A method puts one into m_step before it calls the
// template, so that iReportFailure can name the step that threw.
constexpr UINT kStepSettings = 33203;
constexpr UINT kStepUndoPoint = 33204;
constexpr UINT kStepMarkup = 33205;
constexpr UINT kStepUndo = 33206;

// Quantity kinds of the unit system.
constexpr int32_t kPercentKind = 12;
constexpr int32_t kTimeKind = 9;
constexpr int32_t kRateKind = 10;

// Expects a decimal point, so callers pass the text through mvuDecimalText::Point first. It reads
// the leading number and ignores what follows it: "12.5%" gives 12.5, while "abc" or an empty text
// gives 0.
double ReadNumber(const CString& pointText) {
  double value = 0.0;
  if (swscanf(pointText.GetString(), u"%lf", &value) != 1) return 0.0;
  return value;
}

// Nine fixed decimals and no exponent, the form handed to mvuDecimalText::Display: 2.5 becomes
// "2.500000000". Display then gets the separator and the number of decimals to show.
CString FixedNine(double value) {
  CString text;
  text.Format(u"%.9f", value);
  return text;
}

}  // namespace

IMPLEMENT_DYNAMIC(MachiningGeneralTab, mteMachiningTab)

MachiningGeneralTab::MachiningGeneralTab(CWnd* pParent, const CString& caption, MachiningTemplateInterface* pTemplate,
                                         HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteMachiningTab(pParent, caption, pTemplate, hLanguageResources, hLibraryResources) {}

MachiningGeneralTab::~MachiningGeneralTab() = default;

// Tries the page's language module, then the base class's lookup, and at last builds the layout in
// code, so that the page can be made without a dialog resource.
std::optional<mrv::res::DialogLayout> MachiningGeneralTab::LoadLayout() const {
  // The page's own language module first: the page may be made while another module is current.
  if (auto layout = mrv::res::GetDialogLayout(m_hLanguageResources, MAKEINTRESOURCEW(kDialogId))) return layout;
  if (auto layout = CDialog::LoadLayout()) return layout;
  // Without the language module's layout: the controls alone, where the layout puts them (dialog units).
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD;
  layout.cx = 320;
  layout.cy = 160;
  // Adds the child and visible styles that these controls share. The order of the calls is the
  // order of the items, and in a dialog that is also the tab order.
  auto add = [&layout](WORD classOrdinal, DWORD id, DWORD style, short x, short y, short cx, short cy) {
    mrv::res::DialogItem item;
    item.classOrdinal = classOrdinal;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    layout.items.push_back(item);
  };
  using namespace mrv::res;
  add(kClassComboBox, kUnitsCombo, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 110, 10, 120, 60);
  // WS_GROUP here opens the radio group and the one on the currency name edit closes it. The comma
  // button between them has none, so ticking one radio button clears the other.
  add(kClassButton, kPointRadio, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 110, 31, 40, 12);
  add(kClassButton, kCommaRadio, BS_AUTORADIOBUTTON, 155, 31, 40, 12);
  add(kClassEdit, kCurrencyNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 110, 50, 120, 14);
  add(kClassEdit, kCurrencyCodeEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, 70, 40, 14);
  add(kClassButton, kOverrideCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 91, 95, 12);
  add(kClassEdit, kShopRateEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 110, 90, 60, 14);
  add(kClassStatic, kShopRateUnitLabel, SS_LEFT, 175, 92, 60, 10);
  add(kClassStatic, kCostMethodLabel, SS_LEFT, 110, 112, 120, 10);
  add(kClassStatic, kMarkupLabel, SS_LEFT, 10, 132, 95, 10);
  add(kClassComboBox, kMarkupTypeCombo, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 110, 130, 70, 60);
  add(kClassEdit, kMarkupEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 185, 130, 50, 14);
  add(kClassButton, kMarkupShowCheck, BS_AUTOCHECKBOX | WS_TABSTOP, 240, 131, 60, 12);
  return layout;
}

BOOL MachiningGeneralTab::OnInitDialog() {
  mteMachiningTab::OnInitDialog();
  // Stays null when the language module has no such table; PreTranslateMessage tests for that
  // before it translates a key.
  m_accelerators = ::LoadAcceleratorsW(m_hLanguageResources, MAKEINTRESOURCEW(kAcceleratorId));
  return TRUE;
}

// Null before the window exists and for a control the layout lacks. The text helpers and the fill
// methods build on this, so they can run without the window or with a smaller layout.
HWND MachiningGeneralTab::iItem(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }

CString MachiningGeneralTab::iText(int id) const {
  CString text;
  if (iItem(id)) GetDlgItemText(id, text);
  return text;
}

void MachiningGeneralTab::iSetText(int id, const CString& text) {
  if (iItem(id)) SetDlgItemText(id, text.GetString());
}

// Runs one handler and catches its store error. The report comes first, while m_step still names
// the failed step; the reload then replaces the rejected change in m_info and in the controls by
// what the template holds. Exceptions of other types pass through.
template <class Body>
void MachiningGeneralTab::iGuarded(Body&& body) {
  try {
    body();
  } catch (const TemplateErrorException&) {
    iReportFailure();
    iReload();
  }
}

void MachiningGeneralTab::iReportFailure() {
  const CString name = m_pTemplate ? m_pTemplate->GetTemplatePath() : CString();
  const CString text = FillTextPlaceholders(LoadText(kChangeFailedText), {name, LoadText(m_step)});
  mvcShowWarning(GetBridgeResourceHandle(), text, nullptr, false);
}

// The flag stops a reload from starting inside another one, since FillGrids can store default
// currency texts and raise SettingsChanged. When the template returns no record, m_info keeps its
// values and the page is filled from them.
void MachiningGeneralTab::iReload() {
  if (m_reloading || !m_pTemplate) return;
  m_reloading = true;
  try {
    if (std::unique_ptr<mvmTemplateInfo> info = m_pTemplate->GetTemplateInfo()) m_info = *info;
    FillGrids();
  } catch (const TemplateErrorException&) {
    // The message has been shown; the page stays as it is.
  }
  m_reloading = false;
}

// Does nothing before the window exists; WindowProc fills the page when it is shown.
void MachiningGeneralTab::FillGrids() {
  if (!m_hWnd) return;
  RefreshControls();
}

// Shows the settings from m_info and reads the markup values from the template. It is guarded
// because filling may both read from the store and write to it.
void MachiningGeneralTab::OnTemplateCreated() {
  if (m_pTemplate) iGuarded([this] { FillGrids(); });
}

void MachiningGeneralTab::OnTemplateOpened() {
  if (m_pTemplate) iGuarded([this] { FillGrids(); });
}

// The order matters. An error in either store call leaves the method before SettingsChanged is
// raised, so the document does not hear of a change that failed, and the unit system keeps its old
// settings. m_info must hold the new values before the call.
void MachiningGeneralTab::StoreGeneralData() {
  if (!m_pTemplate) return;
  m_step = kStepSettings;
  m_pTemplate->SetTemplateInfo(m_info);
  m_step = kStepUndoPoint;
  m_pTemplate->PushUndoPoint();
  SettingsChanged();
  iApplyUnitSystem();
}

void MachiningGeneralTab::iApplyUnitSystem() {
  auto unitSystem = GetUnitSystem();
  if (!unitSystem) return;
  // Units other than 0 and 1 are passed as -1, and a delimiter other than 0 and 1 as an empty
  // separator. With units 1 and delimiter 1 the unit system gets 1, "," and the currency code.
  const int32_t units = m_info.units == 0 || m_info.units == 1 ? m_info.units : -1;
  const CString separator = m_info.delimiter == 1 ? CString(u",") : m_info.delimiter == 0 ? CString(u".") : CString();
  unitSystem->SetUnitSystem(units, separator, m_info.currency_code);
}

void MachiningGeneralTab::ReloadGeneralData() {
  if (!m_pTemplate) return;
  iGuarded([this] {
    // The stored record is read before the commit because the commit methods compare the edit with
    // m_info and then store the whole record. An edit equal to the stored value therefore adds no
    // undo step.
    if (std::unique_ptr<mvmTemplateInfo> info = m_pTemplate->GetTemplateInfo()) m_info = *info;
    CommitFocusedEdit();
  });
}

void MachiningGeneralTab::EnableUnitsCombo(int enable) {
  if (HWND combo = iItem(kUnitsCombo)) ::EnableWindow(combo, enable ? TRUE : FALSE);
}

// Each entry carries its unit number as item data, which iOnUnitsChosen reads back. The entry
// whose data equals m_info.units is selected.
void MachiningGeneralTab::FillUnitsCombo() {
  HWND combo = iItem(kUnitsCombo);
  if (!combo) return;
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const UINT texts[] = {4061, 4062};
  for (int i = 0; i < 2; ++i) {
    const CString text = LoadText(texts[i]);
    ::SendMessageW(combo, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.GetString()));
    ::SendMessageW(combo, CB_SETITEMDATA, i, i);
  }
  // Stays -1 when neither entry matches, and CB_SETCURSEL with -1 leaves the list without a
  // selection.
  int chosen = -1;
  for (int i = 0; i < 2 && chosen < 0; ++i)
    if (static_cast<int32_t>(::SendMessageW(combo, CB_GETITEMDATA, i, 0)) == m_info.units) chosen = i;
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
}

// Here the position itself is the stored type, so the order of the two texts must not change. The
// first entry is selected for the time being; RefreshControls selects the stored type once it has
// a template to ask.
void MachiningGeneralTab::FillMarkupTypeCombo() {
  HWND combo = iItem(kMarkupTypeCombo);
  if (!combo) return;
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  const UINT texts[] = {4387, 4388};
  for (int i = 0; i < 2; ++i) {
    const CString text = LoadText(texts[i]);
    ::SendMessageW(combo, CB_INSERTSTRING, i, reinterpret_cast<LPARAM>(text.GetString()));
  }
  ::SendMessageW(combo, CB_SETCURSEL, 0, 0);
}

CString MachiningGeneralTab::iMarkupText(double value) const {
  // Written this way round the test also catches a value that is not a number, as such a value
  // compares false with everything.
  if (!(std::fabs(value) > 0.0)) return u"0.00%";
  auto unitSystem = GetUnitSystem();
  CString text = unitSystem ? unitSystem->Format(kPercentKind, value, 2) : mvuDecimalText::Display(FixedNine(value), GetDecimalSeparator(), 2);
  // The sign is added only when the formatted text has none, so a unit system that writes its own
  // does not lead to two. Under "," and without a unit system, 12.5 becomes "12,50%".
  if (text.Find(u'%') < 0) text += u"%";
  return text;
}

void MachiningGeneralTab::iShowShopRate() {
  iSetText(kShopRateEdit, mvuDecimalText::Display(FixedNine(m_info.shop_rate), GetDecimalSeparator(), 4));
}

// Joins the currency code and the unit symbol with a slash. It has to run again after either
// changes; without a unit system the text ends at the slash.
void MachiningGeneralTab::iShowShopRateUnit() {
  if (!iItem(kShopRateUnitLabel)) return;
  auto unitSystem = GetUnitSystem();
  iSetText(kShopRateUnitLabel, m_info.currency_code + u"/" + (unitSystem ? unitSystem->GetUnitSymbol(kRateKind) : CString()));
}

void MachiningGeneralTab::RefreshControls() {
  // A delimiter other than 0 or 1 leaves both radio buttons unticked.
  m_radioValue = m_info.delimiter;
  if (iItem(kPointRadio) && iItem(kCommaRadio)) {
    CheckDlgButton(kPointRadio, m_radioValue == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kCommaRadio, m_radioValue == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
  FillUnitsCombo();
  FillMarkupTypeCombo();
  // An empty code or name is replaced by the default text and stored at once, each as its own undo
  // step. m_info is set before the store, so a refresh reached through SettingsChanged finds a
  // text that is no longer empty and does not store it again.
  if (m_info.currency_code.IsEmpty()) {
    m_info.currency_code = LoadText(4026);
    StoreGeneralData();
  }
  if (m_info.currency_name.IsEmpty()) {
    m_info.currency_name = LoadText(4027);
    StoreGeneralData();
  }
  iSetText(kCurrencyCodeEdit, m_info.currency_code);
  iSetText(kCurrencyNameEdit, m_info.currency_name);
  // EM_LIMITTEXT limits what the user types, not what the program sets, so a longer stored code is
  // still shown whole.
  if (HWND code = iItem(kCurrencyCodeEdit)) ::SendMessageW(code, EM_LIMITTEXT, 3, 0);
  // The markup values are read from the template, so without one the refresh ends here and the
  // controls below keep their state.
  if (!m_pTemplate) return;
  m_step = kStepMarkup;
  if (HWND combo = iItem(kMarkupTypeCombo))
    ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(m_pTemplate->GetMarkupDiscountType()), 0);
  iSetText(kMarkupEdit, iMarkupText(m_pTemplate->GetMarkupDiscount()));
  if (iItem(kMarkupShowCheck))
    CheckDlgButton(kMarkupShowCheck, m_pTemplate->GetMarkupDiscountShow() ? BST_CHECKED : BST_UNCHECKED);
  iSetText(kCostMethodLabel, m_info.calculation_cost_method);
  iShowShopRate();
  // The rate can be edited only while the override is ticked; iOnOverrideClicked keeps the same
  // rule.
  if (HWND rate = iItem(kShopRateEdit)) ::EnableWindow(rate, m_info.override_shop_rate ? TRUE : FALSE);
  iShowShopRateUnit();
  if (iItem(kOverrideCheck)) CheckDlgButton(kOverrideCheck, m_info.override_shop_rate ? BST_CHECKED : BST_UNCHECKED);
  // The layout built in LoadLayout has no such label, so its absence is a normal case.
  if (iItem(kTimeUnitLabel)) {
    auto unitSystem = GetUnitSystem();
    iSetText(kTimeUnitLabel, unitSystem ? unitSystem->GetUnitSymbol(kTimeKind) : CString());
  }
}

// Reached by Return and by loss of focus. The comparison keeps the second of the two from storing
// the same code again. It ignores case: "usd" typed over "USD" counts as unchanged. A blank text
// is no valid code and brings the old one back.
void MachiningGeneralTab::CommitCurrencyCode() {
  CString text = iText(kCurrencyCodeEdit);
  text.Trim();
  if (text.IsEmpty()) {
    iSetText(kCurrencyCodeEdit, m_info.currency_code);
    return;
  }
  if (text.CompareNoCase(m_info.currency_code.GetString()) == 0) return;
  m_info.currency_code = text;
  StoreGeneralData();
  // The code is part of the shop rate's unit text, so that label must follow.
  iShowShopRateUnit();
}

// Follows the rules of the currency code, except that the text is not trimmed: the name is stored
// with the spaces as typed.
void MachiningGeneralTab::CommitCurrencyName() {
  const CString text = iText(kCurrencyNameEdit);
  if (text.IsEmpty()) {
    iSetText(kCurrencyNameEdit, m_info.currency_name);
    return;
  }
  if (text.CompareNoCase(m_info.currency_name.GetString()) == 0) return;
  m_info.currency_name = text;
  StoreGeneralData();
}

void MachiningGeneralTab::CommitShopRate() {
  const CString text = iText(kShopRateEdit);
  CString trimmed = text;
  trimmed.Trim();
  // The check uses the template's separator and comes before ReadNumber, which would turn a text
  // without a number into 0 and so store a rate of 0. A refused text is replaced by the current
  // rate.
  if (trimmed.IsEmpty() || !mteNumberText(text, GetDecimalSeparator()).IsValidNumber()) {
    RevertShopRate();
    return;
  }
  const double value = ReadNumber(mvuDecimalText::Point(text));
  // The rate has gone through text and back, so it is compared with a tolerance; a difference
  // below 1e-8 adds no undo step.
  if (std::fabs(value - m_info.shop_rate) < 1e-8) return;
  m_info.shop_rate = value;
  iShowShopRate();
  StoreGeneralData();
}

void MachiningGeneralTab::RevertShopRate() { iShowShopRate(); }

// The markup goes straight to the template, not through StoreGeneralData, so this method neither
// pushes an undo point nor raises SettingsChanged. The edit is rewritten even when the value is
// unchanged, which brings "5" into the percent form.
void MachiningGeneralTab::CommitMarkupDiscount() {
  if (!m_pTemplate) return;
  m_step = kStepMarkup;
  const double stored = m_pTemplate->GetMarkupDiscount();
  CString text = iText(kMarkupEdit);
  text.Trim();
  // Read with the template's separator ("12,50%" is 12.5 under ","); a text without a number reads 0.
  const double value = ReadNumber(mvuDecimalText::Point(text));
  if (value != stored) m_pTemplate->SetMarkupDiscount(value);
  iSetText(kMarkupEdit, iMarkupText(value));
}

int MachiningGeneralTab::CommitFocusedEdit() {
  const HWND focus = ::GetFocus();
  // Must come before the comparisons: iItem returns null for a missing control, and a null focus
  // would be taken for that control.
  if (!focus) return 0;
  if (focus == iItem(kCurrencyCodeEdit)) CommitCurrencyCode();
  else if (focus == iItem(kCurrencyNameEdit)) CommitCurrencyName();
  else if (focus == iItem(kShopRateEdit)) CommitShopRate();
  else if (focus == iItem(kMarkupEdit)) CommitMarkupDiscount();
  else return 0;
  // Means that one of the edits had the focus, even if its text was unchanged or refused.
  // PreTranslateMessage then swallows the Return key.
  return 1;
}

// Puts the texts of m_info back without calling the template, so the caller needs no iGuarded
// around it.
int MachiningGeneralTab::RevertFocusedEdit() {
  const HWND focus = ::GetFocus();
  if (!focus) return 0;
  if (focus == iItem(kCurrencyCodeEdit)) iSetText(kCurrencyCodeEdit, m_info.currency_code);
  else if (focus == iItem(kCurrencyNameEdit)) iSetText(kCurrencyNameEdit, m_info.currency_name);
  else if (focus == iItem(kShopRateEdit)) RevertShopRate();
  else return 0;
  return 1;
}

// Catches store errors itself instead of using iGuarded, so a failed undo brings neither a message
// nor a reload. With an undo count of 0 it leaves before touching the template or the page.
void MachiningGeneralTab::OnUndo() {
  if (!m_pTemplate) return;
  try {
    m_step = kStepUndo;
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo();
    FillGrids();
  } catch (const TemplateErrorException&) {
    // The page stays as it was.
  }
}

void MachiningGeneralTab::iOnDelimiterClicked() {
  // With neither button ticked the delimiter becomes -1, which iApplyUnitSystem passes on as an
  // empty separator.
  m_radioValue = IsDlgButtonChecked(kCommaRadio) == BST_CHECKED ? 1 : IsDlgButtonChecked(kPointRadio) == BST_CHECKED ? 0 : -1;
  m_info.delimiter = m_radioValue;
  StoreGeneralData();
}

void MachiningGeneralTab::iOnOverrideClicked() {
  const bool ticked = IsDlgButtonChecked(kOverrideCheck) == BST_CHECKED;
  m_info.override_shop_rate = ticked;
  // The edit is switched before the store call; should that fail, the reload sets the tick and the
  // edit back together.
  if (HWND rate = iItem(kShopRateEdit)) ::EnableWindow(rate, ticked ? TRUE : FALSE);
  StoreGeneralData();
}

void MachiningGeneralTab::iOnUnitsChosen() {
  HWND combo = iItem(kUnitsCombo);
  const LRESULT selection = combo ? ::SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
  if (selection == CB_ERR) return;
  // Takes the unit number from the item data that FillUnitsCombo set, not from the position in the
  // list.
  m_info.units = static_cast<int32_t>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
  StoreGeneralData();
}

void MachiningGeneralTab::iOnMarkupTypeChosen() {
  if (!m_pTemplate) return;
  HWND combo = iItem(kMarkupTypeCombo);
  const LRESULT selection = combo ? ::SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
  m_step = kStepMarkup;
  m_pTemplate->SetMarkupDiscountType(static_cast<int32_t>(selection));
}

// Like the type and the value of the markup, this flag is set on the template directly and is not
// part of m_info.
void MachiningGeneralTab::iOnMarkupShowClicked() {
  if (!m_pTemplate) return;
  m_step = kStepMarkup;
  m_pTemplate->SetMarkupDiscountShow(IsDlgButtonChecked(kMarkupShowCheck) == BST_CHECKED ? 1 : 0);
}

BOOL MachiningGeneralTab::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Code 0 comes from a menu and code 1 from an accelerator, so both ways lead to the same undo.
  if (id == static_cast<int>(kUndoCommand) && (code == 0 || code == 1)) {
    OnUndo();
    return TRUE;
  }
  if (code == BN_CLICKED && (id == kPointRadio || id == kCommaRadio)) {
    iGuarded([this] { iOnDelimiterClicked(); });
    return TRUE;
  }
  if (code == BN_CLICKED && id == kOverrideCheck) {
    iGuarded([this] { iOnOverrideClicked(); });
    return TRUE;
  }
  if (code == BN_CLICKED && id == kMarkupShowCheck) {
    iGuarded([this] { iOnMarkupShowClicked(); });
    return TRUE;
  }
  // Windows does not send CBN_SELCHANGE for a selection made with CB_SETCURSEL, so filling the
  // lists does not store anything through these two branches.
  if (code == CBN_SELCHANGE && id == kUnitsCombo) {
    iGuarded([this] { iOnUnitsChosen(); });
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kMarkupTypeCombo) {
    iGuarded([this] { iOnMarkupTypeChosen(); });
    return TRUE;
  }
  // Leaving an edit commits it. Each commit compares with the current value first, so moving
  // through unchanged edits is meant to add no undo steps.
  if (code == EN_KILLFOCUS) {
    switch (id) {
      case kCurrencyCodeEdit: iGuarded([this] { CommitCurrencyCode(); }); return TRUE;
      case kCurrencyNameEdit: iGuarded([this] { CommitCurrencyName(); }); return TRUE;
      case kShopRateEdit: iGuarded([this] { CommitShopRate(); }); return TRUE;
      case kMarkupEdit: iGuarded([this] { CommitMarkupDiscount(); }); return TRUE;
      default: break;
    }
  }
  return mteMachiningTab::OnCommand(wParam, lParam);
}

BOOL MachiningGeneralTab::PreTranslateMessage(MSG* pMsg) {
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    int handled = 0;
    iGuarded([this, &handled] { handled = CommitFocusedEdit(); });
    if (handled) return TRUE;
  }
  // Escape is swallowed only when an edit was set back; otherwise it goes on to the key handling
  // below.
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
    if (RevertFocusedEdit()) return TRUE;
  }
  // Key messages are answered here by the accelerator table alone and do not reach the base class,
  // except those with wParam 46. FALSE lets the message go on to the focused control.
  if (pMsg && pMsg->message >= WM_KEYFIRST && pMsg->message <= 0x109 && pMsg->wParam != 46) {
    return m_accelerators && ::TranslateAcceleratorW(m_hWnd, m_accelerators, pMsg) ? TRUE : FALSE;
  }
  return mteMachiningTab::PreTranslateMessage(pMsg);
}

LRESULT MachiningGeneralTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class goes first, so the page is already shown or resized when the steps below work
  // on its controls.
  const LRESULT result = mteMachiningTab::WindowProc(message, wParam, lParam);
  // Refills the page each time it is shown, so that it picks up markup values and settings changed
  // while it was hidden.
  if (message == WM_SHOWWINDOW && wParam && m_pTemplate) iGuarded([this] { FillGrids(); });
  if (message == WM_SIZE) {
    if (HWND check = iItem(kOverrideCheck)) {
      // GetWindowRect gives screen coordinates, but SetWindowPos expects those of the parent, so
      // both corners are mapped to the page first.
      RECT rect{};
      ::GetWindowRect(check, &rect);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
      const CString caption = iText(kOverrideCheck);
      SIZE extent{};
      if (HDC dc = ::GetDC(m_hWnd)) {
        // The caption is measured in the page's own font, since a fresh device context holds a
        // default one. The old font is selected again before the context is released. A caption of
        // 90 pixels and a mark of 15 give a width of 105 plus the scaled gap.
        HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HFONT>(::SendMessageW(m_hWnd, WM_GETFONT, 0, 0)));
        ::GetTextExtentPoint32W(dc, caption.GetString(), caption.GetLength(), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(m_hWnd, dc);
      }
      // The mark's width alone leaves no room for the gap before the caption: a few pixels more keep its end.
      ::SetWindowPos(check, nullptr, rect.left, rect.top, extent.cx + ::GetSystemMetrics(SM_CXMENUCHECK) + mvcScaleX(6),
                     rect.bottom - rect.top, SWP_NOZORDER | SWP_NOACTIVATE);
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      ::UpdateWindow(m_hWnd);
    }
  }
  return result;
}

}  // namespace Weldment::Machining
