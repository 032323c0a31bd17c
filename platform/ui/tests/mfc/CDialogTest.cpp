// CDialog: creation order, OnInitDialog inside Create, modal dialogs answered by script, Escape/close/Enter,
// DDX, and the modal runner's failure on a dialog nobody answers.
#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/CWaitCursor.h"

using namespace mfctest;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace {

// The radio ids have to stay consecutive, because CheckRadioButton and GetCheckedRadioButton work
// on the range from kRadio1 to kRadio3.
constexpr int kOk = IDOK, kCancel = IDCANCEL, kEdit = 1001, kRadio1 = 1002, kRadio2 = 1003, kRadio3 = 1004;

// Logs the dialog's own messages of interest.
class LoggingDialog : public CDialog {
 public:
  bool initialised = false;
  CString name;
  int amount = 0;
  // An index into the radio group and not a control id; -1 means that no button is checked.
  int choice = -1;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The entry is made before the base class acts, so messages sent while it handles this one are
    // logged after it. For WM_ACTIVATE only the low word is kept, as the high word tells whether
    // the window is minimised.
    if (message == WM_SETFONT || message == WM_INITDIALOG || message == WM_SHOWWINDOW || message == WM_ACTIVATE)
      Log().push_back({"dialog", message, message == WM_ACTIVATE ? LOWORD(wParam) : wParam});
    return CDialog::WindowProc(message, wParam, lParam);
  }
  BOOL OnInitDialog() override {
    initialised = true;
    return CDialog::OnInitDialog();
  }
  void DoDataExchange(CDataExchange* pDX) override {
    // The exchange runs in both directions and for whatever layout the dialog was given, so
    // controls missing from the layout are passed over.
    if (!::GetDlgItem(m_hWnd, kEdit)) return;
    DDX_Text(pDX, kEdit, amount);
    if (::GetDlgItem(m_hWnd, kRadio1)) DDX_Radio(pDX, kRadio1, choice);
  }
};

// The order of the items is the order of creation and of tabbing, which is why the focus starts in
// the edit. WS_GROUP on kRadio1 opens the radio group and WS_GROUP on OK closes it; without the
// second, the group would run on into the buttons.
mrv::res::DialogLayout OkCancelLayout(DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME) {
  return Layout(style, {Item(u"MfcTestEdit", kEdit, WS_TABSTOP | WS_VISIBLE, u"", 5, 5, 60, 12),
                        Item(u"MfcTestButton", kRadio1, WS_GROUP | WS_VISIBLE, u"A", 5, 20),
                        Item(u"MfcTestButton", kRadio2, WS_VISIBLE, u"B", 5, 32),
                        Item(u"MfcTestButton", kRadio3, WS_VISIBLE, u"C", 5, 44),
                        Item(u"MfcTestButton", kOk, WS_GROUP | WS_TABSTOP | WS_VISIBLE, u"OK", 100, 80),
                        Item(u"MfcTestButton", kCancel, WS_TABSTOP | WS_VISIBLE, u"Cancel", 150, 80)});
}

using CDialogTest = MfcTest;

}  // namespace

TEST_F(CDialogTest, ShowingOrder) {
  // (how it is shown) -> the dialog's messages and where the focus lands, in order.
  const DWORD popup = static_cast<DWORD>(WS_POPUP | WS_CAPTION | DS_SETFONT);
  struct Case {
    const char* name;
    bool modal;
    DWORD style;
    std::vector<Logged> expected;
  } cases[] = {
      {"modeless, visible",
       false,
       static_cast<DWORD>(popup | WS_VISIBLE),
       {{"dialog", WM_SETFONT, 0}, {"dialog", WM_INITDIALOG, 0}, {"dialog", WM_SHOWWINDOW, TRUE},
        {"dialog", WM_ACTIVATE, WA_ACTIVE}, {"edit", WM_SETFOCUS, 0}}},
      {"modeless, hidden", false, popup, {{"dialog", WM_SETFONT, 0}, {"dialog", WM_INITDIALOG, 0}}},
      {"modal",
       true,
       popup,
       {{"dialog", WM_SETFONT, 0}, {"dialog", WM_INITDIALOG, 0}, {"dialog", WM_SHOWWINDOW, TRUE},
        {"dialog", WM_ACTIVATE, WA_ACTIVE}, {"edit", WM_SETFOCUS, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    LoggingDialog dlg;
    mrv::res::DialogLayout layout = OkCancelLayout(c.style);
    // The style carries DS_SETFONT and every expected list begins with WM_SETFONT, so the layout
    // must name a font.
    layout.font.pointSize = 8;
    layout.font.face = u"Segoe UI";
    if (c.modal) {
      // The script has to be queued before DoModal, which returns only once the dialog has ended.
      ModalRunner::Expect([](ModalContext& ctx) { ctx.End(IDOK); });
      dlg.InitModalIndirect(layout);
      EXPECT_EQ(dlg.DoModal(), IDOK);
    } else {
      ASSERT_TRUE(dlg.CreateIndirect(layout));
      dlg.DestroyWindow();
    }
    // Closing the dialog can log more messages, so only the leading ones are compared. std::min
    // keeps the slice within a log shorter than expected, which then fails the comparison instead
    // of reading past the end.
    std::vector<Logged> firstPart(Log().begin(), Log().begin() + std::min(Log().size(), c.expected.size()));
    // These two messages carry handles in wParam, a font and the control to be focused, which
    // differ from run to run. They are zeroed to match the table.
    for (auto& l : firstPart) l.wParam = l.msg == WM_INITDIALOG || l.msg == WM_SETFONT ? 0 : l.wParam;
    EXPECT_EQ(firstPart, c.expected);
  }
}

TEST_F(CDialogTest, InitDialogRunsInsideCreateWithControlsInLayoutOrder) {
  LoggingDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(OkCancelLayout()));
  EXPECT_TRUE(dlg.initialised);
  std::vector<int> ids;
  // GetWindow walks the children in z-order, which here matches the order in which the layout
  // lists them.
  for (HWND c = ::GetWindow(dlg.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) ids.push_back(::GetDlgCtrlID(c));
  EXPECT_EQ(ids, (std::vector<int>{kEdit, kRadio1, kRadio2, kRadio3, kOk, kCancel}));
  // Values went to the controls in OnInitDialog.
  CString text;
  dlg.GetDlgItemText(kEdit, text);
  EXPECT_EQ(text, u"0");
  dlg.DestroyWindow();
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(CDialogTest, ModalEndings) {
  // (what the script does) -> DoModal's answer.
  struct Case {
    const char* name;
    std::function<void(ModalContext&)> script;
    INT_PTR expected;
  } cases[] = {
      {"OK button", [](ModalContext& ctx) { ctx.Click(IDOK); }, IDOK},
      {"Cancel button", [](ModalContext& ctx) { ctx.Click(IDCANCEL); }, IDCANCEL},
      {"Escape", [](ModalContext&) { mrv::ui::TestInput::Key(VK_ESCAPE); }, IDCANCEL},
      {"Enter", [](ModalContext&) { mrv::ui::TestInput::Key(VK_RETURN); }, IDOK},
      {"close box", [](ModalContext& ctx) { ::SendMessageW(ctx.Window(), WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
      {"EndDialog", [](ModalContext& ctx) { ctx.End(42); }, 42},
  };
  // No button in the layout is marked as default, so Enter, pressed with the focus in the edit,
  // comes out as IDOK. The 42 shows that EndDialog's value is passed through as it is. Each case
  // takes a new dialog and queues one script.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoggingDialog dlg;
    dlg.InitModalIndirect(OkCancelLayout());
    ModalRunner::Expect(c.script);
    EXPECT_EQ(dlg.DoModal(), c.expected);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
  }
}

TEST_F(CDialogTest, ScriptReadsAndSetsControlsAndOkExchangesData) {
  LoggingDialog dlg;
  dlg.amount = 12;
  dlg.choice = 1;
  dlg.InitModalIndirect(OkCancelLayout());
  // The script runs while DoModal is active, after OnInitDialog has filled the controls: amount 12
  // shows as text, and choice 1 checks the second button, kRadio2.
  ModalRunner::Expect([](ModalContext& ctx) {
    EXPECT_EQ(ctx.Kind(), mrv::mfc::ModalKind::Dialog);
    EXPECT_EQ(ctx.ItemText(kEdit), u"12");
    EXPECT_EQ(::SendMessageW(ctx.Item(kRadio2), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(::GetFocus(), ctx.Item(kEdit));
    // The blanks around the number are accepted and 250 is read. With B unchecked and C checked,
    // OK finds the third button of the group, so choice becomes 2.
    ctx.SetItemText(kEdit, u" 250 ");
    ::SendMessageW(ctx.Item(kRadio2), BM_SETCHECK, BST_UNCHECKED, 0);
    ::SendMessageW(ctx.Item(kRadio3), BM_SETCHECK, BST_CHECKED, 0);
    ctx.Click(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.amount, 250);
  EXPECT_EQ(dlg.choice, 2);
}

TEST_F(CDialogTest, BadNumberKeepsTheDialogOpenWithAMessage) {
  LoggingDialog dlg;
  dlg.amount = 7;
  dlg.InitModalIndirect(OkCancelLayout());
  // Scripts are used in the order in which modal windows open. The first belongs to the dialog;
  // the second answers the message box that opens while the first is still inside Click(IDOK).
  ModalRunner::Expect([](ModalContext& ctx) {
    ctx.SetItemText(kEdit, u"12x");
    ctx.Click(IDOK);  // refused: the box below answers, the dialog stays
    EXPECT_TRUE(::IsWindowVisible(ctx.Window()));
    EXPECT_EQ(::GetFocus(), ctx.Item(kEdit));
    // The refused OK left the dialog open, so the script has to end it. Cancel takes nothing from
    // the controls, and amount keeps its 7.
    ctx.Click(IDCANCEL);
  });
  ModalRunner::Expect([](ModalContext& ctx) {
    EXPECT_EQ(ctx.Kind(), mrv::mfc::ModalKind::MessageBox);
    EXPECT_EQ(ctx.Record().text, u"Please enter an integer.");
    ctx.Answer(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_EQ(dlg.amount, 7);
}

TEST_F(CDialogTest, OwnerDisabledWhileModalAndFocusComesBack) {
  // The owner is visible and its focus is put on Cancel, not on the edit where it would start.
  // Finding it there afterwards shows that the focus was restored and not set afresh.
  LoggingDialog owner;
  ASSERT_TRUE(owner.CreateIndirect(OkCancelLayout(WS_POPUP | WS_CAPTION | WS_VISIBLE)));
  ::SetFocus(::GetDlgItem(owner.m_hWnd, kCancel));
  LoggingDialog dlg;
  dlg.InitModalIndirect(OkCancelLayout(), &owner);
  ModalRunner::Expect([&](ModalContext& ctx) {
    EXPECT_EQ(ctx.Record().owner, owner.m_hWnd);
    EXPECT_FALSE(::IsWindowEnabled(owner.m_hWnd));
    ctx.End(IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(owner.m_hWnd, kCancel));
  owner.DestroyWindow();
}

TEST_F(CDialogTest, UnscriptedOrLeftOpenModalFailsAtOnce) {
  // The handler holds this vector by reference and collects both messages. Without a script
  // DoModal gives -1 at once.
  std::vector<CString> failures;
  ModalRunner::SetFailureHandler([&](const CString& m) { failures.push_back(m); });
  LoggingDialog dlg;
  dlg.InitModalIndirect(OkCancelLayout());
  EXPECT_EQ(dlg.DoModal(), -1);
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].Find(u"no script"), -1);

  // The limit is lowered so that the do-nothing script is given up on quickly, and raised again
  // afterwards. The same dialog object can be run a second time after the first failure.
  ModalRunner::SetLeftOpenLimit(50);
  ModalRunner::Expect([](ModalContext&) {});
  EXPECT_EQ(dlg.DoModal(), -1);
  ModalRunner::SetLeftOpenLimit(2000);
  ASSERT_EQ(failures.size(), 2u);
  EXPECT_NE(failures[1].Find(u"left the dialog"), -1);
  EXPECT_EQ(ModalRunner::Failures(), 2);
}

TEST_F(CDialogTest, MissingTemplateAndFailingControlGiveFailure) {
  CDialog missing(54321u);
  EXPECT_FALSE(missing.Create(54321u));
  EXPECT_EQ(missing.DoModal(), -1);

  // One control of an unregistered class makes the whole creation fail, and no window handle stays
  // behind in the object.
  CDialog broken;
  EXPECT_FALSE(broken.CreateIndirect(Layout(WS_POPUP, {Item(u"NoSuchClass", 5, WS_VISIBLE)})));
  EXPECT_EQ(broken.m_hWnd, nullptr);
}

TEST(CWaitCursor, NestsAndNeverGoesNegative) {
  // The depth is shared by all CWaitCursor objects, so the test counts from whatever it finds.
  int base = CWaitCursor::Depth();
  {
    CWaitCursor outer;
    {
      CWaitCursor inner;
      EXPECT_EQ(CWaitCursor::Depth(), base + 2);
    }
    EXPECT_EQ(CWaitCursor::Depth(), base + 1);
  }
  EXPECT_EQ(CWaitCursor::Depth(), base);
  // An End without a matching cursor is tried only at depth 0, where it must stay 0. At a greater
  // depth it would take away a level that somebody else holds.
  if (base == 0) {
    CWaitCursor::End();
    EXPECT_EQ(CWaitCursor::Depth(), 0);
  }
}

TEST_F(CDialogTest, RadioGroupExchange) {
  LoggingDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(OkCancelLayout()));
  // (button checked in the group) -> DDX_Radio's value.
  struct Case {
    // An id of 0 lies outside the group, so CheckRadioButton clears all three buttons and the
    // value read is -1. kRadio3 is the third button and gives 2.
    int checked;
    int expected;
  } cases[] = {{0, -1}, {kRadio1, 0}, {kRadio3, 2}};
  for (const Case& c : cases) {
    dlg.CheckRadioButton(kRadio1, kRadio3, c.checked);
    EXPECT_EQ(dlg.GetCheckedRadioButton(kRadio1, kRadio3), c.checked);
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.choice, c.expected);
  }
  // Now the other direction: choice 1 must check kRadio2, although the last case left kRadio3
  // checked.
  dlg.choice = 1;
  dlg.UpdateData(FALSE);
  EXPECT_EQ(dlg.IsDlgButtonChecked(kRadio2), static_cast<UINT>(BST_CHECKED));
  EXPECT_EQ(dlg.IsDlgButtonChecked(kRadio1), static_cast<UINT>(BST_UNCHECKED));
  dlg.DestroyWindow();
}
