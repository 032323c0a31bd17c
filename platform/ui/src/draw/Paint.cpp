// Update regions and the painting cycle. The window core keeps only "a paint is pending"; the region, the
// pending erase and the pending frame live here. A window made pending by the core alone (shown, resized,
// a new font) counts as wholly invalid, erase and frame included.
#include <map>
#include <mutex>

#include "GdiObjects.h"
#include "PaintSurface.h"
#include "base/LastError.h"
#include "ui/WindowSystem.h"

using namespace mrv::ui::draw;
using mrv::ui::WindowSystem;

namespace {

struct UpdateState {
  RegionData region;  // client coordinates
  bool erase = false;
  bool frame = false;
};

std::mutex& StateLock() {
  static std::mutex m;
  return m;
}

std::map<HWND, UpdateState>& States() {
  static std::map<HWND, UpdateState> states;
  return states;
}

RegionData WholeClient(HWND hwnd) {
  RECT c = paint::ClientBox(hwnd);
  return RegionData::FromRect(c.left, c.top, c.right, c.bottom);
}

// The window's update state as it stands now, taking the core's pending flag as the truth.
UpdateState Current(HWND hwnd) {
  const bool pending = WindowSystem::IsPaintPending(hwnd);
  std::lock_guard<std::mutex> lk(StateLock());
  auto& states = States();
  auto it = states.find(hwnd);
  if (!pending) {
    if (it != states.end()) states.erase(it);
    return {};
  }
  if (it != states.end()) return it->second;
  return UpdateState{WholeClient(hwnd), true, true};
}

// Whether the window's pending update already holds all of its client with the erase (and frame) asked
// for, read in place: a control invalidates itself whole after every message that changes its look, and
// filling a list sends it thousands of them before it paints.
bool WhollyPending(HWND hwnd, bool erase, bool frame) {
  if (!WindowSystem::IsPaintPending(hwnd)) return false;
  std::lock_guard<std::mutex> lk(StateLock());
  auto& states = States();
  auto it = states.find(hwnd);
  if (it == states.end()) return true;  // pending by the core alone: wholly invalid, erase and frame included
  const UpdateState& st = it->second;
  if ((erase && !st.erase) || (frame && !st.frame) || st.region.Kind() != SIMPLEREGION) return false;
  const RECT box = st.region.Box(), client = paint::ClientBox(hwnd);
  return box.left <= client.left && box.top <= client.top && box.right >= client.right && box.bottom >= client.bottom;
}

void Store(HWND hwnd, const UpdateState& state, bool internalPaint = false) {
  const bool pending = !state.region.Empty() || state.frame || internalPaint;
  {
    std::lock_guard<std::mutex> lk(StateLock());
    auto& states = States();
    if (pending) {
      states[hwnd] = state;
    } else {
      states.erase(hwnd);
      // Destroyed windows leave their entries behind; handles are never reused, so drop them here.
      for (auto it = states.begin(); it != states.end();) it = IsWindow(it->first) ? std::next(it) : states.erase(it);
    }
  }
  WindowSystem::SetPaintPending(hwnd, pending);
}

bool ReachesChildren(HWND hwnd, UINT flags) {
  if (flags & RDW_ALLCHILDREN) return true;
  if (flags & RDW_NOCHILDREN) return false;
  return !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CLIPCHILDREN);
}

void ChangeChildren(HWND hwnd, const RegionData& area, UINT flags);

// Adds (RDW_INVALIDATE) or removes (RDW_VALIDATE) `area` in the window and, by the flags, its children.
// The state changes where it is kept: a grid invalidates every cell it writes, and copying the region out
// and back in cost more than the change.
void Change(HWND hwnd, const RegionData& area, UINT flags) {
  const bool pending = WindowSystem::IsPaintPending(hwnd);
  const bool internal = (flags & RDW_INTERNALPAINT) != 0;
  bool nowPending = false;
  {
    std::lock_guard<std::mutex> lk(StateLock());
    auto& states = States();
    auto it = states.find(hwnd);
    if (!pending && it != states.end()) {
      states.erase(it);
      it = states.end();
    }
    // As Current answers: pending without a kept state is wholly invalid.
    if (it == states.end())
      it = states.emplace(hwnd, pending ? UpdateState{WholeClient(hwnd), true, true} : UpdateState{}).first;
    UpdateState& st = it->second;
    if (flags & RDW_INVALIDATE) {
      const RECT box = area.Box();
      if (area.Kind() != SIMPLEREGION || !st.region.CoversRect(box.left, box.top, box.right, box.bottom))
        st.region = RegionData::Combine(st.region, area, RegionData::Op::Or);
      if ((flags & RDW_ERASE) && !area.Empty()) st.erase = true;
      if (flags & RDW_FRAME) st.frame = true;
    } else if (flags & RDW_VALIDATE) {
      st.region = RegionData::Combine(st.region, area, RegionData::Op::Diff);
      if (flags & RDW_NOERASE) st.erase = false;
      if (flags & RDW_NOFRAME) st.frame = false;
      if (st.region.Empty()) st.erase = false;
    }
    nowPending = !st.region.Empty() || st.frame || internal;
    if (!nowPending) {
      states.erase(it);
      // Destroyed windows leave their entries behind; handles are never reused, so drop them here.
      for (auto i = states.begin(); i != states.end();) i = IsWindow(i->first) ? std::next(i) : states.erase(i);
    }
  }
  // The core's flag already says pending when it was and stays so.
  if (nowPending != pending) WindowSystem::SetPaintPending(hwnd, nowPending);

  if (ReachesChildren(hwnd, flags)) ChangeChildren(hwnd, area, flags);
}

// Change for the visible children under `area` (the window's client coordinates).
void ChangeChildren(HWND hwnd, const RegionData& area, UINT flags) {
  if (area.Empty()) return;
  // Most children (a grid's scroll bars beside its cells) lie outside the area's box: no region for them.
  const RECT box = area.Box();
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    // A hidden child has nothing on the screen; showing it repaints it whole.
    if (!(GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT wr{};
    GetWindowRect(c, &wr);
    POINT o{0, 0};
    ScreenToClient(hwnd, &o);
    OffsetRect(&wr, o.x, o.y);  // the child's window rectangle in our client coordinates
    RECT overlap{};
    if (!IntersectRect(&overlap, &wr, &box)) continue;
    RegionData part = RegionData::Combine(area, RegionData::FromRect(wr.left, wr.top, wr.right, wr.bottom),
                                          RegionData::Op::And);
    if (part.Empty()) continue;
    POINT co{0, 0};
    ClientToScreen(c, &co);
    ScreenToClient(hwnd, &co);
    part.Offset(-co.x, -co.y);
    part = RegionData::Combine(part, WholeClient(c), RegionData::Op::And);
    Change(c, part, (flags & ~RDW_FRAME) | ((flags & RDW_INVALIDATE) ? RDW_FRAME : 0));
  }
}

// Paints now what is pending, the window before its children, so children end on top.
void UpdateNow(HWND hwnd, UINT flags) {
  if (WindowSystem::IsPaintPending(hwnd)) {
    if (flags & RDW_UPDATENOW) {
      SendMessageW(hwnd, WM_PAINT, 0, 0);
    } else {
      UpdateState st = Current(hwnd);
      if (st.erase) {
        st.erase = false;
        Store(hwnd, st);
        if (HDC dc = paint::OpenWindowDC(hwnd, false, st.region)) {
          SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
          ReleaseDC(hwnd, dc);
        }
      }
    }
  }
  if (!ReachesChildren(hwnd, flags)) return;
  for (HWND c = GetWindow(hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) UpdateNow(c, flags);
}

std::optional<RegionData> RegionOf(HRGN region) {
  auto r = ObjectTable::FindAs<RegionObject>(region, OBJ_REGION);
  if (!r) return std::nullopt;
  return r->data;
}

}  // namespace

BOOL RedrawWindow(HWND hwnd, const RECT* rectUpdate, HRGN regionUpdate, UINT flags) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  RegionData area = WholeClient(hwnd);
  if (regionUpdate) {
    auto r = RegionOf(regionUpdate);
    if (!r) return FALSE;
    area = RegionData::Combine(area, *r, RegionData::Op::And);
  } else if (rectUpdate) {
    area = RegionData::Combine(
        area, RegionData::FromRect(rectUpdate->left, rectUpdate->top, rectUpdate->right, rectUpdate->bottom),
        RegionData::Op::And);
  }
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT)) Change(hwnd, area, flags);
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateNow(hwnd, flags);
  return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  // Nothing to add to a window wholly pending already, when no child of it shows to be reached.
  if (!rect && IsWindow(hwnd) && WhollyPending(hwnd, erase != FALSE, false)) {
    bool childShown = false;
    if (ReachesChildren(hwnd, RDW_INVALIDATE))
      for (HWND c = GetWindow(hwnd, GW_CHILD); c && !childShown; c = GetWindow(c, GW_HWNDNEXT))
        childShown = (GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE) != 0;
    if (!childShown) return TRUE;
  }
  return RedrawWindow(hwnd, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase) {
  if (region && !RegionOf(region)) return FALSE;
  return RedrawWindow(hwnd, nullptr, region, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  return RedrawWindow(hwnd, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL ValidateRgn(HWND hwnd, HRGN region) {
  if (region && !RegionOf(region)) return FALSE;
  return RedrawWindow(hwnd, nullptr, region, RDW_VALIDATE | RDW_NOCHILDREN);
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, LPRECT updateRect,
                   UINT flags) {
  if (!IsWindow(hwnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return ERROR;
  }
  auto fromRect = [](const RECT& r) { return RegionData::FromRect(r.left, r.top, r.right, r.bottom); };
  RegionData area = WholeClient(hwnd);
  if (scroll) area = RegionData::Combine(area, fromRect(*scroll), RegionData::Op::And);
  if (clip) area = RegionData::Combine(area, fromRect(*clip), RegionData::Op::And);
  // Pixels move only from and to where the window shows itself, never from under a child or from what
  // is still to be painted. Only the shown part within the area counts: a child beside it (a grid's scroll
  // bar) leaves it a rectangle.
  RegionData shown = RegionData::Combine(paint::ClientReach(hwnd), area, RegionData::Op::And);
  const RECT areaBox = area.Empty() ? RECT{0, 0, 0, 0} : area.Box();
  for (HWND c = GetWindow(hwnd, GW_CHILD); c && !shown.Empty(); c = GetWindow(c, GW_HWNDNEXT)) {
    if (!(GetWindowLongPtrW(c, GWL_STYLE) & WS_VISIBLE)) continue;
    RECT wr{};
    GetWindowRect(c, &wr);
    POINT o{0, 0};
    ScreenToClient(hwnd, &o);
    OffsetRect(&wr, o.x, o.y);
    RECT overlap{};
    if (!IntersectRect(&overlap, &wr, &areaBox)) continue;
    shown = RegionData::Combine(shown, fromRect(wr), RegionData::Op::Diff);
  }
  UpdateState st = Current(hwnd);
  RegionData moved = RegionData::Combine(shown, st.region, RegionData::Op::Diff);
  moved.Offset(dx, dy);
  moved = RegionData::Combine(moved, shown, RegionData::Op::And);
  if (dx != 0 || dy != 0) paint::MovePixels(hwnd, moved, dx, dy);
  const RegionData left = RegionData::Combine(area, moved, RegionData::Op::Diff);
  // The pending paint inside the area now lies where its pixels went; outside it stays.
  RegionData pending = RegionData::Combine(st.region, area, RegionData::Op::And);
  pending.Offset(dx, dy);
  pending = RegionData::Combine(pending, area, RegionData::Op::And);
  if (!pending.Empty() || !st.region.Empty()) {
    st.region = RegionData::Combine(RegionData::Combine(st.region, area, RegionData::Op::Diff), pending,
                                    RegionData::Op::Or);
    Store(hwnd, st);
  }
  if (auto r = ObjectTable::FindAs<RegionObject>(update, OBJ_REGION)) r->data = left;
  if (updateRect) *updateRect = left.Empty() ? RECT{0, 0, 0, 0} : left.Box();
  if ((flags & SW_INVALIDATE) && !left.Empty()) Change(hwnd, left, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0));
  return left.Kind();
}

namespace {

// GetUpdateRect/GetUpdateRgn with erase: the pending erase happens now.
void EraseIfAsked(HWND hwnd, BOOL erase) {
  if (!erase) return;
  UpdateState st = Current(hwnd);
  if (!st.erase) return;
  st.erase = false;
  Store(hwnd, st);
  if (HDC dc = paint::OpenWindowDC(hwnd, false, st.region)) {
    SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    ReleaseDC(hwnd, dc);
  }
}

}  // namespace

BOOL GetUpdateRect(HWND hwnd, LPRECT rect, BOOL erase) {
  if (!IsWindow(hwnd)) return FALSE;
  UpdateState st = Current(hwnd);
  if (rect) *rect = st.region.Empty() ? RECT{0, 0, 0, 0} : st.region.Box();
  EraseIfAsked(hwnd, erase);
  return st.region.Empty() ? FALSE : TRUE;
}

int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase) {
  auto r = ObjectTable::FindAs<RegionObject>(region, OBJ_REGION);
  if (!IsWindow(hwnd) || !r) return ERROR;
  UpdateState st = Current(hwnd);
  r->data = st.region;
  EraseIfAsked(hwnd, erase);
  return st.region.Kind();
}

BOOL UpdateWindow(HWND hwnd) {
  if (!IsWindow(hwnd)) return FALSE;
  if (WindowSystem::IsPaintPending(hwnd)) SendMessageW(hwnd, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, LPPAINTSTRUCT ps) {
  if (!ps || !IsWindow(hwnd)) {
    SetLastError(ps ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  *ps = PAINTSTRUCT{};
  const UpdateState st = Current(hwnd);
  // Validated before any message goes out, so an invalidation from a handler starts a new paint.
  Store(hwnd, UpdateState{});
  // Without WS_CLIPCHILDREN the window paints over its children: whatever of them lies in the update
  // region paints again after it, even a child that already painted (UpdateWindow, or a paint that
  // came first because the child's handle is older).
  if (!st.region.Empty() && !(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CLIPCHILDREN))
    ChangeChildren(hwnd, st.region, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  if (st.frame) SendMessageW(hwnd, WM_NCPAINT, 1, 0);
  HDC dc = paint::OpenWindowDC(hwnd, false, st.region);
  if (!dc) return nullptr;
  ps->hdc = dc;
  ps->rcPaint = st.region.Empty() ? RECT{0, 0, 0, 0} : st.region.Box();
  if (st.erase) ps->fErase = SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps || !ps->hdc) return FALSE;
  ReleaseDC(hwnd, ps->hdc);
  return TRUE;
}

namespace {

// DefWindowProc's WM_PAINT: an empty paint that validates and erases.
[[maybe_unused]] const bool kPaintHandlerInstalled = [] {
  WindowSystem::SetPaintHandler([](HWND hwnd) {
    PAINTSTRUCT ps;
    if (BeginPaint(hwnd, &ps)) EndPaint(hwnd, &ps);
  });
  return true;
}();

}  // namespace
