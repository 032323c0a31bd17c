// The integer spin control: arrow clicks step its own value within limits, write it into the edit and
// tell the parent.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "SpinTestSupport.h"
#include "mvcIntegerSpinCtrl.h"

namespace {

struct IntegerSpinNotice {
  WPARAM wParam;
  // Carries the address of the target edit object, not its window handle.
  LPARAM target;
  CString text;  // the edit's text when the parent heard of the change
};
std::vector<IntegerSpinNotice> g_integerSpinNotices;
// Lets the parent's window procedure read the edit. It is null while no setup exists.
HWND g_edit = nullptr;

// Reads the edit's text while the message is being handled. That makes the order visible: a text
// written only after the notice would be recorded with its old content.
LRESULT CALLBACK IntegerSpinParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 100) {
    char16_t text[64]{};
    ::GetWindowTextW(g_edit, text, 64);
    g_integerSpinNotices.push_back({wParam, lParam, CString(text)});
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

// The base class provides the parent and the edit. The spin is created last, once the notice list
// is empty and the edit's handle is known to the parent's procedure.
struct IntegerSpinSetup : SpinParentSetup<mvcIntegerSpinCtrl> {
  IntegerSpinSetup() : SpinParentSetup(u"mvcIntegerSpinCtrlTestParent", IntegerSpinParentProc) {
    g_integerSpinNotices.clear();
    g_edit = edit.m_hWnd;
    CreateSpin();
  }
  ~IntegerSpinSetup() { g_edit = nullptr; }
  // Writes the fields directly, so nothing is clamped, no text is written and no notice is sent
  // until an arrow is clicked.
  void Set(int min, int max, int value, int step) {
    spin.m_iMin = min;
    spin.m_iMax = max;
    spin.m_iValue = value;
    spin.m_iStep = step;
  }
  CString EditText() const {
    CString text;
    edit.GetWindowText(text);
    return text;
  }
};

}  // namespace

// Limits and step all start at 0 and the target at null, so an owner has to set them before an
// arrow can change anything.
TEST(mvcIntegerSpinCtrl, StartsEmpty) {
  mvcIntegerSpinCtrl spin;
  EXPECT_EQ(spin.m_iMin, 0);
  EXPECT_EQ(spin.m_iMax, 0);
  EXPECT_EQ(spin.m_iValue, 0);
  EXPECT_EQ(spin.m_iStep, 0);
  EXPECT_EQ(spin.m_pTarget, nullptr);
}

TEST(mvcIntegerSpinCtrl, WritesTheTextBeforeTellingTheParent) {
  IntegerSpinSetup setup;
  // With step 3 the value runs 2, 5, 2, -1. The limits of -10 and 10 are never reached, so
  // clamping plays no part here.
  setup.Set(-10, 10, 2, 3);
  setup.spin.m_pTarget = &setup.edit;
  setup.ClickUp();
  setup.ClickDown();
  setup.ClickDown();
  ASSERT_EQ(g_integerSpinNotices.size(), 3u);
  EXPECT_EQ(g_integerSpinNotices[0].text, CString(u"5"));
  EXPECT_EQ(g_integerSpinNotices[1].text, CString(u"2"));
  EXPECT_EQ(g_integerSpinNotices[2].text, CString(u"-1"));
  EXPECT_EQ(g_integerSpinNotices[2].wParam, 0u);
  EXPECT_EQ(g_integerSpinNotices[2].target, reinterpret_cast<LPARAM>(&setup.edit));
}

TEST(mvcIntegerSpinCtrl, ClampsAtTheLimitsAndRewritesTheSameText) {
  struct Case {
    int min, max, value, step;
    bool up;
    int expected;
  };
  const Case cases[] = {
      {0, 5, 5, 1, true, 5},                     // at the maximum
      {0, 5, 4, 3, true, 5},                     // a step past the maximum
      {0, 5, 1, 3, false, 0},                    // a step past the minimum
      {0, INT_MAX, INT_MAX - 1, 5, true, INT_MAX},  // no wrap past the int range
      {INT_MIN, 0, INT_MIN + 1, 5, false, INT_MIN},
  };
  for (const Case& c : cases) {
    // A fresh setup for each case empties the notice list, so the count of 1 below belongs to this
    // case alone.
    IntegerSpinSetup setup;
    setup.Set(c.min, c.max, c.value, c.step);
    setup.spin.m_pTarget = &setup.edit;
    // A text that matches no expected value shows that the edit is rewritten even when the number
    // stays the same, as in the first case, where 5 remains 5.
    setup.edit.SetWindowText(u"old");
    if (c.up) setup.ClickUp();
    else setup.ClickDown();
    CString expected;
    expected.Format(u"%d", c.expected);
    EXPECT_EQ(setup.spin.m_iValue, c.expected) << c.value;
    EXPECT_EQ(setup.EditText(), expected) << c.value;
    // The parent hears of the click even if the value was already at its limit.
    EXPECT_EQ(g_integerSpinNotices.size(), 1u) << c.value;
  }
}

TEST(mvcIntegerSpinCtrl, WithoutTargetOrAgainstTheGuardNothingChanges) {
  IntegerSpinSetup setup;
  setup.Set(0, 10, 4, 1);
  setup.edit.SetWindowText(u"4");
  // No target is set yet, so the click neither steps the value nor tells the parent.
  setup.ClickUp();
  EXPECT_EQ(setup.spin.m_iValue, 4);
  EXPECT_TRUE(g_integerSpinNotices.empty());

  RefusingGuard guard;
  mvcSetGuard(&guard);
  // With a target in place the guard is the only thing left that can stop the step.
  setup.spin.m_pTarget = &setup.edit;
  setup.ClickUp();
  EXPECT_EQ(setup.spin.m_iValue, 4);
  EXPECT_EQ(setup.EditText(), CString(u"4"));
  EXPECT_TRUE(g_integerSpinNotices.empty());
  // One click leads to exactly one reported refusal.
  EXPECT_EQ(guard.refusals, 1);
}
