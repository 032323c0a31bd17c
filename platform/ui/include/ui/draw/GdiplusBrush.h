// GDI+ brushes: solid colours (alpha included), textures from an image (tiled, with a transform) and
// linear gradients between two colours.
#pragma once

#include <memory>

#include "ui/draw/GdiplusImage.h"
#include "ui/draw/GdiplusTypes.h"

namespace Gdiplus {

// Describes how an area is to be painted, without painting it. Subclasses share one Fill record,
// which the drawing layer reads through GetFill, so a setting takes effect by being stored there.
class PLATFORM_API Brush {
 public:
  virtual ~Brush() = default;
  // The caller owns the copy and deletes it; the virtual destructor makes that work through a
  // Brush pointer.
  virtual Brush* Clone() const = 0;
  BrushType GetType() const { return type_; }
  Status GetLastStatus() const { return lastStatus_; }

  // For the drawing layer.
  struct Fill {
    BrushType type = BrushTypeSolidColor;
    ARGB color = Color::Black;
    std::shared_ptr<Bitmap> texture;  // a private copy of the texture image
    WrapMode wrap = WrapModeTile;
    // Starts as the identity. With {2, 0, 0, 2, 5, 0}, x is 2 * x + 5 and y is 2 * y, so (3, 4)
    // lands on (11, 8).
    double matrix[6] = {1, 0, 0, 1, 0, 0};  // xx, yx, xy, yy, x0, y0 (brush space -> page)
    RectF gradientRect;
    ARGB gradientColors[2] = {Color::Black, Color::White};
    LinearGradientMode gradientMode = LinearGradientModeHorizontal;
  };
  const Fill& GetFill() const { return fill_; }

 protected:
  // Writes the type twice so that GetType and the Fill record agree.
  Brush(BrushType type) : type_(type) { fill_.type = type; }
  void Transform(double xx, double yx, double xy, double yy, double x0, double y0, MatrixOrder order);
  BrushType type_;
  Fill fill_;
  // Mutable so that const methods can record a status too.
  mutable Status lastStatus_ = Ok;
};

class PLATFORM_API SolidBrush : public Brush {
 public:
  SolidBrush(const Color& color);
  Brush* Clone() const override;
  Status GetColor(Color* color) const;
  Status SetColor(const Color& color);
};

class PLATFORM_API TextureBrush : public Brush {
 public:
  TextureBrush(Image* image, WrapMode wrapMode = WrapModeTile);
  Brush* Clone() const override;
  Status SetWrapMode(WrapMode wrapMode);
  WrapMode GetWrapMode() const { return fill_.wrap; }
  // Order matters: after a scale by 2, prepending a shift of 3 moves the texture by 6 on the page,
  // appending it by 3.
  Status TranslateTransform(REAL dx, REAL dy, MatrixOrder order = MatrixOrderPrepend);
  Status ScaleTransform(REAL sx, REAL sy, MatrixOrder order = MatrixOrderPrepend);
  Status RotateTransform(REAL angle, MatrixOrder order = MatrixOrderPrepend);
  Status ResetTransform();
};

class PLATFORM_API LinearGradientBrush : public Brush {
 public:
  LinearGradientBrush(const Rect& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
  LinearGradientBrush(const RectF& rect, const Color& color1, const Color& color2, LinearGradientMode mode);
  LinearGradientBrush(const PointF& point1, const PointF& point2, const Color& color1, const Color& color2);
  LinearGradientBrush(const Point& point1, const Point& point2, const Color& color1, const Color& color2);
  Brush* Clone() const override;
  Status SetWrapMode(WrapMode wrapMode);
  // The array must have room for two colours, the start and the end.
  Status GetLinearColors(Color* colors) const;
  Status SetLinearColors(const Color& color1, const Color& color2);
};

}  // namespace Gdiplus
