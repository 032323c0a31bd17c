// MFC's paint DC: BeginPaint in the constructor, EndPaint in the destructor; for WM_PAINT handlers.
#pragma once

#include "ui/draw/CDC.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/CWnd.h"

class PLATFORM_API CPaintDC : public CDC {
 public:
  explicit CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : nullptr) {
    Attach(::BeginPaint(m_hWnd, &m_ps));
  }
  ~CPaintDC() override {
    if (m_hDC) {
      Detach();
      ::EndPaint(m_hWnd, &m_ps);
    }
  }

  PAINTSTRUCT m_ps{};

 protected:
  HWND m_hWnd;
};
