// GDI device contexts: objects and selection, shapes and pixels, raster operations, blits, regions and
// clipping, saved states.
#include <gtest/gtest.h>

#include <vector>

#include "DrawTestSupport.h"
#include "ui/WinUser.h"
#include "ui/WindowSystem.h"
#include "ui/draw/DrawRecording.h"
#include "ui/draw/SolidFills.h"

using drawtest::MemoryCanvas;

namespace {

// Exercises GDI device contexts on small memory canvases and reads the result back, by single
// pixels or by comparing whole bitmaps through Snapshot. Snapshot copies the pixels as 32-bit
// values, row after row, so pixel (x, y) is at y * width + x. Tests that select their own pens and
// brushes put the previous ones back before deleting them, except where deletion while selected is
// what they check. The DPI is shared state, and the test that changes it sets 96 again for those
// that follow.
std::vector<uint32_t> Snapshot(HBITMAP bitmap) {
  BITMAP bm{};
  GetObjectW(bitmap, sizeof bm, &bm);
  std::vector<uint32_t> px(size_t(bm.bmWidth) * bm.bmHeight);
  GetBitmapBits(bitmap, LONG(px.size() * 4), px.data());
  return px;
}

}  // namespace

TEST(SelectObject, ReturnsThePreviousObjectOfEachKind) {
  MemoryCanvas canvas(10, 10);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(canvas.dc, pen);
  // A fresh DC starts with stock objects, so the first selection of each kind returns the stock
  // one: black pen, white brush, system font.
  EXPECT_EQ(oldPen, GetStockObject(BLACK_PEN));
  // Selecting the old pen back returns ours and frees it from the DC, so it can be deleted below.
  EXPECT_EQ(SelectObject(canvas.dc, oldPen), pen);
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  EXPECT_EQ(SelectObject(canvas.dc, brush), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_BRUSH), brush);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(SelectObject(canvas.dc, font), GetStockObject(SYSTEM_FONT));
  // Only the brush is exchanged here; the font selected in between does not disturb it, because
  // each kind has its own slot.
  EXPECT_EQ(SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH)), brush);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(brush));
  // Type 0 means the handle no longer names an object.
  EXPECT_EQ(GetObjectType(pen), 0u);
  EXPECT_EQ(SelectObject(canvas.dc, pen), nullptr) << "a deleted handle is refused";
  // A bitmap lives in one memory DC at a time.
  HDC other = CreateCompatibleDC(nullptr);
  // The canvas still has this bitmap selected, so the second DC must refuse it.
  EXPECT_EQ(SelectObject(other, canvas.bitmap), nullptr);
  DeleteDC(other);
}

TEST(DeleteObject, ObjectStillSelectedKeepsDrawing) {
  MemoryCanvas canvas(10, 10);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  HGDIOBJ old = SelectObject(canvas.dc, brush);
  // The delete reports success although the DC still has the brush, and the fill below must still
  // come out blue.
  EXPECT_TRUE(DeleteObject(brush));
  // With no pen, whatever Rectangle paints comes from the deleted brush.
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  EXPECT_TRUE(Rectangle(canvas.dc, 0, 0, 5, 5));
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(0, 0, 255));
  SelectObject(canvas.dc, old);
}

TEST(CreateCompatibleBitmap, ABitmapMadeAfterADeletedOneOfItsSizeStartsBlack) {
  // Large enough for the pixels of a deleted bitmap to be kept for the next one.
  for (int round = 0; round < 2; ++round) {
    // Each round leaves behind a white bitmap of the size asked for below.
    MemoryCanvas canvas(200, 120, RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 199, 119), RGB(255, 255, 255));
  }
  HDC dc = CreateCompatibleDC(nullptr);
  // Same size as the white ones just dropped, so pixels reused without clearing would show as
  // white in the first or last corner.
  HBITMAP fresh = CreateCompatibleBitmap(dc, 200, 120);
  HGDIOBJ old = SelectObject(dc, fresh);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 199, 119), RGB(0, 0, 0));
  SelectObject(dc, old);
  DeleteObject(fresh);
  DeleteDC(dc);
}

TEST(Rectangle, PenOutlinesAndBrushFillsWithinTheEdges) {
  MemoryCanvas canvas(20, 20);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
  HGDIOBJ oldPen = SelectObject(canvas.dc, pen), oldBrush = SelectObject(canvas.dc, brush);
  // Covers pixels 2 to 7 on both axes: the pen takes the outer ring at 2 and 7, the brush fills 3
  // to 6.
  Rectangle(canvas.dc, 2, 2, 8, 8);
  EXPECT_EQ(GetPixel(canvas.dc, 2, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 7, 7), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 8, 8), RGB(255, 255, 255)) << "right and bottom edges excluded";
  EXPECT_EQ(GetPixel(canvas.dc, 4, 4), RGB(0, 255, 0));
  // Without a pen the filled area is one pixel smaller.
  SelectObject(canvas.dc, GetStockObject(NULL_PEN));
  // The filled pixels are 10 to 13; 14, where the pen would have drawn, stays white.
  Rectangle(canvas.dc, 10, 10, 15, 15);
  EXPECT_EQ(GetPixel(canvas.dc, 13, 13), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 14, 14), RGB(255, 255, 255));
  SelectObject(canvas.dc, oldPen);
  SelectObject(canvas.dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(SetROP2, XorDrawnTwiceRestoresEveryPixel) {
  MemoryCanvas canvas(40, 30, RGB(12, 200, 77));
  // Something under the rubber band.
  HBRUSH brush = CreateSolidBrush(RGB(90, 10, 240));
  RECT r{5, 5, 25, 20};
  FillRect(canvas.dc, &r, brush);
  DeleteObject(brush);
  // Taken after the filled block is in place, so that the band crosses two different background
  // colours.
  auto before = Snapshot(canvas.bitmap);
  LOGBRUSH lb{BS_SOLID, RGB(109, 109, 109), 0};
  HPEN dotted = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &lb, 0, nullptr);
  ASSERT_NE(dotted, nullptr);
  HGDIOBJ oldPen = SelectObject(canvas.dc, dotted);
  // A null brush leaves the inside of the rectangle and ellipse alone, so only outlines are
  // combined with the canvas.
  HGDIOBJ oldBrush = SelectObject(canvas.dc, GetStockObject(NULL_BRUSH));
  // SetROP2 returns the mode it replaces; R2_COPYPEN is the default. XOR with the same value twice
  // gives the first value back, which is what makes the second band an eraser.
  EXPECT_EQ(SetROP2(canvas.dc, R2_XORPEN), R2_COPYPEN);
  // The shapes cross one another, so some pixels may be changed more than once in a single pass.
  // That does no harm as long as both passes draw exactly the same points.
  auto band = [&] {
    Rectangle(canvas.dc, 3, 4, 33, 26);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 39, 29);
    Ellipse(canvas.dc, 10, 10, 30, 25);
  };
  band();
  auto once = Snapshot(canvas.bitmap);
  EXPECT_NE(once, before);
  // Alternate dots: every other pixel of the top edge changed.
  EXPECT_NE(once[4 * 40 + 3], before[4 * 40 + 3]);
  // Index 4 * 40 + 4 is pixel (4, 4), the one right of the rectangle's corner at (3, 4), and falls
  // in a gap of the dots.
  EXPECT_EQ(once[4 * 40 + 4], before[4 * 40 + 4]);
  band();
  EXPECT_EQ(Snapshot(canvas.bitmap), before);
  SelectObject(canvas.dc, oldPen);
  SelectObject(canvas.dc, oldBrush);
  DeleteObject(dotted);
}

TEST(BitBlt, CopiesAndMasksBetweenMemoryDCs) {
  MemoryCanvas source(10, 10, RGB(0x0F, 0xF0, 0x3C));
  MemoryCanvas target(10, 10, RGB(0xFF, 0x0F, 0x00));
  SetPixel(source.dc, 1, 1, RGB(1, 2, 3));
  // Source (0, 0) lands on (2, 2), so the marked pixel (1, 1) arrives at (3, 3). The copy ends
  // before 5, which leaves (5, 5) as it was.
  ASSERT_TRUE(BitBlt(target.dc, 2, 2, 3, 3, source.dc, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(target.dc, 3, 3), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(target.dc, 2, 2), RGB(0x0F, 0xF0, 0x3C));
  EXPECT_EQ(GetPixel(target.dc, 5, 5), RGB(0xFF, 0x0F, 0x00));
  ASSERT_TRUE(BitBlt(target.dc, 6, 6, 2, 2, source.dc, 5, 5, SRCAND));
  // Channel by channel: 0F & FF = 0F, F0 & 0F = 00, 3C & 00 = 00.
  EXPECT_EQ(GetPixel(target.dc, 6, 6), RGB(0x0F, 0x00, 0x00));
  ASSERT_TRUE(BitBlt(target.dc, 0, 8, 2, 2, source.dc, 5, 5, SRCPAINT));
  // Channel by channel: 0F | FF = FF, F0 | 0F = FF, 3C | 00 = 3C.
  EXPECT_EQ(GetPixel(target.dc, 0, 8), RGB(0xFF, 0xFF, 0x3C));
  HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  HGDIOBJ old = SelectObject(target.dc, brush);
  // PATCOPY has no source; it paints with the brush selected in the target.
  ASSERT_TRUE(PatBlt(target.dc, 0, 0, 1, 1, PATCOPY));
  EXPECT_EQ(GetPixel(target.dc, 0, 0), RGB(9, 9, 9));
  SelectObject(target.dc, old);
  DeleteObject(brush);
  // Stretching doubles each source pixel.
  MemoryCanvas big(20, 20);
  // Source pixel (1, 1) becomes the block from (2, 2) to (3, 3), and (4, 4) already belongs to
  // source (2, 2).
  ASSERT_TRUE(StretchBlt(big.dc, 0, 0, 20, 20, source.dc, 0, 0, 10, 10, SRCCOPY));
  EXPECT_EQ(GetPixel(big.dc, 2, 2), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(big.dc, 3, 3), RGB(1, 2, 3));
  EXPECT_EQ(GetPixel(big.dc, 4, 4), RGB(0x0F, 0xF0, 0x3C));
}

TEST(CombineRgn, ModesGiveTheExpectedShapes) {
  struct Case {
    int mode;
    // The region type that CombineRgn should return: simple for one rectangle, complex for more.
    int kind;
    POINT inside;
    POINT outside;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {6, 6}, {2, 2}},
      {RGN_OR, COMPLEXREGION, {2, 2}, {9, 1}},
      {RGN_DIFF, COMPLEXREGION, {2, 2}, {6, 6}},
      {RGN_XOR, COMPLEXREGION, {9, 9}, {6, 6}},
  };
  for (const auto& c : cases) {
    // a covers 0 to 7 and b covers 5 to 11 on both axes, so they share the square 5 to 7. Point
    // (6, 6) is in both: inside for AND, outside for DIFF and XOR. d is made empty first because
    // CombineRgn writes into an existing region.
    HRGN a = CreateRectRgn(0, 0, 8, 8), b = CreateRectRgn(5, 5, 12, 12), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
    EXPECT_TRUE(PtInRegion(d, c.inside.x, c.inside.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(d, c.outside.x, c.outside.y)) << c.mode;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
  HRGN r = CreateRectRgn(0, 0, 4, 4);
  EXPECT_TRUE(PtInRegion(r, 0, 0));
  EXPECT_FALSE(PtInRegion(r, 4, 3)) << "right edge outside";
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  HRGN out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(out, r, empty, RGN_AND), NULLREGION);
  // Every mode except RGN_COPY needs two source regions, so a null second one is an error.
  EXPECT_EQ(CombineRgn(out, r, nullptr, RGN_OR), ERROR);
  DeleteObject(r);
  DeleteObject(empty);
  DeleteObject(out);
}

// An empty side and two rectangles are answered without the band walk; a rectangle is tested against a
// region from its bands. Both must agree with the shapes the walk gives.
TEST(CombineRgn, EmptySidesAndRectanglesAndRectInRegion) {
  HRGN empty = CreateRectRgn(0, 0, 0, 0), box = CreateRectRgn(2, 2, 6, 6), out = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    HRGN a, b;
    int mode;
    int kind;
    RECT expectedBox;
  } cases[] = {
      {box, empty, RGN_AND, NULLREGION, {0, 0, 0, 0}},   {empty, box, RGN_AND, NULLREGION, {0, 0, 0, 0}},
      {box, empty, RGN_OR, SIMPLEREGION, {2, 2, 6, 6}},  {empty, box, RGN_OR, SIMPLEREGION, {2, 2, 6, 6}},
      {empty, box, RGN_XOR, SIMPLEREGION, {2, 2, 6, 6}}, {box, empty, RGN_DIFF, SIMPLEREGION, {2, 2, 6, 6}},
      {empty, box, RGN_DIFF, NULLREGION, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    // The same destination is used for all cases, so each call must replace what the one before
    // left in it.
    EXPECT_EQ(CombineRgn(out, c.a, c.b, c.mode), c.kind) << c.mode;
    RECT got{};
    GetRgnBox(out, &got);
    EXPECT_TRUE(EqualRect(&got, &c.expectedBox)) << c.mode;
  }
  // Two rectangles that only touch share nothing; overlapping ones share their overlap.
  HRGN right = CreateRectRgn(6, 2, 9, 6), over = CreateRectRgn(4, 0, 8, 4);
  // The box ends before x = 6 and the other rectangle begins at 6, so they have no pixel in
  // common.
  EXPECT_EQ(CombineRgn(out, box, right, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(out, box, over, RGN_AND), SIMPLEREGION);
  RECT overlap{};
  GetRgnBox(out, &overlap);
  // The larger of the left and top edges and the smaller of the right and bottom ones: max(2, 4),
  // max(2, 0), min(6, 8), min(6, 4).
  const RECT expectedOverlap{4, 2, 6, 4};
  EXPECT_TRUE(EqualRect(&overlap, &expectedOverlap));
  // An L of two bands: the bottom row across and one cell above it, as a grid's scroll leaves it to paint.
  HRGN row = CreateRectRgn(0, 20, 100, 30), cell = CreateRectRgn(30, 10, 60, 20), shape = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(shape, row, cell, RGN_OR);
  // The bounding box of the L is (0, 10) to (100, 30). The first two probes lie within that box
  // but outside the shape, so a test against the box alone would get them wrong. The probe from
  // (59, 0) to (61, 11) meets the cell in the single pixel (59, 10).
  const struct {
    RECT rect;
    bool inside;
  } probes[] = {
      {{0, 10, 30, 20}, false},   // left of the cell, above the row
      {{60, 10, 90, 20}, false},  // right of the cell
      {{30, 10, 60, 20}, true},   {{0, 20, 30, 30}, true},  {{59, 0, 61, 11}, true},
      {{0, 30, 100, 40}, false},  // below the row: edges are outside
      {{10, 10, 10, 40}, false},  // empty
      {{61, 40, 59, 0}, true},    // swapped edges are put right
  };
  for (const auto& p : probes)
    EXPECT_EQ(RectInRegion(shape, &p.rect) != FALSE, p.inside) << p.rect.left << "," << p.rect.top;
  for (HRGN r : {empty, box, out, right, over, row, cell, shape}) DeleteObject(r);
}

// A band keeps its first spans in place and the rest on the heap: a comb of five teeth crosses that line,
// and its copies, moves and merges must keep every tooth and gap.
TEST(CombineRgn, BandsOfManySpansKeepEveryOneThroughCopiesAndMerges) {
  HRGN comb = CreateRectRgn(0, 0, 0, 0), tall = CreateRectRgn(0, 0, 0, 0), copy = CreateRectRgn(0, 0, 0, 0);
  for (int tooth = 0; tooth < 5; ++tooth) {
    // Teeth are 4 wide and start every 10 pixels: 0 to 3, 10 to 13, up to 40 to 43. This one is 5
    // rows high, the next one 10.
    HRGN top = CreateRectRgn(tooth * 10, 0, tooth * 10 + 4, 5);
    HRGN whole = CreateRectRgn(tooth * 10, 0, tooth * 10 + 4, 10);
    // The comb is both a source and the destination, so the result must not overwrite spans that
    // are still being read.
    CombineRgn(comb, comb, top, RGN_OR);
    CombineRgn(tall, tall, whole, RGN_OR);
    DeleteObject(top);
    DeleteObject(whole);
  }
  // RGN_COPY uses only the first source, so the null second one is allowed here.
  EXPECT_EQ(CombineRgn(copy, comb, nullptr, RGN_COPY), COMPLEXREGION);
  // Moves the copy to rows 5 to 9, directly under the comb. The comb itself must not move with it,
  // which the point checks below confirm.
  OffsetRgn(copy, 0, 5);
  // The comb and its copy moved below it are one band again: the tall comb.
  HRGN both = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(both, comb, copy, RGN_OR);
  EXPECT_TRUE(EqualRgn(both, tall));
  for (int x = 0; x < 50; ++x)
    for (int y : {0, 4, 5, 9}) {
      // The checked rows are the first and last of each half. A column belongs to a tooth when its
      // remainder by 10 is below 4: 13 does, 14 does not.
      const bool tooth = x % 10 < 4;
      EXPECT_EQ(PtInRegion(both, x, y) != FALSE, tooth) << x << "," << y;
      EXPECT_EQ(PtInRegion(comb, x, y) != FALSE, tooth && y < 5) << x << "," << y;
      EXPECT_EQ(PtInRegion(copy, x, y) != FALSE, tooth && y >= 5) << x << "," << y;
    }
  // Taking the middle teeth out of the tall comb leaves the two ends, back within the band's own room.
  HRGN middle = CreateRectRgn(10, 0, 35, 10), ends = CreateRectRgn(0, 0, 0, 0);
  // The middle rectangle covers columns 10 to 34 and with them the teeth at 10, 20 and 30, leaving
  // those at 0 and 40.
  EXPECT_EQ(CombineRgn(ends, tall, middle, RGN_DIFF), COMPLEXREGION);
  for (int x = 0; x < 50; ++x) EXPECT_EQ(PtInRegion(ends, x, 3) != FALSE, x < 4 || (x >= 40 && x < 44)) << x;
  for (HRGN r : {comb, tall, copy, both, middle, ends}) DeleteObject(r);
}

TEST(CreateRoundRectRgn, CornersAreCutAndFrameRgnPaintsTheEdge) {
  HRGN round = CreateRoundRectRgn(0, 0, 20, 10, 6, 6);
  EXPECT_FALSE(PtInRegion(round, 0, 0));
  EXPECT_TRUE(PtInRegion(round, 10, 0));
  EXPECT_TRUE(PtInRegion(round, 0, 5));
  EXPECT_FALSE(PtInRegion(round, 19, 9));
  // The small corners a rounded frame uses cut exactly the corner pixel.
  HRGN small = CreateRoundRectRgn(0, 0, 10, 10, 3, 3);
  for (POINT corner : {POINT{0, 0}, POINT{9, 0}, POINT{0, 9}, POINT{9, 9}})
    EXPECT_FALSE(PtInRegion(small, corner.x, corner.y)) << corner.x << "," << corner.y;
  // The pixels next to the corner along both edges must still belong to the region.
  EXPECT_TRUE(PtInRegion(small, 1, 0));
  EXPECT_TRUE(PtInRegion(small, 0, 1));
  DeleteObject(small);
  MemoryCanvas canvas(30, 20);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // The frame is one pixel thick and lies inside the region: rows 0 and 9 turn red at x = 10,
  // while row 5 is interior and stays white. Pixel (0, 0) is outside the rounded shape and is not
  // painted.
  ASSERT_TRUE(FrameRgn(canvas.dc, round, red, 1, 1));
  EXPECT_EQ(GetPixel(canvas.dc, 10, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 10, 9), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 10, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 255, 255));
  DeleteObject(red);
  DeleteObject(round);
}

TEST(SelectClipRgn, ClipsDrawingUntilRemovedAndRestoreDCBringsItBack) {
  MemoryCanvas canvas(20, 20);
  HRGN clip = CreateRectRgn(5, 5, 10, 10);
  // Saved while there is no clip, so restoring this state also removes the one set next.
  int saved = SaveDC(canvas.dc);
  EXPECT_EQ(SelectClipRgn(canvas.dc, clip), SIMPLEREGION);
  DeleteObject(clip);  // the DC keeps its own copy
  RECT all{0, 0, 20, 20};
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  FillRect(canvas.dc, &all, black);
  EXPECT_EQ(GetPixel(canvas.dc, 6, 6), RGB(0, 0, 0));
  // GetPixel gives no colour outside the clip. Whether the fill really spared this pixel can only
  // be read after RestoreDC, further down.
  EXPECT_EQ(GetPixel(canvas.dc, 2, 2), CLR_INVALID) << "outside the clip";
  RECT box{};
  EXPECT_EQ(GetClipBox(canvas.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 10);
  ASSERT_TRUE(RestoreDC(canvas.dc, saved));
  EXPECT_EQ(GetPixel(canvas.dc, 2, 2), RGB(255, 255, 255));
  // -1 means the most recently saved state, and the only one was used up by the restore above.
  EXPECT_FALSE(RestoreDC(canvas.dc, -1)) << "nothing left to restore";
}

TEST(SetViewportOrgEx, OffsetsLogicalCoordinates) {
  MemoryCanvas canvas(20, 20);
  POINT old{};
  ASSERT_TRUE(SetViewportOrgEx(canvas.dc, 5, 6, &old));
  EXPECT_EQ(old.x, 0);
  RECT r{0, 0, 2, 2};
  // Logical (0, 0) is now device (5, 6), so the square covers device pixels (5, 6) to (6, 7).
  FillRect(canvas.dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Takes the origin back to zero, so the coordinates read below are device pixels again.
  ASSERT_TRUE(OffsetViewportOrgEx(canvas.dc, -5, -6, nullptr));
  EXPECT_EQ(GetPixel(canvas.dc, 5, 6), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 255, 255));
}

TEST(FillRect, AcceptsSystemColourIndexPlusOne) {
  MemoryCanvas canvas(4, 4);
  RECT r{0, 0, 4, 4};
  // A small integer in place of a brush handle names a system colour. The one added keeps colour
  // index 0 apart from a null handle, which the last check shows is refused.
  EXPECT_TRUE(FillRect(canvas.dc, &r, reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_BTNFACE + 1))));
  EXPECT_EQ(GetPixel(canvas.dc, 3, 3), GetSysColor(COLOR_BTNFACE));
  EXPECT_FALSE(FillRect(canvas.dc, &r, nullptr));
}

// The batch is the same as one ExtTextOut fill after another: pixels under a clip region and a viewport
// origin (a rectangle with swapped edges too), the recorded calls, and the DC's background colour.
TEST(FillSolidRects, MatchFillsMadeOneAtATime) {
  using mrv::ui::DrawRecording;
  using mrv::ui::draw::SolidFill;
  const SolidFill fills[] = {{{0, 0, 60, 30}, RGB(200, 10, 10)},
                             {{10, 5, 70, 12}, RGB(10, 200, 10)},
                             {{50, 25, 20, 8}, RGB(10, 10, 200)},  // edges swapped
                             {{5, 5, 5, 40}, RGB(0, 0, 0)}};       // empty
  MemoryCanvas one(80, 40), batch(80, 40);
  // Both canvases get the same clip, origin and background colour, so any difference afterwards
  // comes from the way the fills were made.
  for (HDC dc : {one.dc, batch.dc}) {
    // An ellipse gives a clip whose width changes from row to row, so fills are cut at different
    // columns.
    HRGN clip = CreateEllipticRgn(4, 2, 76, 38);
    SelectClipRgn(dc, clip);
    DeleteObject(clip);
    SetViewportOrgEx(dc, 3, 1, nullptr);
    SetBkColor(dc, RGB(1, 2, 3));
    // Started after the set-up, so the lists hold what the fills themselves record.
    DrawRecording::Start(dc);
  }
  for (const SolidFill& f : fills) {
    // ETO_OPAQUE without text paints the rectangle in the background colour, which is why it is
    // set before each fill.
    SetBkColor(one.dc, f.color);
    ExtTextOutW(one.dc, 0, 0, ETO_OPAQUE, &f.rect, nullptr, 0, nullptr);
  }
  // The loop leaves the last fill's colour behind. The batch has to restore the colour by itself,
  // which the GetBkColor check verifies.
  SetBkColor(one.dc, RGB(1, 2, 3));
  ASSERT_TRUE(mrv::ui::draw::FillSolidRects(batch.dc, fills, std::size(fills)));
  EXPECT_EQ(GetBkColor(batch.dc), RGB(1, 2, 3));
  EXPECT_EQ(Snapshot(batch.bitmap), Snapshot(one.bitmap));
  const auto made = DrawRecording::Calls(one.dc), batched = DrawRecording::Calls(batch.dc);
  // Stops the test when the counts differ, since the loop below indexes both lists by the same i.
  ASSERT_EQ(batched.size(), made.size());
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(batched[i].op, made[i].op);
    EXPECT_TRUE(EqualRect(&batched[i].rect, &made[i].rect)) << i;
    EXPECT_EQ(batched[i].color, made[i].color) << i;
    EXPECT_EQ(batched[i].bkColor, made[i].bkColor) << i;
    EXPECT_EQ(batched[i].clipped, made[i].clipped) << i;
  }
  EXPECT_FALSE(mrv::ui::draw::FillSolidRects(nullptr, fills, std::size(fills)));
}

TEST(DrawIcon, StandardIconsAreTransparentPictures) {
  MemoryCanvas canvas(40, 40, RGB(0, 255, 0));
  for (LPCWSTR id : {IDI_INFORMATION, IDI_WARNING, IDI_QUESTION, IDI_ERROR, IDI_APPLICATION}) {
    HICON icon = LoadIconW(nullptr, id);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(LoadIconW(nullptr, id), icon) << "shared";
  }
  ASSERT_TRUE(DrawIcon(canvas.dc, 4, 4, LoadIconW(nullptr, IDI_ERROR)));
  // Still the green of the canvas, so the icon's mask was respected.
  EXPECT_EQ(GetPixel(canvas.dc, 4, 4), RGB(0, 255, 0)) << "corner stays transparent";
  COLORREF centre = GetPixel(canvas.dc, 4 + 16, 4 + 8);
  // The green canvas has no red at all, so a value above 150 must come from the icon.
  EXPECT_GT(GetRValue(centre), 150) << "red disc";
  // 1 is not the id of a standard icon, and without a module there is nowhere else to look for it.
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
}

TEST(GetDeviceCaps, ReadsTheProcessDpi) {
  MemoryCanvas canvas(1, 1);
  for (int dpi : {96, 120, 144, 192}) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSX), dpi);
    EXPECT_EQ(GetDeviceCaps(canvas.dc, LOGPIXELSY), dpi);
  }
  // The DPI outlives this canvas; the window DC test below expects 96.
  mrv::ui::WindowSystem::SetDpi(96);
  EXPECT_EQ(GetDeviceCaps(canvas.dc, BITSPIXEL), 32);
}

TEST(GetDC, AWindowDCCoversTheClientArea) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"DrawTestWindow";
  RegisterClassExW(&wc);
  // A popup has no caption or border, so the client area is the whole 50 by 30.
  HWND hwnd = CreateWindowExW(0, u"DrawTestWindow", u"", WS_POPUP, 0, 0, 50, 30, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  HDC dc = GetDC(hwnd);
  ASSERT_NE(dc, nullptr);
  // (49, 29) is the last client pixel, and x = 50 in the next check is the first one outside.
  EXPECT_NE(GetPixel(dc, 49, 29), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc, 50, 29), CLR_INVALID);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 96);
  EXPECT_EQ(ReleaseDC(hwnd, dc), 1);
  // After its release the handle no longer names a DC.
  EXPECT_EQ(GetObjectType(dc), 0u);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), GetSystemMetrics(0));
  ReleaseDC(nullptr, screen);
  DestroyWindow(hwnd);
}
