// The double spin control: arrow clicks step its own value within limits and hand it to the parent.
#include <gtest/gtest.h>

#include <vector>

#include "SpinTestSupport.h"
#include "mvcDoubleSpinCtrl.h"

namespace {

// Clicks the arrows of a spin control that keeps its own double value and checks the stepping, the
// limits and the notices to the parent. The shared base setup supplies the windows and the clicks;
// the setup here adds a range and a start value. Each accepted click sends the parent the address
// of the value and the target, which the procedure logs.
struct DoubleSpinNotice {
  double value;
  // The address of the target's CWnd object, not a window handle.
  LPARAM target;
};
std::vector<DoubleSpinNotice> g_doubleSpinNotices;

LRESULT CALLBACK DoubleSpinParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // wParam points to a double, so the value is copied at once; a later click could change what the
  // pointer leads to.
  if (message == WM_USER + 100) g_doubleSpinNotices.push_back({*reinterpret_cast<const double*>(wParam), lParam});
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

struct DoubleSpinSetup : SpinParentSetup<mvcDoubleSpinCtrl> {
  DoubleSpinSetup() : SpinParentSetup(u"mvcDoubleSpinCtrlTestParent", DoubleSpinParentProc) {
    g_doubleSpinNotices.clear();
    edit.SetWindowText(u"text");
    CreateSpin();
    // The start value lies two steps from either limit, so the third click in one direction has to
    // meet the limit.
    spin.m_dMin = 0;
    spin.m_dMax = 2;
    spin.m_dStep = 0.5;
    spin.m_dValue = 1;
  }
};

}  // namespace

TEST(mvcDoubleSpinCtrl, StartsEmpty) {
  // No window is needed: these are the values straight from the constructor.
  mvcDoubleSpinCtrl spin;
  EXPECT_EQ(spin.m_dMin, 0);
  EXPECT_EQ(spin.m_dMax, 0);
  EXPECT_EQ(spin.m_dValue, 0);
  EXPECT_EQ(spin.m_dStep, 0);
  EXPECT_EQ(spin.m_pTarget, nullptr);
}

TEST(mvcDoubleSpinCtrl, StepsUpToTheMaximumAndNotifiesTheParentEachTime) {
  DoubleSpinSetup setup;
  setup.spin.SetTarget(&setup.edit);
  for (int i = 0; i < 3; ++i) setup.ClickUp();
  ASSERT_EQ(g_doubleSpinNotices.size(), 3u);
  EXPECT_DOUBLE_EQ(g_doubleSpinNotices[0].value, 1.5);
  EXPECT_DOUBLE_EQ(g_doubleSpinNotices[1].value, 2);
  // 1.5, 2, then held at 2 instead of 2.5; a click at the limit still sends a notice.
  EXPECT_DOUBLE_EQ(g_doubleSpinNotices[2].value, 2);
  EXPECT_EQ(g_doubleSpinNotices[2].target, reinterpret_cast<LPARAM>(&setup.edit));
  // The parent formats the value; the target's text is left alone.
  CString text;
  setup.edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"text"));
}

TEST(mvcDoubleSpinCtrl, StepsDownToTheMinimum) {
  DoubleSpinSetup setup;
  setup.spin.SetTarget(&setup.edit);
  for (int i = 0; i < 3; ++i) setup.ClickDown();
  ASSERT_EQ(g_doubleSpinNotices.size(), 3u);
  EXPECT_DOUBLE_EQ(g_doubleSpinNotices[0].value, 0.5);
  EXPECT_DOUBLE_EQ(g_doubleSpinNotices[1].value, 0);
  // 1 - 0.5 = 0.5, then 0; the third click stays at 0 and does not go negative.
  EXPECT_DOUBLE_EQ(g_doubleSpinNotices[2].value, 0);
}

TEST(mvcDoubleSpinCtrl, WithoutTargetOrAgainstTheGuardNothingChanges) {
  DoubleSpinSetup setup;
  // No target is set yet, so the click is ignored although the range would allow a step.
  setup.ClickUp();
  EXPECT_DOUBLE_EQ(setup.spin.m_dValue, 1);
  EXPECT_TRUE(g_doubleSpinNotices.empty());

  RefusingGuard guard;
  mvcSetGuard(&guard);
  // With a target set, only the guard can hold the next click back.
  setup.spin.SetTarget(&setup.edit);
  setup.ClickUp();
  EXPECT_DOUBLE_EQ(setup.spin.m_dValue, 1);
  EXPECT_TRUE(g_doubleSpinNotices.empty());
  // The first click came before the guard was set, so only the second is counted.
  EXPECT_EQ(guard.refusals, 1);
}
