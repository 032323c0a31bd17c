// The command menu: numbering across sub-menus, checks, handlers with copied arguments, dismissal, and
// every handler freed.
#include <gtest/gtest.h>

#include "TreeTestSupport.h"
#include "mvcEventMenu.h"

#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"

namespace {

using mrv::ui::PopupMenuScript;

// Collects one line of text for each command run, with the arguments it was given, so the order
// and the values of the calls can be compared in one step.
struct Handler {
  std::vector<std::string> calls;
  void Plain() { calls.push_back("plain"); }
  void Number(int n) { calls.push_back("number " + std::to_string(n)); }
  void Nodes(std::vector<TreeViewNode*> nodes) { calls.push_back("nodes " + std::to_string(nodes.size())); }
  void Three(int a, bool b, std::vector<TreeViewNode*> nodes) {
    calls.push_back("three " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(nodes.size()));
  }
  void Text(CString text, std::vector<TreeViewNode*>) {
    calls.push_back(mrv::Utf16ToUtf8(std::u16string(text.GetString(), static_cast<size_t>(text.GetLength()))));
  }
};

// Starts a test with no scripted menu answers and no modal state. At the end it expects that no
// answer is still pending, meaning each scripted pick or cancel was used up by a Track call, and
// resets again so that a failing test leaves nothing for the next one.
struct MenuScope {
  MenuScope() {
    PopupMenuScript::Reset();
    mrv::mfc::ModalRunner::Reset();
  }
  ~MenuScope() {
    EXPECT_EQ(PopupMenuScript::Pending(), 0u);
    PopupMenuScript::Reset();
  }
};

TEST(mvcEventMenu, CommandsAreNumberedAcrossSubMenusAndRunWithTheirCopiedArguments) {
  MenuScope scope;
  HWND owner = ::CreateWindowExW(0, u"Static", u"", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
  Handler handler;
  TreeViewNode a(nullptr), b(nullptr), c(nullptr);
  std::vector<TreeViewNode*> selection{&a, &b};
  mvcEventMenu menu;
  EXPECT_EQ(menu.AppendItem(u"Plain", &handler, &Handler::Plain), 1u);
  EXPECT_EQ(menu.AppendItem(u"Number", &handler, &Handler::Number, 42), 2u);
  HMENU sub = menu.AppendSubMenu(u"More");
  HMENU nested = menu.AppendNestedSubMenu(sub, u"Deeper");
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(menu.AppendItem(u"Nodes", &handler, &Handler::Nodes, selection, sub), 3u);
  EXPECT_EQ(menu.AppendItem(u"Three", &handler, &Handler::Three, 7, true, selection, nested), 4u);
  // A handle that is no part of this menu is refused: null for a sub-menu, id 0 for an item. The
  // refused item uses up no number, so the next one appended gets 5.
  EXPECT_EQ(menu.AppendNestedSubMenu(reinterpret_cast<HMENU>(0x1234), u"Nowhere"), nullptr);
  EXPECT_EQ(menu.AppendItem(u"Lost", &handler, &Handler::Plain, reinterpret_cast<HMENU>(0x1234)), 0u);
  EXPECT_EQ(menu.AppendItem(u"Text", &handler, &Handler::Text, CString(u"typed"), selection), 5u);
  EXPECT_EQ(menu.GetCommandCount(), 5u);

  // The selection changes after the menu was built: the handlers still see the old one.
  selection.push_back(&c);

  menu.CheckItem(sub, 3);
  menu.CheckItem(nullptr, 3);  // the root menu has no command 3
  CMenu* subMenu = CMenu::FromHandle(sub);
  EXPECT_TRUE(subMenu->GetMenuState(3, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_EQ(CMenu::FromHandle(menu.GetRootMenu())->GetMenuState(1, MF_BYCOMMAND) & MF_CHECKED, 0u);

  // Six trackings give only four calls: 0 stands for a cancelled menu and 99 is a number that no
  // item has, and neither may reach a handler. The picks are out of numeric order to show that the
  // id and not the position chooses the handler.
  for (UINT id : {3u, 4u, 2u, 5u, 0u, 99u}) {
    if (id == 0) PopupMenuScript::Cancel();
    else PopupMenuScript::PickId(id);
    menu.Track(CWnd::FromHandle(owner), CPoint(10, 10));
  }
  EXPECT_EQ(handler.calls, (std::vector<std::string>{"nodes 2", "three 7 1 2", "number 42", "typed"}));
  ::DestroyWindow(owner);
}

// Counts living instances. The declared copy constructor suppresses the implicit move, so a moved
// value is counted like a copied one and the balance stays exact.
struct Counted {
  static int& Alive() {
    static int alive = 0;
    return alive;
  }
  Counted() { ++Alive(); }
  Counted(const Counted&) { ++Alive(); }
  ~Counted() { --Alive(); }
};

struct CountedHandler {
  void Take(Counted) {}
};

TEST(mvcEventMenu, EveryHandlerIsFreedTrackedOrNot) {
  MenuScope scope;
  CountedHandler handler;
  {
    mvcEventMenu menu;
    Counted value;
    HMENU sub = menu.AppendSubMenu(u"Sub");
    menu.AppendItem(u"One", &handler, &CountedHandler::Take, value);
    menu.AppendItem(u"Two", &handler, &CountedHandler::Take, value, sub);
    // The local value and one stored copy for each of the two items make 3; temporaries made while
    // appending must be gone already. No command is ever tracked, so the 0 after the block shows
    // that the menu's destructor frees the handlers, also the one in the sub-menu.
    EXPECT_EQ(Counted::Alive(), 3);
  }
  EXPECT_EQ(Counted::Alive(), 0);
}

}  // namespace
