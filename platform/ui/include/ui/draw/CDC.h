// MFC's device-context wrapper. A CDC made with CreateCompatibleDC (or attached) deletes its DC with it;
// FromHandle gives a per-thread temporary that does not. FillSolidRect leaves the background colour set
// to the fill colour, as MFC's does.
#pragma once

#include "base/CString.h"
#include "base/Geometry.h"
#include "ui/draw/CBitmap.h"
#include "ui/draw/CBrush.h"
#include "ui/draw/CFont.h"
#include "ui/draw/CPen.h"
#include "ui/draw/CRgn.h"
#include "ui/draw/WinGdi.h"

// Holds one device-context handle and passes most calls straight to the GDI function of the same
// name. Pens, colours, origin and clip live in the DC itself, so two wrappers of one handle see
// the same state, and a change lasts until it is undone. Painting code therefore keeps what
// SelectObject or a setter returns and puts it back, or brackets its work with SaveDC and
// RestoreDC.
class PLATFORM_API CDC {
 public:
  CDC() = default;
  // Virtual because window and paint DCs give their handle back in another way: their destructors
  // run first and take it out with Detach, so this one must not find it again.
  virtual ~CDC();
  CDC(const CDC&) = delete;
  CDC& operator=(const CDC&) = delete;

  HDC m_hDC = nullptr;
  HDC m_hAttribDC = nullptr;

  // Lets a CDC stand wherever GDI wants an HDC; ownership stays with the wrapper, so the result
  // must not outlive it.
  operator HDC() const { return m_hDC; }
  // Reads a member, so a null CDC pointer has to be tested by the caller, as CImageList::Draw
  // does.
  HDC GetSafeHdc() const { return m_hDC; }
  static CDC* FromHandle(HDC hdc);
  BOOL Attach(HDC hdc);
  HDC Detach();
  BOOL CreateCompatibleDC(CDC* dc);
  BOOL DeleteDC();
  // The result is the level to hand to RestoreDC, 0 on failure. Two saves on a fresh DC give 1 and
  // 2; RestoreDC(1) then drops both, while RestoreDC(-1) undoes just the latest.
  int SaveDC() { return ::SaveDC(m_hDC); }
  BOOL RestoreDC(int saved) { return ::RestoreDC(m_hDC, saved); }
  int GetDeviceCaps(int index) const { return ::GetDeviceCaps(m_hDC, index); }

  // --- Objects ---
  CPen* SelectObject(CPen* pen);
  // Select the returned brush back before the new one's wrapper goes away, since that deletes a
  // handle the DC would still be using.
  CBrush* SelectObject(CBrush* brush);
  CFont* SelectObject(CFont* font);
  // GDI takes a bitmap in a memory DC only, and in one DC at a time.
  CBitmap* SelectObject(CBitmap* bitmap);
  // Gives a region kind, not a previous object: GDI clips with a copy, so the caller's region
  // stays free for reuse.
  int SelectObject(CRgn* region);
  CGdiObject* SelectObject(CGdiObject* object);
  // Works without wrappers: the previous handle comes back raw, for the caller to select again.
  HGDIOBJ SelectObject(HGDIOBJ object) { return ::SelectObject(m_hDC, object); }
  CGdiObject* SelectStockObject(int index);
  // Yields the wrapper that owns the pen on this thread, else a temporary one, or null if the DC
  // reports no pen. The caller must not delete the result.
  CPen* GetCurrentPen() const { return CPen::FromHandle(static_cast<HPEN>(::GetCurrentObject(m_hDC, OBJ_PEN))); }
  CBrush* GetCurrentBrush() const {
    return CBrush::FromHandle(static_cast<HBRUSH>(::GetCurrentObject(m_hDC, OBJ_BRUSH)));
  }
  CFont* GetCurrentFont() const { return CFont::FromHandle(static_cast<HFONT>(::GetCurrentObject(m_hDC, OBJ_FONT))); }
  CBitmap* GetCurrentBitmap() const {
    return CBitmap::FromHandle(static_cast<HBITMAP>(::GetCurrentObject(m_hDC, OBJ_BITMAP)));
  }

  // --- Attributes ---
  COLORREF SetTextColor(COLORREF color) { return ::SetTextColor(m_hDC, color); }
  COLORREF GetTextColor() const { return ::GetTextColor(m_hDC); }
  // Like the other attribute setters, returns the previous value so that it can be restored.
  COLORREF SetBkColor(COLORREF color) { return ::SetBkColor(m_hDC, color); }
  COLORREF GetBkColor() const { return ::GetBkColor(m_hDC); }
  int SetBkMode(int mode) { return ::SetBkMode(m_hDC, mode); }
  int GetBkMode() const { return ::GetBkMode(m_hDC); }
  int SetROP2(int mode) { return ::SetROP2(m_hDC, mode); }
  int GetROP2() const { return ::GetROP2(m_hDC); }
  CPoint SetViewportOrg(int x, int y);
  CPoint SetViewportOrg(POINT point) { return SetViewportOrg(point.x, point.y); }
  // Moves relative to the present origin: from (10, 20), an offset of (5, -5) leads to (15, 15).
  CPoint OffsetViewportOrg(int dx, int dy);
  CPoint GetViewportOrg() const;

  // --- Drawing ---
  CPoint MoveTo(int x, int y);
  CPoint MoveTo(POINT point) { return MoveTo(point.x, point.y); }
  // Draws from the current position and moves it, but leaves out the end pixel: with a thin pen,
  // (0, 0) to (5, 0) paints x 0 to 4.
  BOOL LineTo(int x, int y) { return ::LineTo(m_hDC, x, y); }
  BOOL LineTo(POINT point) { return ::LineTo(m_hDC, point.x, point.y); }
  // Neither closes the figure nor uses the current position; Polygon closes it and fills it with
  // the selected brush.
  BOOL Polyline(const POINT* points, int count) { return ::Polyline(m_hDC, points, count); }
  BOOL Polygon(const POINT* points, int count) { return ::Polygon(m_hDC, points, count); }
  // Outlines with the selected pen and fills with the selected brush. Right and bottom are
  // excluded, so 0, 0, 10, 10 covers pixels 0 to 9.
  BOOL Rectangle(int l, int t, int r, int b) { return ::Rectangle(m_hDC, l, t, r, b); }
  BOOL Rectangle(LPCRECT rect) { return ::Rectangle(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
  BOOL Ellipse(int l, int t, int r, int b) { return ::Ellipse(m_hDC, l, t, r, b); }
  BOOL Ellipse(LPCRECT rect) { return ::Ellipse(m_hDC, rect->left, rect->top, rect->right, rect->bottom); }
  BOOL RoundRect(int l, int t, int r, int b, int w, int h) { return ::RoundRect(m_hDC, l, t, r, b, w, h); }
  BOOL RoundRect(LPCRECT rect, POINT corner) {
    return ::RoundRect(m_hDC, rect->left, rect->top, rect->right, rect->bottom, corner.x, corner.y);
  }
  // Uses the brush given, not the selected one. The null test is needed because the conversion to
  // HBRUSH dereferences the pointer.
  void FillRect(LPCRECT rect, CBrush* brush) { ::FillRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void FrameRect(LPCRECT rect, CBrush* brush) { ::FrameRect(m_hDC, rect, brush ? static_cast<HBRUSH>(*brush) : nullptr); }
  void InvertRect(LPCRECT rect) { ::InvertRect(m_hDC, rect); }
  // Drawn by XOR, so a second call with the same rectangle erases the first.
  void DrawFocusRect(LPCRECT rect) { ::DrawFocusRect(m_hDC, rect); }
  void FillSolidRect(LPCRECT rect, COLORREF color);
  void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
  void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
  void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
  COLORREF SetPixel(int x, int y, COLORREF color) { return ::SetPixel(m_hDC, x, y, color); }
  COLORREF SetPixel(POINT point, COLORREF color) { return ::SetPixel(m_hDC, point.x, point.y, color); }
  COLORREF GetPixel(int x, int y) const { return ::GetPixel(m_hDC, x, y); }
  COLORREF GetPixel(POINT point) const { return ::GetPixel(m_hDC, point.x, point.y); }
  // A null source suits raster operations that read none, such as PATCOPY or BLACKNESS.
  BOOL BitBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, DWORD rop) {
    return ::BitBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, rop);
  }
  BOOL StretchBlt(int x, int y, int width, int height, CDC* source, int sx, int sy, int sw, int sh, DWORD rop) {
    return ::StretchBlt(m_hDC, x, y, width, height, source ? source->m_hDC : nullptr, sx, sy, sw, sh, rop);
  }
  BOOL PatBlt(int x, int y, int width, int height, DWORD rop) { return ::PatBlt(m_hDC, x, y, width, height, rop); }
  BOOL DrawIcon(int x, int y, HICON icon) { return ::DrawIcon(m_hDC, x, y, icon); }
  BOOL DrawIcon(POINT point, HICON icon) { return ::DrawIcon(m_hDC, point.x, point.y, icon); }

  // --- Regions and clipping ---
  BOOL FillRgn(CRgn* region, CBrush* brush) { return ::FillRgn(m_hDC, *region, *brush); }
  // Region and brush are both dereferenced here, as in FillRgn, so neither may be null, unlike the
  // brush of FillRect.
  BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height) {
    return ::FrameRgn(m_hDC, *region, *brush, width, height);
  }
  // A null region removes the clip altogether.
  int SelectClipRgn(CRgn* region) { return ::SelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr); }
  int SelectClipRgn(CRgn* region, int mode) {
    return ::ExtSelectClipRgn(m_hDC, region ? static_cast<HRGN>(*region) : nullptr, mode);
  }
  // Can only narrow the clip; to widen it again, restore a saved DC or select another region.
  int IntersectClipRect(int l, int t, int r, int b) { return ::IntersectClipRect(m_hDC, l, t, r, b); }
  int IntersectClipRect(LPCRECT rect) { return IntersectClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int ExcludeClipRect(int l, int t, int r, int b) { return ::ExcludeClipRect(m_hDC, l, t, r, b); }
  int ExcludeClipRect(LPCRECT rect) { return ExcludeClipRect(rect->left, rect->top, rect->right, rect->bottom); }
  int GetClipBox(LPRECT rect) const { return ::GetClipBox(m_hDC, rect); }

  // --- Text ---
  int DrawText(const CString& text, LPRECT rect, UINT format) {
    return ::DrawTextW(m_hDC, text.GetString(), text.GetLength(), rect, format);
  }
  // A count of -1 means NUL-terminated text. With DT_CALCRECT nothing is drawn and the rectangle
  // is resized to fit instead.
  int DrawText(LPCWSTR text, int count, LPRECT rect, UINT format) { return ::DrawTextW(m_hDC, text, count, rect, format); }
  BOOL TextOut(int x, int y, LPCWSTR text, int count) { return ::TextOutW(m_hDC, x, y, text, count); }
  BOOL TextOut(int x, int y, const CString& text) { return ::TextOutW(m_hDC, x, y, text.GetString(), text.GetLength()); }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCWSTR text, UINT count, const INT* dx) {
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text, count, dx);
  }
  BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const INT* dx) {
    return ::ExtTextOutW(m_hDC, x, y, options, rect, text.GetString(), static_cast<UINT>(text.GetLength()), dx);
  }
  CSize GetTextExtent(LPCWSTR text, int count) const;
  // Measures with the font now selected, so select the font before asking.
  CSize GetTextExtent(const CString& text) const { return GetTextExtent(text.GetString(), text.GetLength()); }
  BOOL GetTextMetrics(LPTEXTMETRICW metrics) const { return ::GetTextMetricsW(m_hDC, metrics); }

 private:
  // Starts false, so a CDC built directly counts as an owner; CGdiObject uses a flag of the same
  // name to mark wrappers of borrowed handles.
  bool temporary_ = false;
};
