// The plain framed panel the editor's small material dialogs paint behind their controls.
#include "mtePanelPaint.h"

#include "ui/WinUser.h"
#include "ui/mfc/CWnd.h"
#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/CPen.h"

// Draws fill and frame on one target, the memory DC or, if that or its bitmap cannot be made, the
// paint DC itself.
void mtePaintFramedPanel(CWnd& window, COLORREF panelColor) {
  CPaintDC dc(&window);
  CRect client;
  window.GetClientRect(&client);
  CDC memory;
  CBitmap bitmap;
  CDC* target = &dc;
  CBitmap* old = nullptr;
  const bool buffered =
      memory.CreateCompatibleDC(&dc) && bitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
  if (buffered) {
    old = memory.SelectObject(&bitmap);
    target = &memory;
  }
  target->FillSolidRect(&client, panelColor);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = target->SelectObject(&pen);
  // Rectangle fills with the current brush, so the null brush keeps the panel colour inside the
  // frame.
  target->SelectObject(::GetStockObject(NULL_BRUSH));
  target->Rectangle(&client);
  target->SelectObject(oldPen);
  if (buffered) {
    dc.BitBlt(0, 0, client.Width(), client.Height(), &memory, 0, 0, SRCCOPY);
    // The bitmap is destroyed before the memory DC, so it must be deselected first.
    memory.SelectObject(old);
  }
}
