// Dialogs from a dialog layout: modeless (Create) or modal (DoModal, run by the modal runner).
//
// Creation order, as the Windows dialog manager does it: the dialog window ("#32770", WM_NCCREATE ...
// WM_CREATE), WM_SETFONT with the layout's font, the controls in layout order (z-order = tab order), each
// sent WM_SETFONT, then WM_INITDIALOG (OnInitDialog, inside Create, so before the creator's next
// statement). A layout with WS_VISIBLE, and every modal dialog, is then shown: WM_SHOWWINDOW, activation,
// and the focus goes to the first tab stop when OnInitDialog answered TRUE.
//
// DoModal runs the modal runner's next script (ModalRunner.h); with none, on the live display the dialog
// waits for a person in its own nested message loop, with no time limit.
//
// A modal dialog disables its owner (the parent's top-level window, else the main window) while it runs;
// afterwards the owner is enabled again and the focus returns to the window that had it, when that is
// still visible and enabled. Escape, the close box and the IDCANCEL button give IDCANCEL; Enter gives the
// default button's command (IDOK without one).
#pragma once

#include <optional>

#include "ui/mfc/CWnd.h"
#include "ui/res/DialogLayout.h"
#include "ui/res/ResourceDefs.h"

class PLATFORM_API CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  explicit CDialog(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  using CWnd::Create;
  // Modeless, from the current resource module; FALSE when the layout is missing or a control cannot be
  // made.
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL Create(LPCWSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
  // Modeless from a layout given in code.
  BOOL CreateIndirect(const mrv::res::DialogLayout& layout, CWnd* pParentWnd = nullptr);
  // The next DoModal uses this layout instead of a template.
  BOOL InitModalIndirect(const mrv::res::DialogLayout& layout, CWnd* pParentWnd = nullptr);

  // IDOK, IDCANCEL or EndDialog's value; -1 when the dialog could not be made.
  virtual INT_PTR DoModal();
  void EndDialog(int nResult);
  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  virtual BOOL ContinueModal();
  virtual void EndModalLoop(int nResult);

  BOOL PreTranslateMessage(MSG* pMsg) override;
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;
  // Dialog units to pixels with the dialog's font.
  void MapDialogRect(LPRECT lpRect) const;

  UINT m_nIDHelp = 0;
  LPCWSTR m_lpszTemplateName = nullptr;
  CWnd* m_pParentWnd = nullptr;

 protected:
  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  // The layout of the template (the current resource module), or the one given in code.
  virtual std::optional<mrv::res::DialogLayout> LoadLayout() const;
  // Makes the window and controls and runs WM_INITDIALOG; bModal keeps the dialog hidden for the loop.
  BOOL CreateFromLayout(const mrv::res::DialogLayout& layout, HWND hWndParent, bool bModal);
  HWND PreModal();
  INT_PTR RunModalLoop();

  int m_nModalResult = -1;
  bool m_bContinueModal = false;
  bool m_bModal = false;
  // The dialog is the window of another modal's live form (a file dialog): it takes no script, waits for a
  // person and is not recorded itself.
  bool m_bLiveForm = false;
  std::optional<mrv::res::DialogLayout> m_layoutInCode;
  HFONT m_hDialogFont = nullptr;

  DECLARE_MESSAGE_MAP()
};

// The dialog window class ("#32770") and the dialog manager's keyboard handling.
PLATFORM_API LRESULT DefDlgProcW(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
PLATFORM_API BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg);
PLATFORM_API BOOL MapDialogRect(HWND hDlg, LPRECT lpRect);
PLATFORM_API LONG GetDialogBaseUnits();
namespace mrv::mfc {
// Registers "#32770" once; the dialog class name.
PLATFORM_API LPCWSTR DialogClassName();
// The dialog's font base units (horizontal, vertical) used by MapDialogRect.
PLATFORM_API void SetDialogBaseUnits(HWND hDlg, int baseX, int baseY);
// The control that gets the focus when the dialog is activated.
PLATFORM_API void SetDialogFocusControl(HWND hDlg, HWND hCtrl);
}  // namespace mrv::mfc
