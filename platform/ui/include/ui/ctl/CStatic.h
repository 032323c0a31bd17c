// The class layer's wrapper of the "Static" control.
#pragma once

#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/StaticControl.h"
#include "ui/mfc/CWnd.h"

// Presents a static control as a CWnd that can show text, an icon or a bitmap; the default ID
// suits labels nobody needs to look up.
class PLATFORM_API CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  using CWnd::Create;
  BOOL Create(LPCWSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  HICON SetIcon(HICON hIcon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP hBitmap);
  HBITMAP GetBitmap() const;
};
