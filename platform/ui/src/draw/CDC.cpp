// MFC's CDC: ownership of the DC, selection through wrappers, and the MFC helpers built on GDI calls.
#include "ui/draw/CDC.h"

#include <unordered_map>

namespace {

// Wraps device context handles in CDC objects and passes selection, origin and drawing on to the
// GDI calls. Two maps per thread tie a handle to its wrapper: one for wrappers that attached the
// handle, one for temporaries made on demand by FromHandle. Attach and Detach keep the first map
// in step, so a DC should be detached on the thread that attached it.
std::unordered_map<HDC, std::unique_ptr<CDC>>& Temporaries() {
  thread_local std::unordered_map<HDC, std::unique_ptr<CDC>> temps;
  return temps;
}

std::unordered_map<HDC, CDC*>& Owners() {
  thread_local std::unordered_map<HDC, CDC*> owners;
  return owners;
}

}  // namespace

// A temporary only borrows its handle and leaves the DC alone. For an owner, Detach clears the map
// entry before the DC itself is deleted.
CDC::~CDC() {
  if (temporary_) return;
  if (m_hDC) ::DeleteDC(Detach());
}

CDC* CDC::FromHandle(HDC hdc) {
  if (!hdc) return nullptr;
  auto owner = Owners().find(hdc);
  if (owner != Owners().end()) return owner->second;
  // The map holds the wrapper by unique_ptr, so a pointer handed out earlier stays good when the
  // map grows, and asking again for the same handle gives the same wrapper.
  auto& slot = Temporaries()[hdc];
  if (!slot) {
    slot = std::make_unique<CDC>();
    // Set directly and not through Attach, which would enter the temporary as an owner.
    slot->m_hDC = slot->m_hAttribDC = hdc;
    slot->temporary_ = true;
  }
  return slot.get();
}

BOOL CDC::Attach(HDC hdc) {
  // A null handle fails here, so a failed create call can be passed straight in.
  if (!hdc || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = hdc;
  Owners()[hdc] = this;
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) {
    auto it = Owners().find(h);
    // Another wrapper may have attached the same handle since; its entry must stay.
    if (it != Owners().end() && it->second == this) Owners().erase(it);
  }
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::CreateCompatibleDC(CDC* dc) { return Attach(::CreateCompatibleDC(dc ? dc->m_hDC : nullptr)); }

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

// The result wraps the pen that was selected before, for the caller to put back later. A null pen
// selects nothing. The brush, font and bitmap overloads work the same way.
CPen* CDC::SelectObject(CPen* pen) {
  return CPen::FromHandle(static_cast<HPEN>(::SelectObject(m_hDC, pen ? pen->m_hObject : nullptr)));
}
CBrush* CDC::SelectObject(CBrush* brush) {
  return CBrush::FromHandle(static_cast<HBRUSH>(::SelectObject(m_hDC, brush ? brush->m_hObject : nullptr)));
}
CFont* CDC::SelectObject(CFont* font) {
  return CFont::FromHandle(static_cast<HFONT>(::SelectObject(m_hDC, font ? font->m_hObject : nullptr)));
}
CBitmap* CDC::SelectObject(CBitmap* bitmap) {
  return CBitmap::FromHandle(static_cast<HBITMAP>(::SelectObject(m_hDC, bitmap ? bitmap->m_hObject : nullptr)));
}
// Returns the kind of the clip region, not a former object.
int CDC::SelectObject(CRgn* region) { return SelectClipRgn(region); }
CGdiObject* CDC::SelectObject(CGdiObject* object) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, object ? object->m_hObject : nullptr));
}
CGdiObject* CDC::SelectStockObject(int index) {
  return CGdiObject::FromHandle(::SelectObject(m_hDC, ::GetStockObject(index)));
}

CPoint CDC::SetViewportOrg(int x, int y) {
  // Starts at zero, so a failed call answers (0, 0).
  POINT old{0, 0};
  ::SetViewportOrgEx(m_hDC, x, y, &old);
  return CPoint(old);
}
CPoint CDC::OffsetViewportOrg(int dx, int dy) {
  POINT old{0, 0};
  ::OffsetViewportOrgEx(m_hDC, dx, dy, &old);
  return CPoint(old);
}
CPoint CDC::GetViewportOrg() const {
  POINT p{0, 0};
  ::GetViewportOrgEx(m_hDC, &p);
  return CPoint(p);
}

CPoint CDC::MoveTo(int x, int y) {
  POINT old{0, 0};
  ::MoveToEx(m_hDC, x, y, &old);
  return CPoint(old);
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color) {
  ::SetBkColor(m_hDC, color);
  ::ExtTextOutW(m_hDC, 0, 0, ETO_OPAQUE, rect, nullptr, 0, nullptr);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color) {
  RECT r{x, y, x + cx, y + cy};
  FillSolidRect(&r, color);
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight) {
  Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

// The top and left strips stop one pixel short, which leaves the top right and bottom left corners
// to bottomRight. The other two strips are given a size of -1 from the outer edge: with x 10 and
// cx 5 the right strip runs from 15 back to 14.
void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx, y, -1, cy, bottomRight);
  FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

CSize CDC::GetTextExtent(LPCWSTR text, int count) const {
  SIZE s{0, 0};
  ::GetTextExtentPoint32W(m_hAttribDC ? m_hAttribDC : m_hDC, text, count, &s);
  return CSize(s);
}
