// The blank size box.
#include "sheetmetal/BlankSizeDialog.h"

#include <algorithm>

#include "PaneControls.h"
#include "PaneServices.h"
#include "mvcDPIScaling.h"
#include "mvcDrawItemInterface.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"

namespace Weldment {

namespace {
// Lets the user take the blank from one of four size pages or from a list of sheet sizes, and
// tells listeners what changed. m_iMode says which: 1 is the blank mode, 2 the sheet mode and -1
// neither, after ClearMode; it also picks the layout. Clicks and list choices arrive in OnCommand,
// which updates the controls and raises the events, while the pages' own events are relayed. The
// index in the type list is also the page number, and the index in the sheet list is the index in
// m_sheetSizes, so each pair must stay in the same order. OnInitDialog creates the pages and has
// to run before they are used.
constexpr int kFirstLine = 3349;
constexpr int kBlankMode = 3350;
constexpr int kSheetMode = 3351;
constexpr int kSheets = 3327;
constexpr int kBlankWarning = 3352;
constexpr int kTypeLabel = 3074;
constexpr int kTypes = 3005;
constexpr int kSheetLabel = 3348;
constexpr int kPagesLabel = 3423;
constexpr int kBlankPreview = 3058;
constexpr int kPercentLabel = 3238;
constexpr int kPercent = 3237;
constexpr int kArea = 3071;

template <class Page>
std::shared_ptr<Page> MakePage(HINSTANCE resources) {
  // The page's window goes with the object.
  return std::shared_ptr<Page>(new Page(resources), [](Page* page) {
    // The window is destroyed while the page object is still whole, so the page can handle the
    // messages that destruction sends.
    if (page->GetSafeHwnd()) page->DestroyWindow();
    delete page;
  });
}

int BlankHeightOf(const CWnd& wnd) {
  CRect r;
  wnd.GetWindowRect(&r);
  return r.Height();
}

}  // namespace

IMPLEMENT_DYNAMIC(BlankSizeDialog, mvcGroupBox)

BEGIN_MESSAGE_MAP(BlankSizeDialog, mvcGroupBox)
ON_MESSAGE(WM_USER + 100, &BlankSizeDialog::OnValueCommitted)
ON_MESSAGE(WM_USER + 104, &BlankSizeDialog::OnCharRefused)
ON_WM_CTLCOLOR()
ON_WM_SIZE()
END_MESSAGE_MAP()

BlankSizeDialog::BlankSizeDialog(HINSTANCE resources) : m_hResources(resources) {}

// The pages are shared objects and could outlive the box, so each handler added in OnInitDialog is
// taken off again with the same object and method. The pages are null when OnInitDialog has not
// run, hence the checks.
BlankSizeDialog::~BlankSizeDialog() {
  if (m_boundingBox) m_boundingBox->ValueChanged -= std::make_pair(this, &BlankSizeDialog::iRelayBoundingBox);
  if (m_flatPattern) m_flatPattern->ValueChanged -= std::make_pair(this, &BlankSizeDialog::iRelayFlatPattern);
  if (m_customSheet) {
    m_customSheet->WidthChanged -= std::make_pair(this, &BlankSizeDialog::iRelayWidth);
    m_customSheet->LengthChanged -= std::make_pair(this, &BlankSizeDialog::iRelayLength);
  }
  if (m_customArea) m_customArea->AreaChanged -= std::make_pair(this, &BlankSizeDialog::iRelayArea);
}

BOOL BlankSizeDialog::CreateBox(CWnd* parent) { return CreateBoxFromModule(*this, m_hResources, kTemplateId, parent); }

BOOL BlankSizeDialog::OnInitDialog() {
  mvcGroupBox::OnInitDialog();
  m_firstLine.SubclassDlgItem(kFirstLine, this);
  m_blankMode.SubclassDlgItem(kBlankMode, this);
  m_sheetMode.SubclassDlgItem(kSheetMode, this);
  m_sheets.SubclassDlgItem(kSheets, this);
  m_warning.SubclassDlgItem(kBlankWarning, this);
  m_typeLabel.SubclassDlgItem(kTypeLabel, this);
  m_types.SubclassDlgItem(kTypes, this);
  m_sheetLabel.SubclassDlgItem(kSheetLabel, this);
  m_pagesLabel.SubclassDlgItem(kPagesLabel, this);
  m_preview.SubclassDlgItem(kBlankPreview, this);
  m_percentLabel.SubclassDlgItem(kPercentLabel, this);
  m_percent.SubclassDlgItem(kPercent, this);
  m_area.SubclassDlgItem(kArea, this);
  SetWindowText(PaneText(m_hResources, 3004));
  // The order fixes the meaning of the index: 0 bounding box, 1 flat pattern, 2 custom sheet, 3
  // custom area. iPage and SetBlankAreas use the same order.
  for (UINT id : {3145u, 3179u, 3159u, 3160u}) m_types.AddString(PaneText(m_hResources, id).GetString());
  m_types.SetCurSel(0);
  for (mvcBaseButton* button : {&m_preview, &m_blankMode, &m_sheetMode}) {
    CString text;
    button->GetWindowText(text);
    button->SetText(text);
  }
  for (mvcStatic* label : {&m_firstLine, &m_typeLabel, &m_sheetLabel, &m_pagesLabel, &m_percentLabel}) {
    CString text;
    label->GetWindowText(text);
    label->SetText(text);
  }
  // The box opens looking like the blank mode: its button checked, the sheet list disabled and the
  // warning hidden.
  m_blankMode.SetCheck(BST_CHECKED);
  m_sheets.EnableWindow(FALSE);
  m_warning.SetPicture(GetResourceImage(u"WarningImage"));
  m_warning.SetToolTipText(PaneText(m_hResources, 3353));
  m_warning.ShowWindow(SW_HIDE);

  m_boundingBox = MakePage<BSizeBoundingBoxDialog>(m_hResources);
  m_flatPattern = MakePage<BSizeFlatePatternDialog>(m_hResources);
  m_customSheet = MakePage<BSizeCustomSheetDialog>(m_hResources);
  m_customArea = MakePage<BSizeCustomAreaDialog>(m_hResources);
  // The page windows are made as children of this box, before colours, spin steps and visibility
  // are set on them.
  m_boundingBox->CreateIn(this);
  m_flatPattern->CreateIn(this);
  m_customSheet->CreateIn(this);
  m_customArea->CreateIn(this);
  const COLORREF back = HostBackColour();
  for (PanePage* page : std::initializer_list<PanePage*>{m_boundingBox.get(), m_flatPattern.get(),
                                                         m_customSheet.get(), m_customArea.get()})
    page->SetBackgroundColor(back);
  // Subscribed once all four pages exist. The destructor must remove each handler added here.
  m_boundingBox->ValueChanged += std::make_pair(this, &BlankSizeDialog::iRelayBoundingBox);
  m_flatPattern->ValueChanged += std::make_pair(this, &BlankSizeDialog::iRelayFlatPattern);
  m_customSheet->WidthChanged += std::make_pair(this, &BlankSizeDialog::iRelayWidth);
  m_customSheet->LengthChanged += std::make_pair(this, &BlankSizeDialog::iRelayLength);
  m_customArea->AreaChanged += std::make_pair(this, &BlankSizeDialog::iRelayArea);
  m_boundingBox->SetSpinStep(1.0);
  m_flatPattern->SetSpinStep(1.0);
  // Matches the type list, where entry 0 was selected above.
  m_boundingBox->ShowWindow(SW_SHOW);
  for (CWnd* control : std::initializer_list<CWnd*>{
           &m_warning, &m_types, &m_preview, &m_typeLabel, &m_percentLabel, &m_percent, &m_area, &m_firstLine,
           &m_pagesLabel, &m_blankMode, &m_sheetMode, &m_sheets, m_boundingBox.get(), m_flatPattern.get(),
           m_customSheet.get(), m_customArea.get()})
    AddControl(control);
  // Both layouts once, so that the controls of either mode have their places.
  iSheetLayout();
  // The blank layout runs second so that its places are the ones in force when the box opens.
  iBlankLayout();
  FitToChildren();
  return TRUE;
}

// Gives null for an index outside 0 to 3, such as the -1 of a list without a selection, and also
// before the pages are made. Callers test for that.
CWnd* BlankSizeDialog::iPage(int index) const {
  switch (index) {
    case 0: return m_boundingBox.get();
    case 1: return m_flatPattern.get();
    case 2: return m_customSheet.get();
    case 3: return m_customArea.get();
    default: return nullptr;
  }
}

// Shows one page and hides the other three, which share the same place. An index out of range, or
// a page not made yet, changes nothing and raises nothing.
void BlankSizeDialog::ShowBlankSizePage(int index) {
  if (index < 0 || index > 3 || !iPage(index)) return;
  for (int i = 0; i < 4; ++i)
    if (CWnd* page = iPage(i)) page->ShowWindow(i == index ? SW_SHOW : SW_HIDE);
  // The two custom pages cannot be previewed, so the check is cleared and the button disabled.
  // Going back to page 0 or 1 enables the button but does not check it again.
  if (index >= 2) {
    m_preview.SetCheck(BST_UNCHECKED);
    m_preview.EnableWindow(FALSE);
  } else {
    m_preview.EnableWindow(TRUE);
  }
  // PreviewToggled is raised on each call, changed or not, so listeners hear the preview state
  // that goes with the page now shown.
  OnPreviewClicked();
  // A collapsed box keeps its height; fitting it to its controls would open it up.
  if (IsExpanded()) {
    FitToChildren();
  }
}

void BlankSizeDialog::OnPreviewClicked() { PreviewToggled(m_preview.GetCheck() == BST_CHECKED); }

// The page is changed before the event, so a listener already finds the new page on show.
// PreviewToggled therefore comes before BlankSizeTypeChanged.
void BlankSizeDialog::OnBlankSizeTypeSelected() {
  ShowBlankSizePage(m_types.GetCurSel());
  BlankSizeTypeChanged();
}

// The controls, the layout and the event are handled on a real change of mode; the page for the
// selected type is shown in either case. m_iMode is set before BlankModeChosen, so a listener sees
// the new mode.
void BlankSizeDialog::ChooseBlankMode() {
  if (m_iMode != 1) {
    m_blankMode.SetCheck(BST_CHECKED);
    m_sheetMode.SetCheck(BST_UNCHECKED);
    // A sheet choice has no meaning in the blank mode, so the selection is cleared along with
    // disabling the list.
    m_sheets.SetCurSel(-1);
    m_sheets.EnableWindow(FALSE);
    m_iMode = 1;
    m_types.ShowWindow(SW_SHOW);
    m_sheetLabel.ShowWindow(SW_HIDE);
    m_percentLabel.ShowWindow(SW_SHOW);
    m_percent.ShowWindow(SW_SHOW);
    iBlankLayout();
    if (m_boundingBox) m_boundingBox->GetLabel().SetText(PaneText(m_hResources, 3369));
    BlankModeChosen();
  }
  ShowBlankSizePage(m_types.GetCurSel());
}

// The counterpart of ChooseBlankMode. The type list is hidden but keeps its selection, and
// ChooseBlankMode uses that to bring the earlier page back.
void BlankSizeDialog::ChooseSheetMode() {
  if (m_iMode != 2) {
    m_sheetMode.SetCheck(BST_CHECKED);
    m_blankMode.SetCheck(BST_UNCHECKED);
    m_sheets.EnableWindow(TRUE);
    m_iMode = 2;
    m_types.ShowWindow(SW_HIDE);
    m_sheetLabel.ShowWindow(SW_SHOW);
    m_percentLabel.ShowWindow(SW_HIDE);
    m_percent.ShowWindow(SW_HIDE);
    iSheetLayout();
    // In sheet mode the type list is hidden, so the page's label names the bounding box (text
    // 3145) in front of its usual text 3369.
    if (m_boundingBox)
      m_boundingBox->GetLabel().SetText(PaneText(m_hResources, 3145) + u" " + PaneText(m_hResources, 3369));
    SheetModeChosen();
  }
  // In sheet mode the blank is always the bounding box with its offset.
  ShowBlankSizePage(0);
}

void BlankSizeDialog::EnableSheetMode(bool enable) {
  m_sheetMode.EnableWindow(enable);
  // Disabling also removes what belongs to the sheet mode: the check, the list selection and the
  // warning.
  if (!enable) {
    m_sheetMode.SetCheck(BST_UNCHECKED);
    m_sheets.EnableWindow(FALSE);
    m_sheets.SetCurSel(-1);
    m_warning.ShowWindow(SW_HIDE);
  } else if (!m_blankMode.IsWindowEnabled()) {
    // With the blank mode disabled, the sheet mode is the one choice left, so it is checked right
    // away.
    m_sheetMode.SetCheck(BST_CHECKED);
    m_blankMode.SetCheck(BST_UNCHECKED);
  }
}

// Writes the two computed areas behind the first two names; the custom entries have none. Emptying
// the list also drops its selection, so a caller that needs one sets it again, for example with
// SelectBlankSizeType. The entries keep the order of the pages.
void BlankSizeDialog::SetBlankAreas(double boundingBoxArea, double flatPatternArea) {
  const CString symbol = SymbolBySystem(21, 24);
  m_types.ResetContent();
  m_types.AddString((PaneText(m_hResources, 3145) + u" (" + FormatNumber(12, boundingBoxArea, 2) + symbol + u")").GetString());
  m_types.AddString((PaneText(m_hResources, 3179) + u" (" + FormatNumber(12, flatPatternArea, 2) + symbol + u")").GetString());
  m_types.AddString(PaneText(m_hResources, 3159).GetString());
  m_types.AddString(PaneText(m_hResources, 3160).GetString());
}

void BlankSizeDialog::SetBlankArea(double area) {
  // The label follows the checked mode button, not m_iMode.
  const UINT label = m_sheetMode.GetCheck() == BST_CHECKED ? 3396 : 3161;
  m_area.SetText(PaneText(m_hResources, label) + u" " + FormatNumber(12, area, 4) + u" " + SymbolBySystem(21, 24));
}

void BlankSizeDialog::SetAreaPercent(double percent) { m_percent.SetWindowText(FormatNumber(12, percent, 1) + u"%"); }

double BlankSizeDialog::GetAreaPercent() const { return ReadBoxNumber(&m_percent, kPercentRange); }

// This text is also the key by which SetSheetSizes and PickSheetSize find an entry in the list, so
// the list must be filled with exactly this format. For sizes that give the same text, the search
// finds the first entry.
CString BlankSizeDialog::iSheetText(const SheetSize& size) const {
  const CString unit = SymbolBySystem(20, 23);
  return FormatNumber(12, size.first, 2) + u" " + unit + u" x " + FormatNumber(12, size.second, 2) + u" " + unit;
}

// Replaces the list and tries to keep the user's sheet. The sheet is remembered by its text,
// because its index may differ in the new list: one that was entry 0 may come back as entry 2.
void BlankSizeDialog::SetSheetSizes(const std::vector<SheetSize>& sizes) {
  CString remembered;
  if (m_sheets.GetCurSel() >= 0) m_sheets.GetLBText(m_sheets.GetCurSel(), remembered);
  m_sheets.ResetContent();
  m_sheetSizes = sizes;
  // Inserting at a fixed position keeps list index and vector index equal; AddString would sort
  // the entries in a list with the sort style.
  for (size_t i = 0; i < sizes.size(); ++i) m_sheets.InsertString(static_cast<int>(i), iSheetText(sizes[i]).GetString());
  const int found = remembered.IsEmpty() ? CB_ERR : m_sheets.FindStringExact(-1, remembered.GetString());
  // Without an earlier choice, or when that sheet is gone, the new list stays without a selection
  // and the mode does not change.
  if (found < 0) return;
  // The user's sheet is still listed: the box is in sheet mode, laid out as such, without an event.
  m_sheets.SetCurSel(found);
  m_currentSheet = m_sheetSizes[static_cast<size_t>(found)];
  if (m_iMode != 2) {
    m_iMode = 2;
    m_blankMode.SetCheck(BST_UNCHECKED);
    m_sheetMode.SetCheck(BST_CHECKED);
    m_sheets.EnableWindow(TRUE);
    m_types.ShowWindow(SW_HIDE);
    m_sheetLabel.ShowWindow(SW_SHOW);
    m_percentLabel.ShowWindow(SW_HIDE);
    m_percent.ShowWindow(SW_HIDE);
    iSheetLayout();
  }
}

// Takes the first sheet in list order that holds the blank, not the smallest one. The result is
// true whenever there is a sheet to give, even if the blank does not fit it; false means that the
// list is empty, and then the size is 0 by 0.
bool BlankSizeDialog::PickSheetSize(double width, double length, SheetSize& out) {
  if (m_sheetSizes.empty()) {
    out = SheetSize(0.0, 0.0);
    return false;
  }
  const auto holds = [&](const SheetSize& s) {
    // The blank may be turned by a quarter: 1200 by 500 fails on a sheet of 1000 by 2000 as it
    // lies, since 1200 is more than 1000, but fits when turned.
    return (width <= s.first && length <= s.second) || (width <= s.second && length <= s.first);
  };
  const auto it = std::find_if(m_sheetSizes.begin(), m_sheetSizes.end(), holds);
  if (it != m_sheetSizes.end()) {
    const int index = m_sheets.FindStringExact(-1, iSheetText(*it).GetString());
    if (index >= 0) m_sheets.SetCurSel(index);
    out = *it;
    return true;
  }
  // No sheet holds the blank, so the last one listed is taken and the warning shown.
  m_sheets.SetCurSel(m_sheets.GetCount() - 1);
  m_warning.ShowWindow(SW_SHOW);
  out = m_sheetSizes.back();
  return true;
}

void BlankSizeDialog::iOnSheetSelected() {
  const int selected = m_sheets.GetCurSel();
  // No selection, or an index outside the stored sizes, counts as the size 0 by 0, the same value
  // ClearMode and SelectSheet use for no sheet.
  const SheetSize chosen = selected >= 0 && static_cast<size_t>(selected) < m_sheetSizes.size()
                               ? m_sheetSizes[static_cast<size_t>(selected)]
                               : SheetSize(0.0, 0.0);
  // Picking the sheet that is already current raises no event. SelectSheet and SetSheetSizes
  // record the current sheet.
  if (chosen == m_currentSheet) return;
  SheetSizeChanged(true);
}

BOOL BlankSizeDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (code == CBN_SELCHANGE && id == kTypes) {
    OnBlankSizeTypeSelected();
    return TRUE;
  }
  if (code == CBN_SELCHANGE && id == kSheets) {
    iOnSheetSelected();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kBlankMode) {
    ChooseBlankMode();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kSheetMode) {
    ChooseSheetMode();
    return TRUE;
  }
  if (code == BN_CLICKED && id == kBlankPreview) {
    OnPreviewClicked();
    return TRUE;
  }
  // The percentage is reported when its edit loses the focus, whether or not the text changed.
  if (code == EN_KILLFOCUS && id == kPercent) {
    AreaPercentChanged();
    return TRUE;
  }
  return mvcGroupBox::OnCommand(wParam, lParam);
}

LRESULT BlankSizeDialog::OnValueCommitted(WPARAM wParam, LPARAM lParam) {
  // Of the edits that may send this message, just the percentage belongs to the box itself; the
  // others are ignored here.
  if (CommittedEdit(wParam, lParam) == m_percent.GetSafeHwnd()) AreaPercentChanged();
  return 0;
}

LRESULT BlankSizeDialog::OnCharRefused(WPARAM, LPARAM lParam) {
  ShowRefusedBalloon(reinterpret_cast<HWND>(lParam), m_hResources, 3081);
  return 0;
}

HBRUSH BlankSizeDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The warning picture takes the host's colour each time Windows asks for control colours, so it
  // follows a change of that colour. The added FF in the top byte makes the colour opaque.
  if (const std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem())
    m_warning.SetBackground(0xFF000000 | drawItem->GetHostColor3());
  return mvcGroupBox::OnCtlColor(pDC, pWnd, nCtlColor);
}

void BlankSizeDialog::FocusBox() {
  const int selected = m_types.GetCurSel();
  // With no type selected there is no page to go to, and the focus stays where it is.
  if (selected < 0) return;
  if (CWnd* page = iPage(selected)) page->SetFocus();
}

// Entering backwards goes to the last place to type: the percentage in blank mode, the bounding
// box page in sheet mode, where the percentage is hidden. In neither mode it is the selected page,
// or page 0 when nothing is selected.
void BlankSizeDialog::FocusBoxPrevious() {
  if (m_iMode == 1) {
    m_percent.SetFocus();
    return;
  }
  const int selected = std::max(0, m_types.GetCurSel());
  if (CWnd* page = iPage(m_iMode == 2 ? 0 : selected)) page->SetFocus();
}

// Any mode other than 2, the cleared -1 included, gets the blank layout.
void BlankSizeDialog::ArrangeControls() {
  if (m_iMode == 2)
    iSheetLayout();
  else
    iBlankLayout();
}

void BlankSizeDialog::iBlankLayout() {
  // m_area is the last control OnInitDialog attaches, so a size message that comes earlier is
  // ignored.
  if (!m_area.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - 2 * g;
  int y = GetHeaderHeight() + g;
  // Stacks a control at full width with its own height and moves y below it, so the order of the
  // calls is the order on screen.
  auto row = [&](CWnd& control) {
    const int h = BlankHeightOf(control);
    control.SetWindowPos(nullptr, g, y, width, h, SWP_NOZORDER | SWP_NOACTIVATE);
    y += h + g;
  };
  row(m_firstLine);
  row(m_blankMode);
  // The sheet mode button, the warning five gaps right of it, the sheet list right-aligned.
  const int buttonHeight = BlankHeightOf(m_sheetMode);
  // The list is disabled in this mode: the button keeps room for its text.
  const int listWidth = width * 2 / 5;
  const int warningSize = std::max(1, buttonHeight - 5);
  // The six gaps are the five before the warning and one after it. With a width of 290, a gap of 5
  // and a button 20 high, the list is 116, the warning 15 and the button 129 wide; the warning
  // covers 159 to 174 and the list starts at 179.
  const int buttonWidth = std::max(g, width - listWidth - 6 * g - warningSize);
  m_sheetMode.SetWindowPos(nullptr, g, y, buttonWidth, buttonHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  m_warning.SetWindowPos(nullptr, g + buttonWidth + 5 * g, y, warningSize, warningSize, SWP_NOZORDER | SWP_NOACTIVATE);
  m_sheets.SetWindowPos(nullptr, g + width - listWidth, y, listWidth, BlankHeightOf(m_sheets), SWP_NOZORDER | SWP_NOACTIVATE);
  y += std::max(buttonHeight, BlankHeightOf(m_sheets)) + g;
  row(m_typeLabel);
  row(m_types);
  row(m_pagesLabel);
  // The pages only get their row once all four exist.
  if (m_boundingBox && m_flatPattern && m_customSheet && m_customArea && m_boundingBox->GetSafeHwnd()) {
    CRect pageClient;
    m_boundingBox->GetClientRect(&pageClient);
    // The bounding box page sets the height for all four pages, with room for at least two edits
    // and two gaps.
    const int pageHeight = std::max(pageClient.Height(), 2 * BlankHeightOf(m_percent) + 2 * g);
    // All four pages take the same place, so changing the type needs no new layout, just showing
    // and hiding.
    for (int i = 0; i < 4; ++i)
      iPage(i)->SetWindowPos(nullptr, 2, y, client.Width() - 4, pageHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    y += pageHeight + g;
  }
  row(m_preview);
  row(m_percentLabel);
  row(m_percent);
  row(m_area);
  Invalidate();
}

// Differs from the blank layout in giving the list three fifths of the row, because here it is in
// use. The sheet label takes the row of the type list, and the percentage gets no row since it is
// hidden.
void BlankSizeDialog::iSheetLayout() {
  if (!m_area.GetSafeHwnd()) return;
  const int g = mvcScaleX(5);
  CRect client;
  GetClientRect(&client);
  const int width = client.Width() - 2 * g;
  int y = GetHeaderHeight() + g;
  auto row = [&](CWnd& control) {
    const int h = BlankHeightOf(control);
    control.SetWindowPos(nullptr, g, y, width, h, SWP_NOZORDER | SWP_NOACTIVATE);
    y += h + g;
  };
  row(m_firstLine);
  row(m_blankMode);
  const int buttonHeight = BlankHeightOf(m_sheetMode);
  const int listHeight = BlankHeightOf(m_sheets);
  const int listWidth = width * 3 / 5;
  const int warning = mvcScaleX(19);
  // With a width of 290, a gap of 5 and a warning of 19, the list is 174 wide and the button 87.
  // The button ends at 92, the warning covers 97 to 116 and the list starts at 121, one gap
  // between each.
  m_sheetMode.SetWindowPos(nullptr, g, y, width - listWidth - 2 * g - warning, buttonHeight,
                           SWP_NOZORDER | SWP_NOACTIVATE);
  m_sheets.SetWindowPos(nullptr, g + width - listWidth, y, listWidth, listHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  const int rowHeight = std::max(buttonHeight, listHeight);
  // The warning stands on the bottom line of the row, whichever of button and list is taller.
  m_warning.SetWindowPos(nullptr, g + width - listWidth - g - warning, y + rowHeight - warning, warning, warning,
                         SWP_NOZORDER | SWP_NOACTIVATE);
  y += rowHeight + g;
  row(m_typeLabel);
  row(m_sheetLabel);
  row(m_pagesLabel);
  y += g;
  // The bounding box page is the one shown in sheet mode, so it alone has to exist; the other
  // pages are moved along when they are there.
  if (m_boundingBox && m_boundingBox->GetSafeHwnd()) {
    CRect pageClient;
    m_boundingBox->GetClientRect(&pageClient);
    const int pageHeight = std::max(pageClient.Height(), 2 * BlankHeightOf(m_percent) + 2 * g);
    for (int i = 0; i < 4; ++i)
      if (CWnd* page = iPage(i))
        page->SetWindowPos(nullptr, 2, y, client.Width() - 4, pageHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    y += pageHeight + 2 * g;
  }
  row(m_preview);
  row(m_area);
  Invalidate();
}

void BlankSizeDialog::OnSize(UINT nType, int cx, int cy) {
  mvcGroupBox::OnSize(nType, cx, cy);
  ArrangeControls();
}

// With the mode at -1 the next ChooseBlankMode or ChooseSheetMode counts as a change and runs in
// full, event included, even if it is the mode that was set before.
void BlankSizeDialog::ClearMode() {
  m_iMode = -1;
  if (m_sheets.GetSafeHwnd()) m_sheets.SetCurSel(-1);
  m_currentSheet = SheetSize(0.0, 0.0);
}

int BlankSizeDialog::GetBlankSizeType() const { return m_types.GetSafeHwnd() ? m_types.GetCurSel() : -1; }

// Shows a type as ShowBlankSizePage does, but raises neither PreviewToggled nor
// BlankSizeTypeChanged, so stored values can be put into the box without being taken for user
// input.
void BlankSizeDialog::SelectBlankSizeType(int type) {
  if (!m_types.GetSafeHwnd() || type < 0 || type > 3) return;
  m_types.SetCurSel(type);
  for (int i = 0; i < 4; ++i)
    if (CWnd* page = iPage(i)) page->ShowWindow(i == type ? SW_SHOW : SW_HIDE);
  if (type >= 2) {
    m_preview.SetCheck(BST_UNCHECKED);
    m_preview.EnableWindow(FALSE);
  } else {
    m_preview.EnableWindow(TRUE);
  }
  if (IsExpanded()) FitToChildren();
}

bool BlankSizeDialog::IsPreviewChecked() const {
  return m_preview.GetSafeHwnd() && m_preview.GetCheck() == BST_CHECKED;
}

// Sets the check without raising PreviewToggled.
void BlankSizeDialog::SetPreviewChecked(bool checked) {
  if (m_preview.GetSafeHwnd()) m_preview.SetCheck(checked ? BST_CHECKED : BST_UNCHECKED);
}

bool BlankSizeDialog::IsWarningShown() const {
  // Reads the control's own style bit. IsWindowVisible would also answer no while a parent window
  // is hidden.
  return m_warning.GetSafeHwnd() && (m_warning.GetStyle() & WS_VISIBLE) != 0;
}

void BlankSizeDialog::ShowWarning(bool show, const CString& tip) {
  if (!m_warning.GetSafeHwnd()) return;
  // The tip is replaced when the warning is shown; hiding it leaves the old tip, and the text
  // passed is not used.
  if (show) m_warning.SetToolTipText(tip);
  m_warning.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

bool BlankSizeDialog::IsBlankModeEnabled() const {
  return m_blankMode.GetSafeHwnd() && m_blankMode.IsWindowEnabled();
}

// The mirror of EnableSheetMode: a disabled mode loses its check, and a mode enabled while the
// other is disabled gets it.
void BlankSizeDialog::EnableBlankMode(bool enable) {
  if (!m_blankMode.GetSafeHwnd()) return;
  m_blankMode.EnableWindow(enable);
  if (!enable) {
    m_blankMode.SetCheck(BST_UNCHECKED);
  } else if (!m_sheetMode.IsWindowEnabled()) {
    m_blankMode.SetCheck(BST_CHECKED);
    m_sheetMode.SetCheck(BST_UNCHECKED);
  }
}

bool BlankSizeDialog::IsSheetModeEnabled() const {
  return m_sheetMode.GetSafeHwnd() && m_sheetMode.IsWindowEnabled();
}

int BlankSizeDialog::GetSelectedSheet() const { return m_sheets.GetSafeHwnd() ? m_sheets.GetCurSel() : -1; }

// Selects from code and records the sheet as current, so the user picking the same one again
// raises no event. Setting a combo box selection this way sends no change notice either. An index
// out of range records 0 by 0.
void BlankSizeDialog::SelectSheet(int index) {
  if (!m_sheets.GetSafeHwnd()) return;
  m_sheets.SetCurSel(index);
  m_currentSheet = index >= 0 && static_cast<size_t>(index) < m_sheetSizes.size()
                       ? m_sheetSizes[static_cast<size_t>(index)]
                       : SheetSize(0.0, 0.0);
}

void BlankSizeDialog::SetFirstLineText(const CString& text) {
  if (m_firstLine.GetSafeHwnd()) m_firstLine.SetText(text);
}

// Writes into the same control as SetBlankArea, so whichever of the two is called last is what the
// user sees.
void BlankSizeDialog::SetWeightText(const CString& text) {
  if (m_area.GetSafeHwnd()) m_area.SetText(text);
}

}  // namespace Weldment
