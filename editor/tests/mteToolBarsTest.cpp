// The caption bar's image buttons and tool bars: hit codes, hover and press states of split buttons,
// disabled buttons, the save button's two modes, widths, and the owner-drawn save menu's sizes.
#include "shell/mteFrameButtons.h"
#include "shell/mteOwnerDrawMenu.h"

#include <gtest/gtest.h>

#include "mteShellPictureSupport.h"
#include "ui/mfc/CDialog.h"
#include "ui/res/DialogLayout.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteToolBarsTestFile {

using Weldment::mteFrameCommandButton;
using Weldment::mteFrameSplitButton;
using Weldment::mteOwnerDrawMenu;
using Weldment::mteOwnerDrawMenuItemdata;
using Weldment::mteUIToolBar;
using Weldment::mteWindowToolBar;

namespace {

POINT Middle(Weldment::mteFrameButtonAbstract* button) {
  return POINT{button->GetLeft() + button->GetWidth() / 2, button->GetTop() + button->GetHeight() / 2};
}

}  // namespace

TEST(mteUIToolBar, HitCodesOfEveryButtonAndPart) {
  mtetest::GdiplusScope gdiplus;
  mteUIToolBar bar;
  bar.CreateButtons();
  bar.Layout(100, 3);
  ASSERT_EQ(bar.GetButtons().size(), 3u);
  // The pictures are found: new and open 22 wide, save 22 + its 11-pixel arrow, 5 between.
  EXPECT_EQ(bar.GetWidth(), 27 + 27 + 38);
  mteFrameSplitButton* save = bar.GetSaveButton();
  ASSERT_NE(save->GetArrowPart(), nullptr);
  struct Case {
    const char* name;
    POINT point;
    int code;
  } cases[] = {
      {"new", {111, 14}, 0},
      {"gap after new", {124, 14}, -1},
      {"open", {138, 14}, 2},
      {"save", {165, 14}, 4},
      {"save arrow", {159 + 22 + 5, 14}, 5},
      {"below the buttons", {111, 26}, -1},
      {"left of the bar", {99, 14}, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(bar.HitTest(c.point), c.code) << c.name;
}

TEST(mteWindowToolBar, HitCodesAndTheMaximizeButtonTurningIntoRestore) {
  mtetest::GdiplusScope gdiplus;
  mteWindowToolBar bar;
  bar.CreateButtons();
  bar.Layout(800, 3);
  const auto& buttons = bar.GetButtons();
  ASSERT_EQ(buttons.size(), 4u);
  // Help, minimise, maximise, close from left to right.
  EXPECT_EQ(bar.HitTest(Middle(buttons[0].get())), 4);
  EXPECT_EQ(bar.HitTest(Middle(buttons[1].get())), 1);
  EXPECT_EQ(bar.HitTest(Middle(buttons[2].get())), 3);
  EXPECT_EQ(bar.HitTest(Middle(buttons[3].get())), 0);
  EXPECT_EQ(bar.HitTest(POINT{799, 10}), -1);
  const int left = buttons[2]->GetLeft();
  buttons[2]->OnHover(Middle(buttons[2].get()));
  bar.SetMaximized();
  EXPECT_EQ(bar.HitTest(Middle(buttons[2].get())), 2);
  EXPECT_EQ(buttons[2]->GetLeft(), left);  // the restore pictures keep the button's place
  EXPECT_EQ(buttons[2]->GetWidth(), 30);
  EXPECT_EQ(buttons[2]->GetState(), 0);
  bar.SetRestored();
  EXPECT_EQ(bar.HitTest(Middle(buttons[2].get())), 3);
  bar.SetMinimized();
  EXPECT_TRUE(bar.IsMinimized());
  EXPECT_FALSE(bar.IsMaximized());
}

TEST(mteFrameSplitButton, HoverOnEitherPartLightsBothAndLeavingClearsBoth) {
  mtetest::GdiplusScope gdiplus;
  mteUIToolBar bar;
  bar.CreateButtons();
  bar.Layout(0, 0);
  mteFrameSplitButton* save = bar.GetSaveButton();
  mteFrameCommandButton* main = save->GetMainPart();
  mteFrameCommandButton* arrow = save->GetArrowPart();
  bar.TrackMouse(Middle(arrow));
  EXPECT_EQ(main->GetState(), 1);
  EXPECT_EQ(arrow->GetState(), 1);
  bar.TrackMouse(Middle(main));
  EXPECT_EQ(main->GetState(), 1);
  EXPECT_EQ(arrow->GetState(), 1);
  bar.TrackMouse(POINT{-1, -1});
  EXPECT_EQ(main->GetState(), 0);
  EXPECT_EQ(arrow->GetState(), 0);
  // Pressing the arrow presses only the arrow; releasing there returns it to normal.
  bar.PressAt(Middle(arrow));
  EXPECT_EQ(arrow->GetState(), 3);
  EXPECT_EQ(main->GetState(), 0);
  bar.ReleaseAt(Middle(arrow));
  EXPECT_EQ(save->GetState(), 0);
  // A disabled button stays disabled whatever the mouse does.
  save->SetState(4);
  bar.TrackMouse(Middle(main));
  bar.PressAt(Middle(main));
  bar.ReleaseAt(Middle(main));
  EXPECT_EQ(main->GetState(), 4);
  EXPECT_EQ(arrow->GetState(), 4);
}

TEST(mteUIToolBar, SaveButtonModesRemapTheSaveCommands) {
  mtetest::GdiplusScope gdiplus;
  mteUIToolBar bar;
  EXPECT_EQ(bar.GetWidth(), -1);  // no buttons yet
  bar.SwitchSaveButton();         // nothing to switch
  bar.CreateButtons();
  bar.Layout(10, 3);
  mteFrameSplitButton* save = bar.GetSaveButton();
  EXPECT_EQ(bar.GetMode(), 1);
  EXPECT_EQ(bar.GetButtonOf(32874), save);
  EXPECT_EQ(bar.GetButtonOf(32917), save);
  EXPECT_EQ(bar.GetButtonOf(32873), nullptr);
  const int left = save->GetLeft();
  bar.SetMode(2);
  bar.SwitchSaveButton();
  EXPECT_EQ(bar.GetButtonOf(32873), save);
  EXPECT_EQ(bar.GetButtonOf(32874), nullptr);
  EXPECT_EQ(bar.GetButtonOf(32917), nullptr);
  EXPECT_EQ(save->GetLeft(), left);  // the new pictures keep the button's place
  bar.SetButtonState(32873, 4);
  EXPECT_EQ(bar.GetButtonState(32873), 4);
  EXPECT_EQ(bar.GetButtonState(32874), 0);  // mapped to nothing
  bar.SetMode(7);
  bar.SwitchSaveButton();  // an unknown mode changes nothing
  EXPECT_EQ(bar.GetButtonOf(32873), save);
  bar.SetMode(1);
  bar.SwitchSaveButton();
  EXPECT_EQ(bar.GetButtonOf(32874), save);
  EXPECT_EQ(bar.GetButtonOf(32873), nullptr);
}

TEST(mteFrameCommandButton, MissingPicturesGiveAButtonWithoutSizeThatDrawsNothing) {
  mtetest::GdiplusScope gdiplus;
  mteFrameCommandButton button;
  button.SetImages(Weldment::mteLoadEditorImage(u"NoSuchPicture.png").release(), nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(button.GetWidth(), 0);
  EXPECT_EQ(button.GetHeight(), 0);
  EXPECT_EQ(button.SetPosition(4, 5), 5);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HBITMAP bitmap = ::CreateCompatibleBitmap(dc, 8, 8);
  HGDIOBJ previous = ::SelectObject(dc, bitmap);
  button.Draw(dc);  // no crash, nothing drawn
  ::SelectObject(dc, previous);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}

TEST(mteOwnerDrawMenu, ItemSizeComesFromTheTallestPictureAndTheLongestText) {
  mtetest::GdiplusScope gdiplus;
  mteOwnerDrawMenu menu(nullptr);
  menu.AddItem(new mteOwnerDrawMenuItemdata(u"Save", nullptr, new Gdiplus::Bitmap(16, 16)));
  menu.AddItem(new mteOwnerDrawMenuItemdata(u"Save As", nullptr, new Gdiplus::Bitmap(20, 24)));
  menu.Measure();
  EXPECT_EQ(menu.GetItemHeight(), 28);
  EXPECT_EQ(menu.GetItemWidth(), 24);  // no owner window to measure the text with
  MEASUREITEMSTRUCT measure{};
  measure.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItems()[0]);
  menu.MeasureItem(&measure);
  EXPECT_EQ(measure.itemHeight, 28u);
  menu.RemoveItem(u"SAVE AS");
  ASSERT_EQ(menu.GetItems().size(), 1u);
  EXPECT_EQ(menu.GetItems()[0]->m_text, CString(u"Save"));
  menu.RemoveItem(u"nothing");
  EXPECT_EQ(menu.GetItems().size(), 1u);
  // Without a font nothing is drawn (and nothing breaks).
  DRAWITEMSTRUCT draw{};
  draw.itemData = reinterpret_cast<ULONG_PTR>(menu.GetItems()[0]);
  menu.DrawItem(&draw);
}

TEST(mtePicture, PaintsWhiteWithThePictureAtTheTopLeft) {
  mtetest::GdiplusScope gdiplus;
  auto* red = new Gdiplus::Bitmap(4, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) red->SetPixel(x, y, Gdiplus::Color(255, 200, 0, 0));
  mrv::res::DialogLayout layout;
  layout.style = WS_POPUP | WS_VISIBLE;
  CDialog holder;
  ASSERT_TRUE(holder.CreateIndirect(layout));
  holder.MoveWindow(0, 0, 40, 30);
  Weldment::mtePicture picture(nullptr, nullptr, red, 32, 32);
  ASSERT_TRUE(picture.Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 10), &holder));
  const std::filesystem::path file = mtetest::PicturePath("mtePicture");
  ASSERT_TRUE(SaveWindowImage(picture.m_hWnd, mrv::Utf8ToUtf16(file.string()).c_str()));
  Gdiplus::Bitmap saved(mrv::Utf8ToUtf16(file.string()).c_str());
  Gdiplus::Color inside, outside;
  saved.GetPixel(1, 1, &inside);
  saved.GetPixel(10, 5, &outside);
  EXPECT_EQ(inside.GetValue() & 0xFFFFFF, 0xC80000u);
  EXPECT_EQ(outside.GetValue() & 0xFFFFFF, 0xFFFFFFu);
  // Another picture replaces it; none leaves the control white.
  picture.SetImage(nullptr);
  ASSERT_TRUE(SaveWindowImage(picture.m_hWnd, mrv::Utf8ToUtf16(file.string()).c_str()));
  Gdiplus::Bitmap blank(mrv::Utf8ToUtf16(file.string()).c_str());
  blank.GetPixel(1, 1, &inside);
  EXPECT_EQ(inside.GetValue() & 0xFFFFFF, 0xFFFFFFu);
  std::filesystem::remove(file);
  picture.DestroyWindow();
  holder.DestroyWindow();
}

}  // namespace mteToolBarsTestFile
