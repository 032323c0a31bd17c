// The copy-as and modify dialog: choosing and making the embedded page, its layout, the caption, OK.
#include "mteModifyCopyAsDlg.h"

#include <map>

#include "controls/mteEditorServices.h"
#include "mteTabBase.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"
#include "ui/res/DialogLayout.h"

namespace Weldment {

namespace {

// Holds the dialog that runs one embedded page to copy or modify cost rows. The constructor turns
// the caller's title into a page through a table of makers, and DoModal refuses to open when that
// gave none. Callers hand over the records before DoModal, as the first showing fills the page's
// grid. OK makes the page write the rows, and the result getters are meant for after that. The
// table is a function-local static, built on first use, so a page library may register from its
// own static initializers whatever their order.
std::map<UINT, mteCopyAsPageMaker>& CopyAsPageMakers() {
  static std::map<UINT, mteCopyAsPageMaker> makers;
  return makers;
}

// The fixed row ends at 62 + 14 = 76, inside the fallback layout's height of 80.
mrv::res::DialogItem CopyAsDialogButton(DWORD id, const char16_t* title, short x, DWORD extraStyle) {
  mrv::res::DialogItem button;
  button.classOrdinal = 0x0080;
  button.className = u"Button";
  button.title = title;
  button.id = id;
  button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | extraStyle;
  button.x = x;
  button.y = 62;
  button.cx = 50;
  button.cy = 14;
  return button;
}

}  // namespace

// Has to run before a dialog is constructed: the constructor looks the maker up once, and a later
// registration does not reach an existing dialog.
void mteModifyCopyAsDlg::RegisterPage(UINT titleTextId, mteCopyAsPageMaker maker) {
  CopyAsPageMakers()[titleTextId] = maker;
}

// Only the page object is made here. Its window needs the dialog's window as parent and follows in
// OnInitDialog.
mteModifyCopyAsDlg::mteModifyCopyAsDlg(CWnd* pParentPage, MachiningTemplateInterface* pMachining,
                                       SheetMetalTemplateInterface* pSheetMetal, HINSTANCE hResources,
                                       int callerRowCount, int copyAs, int modify, const CString& pageTitle,
                                       int finishRestriction)
    : CDialog(kDialogId, pParentPage),
      m_hResources(hResources),
      m_callerRowCount(callerRowCount),
      m_copyAs(copyAs),
      m_modify(modify),
      m_pageTitle(pageTitle) {
  for (UINT titleId : kPageTitles) {
    // A text the language module lacks names no page.
    const CString text = Text(titleId);
    if (text.IsEmpty() || text != m_pageTitle) continue;
    auto maker = CopyAsPageMakers().find(titleId);
    if (maker != CopyAsPageMakers().end()) {
      // The maker receives a dialog that is still being constructed and has no window yet, so it
      // may keep the pointer but not use the window.
      mteCopyAsPageContext context{this, pMachining, pSheetMetal, hResources, finishRestriction, copyAs, modify};
      // The dialog takes ownership of the page the maker returns.
      m_pPage.reset(maker->second(context));
    }
    // The search ends at the first equal title even if no maker is registered for it. m_pPage then
    // stays empty, which DoModal checks.
    break;
  }
}

// The window goes first, while m_pPage is still alive: destroying it also destroys the page's
// child window, and the page object is deleted only after this body.
mteModifyCopyAsDlg::~mteModifyCopyAsDlg() {
  if (m_hWnd) DestroyWindow();
}

CString mteModifyCopyAsDlg::Text(UINT id) const { return mvuLoadString(m_hResources, id); }

std::optional<mrv::res::DialogLayout> mteModifyCopyAsDlg::LoadLayout() const {
  {
    // The scope covers just the lookup in the language module and ends before the fallback is
    // built.
    mvuResourceScope scope(m_hResources);
    if (auto layout = CDialog::LoadLayout()) return layout;
  }
  // The language module without this dialog: a plain one with its two buttons.
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME;
  layout.cx = 400;
  layout.cy = 80;
  // The two buttons span 285 to 335 and 340 to 390, so both fit in the width of 400 with a gap of
  // 5.
  layout.items.push_back(CopyAsDialogButton(IDOK, u"OK", 285, BS_DEFPUSHBUTTON));
  layout.items.push_back(CopyAsDialogButton(IDCANCEL, u"Cancel", 340, BS_PUSHBUTTON));
  return layout;
}

// Without a page the answer is that of a cancelled dialog, and since OnOK has not run, nothing was
// written.
INT_PTR mteModifyCopyAsDlg::DoModal() {
  if (!m_pPage) {
    // A title without a registered page: nothing to show, and the user is told so.
    mvcShowInformation(GetBridgeResourceHandle(), Text(kTextNoPage) + u" " + m_pageTitle, GetParent(), CString());
    return IDCANCEL;
  }
  return CDialog::DoModal();
}

// Works from the current sizes, so it must run once per window: a second call would enlarge
// everything again.
void mteModifyCopyAsDlg::ScaleToDpi() {
  // The layout is in 96-DPI pixels: the dialog and its buttons grow with the DPI as the page does.
  if (mvcScaleX(96) == 96) return;
  CRect window;
  GetWindowRect(&window);
  for (int id : {IDOK, IDCANCEL}) {
    CWnd* button = GetDlgItem(id);
    if (!button) continue;
    CRect rect;
    button->GetWindowRect(&rect);
    // MoveWindow places a child in its parent's client coordinates, while GetWindowRect answers in
    // screen coordinates.
    ScreenToClient(&rect);
    button->MoveWindow(mvcScaleX(rect.left), mvcScaleX(rect.top), mvcScaleX(rect.Width()), mvcScaleX(rect.Height()));
  }
  CRect client;
  GetClientRect(&client);
  // Only the client area is scaled and the frame is added back as it is. With a window 416 wide, a
  // client of 400 and a factor of 1.5, the new width is 600 + 16 = 616.
  const int frameX = window.Width() - client.Width();
  const int frameY = window.Height() - client.Height();
  SetWindowPos(nullptr, 0, 0, mvcScaleX(client.Width()) + frameX, mvcScaleX(client.Height()) + frameY,
               SWP_NOMOVE | SWP_NOZORDER);
}

BOOL mteModifyCopyAsDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  ScaleToDpi();
  if (m_pPage) {
    mvuResourceScope scope(m_hResources);
    m_pPage->Create(m_pPage->GetDialogId(), this);
  }
  // The copy-as caption needs copyAs 1 and modify 0. Every other pair, both set included, gets the
  // modify caption.
  SetWindowText(Text(m_copyAs == 1 && m_modify == 0 ? kCaptionCopyAs : kCaptionModify));
  return TRUE;
}

// Showing and sizing are handled after the base class has had the message, and its result is what
// is returned.
LRESULT mteModifyCopyAsDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SHOWWINDOW) {
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    if (m_pPage && m_pPage->m_hWnd) {
      m_pPage->SetActive(1);
      m_pPage->ShowWindow(SW_SHOW);
      // The common record's row is added once: a later showing must not append a second row.
      if (!m_filled) {
        // Set before the call, so that a show message arriving during the fill cannot start a
        // second one.
        m_filled = true;
        m_pPage->FillCopyAsGrid();
      }
    }
    // Focus goes to Cancel because the layout pass that follows disables OK.
    if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetFocus();
    // Sent, not posted: the branch below runs LayoutPage at once, so the page has its place before
    // this message returns.
    SendMessage(WM_SIZE, SIZE_RESTORED, 0);
    return result;
  }
  if (message == WM_SIZE) {
    const LRESULT result = CDialog::WindowProc(message, wParam, lParam);
    LayoutPage();
    return result;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// With unscaled numbers and a client 400 wide, the page spans 25 to 372 across and 50 to 50 + 40 +
// 3 = 93 down. The client's height plays no part.
CRect mteModifyCopyAsDlg::PageRect(const CRect& client) {
  // The page shows one row under the header: two row heights and the grid's frame.
  const int top = client.top + mvcScaleX(50);
  return CRect(client.left + mvcScaleX(25), top, client.right - mvcScaleX(28),
               top + 2 * mvcScaleX(20) + mvcScaleX(3));
}

void mteModifyCopyAsDlg::LayoutPage() {
  // WM_SIZE can arrive before OnInitDialog has created the page's window.
  if (!m_pPage || !m_pPage->m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  // A new layout asks for a new choice before OK.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->EnableWindow(FALSE);
  const CRect rect = PageRect(client);
  m_pPage->MoveWindow(rect.left, rect.top, rect.Width(), rect.Height());
  m_pPage->Invalidate();
}

// Runs inside the modal loop, so the rows are written and m_skippedRows is filled by the time
// DoModal returns.
void mteModifyCopyAsDlg::OnOK() {
  CDialog::OnOK();
  m_skippedRows.clear();
  if (m_pPage) m_pPage->ApplyCopyAs(m_callerRowCount, m_skippedRows, m_copyAs, m_modify);
}

// The cast goes sideways from the page base to the record interface the page also implements. It
// gives null for a page of another record type or for no page, and the records are then dropped.
// The callers' by-value parameters are what gets moved from.
template <class Record>
void mteModifyCopyAsDlg::SetData(std::vector<Record>& records, Record& common) {
  if (auto* page = dynamic_cast<mteCopyAsRecordsPage<Record>*>(m_pPage.get()))
    page->SetCopyAsData(std::move(records), std::move(common));
}

// When the page does not take this record type, both vectors keep what the caller had in them.
template <class Record>
void mteModifyCopyAsDlg::GetResults(std::vector<int32_t>& newIds, std::vector<Record>& updated) const {
  if (auto* page = dynamic_cast<const mteCopyAsRecordsPage<Record>*>(m_pPage.get()))
    page->GetCopyAsResults(newIds, updated);
}

void mteModifyCopyAsDlg::SetCutPlateData(std::vector<mvmCutMachineCostInfo> records, mvmCutMachineCostInfo common) {
  SetData(records, common);
}
void mteModifyCopyAsDlg::SetDrillData(std::vector<mvmDrillMachineCostInfo> records, mvmDrillMachineCostInfo common) {
  SetData(records, common);
}
void mteModifyCopyAsDlg::SetMillData(std::vector<mvmMillMachineCostInfo> records, mvmMillMachineCostInfo common) {
  SetData(records, common);
}
void mteModifyCopyAsDlg::SetTurnData(std::vector<mvmTurnMachineCostInfo> records, mvmTurnMachineCostInfo common) {
  SetData(records, common);
}
void mteModifyCopyAsDlg::GetCutPlateResults(std::vector<int32_t>& newIds,
                                            std::vector<mvmCutMachineCostInfo>& updated) const {
  GetResults(newIds, updated);
}
void mteModifyCopyAsDlg::GetDrillResults(std::vector<int32_t>& newIds,
                                         std::vector<mvmDrillMachineCostInfo>& updated) const {
  GetResults(newIds, updated);
}
void mteModifyCopyAsDlg::GetMillResults(std::vector<int32_t>& newIds,
                                        std::vector<mvmMillMachineCostInfo>& updated) const {
  GetResults(newIds, updated);
}
void mteModifyCopyAsDlg::GetTurnResults(std::vector<int32_t>& newIds,
                                        std::vector<mvmTurnMachineCostInfo>& updated) const {
  GetResults(newIds, updated);
}

void mteModifyCopyAsDlg::SetSheetMetalData(std::vector<OperationCostRow> records, OperationCostRow common,
                                           int32_t typeMask) {
  if (auto* page = dynamic_cast<mteCopyAsSheetMetalPage*>(m_pPage.get()))
    page->SetSheetMetalData(std::move(records), std::move(common), typeMask);
}

void mteModifyCopyAsDlg::GetSheetMetalResults(std::vector<mvcOperationCostKey>& newKeys,
                                              std::vector<OperationCostRow>& updated) const {
  // Cleared before the cast, so a page of another kind yields empty lists and not the caller's old
  // contents.
  newKeys.clear();
  updated.clear();
  if (auto* page = dynamic_cast<const mteCopyAsSheetMetalPage*>(m_pPage.get())) page->GetSheetMetalResults(newKeys, updated);
}

// The page interfaces share no base, so each is tried in turn. A new record type needs its own
// test here, or its refused rows would be reported as none.
std::vector<int> mteModifyCopyAsDlg::GetFailedRowIds() const {
  if (auto* page = dynamic_cast<const mteCopyAsSheetMetalPage*>(m_pPage.get())) return page->GetFailedRows();
  if (auto* page = dynamic_cast<const mteCopyAsRecordsPage<mvmCutMachineCostInfo>*>(m_pPage.get()))
    return page->GetFailedRows();
  if (auto* page = dynamic_cast<const mteCopyAsRecordsPage<mvmDrillMachineCostInfo>*>(m_pPage.get()))
    return page->GetFailedRows();
  if (auto* page = dynamic_cast<const mteCopyAsRecordsPage<mvmMillMachineCostInfo>*>(m_pPage.get()))
    return page->GetFailedRows();
  if (auto* page = dynamic_cast<const mteCopyAsRecordsPage<mvmTurnMachineCostInfo>*>(m_pPage.get()))
    return page->GetFailedRows();
  return {};
}

}  // namespace Weldment
