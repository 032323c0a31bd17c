// CWnd: message maps, reflection order, command routing, the handle map, subclassing and run-time classes.
#include <gtest/gtest.h>

#include "MfcTestSupport.h"
#include "ui/mfc/CDataExchange.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/CWnd.h"

using namespace mfctest;

namespace {

constexpr int kButton = 2001;
constexpr UINT kCustomCode = 0x77;

// None refuses reflection, so only the parent sees the click. Plain handles a click and stops it
// there. ExPass handles it and returns FALSE, which lets it go on to the parent; ExTake returns
// TRUE and keeps it.
enum class Reflect { None, Plain, ExPass, ExTake };

// A control object that reflects the click in one of the ways a control may.
class ReflectingButton : public CWnd {
 public:
  Reflect mode = Reflect::None;
  LRESULT notifyResult = 0;

 protected:
  void OnClickedPlain() { Log().push_back({"child", WM_COMMAND, BN_CLICKED}); }
  BOOL OnClickedEx() {
    Log().push_back({"child", WM_COMMAND, BN_CLICKED});
    return mode == Reflect::ExTake;
  }
  // Writes 5 even when it returns FALSE; the parent's handler then runs and overwrites it with 9.
  // Only ExTake stops the notification here, so in Plain mode a WM_NOTIFY still goes on to the
  // parent although a click does not.
  BOOL OnNotifyEx(NMHDR*, LRESULT* result) {
    Log().push_back({"child", WM_NOTIFY, 0});
    *result = 5;
    return mode == Reflect::ExTake;
  }
  // Returning FALSE before the base class searches the map makes the control look as if it had no
  // reflect entries at all.
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (mode == Reflect::None) return FALSE;
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  }
  // Two maps would need two classes; one class picks by mode through the _EX entry.
  BOOL OnClickedDispatch() {
    // Plain stands for an ordinary reflect entry, which always counts as handled, hence the fixed
    // TRUE.
    if (mode == Reflect::Plain) {
      OnClickedPlain();
      return TRUE;
    }
    return OnClickedEx();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingButton, CWnd)
  ON_CONTROL_REFLECT_EX(BN_CLICKED, &ReflectingButton::OnClickedDispatch)
  ON_NOTIFY_REFLECT_EX(NM_CLICK, &ReflectingButton::OnNotifyEx)
END_MESSAGE_MAP()

class ParentDialog : public CDialog {
 public:
  ReflectingButton button;
  std::vector<UINT> rangeIds;
  LRESULT customAnswer = 0;
  static UINT registered;

 protected:
  // Ties the dialog's control window to the member by subclassing it. Without this the button
  // would stay a bare window and no notification could be reflected to ReflectingButton.
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, kButton, button); }
  void OnButton() { Log().push_back({"parent", WM_COMMAND, BN_CLICKED}); }
  void OnNotifyClick(NMHDR* hdr, LRESULT* result) {
    Log().push_back({"parent", WM_NOTIFY, hdr->idFrom});
    *result = 9;
  }
  void OnRange(UINT id) { rangeIds.push_back(id); }
  LRESULT OnCustom(WPARAM wParam, LPARAM) { return static_cast<LRESULT>(wParam * 2); }
  LRESULT OnRegistered(WPARAM, LPARAM lParam) { return lParam + 1; }
  // The new client width goes into the wParam field of the log entry, which is not the message's
  // own wParam.
  void OnSize(UINT, int cx, int) { Log().push_back({"parent", WM_SIZE, static_cast<WPARAM>(cx)}); }
  DECLARE_MESSAGE_MAP()
};

// The system assigns this number at run time, so it cannot be a constant; the map entry names this
// variable instead.
UINT ParentDialog::registered = ::RegisterWindowMessageW(u"MfcTestRegistered");

BEGIN_MESSAGE_MAP(ParentDialog, CDialog)
  ON_BN_CLICKED(kButton, &ParentDialog::OnButton)
  ON_NOTIFY(NM_CLICK, kButton, &ParentDialog::OnNotifyClick)
  ON_COMMAND_RANGE(3000, 3009, &ParentDialog::OnRange)
  ON_MESSAGE(WM_APP + 5, &ParentDialog::OnCustom)
  ON_REGISTERED_MESSAGE(ParentDialog::registered, &ParentDialog::OnRegistered)
  ON_WM_SIZE()
END_MESSAGE_MAP()

mrv::res::DialogLayout ParentLayout() {
  return Layout(WS_POPUP | WS_VISIBLE, {Item(u"MfcTestButton", kButton, WS_TABSTOP | WS_VISIBLE, u"Go", 5, 5, 40, 14)});
}

using CWndTest = MfcTest;

}  // namespace

TEST_F(CWndTest, ChildNotificationReachesItsReflectHandlerFirst) {
  // (how the control reflects) -> who sees a click on it, in order.
  struct Case {
    Reflect mode;
    std::vector<std::string> seen;
    std::vector<std::string> seenNotify;  // the control's notify entry is always the _EX form
  } cases[] = {
      {Reflect::None, {"parent"}, {"parent"}},
      {Reflect::Plain, {"child"}, {"child", "parent"}},
      {Reflect::ExPass, {"child", "parent"}, {"child", "parent"}},
      {Reflect::ExTake, {"child"}, {"child"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    ParentDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(ParentLayout()));
    // Set after creation, because the button window is only tied to the member while the dialog is
    // being created. The log is cleared next, so entries from the creation do not count.
    dlg.button.mode = c.mode;
    Log().clear();
    mrv::ui::TestInput::Click(dlg.button.m_hWnd);
    std::vector<std::string> seen;
    // ButtonProc also logs focus changes under the name "button", so only the WM_COMMAND entries
    // tell who saw the click.
    for (const Logged& l : Log())
      if (l.msg == WM_COMMAND) seen.push_back(l.who);
    EXPECT_EQ(seen, c.seen);

    // The same for WM_NOTIFY, whose answer comes from whoever handled it.
    Log().clear();
    NMHDR hdr{dlg.button.m_hWnd, static_cast<UINT_PTR>(kButton), NM_CLICK};
    // Sent by hand, as the test button sends only WM_COMMAND by itself. The header's handle and id
    // name the control as the sender.
    LRESULT answer = ::SendMessageW(dlg.m_hWnd, WM_NOTIFY, kButton, reinterpret_cast<LPARAM>(&hdr));
    seen.clear();
    for (const Logged& l : Log()) seen.push_back(l.who);
    EXPECT_EQ(seen, c.seenNotify);
    // The last handler to run decides the answer. With ExPass the child writes 5 and the parent
    // then 9, so 9 comes back; with ExTake the parent never runs and 5 stays.
    EXPECT_EQ(answer, seen.back() == "parent" ? 9 : 5);
    dlg.DestroyWindow();
  }
}

TEST_F(CWndTest, MessageMapEntriesAndRouting) {
  ParentDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(ParentLayout()));
  // OnCustom doubles the wParam, so 21 gives 42, and OnRegistered adds one to the lParam, so 10
  // gives 11. This shows that both parameters and the result pass through the map unchanged.
  EXPECT_EQ(::SendMessageW(dlg.m_hWnd, WM_APP + 5, 21, 0), 42);
  EXPECT_EQ(::SendMessageW(dlg.m_hWnd, ParentDialog::registered, 0, 10), 11);
  ::SendMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(3004, 0), 0);  // menu
  ::SendMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(3009, 1), 0);  // accelerator
  ::SendMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(3010, 0), 0);  // outside the range
  // The range includes both ends, so 3009 is taken and 3010 is not. Codes 0 and 1, for menu and
  // accelerator, both count as commands.
  EXPECT_EQ(dlg.rangeIds, (std::vector<UINT>{3004, 3009}));
  // A notification code that no entry names is not a command.
  ::SendMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(3005, kCustomCode), reinterpret_cast<LPARAM>(dlg.button.m_hWnd));
  // 3005 lies inside the range, but the code 0x77 keeps it from OnRange, so the count stays at
  // two.
  EXPECT_EQ(dlg.rangeIds.size(), 2u);
  Log().clear();
  dlg.MoveWindow(0, 0, 300, 200);
  ASSERT_FALSE(Log().empty());
  // Looks at the last entry instead of the number of entries, so other logged messages during the
  // move do no harm.
  EXPECT_EQ(Log().back().msg, static_cast<UINT>(WM_SIZE));
  dlg.DestroyWindow();
}

TEST_F(CWndTest, HandleMapAttachDetachAndSubclass) {
  HWND plain = ::CreateWindowExW(0, u"MfcTestButton", u"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(plain, nullptr);
  // FromHandlePermanent only looks up and never creates, so it gives null for a window made
  // without a CWnd. FromHandle below makes a temporary object for the same handle.
  EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  CWnd* temp = CWnd::FromHandle(plain);
  EXPECT_EQ(temp, CWnd::FromHandle(plain));  // one temporary per handle and thread
  EXPECT_EQ(temp->m_hWnd, plain);

  {
    ReflectingButton owned;
    ASSERT_TRUE(owned.SubclassWindow(plain));
    // After subclassing, the permanent object takes precedence over the temporary one handed out
    // earlier for this handle.
    EXPECT_EQ(CWnd::FromHandle(plain), &owned);
    EXPECT_FALSE(CWnd().Attach(plain));  // one permanent object per handle
    // Default still reaches the control's own procedure.
    ::SendMessageW(plain, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(::SendMessageW(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
    // Must come before owned leaves its scope: a CWnd that still holds a handle destroys the
    // window in its destructor, as the last block of this test shows.
    EXPECT_EQ(owned.UnsubclassWindow(), plain);
    EXPECT_EQ(CWnd::FromHandlePermanent(plain), nullptr);
  }
  // The object went without taking the window: it was unsubclassed first.
  EXPECT_TRUE(::IsWindow(plain));
  // ButtonProc keeps the check state in the window's own user data, not in the CWnd, so it
  // outlives the subclassing.
  EXPECT_EQ(::SendMessageW(plain, BM_GETCHECK, 0, 0), BST_CHECKED);
  {
    CWnd attached;
    ASSERT_TRUE(attached.Attach(plain));
    // Detach clears the object's handle, so its destructor has no window left to destroy.
    EXPECT_EQ(attached.Detach(), plain);
  }
  EXPECT_TRUE(::IsWindow(plain));
  {
    CWnd owner;
    ASSERT_TRUE(owner.Attach(plain));
  }  // a permanent object takes its window with it
  EXPECT_FALSE(::IsWindow(plain));
  // Frees the temporaries that FromHandle made on this thread; temp must not be used after this
  // call.
  CWnd::DeleteTempMap();
}

TEST_F(CWndTest, HeapWindowDeletesItselfAfterLastMessage) {
  // Static because a local struct cannot use automatic variables of the enclosing function. It is
  // reset on the next line since its value survives a repeated run.
  static bool deleted;
  deleted = false;
  struct SelfDeleting : CWnd {
    ~SelfDeleting() override { deleted = true; }
    // PostNcDestroy is the last call a CWnd gets for its window, so the object may go here. This
    // works only for objects made with new, and nothing may touch a member afterwards.
    void PostNcDestroy() override { delete this; }
  };
  auto* w = new SelfDeleting;
  ASSERT_TRUE(w->CreateEx(0, nullptr, u"heap", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr));
  // Kept in a local, because w dangles once DestroyWindow has returned and the handle is still
  // needed for the last lookup.
  HWND h = w->m_hWnd;
  EXPECT_EQ(CWnd::FromHandlePermanent(h), w);
  ::DestroyWindow(h);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(CWnd::FromHandlePermanent(h), nullptr);
}

TEST(CRuntimeClass, KindsAndDowncasts) {
  CDialog dlg;
  // Asked through a base pointer, so the answers must come from the object's run-time class and
  // not from the static type.
  CWnd* asWnd = &dlg;
  EXPECT_TRUE(asWnd->IsKindOf(RUNTIME_CLASS(CWnd)));
  EXPECT_TRUE(asWnd->IsKindOf(RUNTIME_CLASS(CDialog)));
  EXPECT_STREQ(asWnd->GetRuntimeClass()->m_lpszClassName, "CDialog");
  EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, asWnd), &dlg);
  CWnd plain;
  CWnd* plainPtr = &plain;
  EXPECT_FALSE(plain.IsKindOf(RUNTIME_CLASS(CDialog)));
  // A downcast to a class the object is not gives null instead of a wrongly typed pointer.
  EXPECT_EQ(DYNAMIC_DOWNCAST(CDialog, plainPtr), nullptr);
  EXPECT_EQ(CWnd::SafeHandleOf(nullptr), nullptr);
}

namespace {

// A control that colours itself unless told not to; its parent colours what the control leaves.
class SelfColouring : public CWnd {
 public:
  HBRUSH answer = nullptr;

 protected:
  // Returning null means that the control has no brush of its own, and the question then goes on
  // to the parent.
  HBRUSH CtlColor(CDC*, UINT nCtlColor) {
    Log().push_back({"child", WM_CTLCOLOR, nCtlColor});
    return answer;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SelfColouring, CWnd)
  ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class ColouringParent : public CWnd {
 protected:
  HBRUSH OnCtlColor(CDC*, CWnd* pWnd, UINT nCtlColor) {
    Log().push_back({"parent", WM_CTLCOLOR, nCtlColor});
    (void)pWnd;
    // Not a real brush, only a value the test can recognise; it is compared and never painted
    // with.
    return reinterpret_cast<HBRUSH>(0x5678);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ColouringParent, CWnd)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

}  // namespace

TEST_F(CWndTest, CtlColorReflectedBrushWinsElseParentColours) {
  ColouringParent parent;
  ASSERT_TRUE(parent.CreateEx(0, nullptr, u"p", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
  SelfColouring child;
  ASSERT_TRUE(child.Create(nullptr, u"c", WS_VISIBLE, CRect(0, 0, 10, 10), &parent, 7));
  struct Case {
    HBRUSH childAnswer;
    LRESULT expected;
    std::vector<std::string> seen;
  } cases[] = {{reinterpret_cast<HBRUSH>(0x1234), 0x1234, {"child"}}, {nullptr, 0x5678, {"child", "parent"}}};
  for (const Case& c : cases) {
    Log().clear();
    child.answer = c.childAnswer;
    // Sent by hand with a null device context, which works because neither handler uses its CDC.
    // The lParam names the control that the message is reflected to.
    LRESULT brush = ::SendMessageW(parent.m_hWnd, WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(child.m_hWnd));
    EXPECT_EQ(brush, c.expected);
    std::vector<std::string> seen;
    for (const Logged& l : Log()) {
      seen.push_back(l.who);
      // The map turns WM_CTLCOLORSTATIC into one handler with a type argument, so child and parent
      // must both be told CTLCOLOR_STATIC.
      EXPECT_EQ(l.wParam, static_cast<WPARAM>(CTLCOLOR_STATIC));
    }
    EXPECT_EQ(seen, c.seen);
  }
  parent.DestroyWindow();
}

namespace cwndmaptest {

// Two maps that both answer one message, the derived one first, for the lookups' remembered answers.
class MapBase : public CWnd {
 public:
  // GetThisMessageMap is protected in the class, so this passes the map on to the test. MapDerived
  // needs its own version, or the inherited one would return the base's map.
  static const AFX_MSGMAP* Map() { return GetThisMessageMap(); }

 protected:
  LRESULT OnShared(WPARAM, LPARAM) { return 1; }
  LRESULT OnBaseOnly(WPARAM, LPARAM) { return 2; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MapBase, CWnd)
  ON_MESSAGE(WM_APP + 7, &MapBase::OnShared)
  ON_MESSAGE(WM_APP + 8, &MapBase::OnBaseOnly)
END_MESSAGE_MAP()

class MapDerived : public MapBase {
 public:
  static const AFX_MSGMAP* Map() { return GetThisMessageMap(); }

 protected:
  LRESULT OnSharedHere(WPARAM, LPARAM) { return 3; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MapDerived, MapBase)
  ON_MESSAGE(WM_APP + 7, &MapDerived::OnSharedHere)
END_MESSAGE_MAP()

}  // namespace cwndmaptest

TEST_F(CWndTest, MessageEntriesFoundAgainAreEachMapsOwn) {
  using cwndmaptest::MapBase;
  using cwndmaptest::MapDerived;
  // Entries stand in the order of the map macros: index 0 is WM_APP + 7, and index 1 in the base
  // map is WM_APP + 8.
  const AFX_MSGMAP_ENTRY* derivedShared = &MapDerived::Map()->lpEntries[0];
  const AFX_MSGMAP_ENTRY* baseShared = &MapBase::Map()->lpEntries[0];
  const AFX_MSGMAP_ENTRY* baseOnly = &MapBase::Map()->lpEntries[1];
  // Later rounds repeat the questions so that a remembered answer is checked as well as a fresh
  // one. Both maps are asked for WM_APP + 7, so an answer remembered by message number alone would
  // return the wrong map's entry; the misses must stay misses too.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    EXPECT_EQ(mrv::mfc::FindMessageEntry(MapDerived::Map(), WM_APP + 7), derivedShared);
    EXPECT_EQ(mrv::mfc::FindMessageEntry(MapBase::Map(), WM_APP + 7), baseShared);
    // MapDerived has no entry for WM_APP + 8, so the search goes on to the base map and returns
    // that map's entry.
    EXPECT_EQ(mrv::mfc::FindMessageEntry(MapDerived::Map(), WM_APP + 8), baseOnly);
    EXPECT_EQ(mrv::mfc::FindMessageEntry(MapDerived::Map(), WM_APP + 9), nullptr);
    EXPECT_EQ(mrv::mfc::FindMessageEntry(MapBase::Map(), WM_APP + 9), nullptr);
    // Commands and notifications are never window-message entries, whatever was asked before.
    EXPECT_EQ(mrv::mfc::FindMessageEntry(MapDerived::Map(), WM_COMMAND), nullptr);
  }
}
