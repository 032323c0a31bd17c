// Rectangles, points and MulDiv as the DPI scaling and layout code rely on them.
#include "base/Geometry.h"

#include <climits>

#include <gtest/gtest.h>

// 5 * 5 / 2 is 12.5 and gives 13, with the sign flipped -13; 15 * 120 / 96 is 18.75 and gives 19.
// INT_MAX * 2 / 2 succeeds because only the result has to fit in an int. A zero denominator or a
// result out of range gives -1, which a caller can't tell from a true -1.
TEST(MulDiv, RoundsHalvesAwayFromZeroWithA64BitProduct) {
  struct Case {
    int number, numerator, denominator, expected;
  } cases[] = {
      {5, 5, 2, 13},   {-5, 5, 2, -13},  {5, -5, 2, -13},      {-5, -5, 2, 13},       {7, 1, 3, 2},
      {8, 1, 3, 3},    {1, 1, 3, 0},     {-8, 1, 3, -3},       {100, 144, 96, 150},   {15, 120, 96, 19},
      {INT_MAX, 2, 2, INT_MAX},          {INT_MIN, 1, 1, INT_MIN},                     {10, 1, 0, -1},
      {INT_MAX, 2, 1, -1},               {INT_MIN, -1, 1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

TEST(CRect, MeasuresAndEdgesFollowWin32) {
  CRect r(10, 20, 110, 70);
  EXPECT_EQ(r.Width(), 100);
  EXPECT_EQ(r.Height(), 50);
  EXPECT_EQ(r.CenterPoint(), CPoint(60, 45));
  EXPECT_EQ(r.TopLeft(), CPoint(10, 20));
  EXPECT_EQ(r.BottomRight(), CPoint(110, 70));
  // Left and top are inside, right and bottom outside.
  EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
  EXPECT_FALSE(r.PtInRect(CPoint(110, 50)));
  EXPECT_FALSE(r.PtInRect(CPoint(50, 70)));
  // Zero width is enough to be empty, and so is a right edge left of the left one.
  EXPECT_TRUE(CRect(5, 5, 5, 10).IsRectEmpty());
  EXPECT_TRUE(CRect(5, 5, 4, 10).IsRectEmpty());
  EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1));  // truncates toward zero
}

TEST(CRect, IntersectAndUnion) {
  CRect a(0, 0, 10, 10), b(5, 5, 20, 20), far(30, 30, 40, 40), empty;
  CRect out;
  EXPECT_TRUE(out.IntersectRect(a, b));
  EXPECT_EQ(out, CRect(5, 5, 10, 10));
  // Filled with other values first, so that the failed intersection is seen to clear the result
  // rather than leave it alone.
  out = CRect(1, 2, 3, 4);
  EXPECT_FALSE(out.IntersectRect(a, far));
  EXPECT_EQ(out, CRect(0, 0, 0, 0));
  EXPECT_TRUE(out.UnionRect(a, b));
  EXPECT_EQ(out, CRect(0, 0, 20, 20));
  EXPECT_TRUE(out.UnionRect(empty, b));  // an empty side does not widen the union
  EXPECT_EQ(out, b);
  EXPECT_EQ(a & b, CRect(5, 5, 10, 10));
  // The union is the bounding box, so it also covers the gap between the two.
  EXPECT_EQ(a | far, CRect(0, 0, 40, 40));
  // The cut spans the full width, so what remains is still a rectangle: the top four rows go and
  // top moves from 0 to 4.
  EXPECT_TRUE(out.SubtractRect(CRect(0, 0, 10, 10), CRect(0, 0, 10, 4)));
  EXPECT_EQ(out, CRect(0, 4, 10, 10));
  EXPECT_TRUE(out.SubtractRect(CRect(0, 0, 10, 10), CRect(2, 2, 4, 4)));  // a hole changes nothing
  EXPECT_EQ(out, CRect(0, 0, 10, 10));
}

TEST(CRect, MovesInflatesAndNormalizes) {
  CRect r(0, 0, 10, 10);
  r.OffsetRect(5, -5);
  EXPECT_EQ(r, CRect(5, -5, 15, 5));
  r.InflateRect(1, 2);
  EXPECT_EQ(r, CRect(4, -7, 16, 7));
  // The arguments are left, top, right, bottom, each moving its edge inward: 4 + 1, -7 + 2, 16 -
  // 3, 7 - 4.
  r.DeflateRect(1, 2, 3, 4);
  EXPECT_EQ(r, CRect(5, -5, 13, 3));
  // Moving keeps the 8 by 8 size.
  r.MoveToXY(0, 0);
  EXPECT_EQ(r, CRect(0, 0, 8, 8));
  CRect flipped(10, 20, 0, 5);
  flipped.NormalizeRect();
  EXPECT_EQ(flipped, CRect(0, 5, 10, 20));
  EXPECT_EQ(r + CPoint(1, 1), CRect(1, 1, 9, 9));
  EXPECT_EQ(CPoint(5, 7) - CPoint(2, 3), CSize(3, 4));
  RECT raw;
  EXPECT_TRUE(SetRect(&raw, 1, 2, 3, 4));
  EXPECT_TRUE(EqualRect(&raw, CRect(1, 2, 3, 4)));
  EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
}
