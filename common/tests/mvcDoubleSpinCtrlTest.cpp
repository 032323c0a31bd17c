// The double spin control: arrow clicks step its own value within limits and hand it to the parent.
#include <gtest/gtest.h>

#include <vector>

#include "EnvironmentIsNotSafe.h"
#include "mvcDoubleSpinCtrl.h"
#include "mvcGuard.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/CEdit.h"

namespace {

struct Notice {
  double value;
  LPARAM target;
};
std::vector<Notice> g_notices;

LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 100) g_notices.push_back({*reinterpret_cast<const double*>(wParam), lParam});
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

class RefusingGuard : public mvcGuardUiInterface {
 public:
  void Check() override { throw EnvironmentIsNotSafe(); }
  void OnEnvironmentNotSafe() override { ++refusals; }
  void OnTemplateNotSafe() override {}
  int refusals = 0;
};

struct DoubleSpinSetup {
  DoubleSpinSetup() {
    mrv::ui::TestInput::Reset();
    g_notices.clear();
    static bool registered = false;
    if (!registered) {
      WNDCLASSW wc{};
      wc.lpfnWndProc = ParentProc;
      wc.lpszClassName = u"mvcDoubleSpinCtrlTestParent";
      registered = ::RegisterClassW(&wc) != 0;
    }
    parent = ::CreateWindowExW(0, u"mvcDoubleSpinCtrlTestParent", u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                               200, nullptr, nullptr, nullptr, nullptr);
    // A class-layer parent, as the pages are, so that the spin's notification is reflected to it.
    parentWnd.SubclassWindow(parent);
    edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 100, 32), CWnd::FromHandle(parent), 5);
    edit.SetWindowText(u"text");
    spin.Create(WS_CHILD | WS_VISIBLE, CRect(100, 10, 118, 32), CWnd::FromHandle(parent), 6);
    spin.m_dMin = 0;
    spin.m_dMax = 2;
    spin.m_dStep = 0.5;
    spin.m_dValue = 1;
  }
  ~DoubleSpinSetup() {
    mvcClearGuard();
    spin.DestroyWindow();
    edit.DestroyWindow();
    parentWnd.UnsubclassWindow();
    ::DestroyWindow(parent);
  }
  void ClickUp() { mrv::ui::TestInput::Click(spin.m_hWnd, POINT{9, 3}); }
  void ClickDown() { mrv::ui::TestInput::Click(spin.m_hWnd, POINT{9, 19}); }
  HWND parent = nullptr;
  CWnd parentWnd;
  CEdit edit;
  mvcDoubleSpinCtrl spin;
};

}  // namespace

TEST(mvcDoubleSpinCtrl, StartsEmpty) {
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
  ASSERT_EQ(g_notices.size(), 3u);
  EXPECT_DOUBLE_EQ(g_notices[0].value, 1.5);
  EXPECT_DOUBLE_EQ(g_notices[1].value, 2);
  EXPECT_DOUBLE_EQ(g_notices[2].value, 2);
  EXPECT_EQ(g_notices[2].target, reinterpret_cast<LPARAM>(&setup.edit));
  // The parent formats the value; the target's text is left alone.
  CString text;
  setup.edit.GetWindowText(text);
  EXPECT_EQ(text, CString(u"text"));
}

TEST(mvcDoubleSpinCtrl, StepsDownToTheMinimum) {
  DoubleSpinSetup setup;
  setup.spin.SetTarget(&setup.edit);
  for (int i = 0; i < 3; ++i) setup.ClickDown();
  ASSERT_EQ(g_notices.size(), 3u);
  EXPECT_DOUBLE_EQ(g_notices[0].value, 0.5);
  EXPECT_DOUBLE_EQ(g_notices[1].value, 0);
  EXPECT_DOUBLE_EQ(g_notices[2].value, 0);
}

TEST(mvcDoubleSpinCtrl, WithoutTargetOrAgainstTheGuardNothingChanges) {
  DoubleSpinSetup setup;
  setup.ClickUp();
  EXPECT_DOUBLE_EQ(setup.spin.m_dValue, 1);
  EXPECT_TRUE(g_notices.empty());

  RefusingGuard guard;
  mvcSetGuard(&guard);
  setup.spin.SetTarget(&setup.edit);
  setup.ClickUp();
  EXPECT_DOUBLE_EQ(setup.spin.m_dValue, 1);
  EXPECT_TRUE(g_notices.empty());
  EXPECT_EQ(guard.refusals, 1);
}
