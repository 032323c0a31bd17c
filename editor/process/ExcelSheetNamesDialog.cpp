// The sheet choice: the list, the selection, the double click and the caller's mapping of the result.
#include "ExcelSheetNamesDialog.h"

#include "ui/WinUser.h"

namespace Weldment {

ExcelSheetNamesDialog::ExcelSheetNamesDialog(CWnd* /*page*/, const std::vector<CString>& sheetNames)
    : CDialog(kDialogId, nullptr), m_sheetNames(sheetNames) {}

BOOL ExcelSheetNamesDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (HWND list = ::GetDlgItem(m_hWnd, kSheetList)) {
    m_list.Attach(list);
    for (const CString& name : m_sheetNames) m_list.AddString(name.GetString());
    m_list.ShowWindow(SW_SHOW);
    m_list.SetCurSel(0);
  }
  return TRUE;
}

BOOL ExcelSheetNamesDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kSheetList && m_list.m_hWnd) {
    if (HIWORD(wParam) == LBN_SELCHANGE) {
      m_selected = m_list.GetCurSel();
      return TRUE;
    }
    if (HIWORD(wParam) == LBN_DBLCLK) {
      const DWORD position = ::GetMessagePos();
      POINT point{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
      ::ScreenToClient(m_list.m_hWnd, &point);
      BOOL outside = TRUE;
      const UINT item = m_list.ItemFromPoint(point, outside);
      // A double click beside the names does not close the dialog.
      if (!outside) {
        m_selected = static_cast<int>(item);
        EndDialog(IDOK);
      }
      return TRUE;
    }
  }
  return CDialog::OnCommand(wParam, lParam);
}

int ExcelSheetNamesDialog::ChooseSheet(CWnd* page, const std::vector<CString>& sheetNames) {
  if (sheetNames.size() < 2) return 1;
  ExcelSheetNamesDialog dialog(page, sheetNames);
  // A picker that could not be shown chose nothing: reading the first sheet then would be a guess.
  if (dialog.DoModal() != IDOK) return 0;
  return dialog.GetSelectedSheet() + 1;
}

}  // namespace Weldment
