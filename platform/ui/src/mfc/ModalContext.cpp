// ModalContext: a script's access to the modal that is up.
#include "ui/mfc/ModalContext.h"

#include "ui/TestInput.h"
#include "ui/mfc/CDialog.h"

namespace mrv::mfc {

// Gives a script the controls of the modal named in the shared record, to read, fill or click, and
// lets it end that modal by storing a result there.
HWND ModalContext::Item(int id) const { return ::GetDlgItem(m_record.hwnd, id); }

CString ModalContext::ItemText(int id) const {
  CString text;
  if (HWND item = Item(id)) CWnd::FromHandle(item)->GetWindowText(text);
  return text;
}

void ModalContext::SetItemText(int id, const CString& text) const { ::SetWindowTextW(Item(id), text); }

void ModalContext::Click(int id) const {
  if (HWND item = Item(id)) mrv::ui::TestInput::Click(item);
}

void ModalContext::End(int result) {
  m_ended = true;
  m_record.result = result;
  // Without a live dialog window, ending just leaves the result in the record.
  if (m_dialog && ::IsWindow(m_dialog->m_hWnd)) m_dialog->EndDialog(result);
}

void ModalContext::AnswerPath(const CString& path) {
  m_record.path = path;
  End(1);
}

}  // namespace mrv::mfc
