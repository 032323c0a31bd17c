// The numeric edit and the input guard, driven by simulated typing, clicks and keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWindows.h"
#include "mvcBaseEdit.h"
#include "mvcGuard.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/ToolTipControl.h"

using mrv::ui::TestInput;

namespace {

// Types, clicks and presses keys in a numeric edit and watches its text, its selection and what it
// sends out. The parent window logs each message from WM_USER up, and in the tooltip test it also
// plays the tooltip window. EditFixture creates the windows, Prepare brings the edit to a known
// text, caret and focus and empties the log, and the test then sends input and reads the log.
// Guards are installed through GuardScope, so they are cleared when the scope ends.
struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  MSG relayed;  // the record of TTM_RELAYEVENT
};
std::vector<Received> g_received;

LRESULT EditRecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_USER) {
    Received r{message, wParam, lParam, {}};
    // lParam points to a record of the sender that need not outlive the call, so the MSG is copied
    // now.
    if (message == TTM_RELAYEVENT && lParam) r.relayed = *reinterpret_cast<const MSG*>(lParam);
    g_received.push_back(r);
    // Logged messages end here; the rest gets the default handling.
    return 0;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeEditParent() {
  return CreateTestWindow(u"mvcBaseEditTestParent", EditRecordingProc, 300, 100);
}

int CountReceived(UINT message) {
  int count = 0;
  for (const auto& r : g_received) count += r.message == message;
  return count;
}

// Returns a standard string, so that comparing it with a literal compares the characters and not
// the addresses.
std::u16string TextOf(const CWnd& wnd) {
  CString text;
  wnd.GetWindowText(text);
  return std::u16string(text.view());
}

struct EditFixture {
  EditFixture() : parent(MakeEditParent()) {
    edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 34), CWnd::FromHandle(parent), 100);
    // Drops what creating the edit may have sent, so the log starts empty.
    g_received.clear();
  }
  ~EditFixture() {
    // The child goes before its parent, while its handle is still valid.
    edit.DestroyWindow();
    ::DestroyWindow(parent);
    TestInput::Reset();
  }
  // Sets the text and puts the caret at `caret` (-1: the end) with the focus in the edit.
  void Prepare(const char16_t* text, int caret = -1) {
    edit.SetWindowText(text);
    // The focus comes after the text, because the edit remembers its text on focus for Escape. The
    // caret is set last, as taking the focus may change the selection.
    edit.SetFocus();
    int at = caret < 0 ? edit.GetWindowTextLength() : caret;
    edit.SetSel(at, at);
    g_received.clear();
  }
  HWND parent;
  mvcBaseEdit edit;
};

class FakeGuard : public mvcGuardUiInterface {
 public:
  enum Verdict { Safe, EnvironmentUnsafe, TemplateUnsafe };
  explicit FakeGuard(Verdict verdict) : m_verdict(verdict) {}
  void Check() override {
    // Counted before the throw, so a refused check is counted too.
    ++checks;
    if (m_verdict == EnvironmentUnsafe) throw EnvironmentIsNotSafe();
    if (m_verdict == TemplateUnsafe) throw TemplateIsNotSafe();
  }
  void OnEnvironmentNotSafe() override { ++environmentReactions; }
  void OnTemplateNotSafe() override { ++templateReactions; }
  int checks = 0;
  int environmentReactions = 0;
  int templateReactions = 0;

 private:
  Verdict m_verdict;
};

// Declare it after the guard: locals are destroyed in reverse order, so the global pointer is
// cleared before the guard goes away.
struct GuardScope {
  explicit GuardScope(mvcGuardUiInterface* guard) { mvcSetGuard(guard); }
  ~GuardScope() { mvcClearGuard(); }
};

}  // namespace

TEST(mvcBaseEdit, TypedCharactersKeepTheTextANumber) {
  enum Mode { Any, Real, RealPositive, Integer, IntegerNonZero, Percent, NoValidation };
  struct Case {
    const char* name;
    Mode mode;
    const char16_t* start;
    int caret;
    const char16_t* typed;
    const char16_t* expected;
    int rejections;  // WM_USER+104 sent to the parent
  };
  // Each row is judged by the text that would result, not by the character alone. In "percent 101"
  // a 1 after "10" would give 101, above 100, so "10" stays and one rejection is sent; a 0 gives
  // 100 and is taken. In "enter after a refused minus" the minus costs one rejection, the 5 is
  // taken, and Enter changes nothing.
  const Case cases[] = {
      {"letter after 12", Any, u"12", -1, u"a", u"12", 1},
      {"trailing dot", Any, u"12", -1, u".", u"12.", 0},
      {"dot into empty", Any, u"", -1, u".", u".", 0},
      {"comma separator", Real, u"12", -1, u",5", u"12,5", 0},
      {"second dot", Real, u"1.5", -1, u".", u"1.5", 1},
      {"minus in the middle", Real, u"1", -1, u"-", u"1", 1},
      {"leading minus", Real, u"5", 0, u"-", u"-5", 0},
      {"leading minus when positive only", RealPositive, u"5", 0, u"-", u"5", 1},
      {"double minus", Real, u"-5", 0, u"-", u"-5", 1},
      {"minus and comma", Any, u"-", -1, u",", u"-", 1},
      {"negative integer", Integer, u"-1", -1, u"2", u"-12", 0},
      {"dot in integer mode", Integer, u"12", -1, u".", u"12", 1},
      {"zero when non-zero", IntegerNonZero, u"", -1, u"0", u"", 1},
      {"ten when non-zero", IntegerNonZero, u"1", -1, u"0", u"10", 0},
      {"percent 99.5%", Percent, u"99", -1, u".5%", u"99.5%", 0},
      {"percent 101", Percent, u"10", -1, u"1", u"10", 1},
      {"percent 100", Percent, u"10", -1, u"0", u"100", 0},
      {"unit after a blank", Real, u"25 mm", 2, u"0", u"250 mm", 0},
      {"backspace", Real, u"25", -1, u"\b", u"2", 0},
      {"enter", RealPositive, u"25", -1, u"\r", u"25", 0},
      {"tab", RealPositive, u"25", -1, u"\t", u"25", 0},
      {"enter after a refused minus", RealPositive, u"", -1, u"-5\r", u"5", 1},
      {"no validation", NoValidation, u"12", -1, u"a", u"12a", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new edit for each row, so neither modes nor text carry over from the row before.
    EditFixture f;
    f.edit.SetValidate(c.mode != NoValidation);
    // Percent is not a mode of its own: it needs real numbers switched on as well. Any leaves all
    // the modes off and only validates.
    f.edit.SetNumberMode(c.mode == Real || c.mode == RealPositive || c.mode == Percent, c.mode == RealPositive);
    f.edit.SetIntegerMode(c.mode == Integer || c.mode == IntegerNonZero, c.mode == IntegerNonZero);
    f.edit.SetPercent(c.mode == Percent);
    f.Prepare(c.start, c.caret);
    TestInput::TypeText(c.typed);
    EXPECT_EQ(TextOf(f.edit), c.expected);
    EXPECT_EQ(CountReceived(WM_USER + 104), c.rejections);
  }
}

TEST(mvcBaseEdit, RejectedCharacterRestoresSelectsAndInformsTheParentOnce) {
  EditFixture f;
  f.edit.SetValidate(true);
  f.Prepare(u"12");
  TestInput::TypeText(u"a");
  EXPECT_EQ(TextOf(f.edit), u"12");
  int start = -1, end = -1;
  f.edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  // The restored text is selected as a whole, so the next character typed replaces it.
  EXPECT_EQ(end, 2);
  ASSERT_EQ(g_received.size(), 1u);
  // 1128 is WM_USER + 104, the rejection notice; 1124 in the tests below is WM_USER + 100, the
  // commit on Enter.
  EXPECT_EQ(g_received[0].message, 1128u);
  EXPECT_EQ(g_received[0].wParam, 0u);
  EXPECT_EQ(g_received[0].lParam, reinterpret_cast<LPARAM>(f.edit.m_hWnd));

  // Characters still queued behind a refused one are dropped with it.
  f.Prepare(u"1");
  ::PostMessageW(f.edit.m_hWnd, WM_CHAR, u'x', 0);
  ::PostMessageW(f.edit.m_hWnd, WM_CHAR, u'2', 0);
  ::PostMessageW(f.edit.m_hWnd, WM_CHAR, u'3', 0);
  // Without the drop, the 2 would replace the selected "1" and the 3 would follow, giving "23".
  TestInput::Pump();
  EXPECT_EQ(TextOf(f.edit), u"1");
  EXPECT_EQ(CountReceived(1128), 1);
}

TEST(mvcBaseEdit, EscapeRestoresTheTextOnFocusAndEnterCommits) {
  EditFixture f;
  mvcBaseEdit other;  // a second registered edit: the hook serves both
  other.Create(WS_CHILD | WS_VISIBLE, CRect(10, 40, 200, 64), CWnd::FromHandle(f.parent), 101);
  f.edit.SetValidate(true);
  f.edit.SetWindowText(u"5");
  f.edit.SetFocus();
  f.edit.SetSel(1, 1);
  TestInput::TypeText(u"7");
  EXPECT_EQ(TextOf(f.edit), u"57");
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(TextOf(f.edit), u"5");

  other.SetWindowText(u"abc");
  other.SetFocus();
  // The change is made after the focus, so Escape must undo text set by code just as it undoes
  // typing.
  other.SetWindowText(u"changed");
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(TextOf(other), u"abc");

  f.edit.SetFocus();
  // Moving the focus may send messages of its own; only those caused by Enter should count.
  g_received.clear();
  TestInput::Key(VK_RETURN);
  EXPECT_EQ(CountReceived(1128), 0);
  ASSERT_EQ(CountReceived(1124), 1);
  EXPECT_EQ(g_received.back().lParam, reinterpret_cast<LPARAM>(f.edit.m_hWnd));
}

TEST(mvcBaseEdit, GuardDecidesOverClicksAndKeys) {
  {  // no guard: handled normally
    EditFixture f;
    TestInput::Click(f.edit.m_hWnd);
    EXPECT_EQ(::GetFocus(), f.edit.m_hWnd);
  }
  {  // a safe guard is asked and lets the click through
    EditFixture f;
    FakeGuard guard(FakeGuard::Safe);
    GuardScope scope(&guard);
    TestInput::Click(f.edit.m_hWnd);
    EXPECT_EQ(::GetFocus(), f.edit.m_hWnd);
    EXPECT_GE(guard.checks, 1);
  }
  {  // an unsafe environment swallows the click and the guard reacts
    EditFixture f;
    ::SetFocus(f.parent);
    FakeGuard guard(FakeGuard::EnvironmentUnsafe);
    GuardScope scope(&guard);
    // The focus was put on the parent first; otherwise the edit might already have it and the
    // check below would prove nothing.
    TestInput::Click(f.edit.m_hWnd);
    EXPECT_NE(::GetFocus(), f.edit.m_hWnd);
    EXPECT_GE(guard.environmentReactions, 1);
    EXPECT_EQ(guard.templateReactions, 0);
  }
  {  // an unsafe template swallows Enter: no commit reaches the parent
    EditFixture f;
    // Done before the guard is set, so the preparation cannot be refused or add to the counts.
    f.Prepare(u"5");
    FakeGuard guard(FakeGuard::TemplateUnsafe);
    GuardScope scope(&guard);
    TestInput::Key(VK_RETURN);
    EXPECT_EQ(CountReceived(1124), 0);
    EXPECT_EQ(guard.templateReactions, 1);
    EXPECT_EQ(guard.environmentReactions, 0);
  }
}

TEST(mvcBaseEdit, DoubleClickSelectsAllAndMouseMovesReachTheToolTip) {
  EditFixture f;
  f.edit.SetWindowText(u"12.5 mm");
  // The parent acts as the tooltip window here, so relayed events land in the same log.
  f.edit.SetToolTip(CWnd::FromHandle(f.parent));
  TestInput::DoubleClick(f.edit.m_hWnd, POINT{5, 5});
  EXPECT_EQ(::GetFocus(), f.edit.m_hWnd);
  int start = -1, end = -1;
  f.edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  // All 7 characters of "12.5 mm"; a plain edit control would select just the word under the
  // pointer.
  EXPECT_EQ(end, 7);

  // The double click may have relayed mouse messages too.
  g_received.clear();
  TestInput::MouseMoveAt(TestInput::ScreenPoint(f.edit.m_hWnd, POINT{20, 6}));
  ASSERT_EQ(CountReceived(TTM_RELAYEVENT), 1);
  const MSG& relayed = g_received.back().relayed;
  EXPECT_EQ(relayed.hwnd, f.edit.m_hWnd);
  EXPECT_EQ(relayed.message, static_cast<UINT>(WM_MOUSEMOVE));
  // The move was made in screen coordinates, but the relayed record has to carry the edit's client
  // coordinates.
  EXPECT_EQ(LOWORD(relayed.lParam), 20);
  EXPECT_EQ(HIWORD(relayed.lParam), 6);
}
