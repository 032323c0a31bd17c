// What the text-fitting helpers need of a window: whether it can give a device context, the width of a
// text in the font chosen for the measurement, and the window's rectangle. The window layer adapts a
// window and a font (or the device context's own font) to it; tests use a fixed advance per unit.
#pragma once

#include "base/CString.h"
#include "base/Geometry.h"

class mvuTextMeasureInterface {
 public:
  virtual ~mvuTextMeasureInterface() = default;

  // False when the window has no device context to measure in.
  virtual bool HasDeviceContext() const = 0;
  // Width in pixels of the text drawn in a memory device context compatible with the window's.
  virtual int GetTextWidth(const CString& text) const = 0;
  virtual CRect GetWindowRect() const = 0;
};
