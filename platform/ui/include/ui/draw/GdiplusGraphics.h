// GDI+ Graphics: drawing on a DC (its bitmap, viewport origin and clip) or on an image. Shapes follow
// the smoothing mode (none by default, as GDI+ starts); non-finite coordinates are refused with
// InvalidParameter and nothing is drawn. On a recording DC the calls are recorded too.
#pragma once

#include <functional>
#include <string_view>

#include "ui/draw/GdiplusBrush.h"
#include "ui/draw/GdiplusFont.h"
#include "ui/draw/GdiplusImage.h"
#include "ui/draw/GdiplusPen.h"
#include "ui/draw/GdiplusTypes.h"

typedef struct _cairo cairo_t;

namespace Gdiplus {

class PLATFORM_API Graphics {
 public:
  Graphics(HDC hdc);
  Graphics(Image* image);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;
  static Graphics* FromHDC(HDC hdc);
  static Graphics* FromImage(Image* image);

  Status Clear(const Color& color);
  Status FillRectangle(const Brush* brush, const Rect& rect);
  Status FillRectangle(const Brush* brush, const RectF& rect);
  Status FillRectangle(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillRectangle(const Brush* brush, REAL x, REAL y, REAL width, REAL height);
  Status DrawRectangle(const Pen* pen, const Rect& rect);
  Status DrawRectangle(const Pen* pen, const RectF& rect);
  Status DrawRectangle(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawRectangle(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status DrawLine(const Pen* pen, INT x1, INT y1, INT x2, INT y2);
  Status DrawLine(const Pen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
  Status DrawLine(const Pen* pen, const Point& p1, const Point& p2);
  Status DrawLine(const Pen* pen, const PointF& p1, const PointF& p2);
  Status DrawEllipse(const Pen* pen, const Rect& rect);
  Status DrawEllipse(const Pen* pen, const RectF& rect);
  Status DrawEllipse(const Pen* pen, INT x, INT y, INT width, INT height);
  Status DrawEllipse(const Pen* pen, REAL x, REAL y, REAL width, REAL height);
  Status FillEllipse(const Brush* brush, const Rect& rect);
  Status FillEllipse(const Brush* brush, const RectF& rect);
  Status FillEllipse(const Brush* brush, INT x, INT y, INT width, INT height);
  Status FillEllipse(const Brush* brush, REAL x, REAL y, REAL width, REAL height);

  // At the image's own size in pixels, or stretched to the rectangle.
  Status DrawImage(Image* image, INT x, INT y);
  Status DrawImage(Image* image, REAL x, REAL y);
  Status DrawImage(Image* image, const Point& point);
  Status DrawImage(Image* image, const PointF& point);
  Status DrawImage(Image* image, INT x, INT y, INT width, INT height);
  Status DrawImage(Image* image, REAL x, REAL y, REAL width, REAL height);
  Status DrawImage(Image* image, const Rect& rect);
  Status DrawImage(Image* image, const RectF& rect);
  // A part of the image (source rectangle in pixels) into the destination rectangle.
  Status DrawImage(Image* image, const Rect& destRect, INT srcX, INT srcY, INT srcWidth, INT srcHeight,
                   Unit srcUnit, const void* imageAttributes = nullptr);

  // Laid out like DrawText: words wrap in the rectangle's width (unless NoWrap), alignment and line
  // alignment place the block, EllipsisCharacter trimming ends a cut line with "...". A length of -1
  // means NUL-terminated.
  Status DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                    const StringFormat* format, const Brush* brush);
  Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin, const Brush* brush);
  Status DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                    const StringFormat* format, const Brush* brush);
  // (0, 0) and InvalidParameter without a font.
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                       const StringFormat* format, RectF* boundingBox, INT* codepointsFitted = nullptr,
                       INT* linesFilled = nullptr) const;
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                       RectF* boundingBox) const;
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                       const StringFormat* format, RectF* boundingBox) const;
  Status MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutArea,
                       const StringFormat* format, SizeF* size, INT* codepointsFitted = nullptr,
                       INT* linesFilled = nullptr) const;

  Status SetSmoothingMode(SmoothingMode mode);
  SmoothingMode GetSmoothingMode() const { return smoothing_; }
  Status SetTextRenderingHint(TextRenderingHint hint);
  TextRenderingHint GetTextRenderingHint() const { return textHint_; }
  Status SetInterpolationMode(InterpolationMode mode);
  InterpolationMode GetInterpolationMode() const { return interpolation_; }
  REAL GetDpiX() const;
  REAL GetDpiY() const;
  void Flush() {}
  Status GetLastStatus() const { return lastStatus_; }

 private:
  // Runs one drawing step on the target (DC or image) with its clip and origin, and records it.
  Status Paint(const char* op, const RectF& bounds, ARGB color, std::u16string_view text,
               const std::function<void(cairo_t*)>& paint, const LOGFONTW* font = nullptr);
  Status FillShape(const char* op, const Brush* brush, REAL x, REAL y, REAL w, REAL h, bool ellipse);
  Status StrokeShape(const char* op, const Pen* pen, REAL x, REAL y, REAL w, REAL h, int shape);
  Status SetStatus(Status s) const { return lastStatus_ = s; }
  HDC hdc_ = nullptr;
  Image* image_ = nullptr;
  SmoothingMode smoothing_ = SmoothingModeNone;
  TextRenderingHint textHint_ = TextRenderingHintSystemDefault;
  InterpolationMode interpolation_ = InterpolationModeBilinear;
  mutable Status lastStatus_ = Ok;
};

}  // namespace Gdiplus
