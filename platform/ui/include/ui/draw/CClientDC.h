// MFC's client-area DC: GetDC in the constructor (the screen DC for no window), ReleaseDC in the destructor.
#pragma once

#include "ui/draw/CDC.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/CWnd.h"

class PLATFORM_API CClientDC : public CDC {
 public:
  explicit CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) { Attach(::GetDC(m_hWnd)); }
  ~CClientDC() override {
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
  }

 protected:
  HWND m_hWnd;
};
