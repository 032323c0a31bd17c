// The recording option of a DC and the MFC CDC helpers whose paint it checks.
#include <gtest/gtest.h>

#include "DrawTestSupport.h"
#include "ui/draw/CDC.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/Gdiplus.h"

using drawtest::FixedAdvance;
using drawtest::MemoryCanvas;
using mrv::ui::DrawRecording;

namespace {

// A small owner-drawn row: background, frame, caption in a named font, a separator line, an icon.
void PaintRow(CDC& dc, const CRect& row) {
  // This also leaves the DC's background colour set to white.
  dc.FillSolidRect(row, RGB(255, 255, 255));
  // Draws its four edges as four solid fills, so with the background a recording lists five
  // FillSolidRect calls before the text.
  dc.Draw3dRect(row, RGB(160, 160, 160), RGB(255, 255, 255));
  CFont font;
  font.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, CLEARTYPE_QUALITY, 0, u"Segoe UI");
  CFont* old = dc.SelectObject(&font);
  dc.SetTextColor(RGB(0, 0, 128));
  // Keeps the text from filling its own background, so only the glyphs are painted over the row.
  dc.SetBkMode(TRANSPARENT);
  CRect text(row.left + 20, row.top, row.right, row.bottom);
  dc.DrawText(CString(u"Milling"), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  CPen pen(PS_SOLID, 1, RGB(200, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  // Only sets the start point. The line runs on the last row inside the rectangle, since bottom is
  // exclusive.
  dc.MoveTo(row.left, row.bottom - 1);
  dc.LineTo(row.right, row.bottom - 1);
  // Pen and font are locals that delete their handles on return, so the DC must get its old
  // objects back first.
  dc.SelectObject(oldPen);
  dc.SelectObject(old);
}

}  // namespace

TEST(DrawRecording, ListsTheCallsOfAPaint) {
  FixedAdvance fixed;
  MemoryCanvas canvas(120, 40);
  CDC* dc = CDC::FromHandle(canvas.dc);
  DrawRecording::Start(canvas.dc);
  // Set after the recording starts, yet it adds no entry of its own; it shows only in the recorded
  // coordinates.
  dc->SetViewportOrg(0, 10);
  PaintRow(*dc, CRect(0, 0, 100, 20));
  EXPECT_EQ(DrawRecording::Ops(canvas.dc),
            "FillSolidRect\nFillSolidRect\nFillSolidRect\nFillSolidRect\nFillSolidRect\nDrawText\nLineTo\n");
  auto calls = DrawRecording::Calls(canvas.dc);
  ASSERT_EQ(calls.size(), 7u);
  EXPECT_EQ(calls[0].rect.top, 10) << "device coordinates";
  EXPECT_EQ(calls[0].color, RGB(255, 255, 255));
  // Call 1 is the first edge, in the top-left colour, and call 4 the last, in the bottom-right
  // one.
  EXPECT_EQ(calls[1].color, RGB(160, 160, 160));
  EXPECT_EQ(calls[4].color, RGB(255, 255, 255));
  const auto& text = calls[5];
  EXPECT_EQ(text.text, u"Milling");
  EXPECT_EQ(text.color, RGB(0, 0, 128));
  EXPECT_EQ(text.fontFace, u"Segoe UI");
  EXPECT_EQ(text.fontWeight, FW_BOLD);
  EXPECT_EQ(text.bkMode, TRANSPARENT);
  EXPECT_EQ(text.flags, UINT(DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX));
  EXPECT_EQ(text.rect.left, 20);
  EXPECT_EQ(calls[6].color, RGB(200, 0, 0));
  // The row ends at 20, so the line is at 19, and the origin adds 10: 19 + 10 = 29. GetPixel below
  // takes the logical 19, because the origin is still in force.
  EXPECT_EQ(calls[6].rect.bottom, 29);
  // The pixels were drawn as well: the bottom line is red.
  EXPECT_EQ(GetPixel(canvas.dc, 50, 19), RGB(200, 0, 0));
  DrawRecording::Stop(canvas.dc);
  EXPECT_FALSE(DrawRecording::IsRecording(canvas.dc));
}

TEST(DrawRecording, GraphicsCallsOnADCAreRecordedWithTheirArgb) {
  MemoryCanvas canvas(50, 50);
  DrawRecording::Start(canvas.dc);
  HRGN clip = CreateRectRgn(0, 0, 25, 50);
  SelectClipRgn(canvas.dc, clip);
  DeleteObject(clip);
  {
    // The inner block ends the Graphics before the recording and the pixels are read.
    Gdiplus::Graphics g(canvas.dc);
    Gdiplus::SolidBrush brush(Gdiplus::Color(0xC8, 0, 0, 255));
    EXPECT_EQ(g.FillRectangle(&brush, 0, 0, 50, 50), Gdiplus::Ok);
  }
  auto calls = DrawRecording::Calls(canvas.dc);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].op, "FillRectangle");
  // Alpha first, then red, green and blue: here the colour is an ARGB value and not a COLORREF as
  // with the GDI calls.
  EXPECT_EQ(calls[0].color, 0xC80000FFu);
  EXPECT_TRUE(calls[0].clipped);
  EXPECT_EQ(calls[0].clipBox.right, 25);
  // Blended over white, inside the clip only.
  COLORREF inside = GetPixel(canvas.dc, 10, 10);
  // Alpha 0xC8 is 200 of 255, so about 55 of the white's red is left. Blue is 255 in both colours
  // and stays so.
  EXPECT_LT(GetRValue(inside), 100);
  EXPECT_EQ(GetBValue(inside), 255);
  // The clip ends at x = 25, so GetPixel gives no colour at 30.
  EXPECT_EQ(GetPixel(canvas.dc, 30, 10), CLR_INVALID);
}

TEST(CDC, FillSolidRectLeavesTheBackgroundColourSet) {
  MemoryCanvas canvas(10, 10);
  CDC* dc = CDC::FromHandle(canvas.dc);
  EXPECT_EQ(CDC::FromHandle(canvas.dc), dc) << "one temporary per handle";
  // The arguments are position and size, so the fill covers 1 to 3 on both axes and (4, 4) stays
  // white.
  dc->FillSolidRect(1, 1, 3, 3, RGB(7, 8, 9));
  EXPECT_EQ(dc->GetBkColor(), RGB(7, 8, 9));
  EXPECT_EQ(dc->GetPixel(3, 3), RGB(7, 8, 9));
  EXPECT_EQ(dc->GetPixel(4, 4), RGB(255, 255, 255));
  // The top and left edges stop one pixel short, so the corners at (9, 5) and (5, 9) take the
  // second colour; only (5, 5) is a corner in the first.
  dc->Draw3dRect(CRect(5, 5, 10, 10), RGB(1, 1, 1), RGB(2, 2, 2));
  EXPECT_EQ(dc->GetPixel(5, 5), RGB(1, 1, 1));
  EXPECT_EQ(dc->GetPixel(9, 9), RGB(2, 2, 2));
  EXPECT_EQ(dc->GetPixel(9, 5), RGB(2, 2, 2));
  EXPECT_EQ(dc->GetPixel(5, 9), RGB(2, 2, 2));
  EXPECT_EQ(dc->GetPixel(7, 7), RGB(255, 255, 255));
}

TEST(CDC, OwnedWrappersDeleteTheirHandlesTemporariesDoNot) {
  // Plain handles kept outside the block, so they can be checked after the wrappers that own them
  // are gone.
  HBITMAP bitmap;
  HDC handle;
  {
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(nullptr));
    handle = mem.GetSafeHdc();
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&mem, 8, 8));
    // Copies out the handle only; the wrapper still owns the bitmap.
    bitmap = bmp;
    CBitmap* old = mem.SelectObject(&bmp);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(CBitmap::FromHandle(bitmap), &bmp) << "the owner answers for its handle";
    CBrush brush(RGB(3, 4, 5));
    mem.FillRect(CRect(0, 0, 8, 8), &brush);
    EXPECT_EQ(mem.GetPixel(7, 7), RGB(3, 4, 5));
    CSize extent = mem.GetTextExtent(CString(u""));
    EXPECT_EQ(extent.cx, 0);
    // The bitmap must leave the DC before the block ends, because bmp was declared after mem and
    // is destroyed first.
    mem.SelectObject(old);
  }
  EXPECT_EQ(GetObjectType(bitmap), 0u);
  EXPECT_EQ(GetObjectType(handle), 0u);
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  // A wrapper from FromHandle does not own the pen, so the test deletes the handle itself.
  CPen* temp = CPen::FromHandle(pen);
  EXPECT_EQ(temp->m_hObject, pen);
  EXPECT_EQ(GetObjectType(pen), DWORD(OBJ_PEN));
  DeleteObject(pen);
}
