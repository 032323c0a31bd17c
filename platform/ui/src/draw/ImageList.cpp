// Image lists over straight-ARGB pictures in the GDI object table.
#include "ui/draw/ImageList.h"

#include "GdiObjects.h"

using namespace mrv::ui::draw;

namespace {

// Keeps lists of equally sized pictures in the GDI object table and draws them onto device
// contexts. Bitmaps and icons are turned into straight ARGB when they are added, with transparent
// pixels of a bitmap stored as 0, so drawing needs no mask. Calls on an existing list look its
// handle up anew and answer -1, 0 or FALSE when there is none.
constexpr DWORD kObjImageList = 0x101;

struct ImageListObject : GdiObject {
  ImageListObject() : GdiObject(kObjImageList) {}
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
  // Each entry holds cx * cy pixels without padding. An index is a position, so removing a picture
  // moves the later ones down by one.
  std::vector<std::vector<uint32_t>> images;
};

// The returned pointer keeps the list alive for the rest of a call, even if ImageList_Destroy
// takes it out of the table meanwhile.
std::shared_ptr<ImageListObject> FindList(HIMAGELIST list) {
  return ObjectTable::FindAs<ImageListObject>(list, kObjImageList);
}

// Reads a bitmap as straight ARGB rows (GDI bitmaps are opaque).
std::vector<uint32_t> Pixels(BitmapObject& b) {
  b.Flush();
  std::vector<uint32_t> out(size_t(b.width) * b.height);
  // Source rows lie StridePixels apart, the result's exactly `width` apart.
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) out[size_t(y) * b.width + x] = b.Pixels()[size_t(y) * b.StridePixels() + x];
  return out;
}

// Cuts the bitmap into pictures from left to right and returns the index of the first one added,
// or -1. `transparent` gets strip coordinates and the opaque pixel.
template <class Transparent>
int AddStrip(HIMAGELIST list, HBITMAP image, Transparent transparent) {
  auto l = FindList(list);
  auto b = ObjectTable::FindAs<BitmapObject>(image, OBJ_BITMAP);
  if (!l || !b || b->width < l->cx || b->height < l->cy) return -1;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  auto px = Pixels(*b);
  int first = static_cast<int>(l->images.size());
  // Only whole pictures are taken: a strip 70 wide with cx 16 gives 4, and its last 6 columns are
  // ignored, as are rows below cy.
  for (int n = 0; n < b->width / l->cx; ++n) {
    std::vector<uint32_t> img(size_t(l->cx) * l->cy);
    for (int y = 0; y < l->cy; ++y)
      for (int x = 0; x < l->cx; ++x) {
        int sx = n * l->cx + x;
        // Alpha is set before the test, because the key of ImageList_AddMasked carries 0xFF there.
        uint32_t p = px[size_t(y) * b->width + sx] | 0xFF000000u;
        img[size_t(y) * l->cx + x] = transparent(sx, y, p) ? 0u : p;
      }
    l->images.push_back(std::move(img));
  }
  return first;
}

}  // namespace

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int) {
  // AddStrip divides by cx and ImageList_ReplaceIcon by both sides, so neither may be zero.
  if (cx <= 0 || cy <= 0) return nullptr;
  auto l = std::make_shared<ImageListObject>();
  l->cx = cx;
  l->cy = cy;
  l->flags = flags;
  return static_cast<HIMAGELIST>(ObjectTable::Insert(l));
}

// The lookup comes first so that a handle to another kind of object is not removed.
BOOL ImageList_Destroy(HIMAGELIST list) { return FindList(list) && ObjectTable::Remove(list) ? TRUE : FALSE; }

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  auto l = FindList(list);
  std::shared_ptr<BitmapObject> m;
  if (mask && l && (l->flags & ILC_MASK)) m = ObjectTable::FindAs<BitmapObject>(mask, OBJ_BITMAP);
  std::vector<uint32_t> maskPx = m ? Pixels(*m) : std::vector<uint32_t>{};
  return AddStrip(list, image, [&](int x, int y, uint32_t) {
    // Without a usable mask, or outside a smaller one, the picture stays opaque; elsewhere any
    // mask colour but black means transparent.
    if (!m || x >= m->width || y >= m->height) return false;
    return (maskPx[size_t(y) * m->width + x] & 0x00FFFFFFu) != 0;
  });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  // Swaps red and blue from COLORREF order into ARGB: 0x00FF8040 becomes 0xFF4080FF.
  uint32_t key = 0xFF000000u | ((mask & 0xFF) << 16) | (mask & 0xFF00) | ((mask >> 16) & 0xFF);
  return AddStrip(list, image, [&](int, int, uint32_t p) { return p == key; });
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  auto l = FindList(list);
  auto ic = ObjectTable::FindAs<IconObject>(icon, kObjIcon);
  if (!l || !ic || index < -1 || index >= static_cast<int>(l->images.size())) return -1;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // The icon is scaled to the list's size by picking single pixels: from 32 wide to 16, column 5
  // reads column 10. Its alpha is kept.
  std::vector<uint32_t> img(size_t(l->cx) * l->cy);
  for (int y = 0; y < l->cy; ++y)
    for (int x = 0; x < l->cx; ++x)
      img[size_t(y) * l->cx + x] = ic->argb[size_t(y * ic->height / l->cy) * ic->width + x * ic->width / l->cx];
  // -1 appends; any other index replaces that picture in place.
  if (index == -1) {
    l->images.push_back(std::move(img));
    return static_cast<int>(l->images.size()) - 1;
  }
  l->images[index] = std::move(img);
  return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  auto l = FindList(list);
  if (!l || index < -1 || index >= static_cast<int>(l->images.size())) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // -1 empties the list, which stays usable.
  if (index == -1) l->images.clear();
  else l->images.erase(l->images.begin() + index);
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  auto l = FindList(list);
  return l ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  auto l = FindList(list);
  if (!l || !cx || !cy) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT) {
  auto l = FindList(list);
  auto dc = FindDC(hdc);
  if (!l || !dc || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // x and y are logical; the viewport origin moves them to the device.
  RECT d{x + dc->s.viewportOrg.x, y + dc->s.viewportOrg.y, x + dc->s.viewportOrg.x + l->cx,
         y + dc->s.viewportOrg.y + l->cy};
  // Recording comes in addition to drawing; the picture's index travels in the call's flags.
  if (dc->recording) {
    auto c = MakeCall(*dc, "ImageList_Draw", d);
    c.flags = static_cast<UINT>(index);
    Record(*dc, std::move(c));
  }
  DrawArgbPicture(*dc, d, l->images[index].data(), l->cx, l->cy);
  return TRUE;
}
