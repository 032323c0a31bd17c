// MFC's whole-window DC (frame included): GetWindowDC in the constructor, ReleaseDC in the destructor.
#pragma once

#include "ui/draw/CDC.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/CWnd.h"

class PLATFORM_API CWindowDC : public CDC {
 public:
  explicit CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
  ~CWindowDC() override {
    if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
  }

 protected:
  HWND m_hWnd;
};
