// The section box: header clicks collapse and expand it, the check box can gate expanding, the minimum
// width, the page re-stacking on collapse, fitting to children and the painted frame.
#include <gtest/gtest.h>

#include <memory>

#include "mvcClientTaskpaneLayoutManager.h"
#include "mvcDPIScaling.h"
#include "mvcGroupBox.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/CStatic.h"
#include "ui/draw/WinGdi.h"
#include "ui/res/DialogLayout.h"

using mrv::ui::TestInput;

namespace {

// Exercises a collapsible section box inside a real page window, through simulated clicks, direct
// calls and painting into a bitmap. The subclass supplies a layout from memory and counts the two
// virtual notifications. GroupBoxPage owns the parent and the boxes and gives each box a fixed
// position, so a test can compare rectangles before and after an action. Header heights go through
// mvcScaleX, so the expectations follow the screen's scaling.
class TestBox : public mvcGroupBox {
 public:
  int headerClicks = 0;
  int expandChanges = 0;
  void OnHeaderClicked() override { ++headerClicks; }
  void OnExpandChanged() override { ++expandChanges; }

 protected:
  // Built in memory, so Create works without a dialog resource; the size hardly matters, as AddBox
  // moves the box straight afterwards.
  std::optional<mrv::res::DialogLayout> LoadLayout() const override {
    mrv::res::DialogLayout layout;
    layout.style = WS_CHILD | WS_VISIBLE;
    layout.caption = u"Quantity";
    layout.cx = 100;
    layout.cy = 50;
    return layout;
  }
};

struct GroupBoxPage {
  GroupBoxPage() {
    parent.Attach(::CreateWindowExW(0, u"Static", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 600, nullptr,
                                    nullptr, nullptr, nullptr));
  }
  ~GroupBoxPage() {
    // The boxes are destroyed before the page, and the page is detached so that its CWnd no longer
    // holds the handle.
    for (auto& box : boxes) box->DestroyWindow();
    ::DestroyWindow(parent.Detach());
    TestInput::Reset();
  }
  TestBox* AddBox(int top, int height) {
    auto box = std::make_unique<TestBox>();
    EXPECT_EQ(box->Create(4242, &parent), 1);
    box->MoveWindow(0, top, 300, height);
    boxes.push_back(std::move(box));
    return boxes.back().get();
  }
  CRect RectOf(CWnd* box) {
    CRect rc;
    box->GetWindowRect(&rc);
    parent.ScreenToClient(&rc);
    return rc;
  }
  CWnd parent;
  std::vector<std::unique_ptr<TestBox>> boxes;
};

}  // namespace

TEST(mvcGroupBox, HeaderClickCollapsesAndExpandsBodyClickDoesNot) {
  GroupBoxPage page;
  TestBox* box = page.AddBox(10, 120);
  ASSERT_TRUE(box->IsExpanded());

  // 10 pixels below the scaled header height, so this lands in the body.
  TestInput::Click(box->GetSafeHwnd(), POINT{50, mvcScaleX(24) + 10});
  EXPECT_TRUE(box->IsExpanded());
  // OnHeaderClicked is called for the body click too; only the expanding depends on the header
  // being hit.
  EXPECT_EQ(box->headerClicks, 1);

  TestInput::Click(box->GetSafeHwnd(), POINT{50, 5});
  EXPECT_FALSE(box->IsExpanded());
  // Collapsing leaves the header's height and keeps the top and the width.
  EXPECT_EQ(page.RectOf(box), CRect(0, 10, 300, 10 + mvcScaleX(24)));
  EXPECT_EQ(box->expandChanges, 1);

  // Away from the last click, so it is not taken as a double-click.
  TestInput::Click(box->GetSafeHwnd(), POINT{200, 5});
  EXPECT_TRUE(box->IsExpanded());
  // The height from before the collapse comes back: 10 + 120 = 130.
  EXPECT_EQ(page.RectOf(box), CRect(0, 10, 300, 130));
  EXPECT_EQ(box->headerClicks, 3);
  EXPECT_EQ(box->expandChanges, 2);
}

TEST(mvcGroupBox, ExpandingANeverCollapsedBoxKeepsItsSize) {
  GroupBoxPage page;
  TestBox* box = page.AddBox(10, 120);
  // The box is already expanded and has no saved height to return to, so neither its size nor the
  // change count may move.
  box->SetExpanded(true);
  EXPECT_EQ(page.RectOf(box), CRect(0, 10, 300, 130));
  EXPECT_EQ(box->expandChanges, 0);
}

TEST(mvcGroupBox, CheckBoxGatesExpandingWhenAsked) {
  GroupBoxPage page;
  TestBox* box = page.AddBox(10, 120);
  box->AddHeaderCheckBox(77);
  box->AddHeaderCheckBox(78);  // a second call makes no second box
  CWnd* check = box->GetDlgItem(77);
  ASSERT_NE(check, nullptr);
  EXPECT_EQ(box->GetDlgItem(78), nullptr);
  box->SetExpandNeedsCheck();
  // Collapsing by code works while the check box is unticked; the check is only needed for
  // expanding.
  box->SetExpanded(false);

  // Hits the header beside the check box: the box stays collapsed, and the click does not tick the
  // check box either.
  TestInput::Click(box->GetSafeHwnd(), POINT{150, 5});
  EXPECT_FALSE(box->IsExpanded());
  EXPECT_FALSE(box->IsChecked());

  TestInput::Click(check->GetSafeHwnd());  // the box toggles its plain check box
  EXPECT_TRUE(box->IsChecked());
  TestInput::Click(box->GetSafeHwnd(), POINT{150, 5});
  EXPECT_TRUE(box->IsExpanded());

  box->SetCheck(false);
  EXPECT_FALSE(box->IsChecked());
}

TEST(mvcGroupBox, EnterAndEscapeCommandsDoNotCloseTheBox) {
  GroupBoxPage page;
  TestBox* box = page.AddBox(10, 120);
  // Default dialog handling would end the dialog on these commands, which merely hides a modeless
  // one, so both existence and visibility are checked.
  box->SendMessage(WM_COMMAND, IDOK, 0);
  box->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(::IsWindow(box->GetSafeHwnd()));
  EXPECT_TRUE(box->IsWindowVisible());
}

TEST(mvcGroupBox, NarrowBoxIsWidenedTo160) {
  GroupBoxPage page;
  TestBox* box = page.AddBox(10, 120);
  box->MoveWindow(3, 10, 100, 120);
  // The left edge stays at 3 and the right moves to 3 + 160 = 163.
  EXPECT_EQ(page.RectOf(box), CRect(3, 10, 163, 130));
}

TEST(mvcGroupBox, CollapseRestacksThePage) {
  GroupBoxPage page;
  mvcClientTaskpaneLayoutManager manager(&page.parent);
  TestBox* first = page.AddBox(0, 100);
  TestBox* second = page.AddBox(109, 50);
  // Setting the manager also registers the box: the test never calls Register or Arrange, yet the
  // second box moves when the first collapses.
  first->SetLayoutManager(&manager);
  second->SetLayoutManager(&manager);

  first->SetExpanded(false);
  // The gap of 9 is not scaled, unlike the header height before it.
  EXPECT_EQ(page.RectOf(second).top, mvcScaleX(24) + 9);
  first->SetExpanded(true);
  EXPECT_EQ(page.RectOf(first), CRect(0, 0, 300, 100));
  EXPECT_EQ(page.RectOf(second), CRect(0, 109, 300, 159));
}

TEST(mvcGroupBox, FitToChildrenEndsBelowTheLowestVisibleChild) {
  GroupBoxPage page;
  TestBox* box = page.AddBox(10, 300);
  CStatic shown, hidden;
  shown.Create(u"a", WS_CHILD | WS_VISIBLE, CRect(5, 40, 100, 70), box, 1001);
  hidden.Create(u"b", WS_CHILD, CRect(5, 100, 100, 250), box, 1002);
  box->AddControl(&shown);
  // The visible child ends at 70, and a scaled margin of 5 is added; the hidden one, ending at
  // 250, is ignored. The result is also the new height of the box.
  EXPECT_EQ(box->FitToChildren(), 70 + mvcScaleX(5));
  EXPECT_EQ(page.RectOf(box), CRect(0, 10, 300, 10 + 70 + mvcScaleX(5)));
  // Both controls are locals that go before the page does, so their windows are destroyed here
  // while the box still exists.
  shown.DestroyWindow();
  hidden.DestroyWindow();
}

TEST(mvcGroupBox, PaintsTheFrameOnTheBackground) {
  GroupBoxPage page;
  TestBox* box = page.AddBox(10, 60);
  box->SetBackgroundColor(RGB(200, 210, 220));
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen's context, because a new memory context holds a monochrome bitmap and
  // would give a bitmap without colours.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 300, 60);
  ::ReleaseDC(nullptr, screen);
  // Kept to be selected back later, since a bitmap cannot be deleted while it is selected.
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  box->SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  // The frame is two pixels wide here: a dark line at x 0 and a lighter one at x 1, with the
  // background colour inside.
  EXPECT_EQ(::GetPixel(dc, 0, 30), RGB(0x14, 0x14, 0x14));
  EXPECT_EQ(::GetPixel(dc, 1, 30), RGB(0xAD, 0xAF, 0xB3));
  EXPECT_EQ(::GetPixel(dc, 150, 40), RGB(200, 210, 220));
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
}
