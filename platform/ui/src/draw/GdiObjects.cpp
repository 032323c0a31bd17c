// The GDI object table and the calls that make, inspect, select and delete objects.
#include "GdiObjects.h"

#include <cairo.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <unordered_map>

#include "base/Geometry.h"
#include "ui/WindowSystem.h"

namespace mrv::ui::draw {

namespace {

// Keeps GDI objects behind handles, and makes, reads and deletes them. A handle is the object's
// address, and the table holds one shared pointer to it; deleting drops that share, while a DC
// with the object selected keeps its own. Bitmaps keep their pixels in 32-bit Cairo surfaces, so
// code that touches pixels directly calls Flush before and MarkDirty after. Large surfaces and
// pixel vectors return to two pools for reuse, each with its own lock, while GdiLock guards the
// table.
std::unordered_map<HGDIOBJ, std::shared_ptr<GdiObject>>& Table() {
  // Allocated once and not freed, so objects destroyed late at exit can still reach the table. The
  // lock and the pools are held the same way.
  static auto* table = new std::unordered_map<HGDIOBJ, std::shared_ptr<GdiObject>>();
  return *table;
}

// Clears the whole name first, then copies at most LF_FACESIZE - 1 characters, so the name is
// always ended. A null face leaves it empty.
void SetFace(LOGFONTW& lf, const char16_t* face) {
  std::fill(std::begin(lf.lfFaceName), std::end(lf.lfFaceName), u'\0');
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
}

// Builds one stock object and enters it in the table; an index that stands for none gives null.
HGDIOBJ MakeStock(int index) {
  std::shared_ptr<GdiObject> o;
  auto brush = [](UINT style, COLORREF c) {
    auto b = std::make_shared<BrushObject>();
    b->style = style;
    b->color = c;
    return b;
  };
  auto pen = [](int style, COLORREF c) {
    auto p = std::make_shared<PenObject>();
    p->style = style;
    p->color = c;
    return p;
  };
  auto font = [](const char16_t* face, int height, int weight, BYTE pitch) {
    auto f = std::make_shared<FontObject>();
    f->font.lfHeight = height;
    f->font.lfWeight = weight;
    f->font.lfCharSet = DEFAULT_CHARSET;
    f->font.lfPitchAndFamily = pitch;
    SetFace(f->font, face);
    return f;
  };
  switch (index) {
    case WHITE_BRUSH: o = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: o = brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: o = brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: o = brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: o = brush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: o = brush(BS_NULL, 0); break;
    // The flag makes BrushColor take the colour from the DC; the white given here is not used for
    // drawing through it. DC_PEN works alike through PenColor.
    case DC_BRUSH: { auto b = brush(BS_SOLID, RGB(255, 255, 255)); b->dcBrush = true; o = b; break; }
    case WHITE_PEN: o = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: o = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: o = pen(PS_NULL, 0); break;
    case DC_PEN: { auto p = pen(PS_SOLID, 0); p->dcPen = true; o = p; break; }
    case SYSTEM_FONT: o = font(u"System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS); break;
    case DEVICE_DEFAULT_FONT: o = font(u"System", 16, FW_BOLD, VARIABLE_PITCH | FF_SWISS); break;
    case ANSI_VAR_FONT: o = font(u"MS Sans Serif", 13, FW_NORMAL, VARIABLE_PITCH | FF_SWISS); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: o = font(u"Courier", 13, FW_NORMAL, FIXED_PITCH | FF_MODERN); break;
    // A negative height asks for the height of the characters, a positive one for that of the
    // cell. GetStockObject scales these heights from 96 DPI.
    case DEFAULT_GUI_FONT: o = font(u"MS Shell Dlg", -11, FW_NORMAL, VARIABLE_PITCH | FF_SWISS); break;
    default: return nullptr;
  }
  // Set before the handle gets out, since DeleteObject relies on it to keep the object.
  o->stock = true;
  return ObjectTable::Insert(o);
}

}  // namespace

// Recursive because holders call back into the table: DeleteDC holds it while ObjectTable::Remove
// takes it again.
std::recursive_mutex& GdiLock() {
  static auto* m = new std::recursive_mutex();
  return *m;
}

namespace {

// Smaller surfaces come cheaply from the allocator; the cap bounds what idle surfaces hold.
constexpr size_t kPooledMinBytes = size_t(64) << 10;
// A 1920 x 1080 surface takes 8,294,400 bytes, so eight fit and a ninth pushes out the oldest.
constexpr size_t kPoolMaxBytes = size_t(64) << 20;
// Limits small surfaces, which reach this count long before the byte cap: 32 of 64 KB hold just 2
// MB.
constexpr size_t kPoolMaxSurfaces = 32;
// Marks the surfaces this file made with their own pixel memory (never a view over another's pixels).
const cairo_user_data_key_t kOwnPixels{};

// `bytes` must equal the sum of SurfaceBytes over `spare`, so both change together under the lock.
// The pool owns one reference to each spare surface.
struct SurfacePool {
  std::mutex lock;
  std::vector<cairo_surface_t*> spare;  // oldest first
  size_t bytes = 0;
};

SurfacePool& Pool() {
  static auto* pool = new SurfacePool();
  return *pool;
}

// The same scheme for plain pixel vectors, with `bytes` counted from their sizes.
struct PixelPool {
  std::mutex lock;
  std::vector<std::vector<uint32_t>> spare;  // oldest first
  size_t bytes = 0;
};

PixelPool& Pixels() {
  static auto* pool = new PixelPool();
  return *pool;
}

// Counts by stride, so padding at the row ends is included.
size_t SurfaceBytes(cairo_surface_t* s) {
  return size_t(cairo_image_surface_get_stride(s)) * size_t(cairo_image_surface_get_height(s));
}

}  // namespace

// Looks for a spare surface of exactly this size, newest first, and else makes one. A reused
// surface still shows its old pixels, so the caller must fill it, and a new one may be in an error
// state, so the caller must check its status. The caller owns the reference and can return it
// through GiveImageSurface.
cairo_surface_t* TakeImageSurface(int width, int height) {
  {
    SurfacePool& pool = Pool();
    std::lock_guard<std::mutex> hold(pool.lock);
    for (auto it = pool.spare.rbegin(); it != pool.spare.rend(); ++it) {
      cairo_surface_t* s = *it;
      if (cairo_image_surface_get_width(s) != width || cairo_image_surface_get_height(s) != height) continue;
      pool.bytes -= SurfaceBytes(s);
      // A reverse iterator's base lies one element past it, so the base of the next one names the
      // element found.
      pool.spare.erase(std::next(it).base());
      return s;
    }
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // The surface is tagged with its own address, which GiveImageSurface compares before it pools
  // anything.
  if (cairo_surface_status(s) == CAIRO_STATUS_SUCCESS) cairo_surface_set_user_data(s, &kOwnPixels, s, nullptr);
  return s;
}

// Takes over the caller's reference, whether the surface is pooled or destroyed.
void GiveImageSurface(cairo_surface_t* s) {
  if (!s) return;
  // A reference count above 1 means that something else still uses the surface; pooling it would
  // let two users draw on the same pixels. The upper size limit ensures that one surface alone
  // fits the pool.
  const bool keep = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS && cairo_surface_get_reference_count(s) == 1 &&
                    cairo_surface_get_user_data(s, &kOwnPixels) == s && SurfaceBytes(s) >= kPooledMinBytes &&
                    SurfaceBytes(s) <= kPoolMaxBytes;
  if (!keep) {
    cairo_surface_destroy(s);
    return;
  }
  // Finishes pending drawing before another user can get the pixels.
  cairo_surface_flush(s);
  std::vector<cairo_surface_t*> dropped;
  {
    SurfacePool& pool = Pool();
    std::lock_guard<std::mutex> hold(pool.lock);
    pool.spare.push_back(s);
    pool.bytes += SurfaceBytes(s);
    // Drops the oldest until both limits hold. The surface just added survives, since it fits the
    // cap by itself.
    while (pool.spare.size() > kPoolMaxSurfaces || pool.bytes > kPoolMaxBytes) {
      pool.bytes -= SurfaceBytes(pool.spare.front());
      dropped.push_back(pool.spare.front());
      pool.spare.erase(pool.spare.begin());
    }
  }
  // Destroyed after the lock is released, so other threads do not wait for the freeing.
  for (cairo_surface_t* d : dropped) cairo_surface_destroy(d);
}

namespace {

// A spare vector of `count` pixels, else an empty one.
std::vector<uint32_t> SparePixels(size_t count) {
  std::vector<uint32_t> taken;
  PixelPool& pool = Pixels();
  std::lock_guard<std::mutex> hold(pool.lock);
  for (auto it = pool.spare.rbegin(); it != pool.spare.rend(); ++it) {
    // Only an exact match will do, so the caller never has to resize.
    if (it->size() != count) continue;
    taken = std::move(*it);
    pool.bytes -= count * sizeof(uint32_t);
    pool.spare.erase(std::next(it).base());
    break;
  }
  return taken;
}

}  // namespace

// Every pixel equals `value`, whether the vector is new or reused.
std::vector<uint32_t> TakePixels(size_t count, uint32_t value) {
  std::vector<uint32_t> taken = SparePixels(count);
  if (taken.empty()) {
    taken.assign(count, value);
    return taken;
  }
  FillPixels(taken.data(), count, value);
  return taken;
}

// The contents are whatever a former user left, or zeros when new, so the caller must write every
// pixel before reading.
std::vector<uint32_t> TakeUnfilledPixels(size_t count) {
  std::vector<uint32_t> taken = SparePixels(count);
  if (taken.empty()) taken.resize(count);
  return taken;
}

void GivePixels(std::vector<uint32_t>&& pixels) {
  // Taken before the move below, which leaves the vector without its size.
  const size_t bytes = pixels.size() * sizeof(uint32_t);
  // Outside these sizes nothing is moved, and the vector stays with the caller.
  if (bytes < kPooledMinBytes || bytes > kPoolMaxBytes) return;
  PixelPool& pool = Pixels();
  std::lock_guard<std::mutex> hold(pool.lock);
  pool.spare.push_back(std::move(pixels));
  pool.bytes += bytes;
  while (pool.spare.size() > kPoolMaxSurfaces || pool.bytes > kPoolMaxBytes) {
    pool.bytes -= pool.spare.front().size() * sizeof(uint32_t);
    pool.spare.erase(pool.spare.begin());
  }
}

// Writes one pixel and then copies the filled part onto the rest, doubling it each time: for n =
// 10 the copies are 1, 2, 4 and 2 pixels. A copy is no longer than the filled part, so source and
// target do not overlap.
void FillPixels(uint32_t* p, size_t n, uint32_t value) {
  if (n == 0) return;
  if (value == 0) {
    std::memset(p, 0, n * sizeof *p);
    return;
  }
  p[0] = value;
  for (size_t done = 1; done < n;) {
    const size_t k = std::min(done, n - done);
    std::memcpy(p + done, p, k * sizeof *p);
    done += k;
  }
}

// A width or height of 0 is kept as the bitmap's size, but the surface is at least 1 x 1, so there
// are pixels to point at. If the surface cannot be made, `ok` turns false and callers must not
// hand the bitmap out.
BitmapObject::BitmapObject(int w, int h) : GdiObject(OBJ_BITMAP), width(w), height(h) {
  surface = TakeImageSurface(std::max(w, 1), std::max(h, 1));
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    ok = false;
    width = height = w = h = 0;
  }
  // New bitmaps are black, opaque. Filled by doubling copies, which cost little in any build: a pixel loop
  // is slow unoptimised, and a Cairo context per bitmap (every DC starts with one) costs more than the fill.
  cairo_surface_flush(surface);
  // Runs over whole strides, so row padding is filled too.
  FillPixels(Pixels(), size_t(StridePixels()) * size_t(cairo_image_surface_get_height(surface)), 0xFF000000u);
  cairo_surface_mark_dirty(surface);
}
BitmapObject::~BitmapObject() {
  // The view points into the surface's pixels, so it goes before the surface is given up for
  // reuse.
  if (pixmanView_) pixman_image_unref(pixmanView_);
  GiveImageSurface(surface);
}
uint32_t* BitmapObject::Pixels() const { return reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface)); }
int BitmapObject::StridePixels() const { return cairo_image_surface_get_stride(surface) / 4; }
void BitmapObject::Flush() const { cairo_surface_flush(surface); }
void BitmapObject::MarkDirty() const { cairo_surface_mark_dirty(surface); }
// Made on first use and kept; the bitmap holds the reference, so callers must not release it. Null
// if the surface is not ARGB32.
pixman_image_t* BitmapObject::PixmanView() const {
  // The surface and its pixels are the bitmap's for its whole life, so the view never goes stale.
  if (!pixmanView_ && cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32)
    pixmanView_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, cairo_image_surface_get_width(surface),
                                           cairo_image_surface_get_height(surface), Pixels(),
                                           cairo_image_surface_get_stride(surface));
  return pixmanView_;
}

HGDIOBJ ObjectTable::Insert(std::shared_ptr<GdiObject> object) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // Read before the move on the next line empties `object`. The address is unique only while the
  // object lives; a later object may get the same handle value.
  HGDIOBJ h = object.get();
  Table()[h] = std::move(object);
  return h;
}

// The caller gets a share of its own, so the object outlives a deletion that happens meanwhile.
std::shared_ptr<GdiObject> ObjectTable::Find(HGDIOBJ handle) {
  if (!handle) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto it = Table().find(handle);
  return it == Table().end() ? nullptr : it->second;
}

bool ObjectTable::Remove(HGDIOBJ handle) {
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  return Table().erase(handle) > 0;
}

std::shared_ptr<DeviceContext> FindDC(HDC hdc) { return ObjectTable::FindAs<DeviceContext>(hdc, OBJ_DC); }

std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush) {
  auto value = reinterpret_cast<uintptr_t>(brush);
  // Windows lets a system colour index plus one stand in for a brush handle: COLOR_WINDOW is 5, so
  // the value 6 means the window brush. Such small numbers must be caught before the table lookup.
  if (value >= 1 && value <= COLOR_MENUBAR + 1)
    return ObjectTable::FindAs<BrushObject>(GetSysColorBrush(static_cast<int>(value - 1)), OBJ_BRUSH);
  return ObjectTable::FindAs<BrushObject>(brush, OBJ_BRUSH);
}

COLORREF BrushColor(const DeviceContext& dc, const BrushObject& brush) {
  if (brush.dcBrush) return dc.s.dcBrushColor;
  // Looked up at each use, so the brush follows a change of the system colours. A negative
  // sysColor means that the brush has a colour of its own.
  if (brush.sysColor >= 0) return GetSysColor(brush.sysColor);
  return brush.color;
}

COLORREF PenColor(const DeviceContext& dc, const PenObject& pen) { return pen.dcPen ? dc.s.dcPenColor : pen.color; }

std::shared_ptr<BitmapObject> DCBitmap(const DeviceContext& dc) { return dc.s.bitmap; }

LOGFONTW DCFont(const DeviceContext& dc) {
  if (dc.s.font) return dc.s.font->font;
  LOGFONTW lf{};
  return lf;
}

// Expects packed rows of `width` pixels, while the bitmap's rows lie a stride apart. Alpha is
// forced to opaque: 0x00FF0000 is stored as 0xFFFF0000.
HBITMAP CreateBitmapFromArgb(int width, int height, const uint32_t* argb) {
  auto bmp = std::make_shared<BitmapObject>(width, height);
  if (!bmp->ok) return nullptr;
  uint32_t* p = bmp->Pixels();
  bmp->Flush();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) p[size_t(y) * bmp->StridePixels() + x] = argb[size_t(y) * width + x] | 0xFF000000u;
  bmp->MarkDirty();
  return static_cast<HBITMAP>(ObjectTable::Insert(bmp));
}

void Record(DeviceContext& dc, mrv::ui::DrawCall call) {
  if (dc.recording) dc.calls.push_back(std::move(call));
}

// Notes the DC's colours, modes, font and clip box as they stand at the time of the call.
mrv::ui::DrawCall MakeCall(const DeviceContext& dc, const char* op, RECT rect) {
  mrv::ui::DrawCall c;
  c.op = op;
  c.rect = rect;
  c.bkColor = dc.s.bkColor;
  c.bkMode = dc.s.bkMode;
  c.rop = dc.s.rop2;
  if (dc.s.font) {
    c.fontFace = dc.s.font->font.lfFaceName;
    c.fontHeight = dc.s.font->font.lfHeight;
    c.fontWeight = dc.s.font->font.lfWeight;
  }
  if (dc.s.clip) {
    c.clipped = true;
    c.clipBox = dc.s.clip->Box();
  }
  return c;
}

}  // namespace mrv::ui::draw

using namespace mrv::ui::draw;

HGDIOBJ GetStockObject(int index) {
  // Indexes that stand for no object keep a null handle, and one out of range is refused below.
  static HGDIOBJ stock[DC_PEN + 1] = {};
  // The stock fonts' heights as made: only these objects follow the DPI, so a DC's pen and brush are
  // answered without looking their objects up.
  static std::optional<LONG> fontHeights[DC_PEN + 1];
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i <= DC_PEN; ++i) stock[i] = MakeStock(i);
    for (int i = 0; i <= DC_PEN; ++i)
      if (auto font = std::dynamic_pointer_cast<FontObject>(ObjectTable::Find(stock[i])))
        fontHeights[i] = font->font.lfHeight;
  });
  if (index < 0 || index > DC_PEN) return nullptr;
  // Empty for anything but a font, which can be returned as it is.
  const std::optional<LONG> base = fontHeights[index];
  if (!base) return stock[index];
  // The stock fonts are made for the system DPI, as Windows makes them at logon; here the DPI can change
  // between tests, so their height follows it.
  if (auto f = std::dynamic_pointer_cast<FontObject>(ObjectTable::Find(stock[index]))) {
    std::lock_guard<std::recursive_mutex> lock(GdiLock());
    // Scaled from the height as made, not the current one, so repeated calls do not add up: 16
    // becomes 20 at 120 DPI and 16 again at 96. DCs that already hold the font see the new height,
    // as they share the object.
    f->font.lfHeight = ::MulDiv(*base, mrv::ui::WindowSystem::Dpi(), 96);
  }
  return stock[index];
}

// A DC is refused, as DeleteDC has counts and a bitmap to clean up. Stock objects report success
// but stay. An object still selected loses its handle at once and its memory when the last DC lets
// go.
BOOL DeleteObject(HGDIOBJ object) {
  auto o = ObjectTable::Find(object);
  if (!o || o->type == OBJ_DC) return FALSE;
  if (o->stock) return TRUE;
  return ObjectTable::Remove(object) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ object) {
  auto o = ObjectTable::Find(object);
  // Icons share the table but have no GDI type to report.
  if (!o || o->type == kObjIcon) return 0;
  if (o->type == OBJ_DC) return static_cast<DeviceContext*>(o.get())->memory ? OBJ_MEMDC : OBJ_DC;
  // Bits beyond the line style, such as PS_GEOMETRIC, tell an extended pen from a plain one.
  if (o->type == OBJ_PEN && (static_cast<PenObject*>(o.get())->style & ~PS_STYLE_MASK)) return OBJ_EXTPEN;
  return o->type;
}

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  auto o = ObjectTable::Find(object);
  if (!o) return 0;
  // Without a buffer the answer is the size needed; a buffer that is too small gets nothing and
  // the result is 0.
  auto give = [&](const void* data, int n) {
    if (!buffer) return n;
    if (size < n) return 0;
    std::memcpy(buffer, data, n);
    return n;
  };
  switch (o->type) {
    case OBJ_PEN: {
      auto* p = static_cast<PenObject*>(o.get());
      LOGPEN lp{p->style, POINT{p->width, 0}, p->color};
      return give(&lp, sizeof lp);
    }
    case OBJ_BRUSH: {
      auto* b = static_cast<BrushObject*>(o.get());
      LOGBRUSH lb{b->style, b->sysColor >= 0 ? GetSysColor(b->sysColor) : b->color, 0};
      return give(&lb, sizeof lb);
    }
    case OBJ_FONT: return give(&static_cast<FontObject*>(o.get())->font, sizeof(LOGFONTW));
    case OBJ_BITMAP: {
      auto* b = static_cast<BitmapObject*>(o.get());
      // Reports the packed row length that GetBitmapBits uses, not the surface's stride, and gives
      // no pointer to the pixels.
      BITMAP bm{0, b->width, b->height, b->width * 4, 1, 32, nullptr};
      return give(&bm, sizeof bm);
    }
    default: return 0;
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  if ((style & PS_STYLE_MASK) > PS_INSIDEFRAME) return nullptr;
  auto p = std::make_shared<PenObject>();
  p->style = style;
  // A width of 0 or less becomes one pixel.
  p->width = std::max(width, 1);
  p->color = color & 0x00FFFFFF;
  return static_cast<HPEN>(ObjectTable::Insert(p));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  return pen ? CreatePen(pen->lopnStyle, pen->lopnWidth.x, pen->lopnColor) : nullptr;
}

HPEN ExtCreatePen(DWORD style, DWORD width, const LOGBRUSH* brush, DWORD styleCount, const DWORD* styles) {
  (void)styles;
  // Dash lengths are accepted only with PS_USERSTYLE.
  if (!brush || (styleCount != 0 && (style & PS_STYLE_MASK) != PS_USERSTYLE)) return nullptr;
  // Cosmetic pens are one pixel wide whatever the width says.
  if ((style & PS_TYPE_MASK) == PS_COSMETIC && width != 1) return nullptr;
  if ((style & PS_STYLE_MASK) == PS_ALTERNATE && (style & PS_TYPE_MASK) != PS_COSMETIC) return nullptr;
  auto p = std::make_shared<PenObject>();
  p->style = style;
  p->width = std::max<int>(width, 1);
  p->color = brush->lbStyle == BS_NULL ? 0 : (brush->lbColor & 0x00FFFFFF);
  // A null brush makes a pen that draws nothing: the line style is replaced and the type bits are
  // kept.
  if (brush->lbStyle == BS_NULL) p->style = (style & ~PS_STYLE_MASK) | PS_NULL;
  return static_cast<HPEN>(ObjectTable::Insert(p));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  auto b = std::make_shared<BrushObject>();
  b->color = color & 0x00FFFFFF;
  return static_cast<HBRUSH>(ObjectTable::Insert(b));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  // Hands out the shared stock brush; a caller may still delete it, since DeleteObject leaves
  // stock objects in place.
  if (brush->lbStyle == BS_NULL) return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
  if (brush->lbStyle != BS_SOLID) return nullptr;  // hatches and patterns are not drawn by this layer
  return CreateSolidBrush(brush->lbColor);
}

HFONT CreateFontIndirectW(const LOGFONTW* font) {
  if (!font) return nullptr;
  auto f = std::make_shared<FontObject>();
  f->font = *font;
  // Ends the name even if the caller filled the whole array.
  f->font.lfFaceName[LF_FACESIZE - 1] = u'\0';
  return static_cast<HFONT>(ObjectTable::Insert(f));
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  SetFace(lf, face);
  return CreateFontIndirectW(&lf);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
  // The DC only has to exist; the bitmap is 32-bit whatever it is.
  if (!FindDC(hdc) || width < 0 || height < 0) return nullptr;
  auto bmp = std::make_shared<BitmapObject>(width, height);
  return bmp->ok ? static_cast<HBITMAP>(ObjectTable::Insert(bmp)) : nullptr;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  // Storage is 32-bit for both depths, and `bits` is copied in for 32 only.
  if (width < 0 || height < 0 || planes != 1 || (bitsPerPixel != 32 && bitsPerPixel != 1)) return nullptr;
  auto bmp = std::make_shared<BitmapObject>(width, height);
  if (!bmp->ok) return nullptr;
  HBITMAP h = static_cast<HBITMAP>(ObjectTable::Insert(bmp));
  if (bits && bitsPerPixel == 32) SetBitmapBits(h, width * height * 4, bits);
  return h;
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  auto b = ObjectTable::FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (!b || size < 0) return 0;
  LONG total = b->width * b->height * 4;
  if (!bits) return total;
  // Cut to the bitmap's size, so a larger buffer is filled only in part and the result tells how
  // much.
  LONG n = std::min(size, total);
  b->Flush();
  // Row by row: the bits are packed, the bitmap's rows are `stride` pixels apart.
  auto* out = static_cast<uint8_t*>(bits);
  const uint32_t* pixels = b->Pixels();
  // With a width of 3 and a size of 20, `count` is 5: the first row gives 3 pixels and the second
  // 2.
  const size_t stride = b->StridePixels(), width = size_t(b->width), count = size_t(n / 4);
  for (size_t at = 0, row = 0; at < count; at += width, ++row)
    std::memcpy(out + at * 4, pixels + row * stride, std::min(width, count - at) * 4);
  return n;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  auto b = ObjectTable::FindAs<BitmapObject>(bitmap, OBJ_BITMAP);
  if (!b || !bits) return 0;
  // Cut to the bitmap's size, so longer input cannot write past the last row.
  LONG n = static_cast<LONG>(std::min<DWORD>(size, DWORD(b->width * b->height * 4)));
  b->Flush();
  auto* in = static_cast<const uint8_t*>(bits);
  uint32_t* pixels = b->Pixels();
  const size_t stride = b->StridePixels(), width = size_t(b->width), count = size_t(n / 4);
  for (size_t at = 0, row = 0; at < count; at += width, ++row) {
    uint32_t* line = pixels + row * stride;
    const size_t run = std::min(width, count - at);
    for (size_t x = 0; x < run; ++x) {
      uint32_t v;
      // Copied byte by byte in effect, because the caller's buffer need not be aligned for 32-bit
      // reads.
      std::memcpy(&v, in + (at + x) * 4, 4);
      // Alpha from the caller is overridden, which keeps bitmaps opaque.
      line[x] = v | 0xFF000000u;
    }
  }
  b->MarkDirty();
  return n;
}
