// The multibody general page.
#include "GeneralTab.h"

#include <cmath>
#include <cstdio>

#include "controls/mteEditorServices.h"
#include "grid/mteNumberText.h"
#include "grid/mteStoredNumberText.h"
#include "mvcDPIScaling.h"
#include "machining/MachiningDocumentPages.h"
#include "process/mteProcessNumberTexts.h"

#include "TemplateErrorException.h"
#include "mvcMessageBox.h"
#include "mvuDecimalText.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/StaticControl.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"
#include "ui/res/Resources.h"
#include "ui/mfc/CFileDialog.h"

namespace Weldment {

namespace {

// Shows and edits the general settings of a multibody template, and keeps its links to one
// sheet-metal and one machining template. Edits go into m_settings first; StoreGeneralData then
// writes them to the template, adds an undo point and tells the document. Both linked templates
// run through the same code, steered by a Side table that names the controls, flags and events of
// each. A check fires an event with a path and reads the answer from m_flags straight afterwards,
// so handlers must answer before they return. User actions run inside iGuarded, which reports a
// template error and shows again what the template holds.
constexpr UINT kGeneralTabNotANumberText = 4099;

// The value of a point-form number text; 0 when it holds none.
double GeneralTabReadNumber(const CString& pointText) {
  // sscanf takes the leading number and ignores what follows, so "12abc" would give 12.
  // ValidateRate therefore checks the whole text first and passes it in point form.
  double value = 0.0;
  if (std::sscanf(pointText.ToUtf8().c_str(), "%lf", &value) != 1) return 0.0;
  return value;
}

// The file name of a path (after its last separator of either kind).
CString GeneralTabFileNameOf(const CString& path) {
  // The later of the two separators wins, as a path may mix them: in "C:/t\a.mrvctm" the slash is
  // at 2 and the backslash at 4, so the name starts at 5. Without a separator both searches give
  // -1 and the path comes back whole.
  int slash = path.ReverseFind(u'/');
  const int backslash = path.ReverseFind(u'\\');
  if (backslash > slash) slash = backslash;
  return slash < 0 ? path : path.Mid(slash + 1);
}

}  // namespace

IMPLEMENT_DYNAMIC(GeneralTab, WeldmentTab)

GeneralTab::GeneralTab(CWnd* pParent, const CString& title, WeldmentTemplateInterface* pTemplate,
                       HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : WeldmentTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources) {}

GeneralTab::~GeneralTab() = default;

// The entries fill the fields of Side by position. Many neighbours share a type, so two swapped
// flags or events would still compile and make the page read the wrong answer; keep the order of
// the struct here and in MachiningSide. The table holds member pointers, not objects, so one
// static copy serves all pages.
const GeneralTab::Side& GeneralTab::SheetMetalSide() {
  static const Side side{true,
                         kSheetMetalPathEdit,
                         kSheetMetalWarningPicture,
                         kSheetMetalWarningText,
                         kEditSheetMetalButton,
                         &CheckFlags::sheetMetalUnitsMatch,
                         &CheckFlags::sheetMetalCurrencyMatches,
                         &CheckFlags::sheetMetalOpened,
                         &CheckFlags::sheetMetalReadOnly,
                         &CheckFlags::sheetMetalTooNew,
                         &CheckFlags::sheetMetalKindOk,
                         &CheckFlags::sheetMetalProtectedCopy,
                         &GeneralTab::CheckSheetMetalUnits,
                         &GeneralTab::CheckSheetMetalCurrency,
                         &GeneralTab::CheckSheetMetalVersion,
                         &GeneralTab::CheckSheetMetalReadOnly,
                         &GeneralTab::CheckSheetMetalKind,
                         &GeneralTab::SheetMetalTemplateChosen,
                         &GeneralTab::EditSheetMetalTemplateRequested,
                         &WeldmentTemplateInfo::sheetmetal_template};
  return side;
}

const GeneralTab::Side& GeneralTab::MachiningSide() {
  static const Side side{false,
                         kMachiningPathEdit,
                         kMachiningWarningPicture,
                         kMachiningWarningText,
                         kEditMachiningButton,
                         &CheckFlags::machiningUnitsMatch,
                         &CheckFlags::machiningCurrencyMatches,
                         &CheckFlags::machiningOpened,
                         &CheckFlags::machiningReadOnly,
                         &CheckFlags::machiningTooNew,
                         &CheckFlags::machiningKindOk,
                         &CheckFlags::machiningProtectedCopy,
                         &GeneralTab::CheckMachiningUnits,
                         &GeneralTab::CheckMachiningCurrency,
                         &GeneralTab::CheckMachiningVersion,
                         &GeneralTab::CheckMachiningReadOnly,
                         &GeneralTab::CheckMachiningKind,
                         &GeneralTab::MachiningTemplateChosen,
                         &GeneralTab::EditMachiningTemplateRequested,
                         &WeldmentTemplateInfo::machining_template};
  return side;
}

// The language module's own layout is preferred. The one built below uses the same control ids, so
// the rest of the page works with either.
std::optional<mrv::res::DialogLayout> GeneralTab::LoadLayout() const {
  if (auto layout = mrv::res::GetDialogLayout(m_hLanguageResources, MAKEINTRESOURCEW(kDialogId))) return layout;
  // Without the language module's layout: the controls alone, in dialog units.
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD;
  layout.cx = 290;
  layout.cy = 200;
  auto add = [&layout](WORD classOrdinal, DWORD id, DWORD style, short x, short y, short cx, short cy,
                       const CString& title = CString()) {
    mrv::res::DialogItem item;
    item.classOrdinal = classOrdinal;
    item.id = id;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.title = title;
    layout.items.push_back(item);
  };
  using namespace mrv::res;
  add(kClassComboBox, kUnitsCombo, CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, 10, 10, 100, 60);
  // WS_GROUP here and on the currency name field bounds the radio group to the point and comma
  // buttons, which lets Windows clear one when the other is clicked.
  add(kClassButton, kPointRadio, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 120, 11, 30, 12, u".");
  add(kClassButton, kCommaRadio, BS_AUTORADIOBUTTON, 155, 11, 30, 12, u",");
  add(kClassEdit, kCurrencyNameEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 10, 30, 100, 14);
  add(kClassEdit, kCurrencyCodeEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 120, 30, 40, 14);
  add(kClassEdit, kRateEdit, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 50, 60, 14);
  add(kClassStatic, kRateLabel, SS_LEFT, 75, 52, 60, 10);
  // Read-only and without a tab stop: the path changes through the browse button or the document's
  // setters, not by typing.
  add(kClassEdit, kSheetMetalPathEdit, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 10, 76, 180, 14);
  add(kClassButton, kBrowseSheetMetalButton, BS_PUSHBUTTON | WS_TABSTOP, 195, 76, 20, 14, u"...");
  add(kClassButton, kEditSheetMetalButton, BS_PUSHBUTTON | WS_TABSTOP, 220, 76, 50, 14);
  add(kClassStatic, kSheetMetalWarningPicture, SS_LEFT, 10, 94, 12, 12);
  add(kClassStatic, kSheetMetalWarningText, SS_LEFT, 26, 96, 260, 10);
  add(kClassEdit, kMachiningPathEdit, ES_AUTOHSCROLL | ES_READONLY | WS_BORDER, 10, 120, 180, 14);
  add(kClassButton, kBrowseMachiningButton, BS_PUSHBUTTON | WS_TABSTOP, 195, 120, 20, 14, u"...");
  add(kClassButton, kEditMachiningButton, BS_PUSHBUTTON | WS_TABSTOP, 220, 120, 50, 14);
  add(kClassStatic, kMachiningWarningPicture, SS_LEFT, 10, 138, 12, 12);
  add(kClassStatic, kMachiningWarningText, SS_LEFT, 26, 140, 260, 10);
  return layout;
}

BOOL GeneralTab::OnInitDialog() {
  WeldmentTab::OnInitDialog();
  // The layout is laid out for 96 DPI; on a denser screen the fields grow with their text.
  if (mvcScaleX(96) != 96) {
    // The rectangle comes in screen coordinates and is mapped to the page as two points before it
    // is scaled. Positions and sizes use the same factor, so the fields keep their arrangement.
    for (HWND child = ::GetWindow(m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      RECT rect{};
      ::GetWindowRect(child, &rect);
      ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
      ::SetWindowPos(child, nullptr, mvcScaleX(rect.left), mvcScaleX(rect.top), mvcScaleX(rect.right - rect.left),
                     mvcScaleX(rect.bottom - rect.top), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  // The limit holds for typing only. A longer code already stored in the template is still shown
  // in full.
  if (HWND code = iItem(kCurrencyCodeEdit)) ::SendMessageW(code, EM_LIMITTEXT, 3, 0);
  // Hidden until a refresh has checked the linked templates, so no warning shows before there is
  // an answer.
  for (int id : {kSheetMetalWarningPicture, kSheetMetalWarningText, kMachiningWarningPicture, kMachiningWarningText})
    if (HWND item = iItem(id)) ::ShowWindow(item, SW_HIDE);
  return TRUE;
}

// Null before the window exists or when the layout lacks the control. The helpers below test for
// it, so settings can be changed and stored without a window.
HWND GeneralTab::iItem(int id) const { return m_hWnd ? ::GetDlgItem(m_hWnd, id) : nullptr; }

CString GeneralTab::iText(int id) const {
  CString text;
  if (iItem(id)) GetDlgItemText(id, text);
  return text;
}

void GeneralTab::iSetText(int id, const CString& text) {
  if (iItem(id)) SetDlgItemText(id, text.GetString());
}

void GeneralTab::iEnable(int id, bool enable) {
  if (HWND item = iItem(id)) ::EnableWindow(item, enable ? TRUE : FALSE);
}

void GeneralTab::iShowMessage(const CString& text) {
  mvcShowInformation(GetBridgeResourceHandle(), text, m_hWnd ? this : nullptr, CString());
}

// Catches template errors only; other exceptions pass through. Calls may nest: a refresh run by
// ShowAll inside a field check handles its own error, and the outer body goes on.
template <class Body>
void GeneralTab::iGuarded(Body&& body) {
  try {
    body();
  } catch (const TemplateErrorException& error) {
    CString file;
    // Asking for the path can fail as well; the message then appears without the file name.
    try {
      if (m_pTemplate) file = m_pTemplate->GetTemplatePath();
    } catch (const TemplateErrorException&) {
    }
    iShowMessage((file.IsEmpty() ? CString() : file + u": ") + CString::FromUtf8(error.what()));
    // What the template holds is shown again: the refused change is not kept on the page.
    try {
      if (m_pTemplate)
        if (auto info = m_pTemplate->GetTemplateInfo()) m_settings = *info;
      ShowSettingsFields();
    } catch (const TemplateErrorException&) {
    }
  }
}

// Uses the page's decimal separator, so ValidateRate can read the text back with the same one.
CString GeneralTab::iFormatRate(double rate) const {
  return mteStoredNumberText(rate, GetDecimalSeparator(), 4);
}

// Without a resolver the result is empty, which iRefresh treats like a file that cannot be found.
CString GeneralTab::iResolve(const CString& reference) const {
  if (reference.IsEmpty()) return CString();
  return m_resolver ? m_resolver(reference) : CString();
}

// Both arguments say "agrees", so 0 means nothing to show. Units that differ with a matching
// currency give 4364, the reverse gives 32894, and both differing give the joint text 32893.
UINT GeneralTab::WarningTextId(bool unitsMatch, bool currencyMatches) {
  if (!unitsMatch && !currencyMatches) return 32893;
  if (!unitsMatch) return 4364;
  if (!currencyMatches) return 32894;
  return 0;
}

// Passes the settings on to the unit system, if there is one. A units value other than 0 or 1 goes
// out as -1.
void GeneralTab::iApplyUnitSystem() {
  if (std::shared_ptr<UnitSystemInterface> units = GetUnitSystem())
    units->SetUnitSystem(m_settings.units == 0 ? 0 : m_settings.units == 1 ? 1 : -1,
                         m_settings.delimiter == 1 ? u"," : m_settings.delimiter == 0 ? u"." : u"",
                         m_settings.currency_code);
}

// The order matters: if the template refuses the settings, the exception leaves before an undo
// point is made or the document is told. Nothing is caught here, so callers on a user action need
// iGuarded around them.
void GeneralTab::StoreGeneralData() {
  if (!m_pTemplate) return;
  m_pTemplate->SetTemplateInfo(m_settings);
  m_pTemplate->PushUndoPoint();
  SettingsChanged();
  iApplyUnitSystem();
}

// The settings are read first, so text still being typed is compared with what the template holds
// now, and is stored only if it differs.
void GeneralTab::ReloadGeneralData() {
  if (m_pTemplate)
    if (auto info = m_pTemplate->GetTemplateInfo()) m_settings = *info;
  ValidateFocusedField();
}

void GeneralTab::FillGrids() { ShowAll(); }

void GeneralTab::ShowAll() {
  ShowSettingsFields();
  RefreshSheetMetalState();
  RefreshMachiningState();
}

void GeneralTab::iFillUnitsCombo() {
  HWND combo = iItem(kUnitsCombo);
  if (!combo) return;
  ::SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  // Stays -1 when the stored units match neither entry, and CB_SETCURSEL then clears the
  // selection.
  int selected = -1;
  const std::pair<UINT, int> entries[] = {{4061, 0}, {4062, 1}};
  for (const auto& [textId, data] : entries) {
    const CString text = LoadText(textId);
    // The index is taken from the reply, not counted, because a sorted list may put the text
    // elsewhere. The units value travels as item data, which iOnUnitsChanged reads back.
    const LRESULT at = ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
    ::SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), data);
    if (data == m_settings.units) selected = static_cast<int>(at);
  }
  ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// More than display: missing values are filled in and stored, so showing a template without a
// currency adds an undo point. Setting the buttons, list and texts from code sends no click or
// selection message, so this does not set off the change handlers.
void GeneralTab::ShowSettingsFields() {
  if (iItem(kPointRadio) && iItem(kCommaRadio)) {
    // A delimiter other than 0 or 1 leaves both buttons clear.
    CheckDlgButton(kPointRadio, m_settings.delimiter == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kCommaRadio, m_settings.delimiter == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
  iFillUnitsCombo();
  bool defaulted = false;
  if (m_settings.currency_code.IsEmpty()) {
    m_settings.currency_code = LoadText(4026);
    defaulted = true;
  }
  if (m_settings.currency_name.IsEmpty()) {
    m_settings.currency_name = LoadText(4027);
    defaulted = true;
  }
  // A negative rate counts as not set and becomes 60; a rate of 0 is kept.
  if (m_settings.assembly_operation_cost < 0.0) {
    m_settings.assembly_operation_cost = 60.0;
    defaulted = true;
  }
  if (defaulted) StoreGeneralData();
  iSetText(kCurrencyCodeEdit, m_settings.currency_code);
  iSetText(kCurrencyNameEdit, m_settings.currency_name);
  iSetText(kRateLabel, m_settings.currency_code + u"/hr");
  iSetText(kRateEdit, iFormatRate(m_settings.assembly_operation_cost));
}

// The text is replaced only when a warning is shown with an id; hiding leaves the old text in the
// hidden control.
void GeneralTab::iShowWarning(const Side& side, bool show, UINT textId) {
  if (show && textId) iSetText(side.warningText, LoadText(textId));
  for (int id : {side.warningPicture, side.warningText})
    if (HWND item = iItem(id)) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

void GeneralTab::RefreshSheetMetalState() { iGuarded([this] { iRefresh(SheetMetalSide()); }); }
void GeneralTab::RefreshMachiningState() { iGuarded([this] { iRefresh(MachiningSide()); }); }

// Brings path, warning and edit button of one side in line with the stored reference. The flags
// are not reset between events, so a handler that leaves its flag alone makes the previous answer
// count again.
void GeneralTab::iRefresh(const Side& side) {
  const CString reference = m_settings.*side.reference;
  if (reference.IsEmpty()) {
    // With no reference stored but a path on the page, as iBrowse leaves it for a template that
    // could not be opened, the path, warning and button stay as they are.
    if (iText(side.pathEdit).IsEmpty()) {
      iShowWarning(side, false, 0);
      iEnable(side.editButton, false);
    }
    return;
  }
  const CString path = iResolve(reference);
  if (path.IsEmpty() || !mvuFileExists(path)) {
    // A reference that names no file here (or nothing inside the templates folder) is shown as stored.
    iSetText(side.pathEdit, path.IsEmpty() ? reference : path);
    iShowWarning(side, true, 4374);
    iEnable(side.editButton, false);
    return;
  }
  iSetText(side.pathEdit, path);
  (this->*side.checkUnits)(path);
  (this->*side.checkCurrency)(path);
  // Must follow both check events, whose handlers set these two flags. Only a flag of exactly 1
  // counts as agreement.
  const UINT warning = WarningTextId(m_flags.*side.unitsMatch == 1, m_flags.*side.currencyMatches == 1);
  iShowWarning(side, warning != 0, warning);
  iEnable(side.editButton, m_flags.*side.unitsMatch == 1);
  (this->*side.checkReadOnly)(path);
  // The read-only event just fired answers twice: this flag picks the button's caption, and the
  // protected-copy flag below can overrule whether the button is enabled.
  iSetText(side.editButton, LoadText(m_flags.*side.readOnly == 1 ? 4377 : 4378));
  // When the referenced template's record was read, it alone decides: a protected copy is never edited.
  if (m_flags.*side.protectedCopy != -1) iEnable(side.editButton, m_flags.*side.protectedCopy == 0);
}

void GeneralTab::SetSheetMetalTemplatePath(const CString& path) { iGuarded([&] { iSetReference(SheetMetalSide(), path); }); }
void GeneralTab::SetMachiningTemplatePath(const CString& path) { iGuarded([&] { iSetReference(MachiningSide(), path); }); }

// Only the file name is kept: "C:\Templates\steel.mrvcts" is stored as "steel.mrvcts". The refresh
// at the end resolves that name again, so a file chosen where the resolver does not find it ends
// with the missing-file warning. Callers supply the guard.
void GeneralTab::iSetReference(const Side& side, const CString& path) {
  // The template names its linked templates by file name; the document finds them in its templates folder.
  m_settings.*side.reference = GeneralTabFileNameOf(mvuStripInvalidPathChars(path));
  StoreGeneralData();
  ShowSettingsFields();
  iRefresh(side);
}

void GeneralTab::BrowseSheetMetalTemplate() { iGuarded([this] { iBrowse(SheetMetalSide()); }); }
void GeneralTab::BrowseMachiningTemplate() { iGuarded([this] { iBrowse(MachiningSide()); }); }

void GeneralTab::iBrowse(const Side& side) {
  // A refused file opens the dialog again. The loop ends on cancel, on the path already shown, on
  // a file that cannot be opened, or once the choice is stored.
  for (;;) {
    const std::u16string filter = side.sheetMetal ? u"Sheetmetal templates|*.mrvcts||" : u"Machining templates|*.mrvctm||";
    CFileDialog dialog(TRUE, u"Template database files", nullptr, OFN_FILEMUSTEXIST, filter.c_str(), nullptr, 0, TRUE);
    if (dialog.DoModal() != IDOK) return;
    const CString path = dialog.GetPathName();
    (this->*side.checkKind)(path);
    // The kind is checked first, so a file of the wrong kind is turned away before its version or
    // currency is asked for.
    if (m_flags.*side.kindOk == 0) {
      iShowMessage(LoadText(32916));
      continue;
    }
    (this->*side.checkVersion)(path);
    if (m_flags.*side.tooNew == 1) {
      iShowMessage(LoadText(32896) + u" " + Machining::FillTextPlaceholders(LoadText(32895), {path}));
      continue;
    }
    (this->*side.checkCurrency)(path);
    // A different currency is no bar, only a question; answering no leads back to the dialog.
    if (m_flags.*side.currencyMatches == 0 &&
        !mvcAskYesNo(GetBridgeResourceHandle(), LoadText(32892), m_hWnd ? this : nullptr, false))
      continue;
    // Choosing the file already shown, in whatever letter case, stores nothing and adds no undo
    // point.
    if (path.CompareNoCase(iText(side.pathEdit).GetString()) == 0) return;
    (this->*side.checkVersion)(path);
    // The path is shown with a warning but not stored, so the template keeps the reference it had.
    if (m_flags.*side.opened == 0) {
      iShowWarning(side, true, 4375);
      iSetText(side.pathEdit, path);
      iEnable(side.editButton, false);
      return;
    }
    // Stored before the chosen event fires, so its handler finds the new reference in the
    // template. The handler gets the full path, while the settings hold only the file name.
    iSetReference(side, path);
    (this->*side.chosen)(path);
    return;
  }
}

void GeneralTab::RecheckSheetMetalUnits() { iGuarded([this] { iRecheckUnits(SheetMetalSide()); }); }
void GeneralTab::RecheckMachiningUnits() { iGuarded([this] { iRecheckUnits(MachiningSide()); }); }

// Works on the path shown, not on the stored reference, and leaves the path and the button's
// caption alone.
void GeneralTab::iRecheckUnits(const Side& side) {
  const CString path = iText(side.pathEdit);
  if (path.IsEmpty()) return;
  (this->*side.checkVersion)(path);
  // The version event also answers whether the file could be opened. If not, the warning already
  // on the page stays, as units and currency cannot be compared.
  if (m_flags.*side.opened != 1) return;
  (this->*side.checkUnits)(path);
  (this->*side.checkCurrency)(path);
  const UINT warning = WarningTextId(m_flags.*side.unitsMatch == 1, m_flags.*side.currencyMatches == 1);
  iShowWarning(side, warning != 0, warning);
  iEnable(side.editButton, m_flags.*side.unitsMatch == 1);
}

// The file may have vanished since the last refresh; a new refresh then shows the warning instead
// of asking the document to open it.
void GeneralTab::iOnEdit(const Side& side) {
  const CString path = iText(side.pathEdit);
  if (!path.IsEmpty() && mvuFileExists(path)) (this->*side.editRequested)(path);
  else iRefresh(side);
}

void GeneralTab::iOnUnitsChanged() {
  HWND combo = iItem(kUnitsCombo);
  const LRESULT at = combo ? ::SendMessageW(combo, CB_GETCURSEL, 0, 0) : CB_ERR;
  if (at == CB_ERR) return;
  m_settings.units = static_cast<int32_t>(::SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
  // Stored before the rechecks, so the handlers can compare the linked templates with the new
  // units.
  StoreGeneralData();
  iRecheckUnits(SheetMetalSide());
  iRecheckUnits(MachiningSide());
}

void GeneralTab::iOnDecimalSeparatorChanged() {
  // With neither button checked the stored separator stays.
  m_settings.delimiter = IsDlgButtonChecked(kCommaRadio) == BST_CHECKED ? 1
                         : IsDlgButtonChecked(kPointRadio) == BST_CHECKED ? 0
                                                                            : m_settings.delimiter;
  iSetText(kRateEdit, iFormatRate(m_settings.assembly_operation_cost));
  StoreGeneralData();
}

void GeneralTab::ValidateCurrencyCode() {
  iGuarded([this] {
    CString text = iText(kCurrencyCodeEdit);
    text.Trim();
    // An emptied field is not a change: the stored code is put back.
    if (text.IsEmpty()) {
      iSetText(kCurrencyCodeEdit, m_settings.currency_code);
      return;
    }
    if (text.Find(u' ') >= 0 || text.Find(u'\t') >= 0) {
      iShowMessage(u"\"" + text + u"\": " + CString(u"a currency code holds no blanks."));
      iSetText(kCurrencyCodeEdit, m_settings.currency_code);
      return;
    }
    // Upper and lower case differ here, so "usd" over "USD" is stored. Returning on equal text
    // keeps a mere visit to the field from adding an undo point.
    if (text == m_settings.currency_code) return;
    m_settings.currency_code = text;
    StoreGeneralData();
    // The code also stands in the rate label, and the currency of both linked templates has to be
    // compared anew, so the whole page is refreshed.
    ShowAll();
  });
}

void GeneralTab::ValidateCurrencyName() {
  iGuarded([this] {
    const CString text = iText(kCurrencyNameEdit);
    if (text.IsEmpty()) {
      iSetText(kCurrencyNameEdit, m_settings.currency_name);
      return;
    }
    if (text.CompareNoCase(m_settings.currency_name.GetString()) == 0) return;
    m_settings.currency_name = text;
    StoreGeneralData();
  });
}

void GeneralTab::ValidateRate() {
  iGuarded([this] {
    const CString text = iText(kRateEdit);
    CString trimmed = text;
    trimmed.Trim();
    if (trimmed.IsEmpty()) {
      iSetText(kRateEdit, iFormatRate(m_settings.assembly_operation_cost));
      return;
    }
    // The untrimmed text is judged with the page's own separator; only after that is it converted
    // to point form and read.
    if (!mteNumberText(text, GetDecimalSeparator()).IsValidNumber()) {
      iShowMessage(LoadText(kGeneralTabNotANumberText));
      iSetText(kRateEdit, iFormatRate(m_settings.assembly_operation_cost));
      return;
    }
    const double value = GeneralTabReadNumber(mvuDecimalText::Point(text));
    // Compares values, not texts: with 60 stored, typing 60.00 changes nothing and adds no undo
    // point.
    if (std::fabs(value - m_settings.assembly_operation_cost) < 1e-8) return;
    m_settings.assembly_operation_cost = value;
    StoreGeneralData();
    ShowAll();
  });
}

bool GeneralTab::ValidateFocusedField() {
  const HWND focus = ::GetFocus();
  // Needed before the comparisons: iItem gives null for a missing control, which would equal a
  // null focus.
  if (!focus) return false;
  if (focus == iItem(kCurrencyCodeEdit)) ValidateCurrencyCode();
  else if (focus == iItem(kCurrencyNameEdit)) ValidateCurrencyName();
  else if (focus == iItem(kRateEdit)) ValidateRate();
  else return false;
  // True means one of the three fields had the focus, not that its text was accepted.
  return true;
}

// The edit and separator handlers are wrapped here because they do not guard themselves; the
// browse and field checks do. Returning TRUE keeps the base class from handling the message again.
BOOL GeneralTab::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kBrowseSheetMetalButton: BrowseSheetMetalTemplate(); return TRUE;
      case kBrowseMachiningButton: BrowseMachiningTemplate(); return TRUE;
      case kEditSheetMetalButton: iGuarded([this] { iOnEdit(SheetMetalSide()); }); return TRUE;
      case kEditMachiningButton: iGuarded([this] { iOnEdit(MachiningSide()); }); return TRUE;
      case kPointRadio:
      case kCommaRadio: iGuarded([this] { iOnDecimalSeparatorChanged(); }); return TRUE;
      default: break;
    }
  }
  if (code == CBN_SELCHANGE && id == kUnitsCombo) {
    // Wrapped as a whole, so if storing the new units fails, neither linked template is rechecked.
    iGuarded([this] { iOnUnitsChanged(); });
    return TRUE;
  }
  if (code == EN_KILLFOCUS) {
    switch (id) {
      case kCurrencyCodeEdit: ValidateCurrencyCode(); return TRUE;
      case kCurrencyNameEdit: ValidateCurrencyName(); return TRUE;
      case kRateEdit: ValidateRate(); return TRUE;
      default: break;
    }
  }
  return WeldmentTab::OnCommand(wParam, lParam);
}

BOOL GeneralTab::PreTranslateMessage(MSG* pMsg) {
  // Enter in one of the three fields applies it, as leaving it would, and goes no further;
  // elsewhere the base class gets the key.
  if (pMsg && pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && ValidateFocusedField()) return TRUE;
  return WeldmentTab::PreTranslateMessage(pMsg);
}

LRESULT GeneralTab::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The base class runs first, so the colour set below is not overwritten, and its result, the
  // background brush for a colour message, is passed on.
  const LRESULT result = WeldmentTab::WindowProc(message, wParam, lParam);
  if (message == WM_CTLCOLORSTATIC) {
    const HWND item = reinterpret_cast<HWND>(lParam);
    // Read-only edit fields send this message too, so the handle is compared to colour the two
    // warnings alone.
    if (item && (item == iItem(kSheetMetalWarningText) || item == iItem(kMachiningWarningText)))
      // A dark red: pure red on white is too faint to read comfortably.
      ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(176, 0, 0));
  }
  if (message == WM_SIZE && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return result;
}

}  // namespace Weldment
