// Message boxes under the modal runner: the box is a real (empty) dialog window, so that showing it
// disables the owner and takes the focus as a box does, and the focus comes back afterwards.
#include "ui/mfc/MessageBoxes.h"

#include "ui/mfc/CDialog.h"
#include "ui/mfc/CWinApp.h"
#include "ui/mfc/ModalRunner.h"

int MessageBoxW(HWND hWnd, LPCWSTR lpText, LPCWSTR lpCaption, UINT uType) {
  mrv::mfc::ModalRecord record;
  record.kind = mrv::mfc::ModalKind::MessageBox;
  record.caption = lpCaption ? CString(lpCaption) : CString(u"Error");
  record.text = lpText ? CString(lpText) : CString();
  record.style = uType;
  HWND owner = hWnd ? ::GetAncestor(hWnd, GA_ROOT) : nullptr;
  record.owner = owner;

  HWND focusBefore = ::GetFocus();
  bool ownerWasEnabled = owner && ::IsWindowEnabled(owner);
  if (ownerWasEnabled) ::EnableWindow(owner, FALSE);
  HWND box = ::CreateWindowExW(WS_EX_DLGMODALFRAME, mrv::mfc::DialogClassName(), record.caption,
                               WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 300, 120, owner, nullptr, nullptr, nullptr);
  record.hwnd = box;
  if (box) {
    ::ShowWindow(box, SW_SHOWNORMAL);
    ::SetFocus(box);
  }
  mrv::mfc::ModalContext context(record, nullptr);
  if (mrv::mfc::ModalRunner::RunScript(record, context) && !context.Ended()) {
    mrv::mfc::ModalRunner::ReportFailure(u"the script did not answer the message box \"" + record.text + u"\"");
  }
  if (!context.Ended()) record.result = 0;
  if (ownerWasEnabled) ::EnableWindow(owner, TRUE);
  if (box) ::DestroyWindow(box);
  if (focusBefore && ::IsWindow(focusBefore) && ::IsWindowVisible(focusBefore) && ::IsWindowEnabled(focusBefore))
    ::SetFocus(focusBefore);
  record.hwnd = nullptr;
  mrv::mfc::ModalRunner::Finish(record);
  return record.result;
}

int AfxMessageBox(LPCWSTR lpszText, UINT nType, UINT) {
  CWnd* pMain = AfxGetMainWnd();
  HWND owner = pMain && ::IsWindow(pMain->m_hWnd) ? pMain->m_hWnd : ::GetActiveWindow();
  CString caption = AfxGetAppName();
  return ::MessageBoxW(owner, lpszText, caption, nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT nIDHelp) {
  CString text;
  text.LoadString(nIDPrompt);
  return AfxMessageBox(text.GetString(), nType, nIDHelp == static_cast<UINT>(-1) ? nIDPrompt : nIDHelp);
}

BOOL MessageBeep(UINT uType) {
  mrv::mfc::ModalRunner::RecordBeep(uType);
  return TRUE;
}
