// The part view: its state machine (table, driver, failures), the refresh and back handlers, the root
// items and the way back, and the message hook that hands the wheel and keys to the shown tree.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "PartViewFakes.h"
#include "WeldmentTreeView.h"

#include "ui/TestInput.h"
#include "ui/mfc/ModalRunner.h"

namespace {

using namespace Weldment;
using namespace partviewtest;
using View = WeldmentTreeView;
using mrv::mfc::ModalRunner;

// A host window with a tab in it, the view in the tab, the project's current part with one configuration.
struct ViewFixture {
  // Declared first, so it is built before the dialogs, the part and the view and destroyed after
  // them; the constructor body already uses its project.
  rowtest::RowScope scope;
  // Both windows are created visible because IsWindowVisible also asks every parent: in a hidden
  // host each dialog would read as hidden whatever the view had done.
  HWND host = ::CreateWindowExW(0, HostClass(), u"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 600, nullptr, nullptr, nullptr, nullptr);
  HWND tab = ::CreateWindowExW(0, HostClass(), u"tab", WS_CHILD | WS_VISIBLE, 10, 10, 300, 500, host, nullptr, nullptr, nullptr);
  Dialogs dialogs;
  TotalConfig configuration;
  ActivatingPart part{u"frame"};
  rowtest::FakeBody sheet{u"Plate"}, block{u"Block"};
  std::unique_ptr<View> view;

  // The flag is set before the view receives Maker(). With false the view has no sheet-metal
  // dialog, which lets tests ask for a dialog that does not exist.
  explicit ViewFixture(bool withSheetMetal = true) {
    dialogs.withSheetMetal = withSheetMetal;
    sheet.type = 0;
    configuration.Add(sheet);
    configuration.Add(block);
    part.configuration = &configuration;
    // The view's actions look up the body through the project's current part, so the part has to
    // be in place before an event can hand a body to a dialog.
    scope.Project().part = &part;
    view = std::make_unique<View>(CWnd::FromHandle(tab), dialogs.Maker());
    ::MoveWindow(view->GetWindow(), 0, 0, 300, 500, TRUE);
  }
  // The view goes first: destroying the host also destroys its child windows, and the view would
  // then be torn down around a window that is already gone.
  ~ViewFixture() {
    view.reset();
    ::DestroyWindow(host);
  }
  // A dialog the view does not have counts as not visible, so this may be asked for any kind.
  bool Visible(PartTreeDialogKind kind) const {
    PartTreeDialog* dialog = view->GetDialog(kind);
    return dialog && dialog->Window().IsWindowVisible();
  }
  // Unlike Visible, this needs the dialog to exist; a fixture built without sheet metal must not
  // ask it for kSheet.
  BaseDialogInterface* DialogOf(PartTreeDialogKind kind) const { return &view->GetDialog(kind)->Dialog(); }
};

constexpr PartTreeDialogKind kList = PartTreeDialogKind::MultiBody;
constexpr PartTreeDialogKind kSheet = PartTreeDialogKind::SheetMetal;
constexpr PartTreeDialogKind kMachining = PartTreeDialogKind::Machining;

TEST(TreeViewStateMachine, MovesOnlyAfterTheActionAndNamesWhatItLacks) {
  enum S { A, B };
  enum E { Go, Stay };
  TreeViewStateMachine<S, E> machine(A);
  int runs = 0;
  // The action counts its run and then throws. If the machine moved before running it, the second
  // Fire would start from B and the count would stop at 1 instead of reaching 2.
  machine.AddTransition(A, Go, B, [&] {
    ++runs;
    throw std::runtime_error("refused");
  });
  machine.AddTransition(A, Go, A, [&] { runs += 100; });  // a second one for the same event is dropped
  EXPECT_THROW(machine.Fire(Go), std::runtime_error);
  EXPECT_THROW(machine.Fire(Go), std::runtime_error);
  EXPECT_EQ(runs, 2);  // the same action again: the state stayed
  EXPECT_EQ(machine.GetCurrent(), A);
  try {
    // A has an entry for Go but none for Stay, so the machine reports the missing event together
    // with the state it was looked up in. ADD_FAILURE catches a Fire that returns without
    // throwing.
    machine.Fire(Stay);
    ADD_FAILURE();
  } catch (const EventNotFoundException<S, E>& missing) {
    EXPECT_EQ(missing.GetState(), A);
    EXPECT_EQ(missing.GetEvent(), Stay);
  }
  // B is set directly and has no transitions at all yet. That is reported as a bad current state,
  // a different exception from the one for a known state that lacks the event.
  machine.SetCurrent(B);
  try {
    machine.Fire(Go);
    ADD_FAILURE();
  } catch (const BadCurrentStateException<S>& bad) {
    EXPECT_EQ(bad.GetState(), B);
  }
  // A null action becomes an empty std::function, and calling it throws std::bad_function_call. As
  // with any action that throws, the state must stay where it was, here B.
  machine.AddTransition(B, Go, A, nullptr);
  EXPECT_THROW(machine.Fire(Go), std::bad_function_call);
  EXPECT_EQ(machine.GetCurrent(), B);
}

// Every state and event: the dialog on screen, the view's current dialog and the body dialogs' back button;
// a dialog is shown again only when the family changes, the body list is rebuilt whenever it returns.
TEST(WeldmentTreeView, TransitionTableShowsTheDialogOfTheNextStateWithItsBackButton) {
  const View::StateEnum states[] = {View::BodyList, View::SheetMetalBody, View::SheetMetalPart, View::MachiningBody,
                                    View::MachiningPart};
  // Five states give 25 pairs. Each pair gets its own fixture, so neither the dialogs' counters
  // nor the shown window carry over from the pair before.
  for (View::StateEnum from : states) {
    for (View::StateEnum to : states) {
      SCOPED_TRACE(testing::Message() << "from " << from << " to " << to);
      ViewFixture f;
      // Set before the first event, so that a move into any of the body or part states finds a
      // body to hand over.
      f.configuration.activeBody = &f.block;
      // The cast relies on both enums using the same numbers: the event with a state's value leads
      // to that state. The view starts in BodyList, so that start needs no event; the assertion
      // after it confirms the starting point.
      if (from != View::BodyList) f.view->Fire(static_cast<View::EventsEnum>(from));
      ASSERT_EQ(f.view->GetState(), from);
      // Read after the move into the starting state, so the differences taken later count only the
      // hand-overs of the move under test.
      const int sheetBodies = f.dialogs.SheetMetal().bodies, machiningBodies = f.dialogs.Machining().bodies;
      f.view->Fire(static_cast<View::EventsEnum>(to));
      EXPECT_EQ(f.view->GetState(), to);
      const bool sheetTo = to == View::SheetMetalBody || to == View::SheetMetalPart;
      const bool machiningTo = to == View::MachiningBody || to == View::MachiningPart;
      EXPECT_EQ(f.Visible(kList), to == View::BodyList);
      EXPECT_EQ(f.Visible(kSheet), sheetTo);
      EXPECT_EQ(f.Visible(kMachining), machiningTo);
      const PartTreeDialogKind shown = sheetTo ? kSheet : machiningTo ? kMachining : kList;
      EXPECT_EQ(f.view->GetCurrentDialog(), f.DialogOf(shown));
      // Back leads to the body list, so it is expected for the two body states and not for the two
      // part states, although each pair shares one dialog.
      const bool back = to == View::SheetMetalBody || to == View::MachiningBody;
      if (sheetTo) {
        EXPECT_EQ(f.dialogs.SheetMetal().back, back);
      }
      if (machiningTo) {
        EXPECT_EQ(f.dialogs.Machining().back, back);
      }
      // The body is handed again on every move into a body state, never on the state's own event.
      const int handed = (f.dialogs.SheetMetal().bodies - sheetBodies) + (f.dialogs.Machining().bodies - machiningBodies);
      // For example, SheetMetalBody to SheetMetalPart stays in one dialog and still hands the body
      // once, while MachiningBody to MachiningBody hands nothing.
      EXPECT_EQ(handed, from == to || to == View::BodyList ? 0 : 1);
      if (handed) {
        EXPECT_EQ((sheetTo ? f.dialogs.SheetMetal() : f.dialogs.Machining()).lastBody, &f.block);
      }
    }
  }
}

TEST(WeldmentTreeView, DriverTurnsTheActiveBodyIntoAnEvent) {
  struct Case {
    bool active;
    bool single;
    int32_t type;
    View::StateEnum expected;  // from MachiningBody
  };
  // Without an active body the result is the body list. A single body goes to a part state: type 0
  // to sheet metal, types 1 and 3 to 6 to machining, while 2 and 7 leave the state alone. Among
  // several bodies type 0 gives SheetMetalBody and the other listed types MachiningBody.
  const Case cases[] = {
      {false, false, 1, View::BodyList},      {true, true, 0, View::SheetMetalPart},  {true, true, 1, View::MachiningPart},
      {true, true, 2, View::MachiningBody},   {true, true, 3, View::MachiningPart},   {true, true, 4, View::MachiningPart},
      {true, true, 5, View::MachiningPart},   {true, true, 6, View::MachiningPart},   {true, true, 7, View::MachiningBody},
      {true, false, 0, View::SheetMetalBody}, {true, false, 1, View::MachiningBody}, {true, false, 2, View::MachiningBody},
      {true, false, 7, View::MachiningBody},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "active " << c.active << " single " << c.single << " type " << c.type);
    ViewFixture f;
    // Starting from MachiningBody makes the first row a real move back to the list, and gives the
    // rows that fire nothing a state other than the initial one to stay in.
    f.view->Fire(View::MachiningBodyActivated);
    const int handed = f.dialogs.Machining().bodies;
    f.block.type = c.type;
    f.part.singleBody = c.single;
    f.configuration.activeBody = c.active ? &f.block : nullptr;
    f.view->Drive(&f.part);
    EXPECT_EQ(f.view->GetState(), c.expected);
    // For these rows the expected state is also the starting state, so the state alone proves
    // little; the number of bodies handed over is compared as well.
    if (c.single && (c.type == 2 || c.type == 7)) {
      EXPECT_EQ(f.dialogs.Machining().bodies, handed);  // nothing fired
    }
  }
}

// The actions hand the body of the project's current part, not of the part that raised the event.
TEST(WeldmentTreeView, ActionsTakeTheProjectsCurrentPart) {
  ViewFixture f;
  TotalConfig otherConfiguration;
  rowtest::FakeBody other(u"Other");
  otherConfiguration.Add(other);
  // The raising part gets an active body of its own. If the action took its body from the event's
  // part, lastBody would be Other and not Block.
  otherConfiguration.activeBody = &other;
  ActivatingPart raiser(u"raiser");
  raiser.configuration = &otherConfiguration;
  f.configuration.activeBody = &f.block;
  f.view->OnActiveBodyChanged(&raiser);
  EXPECT_EQ(f.view->GetState(), View::MachiningBody);
  EXPECT_EQ(f.dialogs.Machining().lastBody, &f.block);
}

TEST(WeldmentTreeView, RefreshChoosesTheDialogOfTheActiveBodyAndAttachesThePart) {
  struct Case {
    int32_t type;  // -1: no active body
    PartTreeDialogKind current;
  };
  const Case cases[] = {{-1, kList}, {0, kSheet}, {1, kMachining}, {3, kMachining}, {4, kSheet}, {5, kSheet}, {6, kSheet}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type);
    ViewFixture f;
    f.view->Fire(View::SheetMetalBodyActivated);  // the last transition's dialog
    // Updates are suspended on purpose before the refresh: the checks after it show that the
    // refresh ends with the body list updating and the sheet-metal tree unlocked.
    f.view->SuspendUpdates();
    f.block.type = c.type;
    f.configuration.activeBody = c.type < 0 ? nullptr : &f.block;
    if (c.type >= 0) f.part.singleBody = true;  // types 4-6 of a single body: the sheet-metal state stays (type 4-6 fire)
    f.view->OnRefresh(&f.part);
    EXPECT_FALSE(f.view->GetDialog(kList)->Controller().AreUpdatesSuspended());
    EXPECT_FALSE(f.dialogs.SheetMetal().GetTree().IsLocked());
    if (c.type >= 4) {
      // The machine moved to the machining dialog; the refresh leaves the current dialog as the move set it.
      EXPECT_EQ(f.view->GetCurrentDialog(), f.DialogOf(kMachining));
      continue;
    }
    EXPECT_EQ(f.view->GetCurrentDialog(), f.DialogOf(c.current));
    if (c.current != kList) {
      // At least one model, not exactly one, because only the fact that the part was attached
      // matters here, not how often.
      EXPECT_GE((c.current == kSheet ? f.dialogs.SheetMetal() : f.dialogs.Machining()).models, 1);
    }
  }
}

TEST(WeldmentTreeView, ARebuildThatFailsIsToldOnceAndTheStateStays) {
  ViewFixture f;
  f.view->Fire(View::MachiningBodyActivated);
  // Switched on only after the move into MachiningBody, so that the preparing step succeeds and
  // the refresh is the call that fails.
  f.dialogs.Machining().failure = true;
  f.configuration.activeBody = &f.block;
  int told = 0;
  // The handler must be registered before the refresh. It answers the message box with IDOK in
  // place of a user, and counts how often a box came up.
  ModalRunner::Expect([&told](mrv::mfc::ModalContext& context) {
    ++told;
    context.Answer(IDOK);
  });
  f.view->OnRefresh(&f.part);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(f.view->GetState(), View::MachiningBody);
}

TEST(WeldmentTreeView, BackStoresTheReferenceTotalAndBringsTheBodyListBack) {
  // A negative baseline stands for none stored, so the configuration's own total, 17.25, becomes
  // the reference; with a baseline of 42.5 that value is taken and the total is ignored.
  for (double baseline : {-1.0, 42.5}) {
    SCOPED_TRACE(baseline);
    ViewFixture f;
    f.view->AttachPart(&f.part);
    f.configuration.total = 17.25;
    f.part.baseline = baseline;
    f.configuration.activeBody = &f.block;
    f.view->Fire(View::MachiningBodyActivated);
    // Cleared after the preparing steps, so that the joined text compared below holds only the
    // calls made by going back.
    rowtest::Calls().clear();
    EXPECT_TRUE(f.view->ShowBodyList(true));
    EXPECT_EQ(f.configuration.previous, baseline < 0 ? 17.25 : 42.5);
    // The whole log is compared, so the order counts too: the host's selection is cleared first,
    // then the body is deactivated. An additional logged call would also fail here.
    EXPECT_EQ(rowtest::Joined(), "ClearHostSelection ActivateBody(none,1)");
    EXPECT_EQ(f.view->GetState(), View::BodyList);
    EXPECT_TRUE(f.Visible(kList));
    EXPECT_FALSE(f.Visible(kMachining));
    f.view->DetachPart(&f.part);
  }
}

TEST(WeldmentTreeView, ShowBodyListWaitsWhileUpdatesAreSuspended) {
  ViewFixture f(false);
  f.view->AttachPart(&f.part);
  f.configuration.activeBody = &f.block;
  f.view->Fire(View::MachiningBodyActivated);
  f.view->SuspendUpdates();
  // A refused request returns false and leaves the state alone. The same call succeeds after
  // ResumeUpdates, which shows that the suspension was the reason.
  EXPECT_FALSE(f.view->ShowBodyList(true));
  EXPECT_FALSE(f.view->ShowBodyList(false));  // no sheet-metal dialog at all
  EXPECT_EQ(f.view->GetState(), View::MachiningBody);
  f.view->ResumeUpdates();
  EXPECT_TRUE(f.view->ShowBodyList(true));
  EXPECT_EQ(f.view->GetState(), View::BodyList);
  f.view->DetachPart(&f.part);
}

// The last argument picks the tree: 2 is the body list, 1 the machining dialog and 0 the
// sheet-metal dialog.
TEST(WeldmentTreeView, RootItemsByKind) {
  ViewFixture f(false);
  f.view->AttachPart(&f.part);
  void* item = nullptr;
  HWND tree = nullptr;
  ASSERT_TRUE(f.view->GetRootItem(item, tree, 2));
  EXPECT_EQ(tree, f.view->GetDialog(kList)->Controller().GetTree().GetSafeHwnd());
  EXPECT_NE(item, nullptr);  // the first folder
  // The machining tree answers although the body list is the dialog on screen; further down, the
  // body list refuses once it is hidden.
  ASSERT_TRUE(f.view->GetRootItem(item, tree, 1));
  EXPECT_EQ(item, f.dialogs.Machining().root);
  EXPECT_EQ(tree, f.dialogs.Machining().GetTree().GetSafeHwnd());
  // Start values that no real answer would give: after both refusals they must be unchanged, which
  // shows that a false result leaves the two output arguments alone.
  void* untouched = &f;
  HWND same = nullptr;
  EXPECT_FALSE(f.view->GetRootItem(untouched, same, 0));  // no sheet-metal dialog
  f.configuration.activeBody = &f.block;
  f.view->Fire(View::MachiningBodyActivated);
  EXPECT_FALSE(f.view->GetRootItem(untouched, same, 2));  // the body list is hidden
  EXPECT_EQ(untouched, &f);
  EXPECT_EQ(same, nullptr);
  f.view->DetachPart(&f.part);
}

TEST(WeldmentTreeView, RedrawReachesOnlyTheBodyListAndTheOptionEveryTree) {
  ViewFixture f;
  f.view->SetRedraw(true);
  EXPECT_TRUE(f.dialogs.SheetMetal().locks.empty());
  // False is passed to the view once, and the three trees are then read one by one, hidden dialogs
  // included.
  f.view->SetTreeOption(false);
  EXPECT_FALSE(f.view->GetDialog(kList)->Controller().GetTree().GetShowValues());
  EXPECT_FALSE(f.dialogs.SheetMetal().GetTree().GetShowValues());
  EXPECT_FALSE(f.dialogs.Machining().GetTree().GetShowValues());
  f.view->SetRedraw(false);
}

TEST(WeldmentTreeView, LockedClickShowsTheNoteAtTheUpperRightCorner) {
  ViewFixture f;
  // Records the position and text of each note instead of showing it; the remaining arguments are
  // not looked at.
  struct Project : rowtest::FakeProject {
    void ShowNotification(int32_t x, int32_t y, const CString& text, const CString&, int32_t, int32_t, const CString&) override {
      shown.push_back({x, y, text});
    }
    struct Note {
      int32_t x, y;
      CString text;
    };
    std::vector<Note> shown;
  };
  auto project = std::make_shared<Project>();
  // This project replaces the fixture's, so it needs the current part again, and the bridge is
  // handed to the tree code anew after its engine has been exchanged.
  project->part = &f.part;
  f.scope.bridge.engine = project;
  mrv::tree::TakeServices(&f.scope.bridge);
  f.dialogs.Machining().LockedClick();
  ASSERT_EQ(project->shown.size(), 1u);
  CRect window;
  ::GetWindowRect(f.view->GetWindow(), &window);
  EXPECT_EQ(project->shown[0].x, window.right);
  EXPECT_EQ(project->shown[0].y, window.top);
  EXPECT_EQ(project->shown[0].text, mrv::tree::rows::LoadText(f.scope.Module(), 3007));
  // Two failed loads would also compare equal as empty strings, so the text is required to have
  // content.
  EXPECT_FALSE(project->shown[0].text.IsEmpty());
}

// The wheel goes to the shown tree when it is over the view (its border included) and never twice; keys
// for the view or its tab go to the tree instead of their target; the host's own keys stay the host's.
TEST(WeldmentTreeView, HookForwardsWheelAndKeysOfTheViewOnly) {
  ViewFixture f;
  ViewFixture second;  // another part's view, elsewhere on the screen
  ::MoveWindow(second.host, 1000, 0, 400, 600, TRUE);
  HWND list = f.view->GetDialog(kList)->Controller().GetTree().GetSafeHwnd();
  HWND otherList = second.view->GetDialog(kList)->Controller().GetTree().GetSafeHwnd();
  CRect r;
  ::GetWindowRect(f.view->GetWindow(), &r);
  struct Wheel {
    POINT at;
    bool forwarded;
  };
  // The tab sits at 10,10 and the view measures 300 by 500, so its rectangle runs from 10,10 to
  // 310,510. The point 310,510 still counts as over the view, although a window rectangle's right
  // and bottom edges lie just outside it; 311 and 511 do not.
  const Wheel wheels[] = {{{r.left + 5, r.top + 5}, true}, {{r.right, r.bottom}, true}, {{r.left, r.top}, true},
                          {{r.right + 1, r.top + 5}, false}, {{r.left + 5, r.bottom + 1}, false}};
  MessageCounter wheelCount(WM_MOUSEWHEEL);
  for (const Wheel& w : wheels) {
    SCOPED_TRACE(testing::Message() << w.at.x << "," << w.at.y);
    wheelCount.Clear();
    ::PostMessageW(f.host, WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(w.at.x, w.at.y));
    // The message was only posted; it is taken from the queue, and so passes the hook, when the
    // queue is pumped.
    mrv::ui::TestInput::Pump();
    EXPECT_EQ(wheelCount.At(list) > 0, w.forwarded);
    EXPECT_EQ(wheelCount.At(otherList), 0);
  }

  MessageCounter keys(WM_KEYDOWN);
  struct Key {
    const char* name;
    HWND target;
    bool forwarded;
  };
  // A key already aimed at the tree needs no forwarding, so for that row the count at the list is
  // expected to stay 0, as it is for the host's key.
  const Key cases[] = {{"view", f.view->GetWindow(), true}, {"tab", f.tab, true}, {"host", f.host, false}, {"tree", list, false}};
  for (const Key& k : cases) {
    SCOPED_TRACE(k.name);
    keys.Clear();
    KeysReceived().clear();
    ::PostMessageW(k.target, WM_KEYDOWN, VK_DOWN, 0);
    mrv::ui::TestInput::Pump();
    EXPECT_EQ(keys.At(list) > 0, k.forwarded);
    EXPECT_EQ(keys.At(otherList), 0);
    // Only the tab and the host are checked for what arrived: a forwarded key must not reach the
    // tab as well, and the host must get its own key exactly once.
    if (k.target == f.tab || k.target == f.host) {
      EXPECT_EQ(KeysReceived()[k.target], k.forwarded ? 0 : 1);
    }
  }
  // The machining tree takes them once its dialog is shown; the other view still forwards after this one goes.
  f.configuration.activeBody = &f.block;
  f.view->Fire(View::MachiningBodyActivated);
  keys.Clear();
  ::PostMessageW(f.tab, WM_KEYDOWN, VK_DOWN, 0);
  mrv::ui::TestInput::Pump();
  EXPECT_GT(keys.At(f.dialogs.Machining().GetTree().GetSafeHwnd()), 0);
  EXPECT_EQ(keys.At(list), 0);
  // Only the first view goes; the second must still get its keys, so ending one view must not take
  // the forwarding away from the others.
  f.view.reset();
  keys.Clear();
  KeysReceived().clear();
  ::PostMessageW(second.tab, WM_KEYDOWN, VK_DOWN, 0);
  mrv::ui::TestInput::Pump();
  EXPECT_GT(keys.At(otherList), 0);
  EXPECT_EQ(KeysReceived()[second.tab], 0);
}

}  // namespace
