// Window DCs and the surface behind them. Each top-level window keeps one picture of its whole window
// rectangle. A window DC draws straight on its window's part of that picture, limited to what the window
// may reach: its own rectangle inside every ancestor's client area, less the children (WS_CLIPCHILDREN)
// and the siblings above (WS_CLIPSIBLINGS). A window lying partly outside its top-level window draws
// into a copy instead, and on release the pixels it changed within its reach go back.
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <map>
#include <string_view>
#include <vector>

#include "GdiObjects.h"
#include "ImageCodecs.h"
#include "PaintSurface.h"
#include "base/CString.h"
#include "base/LastError.h"
#include "base/Path.h"
#include "../UiState.h"

using namespace mrv::ui::draw;

namespace {

constexpr DWORD kErrorWriteFault = 29;  // ERROR_WRITE_FAULT

struct WindowLink {
  HWND top = nullptr;
  POINT origin{};       // the DC's (0, 0) on the surface
  RegionData reach;     // in DC coordinates
  std::vector<uint32_t> before;  // the DC's pixels as copied in, to put back only what changed
  std::shared_ptr<BitmapObject> drawnOn;  // the surface a direct DC draws on (null: a copy)
};

struct SurfaceTable {
  std::map<HWND, std::shared_ptr<BitmapObject>> surfaces;
  std::map<HDC, WindowLink> links;
  // The last released copy DC's `before` buffer: paints of one window come at one size, and a fresh
  // window-sized buffer each time costs a mapping in sanitised builds.
  std::vector<uint32_t> spareBefore;
};

SurfaceTable& Table() {
  static SurfaceTable t;
  return t;
}

RECT Rect(HWND hwnd, bool whole) {
  RECT r{};
  if (whole) {
    GetWindowRect(hwnd, &r);
  } else {
    GetClientRect(hwnd, &r);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    OffsetRect(&r, o.x, o.y);
  }
  return r;
}

RegionData FromRect(const RECT& r) { return RegionData::FromRect(r.left, r.top, r.right, r.bottom); }

// What the window may draw on, in screen coordinates.
RegionData Reach(HWND hwnd, bool whole) {
  if (!IsWindowVisible(hwnd)) return {};
  RegionData reach = FromRect(Rect(hwnd, whole));
  const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
  if (style & WS_CLIPCHILDREN)
    for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      if (GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE)
        reach = RegionData::Combine(reach, FromRect(Rect(c, true)), RegionData::Op::Diff);
  for (HWND w = hwnd; GetWindowLongPtrW(w, GWL_STYLE) & WS_CHILD;) {
    HWND parent = GetAncestor(w, GA_PARENT);
    if (!parent) break;
    if (GetWindowLongPtrW(w, GWL_STYLE) & WS_CLIPSIBLINGS)
      for (HWND s = GetWindow(w, GW_HWNDPREV); s; s = GetWindow(s, GW_HWNDPREV))
        if (GetWindowLongPtrW(s, GWL_STYLE) & WS_VISIBLE)
          reach = RegionData::Combine(reach, FromRect(Rect(s, true)), RegionData::Op::Diff);
    reach = RegionData::Combine(reach, FromRect(Rect(parent, false)), RegionData::Op::And);
    w = parent;
  }
  return reach;
}

// The surface of a top-level window at its current size, keeping what it showed when the size changes.
std::shared_ptr<BitmapObject> WindowSurfaceOf(HWND top) {
  RECT r = Rect(top, true);
  const int w = std::max<int>(r.right - r.left, 1), h = std::max<int>(r.bottom - r.top, 1);
  auto& t = Table();
  for (auto it = t.surfaces.begin(); it != t.surfaces.end();)
    it = IsWindow(it->first) ? std::next(it) : t.surfaces.erase(it);
  auto& s = t.surfaces[top];
  if (s && s->width == w && s->height == h) return s;
  auto fresh = std::make_shared<BitmapObject>(w, h);
  if (s) {
    s->Flush();
    for (int y = 0; y < std::min(h, s->height); ++y)
      std::copy_n(s->Pixels() + size_t(y) * s->StridePixels(), std::min(w, s->width),
                  fresh->Pixels() + size_t(y) * fresh->StridePixels());
    fresh->MarkDirty();
  }
  s = fresh;
  return s;
}

void FillBlack(uint32_t* p, size_t n) { FillPixels(p, n, 0xFF000000u); }

std::shared_ptr<DeviceContext> NewWindowDC(HWND hwnd, int width, int height) {
  return NewDeviceContext(false, hwnd, width, height);
}

}  // namespace

namespace mrv::ui::draw::paint {

RECT ClientBox(HWND hwnd) {
  RECT r{};
  GetClientRect(hwnd, &r);
  return r;
}

HDC OpenWindowDC(HWND hwnd, bool wholeWindow, const std::optional<RegionData>& limit) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (!top) top = hwnd;
  const RECT own = Rect(hwnd, wholeWindow);
  const RECT topRect = Rect(top, true);
  const int w = std::max<int>(own.right - own.left, 1), h = std::max<int>(own.bottom - own.top, 1);
  RegionData reach = Reach(hwnd, wholeWindow);
  reach.Offset(-own.left, -own.top);
  if (limit) reach = RegionData::Combine(reach, *limit, RegionData::Op::And);

  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto surface = WindowSurfaceOf(top);
  WindowLink link{top, POINT{own.left - topRect.left, own.top - topRect.top}, std::move(reach), {}, nullptr};
  if (link.origin.x >= 0 && link.origin.y >= 0 && link.origin.x + w <= surface->width &&
      link.origin.y + h <= surface->height) {
    // The DC's bitmap is a view of the window's part of the surface; its reach keeps drawing in bounds.
    auto dc = NewWindowDC(hwnd, 1, 1);
    BitmapObject& view = *dc->s.bitmap;
    surface->Flush();
    uint32_t* first = surface->Pixels() + size_t(link.origin.y) * surface->StridePixels() + link.origin.x;
    cairo_surface_destroy(view.surface);
    view.surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(first), CAIRO_FORMAT_ARGB32,
                                                       w, h, surface->StridePixels() * 4);
    view.width = w;
    view.height = h;
    dc->reach = link.reach;
    link.drawnOn = surface;
    HDC hdc = static_cast<HDC>(ObjectTable::Insert(dc));
    Table().links[hdc] = std::move(link);
    return hdc;
  }
  auto dc = NewWindowDC(hwnd, w, h);
  // Copy the window's part of the surface in, so the DC reads what the screen shows.
  surface->Flush();
  auto& bmp = *dc->s.bitmap;
  link.before = std::move(Table().spareBefore);
  link.before.resize(size_t(w) * h);
  // The columns of the window that lie on the surface, the same on every row; black elsewhere.
  const int x0 = std::max(0, -int(link.origin.x)), x1 = std::min(w, surface->width - int(link.origin.x));
  for (int y = 0; y < h; ++y) {
    uint32_t* row = link.before.data() + size_t(y) * w;
    const int sy = link.origin.y + y;
    if (sy < 0 || sy >= surface->height || x1 <= x0) {
      FillBlack(row, size_t(w));
    } else {
      FillBlack(row, size_t(x0));
      std::memcpy(row + x0, surface->Pixels() + size_t(sy) * surface->StridePixels() + link.origin.x + x0,
                  size_t(x1 - x0) * sizeof *row);
      FillBlack(row + x1, size_t(w - x1));
    }
    if (bmp.ok) std::memcpy(bmp.Pixels() + size_t(y) * bmp.StridePixels(), row, size_t(w) * sizeof *row);
  }
  bmp.MarkDirty();
  HDC hdc = static_cast<HDC>(ObjectTable::Insert(dc));
  Table().links[hdc] = std::move(link);
  return hdc;
}

}  // namespace mrv::ui::draw::paint

HDC GetDC(HWND hwnd) {
  if (hwnd) return paint::OpenWindowDC(hwnd, false, std::nullopt);
  // The screen DC serves measuring and capabilities; there is no screen to draw on.
  return static_cast<HDC>(ObjectTable::Insert(NewWindowDC(nullptr, 1, 1)));
}

HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return GetDC(nullptr);
  return paint::OpenWindowDC(hwnd, true, std::nullopt);
}

int ReleaseDC(HWND, HDC hdc) {
  auto dc = FindDC(hdc);
  if (!dc || dc->memory) return 0;
  std::unique_lock<std::recursive_mutex> lock(GdiLock());
  auto& links = Table().links;
  HWND changedTop = nullptr;
  RECT changed{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  if (auto it = links.find(hdc); it != links.end()) {
    WindowLink& link = it->second;
    auto bmp = dc->ownBitmap == dc->s.bitmapHandle ? dc->s.bitmap : ObjectTable::FindAs<BitmapObject>(dc->ownBitmap, OBJ_BITMAP);
    auto surface = IsWindow(link.top) ? WindowSurfaceOf(link.top) : nullptr;
    if (link.drawnOn) {
      link.drawnOn->MarkDirty();
      // Drawn in place, so no pixel diff: all the DC could reach counts as changed.
      for (const RECT& r : link.reach.Rects()) {
        changed.left = std::min<LONG>(changed.left, link.origin.x + r.left);
        changed.top = std::min<LONG>(changed.top, link.origin.y + r.top);
        changed.right = std::max<LONG>(changed.right, link.origin.x + r.right);
        changed.bottom = std::max<LONG>(changed.bottom, link.origin.y + r.bottom);
      }
      if (changed.right > changed.left && changed.bottom > changed.top) changedTop = link.top;
      // The window changed size while the DC was out: what it drew moves to the new surface.
      if (bmp && surface && surface != link.drawnOn) {
        bmp->Flush();
        surface->Flush();
        for (const RECT& r : link.reach.Rects())
          for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, bmp->height); ++y) {
            const int sy = link.origin.y + y;
            if (sy >= surface->height) break;
            for (int x = std::max<int>(r.left, 0); x < std::min<int>(r.right, bmp->width); ++x) {
              const int sx = link.origin.x + x;
              if (sx < surface->width)
                surface->Pixels()[size_t(sy) * surface->StridePixels() + sx] = bmp->Pixels()[size_t(y) * bmp->StridePixels() + x];
            }
          }
        surface->MarkDirty();
      }
    } else if (bmp && surface) {
      bmp->Flush();
      surface->Flush();
      for (const RECT& r : link.reach.Rects()) {
        // The columns of the rectangle that lie on both the DC's bitmap and the surface.
        const int x0 = std::max<int>({int(r.left), 0, -int(link.origin.x)});
        const int x1 = std::min<int>({int(r.right), bmp->width, surface->width - int(link.origin.x)});
        if (x1 <= x0) continue;
        for (int y = std::max<int>(r.top, 0); y < std::min<int>(r.bottom, bmp->height); ++y) {
          const int sy = link.origin.y + y;
          if (sy < 0 || sy >= surface->height) continue;
          const uint32_t* drawn = bmp->Pixels() + size_t(y) * bmp->StridePixels();
          const uint32_t* before = link.before.data() + size_t(y) * bmp->width;
          // Most rows of a paint change nothing, or change the whole span.
          if (std::equal(drawn + x0, drawn + x1, before + x0)) continue;
          uint32_t* shown = surface->Pixels() + size_t(sy) * surface->StridePixels();
          for (int x = x0; x < x1; ++x) {
            if (drawn[x] == before[x]) continue;
            shown[link.origin.x + x] = drawn[x];
            changed.left = std::min<LONG>(changed.left, link.origin.x + x);
            changed.right = std::max<LONG>(changed.right, link.origin.x + x + 1);
            changed.top = std::min<LONG>(changed.top, sy);
            changed.bottom = std::max<LONG>(changed.bottom, sy + 1);
          }
        }
      }
      surface->MarkDirty();
      if (changed.right > changed.left) changedTop = link.top;
    }
    if (!link.before.empty()) Table().spareBefore = std::move(link.before);
    links.erase(it);
  }
  ObjectTable::Remove(dc->ownBitmap);
  ObjectTable::Remove(hdc);
  lock.unlock();
  // The live display copies the change to the screen; called without the drawing lock.
  if (changedTop)
    if (auto handler = mrv::ui::CurrentSurfaceHandler()) handler(changedTop, changed);
  return 1;
}

namespace mrv::ui::draw::paint {

RegionData ClientReach(HWND hwnd) {
  RegionData reach = Reach(hwnd, false);
  const RECT own = Rect(hwnd, false);
  reach.Offset(-own.left, -own.top);
  return reach;
}

void MovePixels(HWND hwnd, const RegionData& moved, int dx, int dy) {
  if (!IsWindow(hwnd) || moved.Empty()) return;
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (!top) top = hwnd;
  const RECT own = Rect(hwnd, false), topRect = Rect(top, true);
  const int ox = own.left - topRect.left, oy = own.top - topRect.top;
  {
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    auto surface = WindowSurfaceOf(top);
    surface->Flush();
    uint32_t* pixels = surface->Pixels();
    const size_t stride = size_t(surface->StridePixels());
    const int width = surface->width, height = surface->height;
    // A band's rows whose source and destination both lie on the surface, each span cut to it; the bounds
    // are taken once a band, not at every row.
    auto moveBand = [&](const RegionData::Band& band, bool bottomUp) {
      const int yFrom = std::max({band.top, -oy, dy - oy});
      const int yTo = std::min({band.bottom, height - oy, height + dy - oy});
      auto moveRow = [&](int y) {
        uint32_t* row = pixels + size_t(oy + y) * stride;
        const uint32_t* from = pixels + size_t(oy + y - dy) * stride;
        for (const auto& span : band.spans) {
          const int x0 = std::max({ox + span.first, 0, dx}), x1 = std::min({ox + span.second, width, width + dx});
          if (x1 > x0) std::memmove(row + x0, from + (x0 - dx), size_t(x1 - x0) * sizeof *pixels);
        }
      };
      if (bottomUp) {
        for (int y = yTo - 1; y >= yFrom; --y) moveRow(y);
      } else {
        for (int y = yFrom; y < yTo; ++y) moveRow(y);
      }
    };
    // Rows are moved in the order that reads each source row before it is written over.
    const auto& bands = moved.Bands();
    if (dy > 0) {
      for (auto band = bands.rbegin(); band != bands.rend(); ++band) moveBand(*band, true);
    } else {
      for (const auto& band : bands) moveBand(band, false);
    }
    surface->MarkDirty();
  }
  RECT changed = moved.Box();
  OffsetRect(&changed, ox, oy);
  if (auto handler = mrv::ui::CurrentSurfaceHandler()) handler(top, changed);
}

bool ReadSurface(HWND top, const std::function<void(const uint32_t*, int, int, int)>& read) {
  if (!IsWindow(top)) return false;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto surface = WindowSurfaceOf(top);
  surface->Flush();
  read(surface->Pixels(), surface->StridePixels(), surface->width, surface->height);
  return true;
}

}  // namespace mrv::ui::draw::paint

BOOL SaveWindowImage(HWND hwnd, LPCWSTR path) {
  if (!IsWindow(hwnd) || !path) {
    SetLastError(!path ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (!IsWindowVisible(hwnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (!top) top = hwnd;
  const RECT own = Rect(hwnd, true), topRect = Rect(top, true);
  PixelImage image;
  image.width = std::max<int>(own.right - own.left, 1);
  image.height = std::max<int>(own.bottom - own.top, 1);
  image.argb.assign(size_t(image.width) * image.height, 0xFF000000u);
  // A popup menu open over the window is part of what the user sees: the menu windows owned by the
  // window's own top (the bottom one first) are laid over it. A menu's own picture stays the menu alone.
  auto isMenu = [](HWND window) {
    char16_t kind[16] = {};
    GetClassNameW(window, kind, 15);
    return std::u16string_view(kind) == u"#32768";
  };
  std::vector<HWND> menus;
  const HWND ownerRoot = GetAncestor(top, GA_ROOTOWNER);
  for (HWND other = isMenu(top) ? nullptr : GetTopWindow(nullptr); other; other = GetWindow(other, GW_HWNDNEXT))
    if (other != top && IsWindowVisible(other) && isMenu(other) && GetAncestor(other, GA_ROOTOWNER) == ownerRoot)
      menus.insert(menus.begin(), other);
  for (HWND menu : menus) RedrawWindow(menu, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  {
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    auto copy = [&](HWND from, const RECT& at) {
      auto surface = WindowSurfaceOf(from);
      surface->Flush();
      for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
          const int sx = own.left - at.left + x, sy = own.top - at.top + y;
          if (sx >= 0 && sy >= 0 && sx < surface->width && sy < surface->height)
            image.argb[size_t(y) * image.width + x] = surface->Pixels()[size_t(sy) * surface->StridePixels() + sx] | 0xFF000000u;
        }
    };
    copy(top, topRect);
    for (HWND menu : menus) copy(menu, Rect(menu, true));
  }
  std::vector<uint8_t> png;
  if (!EncodePng(image, png)) return FALSE;
  std::ofstream out(mrv::path::ToSystem(CString(path)), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  out.close();
  if (!out) {
    SetLastError(kErrorWriteFault);
    return FALSE;
  }
  return TRUE;
}
