// The text-fitting helpers' view of a real window: widths measured in the window's own font, as its text
// is drawn.
#pragma once

#include "mvuTextMeasureInterface.h"
#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"

class mvuWindowTextMeasure : public mvuTextMeasureInterface {
 public:
  explicit mvuWindowTextMeasure(HWND hwnd) : m_hwnd(hwnd) {}
  bool HasDeviceContext() const override { return m_hwnd != nullptr; }
  int GetTextWidth(const CString& text) const override;
  CRect GetWindowRect() const override;

 private:
  HWND m_hwnd;
};
