// The owner-drawn pop-up menu with a picture column (the main window's save menu) and the pages' picture control.
#include "mteOwnerDrawMenu.h"

#include <algorithm>

#include "ui/WinUser.h"
#include "ui/draw/Paint.h"
#include "ui/draw/WinGdi.h"

namespace Weldment {

namespace {

// Draws a pop-up menu whose items show a picture beside a text, and a static control that shows
// one picture. The menu owns its item data objects. Measure must run after the items are added and
// again when they change, because MeasureItem and DrawItem read only the size it stored. DrawItem
// gets its object back from the itemData pointer, so the object must live as long as the menu
// entry that carries it.
bool HasBitmap(const std::unique_ptr<Gdiplus::Image>& image) { return image && image->GetLastStatus() == Gdiplus::Ok; }

void FillBand(Gdiplus::Graphics& graphics, int x, int y, int width, int height, Gdiplus::Color top,
              Gdiplus::Color bottom) {
  if (width <= 0 || height <= 0) return;
  // The gradient is one row taller than the filled area, which keeps the last row from wrapping
  // round to the first colour.
  Gdiplus::LinearGradientBrush brush(Gdiplus::Rect(x, y, width, height + 1), top, bottom,
                                     Gdiplus::LinearGradientModeVertical);
  graphics.FillRectangle(&brush, x, y, width, height);
}

}  // namespace

mteOwnerDrawMenuItemdata::mteOwnerDrawMenuItemdata(const CString& text, HFONT font, Gdiplus::Image* image)
    : m_text(text), m_font(font), m_image(image) {}

mteOwnerDrawMenuItemdata::~mteOwnerDrawMenuItemdata() {
  // The font dies with its item, so two items must not be given the same font handle.
  if (m_font) ::DeleteObject(m_font);
}

mteOwnerDrawMenu::~mteOwnerDrawMenu() {
  for (mteOwnerDrawMenuItemdata* item : m_items) delete item;
}

// The same object must not be added twice, since the destructor deletes each pointer in the list.
void mteOwnerDrawMenu::AddItem(mteOwnerDrawMenuItemdata* item) {
  if (item) m_items.push_back(item);
}

void mteOwnerDrawMenu::RemoveItem(const CString& text) {
  // Only the item data goes. A menu entry that still carries this pointer as its itemData must be
  // removed too, or DrawItem would read a deleted object.
  auto it = std::find_if(m_items.begin(), m_items.end(),
                         [&](mteOwnerDrawMenuItemdata* item) { return item->m_text.CompareNoCase(text) == 0; });
  if (it == m_items.end()) return;
  delete *it;
  m_items.erase(it);
}

// Computes one size for the whole menu from the widest picture, the tallest picture and the text
// with the most characters.
void mteOwnerDrawMenu::Measure() {
  int imageWidth = 0;
  int imageHeight = 0;
  const CString* longest = nullptr;
  for (mteOwnerDrawMenuItemdata* item : m_items) {
    if (HasBitmap(item->m_image)) {
      imageWidth = std::max(imageWidth, static_cast<int>(item->m_image->GetWidth()));
      imageHeight = std::max(imageHeight, static_cast<int>(item->m_image->GetHeight()));
    }
    if (!longest || item->m_text.GetLength() > longest->GetLength()) longest = &item->m_text;
  }
  HFONT font = m_items.empty() ? nullptr : m_items.front()->m_font;
  int textWidth = 0;
  // Without a live owner window there is no device context to measure with, so the text width
  // stays 0 and only the pictures count.
  if (m_owner && m_owner->m_hWnd && ::IsWindow(m_owner->m_hWnd) && font && longest) {
    if (HDC dc = ::GetDC(m_owner->m_hWnd)) {
      // The previous font is put back before the context is released, because the item's font must
      // not stay selected when its owner deletes it.
      HGDIOBJ previous = ::SelectObject(dc, font);
      SIZE extent{};
      ::GetTextExtentPoint32W(dc, *longest, longest->GetLength(), &extent);
      textWidth = extent.cx;
      ::SelectObject(dc, previous);
      ::ReleaseDC(m_owner->m_hWnd, dc);
    }
  }
  // The 4 leaves 2 pixels on either side of the picture: a text 90 wide with a 16 x 16 picture
  // gives an item of 110 x 20.
  m_itemWidth = textWidth + imageWidth + 4;
  m_itemHeight = imageHeight + 4;
}

void mteOwnerDrawMenu::MeasureItem(LPMEASUREITEMSTRUCT measureItem) {
  if (!measureItem || !measureItem->itemData) return;
  measureItem->itemWidth = static_cast<UINT>(m_itemWidth);
  measureItem->itemHeight = static_cast<UINT>(m_itemHeight);
}

void mteOwnerDrawMenu::DrawItem(LPDRAWITEMSTRUCT drawItem) {
  if (!drawItem || !drawItem->hDC) return;
  auto* item = reinterpret_cast<mteOwnerDrawMenuItemdata*>(drawItem->itemData);
  // An item without a usable picture or without a font is not drawn at all, not even its text.
  if (!item || !HasBitmap(item->m_image) || !item->m_font) return;
  const RECT r = drawItem->rcItem;
  const int imageWidth = static_cast<int>(item->m_image->GetWidth());
  const int imageHeight = static_cast<int>(item->m_image->GetHeight());
  {
    // The enclosing block ends the GDI+ object before the plain GDI calls further down use the
    // same device context.
    Gdiplus::Graphics graphics(drawItem->hDC);
    Gdiplus::SolidBrush ground(Gdiplus::Color(0xFFF1F1F6));
    graphics.FillRectangle(&ground, static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(r.right - r.left),
                           static_cast<INT>(r.bottom - r.top));
    Gdiplus::SolidBrush column(Gdiplus::Color(0xFFE3E4E8));
    // With a 16-pixel picture the item height is 20, so the column is 22 wide, the line stands at
    // 20 and the picture fills 2 to 17.
    graphics.FillRectangle(&column, static_cast<INT>(r.left), static_cast<INT>(r.top), m_itemHeight + 2, imageHeight + 4);
    Gdiplus::SolidBrush line(Gdiplus::Color(0xFFA0A0A0));
    graphics.FillRectangle(&line, static_cast<INT>(r.left) + m_itemHeight, static_cast<INT>(r.top), 1, imageHeight + 4);
    const bool selected = (drawItem->itemState & ODS_SELECTED) != 0;
    // A change of focus alone does not paint the highlight.
    if (selected && (drawItem->itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
      const int width = static_cast<int>(r.right - r.left);
      Gdiplus::SolidBrush rule(Gdiplus::Color(0xFFDCDDE7));
      graphics.FillRectangle(&rule, static_cast<INT>(r.left), static_cast<INT>(r.top) + 1, width, 1);
      // The two bands share one row. For an item height of 20 each band has 9 rows: the first
      // covers rows 2 to 10, the second 10 to 18, and the lower rule is then drawn over row 18.
      const int band = (m_itemHeight - 4) / 2 + 1;
      const int first = static_cast<int>(r.top) + 2;
      FillBand(graphics, r.left, first, width, band, Gdiplus::Color(0x7DFDFDFD), Gdiplus::Color(0x7DDCDDE7));
      FillBand(graphics, r.left, first + band - 1, width, band, Gdiplus::Color(0x7DDCDDE7), Gdiplus::Color(0x7DFDFDFD));
      graphics.FillRectangle(&rule, static_cast<INT>(r.left), static_cast<INT>(r.bottom) - 2, width, 1);
    }
    // Drawn after the half-transparent bands, so the highlight does not tint the picture.
    graphics.DrawImage(item->m_image.get(), static_cast<INT>(r.left) + 2, static_cast<INT>(r.top) + 2, imageWidth,
                       imageHeight);
  }
  const bool whole = (drawItem->itemAction & ODA_DRAWENTIRE) != 0;
  RECT text = r;
  // Beside a 16-pixel picture the text starts at 26 in a full draw and at 23 in a redraw for
  // selection or focus.
  text.left = r.left + imageWidth + (whole ? 10 : 7);
  text.top = r.top + (whole ? 8 : 5);
  HGDIOBJ previous = ::SelectObject(drawItem->hDC, item->m_font);
  // Keeps the highlight visible behind the letters; the old mode is restored because the context
  // belongs to the caller.
  const int mode = ::SetBkMode(drawItem->hDC, TRANSPARENT);
  ::DrawTextW(drawItem->hDC, item->m_text, item->m_text.GetLength(), &text, DT_VCENTER | DT_EXPANDTABS | DT_EDITCONTROL);
  ::SetBkMode(drawItem->hDC, mode);
  ::SelectObject(drawItem->hDC, previous);
}

// The picture is drawn to the window's client size, so the size given here is not kept.
mtePicture::mtePicture(HINSTANCE /*languageModule*/, HINSTANCE /*libraryModule*/, Gdiplus::Image* image,
                       int /*width*/, int /*height*/) {
  // The shared pointer takes ownership, so the caller must not delete the image.
  if (image) m_image.reset(image);
}

void mtePicture::iPaint(HDC target) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left;
  const int height = client.bottom - client.top;
  if (width <= 0 || height <= 0) return;
  // Ground and picture are composed in memory and copied in one step, so the white fill never
  // shows on its own.
  HDC memory = ::CreateCompatibleDC(target);
  HBITMAP bitmap = ::CreateCompatibleBitmap(target, width, height);
  HGDIOBJ previous = ::SelectObject(memory, bitmap);
  {
    Gdiplus::Graphics graphics(memory);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFF));
    graphics.FillRectangle(&white, 0, 0, width, height);
    // The picture keeps its own pixel size from the top left corner. What is larger than the
    // client area is cut off, and what it leaves free stays white.
    if (m_image && m_image->GetLastStatus() == Gdiplus::Ok)
      graphics.DrawImage(m_image.get(), 0, 0, static_cast<INT>(m_image->GetWidth()),
                         static_cast<INT>(m_image->GetHeight()));
  }
  ::BitBlt(target, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(memory);
}

LRESULT mtePicture::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      iPaint(dc);
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    // The caller supplies the context here, so BeginPaint and EndPaint must not be used.
    case WM_PRINTCLIENT: iPaint(reinterpret_cast<HDC>(wParam)); return 0;
    // Reports the background as erased, since iPaint covers the whole client area and an erase
    // before it would flicker.
    case WM_ERASEBKGND: return 1;
    default: return CStatic::WindowProc(message, wParam, lParam);
  }
}

}  // namespace Weldment
