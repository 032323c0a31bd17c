// Colour values: COLORREF and ARGB conversions, system colours.
#include <gtest/gtest.h>

#include "ui/draw/Gdiplus.h"

// Checks that a COLORREF, stored as 0x00BBGGRR, and an ARGB value, stored as 0xAARRGGBB, convert
// into each other with red and blue exchanged, and that a system brush follows a change of its
// system colour. Going from COLORREF sets alpha to full; going back drops it.
TEST(Color, ColorrefAndArgbConvertBySwappingRedAndBlue) {
  struct Case {
    COLORREF rgb;
    Gdiplus::ARGB argb;
  } cases[] = {
      {RGB(24, 144, 255), 0xFF1890FF},  // 0xFF9018 as stored
      {0xFACE87, 0xFF87CEFA},           // light sky blue
      {0x90EE90, 0xFF90EE90},           // light green
      {RGB(0, 0, 0), 0xFF000000},
      {RGB(255, 255, 255), 0xFFFFFFFF},
      {RGB(1, 2, 3), 0xFF010203},
  };
  for (const auto& c : cases) {
    Gdiplus::Color color;
    color.SetFromCOLORREF(c.rgb);
    EXPECT_EQ(color.GetValue(), c.argb) << std::hex << c.rgb;
    EXPECT_EQ(Gdiplus::Color(c.argb).ToCOLORREF(), c.rgb) << std::hex << c.argb;
  }
  EXPECT_EQ(RGB(24, 144, 255), 0xFF9018u);
  EXPECT_EQ(GetRValue(0xFF9018), 24);
  EXPECT_EQ(GetGValue(0xFF9018), 144);
  EXPECT_EQ(GetBValue(0xFF9018), 255);
  Gdiplus::Color translucent(0x7D, 10, 20, 30);
  // 10, 20 and 30 are 0A, 14 and 1E in hex, placed behind the alpha 7D.
  EXPECT_EQ(translucent.GetValue(), 0x7D0A141Eu);
  EXPECT_EQ(translucent.ToCOLORREF(), RGB(10, 20, 30));
}

TEST(GetSysColor, BrushFollowsSetSysColors) {
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(240, 240, 240));
  HBRUSH brush = GetSysColorBrush(COLOR_INFOBK);
  ASSERT_NE(brush, nullptr);
  // A repeated call gives the same handle, so the brush is shared and not made anew.
  EXPECT_EQ(GetSysColorBrush(COLOR_INFOBK), brush);
  INT index = COLOR_INFOBK;
  COLORREF old = GetSysColor(COLOR_INFOBK), next = RGB(1, 2, 3);
  ASSERT_TRUE(SetSysColors(1, &index, &next));
  LOGBRUSH lb{};
  // The handle was fetched before the colour changed, yet must now report the new one.
  ASSERT_EQ(GetObjectW(brush, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, next);
  SetSysColors(1, &index, &old);
  // Stock and system brushes survive DeleteObject.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GetObjectType(brush), DWORD(OBJ_BRUSH));
}
