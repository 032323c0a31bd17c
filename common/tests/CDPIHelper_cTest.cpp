// The DPI helper: scaling tables per screen DPI, the DPI tests, image sizes and suffixes, change flags.
#include "CDPIHelper_c.h"

#include <gtest/gtest.h>

#include "mvcDPIScaling.h"
#include "ui/WindowSystem.h"
#include "ui/WinUserDefs.h"

namespace {

// A fresh singleton that read the given screen DPI.
CDPIHelper_c& Reset(int dpi) {
  // The DPI is set before the old helper goes, because a helper keeps the DPI it read when it was
  // made.
  mrv::ui::WindowSystem::SetDpi(dpi);
  CDPIHelper_c::deleteInstance();
  // The tree item height is static and outlives the instance, so without this line a test would
  // see the height of an earlier one.
  CDPIHelper_c::m_iTreeItemHeight = 0;
  // The helper is a new object after each call, so a reference from an earlier call must not be
  // used any more.
  return *CDPIHelper_c::get();
}

// Leaves the screen at 96 DPI with the built-in metrics for the next test.
struct HelperDpiScope {
  // Runs at the end of each test that declares the scope, also after a failed check, so a changed
  // metric or DPI does not leak into the next test.
  ~HelperDpiScope() {
    mrv::ui::WindowSystem::ResetSystemMetrics();
    Reset(96);
  }
};

}  // namespace

TEST(CDPIHelper_c, ScalesByScreenDpi) {
  HelperDpiScope scope;
  struct Case {
    int dpi, scaled10, rounded;
  };
  // At 120 DPI the factor is 1.25, so 10 becomes 12.5 and rounds to 13. At 144 it is 1.5 and gives
  // 15 exactly.
  for (const Case& c : {Case{96, 10, 96}, Case{120, 13, 120}, Case{144, 15, 144}, Case{192, 20, 192},
                        Case{240, 25, 240}}) {
    CDPIHelper_c& h = Reset(c.dpi);
    EXPECT_EQ(h.getDPI_inUse(), c.dpi);
    EXPECT_EQ(h.scaleX(10), c.scaled10) << c.dpi;
    EXPECT_EQ(h.scaleY(10), c.scaled10) << c.dpi;
    EXPECT_EQ(mvcScaleX(10), c.scaled10) << c.dpi;
    EXPECT_EQ(h.GetRoundedDPI(), c.rounded);
    EXPECT_EQ(h.getDialogLargeButtonSize(), CSize(h.scaleX(38), h.scaleX(38)));
  }
  CDPIHelper_c& h = Reset(120);
  // The way back rounds as well: 13 * 96 / 120 is 10.4, which gives 10.
  EXPECT_EQ(h.unscaleX(13), 10);
  EXPECT_EQ(h.scaleX(-10), -13);  // halves away from zero on both sides
  // The floating-point form keeps the fraction that scaleX rounds away.
  EXPECT_DOUBLE_EQ(h.scaleDX(10.0), 12.5);
  RECT r{10, 20, 30, 40};
  // The rectangle is changed in place, edge by edge: left 10 gives 12.5 and so 13, right 30 gives
  // 37.5 and so 38.
  h.scaleRect(&r);
  EXPECT_EQ(r.left, 13);
  EXPECT_EQ(r.top, 25);
  EXPECT_EQ(r.right, 38);
  EXPECT_EQ(r.bottom, 50);
  // Null pointers must be accepted; these two calls pass by not crashing.
  h.scaleRect(nullptr);
  h.scalePoint(nullptr);
  // 8 points at 120 DPI are 8 * 120 / 72 = 13.3 pixels. The negative sign is the Windows way to
  // ask for a character height rather than a cell height.
  EXPECT_EQ(h.getMVLogFontHeight(8), -13);
  EXPECT_EQ(h.scaleModelSheetViewHeight(96), 120);
}

TEST(CDPIHelper_c, RoundedDpiAndPredicatesFollowTheirBands) {
  HelperDpiScope scope;
  CDPIHelper_c& h = Reset(96);
  struct Case {
    int dpi, rounded;
  };
  // A DPI rounds down to the nearest of 96, 120, 144, 192 and 240, as 143 does to 120. Values
  // below 96 go up to 96, and 300 stays at 240.
  for (const Case& c : {Case{72, 96}, Case{119, 96}, Case{143, 120}, Case{191, 144}, Case{239, 192},
                        Case{300, 240}}) {
    // Both switches have to be off, the icons first, or the helper goes on using the screen DPI
    // and the value set below has no effect.
    h.setUseMV2016Icons(0);
    h.setUseOSdpi(0);
    h.setDPI_Morvane(c.dpi);
    EXPECT_EQ(h.GetRoundedDPI(), c.rounded) << c.dpi;
  }
  h.setDPI_Morvane(144);
  // These tests cover bands and are not plain lower bounds: 144 fails the 120 test, and 120 fails
  // the above-96 test that 110 passes.
  EXPECT_EQ(h.isGreaterThanOrEqualTo_120DPI(), 0);
  EXPECT_EQ(h.isGreaterThanOrEqualTo_144DPI(), 1);
  EXPECT_EQ(h.use150PercentScaledBitmaps(), 1);
  h.setDPI_Morvane(120);
  EXPECT_EQ(h.isGreaterThan_96DPI(), 0);
  EXPECT_EQ(h.isGreaterThanOrEqualTo_120DPI(), 1);
  EXPECT_EQ(h.use125PercentScaledBitmaps(), 1);
  h.setDPI_Morvane(110);
  EXPECT_EQ(h.isGreaterThan_96DPI(), 1);
  h.setDPI_Morvane(96);
  EXPECT_EQ(h.is_96DPIandAbove(), 0);
  EXPECT_EQ(h.is_96DPI(), 1);
}

TEST(CDPIHelper_c, HostDpiTakesOverOnlyWithoutNewIcons) {
  HelperDpiScope scope;
  CDPIHelper_c& h = Reset(96);
  h.setDPI_Morvane(144);
  // Reading a change flag clears it, so the second read answers 0.
  EXPECT_EQ(h.GetCMdpiChanged(), 1);
  EXPECT_EQ(h.GetCMdpiChanged(), 0);
  // Empties the other flags too, so that the ones seen further down can only come from
  // setUseOSdpi.
  h.GetMenudpiChanged(), h.GetFMdpiChanged(), h.GetTabdpiChanged(), h.GetDvedpiChanged(),
      h.GetDVESheetPaneldpiChanged();

  // The 2016 icons are on by default: the switch is refused, but consumers still hear of it.
  h.setUseOSdpi(0);
  EXPECT_TRUE(h.usingOSDPI());
  EXPECT_EQ(h.scaleX(10), 10);
  EXPECT_EQ(h.GetCMdpiChanged(), 1);
  EXPECT_EQ(h.GetMenudpiChanged(), 1);
  EXPECT_EQ(h.GetFMdpiChanged(), 1);
  EXPECT_EQ(h.GetTabdpiChanged(), 1);
  EXPECT_EQ(h.GetDvedpiChanged(), 1);
  EXPECT_EQ(h.GetDVESheetPaneldpiChanged(), 1);
  EXPECT_EQ(h.GetDVESheetPaneldpiChanged(), 0);

  h.setDPI_Morvane(144);  // unchanged
  EXPECT_EQ(h.GetCMdpiChanged(), 0);

  // With the icons off first, the same setUseOSdpi call is now accepted and the host's 144 DPI
  // replaces the screen's 96.
  h.setUseMV2016Icons(0);
  h.setUseOSdpi(0);
  EXPECT_FALSE(h.usingOSDPI());
  EXPECT_EQ(h.scaleX(10), 15);
  // Converts between the host's 144 and the screen's 96, a ratio of 1.5 one way and its inverse
  // the other.
  EXPECT_EQ(h.scale_MorvaneToSystem(144), 96);
  EXPECT_EQ(h.scale_SystemToMorvane(96), 144);
  EXPECT_EQ(h.pointsToPixels(72), 96);  // always the screen DPI
  // 36 is the 24 passed in, scaled by 1.5.
  EXPECT_EQ(h.getMenuItemHeight(10, 24, 0), 36);
}

TEST(CDPIHelper_c, ImageSizesAndSuffixesBySystemDpi) {
  HelperDpiScope scope;
  struct Case {
    int dpi, button, image2, image7;
    const char16_t* suffix2;
    const char16_t* suffix7;
    const char16_t* blue;
  };
  // The two image uses step up at different points: at 144 DPI a button already takes the 32 pixel
  // image, while a large button stays at 20 until 192.
  for (const Case& c : {Case{96, 24, 20, 20, u"", u"", u"mvstylebluedialogsmall"},
                        Case{144, 36, 32, 20, u"_32", u"", u"mvstylebluedialog32px"},
                        Case{192, 36, 32, 32, u"_32", u"_32", u"mvstylebluedialog32px"},
                        Case{240, 44, 40, 40, u"_40", u"_40", u"mvstylebluedialog40px"}}) {
    CDPIHelper_c& h = Reset(c.dpi);
    EXPECT_EQ(h.getButtonSize(e_mvImageUse_Button), c.button) << c.dpi;
    EXPECT_EQ(mvcGetButtonSize(), c.button);
    EXPECT_EQ(h.getMenuButtonSize(), CSize(c.button, c.button));
    EXPECT_EQ(h.getImageSize(e_mvImageUse_Button), c.image2);
    EXPECT_EQ(h.getImageSize(e_mvImageUse_LargeButton), c.image7) << c.dpi;
    // A toolbar has no size here and answers 0; its image size comes from getToolbarImageSize,
    // which depends on the toolbar button size.
    EXPECT_EQ(h.getImageSize(e_mvImageUse_Toolbar), 0);
    EXPECT_EQ(h.getImageSizeSuffix(e_mvImageUse_Button), CString(c.suffix2));
    EXPECT_EQ(h.getImageSizeSuffix(e_mvImageUse_LargeButton), CString(c.suffix7));
    EXPECT_EQ(h.getImageSizeSuffix(e_mvImageUse_WideButton), CString(c.suffix7));
    EXPECT_EQ(h.getMVStyleBlueDialogName(), CString(c.blue));
    // Without the 2016 icons the suffix is empty at each of these DPIs. The next round starts from
    // a new helper, where they are on again.
    h.setUseMV2016Icons(0);
    EXPECT_EQ(h.getImageSizeSuffix(e_mvImageUse_Button), CString());
    EXPECT_EQ(h.getImageSizeSuffix(e_mvImageUse_Banner), CString());
  }
  CDPIHelper_c& h = Reset(96);
  EXPECT_EQ(h.getImageSizeSuffix(e_mvImageUse_Banner), CString(u"_64"));
  EXPECT_EQ(h.getToolbarImageSize(), 20);  // default button size 26
  EXPECT_EQ(h.getImageSizeSuffix(e_mvImageUse_Toolbar), CString());
  // The image follows the button: 26 gives 20 and 70 gives 64, each 6 pixels less.
  h.setToolbarButtonSize(70);
  EXPECT_EQ(h.getToolbarImageSize(), 64);
  EXPECT_EQ(h.getImageSizeSuffix(e_mvImageUse_ToolbarAlt), CString(u"_64"));
  EXPECT_EQ(h.getTabHeight(), 72);
  EXPECT_EQ(h.getTabWidth(), 84);
  // The button is still 70 here, yet the older icons give an image of 24, so the icon set matters
  // as well as the button size.
  h.setUseMV2016Icons(0);
  EXPECT_EQ(h.getToolbarImageSize(), 24);
  h.setToolbarButtonSize(32);
  EXPECT_EQ(h.getTabHeight(), 29);
  EXPECT_EQ(h.getTabWidth(), 34);
  EXPECT_EQ(h.getTabImageHeight(), 18);
  EXPECT_EQ(h.getTabImageWidth(), 16);

  // Reset changes only the DPI and the helper, so the metric set here is still in force when the
  // new helper is asked.
  mrv::ui::WindowSystem::SetSystemMetric(SM_CXSMICON, 20);
  EXPECT_EQ(Reset(96).getImageSizeSuffix(e_mvImageUse_SmallIcon), CString(u"_20"));
}

TEST(CDPIHelper_c, DesiredBitmapSizes) {
  HelperDpiScope scope;
  CDPIHelper_c& h96 = Reset(96);
  // At 96 DPI these sizes fit a factor of 1.2: 32 gives 38.4 and so 38.
  EXPECT_EQ(h96.getDesiredBitmapImageSize(e_mvImageUse_ButtonBitmap, CSize(20, 20)), CSize(24, 24));
  EXPECT_EQ(h96.getDesiredBitmapImageSize(e_mvImageUse_ButtonBitmap, CSize(32, 32)), CSize(38, 38));
  EXPECT_EQ(h96.getDesiredBitmapImageSize(e_mvImageUse_ButtonBitmap, CSize(40, 40)), CSize(48, 48));
  EXPECT_EQ(h96.getButtonSize(e_mvImageUse_ButtonBitmap), 24);
  // A picture that is too small, or has a zero side, gets the standard 20 by 20. One side above
  // that is enough to keep the given size, as 30 by 18 shows.
  EXPECT_EQ(h96.getDesiredBitmapImageSize(e_mvImageUse_FitPicture, CSize(16, 18)), CSize(20, 20));
  EXPECT_EQ(h96.getDesiredBitmapImageSize(e_mvImageUse_FitPicture, CSize(0, 18)), CSize(20, 20));
  EXPECT_EQ(h96.getDesiredBitmapImageSize(e_mvImageUse_FitPicture, CSize(30, 18)), CSize(30, 18));
  EXPECT_EQ(h96.getDesiredBitmapImageSize(e_mvImageUse_AsGiven, CSize(7, 9)), CSize(7, 9));
  // The size passed in is empty, so the answer comes from the kind of use and the DPI alone.
  EXPECT_EQ(h96.getDesiredBitmapImageSize(e_mvImageUse_WideButton, CSize()), CSize(29, 20));
  EXPECT_EQ(h96.getDesiredBitmapImageSize(e_mvImageUse_SmallIcon, CSize()), CSize(16, 16));

  CDPIHelper_c& h120 = Reset(120);
  EXPECT_EQ(h120.getDesiredBitmapImageSize(e_mvImageUse_ButtonBitmap, CSize(20, 20)), CSize(30, 30));
  // At 120 DPI a 20 pixel bitmap grows to 30, but one of 40 is kept as it is.
  EXPECT_EQ(h120.getDesiredBitmapImageSize(e_mvImageUse_ButtonBitmap, CSize(40, 40)), CSize(40, 40));
  EXPECT_EQ(h120.getDesiredBitmapImageSize(e_mvImageUse_FitPicture, CSize(30, 30)), CSize(32, 32));
  EXPECT_EQ(h120.getButtonSize(e_mvImageUse_ButtonBitmap), 30);
  // Without the 2016 icons the bitmap keeps its size and the button size is 0, so a caller has to
  // cope with 0.
  h120.setUseMV2016Icons(0);
  EXPECT_EQ(h120.getDesiredBitmapImageSize(e_mvImageUse_ButtonBitmap, CSize(20, 20)), CSize(20, 20));
  EXPECT_EQ(h120.getButtonSize(e_mvImageUse_ButtonBitmap), 0);

  CDPIHelper_c& h240 = Reset(240);
  EXPECT_EQ(h240.getDesiredBitmapImageSize(e_mvImageUse_Banner, CSize()), CSize(96, 96));
  EXPECT_EQ(h240.getDesiredBitmapImageSize(e_mvImageUse_Button, CSize()), CSize(40, 40));
}

TEST(CDPIHelper_c, SmallerSuffixes) {
  HelperDpiScope scope;
  CDPIHelper_c& h = Reset(96);
  struct Case {
    e_mvImageUseType type;
    const char16_t* in;
    const char16_t* out;
  };
  // The next step down depends on the use: "_40" leads to "_32" for a toolbar, to "_36" for a
  // small icon and to no suffix for a tree.
  for (const Case& c : {Case{e_mvImageUse_Toolbar, u"_128", u"_96"}, Case{e_mvImageUse_Toolbar, u"_40", u"_32"},
                        Case{e_mvImageUse_Toolbar, u"_32", u""}, Case{e_mvImageUse_SmallIcon, u"_40", u"_36"},
                        Case{e_mvImageUse_SmallIcon, u"_28", u"_24"}, Case{e_mvImageUse_SmallIcon, u"_24", u""},
                        Case{e_mvImageUse_SmallIcon, u"_20", u"_16"}, Case{e_mvImageUse_Tree, u"_40", u""}}) {
    EXPECT_EQ(h.getSmallerImageSizeSuffix(c.type, CString(c.in)), CString(c.out)) << CString(c.in).GetLength();
  }
}

TEST(CDPIHelper_c, TreeItemHeightIsEvenAndCached) {
  HelperDpiScope scope;
  // 144 DPI: A = 33, B = 32, M = 36 -> 33, made even.
  CDPIHelper_c& h = Reset(144);
  EXPECT_EQ(h.getTreeItemHeight(), 32);
  EXPECT_EQ(h.getTreeItemBtnWidth(), 32);
  EXPECT_EQ(h.getImageSizeSuffix(e_mvImageUse_Tree), CString(u"_32"));
  EXPECT_EQ(h.getDesiredBitmapImageSize(e_mvImageUse_Tree, CSize()), CSize(32, 32));
  // Reset is not used here because it would clear the cached height. The new 96 DPI helper
  // therefore still answers 32, where a fresh calculation gives 22, as below.
  mrv::ui::WindowSystem::SetDpi(96);
  CDPIHelper_c::deleteInstance();
  EXPECT_EQ(CDPIHelper_c::get()->getTreeItemHeight(), 32);  // not recomputed

  CDPIHelper_c& h96 = Reset(96);
  EXPECT_EQ(h96.getTreeItemHeight(), 22);
  EXPECT_EQ(h96.getTextTabImageHeight(), 20);
}

TEST(CDPIHelper_c, MenuWidthNeverShrinks) {
  HelperDpiScope scope;
  CDPIHelper_c& h = Reset(120);
  EXPECT_EQ(h.getMenuItemWidth(100), 125);
  // 40 would scale to 50, but the widest result so far, 125, is kept. Only 200, which scales to
  // 250, raises it.
  EXPECT_EQ(h.getMenuItemWidth(40), 125);
  EXPECT_EQ(h.getMenuItemWidth(200), 250);
  EXPECT_EQ(h.getScaledMenuItemWidth(), 250);
  // A new helper forgets the earlier widths, and the system's menu size is then the lower limit
  // for the 5.
  EXPECT_EQ(Reset(96).getMenuItemWidth(5), 19);  // SM_CXMENUSIZE
}

TEST(CDPIHelper_c, AffectedElements) {
  HelperDpiScope scope;
  CDPIHelper_c& h = Reset(96);
  // Only the addresses matter, as keys of the registered elements; the values are not used.
  int a = 0, b = 0;
  h.setElementDpiAffected(&a, 1);  // not registered: ignored
  EXPECT_EQ(h.isElementAffectedbyDpi(&a), 0);
  h.registerDpiAffectedElement(&a);
  h.registerDpiAffectedElement(&b);
  h.setElementDpiAffected(&a, 1);
  // Registering an element a second time must not clear its flag.
  h.registerDpiAffectedElement(&a);
  EXPECT_EQ(h.isElementAffectedbyDpi(&a), 1);
  EXPECT_EQ(h.isElementAffectedbyDpi(&b), 0);
  // The notification flags b as well, which nobody had marked singly.
  h.onNotifyDpiSettingChanged();
  EXPECT_EQ(h.isElementAffectedbyDpi(&b), 1);
  h.unRegisterDpiAffectedElement(&b);
  EXPECT_EQ(h.isElementAffectedbyDpi(&b), 0);
  // A copy takes the registered elements and their flags with it.
  CDPIHelper_c copy(h);
  EXPECT_EQ(copy.isElementAffectedbyDpi(&a), 1);
}

TEST(CDPIHelper_c, OtherMetrics) {
  HelperDpiScope scope;
  CDPIHelper_c& h = Reset(144);
  EXPECT_EQ(h.getGridRowHeight_Default(), 20);
  // The default of 20 scaled by 1.5 is the least height, so 10 gives 30 while 35 is returned
  // unscaled.
  EXPECT_EQ(h.getGridRowHeight_Scaled(10), 30);
  EXPECT_EQ(h.getGridRowHeight_Scaled(35), 35);
  EXPECT_EQ(h.getListAndComboBoxItemHeight(), 24);
  h.setUseTouchSizing(1);
  EXPECT_EQ(h.getUseTouchSizing(), 0);
  // On the right, the arrow is 20 wide from a button height of 40 and 14 wide at 39. At the bottom
  // the change from 14 to 20 comes at a height of 70, and a height of 120 gives 24.
  EXPECT_EQ(h.getButtonArrowRect(CRect(0, 0, 100, 40), mvCMBtnDropDown_Right), CRect(80, 0, 100, 40));
  EXPECT_EQ(h.getButtonArrowRect(CRect(0, 0, 100, 39), mvCMBtnDropDown_Right), CRect(86, 0, 100, 39));
  EXPECT_EQ(h.getButtonArrowRect(CRect(0, 0, 100, 120), mvCMBtnDropDown_Bottom), CRect(0, 96, 100, 120));
  EXPECT_EQ(h.getButtonArrowRect(CRect(0, 0, 100, 70), mvCMBtnDropDown_Bottom), CRect(0, 50, 100, 70));
  EXPECT_EQ(h.getButtonArrowRect(CRect(0, 0, 100, 69), mvCMBtnDropDown_Bottom), CRect(0, 55, 100, 69));
  EXPECT_EQ(h.getButtonArrowRect(CRect(0, 0, 100, 69), mvCMBtnDropDown_None), CRect());
  EXPECT_EQ(h.getMVStyleColorDialogName(), CString(u"mvstylecolordialog32px"));
  mrv::ui::WindowSystem::SetScreenSize(1920, 1080);
  // The screen is measured in 96 DPI units: 1920 / 1.5 is 1280 and 1080 / 1.5 is 720, so asking
  // for 1281 fails by one.
  EXPECT_EQ(h.scaledScreenWidth(), 1280);
  EXPECT_TRUE(h.isResolutionAtLeast(1280, 720));
  EXPECT_FALSE(h.isResolutionAtLeast(1281, 720));
}
