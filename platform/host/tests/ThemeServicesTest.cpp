// The application's theme role: the colour table handed out as an array of nine COLORREF values, and the
// owner-draw service that records what it was asked to draw and can be switched off.
#include <gtest/gtest.h>

#include "com/SmartPtr.h"
#include "host/HostApplication.h"

using namespace Morvhost;

TEST(HostApplication, ColourTableAndOwnerDrawThroughTheThemeRole) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComQIPtr<IThemeServices> theme(static_cast<IMorvApp*>(app));
  ASSERT_TRUE(theme);

  VARIANT colours;
  VariantInit(&colours);
  VARIANT option;
  VariantInit(&option);
  ASSERT_EQ(theme->GetColorSettings(&colours, option), S_OK);
  ASSERT_EQ(colours.vt, VT_ARRAY | VT_I4);
  LONG lower = -1, upper = -1;
  SafeArrayGetLBound(colours.parray, 1, &lower);
  SafeArrayGetUBound(colours.parray, 1, &upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 8);

  // Asked again, the previous array is replaced; an empty table gives none.
  app->SetColorSettings({});
  EXPECT_EQ(theme->GetColorSettings(&colours, option), S_FALSE);
  EXPECT_EQ(colours.vt, VT_EMPTY);

  CComPtr<IOwnerDraw> ownerDraw;
  ASSERT_EQ(theme->GetOwnerDraw(&ownerDraw), S_OK);
  ASSERT_TRUE(ownerDraw);
  ownerDraw->DrawItem(5, 1, 2, 3, 4, 1, 10, 11, 12, 100000, 13, 14, 15);
  ownerDraw->DrawItem3(5, 1, 2, 3, 4, 7, 8);
  ASSERT_EQ(app->DrawCalls().size(), 2u);
  EXPECT_EQ(app->DrawCalls()[0].values, (std::vector<long>{1, 10, 11, 12, 100000, 13, 14, 15}));
  EXPECT_EQ(app->DrawCalls()[1].operation, 3);
  ownerDraw.Release();

  app->SetOwnerDrawAvailable(false);
  EXPECT_EQ(theme->GetOwnerDraw(&ownerDraw), S_FALSE);
  EXPECT_FALSE(ownerDraw);
}
