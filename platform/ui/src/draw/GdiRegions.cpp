// Region objects, region painting and the clip region of a DC.
#include <optional>

#include "GdiObjects.h"
#include "Painter.h"

using namespace mrv::ui::draw;

namespace {

// Gives null for a stale handle and for a live handle of another type, since FindAs compares the
// type before it casts.
std::shared_ptr<RegionObject> FindRegion(HRGN region) { return ObjectTable::FindAs<RegionObject>(region, OBJ_REGION); }

// The table's shared reference keeps the new object alive once `r` goes out of scope; the handle
// itself owns nothing.
HRGN NewRegion(RegionData data) {
  auto r = std::make_shared<RegionObject>();
  r->data = std::move(data);
  return static_cast<HRGN>(ObjectTable::Insert(r));
}

// A DC without a clip region reports a simple region, because its clip is then the whole bitmap,
// one rectangle, as in CurrentClip.
int ClipKind(const DeviceContext& dc) {
  if (!dc.s.clip) return SIMPLEREGION;
  return dc.s.clip->Kind();
}

// The region operation of an RGN_ mode other than RGN_COPY; false for any other mode.
bool CombineOp(int mode, RegionData::Op* op) {
  // RGN_COPY falls into the default, so callers handle it before they come here. On false `*op` is
  // left unset and must not be read.
  switch (mode) {
    case RGN_AND: *op = RegionData::Op::And; return true;
    case RGN_OR: *op = RegionData::Op::Or; return true;
    case RGN_XOR: *op = RegionData::Op::Xor; return true;
    case RGN_DIFF: *op = RegionData::Op::Diff; return true;
    default: return false;
  }
}

// Clip regions are held in device units, so a logical rectangle must be shifted before it meets
// one. With the origin at (10, 5), the rectangle 0, 0, 20, 20 becomes 10, 5, 30, 25.
RegionData LogicalRect(const DeviceContext& dc, int l, int t, int r, int b) {
  RegionData d = RegionData::FromRect(l, t, r, b);
  d.Offset(dc.s.viewportOrg.x, dc.s.viewportOrg.y);
  return d;
}

// Returns a copy, so callers may change the result freely. Without a clip region it gives the
// whole bitmap, so that a first intersect or exclude has something to work on. The window reach is
// not part of it.
RegionData CurrentClip(const DeviceContext& dc) {
  if (dc.s.clip) return *dc.s.clip;
  auto bmp = DCBitmap(dc);
  return RegionData::FromRect(0, 0, bmp->width, bmp->height);
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(RegionData::FromRect(left, top, right, bottom));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  return NewRegion(RegionData::FromRoundRect(left, top, right, bottom, width, height));
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  // The corner ellipses are as wide and as high as the box itself, so no straight side is left
  // between them. The absolute values keep that size positive when the edges come in reverse
  // order.
  return NewRegion(RegionData::FromRoundRect(left, top, right, bottom, std::abs(right - left), std::abs(bottom - top)));
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto r = FindRegion(region);
  if (!r) return FALSE;
  r->data = RegionData::FromRect(left, top, right, bottom);
  return TRUE;
}

// The destination must be a live region already. It may also be one of the sources, as the
// combined result is complete before it is assigned.
int CombineRgn(HRGN destination, HRGN source1, HRGN source2, int mode) {
  auto d = FindRegion(destination);
  auto a = FindRegion(source1);
  if (!d || !a) return ERROR;
  // A copy is settled before the second source is looked up, so that handle may be null in this
  // mode.
  if (mode == RGN_COPY) {
    d->data = a->data;
    return d->data.Kind();
  }
  auto b = FindRegion(source2);
  if (!b) return ERROR;
  RegionData::Op op;
  if (!CombineOp(mode, &op)) return ERROR;
  d->data = RegionData::Combine(a->data, b->data, op);
  return d->data.Kind();
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = FindRegion(region);
  if (!r) return ERROR;
  r->data.Offset(dx, dy);
  return r->data.Kind();
}

BOOL EqualRgn(HRGN region1, HRGN region2) {
  auto a = FindRegion(region1), b = FindRegion(region2);
  if (!a || !b) return ERROR;
  return a->data == b->data ? TRUE : FALSE;
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = FindRegion(region);
  return r && r->data.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  auto r = FindRegion(region);
  return r && rect && r->data.Intersects(*rect) ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT box) {
  auto r = FindRegion(region);
  if (!r || !box) return ERROR;
  *box = r->data.Box();
  return r->data.Kind();
}

namespace {

// Fills the region with the brush, or only its border when a frame size is given.
BOOL BrushRegion(HDC hdc, HRGN region, HBRUSH brush, const char* call, std::optional<SIZE> frame) {
  auto dc = FindDC(hdc);
  auto r = FindRegion(region);
  auto b = ResolveBrush(brush);
  if (!dc || !r || !b) return FALSE;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // A copy is shifted to device units; shifting the object's own data would move the program's
  // region with each paint.
  RegionData area = r->data;
  area.Offset(dc->s.viewportOrg.x, dc->s.viewportOrg.y);
  if (dc->recording) {
    auto c = MakeCall(*dc, call, area.Box());
    c.color = BrushColor(*dc, *b);
    if (frame) c.flags = static_cast<UINT>(frame->cx);
    Record(*dc, std::move(c));
  }
  // A hollow brush counts as success. The call has been recorded by now, though nothing is
  // painted.
  if (b->style == BS_NULL) return TRUE;
  Painter p(*dc);
  p.FillRegion(frame ? area.Frame(frame->cx, frame->cy) : area, ToPixel(BrushColor(*dc, *b)), R2_COPYPEN);
  return TRUE;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) { return BrushRegion(hdc, region, brush, "FillRgn", std::nullopt); }

BOOL FrameRgn(HDC hdc, HRGN region, HBRUSH brush, int width, int height) {
  return BrushRegion(hdc, region, brush, "FrameRgn", SIZE{width, height});
}

int ExtSelectClipRgn(HDC hdc, HRGN region, int mode) {
  auto dc = FindDC(hdc);
  if (!dc) return ERROR;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  // A null region means "no clip" and makes sense only as a copy, so the other modes fail and
  // leave the clip as it was.
  if (!region) {
    if (mode != RGN_COPY) return ERROR;
    dc->s.clip.reset();
    return SIMPLEREGION;
  }
  auto r = FindRegion(region);
  if (!r) return ERROR;
  if (mode == RGN_COPY) {
    // The DC keeps its own copy, so later changes to the region object don't reach it. The region
    // is taken as device units: the viewport origin is not added, unlike in IntersectClipRect.
    dc->s.clip = r->data;
  } else {
    RegionData::Op op;
    if (!CombineOp(mode, &op)) return ERROR;
    // With no clip selected yet, the operation starts from the whole bitmap: RGN_DIFF then leaves
    // the bitmap minus the region.
    dc->s.clip = RegionData::Combine(CurrentClip(*dc), r->data, op);
  }
  return ClipKind(*dc);
}

int SelectClipRgn(HDC hdc, HRGN region) { return ExtSelectClipRgn(hdc, region, RGN_COPY); }

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDC(hdc);
  if (!dc) return ERROR;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  dc->s.clip = RegionData::Combine(CurrentClip(*dc), LogicalRect(*dc, left, top, right, bottom), RegionData::Op::And);
  return ClipKind(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = FindDC(hdc);
  if (!dc) return ERROR;
  std::lock_guard<std::recursive_mutex> lock(GdiLock());
  dc->s.clip = RegionData::Combine(CurrentClip(*dc), LogicalRect(*dc, left, top, right, bottom), RegionData::Op::Diff);
  return ClipKind(*dc);
}

int GetClipBox(HDC hdc, LPRECT rect) {
  auto dc = FindDC(hdc);
  if (!dc || !rect) return ERROR;
  RegionData clip = CurrentClip(*dc);
  *rect = clip.Box();
  // The clip is in device units and the caller expects logical ones, so the origin is taken off
  // again: with the origin at (10, 5), a box of 10, 5, 30, 25 is returned as 0, 0, 20, 20.
  OffsetRect(rect, -dc->s.viewportOrg.x, -dc->s.viewportOrg.y);
  return clip.Kind();
}

int GetClipRgn(HDC hdc, HRGN region) {
  auto dc = FindDC(hdc);
  auto r = FindRegion(region);
  // The three results differ: -1 for a bad handle, 0 for no clip region, with the caller's region
  // left untouched, and 1 when the clip was copied, still in device units.
  if (!dc || !r) return -1;
  if (!dc->s.clip) return 0;
  r->data = *dc->s.clip;
  return 1;
}
