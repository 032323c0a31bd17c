// GDI+ brushes and pens: the fill description the drawing code turns into a Cairo source.
#include <cmath>

#include "ui/draw/GdiplusBrush.h"
#include "ui/draw/GdiplusPen.h"

namespace Gdiplus {

// Builds fill descriptions for solid, texture and gradient brushes, and holds the colour, width
// and dash style of pens. A brush writes its settings into fill_, where others read them through
// GetFill; a pen takes just a colour from it. Texture transforms all go through this method, which
// multiplies the new matrix into the one in fill_. Refused arguments leave the old setting in
// place and are returned as well as kept in lastStatus_, which later successful setters don't
// reset.
void Brush::Transform(double xx, double yx, double xy, double yy, double x0, double y0, MatrixOrder order) {
  // Matrices map brush space to page space; prepend applies the new one first.
  double* m = fill_.matrix;
  double a[6] = {xx, yx, xy, yy, x0, y0};
  // The old matrix is copied because the products below overwrite m while its old values are still
  // needed.
  double b[6] = {m[0], m[1], m[2], m[3], m[4], m[5]};
  const double* first = order == MatrixOrderPrepend ? a : b;
  const double* then = order == MatrixOrderPrepend ? b : a;
  // A point maps as x' = x*m[0] + y*m[2] + m[4] and y' = x*m[1] + y*m[3] + m[5]. With a scale of 2
  // in place, prepending a move by 10 gives m[4] = 10 * 2 = 20, while appending it gives 10.
  m[0] = first[0] * then[0] + first[1] * then[2];
  m[1] = first[0] * then[1] + first[1] * then[3];
  m[2] = first[2] * then[0] + first[3] * then[2];
  m[3] = first[2] * then[1] + first[3] * then[3];
  m[4] = first[4] * then[0] + first[5] * then[2] + then[4];
  m[5] = first[4] * then[1] + first[5] * then[3] + then[5];
}

SolidBrush::SolidBrush(const Color& color) : Brush(BrushTypeSolidColor) { fill_.color = color.GetValue(); }
Brush* SolidBrush::Clone() const { return new SolidBrush(*this); }
Status SolidBrush::GetColor(Color* color) const {
  if (!color) return lastStatus_ = InvalidParameter;
  color->SetValue(fill_.color);
  return Ok;
}
Status SolidBrush::SetColor(const Color& color) {
  fill_.color = color.GetValue();
  return Ok;
}

// Keeps its own clone of the image, so the caller may change or delete the original. The cast
// relies on Clone returning a Bitmap. On failure no texture is set.
TextureBrush::TextureBrush(Image* image, WrapMode wrapMode) : Brush(BrushTypeTextureFill) {
  fill_.wrap = wrapMode;
  Bitmap* copy = image ? static_cast<Bitmap*>(image->Clone()) : nullptr;
  // Clone may return null, or a picture without pixels. The delete covers both, as deleting null
  // does nothing.
  if (!copy || copy->GetWidth() == 0) {
    delete copy;
    lastStatus_ = InvalidParameter;
    return;
  }
  fill_.texture.reset(copy);
}
Brush* TextureBrush::Clone() const { return new TextureBrush(*this); }
Status TextureBrush::SetWrapMode(WrapMode wrapMode) {
  fill_.wrap = wrapMode;
  return Ok;
}
Status TextureBrush::TranslateTransform(REAL dx, REAL dy, MatrixOrder order) {
  Transform(1, 0, 0, 1, dx, dy, order);
  return Ok;
}
Status TextureBrush::ScaleTransform(REAL sx, REAL sy, MatrixOrder order) {
  // A zero factor would flatten the matrix so that it can't be inverted.
  if (sx == 0 || sy == 0) return lastStatus_ = InvalidParameter;
  Transform(sx, 0, 0, sy, 0, 0, order);
  return Ok;
}
Status TextureBrush::RotateTransform(REAL angle, MatrixOrder order) {
  double r = angle * M_PI / 180.0, c = std::cos(r), s = std::sin(r);
  // Whole quarter turns stay exact.
  if (std::fabs(c) < 1e-12) c = 0;
  if (std::fabs(s) < 1e-12) s = 0;
  // 90 degrees gives (0, 1, -1, 0), which takes the point (1, 0) to (0, 1): clockwise where y
  // grows downwards.
  Transform(c, s, -s, c, 0, 0, order);
  return Ok;
}
Status TextureBrush::ResetTransform() {
  double id[6] = {1, 0, 0, 1, 0, 0};
  std::copy(id, id + 6, fill_.matrix);
  return Ok;
}

LinearGradientBrush::LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2,
                                         LinearGradientMode mode)
    : Brush(BrushTypeLinearGradient) {
  fill_.gradientRect = rect;
  fill_.gradientColors[0] = color1.GetValue();
  fill_.gradientColors[1] = color2.GetValue();
  fill_.gradientMode = mode;
  // The fields are set even so, which lets the two-point constructor delegate here and then clear
  // the error.
  if (rect.Width == 0 || rect.Height == 0) lastStatus_ = OutOfMemory;  // as GDI+ answers an empty rectangle
}
LinearGradientBrush::LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2,
                                         LinearGradientMode mode)
    : LinearGradientBrush(RectF(REAL(rect.X), REAL(rect.Y), REAL(rect.Width), REAL(rect.Height)), color1, color2,
                          mode) {}
// The extents may be negative, which keeps the direction from p1 to p2. A level line from (0, 0)
// to (100, 0) has height 0 and comes back from the rectangle constructor as OutOfMemory, so the
// status is reset below. Two equal points keep the error.
LinearGradientBrush::LinearGradientBrush(const PointF& p1, const PointF& p2, const Color& color1, const Color& color2)
    : LinearGradientBrush(RectF(p1.X, p1.Y, p2.X - p1.X, p2.Y - p1.Y), color1, color2,
                          p1.X == p2.X ? LinearGradientModeVertical : LinearGradientModeHorizontal) {
  // Two points give the gradient's direction; the rectangle holds them as start and extent.
  if (p1.X != p2.X || p1.Y != p2.Y) lastStatus_ = Ok;
  // The delegated constructor could only choose between vertical and horizontal; a slanted line is
  // changed to diagonal here.
  if (p1.X != p2.X && p1.Y != p2.Y) fill_.gradientMode = LinearGradientModeForwardDiagonal;
}
LinearGradientBrush::LinearGradientBrush(const Point& p1, const Point& p2, const Color& color1, const Color& color2)
    : LinearGradientBrush(PointF(REAL(p1.X), REAL(p1.Y)), PointF(REAL(p2.X), REAL(p2.Y)), color1, color2) {}
Brush* LinearGradientBrush::Clone() const { return new LinearGradientBrush(*this); }
Status LinearGradientBrush::SetWrapMode(WrapMode wrapMode) {
  // Linear gradients don't accept clamping, so the earlier wrap mode stays.
  if (wrapMode == WrapModeClamp) return lastStatus_ = InvalidParameter;
  fill_.wrap = wrapMode;
  return Ok;
}
// The caller's array must have room for two colours.
Status LinearGradientBrush::GetLinearColors(Color* colors) const {
  if (!colors) return lastStatus_ = InvalidParameter;
  colors[0].SetValue(fill_.gradientColors[0]);
  colors[1].SetValue(fill_.gradientColors[1]);
  return Ok;
}
Status LinearGradientBrush::SetLinearColors(const Color& color1, const Color& color2) {
  fill_.gradientColors[0] = color1.GetValue();
  fill_.gradientColors[1] = color2.GetValue();
  return Ok;
}

Pen::Pen(const Color& color, REAL width) : color_(color.GetValue()), width_(width) {}
// Only a colour is taken, and the brush is not kept, so later changes to it don't reach the pen. A
// null brush leaves the pen black with InvalidParameter.
Pen::Pen(const Brush* brush, REAL width) : color_(Color::Black), width_(width) {
  if (!brush) {
    lastStatus_ = InvalidParameter;
    return;
  }
  const auto& f = brush->GetFill();
  // A linear gradient is reduced to its start colour.
  color_ = f.type == BrushTypeLinearGradient ? f.gradientColors[0] : f.color;
}
Status Pen::SetColor(const Color& color) {
  color_ = color.GetValue();
  return Ok;
}
Status Pen::GetColor(Color* color) const {
  if (!color) return lastStatus_ = InvalidParameter;
  color->SetValue(color_);
  return Ok;
}
Status Pen::SetWidth(REAL width) {
  width_ = width;
  return Ok;
}
Status Pen::SetDashStyle(DashStyle dashStyle) {
  // The range test needs the dash styles to be numbered without gaps from solid to dash-dot-dot.
  // Custom dashes lie beyond it and are refused.
  if (dashStyle < DashStyleSolid || dashStyle > DashStyleDashDotDot) return lastStatus_ = InvalidParameter;
  dash_ = dashStyle;
  return Ok;
}

}  // namespace Gdiplus
