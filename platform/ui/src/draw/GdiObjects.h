// The objects behind GDI handles (pens, brushes, fonts, bitmaps, regions, icons, device contexts) and
// the process table that tells a live handle from a stale one. A handle is the address of its object;
// the table holds a shared reference, and a DC holds its own for every object selected into it.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "RegionData.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/WinGdi.h"

typedef struct _cairo_surface cairo_surface_t;
typedef union pixman_image pixman_image_t;

namespace mrv::ui::draw {

constexpr DWORD kObjIcon = 0x100;  // not a GDI type on Windows, but icons share the table here

struct GdiObject {
  explicit GdiObject(DWORD t) : type(t) {}
  virtual ~GdiObject() = default;
  DWORD type;
  bool stock = false;
};

struct PenObject : GdiObject {
  PenObject() : GdiObject(OBJ_PEN) {}
  UINT style = PS_SOLID;  // the full style word (ExtCreatePen flags included)
  int width = 1;
  COLORREF color = 0;
  bool dcPen = false;  // DC_PEN: the DC's pen colour
  int Kind() const { return static_cast<int>(style & PS_STYLE_MASK); }
};

struct BrushObject : GdiObject {
  BrushObject() : GdiObject(OBJ_BRUSH) {}
  UINT style = BS_SOLID;
  COLORREF color = 0;
  int sysColor = -1;   // a system colour brush follows SetSysColors
  bool dcBrush = false;  // DC_BRUSH: the DC's brush colour
};

struct FontObject : GdiObject {
  FontObject() : GdiObject(OBJ_FONT) {}
  LOGFONTW font{};
};

// 32-bit pixels in a Cairo image surface; GDI keeps alpha at 255 so premultiplied equals straight.
struct BitmapObject : GdiObject {
  BitmapObject(int w, int h);
  ~BitmapObject() override;
  BitmapObject(const BitmapObject&) = delete;
  BitmapObject& operator=(const BitmapObject&) = delete;
  int width;
  int height;
  cairo_surface_t* surface = nullptr;
  // False when the canvas could not hold the size asked for (a side over 32767, no memory): the bitmap is
  // then empty (0 x 0) over a 1 x 1 surface, so that code sizing loops by width and height stays safe.
  bool ok = true;
  int selectedCount = 0;
  uint32_t* Pixels() const;
  int StridePixels() const;
  void Flush() const;
  void MarkDirty() const;
  // The pixels as a pixman image for compositing straight onto them (null unless the surface is ARGB32),
  // made on first use and kept: a text draws through it once for every label of a paint.
  pixman_image_t* PixmanView() const;

 private:
  mutable pixman_image_t* pixmanView_ = nullptr;
};

struct RegionObject : GdiObject {
  RegionObject() : GdiObject(OBJ_REGION) {}
  RegionData data;
};

struct IconObject : GdiObject {
  IconObject() : GdiObject(kObjIcon) {}
  int width = 32;
  int height = 32;
  std::vector<uint32_t> argb;  // straight 0xAARRGGBB, rows top-down
};

struct DeviceContext : GdiObject {
  DeviceContext() : GdiObject(OBJ_DC) {}
  bool memory = false;
  HWND hwnd = nullptr;
  HGDIOBJ ownBitmap = nullptr;  // the default bitmap made with the DC

  struct State {
    HGDIOBJ penHandle = nullptr, brushHandle = nullptr, fontHandle = nullptr, bitmapHandle = nullptr;
    std::shared_ptr<PenObject> pen;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BitmapObject> bitmap;
    COLORREF textColor = RGB(0, 0, 0);
    COLORREF bkColor = RGB(255, 255, 255);
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    POINT position{0, 0};
    POINT viewportOrg{0, 0};
    std::optional<RegionData> clip;  // device units
    COLORREF dcBrushColor = RGB(255, 255, 255);
    COLORREF dcPenColor = RGB(0, 0, 0);
  };
  State s;
  std::vector<State> saved;
  // A window DC drawing straight on its window's surface: what the window may reach there, in device
  // units. It narrows every drawing call, under the clip region the program selects (not saved, not read
  // back by GetClipRgn, as the system's part of the clip on Windows).
  std::optional<RegionData> reach;

  bool recording = false;
  std::vector<mrv::ui::DrawCall> calls;
};

// The process table of live handles.
class ObjectTable {
 public:
  static HGDIOBJ Insert(std::shared_ptr<GdiObject> object);
  static std::shared_ptr<GdiObject> Find(HGDIOBJ handle);
  static bool Remove(HGDIOBJ handle);
  template <class T>
  static std::shared_ptr<T> FindAs(HGDIOBJ handle, DWORD type) {
    auto o = Find(handle);
    if (!o || o->type != type) return nullptr;
    // Moved, not copied: every drawing call looks up its DC, and a copy is two more atomic counts.
    return std::static_pointer_cast<T>(std::move(o));
  }
};

// Cairo image surfaces of at least a window's size, kept for reuse: unoptimised and sanitised builds pay
// dearly for each large allocation (a fresh mapping every time), and every paint makes a few. A taken
// surface's pixels are undefined; a surface is only kept while nothing else references it.
cairo_surface_t* TakeImageSurface(int width, int height);
void GiveImageSurface(cairo_surface_t* surface);
// The same for the pixel vectors of GDI+ bitmaps (a back buffer made per paint); the vector taken holds
// `count` pixels of `value`.
std::vector<uint32_t> TakePixels(size_t count, uint32_t value);
// The same without the fill, for a decoder that writes every pixel: its pixels are what a picture given
// back left in it (or 0).
std::vector<uint32_t> TakeUnfilledPixels(size_t count);
void GivePixels(std::vector<uint32_t>&& pixels);
// Sets n pixels by doubling copies: an element loop is slow in unoptimised builds, where each paint fills
// window-sized buffers.
void FillPixels(uint32_t* p, size_t n, uint32_t value);

// The lock every GDI call takes: GDI objects may be shared between threads, as on Windows.
std::recursive_mutex& GdiLock();

std::shared_ptr<DeviceContext> FindDC(HDC hdc);
// The brush behind a handle, a stock brush, or a system colour index + 1; null for anything else.
std::shared_ptr<BrushObject> ResolveBrush(HBRUSH brush);
COLORREF BrushColor(const DeviceContext& dc, const BrushObject& brush);
COLORREF PenColor(const DeviceContext& dc, const PenObject& pen);
// A new bitmap handle over straight ARGB pixels composited opaque (for GDI+ GetHBITMAP).
HBITMAP CreateBitmapFromArgb(int width, int height, const uint32_t* argb);
// The selected bitmap of a DC (never null for a live DC).
std::shared_ptr<BitmapObject> DCBitmap(const DeviceContext& dc);
// Where drawing on the DC lands: its clip region and window reach within the selected bitmap.
RegionData DrawableArea(const DeviceContext& dc, const BitmapObject& bitmap);
// Whether a device pixel lies in the bitmap and the clip region (and the window reach, if asked).
bool InDrawableArea(const DeviceContext& dc, const BitmapObject& bitmap, int x, int y, bool withReach = true);
// The default font of a DC and the font face / metrics inputs for text drawing.
LOGFONTW DCFont(const DeviceContext& dc);
void Record(DeviceContext& dc, mrv::ui::DrawCall call);
// Composites a straight-ARGB picture (w x h) into a device rectangle, scaled to it, within the clip.
void DrawArgbPicture(DeviceContext& dc, RECT device, const uint32_t* argb, int w, int h);
mrv::ui::DrawCall MakeCall(const DeviceContext& dc, const char* op, RECT rect);
// A DC with the stock pen, brush and font selected and its own stock bitmap of the given size as surface.
std::shared_ptr<DeviceContext> NewDeviceContext(bool memory, HWND hwnd, int width, int height);

}  // namespace mrv::ui::draw
