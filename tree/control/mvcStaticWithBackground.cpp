// The banner's painting: GDI fill, GDI+ text in the UI face at 10 points, bold.
#include "mvcStaticWithBackground.h"

#include "EstimateTreeServices.h"
#include "GetUiFontFace.h"

#include "ui/draw/CDC.h"
#include "ui/draw/CPaintDC.h"
#include "ui/draw/Gdiplus.h"

// Paints a centred bold title over a solid fill. WM_PAINT and WM_PRINTCLIENT both end in Draw,
// which uses the text and background held at that moment, and SetText repaints at once instead of
// waiting for the next paint message.
BEGIN_MESSAGE_MAP(mvcStaticWithBackground, CStatic)
  ON_WM_PAINT()
  ON_MESSAGE(WM_PRINTCLIENT, &mvcStaticWithBackground::OnPrintClient)
END_MESSAGE_MAP()

void mvcStaticWithBackground::SetText(const CString& text) {
  m_text = text;
  Invalidate();
  UpdateWindow();
}

void mvcStaticWithBackground::OnPaint() {
  CPaintDC dc(this);
  Draw(dc);
}

LRESULT mvcStaticWithBackground::OnPrintClient(WPARAM wParam, LPARAM) {
  if (wParam) Draw(*CDC::FromHandle(reinterpret_cast<HDC>(wParam)));
  return 0;
}

void mvcStaticWithBackground::Draw(CDC& dc) {
  // Opaque ARGB defaults, used when there is no draw item to ask.
  uint32_t background = 0xFFF7F7F7, text = 0xFF191919;
  if (std::shared_ptr<mvcDrawItemInterface> drawItem = GetDrawItem()) {
    background = drawItem->GetHostColor3();
    text = drawItem->GetHostColor1();
  }
  if (!m_background) return;
  CRect window;
  GetWindowRect(&window);
  // GetWindowRect answers in screen coordinates, so only the size is kept, moved to the origin.
  const CRect client(0, 0, window.Width(), window.Height());
  dc.FillSolidRect(&client, mvcColorRefFromArgb(background));
  Gdiplus::Graphics graphics(dc.GetSafeHdc());
  Gdiplus::FontFamily family(GetUiFontFace());
  Gdiplus::Font font(&family, 10, Gdiplus::FontStyleBold, Gdiplus::UnitPoint);
  const float height = font.GetHeight(graphics.GetDpiY());
  // Centres the line and cuts to a whole pixel: height 40 with a 17.5 font gives 11.25, so 11.
  const float y = static_cast<float>(static_cast<int>(window.Height() / 2 - height * 0.5f));
  Gdiplus::RectF layout(0, y, static_cast<float>(window.Width()), height);
  Gdiplus::StringFormat format;
  format.SetAlignment(Gdiplus::StringAlignmentCenter);
  Gdiplus::SolidBrush brush{Gdiplus::Color(text)};
  graphics.DrawString(m_text, m_text.GetLength(), &font, layout, &format, &brush);
}
