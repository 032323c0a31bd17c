// The message box that breaks its texts only at line feeds and widens to its longest line.
#pragma once

#include "mvcMessageBox.h"

class mvcMessageBox2 : public mvcMessageBox {
 public:
  explicit mvcMessageBox2(CWnd* pParent = nullptr) : mvcMessageBox(pParent) {}

  int MeasureMinTextWidth(const CString& strText, Gdiplus::Font* pFont) override;
  void BreakLines(const CString& strText, Gdiplus::Font* pFont, std::vector<CString>& lines) override;
};
