// GDI+ Graphics over Cairo. On a DC it draws straight into the DC's bitmap; on an image it draws into a
// premultiplied copy and writes back only the pixels that changed, so untouched pixels keep their exact
// straight-alpha values.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "GdiObjects.h"
#include "ImageData.h"
#include "TextEngine.h"
#include "TextLayout.h"
#include "ui/WindowSystem.h"
#include "ui/draw/GdiplusGraphics.h"

namespace Gdiplus {

namespace {

using mrv::ui::draw::DeviceContext;

using mrv::ui::draw::Premultiply;
using mrv::ui::draw::Unpremultiply;

// Adds the ellipse inside the rectangle to the path.
void EllipsePath(cairo_t* cr, REAL x, REAL y, REAL w, REAL h) {
  // The unit circle is scaled into an ellipse while the path is built, and the matrix is restored
  // before any stroke, so the pen keeps an even width. For x = 10, w = 20 the centre is 20 and the
  // radius 10. Callers rule out zero sizes, since a scale of 0 would put the context into an error
  // state.
  cairo_save(cr);
  cairo_translate(cr, x + w / 2.0, y + h / 2.0);
  cairo_scale(cr, w / 2.0, h / 2.0);
  cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  cairo_restore(cr);
}

void SetArgb(cairo_t* cr, ARGB c) {
  // The channels go in as straight alpha; Cairo premultiplies them itself. 0x80FF0000 becomes red
  // 1.0 with alpha 128 / 255, about 0.5.
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                        (c >> 24) / 255.0);
}

// A premultiplied surface of an image to paint from: the image's kept one, or a copy of its own when the
// image is also what is drawn on, so the source does not change under the drawing. Null when the canvas
// cannot hold the image (a side over 32767, no memory).
cairo_surface_t* SourceOf(ImageData& data, const ImageData* target) {
  // Either way the caller gets a reference that it must release with cairo_surface_destroy.
  if (&data != target) return data.Premultiplied();
  const auto& px = data.px;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, px.width, px.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  cairo_surface_flush(s);
  auto* base = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  const uint32_t* in = px.argb.data();
  for (int y = 0; y < px.height; ++y) {
    // Surface rows may be padded, so each starts at a multiple of the stride, while the image's
    // own pixels run on without gaps.
    auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * stride);
    for (uint32_t* out = row; out != row + px.width; ++out, ++in) *out = Premultiply(*in);
  }
  // Tells Cairo that the pixels were written behind its back.
  cairo_surface_mark_dirty(s);
  return s;
}

// Sets a brush as the context's source; false when the brush cannot paint.
bool SetBrush(cairo_t* cr, const Brush* brush, const ImageData* target) {
  const Brush::Fill& f = brush->GetFill();
  switch (f.type) {
    // Colours and gradients need no surface; a texture may fail for lack of one, and the callers
    // then draw nothing.
    case BrushTypeSolidColor:
      SetArgb(cr, f.color);
      return true;
    case BrushTypeTextureFill: {
      if (!f.texture || !f.texture->Data() || f.texture->Data()->px.width <= 0) return false;
      cairo_surface_t* s = SourceOf(*f.texture->Data(), target);
      if (!s) return false;
      cairo_pattern_t* p = cairo_pattern_create_for_surface(s);
      // The pattern holds its own reference, so the one from SourceOf is dropped here. The same
      // holds for the pattern once it is set as the source.
      cairo_surface_destroy(s);
      // Modes other than clamp and tile are mirrored on both axes.
      cairo_pattern_set_extend(p, f.wrap == WrapModeClamp ? CAIRO_EXTEND_NONE
                                  : f.wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT
                                                           : CAIRO_EXTEND_REFLECT);
      cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
      cairo_matrix_t m;
      cairo_matrix_init(&m, f.matrix[0], f.matrix[1], f.matrix[2], f.matrix[3], f.matrix[4], f.matrix[5]);
      // The brush matrix maps the texture to the drawing, but Cairo wants the way back. With a
      // shift of 10 to the right, the point x = 10 must look up texture x = 0. A matrix without an
      // inverse cannot paint.
      if (cairo_matrix_invert(&m) != CAIRO_STATUS_SUCCESS) {
        cairo_pattern_destroy(p);
        return false;
      }
      cairo_pattern_set_matrix(p, &m);
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      return true;
    }
    case BrushTypeLinearGradient: {
      const RectF& r = f.gradientRect;
      // The gradient line defaults to left edge to right edge. Vertical runs down the left edge,
      // forward diagonal from top left to bottom right, and backward diagonal from top right to
      // bottom left.
      double x0 = r.X, y0 = r.Y, x1 = r.X + r.Width, y1 = r.Y;
      switch (f.gradientMode) {
        case LinearGradientModeVertical: x1 = r.X; y1 = r.Y + r.Height; break;
        case LinearGradientModeForwardDiagonal: y1 = r.Y + r.Height; break;
        case LinearGradientModeBackwardDiagonal: x0 = r.X + r.Width; x1 = r.X; y1 = r.Y + r.Height; break;
        default: break;
      }
      // A line of no length has no direction to blend along, as with a horizontal gradient over a
      // rectangle of width 0.
      if (x0 == x1 && y0 == y1) return false;
      cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
      // The index doubles as the stop's offset: colour 0 sits at the start of the line, colour 1
      // at its end.
      for (int i = 0; i < 2; ++i) {
        ARGB c = f.gradientColors[i];
        cairo_pattern_add_color_stop_rgba(p, i, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                          (c & 0xFF) / 255.0, (c >> 24) / 255.0);
      }
      cairo_pattern_set_extend(p, f.wrap == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
      cairo_set_source(cr, p);
      cairo_pattern_destroy(p);
      return true;
    }
    default:
      return false;
  }
}

// Reduces a brush to one colour, for recorded calls and for text. A gradient is represented by its
// first colour, so DrawString paints gradient text in that colour alone.
ARGB BrushArgb(const Brush* brush) {
  if (!brush) return 0;
  const auto& f = brush->GetFill();
  return f.type == BrushTypeLinearGradient ? f.gradientColors[0] : f.color;
}

// NaN and infinity must be stopped before bounds are rounded to LONG, because converting them to
// an integer is undefined.
bool Finite(REAL a, REAL b, REAL c, REAL d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

void SetPen(cairo_t* cr, const Pen* pen) {
  Color c;
  pen->GetColor(&c);
  SetArgb(cr, c.GetValue());
  // A width of zero or less draws as one unit.
  double w = pen->GetWidth() > 0 ? pen->GetWidth() : 1.0;
  cairo_set_line_width(cr, w);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  double dash[6];
  int n = 0;
  // Dash lengths are multiples of the pen width: a dashed pen of width 2 draws 6 on, 2 off. Other
  // styles leave n at 0, which switches dashing off without reading the array.
  switch (pen->GetDashStyle()) {
    case DashStyleDash: dash[0] = 3 * w; dash[1] = w; n = 2; break;
    case DashStyleDot: dash[0] = w; dash[1] = w; n = 2; break;
    case DashStyleDashDot: dash[0] = 3 * w; dash[1] = w; dash[2] = w; dash[3] = w; n = 4; break;
    case DashStyleDashDotDot:
      dash[0] = 3 * w; dash[1] = w; dash[2] = w; dash[3] = w; dash[4] = w; dash[5] = w; n = 6;
      break;
    default: break;
  }
  cairo_set_dash(cr, dash, n, 0);
}

// The DrawString layout flags for a string format and a layout width.
UINT LayoutFlags(const StringFormat* format, bool wrap) {
  // An ampersand is drawn as it stands instead of underlining the next character.
  UINT flags = DT_NOPREFIX;
  INT f = format ? format->GetFormatFlags() : 0;
  // Breaking words needs a width to break at, and the format can still forbid it.
  if (wrap && !(f & StringFormatFlagsNoWrap)) flags |= DT_WORDBREAK;
  StringTrimming t = format ? format->GetTrimming() : StringTrimmingCharacter;
  // Asks the layout for an ellipsis just for unwrapped text. For wrapped text, LayoutString adds
  // it after dropping lines.
  if ((f & StringFormatFlagsNoWrap) &&
      (t == StringTrimmingEllipsisCharacter || t == StringTrimmingEllipsisWord || t == StringTrimmingEllipsisPath))
    flags |= DT_END_ELLIPSIS;
  return flags;
}

// The laid-out lines, with the UTF-16 units they hold after trimming. An ellipsis that was added
// is part of the line text and so of the count.
struct LaidOut {
  mrv::ui::draw::TextBlock block;
  int units = 0;
};

// Lays a string out in a rectangle (width/height 0: no limit), dropping lines below it and ending the last
// kept line with "..." when ellipsis trimming cut something.
LaidOut LayoutString(std::u16string_view text, const LOGFONTW& lf, const RectF& rect, const StringFormat* format) {
  bool wrap = rect.Width > 0;
  UINT flags = LayoutFlags(format, wrap);
  // Rounded down so that a line never exceeds the rectangle: 100.7 gives 100. The value -1 stands
  // for no limit.
  int maxWidth = wrap ? static_cast<int>(std::floor(rect.Width)) : -1;
  LaidOut out;
  out.block = mrv::ui::draw::LayoutText(text, flags, maxWidth, lf);
  auto& lines = out.block.lines;
  if (rect.Height > 0 && out.block.lineHeight > 0) {
    INT f = format ? format->GetFormatFlags() : 0;
    // With a height of 50 and lines of 20, fit is 2.5: the line limit flag keeps the 2 whole
    // lines, otherwise a third is kept and may be cut by the clip. With the flag set, a rectangle
    // lower than one line keeps none.
    double fit = rect.Height / out.block.lineHeight;
    size_t keep = static_cast<size_t>((f & StringFormatFlagsLineLimit) ? std::floor(fit) : std::ceil(fit));
    keep = std::max<size_t>(keep, (f & StringFormatFlagsLineLimit) ? 0 : 1);
    if (keep < lines.size()) {
      lines.resize(keep);
      StringTrimming t = format ? format->GetTrimming() : StringTrimmingCharacter;
      if (!lines.empty() && (t == StringTrimmingEllipsisCharacter || t == StringTrimmingEllipsisWord)) {
        auto& last = lines.back();
        // The last kept line may fit by itself, so the dots are appended first to show that more
        // text followed, and the result is then fitted to the width.
        last.text = mrv::ui::draw::FitWithEllipsis(last.text + u"...", wrap ? maxWidth : INT32_MAX, lf);
        // Alignment and the block width use this value, so it has to match the changed text.
        last.width = mrv::ui::draw::TextEngine::Width(lf, last.text);
      }
    }
  }
  // Computed again because the widest line may have been dropped or shortened.
  out.block.width = 0;
  for (auto& l : lines) {
    out.block.width = std::max(out.block.width, l.width);
    out.units += static_cast<int>(l.text.size());
  }
  return out;
}

std::u16string_view TextOf(const WCHAR* s, INT length) {
  if (!s) return {};
  // A negative length means the string ends at its terminator. Otherwise the caller must supply at
  // least that many units.
  return length < 0 ? std::u16string_view(s) : std::u16string_view(s, static_cast<size_t>(length));
}

}  // namespace

Graphics::Graphics(HDC hdc) : hdc_(hdc) {
  // Checked again in each Paint, since the DC can go away while this object lives.
  if (!mrv::ui::draw::FindDC(hdc)) lastStatus_ = InvalidParameter;
}
Graphics::Graphics(Image* image) : image_(image) {
  if (!image || !image->Data() || image->Data()->px.width <= 0) lastStatus_ = InvalidParameter;
  // Images with indexed or extended formats cannot be drawn on, as in GDI+.
}
Graphics::~Graphics() = default;
// Both factories return an object even when the handle or image is unusable; the failure shows in
// its status. The caller owns the result.
Graphics* Graphics::FromHDC(HDC hdc) { return new Graphics(hdc); }
Graphics* Graphics::FromImage(Image* image) { return new Graphics(image); }

// The DPI of the window system, whatever the DC or image drawn on.
REAL Graphics::GetDpiX() const { return static_cast<REAL>(mrv::ui::WindowSystem::Dpi()); }
REAL Graphics::GetDpiY() const { return GetDpiX(); }

Status Graphics::SetSmoothingMode(SmoothingMode mode) {
  // A refused mode leaves the previous one in force.
  if (mode == SmoothingModeInvalid) return SetStatus(InvalidParameter);
  smoothing_ = mode;
  return Ok;
}
Status Graphics::SetTextRenderingHint(TextRenderingHint hint) {
  textHint_ = hint;
  return Ok;
}
// Paints of images distinguish just nearest neighbour from the rest; the other modes are drawn
// bilinear.
Status Graphics::SetInterpolationMode(InterpolationMode mode) {
  if (mode == InterpolationModeInvalid) return SetStatus(InvalidParameter);
  interpolation_ = mode;
  return Ok;
}

Status Graphics::Paint(const char* op, const RectF& bounds, ARGB color, std::u16string_view text,
                       const std::function<void(cairo_t*)>& paint, const LOGFONTW* font) {
  // Every drawing method ends up here with a callback that does the actual drawing. The bounds are
  // checked and recorded but do not clip, and op, colour, text and font serve recording on a DC
  // alone.
  if (!Finite(bounds.X, bounds.Y, bounds.Width, bounds.Height)) return SetStatus(InvalidParameter);
  // The other smoothing modes give hard edges. DrawString overrides this inside its callback
  // according to the text hint.
  bool smooth = smoothing_ == SmoothingModeAntiAlias || smoothing_ == SmoothingModeHighQuality;
  if (hdc_) {
    auto dc = mrv::ui::draw::FindDC(hdc_);
    if (!dc) return SetStatus(InvalidParameter);
    // Held until the drawing on the DC is finished, callback included.
    std::lock_guard<std::recursive_mutex> lock(mrv::ui::draw::GdiLock());
    if (dc->recording) {
      // Bounds are widened to whole pixels and moved by the viewport origin. With X = 1.5, width 2
      // and an origin of 10, left is 1 + 10 = 11 and right is 4 + 10 = 14.
      RECT r{LONG(std::floor(bounds.X)) + dc->s.viewportOrg.x, LONG(std::floor(bounds.Y)) + dc->s.viewportOrg.y,
             LONG(std::ceil(bounds.X + bounds.Width)) + dc->s.viewportOrg.x,
             LONG(std::ceil(bounds.Y + bounds.Height)) + dc->s.viewportOrg.y};
      auto c = mrv::ui::draw::MakeCall(*dc, op, r);
      c.color = color;  // GDI+ calls record their ARGB value
      c.text = std::u16string(text);
      if (font) {
        c.fontFace = font->lfFaceName;
        c.fontHeight = font->lfHeight;
        c.fontWeight = font->lfWeight;
      }
      mrv::ui::draw::Record(*dc, std::move(c));
    }
    auto bmp = mrv::ui::draw::DCBitmap(*dc);
    bmp->Flush();
    cairo_t* cr = cairo_create(bmp->surface);
    // Must precede the translation below, as these rectangles are in bitmap pixels. If the area
    // has no rectangles, the empty path clips everything away.
    if (dc->s.clip || dc->reach) {
      for (auto& r : mrv::ui::draw::DrawableArea(*dc, *bmp).Rects())
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
      cairo_clip(cr);
    }
    // From here on the callback works in the DC's logical coordinates.
    cairo_translate(cr, dc->s.viewportOrg.x, dc->s.viewportOrg.y);
    cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    paint(cr);
    cairo_destroy(cr);
    bmp->MarkDirty();
    return Ok;
  }
  // Looked at again because the image may have changed since the constructor ran.
  if (!image_ || !image_->Data() || image_->Data()->px.width <= 0) return SetStatus(InvalidParameter);
  ImageData& data = *image_->Data();
  // The write-back below changes the image's pixels, so it is refused while they are locked.
  if (data.locked) return SetStatus(WrongState);
  // Drawn on the image's kept premultiplied surface; the pixels that changed go back to the image, and the
  // surface takes their premultiplied value again so that it stays equal to the image.
  cairo_surface_t* s = data.Premultiplied();
  if (!s) return SetStatus(OutOfMemory);
  cairo_surface_flush(s);
  auto* base = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  auto& px = data.px;
  // The surface equals the image before the paint: a copy of it tells the pixels the paint changed by
  // comparing bytes, row by row, instead of premultiplying every pixel of the image after each paint.
  // The copy's room is kept for the thread's next paint; a paint inside a paint takes its own.
  thread_local std::vector<uint8_t> keptRoom;
  thread_local bool roomTaken = false;
  std::vector<uint8_t> ownRoom;
  // Read before the flag is set below. Without the separate buffer, an inner paint on the same
  // thread would overwrite the outer one's copy.
  const bool nested = roomTaken;
  std::vector<uint8_t>& before = nested ? ownRoom : keptRoom;
  // Gives the kept buffer back on any way out, even when the callback throws. A nested paint
  // leaves the flag to the outer one.
  struct RoomHold {
    bool& taken;
    bool nested;
    ~RoomHold() {
      if (!nested) taken = false;
    }
  } hold{roomTaken, nested};
  roomTaken = true;
  const size_t rowBytes = size_t(px.width) * 4;
  before.resize(rowBytes * size_t(px.height));
  // The copy is packed without padding, so it uses rowBytes where the surface uses its stride.
  for (int y = 0; y < px.height; ++y) std::memcpy(before.data() + size_t(y) * rowBytes, base + size_t(y) * stride, rowBytes);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, smooth ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  paint(cr);
  cairo_destroy(cr);
  // Cairo may hold back drawing; without the flush the comparison could read old pixels.
  cairo_surface_flush(s);
  // Tells TakePaintedRow below whether the image's format has an alpha channel.
  bool alpha = (px.format & PixelFormatAlpha) != 0;
  // In pieces of a row: an outline or a picture changes a few pieces of each row it crosses.
  constexpr int kPiece = 64;
  bool changed = false;
  for (int y = 0; y < px.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(base + size_t(y) * stride);
    const auto* kept = reinterpret_cast<const uint32_t*>(before.data() + size_t(y) * rowBytes);
    // Untouched rows cost one comparison and keep their straight-alpha values.
    if (std::memcmp(row, kept, rowBytes) == 0) continue;
    changed = true;
    uint32_t* out = px.argb.data() + size_t(y) * size_t(px.width);
    // A width of 150 is handled as pieces of 64, 64 and 22.
    for (int x = 0; x < px.width; x += kPiece) {
      const int n = std::min(kPiece, px.width - x);
      if (std::memcmp(row + x, kept + x, size_t(n) * 4) != 0)
        mrv::ui::draw::TakePaintedRow(row + x, kept + x, out + x, n, !alpha);
    }
  }
  // A paint that altered no byte does not count as a change to the image.
  if (changed) data.Painted();
  cairo_surface_mark_dirty(s);
  // Drops the reference taken from Premultiplied().
  cairo_surface_destroy(s);
  return Ok;
}

Status Graphics::Clear(const Color& color) {
  // A clear has no bounds of its own, so a recorded one gets an empty rectangle at the viewport
  // origin.
  RectF all(0, 0, 0, 0);
  return Paint("Clear", all, color.GetValue(), {}, [&](cairo_t* cr) {
    // Replaces pixels instead of blending over them; otherwise clearing to a transparent colour
    // would change nothing. A DC's clip still applies.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    SetArgb(cr, color.GetValue());
    cairo_paint(cr);
  });
}

Status Graphics::FillShape(const char* op, const Brush* brush, REAL x, REAL y, REAL w, REAL h, bool ellipse) {
  if (!brush || brush->GetLastStatus() != Ok) return SetStatus(InvalidParameter);
  if (!Finite(x, y, w, h)) return SetStatus(InvalidParameter);
  return Paint(op, RectF(x, y, w, h), BrushArgb(brush), {}, [&](cairo_t* cr) {
    // The target is passed so that a texture brush made from the image being drawn on paints from
    // a copy. A brush that cannot paint draws nothing, yet the call returns the status of Paint.
    if (!SetBrush(cr, brush, image_ ? image_->Data() : nullptr)) return;
    if (ellipse) {
      // EllipsePath cannot scale by zero.
      if (w <= 0 || h <= 0) return;
      EllipsePath(cr, x, y, w, h);
    } else {
      cairo_rectangle(cr, x, y, w, h);
    }
    cairo_fill(cr);
  });
}

// shape: 0 rectangle, 1 ellipse, 2 line from (x, y) to (x + w, y + h).
Status Graphics::StrokeShape(const char* op, const Pen* pen, REAL x, REAL y, REAL w, REAL h, int shape) {
  if (!pen || pen->GetLastStatus() != Ok) return SetStatus(InvalidParameter);
  if (!Finite(x, y, w, h)) return SetStatus(InvalidParameter);
  Color c;
  pen->GetColor(&c);
  // A line may run left or up, so its box is put in order: from (10, 5) with w = -6 and h = 4 it
  // is (4, 5, 6, 4). The pen's width is not added.
  RectF bounds = shape == 2 ? RectF(std::min(x, x + w), std::min(y, y + h), std::fabs(w), std::fabs(h)) : RectF(x, y, w, h);
  return Paint(op, bounds, c.GetValue(), {}, [&](cairo_t* cr) {
    SetPen(cr, pen);
    // Integer coordinates are pixel centres in GDI+; Cairo's are pixel corners.
    cairo_translate(cr, 0.5, 0.5);
    if (shape == 0) {
      cairo_rectangle(cr, x, y, w, h);
    } else if (shape == 1) {
      // Leaves before the path is built, so an empty ellipse draws nothing and is no error.
      if (w <= 0 || h <= 0) return;
      EllipsePath(cr, x, y, w, h);
    } else {
      cairo_move_to(cr, x, y);
      cairo_line_to(cr, x + w, y + h);
    }
    cairo_stroke(cr);
  });
}

// The fill and outline overloads below differ just in how they unpack their arguments; integers
// are converted to REAL and share the path of the REAL versions.
Status Graphics::FillRectangle(const Brush* b, const Rect& r) { return FillShape("FillRectangle", b, REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height), false); }
Status Graphics::FillRectangle(const Brush* b, const RectF& r) { return FillShape("FillRectangle", b, r.X, r.Y, r.Width, r.Height, false); }
Status Graphics::FillRectangle(const Brush* b, INT x, INT y, INT w, INT h) { return FillShape("FillRectangle", b, REAL(x), REAL(y), REAL(w), REAL(h), false); }
Status Graphics::FillRectangle(const Brush* b, REAL x, REAL y, REAL w, REAL h) { return FillShape("FillRectangle", b, x, y, w, h, false); }
Status Graphics::FillEllipse(const Brush* b, const Rect& r) { return FillShape("FillEllipse", b, REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height), true); }
Status Graphics::FillEllipse(const Brush* b, const RectF& r) { return FillShape("FillEllipse", b, r.X, r.Y, r.Width, r.Height, true); }
Status Graphics::FillEllipse(const Brush* b, INT x, INT y, INT w, INT h) { return FillShape("FillEllipse", b, REAL(x), REAL(y), REAL(w), REAL(h), true); }
Status Graphics::FillEllipse(const Brush* b, REAL x, REAL y, REAL w, REAL h) { return FillShape("FillEllipse", b, x, y, w, h, true); }
Status Graphics::DrawRectangle(const Pen* p, const Rect& r) { return StrokeShape("DrawRectangle", p, REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height), 0); }
Status Graphics::DrawRectangle(const Pen* p, const RectF& r) { return StrokeShape("DrawRectangle", p, r.X, r.Y, r.Width, r.Height, 0); }
Status Graphics::DrawRectangle(const Pen* p, INT x, INT y, INT w, INT h) { return StrokeShape("DrawRectangle", p, REAL(x), REAL(y), REAL(w), REAL(h), 0); }
Status Graphics::DrawRectangle(const Pen* p, REAL x, REAL y, REAL w, REAL h) { return StrokeShape("DrawRectangle", p, x, y, w, h, 0); }
Status Graphics::DrawEllipse(const Pen* p, const Rect& r) { return StrokeShape("DrawEllipse", p, REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height), 1); }
Status Graphics::DrawEllipse(const Pen* p, const RectF& r) { return StrokeShape("DrawEllipse", p, r.X, r.Y, r.Width, r.Height, 1); }
Status Graphics::DrawEllipse(const Pen* p, INT x, INT y, INT w, INT h) { return StrokeShape("DrawEllipse", p, REAL(x), REAL(y), REAL(w), REAL(h), 1); }
Status Graphics::DrawEllipse(const Pen* p, REAL x, REAL y, REAL w, REAL h) { return StrokeShape("DrawEllipse", p, x, y, w, h, 1); }
// StrokeShape wants a start and an extent, so the end point becomes a difference, negative for a
// line that runs left or up.
Status Graphics::DrawLine(const Pen* p, INT x1, INT y1, INT x2, INT y2) { return StrokeShape("DrawLine", p, REAL(x1), REAL(y1), REAL(x2 - x1), REAL(y2 - y1), 2); }
Status Graphics::DrawLine(const Pen* p, REAL x1, REAL y1, REAL x2, REAL y2) { return StrokeShape("DrawLine", p, x1, y1, x2 - x1, y2 - y1, 2); }
Status Graphics::DrawLine(const Pen* p, const Point& a, const Point& b) { return DrawLine(p, a.X, a.Y, b.X, b.Y); }
Status Graphics::DrawLine(const Pen* p, const PointF& a, const PointF& b) { return DrawLine(p, a.X, a.Y, b.X, b.Y); }

Status Graphics::DrawImage(Image* image, const Rect& dest, INT srcX, INT srcY, INT srcWidth, INT srcHeight, Unit srcUnit,
                           const void*) {
  // Source rectangles are accepted in pixels alone, and an empty one is an error, while an empty
  // destination just draws nothing.
  if (!image || !image->Data() || image->Data()->px.width <= 0 || srcUnit != UnitPixel || srcWidth <= 0 ||
      srcHeight <= 0)
    return SetStatus(InvalidParameter);
  RectF d(REAL(dest.X), REAL(dest.Y), REAL(dest.Width), REAL(dest.Height));
  ImageData& src = *image->Data();
  // The callback cannot return a status, so this flag carries a failed SourceOf out of Paint,
  // which would itself report Ok.
  bool tooLarge = false;
  Status status = Paint("DrawImage", d, 0, {}, [&](cairo_t* cr) {
    if (d.Width <= 0 || d.Height <= 0) return;
    // When an image is drawn onto itself this is a copy, so pixels already painted are not read
    // back as source.
    cairo_surface_t* s = SourceOf(src, image_ ? image_->Data() : nullptr);
    if (!s) {
      tooLarge = true;
      return;
    }
    // The padded source below has no edges, so without this clip cairo_paint would cover the whole
    // surface.
    cairo_rectangle(cr, d.X, d.Y, d.Width, d.Height);
    cairo_clip(cr);
    cairo_translate(cr, d.X, d.Y);
    // After this one unit is one source pixel: 50 source pixels drawn 100 wide give a scale of 2.
    cairo_scale(cr, double(d.Width) / srcWidth, double(d.Height) / srcHeight);
    // Shifts the image so that source pixel (srcX, srcY) lands on the destination's top left
    // corner. It comes after the scaling because the offset is in source pixels.
    cairo_set_source_surface(cr, s, -srcX, -srcY);
    // Repeats the border pixels outwards, so bilinear filtering does not blend the edges with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), interpolation_ == InterpolationModeNearestNeighbor
                                                       ? CAIRO_FILTER_NEAREST
                                                       : CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_surface_destroy(s);
  });
  return tooLarge ? SetStatus(OutOfMemory) : status;
}

Status Graphics::DrawImage(Image* image, REAL x, REAL y, REAL w, REAL h) {
  if (!image || !image->Data() || image->Data()->px.width <= 0) return SetStatus(InvalidParameter);
  if (!Finite(x, y, w, h)) return SetStatus(InvalidParameter);
  ImageData& src = *image->Data();
  // An unscaled image at a whole position maps pixel to pixel, as with a 32 by 32 image drawn 32
  // by 32 at (10, 4). The nearest filter then copies without any blending, whatever the
  // interpolation mode.
  bool exact = w == REAL(src.px.width) && h == REAL(src.px.height) && x == std::floor(x) && y == std::floor(y);
  bool tooLarge = false;
  Status status = Paint("DrawImage", RectF(x, y, w, h), 0, {}, [&](cairo_t* cr) {
    if (w <= 0 || h <= 0) return;
    cairo_surface_t* s = SourceOf(src, image_ ? image_->Data() : nullptr);
    if (!s) {
      tooLarge = true;
      return;
    }
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, double(w) / src.px.width, double(h) / src.px.height);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), exact || interpolation_ == InterpolationModeNearestNeighbor
                                                       ? CAIRO_FILTER_NEAREST
                                                       : CAIRO_FILTER_BILINEAR);
    cairo_paint(cr);
    cairo_surface_destroy(s);
  });
  return tooLarge ? SetStatus(OutOfMemory) : status;
}

Status Graphics::DrawImage(Image* image, INT x, INT y, INT w, INT h) { return DrawImage(image, REAL(x), REAL(y), REAL(w), REAL(h)); }
Status Graphics::DrawImage(Image* image, const Rect& r) { return DrawImage(image, REAL(r.X), REAL(r.Y), REAL(r.Width), REAL(r.Height)); }
Status Graphics::DrawImage(Image* image, const RectF& r) { return DrawImage(image, r.X, r.Y, r.Width, r.Height); }
Status Graphics::DrawImage(Image* image, REAL x, REAL y) {
  // The width and height are read from the image before the full overload gets to check it.
  if (!image) return SetStatus(InvalidParameter);
  // Uses the size in pixels, so the image is drawn unscaled.
  return DrawImage(image, x, y, REAL(image->GetWidth()), REAL(image->GetHeight()));
}
Status Graphics::DrawImage(Image* image, INT x, INT y) { return DrawImage(image, REAL(x), REAL(y)); }
Status Graphics::DrawImage(Image* image, const Point& p) { return DrawImage(image, REAL(p.X), REAL(p.Y)); }
Status Graphics::DrawImage(Image* image, const PointF& p) { return DrawImage(image, p.X, p.Y); }

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                            const StringFormat* format, const Brush* brush) {
  if (!string || !font || !brush || font->GetLastStatus() != Ok) return SetStatus(InvalidParameter);
  if (!Finite(layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height)) return SetStatus(InvalidParameter);
  std::u16string_view text = TextOf(string, length);
  LOGFONTW lf = font->ToLogFont();
  // Laid out before Paint, so that the recorded text and the drawn lines come from the same
  // result.
  LaidOut laid = LayoutString(text, lf, layoutRect, format);
  const auto& block = laid.block;
  StringAlignment align = format ? format->GetAlignment() : StringAlignmentNear;
  StringAlignment lineAlign = format ? format->GetLineAlignment() : StringAlignmentNear;
  // Text drawn at a point has a size of 0 and is therefore not clipped.
  bool clip = layoutRect.Width > 0 && layoutRect.Height > 0 &&
              !(format && (format->GetFormatFlags() & StringFormatFlagsNoClip));
  double top = layoutRect.Y;
  // With a height of 100 and a block of 40 the text starts 30 down. With a height of 0 the offset
  // is negative, so the text is centred on the origin or ends at it.
  if (lineAlign == StringAlignmentCenter) top += (layoutRect.Height - block.Height()) / 2.0;
  else if (lineAlign == StringAlignmentFar) top += layoutRect.Height - block.Height();
  bool smoothText = textHint_ != TextRenderingHintSingleBitPerPixel &&
                    textHint_ != TextRenderingHintSingleBitPerPixelGridFit;
  // The recorded text is what remains after wrapping and trimming, one line after another, not the
  // caller's string.
  std::u16string all;
  for (auto& l : block.lines) all += (all.empty() ? u"" : u"\n") + l.text;
  return Paint("DrawString", layoutRect, BrushArgb(brush), all, [&](cairo_t* cr) {
    // Narrows the clip that Paint set for the DC and does not replace it.
    if (clip) {
      cairo_rectangle(cr, layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height);
      cairo_clip(cr);
    }
    cairo_set_antialias(cr, smoothText ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    ARGB c = BrushArgb(brush);
    for (size_t i = 0; i < block.lines.size(); ++i) {
      const auto& line = block.lines[i];
      double x = layoutRect.X;
      // Each line is placed by its own width: 60 in a rectangle of 100 moves by 20 when centred
      // and by 40 when set to the far side.
      if (align == StringAlignmentCenter) x += (layoutRect.Width - line.width) / 2.0;
      else if (align == StringAlignmentFar) x += layoutRect.Width - line.width;
      // Whole pixels keep glyphs crisp and results repeatable.
      mrv::ui::draw::TextEngine::Draw(cr, lf, std::floor(x), std::floor(top + double(i) * block.lineHeight), line.text,
                                      ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                      (c >> 24) / 255.0);
    }
  }, &lf);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const StringFormat* format, const Brush* brush) {
  // A width and height of 0 switch off wrapping, line dropping and clipping, while alignment then
  // works relative to the point.
  return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, brush);
}

Status Graphics::DrawString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                            const Brush* brush) {
  return DrawString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, brush);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const RectF& layoutRect,
                               const StringFormat* format, RectF* boundingBox, INT* codepointsFitted,
                               INT* linesFilled) const {
  // The results are reset before the checks, so a failed call leaves an empty box and zero counts.
  if (boundingBox) *boundingBox = RectF(layoutRect.X, layoutRect.Y, 0, 0);
  if (codepointsFitted) *codepointsFitted = 0;
  if (linesFilled) *linesFilled = 0;
  // The box is required; the two counts may be null.
  if (!string || !font || !boundingBox || font->GetLastStatus() != Ok) return SetStatus(InvalidParameter);
  if (!Finite(layoutRect.X, layoutRect.Y, layoutRect.Width, layoutRect.Height)) return SetStatus(InvalidParameter);
  // Uses the same layout as DrawString, so the same rectangle and format give the same lines in
  // both.
  LaidOut laid = LayoutString(TextOf(string, length), font->ToLogFont(), layoutRect, format);
  // The box keeps the origin of the layout rectangle; alignment does not move it.
  boundingBox->Width = REAL(laid.block.width);
  boundingBox->Height = REAL(laid.block.Height());
  // Counted after trimming, as described at LaidOut.
  if (codepointsFitted) *codepointsFitted = laid.units;
  if (linesFilled) *linesFilled = static_cast<INT>(laid.block.lines.size());
  return Ok;
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               RectF* boundingBox) const {
  // A point sets no limits, so this measures the text broken just where the layout does so without
  // a width.
  return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), nullptr, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const PointF& origin,
                               const StringFormat* format, RectF* boundingBox) const {
  return MeasureString(string, length, font, RectF(origin.X, origin.Y, 0, 0), format, boundingBox);
}

Status Graphics::MeasureString(const WCHAR* string, INT length, const Font* font, const SizeF& layoutArea,
                               const StringFormat* format, SizeF* size, INT* codepointsFitted,
                               INT* linesFilled) const {
  if (size) *size = SizeF(0, 0);
  if (!size) return SetStatus(InvalidParameter);
  RectF box;
  // Measures at the origin and keeps the extent alone. A width or height of 0 in the area means no
  // limit in that direction.
  Status s = MeasureString(string, length, font, RectF(0, 0, layoutArea.Width, layoutArea.Height), format, &box,
                           codepointsFitted, linesFilled);
  // On failure the size stays at the zeros set above.
  if (s == Ok) *size = SizeF(box.Width, box.Height);
  return s;
}

}  // namespace Gdiplus
