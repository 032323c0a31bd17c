// GDI+ pens: a colour (or a brush's colour), a width and a dash style.
#pragma once

#include "ui/draw/GdiplusBrush.h"
#include "ui/draw/GdiplusTypes.h"

namespace Gdiplus {

class PLATFORM_API Pen {
 public:
  Pen(const Color& color, REAL width = 1.0f);
  Pen(const Brush* brush, REAL width = 1.0f);
  Pen* Clone() const { return new Pen(*this); }
  Status SetColor(const Color& color);
  Status GetColor(Color* color) const;
  Status SetWidth(REAL width);
  REAL GetWidth() const { return width_; }
  Status SetDashStyle(DashStyle dashStyle);
  DashStyle GetDashStyle() const { return dash_; }
  Status GetLastStatus() const { return lastStatus_; }

 private:
  ARGB color_;
  REAL width_;
  DashStyle dash_ = DashStyleSolid;
  mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
