// The general page of a sheet-metal template.
#include "SheetMetalGeneralTab.h"

#include <cstdlib>

#include "SheetMetalDocument.h"
#include "SheetMetalTemplateFailure.h"
#include "TemplateErrorException.h"
#include "controls/mteEditorServices.h"
#include "grid/mteNumberText.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/ctl/Accelerators.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/MessageMap.h"
#include "ui/res/DialogLayout.h"

namespace Weldment::SheetMetal {

namespace {

// Pixel places at 96 DPI (x, y, width, height), scaled through the DPI helper.
struct GeneralTabPlace {
  UINT id;
  int x, y, cx, cy;
};
constexpr GeneralTabPlace kGeneralTabPlaces[] = {
    {SheetMetalGeneralTab::kUnitsCombo, 20, 20, 200, 22},
    {SheetMetalGeneralTab::kInputMethodCombo, 20, 56, 200, 22},
    {SheetMetalGeneralTab::kPointRadio, 20, 92, 150, 20},
    {SheetMetalGeneralTab::kCommaRadio, 180, 92, 150, 20},
    {SheetMetalGeneralTab::kCurrencyCodeEdit, 20, 128, 60, 22},
    {SheetMetalGeneralTab::kCurrencyNameEdit, 90, 128, 200, 22},
    {SheetMetalGeneralTab::kMarkupLabel, 20, 172, 270, 18},
    {SheetMetalGeneralTab::kMarkupTypeCombo, 20, 196, 130, 22},
    {SheetMetalGeneralTab::kMarkupValueEdit, 160, 196, 80, 22},
    {SheetMetalGeneralTab::kShowMarkupCheck, 250, 196, 150, 22},
};

// A lone separator is refused explicitly, so "," or "." never reaches the conversion in
// CommitMarkupValue, where it would turn into 0.
bool IsMarkupNumberText(const CString& text, const CString& separator) {
  return !text.IsEmpty() && mteNumberText(text, separator).IsValidNumber() && text != separator;
}

}  // namespace

IMPLEMENT_DYNAMIC(SheetMetalGeneralTab, mteCostingTab)

BEGIN_MESSAGE_MAP(SheetMetalGeneralTab, mteCostingTab)
ON_BN_CLICKED(SheetMetalGeneralTab::kPointRadio, &SheetMetalGeneralTab::OnDelimiterClicked)
ON_BN_CLICKED(SheetMetalGeneralTab::kCommaRadio, &SheetMetalGeneralTab::OnDelimiterClicked)
ON_CBN_SELCHANGE(SheetMetalGeneralTab::kUnitsCombo, &SheetMetalGeneralTab::OnUnitsChanged)
ON_CBN_SELCHANGE(SheetMetalGeneralTab::kInputMethodCombo, &SheetMetalGeneralTab::OnInputMethodChanged)
ON_CBN_SELCHANGE(SheetMetalGeneralTab::kMarkupTypeCombo, &SheetMetalGeneralTab::OnMarkupTypeChanged)
ON_COMMAND(SheetMetalGeneralTab::kUndoCommand, &SheetMetalGeneralTab::OnUndo)
ON_BN_CLICKED(SheetMetalGeneralTab::kShowMarkupCheck, &SheetMetalGeneralTab::OnShowMarkupClicked)
ON_WM_SHOWWINDOW()
ON_WM_SIZE()
END_MESSAGE_MAP()

SheetMetalGeneralTab::SheetMetalGeneralTab(CWnd* pParent, const CString& title, SheetMetalTemplateInterface* pTemplate,
                                           HINSTANCE hLanguageResources, HINSTANCE hLibraryResources)
    : mteCostingTab(pParent, title, pTemplate, hLanguageResources, hLibraryResources) {}

// The table comes from OnInitDialog and stays null when the page was never initialised or the
// resource was not found.
SheetMetalGeneralTab::~SheetMetalGeneralTab() {
  if (m_accelerators) ::DestroyAcceleratorTable(m_accelerators);
}

// Two ways lead to a layout: the dialog resource of the language module or, failing that, a bare
// one built here. The method is const, so the flag that tells OnInitDialog to place the controls
// has to be mutable.
std::optional<mrv::res::DialogLayout> SheetMetalGeneralTab::LoadLayout() const {
  {
    mvuResourceScope scope(m_hLanguageResources);
    if (auto layout = CDialog::LoadLayout()) return layout;
  }
  // Without the language module's layout: the controls alone; OnInitDialog places them in pixels.
  m_placedInCode = true;
  mrv::res::DialogLayout layout;
  layout.style = WS_CHILD | WS_CLIPCHILDREN;
  layout.cx = 400;
  layout.cy = 260;
  auto add = [&](UINT id, const char16_t* className, DWORD style, const CString& title) {
    mrv::res::DialogItem item;
    item.className = className;
    item.id = id;
    item.title = title;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.cx = 10;
    item.cy = 10;
    layout.items.push_back(item);
  };
  add(kUnitsCombo, u"ComboBox", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, CString());
  add(kInputMethodCombo, u"ComboBox", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, CString());
  // The order of the calls matters here. WS_GROUP on the first radio opens the group and WS_GROUP
  // on the currency code edit closes it, so exactly two radios belong together. DDX_Radio counts
  // through that group.
  add(kPointRadio, u"Button", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, u"1.5");
  add(kCommaRadio, u"Button", BS_AUTORADIOBUTTON, u"1,5");
  add(kCurrencyCodeEdit, u"Edit", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | WS_GROUP, CString());
  add(kCurrencyNameEdit, u"Edit", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, CString());
  add(kMarkupLabel, u"Static", SS_LEFT, mvuLoadString(m_hLanguageResources, kMarkupLabel));
  add(kMarkupTypeCombo, u"ComboBox", CBS_DROPDOWNLIST | WS_TABSTOP | WS_VSCROLL, CString());
  add(kMarkupValueEdit, u"Edit", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, CString());
  add(kShowMarkupCheck, u"Button", BS_AUTOCHECKBOX | WS_TABSTOP, mvuLoadString(m_hLanguageResources, kShowMarkupCheck));
  return layout;
}

void SheetMetalGeneralTab::DoDataExchange(CDataExchange* pDX) {
  mteCostingTab::DoDataExchange(pDX);
  DDX_Control(pDX, kUnitsCombo, m_unitsCombo);
  DDX_Control(pDX, kInputMethodCombo, m_inputMethodCombo);
  DDX_Control(pDX, kCurrencyCodeEdit, m_currencyCodeEdit);
  DDX_Control(pDX, kCurrencyNameEdit, m_currencyNameEdit);
  // The index follows the group order, 0 for the point and 1 for the comma, which are the same
  // numbers the record's delimiter uses. OnDelimiterClicked therefore compares and stores it
  // without translation.
  DDX_Radio(pDX, kPointRadio, m_delimiterIndex);
  DDX_Control(pDX, kMarkupLabel, m_markupLabel);
  DDX_Control(pDX, kMarkupTypeCombo, m_markupTypeCombo);
  DDX_Control(pDX, kMarkupValueEdit, m_markupValueEdit);
  DDX_Control(pDX, kShowMarkupCheck, m_showMarkupCheck);
}

BOOL SheetMetalGeneralTab::OnInitDialog() {
  mteCostingTab::OnInitDialog();
  // A missing table leaves the handle null; PreTranslateMessage checks for that and passes the
  // keys on to the base page.
  m_accelerators = ::LoadAcceleratorsW(m_hLanguageResources, MAKEINTRESOURCEW(4017));
  if (m_placedInCode) PlaceControls();
  return TRUE;
}

void SheetMetalGeneralTab::PlaceControls() {
  for (const GeneralTabPlace& place : kGeneralTabPlaces)
    if (HWND control = ::GetDlgItem(m_hWnd, static_cast<int>(place.id)))
      ::MoveWindow(control, mvcScaleX(place.x), mvcScaleX(place.y), mvcScaleX(place.cx), mvcScaleX(place.cy), TRUE);
}

// Any delimiter other than 1 reads as a point, the same rule LoadSettings applies to the radios.
CString SheetMetalGeneralTab::SeparatorOfRecord() const { return m_info.delimiter == 1 ? u"," : u"."; }

// The unit system formats the value with two decimals. Without one, or when it returns no text,
// the value is formatted here: 7.5 with delimiter 1 becomes "7.50", then "7,50", then "7,50%". The
// percent sign is added only when the text has none yet, and CommitMarkupValue strips it again.
CString SheetMetalGeneralTab::MarkupText(double value) const {
  std::shared_ptr<UnitSystemInterface> units = GetUnitSystem();
  CString text = units ? units->Format(12, value, 2) : CString();
  if (text.IsEmpty()) {
    text.Format(u"%.2f", value);
    if (m_info.delimiter == 1) text.Replace(u".", u",");
  }
  if (text.Find(u'%') < 0) text += u"%";
  return text;
}

template <class Write>
void SheetMetalGeneralTab::Guarded(Write write) {
  // The handlers change m_info before the template accepts the write, so after a failure the page
  // may hold a value the template lacks. Reading the record back and filling the page again
  // removes that difference.
  const std::optional<TemplateErrorException> failure = CatchTemplateFailure(write);
  if (!failure) return;
  ShowTemplateError(this, m_hLanguageResources, m_pTemplate, GetTitle(), *failure);
  // When the template cannot be read either, the page keeps what it shows.
  CatchTemplateFailure([this] {
    // The record must be read before the page is filled, since LoadSettings shows units, separator
    // and currency from m_info and not from the template.
    if (m_pTemplate) m_pTemplate->GetTemplateInfo(m_info);
    FillGrids();
  });
}

void SheetMetalGeneralTab::FillGrids() {
  if (!m_hWnd) return;
  UpdateData(FALSE);
  Guarded([this] { LoadSettings(); });
}

// Two sources feed the page: the settings come from the cached m_info, the markup values straight
// from the template. Callers that need fresh settings must update m_info first, as OnUndo does.
void SheetMetalGeneralTab::LoadSettings() {
  m_loading = true;
  // The destructor clears the flag even when a template call below throws. Otherwise the change
  // handlers, which return while it is set, would stay dead after one failed load.
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{m_loading};
  m_delimiterIndex = m_info.delimiter == 1 ? 1 : 0;
  UpdateData(FALSE);
  // Each entry carries its record value as item data, and the selection is found through that
  // value. A stored value other than 0 or 1 matches no entry and leaves the combo without a
  // selection.
  auto fill = [this](CComboBox& combo, UINT first, UINT second, int value) {
    combo.ResetContent();
    combo.InsertString(0, LoadText(first));
    combo.SetItemData(0, 0);
    combo.InsertString(1, LoadText(second));
    combo.SetItemData(1, 1);
    combo.SetCurSel(-1);
    for (int i = 0; i < combo.GetCount(); ++i)
      if (static_cast<int>(combo.GetItemData(i)) == value) combo.SetCurSel(i);
  };
  fill(m_unitsCombo, 4061, 4062, m_info.units);
  fill(m_inputMethodCombo, 4527, 4528, m_info.input_method);
  m_markupTypeCombo.ResetContent();
  m_markupTypeCombo.AddString(LoadText(4387));
  m_markupTypeCombo.AddString(LoadText(4388));
  // This selection stands when there is no template; otherwise the stored type replaces it below.
  m_markupTypeCombo.SetCurSel(0);
  // An empty currency shows the default texts; they are written only when the user changes the currency.
  m_shownCode = m_info.currency_code.IsEmpty() ? LoadText(4026) : m_info.currency_code;
  m_shownName = m_info.currency_name.IsEmpty() ? LoadText(4027) : m_info.currency_name;
  m_currencyCodeEdit.SetWindowText(m_shownCode);
  m_currencyNameEdit.SetWindowText(m_shownName);
  // The limit applies to what the user types; a longer code already stored in the record is still
  // shown in full.
  m_currencyCodeEdit.LimitText(3);
  if (!m_pTemplate) return;
  m_markupTypeCombo.SetCurSel(m_pTemplate->GetMarkupDiscountType());
  m_markupValueEdit.SetWindowText(MarkupText(m_pTemplate->GetMarkupDiscount()));
  m_showMarkupCheck.SetCheck(m_pTemplate->GetMarkupDiscountShow() ? BST_CHECKED : BST_UNCHECKED);
}

// The whole record is written, so m_info must be current in every field, not just the one that
// changed. The undo point follows the write, and the listeners are told once the template already
// holds the new settings. A template error at any step leaves the rest undone and reaches the
// caller's Guarded.
void SheetMetalGeneralTab::StoreGeneralData() {
  if (!m_pTemplate) return;
  m_pTemplate->SetTemplateInfo(m_info);
  m_pTemplate->PushUndoPoint();
  m_settingsChanged();
  // Units other than 0 and 1 are passed as -1, and a delimiter other than 0 and 1 as an empty
  // text. Units 1 with delimiter 1, for example, gives 1 and ",".
  if (std::shared_ptr<UnitSystemInterface> units = GetUnitSystem())
    units->SetUnitSystem(m_info.units == 0 ? 0 : m_info.units == 1 ? 1 : -1,
                         m_info.delimiter == 1 ? u"," : m_info.delimiter == 0 ? u"." : u"", m_info.currency_code);
}

void SheetMetalGeneralTab::OnTemplateCreated() {
  if (m_pTemplate) FillGrids();
}

void SheetMetalGeneralTab::OnTemplateOpened() {
  if (m_pTemplate) FillGrids();
}

// An edit that still has the focus has sent no EN_KILLFOCUS, so its text is not yet committed. The
// record is read first because a currency commit writes all of m_info back; with an old copy it
// would overwrite newer settings.
void SheetMetalGeneralTab::ReloadGeneralData() {
  if (!m_pTemplate || !m_hWnd) return;
  Guarded([this] { m_pTemplate->GetTemplateInfo(m_info); });
  const HWND focus = ::GetFocus();
  if (focus == m_currencyCodeEdit.m_hWnd) CommitCurrencyCode();
  if (focus == m_currencyNameEdit.m_hWnd) CommitCurrencyName();
  if (focus == m_markupValueEdit.m_hWnd) CommitMarkupValue();
}

// The handle check allows calls before the dialog exists, when the combo is not yet attached.
void SheetMetalGeneralTab::EnableUnits(BOOL enable) {
  if (m_unitsCombo.m_hWnd) m_unitsCombo.EnableWindow(enable);
}

void SheetMetalGeneralTab::EnableInputMethod(BOOL enable) {
  if (m_inputMethodCombo.m_hWnd) m_inputMethodCombo.EnableWindow(enable);
}

void SheetMetalGeneralTab::OnUnitsChanged() {
  const int selected = m_unitsCombo.GetCurSel();
  if (selected < 0 || m_loading) return;
  Guarded([&] {
    m_info.units = static_cast<int>(m_unitsCombo.GetItemData(selected));
    StoreGeneralData();
  });
}

void SheetMetalGeneralTab::OnInputMethodChanged() {
  const int selected = m_inputMethodCombo.GetCurSel();
  if (selected < 0 || m_loading) return;
  Guarded([&] {
    m_info.input_method = static_cast<int>(m_inputMethodCombo.GetItemData(selected));
    StoreGeneralData();
  });
}

void SheetMetalGeneralTab::OnDelimiterClicked() {
  if (m_loading) return;
  UpdateData(TRUE);
  // Clicking the radio that is already selected ends here, without a write or an undo step.
  if (m_info.delimiter == m_delimiterIndex) return;
  Guarded([&] {
    m_info.delimiter = m_delimiterIndex;
    StoreGeneralData();
  });
}

// An emptied edit goes back to the last shown code instead of storing a blank. Case is ignored in
// the comparison, so "usd" over "USD" counts as no change. Untouched default texts also end here,
// which keeps them out of the record.
void SheetMetalGeneralTab::CommitCurrencyCode() {
  CString text;
  m_currencyCodeEdit.GetWindowText(text);
  text.Trim();
  if (text.IsEmpty()) {
    m_currencyCodeEdit.SetWindowText(m_shownCode);
    return;
  }
  if (text.CompareNoCase(m_shownCode) == 0) return;
  Guarded([&] {
    m_info.currency_code = text;
    StoreGeneralData();
    // Set after the write, so a failed write never makes the refused text count as the shown one.
    m_shownCode = text;
  });
}

void SheetMetalGeneralTab::CommitCurrencyName() {
  CString text;
  m_currencyNameEdit.GetWindowText(text);
  text.Trim();
  if (text.IsEmpty()) {
    m_currencyNameEdit.SetWindowText(m_shownName);
    return;
  }
  // Unlike the code, the name is compared with case, so correcting a capital letter is stored.
  if (text == m_shownName) return;
  Guarded([&] {
    m_info.currency_name = text;
    StoreGeneralData();
    m_shownName = text;
  });
}

// Type, value and visibility of the markup are not part of the settings record. They go to the
// template directly, with their own undo point and without m_settingsChanged.
void SheetMetalGeneralTab::OnMarkupTypeChanged() {
  if (!m_pTemplate || m_loading) return;
  const int selected = m_markupTypeCombo.GetCurSel();
  Guarded([&] {
    // This return leaves just the lambda; an unchanged type adds no undo point.
    if (m_pTemplate->GetMarkupDiscountType() == selected) return;
    m_pTemplate->SetMarkupDiscountType(selected);
    m_pTemplate->PushUndoPoint();
  });
}

void SheetMetalGeneralTab::OnShowMarkupClicked() {
  if (!m_pTemplate || m_loading) return;
  const int checked = m_showMarkupCheck.GetCheck() == BST_CHECKED ? 1 : 0;
  Guarded([&] {
    if (m_pTemplate->GetMarkupDiscountShow() == checked) return;
    m_pTemplate->SetMarkupDiscountShow(checked);
    m_pTemplate->PushUndoPoint();
  });
}

// Strips the percent sign and the minus, checks the remaining digits, then converts them. With a
// comma template "-12,5 %" becomes "-12,5", then the digits "12,5", then 12.5, and is stored as
// -12.5. An empty text, or one with only "%" or "-", skips the check and stores 0.
void SheetMetalGeneralTab::CommitMarkupValue() {
  if (!m_pTemplate) return;
  CString text;
  m_markupValueEdit.GetWindowText(text);
  text.Trim();
  if (!text.IsEmpty() && text[text.GetLength() - 1] == u'%') text = text.Left(text.GetLength() - 1);
  text.Trim();
  const bool negative = !text.IsEmpty() && text[0] == u'-';
  CString digits = negative ? text.Mid(1) : text;
  // The template's separator; a text with "." alone reads too. Two separators or a word are refused.
  double value = 0.0;
  if (!digits.IsEmpty()) {
    if (!IsMarkupNumberText(digits, SeparatorOfRecord()) && !IsMarkupNumberText(digits, u".")) {
      // The stored value goes back into the edit before the message opens. The message box can
      // take the focus and so trigger another commit, which then finds a readable text instead of
      // the refused one.
      Guarded([&] {
        m_markupValueEdit.SetWindowText(MarkupText(m_pTemplate->GetMarkupDiscount()));
      });
      mvcShowInformation(GetBridgeResourceHandle(), LoadText(4099), this, CString());
      return;
    }
    // strtod gets a point whichever separator was typed; the sign is put back afterwards because
    // it was cut off for the check.
    digits.Replace(u",", u".");
    value = std::strtod(digits.ToUtf8().c_str(), nullptr);
    if (negative) value = -value;
  }
  Guarded([&] {
    if (m_pTemplate->GetMarkupDiscount() != value) {
      m_pTemplate->SetMarkupDiscount(value);
      m_pTemplate->PushUndoPoint();
    }
    // Written back even when the value is unchanged, so that "5" is shown in the full format with
    // its percent sign.
    m_markupValueEdit.SetWindowText(MarkupText(value));
  });
}

BOOL SheetMetalGeneralTab::OnCommand(WPARAM wParam, LPARAM lParam) {
  // Leaving an edit commits it. Each commit compares with the old value first, so passing through
  // an unchanged currency edit writes nothing. The message still goes on to the base page, which
  // lets the message map do its part.
  if (HIWORD(wParam) == EN_KILLFOCUS && !m_loading) {
    const HWND control = reinterpret_cast<HWND>(lParam);
    if (control && control == m_currencyCodeEdit.m_hWnd) CommitCurrencyCode();
    if (control && control == m_currencyNameEdit.m_hWnd) CommitCurrencyName();
    if (control && control == m_markupValueEdit.m_hWnd) CommitMarkupValue();
  }
  return mteCostingTab::OnCommand(wParam, lParam);
}

BOOL SheetMetalGeneralTab::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
    const HWND focus = ::GetFocus();
    const bool code = focus && focus == m_currencyCodeEdit.m_hWnd;
    const bool name = focus && focus == m_currencyNameEdit.m_hWnd;
    const bool markup = focus && focus == m_markupValueEdit.m_hWnd;
    // Return commits without moving the focus. Returning TRUE keeps the key from the dialog's
    // default handling.
    if (pMsg->wParam == VK_RETURN && (code || name || markup)) {
      if (code) CommitCurrencyCode();
      if (name) CommitCurrencyName();
      if (markup) CommitMarkupValue();
      return TRUE;
    }
    // Escape drops what was typed in a currency edit by showing the last loaded or committed text
    // again; the template is not touched.
    if (pMsg->wParam == VK_ESCAPE && (code || name)) {
      if (code) m_currencyCodeEdit.SetWindowText(m_shownCode);
      if (name) m_currencyNameEdit.SetWindowText(m_shownName);
      return TRUE;
    }
  }
  // Delete is held back from the accelerator table and goes to the base page.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_UNICHAR && pMsg->wParam != VK_DELETE && m_accelerators)
    return ::TranslateAcceleratorW(m_hWnd, m_accelerators, pMsg);
  return mteCostingTab::PreTranslateMessage(pMsg);
}

// Does not go through StoreGeneralData, which would write the record again and push a new undo
// point on top of the step just taken back. The record is read after the undo and before the
// notification, so m_info already holds the restored settings when the document reacts.
void SheetMetalGeneralTab::OnUndo() {
  if (!m_pTemplate) return;
  Guarded([this] {
    if (m_pTemplate->GetUndoCount() <= 0) return;
    m_pTemplate->Undo();
    m_pTemplate->GetTemplateInfo(m_info);
    // The document re-applies the settings the undo brought back to every page.
    m_settingsChanged();
    FillGrids();
  });
}

void SheetMetalGeneralTab::OnShowWindow(BOOL bShow, UINT nStatus) {
  CWnd::OnShowWindow(bShow, nStatus);
  // Showing the page fills it again, so markup values changed in the template while it was hidden
  // appear. The settings come from m_info as it stands.
  if (bShow && m_pTemplate) FillGrids();
}

void SheetMetalGeneralTab::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  Invalidate(TRUE);
  UpdateWindow();
}

}  // namespace Weldment::SheetMetal
