// The standard icons as small bundled pictures, and drawing icons into a DC with their transparency.
#include <cairo.h>

#include <cmath>

#include "GdiObjects.h"
#include "Painter.h"

using namespace mrv::ui::draw;

namespace {

// Paints one standard picture into a 32 x 32 straight-ARGB icon.
std::shared_ptr<IconObject> MakeStandardIcon(int id) {
  // The picture is drawn with cairo and then copied out, so the icon keeps no cairo surface. Width
  // and height are not set here: the IconObject defaults must match the 32 x 32 pixels stored
  // below.
  auto icon = std::make_shared<IconObject>();
  icon->stock = true;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(s);
  // Leaves the source colour white for the glyph drawn next. The fill also clears the path, so
  // that glyph starts without a line from the disc.
  auto circle = [&](double r, double g, double b) {
    cairo_arc(cr, 16, 16, 14, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
  };
  cairo_set_line_width(cr, 3.5);
  switch (id) {
    case 32513:  // error: a red disc with a white cross
      circle(0.85, 0.1, 0.1);
      cairo_move_to(cr, 10, 10); cairo_line_to(cr, 22, 22);
      cairo_move_to(cr, 22, 10); cairo_line_to(cr, 10, 22);
      cairo_stroke(cr);
      break;
    case 32514:  // question: a blue disc with a white question mark
      circle(0.1, 0.35, 0.8);
      // Clockwise from the left, over the top, to 72 degrees past the right; the line that follows
      // runs from there to the stem's foot.
      cairo_arc(cr, 16, 12, 4.5, M_PI, M_PI * 2.4);
      cairo_line_to(cr, 16, 19);
      cairo_stroke(cr);
      cairo_rectangle(cr, 14.25, 21.5, 3.5, 3.5);
      cairo_fill(cr);
      break;
    case 32515:  // warning: a yellow triangle with a black exclamation mark
      cairo_move_to(cr, 16, 2); cairo_line_to(cr, 30, 29); cairo_line_to(cr, 2, 29); cairo_close_path(cr);
      cairo_set_source_rgb(cr, 1.0, 0.8, 0.1);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_rectangle(cr, 14.5, 10, 3, 11); cairo_rectangle(cr, 14.5, 23, 3, 3);
      cairo_fill(cr);
      break;
    case 32516:  // information: a blue disc with a white "i"
      circle(0.1, 0.35, 0.8);
      cairo_rectangle(cr, 14.5, 7, 3, 3); cairo_rectangle(cr, 14.5, 12, 3, 13);
      cairo_fill(cr);
      break;
    default:  // application and others: a window with a title bar
      cairo_rectangle(cr, 2, 4, 28, 24);
      cairo_set_source_rgb(cr, 1, 1, 1);
      // Keeps the path, so the same rectangle can be outlined by the stroke below.
      cairo_fill_preserve(cr);
      cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
      cairo_set_line_width(cr, 1);
      cairo_stroke(cr);
      cairo_rectangle(cr, 2, 4, 28, 5);
      cairo_set_source_rgb(cr, 0.1, 0.35, 0.8);
      cairo_fill(cr);
      break;
  }
  cairo_destroy(cr);
  // Cairo may hold drawing back, so it is flushed before the pixels are read directly.
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  icon->argb.resize(32 * 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      uint32_t p = reinterpret_cast<const uint32_t*>(data + size_t(y) * stride)[x];
      uint32_t a = p >> 24;
      // Also keeps the division below from a zero alpha.
      if (a == 0) { icon->argb[y * 32 + x] = 0; continue; }
      // Cairo stores colours multiplied by alpha, and the icon holds them straight. With a = 128,
      // a stored 64 becomes (64 * 255 + 64) / 128 = 128.
      auto un = [&](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
      icon->argb[y * 32 + x] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
    }
  cairo_surface_destroy(s);
  return icon;
}

}  // namespace

namespace mrv::ui::draw {

// Scales by picking the nearest source pixel, without smoothing. The rectangle is in device
// coordinates, and an empty one draws nothing. Only its overlap with the clip is walked, which
// also keeps sx and sy inside the source.
void DrawArgbPicture(DeviceContext& dc, RECT d, const uint32_t* argb, int w, int h) {
  int width = d.right - d.left, height = d.bottom - d.top;
  if (width <= 0 || height <= 0 || w <= 0 || h <= 0) return;
  Painter p(dc);
  RegionData area = RegionData::Combine(p.Clip(), RegionData::FromRect(d.left, d.top, d.right, d.bottom),
                                        RegionData::Op::And);
  for (auto& band : area.Bands())
    for (int py = band.top; py < band.bottom; ++py) {
      uint32_t* row = p.Row(py);
      // Going from 32 rows to 48, the last offset, 47, reads row 47 * 32 / 48 = 31.
      int sy = (py - d.top) * h / height;
      for (auto& s : band.spans)
        for (int px = s.first; px < s.second; ++px) {
          int sx = (px - d.left) * w / width;
          uint32_t v = argb[size_t(sy) * w + sx];
          uint32_t a = v >> 24;
          if (a == 0) continue;
          uint32_t dst = row[px], out = 0xFF000000u;
          for (int shift = 0; shift < 24; shift += 8) {
            uint32_t sc = (v >> shift) & 0xFF, dc8 = (dst >> shift) & 0xFF;
            // Source over destination, rounded to nearest; the result is always opaque. White at
            // alpha 128 over black gives (255 * 128 + 127) / 255 = 128.
            out |= ((sc * a + dc8 * (255 - a) + 127) / 255) << shift;
          }
          row[px] = out;
        }
    }
}

}  // namespace mrv::ui::draw

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) {
  // Module icons live in the resource modules; only the system's own are here.
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  int id = static_cast<int>(reinterpret_cast<uintptr_t>(name));
  // Seven ids, matching the seven slots below; those without a drawing of their own get the window
  // picture.
  if (id < 32512 || id > 32518) return nullptr;
  static HICON icons[7] = {};
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  HICON& slot = icons[id - 32512];
  // Made on first use and then shared: each later call for the id returns the same handle. The
  // lock keeps two threads from both filling the slot.
  if (!slot) slot = static_cast<HICON>(ObjectTable::Insert(MakeStandardIcon(id)));
  return slot;
}

BOOL DestroyIcon(HICON icon) {
  auto o = ObjectTable::FindAs<IconObject>(icon, kObjIcon);
  if (!o) return FALSE;
  // Stock handles stay in LoadIconW's table and are handed out again, so destroying one reports
  // success and removes nothing.
  if (o->stock) return TRUE;
  return ObjectTable::Remove(icon) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flickerFreeBrush,
                UINT flags) {
  (void)step;
  auto dc = FindDC(hdc);
  auto ic = ObjectTable::FindAs<IconObject>(icon, kObjIcon);
  if (!dc || !ic) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // A zero size means 32 with DI_DEFAULTSIZE, otherwise the icon's own size.
  if (width == 0) width = (flags & DI_DEFAULTSIZE) ? 32 : ic->width;
  if (height == 0) height = (flags & DI_DEFAULTSIZE) ? 32 : ic->height;
  RECT d{x + dc->s.viewportOrg.x, y + dc->s.viewportOrg.y, x + dc->s.viewportOrg.x + width,
         y + dc->s.viewportOrg.y + height};
  Record(*dc, MakeCall(*dc, "DrawIcon", d));
  // With a brush, the whole rectangle is first filled with its colour, so transparent pixels show
  // that; without one they show what the DC already held.
  auto brush = flickerFreeBrush ? ResolveBrush(flickerFreeBrush) : nullptr;
  if (brush) {
    Painter p(*dc);
    p.FillRect(d.left, d.top, d.right, d.bottom, ToPixel(BrushColor(*dc, *brush)), R2_COPYPEN);
  }
  DrawArgbPicture(*dc, d, ic->argb.data(), ic->width, ic->height);
  return TRUE;
}

// DI_NORMAL lacks DI_DEFAULTSIZE, so the zero sizes select the icon's own.
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) { return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }
