// Device contexts: making and deleting them, selecting objects, attributes, saved states, the viewport
// origin, device capabilities, and the recording option.
#include <sstream>

#include "GdiObjects.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"

using namespace mrv::ui::draw;

namespace mrv::ui::draw {

// Makes device contexts and keeps their state: selected objects, colours, modes, viewport origin
// and recorded calls. The state struct s holds each selected object as a handle and a shared
// pointer, so SaveDC can copy it whole and RestoreDC can put it back. A bitmap's selectedCount
// counts the current and saved states that hold it; selecting, saving, restoring and deleting must
// all keep it right, because SelectObject relies on it to refuse a bitmap in use by another DC.
std::shared_ptr<DeviceContext> NewDeviceContext(bool memory, HWND hwnd, int width, int height) {
  auto dc = std::make_shared<DeviceContext>();
  dc->memory = memory;
  dc->hwnd = hwnd;
  auto& s = dc->s;
  s.penHandle = GetStockObject(BLACK_PEN);
  s.pen = ObjectTable::FindAs<PenObject>(s.penHandle, OBJ_PEN);
  s.brushHandle = GetStockObject(WHITE_BRUSH);
  s.brush = ObjectTable::FindAs<BrushObject>(s.brushHandle, OBJ_BRUSH);
  s.fontHandle = GetStockObject(SYSTEM_FONT);
  s.font = ObjectTable::FindAs<FontObject>(s.fontHandle, OBJ_FONT);
  // The 1 x 1 bitmap a memory DC starts with (and a window DC's surface) belongs to the DC alone.
  s.bitmap = std::make_shared<BitmapObject>(width, height);
  // DeleteObject leaves stock objects alone, so a caller cannot delete this bitmap from under the
  // DC; DeleteDC removes it.
  s.bitmap->stock = true;
  s.bitmap->selectedCount = 1;
  s.bitmapHandle = ObjectTable::Insert(s.bitmap);
  // Remembered apart from bitmapHandle, which changes when another bitmap is selected.
  dc->ownBitmap = s.bitmapHandle;
  return dc;
}

}  // namespace mrv::ui::draw

namespace {

// Replaces handle and object together, so the two cannot disagree, and returns the old handle. If
// the old object was already deleted from the table, letting go of it here may free it.
template <class T>
HGDIOBJ Swap(HGDIOBJ& handle, std::shared_ptr<T>& current, HGDIOBJ newHandle, std::shared_ptr<T> object) {
  HGDIOBJ old = handle;
  handle = newHandle;
  current = std::move(object);
  return old;
}

}  // namespace

// GetDC, GetWindowDC and ReleaseDC live with the painting cycle (PaintSurface.cpp).

HDC CreateCompatibleDC(HDC hdc) {
  // Null is allowed and needs no source DC; any other handle must name a live one.
  if (hdc && !FindDC(hdc)) return nullptr;
  return static_cast<HDC>(ObjectTable::Insert(NewDeviceContext(true, nullptr, 1, 1)));
}

BOOL DeleteDC(HDC hdc) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // Gives back the counts of the current and saved states, so that the bitmaps can be selected
  // into another DC.
  if (dc->s.bitmap) --dc->s.bitmap->selectedCount;
  for (auto& st : dc->saved)
    if (st.bitmap) --st.bitmap->selectedCount;
  // The DC's own default bitmap goes with it.
  ObjectTable::Remove(dc->ownBitmap);
  // The local dc keeps the object alive until the function returns.
  ObjectTable::Remove(hdc);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object) {
  auto dc = FindDC(hdc);
  auto o = ObjectTable::Find(object);
  if (!dc || !o) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto& s = dc->s;
  switch (o->type) {
    case OBJ_PEN: return Swap(s.penHandle, s.pen, object, std::static_pointer_cast<PenObject>(o));
    case OBJ_BRUSH: return Swap(s.brushHandle, s.brush, object, std::static_pointer_cast<BrushObject>(o));
    case OBJ_FONT: return Swap(s.fontHandle, s.font, object, std::static_pointer_cast<FontObject>(o));
    case OBJ_BITMAP: {
      auto bmp = std::static_pointer_cast<BitmapObject>(o);
      // A bitmap can be selected into one memory DC at a time, and never into a window DC.
      if (!dc->memory) return nullptr;
      // A bitmap held by one of this DC's own saved states may come back although its count is
      // above 0. With A selected, SaveDC raises its count to 2 and selecting B lowers it to 1;
      // selecting A again must still work.
      bool savedHere = false;
      for (auto& st : dc->saved) savedHere = savedHere || st.bitmap == bmp;
      if (bmp != s.bitmap && bmp->selectedCount > 0 && !savedHere) return nullptr;
      // Already selected: the counts stay as they are.
      if (bmp == s.bitmap) return object;
      --s.bitmap->selectedCount;
      ++bmp->selectedCount;
      return Swap(s.bitmapHandle, s.bitmap, object, bmp);
    }
    case OBJ_REGION: {
      // For a region the result is the kind of the clip region cast to a handle, so it must not be
      // selected back or deleted.
      int kind = SelectClipRgn(hdc, static_cast<HRGN>(object));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
    }
    default: return nullptr;
  }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = FindDC(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->s.penHandle;
    case OBJ_BRUSH: return dc->s.brushHandle;
    case OBJ_FONT: return dc->s.fontHandle;
    case OBJ_BITMAP: return dc->s.bitmapHandle;
    default: return nullptr;
  }
}

int SaveDC(HDC hdc) {
  auto dc = FindDC(hdc);
  if (!dc) return 0;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  dc->saved.push_back(dc->s);
  // The saved copy holds the bitmap as well as the current state does. The level returned counts
  // from 1.
  if (dc->s.bitmap) ++dc->s.bitmap->selectedCount;
  return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int savedDC) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  int count = static_cast<int>(dc->saved.size());
  // A negative level counts back from the newest, a positive one from the oldest: with 3 saved
  // states, -1 gives index 2 and 1 gives index 0. Level 0 becomes -1 and is refused.
  int index = savedDC < 0 ? count + savedDC : savedDC - 1;
  if (index < 0 || index >= count) return FALSE;
  // Only the state being dropped gives up its count. The restored state keeps the one it took in
  // SaveDC, and the newer states thrown away below give up theirs.
  --dc->s.bitmap->selectedCount;
  dc->s = dc->saved[index];
  for (int i = index + 1; i < count; ++i) --dc->saved[i].bitmap->selectedCount;
  // Drops the restored level too, so its number cannot be restored a second time.
  dc->saved.resize(index);
  return TRUE;
}

int GetDeviceCaps(HDC hdc, int index) {
  auto dc = FindDC(hdc);
  if (!dc) return 0;
  int dpi = mrv::ui::WindowSystem::Dpi();
  int w = GetSystemMetrics(0), h = GetSystemMetrics(1);
  switch (index) {
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: case DESKTOPHORZRES: return w;
    case VERTRES: case DESKTOPVERTRES: return h;
    // Pixels to millimetres at 25.4 to the inch: 1920 pixels at 96 DPI give 1920 * 254 / 960 =
    // 508.
    case HORZSIZE: return MulDiv(w, 254, dpi * 10);
    case VERTSIZE: return MulDiv(h, 254, dpi * 10);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case LOGPIXELSX: case LOGPIXELSY: return dpi;
    case SIZEPALETTE: return 0;
    default: return 0;
  }
}

BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT previous) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->s.viewportOrg;
  dc->s.viewportOrg = POINT{x, y};
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, LPPOINT previous) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  if (previous) *previous = dc->s.viewportOrg;
  dc->s.viewportOrg.x += dx;
  dc->s.viewportOrg.y += dy;
  return TRUE;
}

BOOL GetViewportOrgEx(HDC hdc, LPPOINT origin) {
  auto dc = FindDC(hdc);
  if (!dc || !origin) return FALSE;
  *origin = dc->s.viewportOrg;
  return TRUE;
}

// The viewport origin is the whole mapping here: with the origin at (10, 20), (5, 5) becomes (15,
// 25). DPtoLP takes it off again.
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  auto dc = FindDC(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) { points[i].x += dc->s.viewportOrg.x; points[i].y += dc->s.viewportOrg.y; }
  return TRUE;
}

BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  auto dc = FindDC(hdc);
  if (!dc || (!points && count > 0)) return FALSE;
  for (int i = 0; i < count; ++i) { points[i].x -= dc->s.viewportOrg.x; points[i].y -= dc->s.viewportOrg.y; }
  return TRUE;
}

// Defines a setter that returns the old value and its getter; both answer `invalid` for an unknown
// DC. The setter takes any value unchecked.
#define DC_ATTRIBUTE(Set, Get, Type, field, invalid)  \
  Type Set(HDC hdc, Type value) {                     \
    auto dc = FindDC(hdc);                            \
    if (!dc) return invalid;                          \
    Type old = dc->s.field;                           \
    dc->s.field = value;                              \
    return old;                                       \
  }                                                   \
  Type Get(HDC hdc) {                                 \
    auto dc = FindDC(hdc);                            \
    return dc ? dc->s.field : invalid;                \
  }

DC_ATTRIBUTE(SetTextColor, GetTextColor, COLORREF, textColor, CLR_INVALID)
DC_ATTRIBUTE(SetBkColor, GetBkColor, COLORREF, bkColor, CLR_INVALID)

int SetBkMode(HDC hdc, int mode) {
  auto dc = FindDC(hdc);
  // Neither mode is 0, so a result of 0 can only mean failure, and the old mode then stays.
  if (!dc || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = dc->s.bkMode;
  dc->s.bkMode = mode;
  return old;
}
int GetBkMode(HDC hdc) {
  auto dc = FindDC(hdc);
  return dc ? dc->s.bkMode : 0;
}
int SetROP2(HDC hdc, int rop2) {
  auto dc = FindDC(hdc);
  if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  int old = dc->s.rop2;
  dc->s.rop2 = rop2;
  return old;
}
int GetROP2(HDC hdc) {
  auto dc = FindDC(hdc);
  return dc ? dc->s.rop2 : 0;
}
// Changes the colour of the DC_BRUSH stock object for this DC alone; BrushColor reads it when that
// brush is used.
COLORREF SetDCBrushColor(HDC hdc, COLORREF color) {
  auto dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->s.dcBrushColor;
  dc->s.dcBrushColor = color;
  return old;
}
COLORREF SetDCPenColor(HDC hdc, COLORREF color) {
  auto dc = FindDC(hdc);
  if (!dc) return CLR_INVALID;
  COLORREF old = dc->s.dcPenColor;
  dc->s.dcPenColor = color;
  return old;
}

namespace mrv::ui {

// Drops the calls of an earlier recording. Stop keeps them, so they can be read afterwards.
void DrawRecording::Start(HDC hdc) {
  if (auto dc = FindDC(hdc)) {
    dc->recording = true;
    dc->calls.clear();
  }
}
void DrawRecording::Stop(HDC hdc) {
  if (auto dc = FindDC(hdc)) dc->recording = false;
}
bool DrawRecording::IsRecording(HDC hdc) {
  auto dc = FindDC(hdc);
  return dc && dc->recording;
}
// Returns a copy, which later drawing does not change.
std::vector<DrawCall> DrawRecording::Calls(HDC hdc) {
  auto dc = FindDC(hdc);
  return dc ? dc->calls : std::vector<DrawCall>{};
}
void DrawRecording::Clear(HDC hdc) {
  if (auto dc = FindDC(hdc)) dc->calls.clear();
}
std::string DrawRecording::Ops(HDC hdc) {
  std::string out;
  for (auto& c : Calls(hdc)) out += c.op + "\n";
  return out;
}

}  // namespace mrv::ui
