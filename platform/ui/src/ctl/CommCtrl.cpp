// Common-control initialisation and the registration of the system control classes.
#include "ui/ctl/CommCtrl.h"

#include "base/LastError.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) {
  // Only the structure's size is checked; which classes the caller asks for is not read.
  if (!icc || icc->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return TRUE;
}

void InitCommonControls() {}

namespace mrv::ui {

ATOM RegisterControlClass(LPCWSTR className, WNDPROC proc, UINT classStyle) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = classStyle | CS_GLOBALCLASS;
  wc.lpfnWndProc = proc;
  // One pointer of extra bytes per window, at offset 0; the ComboLBox procedure keeps its box's
  // handle there.
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = className;
  return ::RegisterClassExW(&wc);
}

}  // namespace mrv::ui
