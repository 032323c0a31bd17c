// A minimal frame window: an overlapped top-level window that becomes its thread's main window when it is
// the first one, closes by destroying itself, and (as frames are made on the heap) deletes its object
// after its last message.
#pragma once

#include "ui/mfc/CWnd.h"

class PLATFORM_API CFrameWnd : public CWnd {
  DECLARE_DYNAMIC(CFrameWnd)

 public:
  CFrameWnd();
  using CWnd::Create;
  BOOL Create(LPCWSTR lpszClassName, LPCWSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
              const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, LPCWSTR lpszMenuName = nullptr,
              DWORD dwExStyle = 0, void* pContext = nullptr);
  void PostNcDestroy() override;
  // Shows the frame and brings it to the top.
  void ActivateFrame(int nCmdShow = -1);

  static const CRect rectDefault;
};
