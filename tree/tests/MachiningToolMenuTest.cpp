// The one tool submenu builder of the machining rows: captions, entry texts cut at 45 UTF-16 units, a
// machine without rows left out, check marks on the row in use and its submenu, nesting, and the picked
// entry reaching its handler with the row id and its own copy of the bound values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MachiningToolMenu.h"
#include "TreeTestSupport.h"
#include "mvcEventMenu.h"

#include "base/CodePage.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"

namespace machining_tool_menu_test {

using namespace Weldment::Machining;
using mrv::ui::PopupMenuScript;

// The length is passed along, so the conversion does not stop at a null character inside the text.
std::string U8(const CString& text) {
  return mrv::Utf16ToUtf8(std::u16string(text.GetString(), static_cast<size_t>(text.GetLength())));
}

CString Repeat(char16_t c, int count) { return CString(std::u16string(static_cast<size_t>(count), c).c_str()); }

// Entries as their texts, "*" after a checked one, a submenu's entries in brackets, "|" between entries.
std::string Describe(HMENU menu) {
  // Entries are read by position because those that open a submenu have no command id to look them
  // up by. Submenus are described by recursion, so any nesting comes out as nested brackets.
  std::string out;
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    if (i > 0) out += "|";
    char16_t buffer[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), buffer, 255, MF_BYPOSITION);
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    // For an entry with a submenu, GetMenuState puts the number of its items in the high byte.
    // Eight items give 0x800, which is also MF_SEPARATOR, so the empty text has to confirm that
    // the entry really is a separator.
    out += (state & MF_SEPARATOR) && buffer[0] == 0 ? "-" : U8(CString(buffer));
    if (state & MF_CHECKED) out += "*";
    if (HMENU sub = ::GetSubMenu(menu, i)) out += "[" + Describe(sub) + "]";
  }
  return out;
}

struct Picker {
  std::vector<std::string> calls;
  void Pick(int32_t row) { calls.push_back("pick " + std::to_string(row)); }
  // The selection comes by value and its size goes into the log, which lets a test tell whether
  // the menu kept its own copy.
  void PickFor(int32_t row, std::vector<int> selection) {
    calls.push_back("pick " + std::to_string(row) + " of " + std::to_string(selection.size()));
  }
};

class MachiningToolMenu : public ::testing::Test {
 protected:
  MachiningToolMenu() : services(bridge) {
    // The popup script and the modal runner are shared by all tests in the program, so each test
    // starts by emptying them.
    PopupMenuScript::Reset();
    mrv::mfc::ModalRunner::Reset();
  }
  ~MachiningToolMenu() override {
    // A scripted popup answer that no menu used up is reported as a failure here and then dropped,
    // so that it cannot reach the next test.
    EXPECT_EQ(PopupMenuScript::Pending(), 0u);
    PopupMenuScript::Reset();
  }

  // Two machines with rows around one without: "Ø8.50 k0" and its comments make entries of 8, 44, 45, 46
  // units ("Ø" is one unit).
  std::vector<ToolMenuMachine> SmallTemplate() const {
    return {{1, u"Mill A", {{7, 8.5, u""}, {8, 11.0, Repeat(u'a', 34)}, {9, 12.0, Repeat(u'b', 35)},
                            {10, 13.0, Repeat(u'c', 36)}}},
            {2, u"Lathe", {}},
            {3, u"Mill B", {{11, 3.3, u"short"}}}};
  }

  // Declared before `services`, which is built from it and has to be destroyed first.
  treetest::TestBridge bridge;
  treetest::ServicesScope services;
};

TEST_F(MachiningToolMenu, ToolEntryTextCutsAt45Units) {
  struct Case {
    double size;
    CString comments;
    std::u16string expected;
  };
  // "Ø13.00 k0-" takes 10 units, so 36 more make 46, one too many. The text is then cut to 42
  // units and three dots are added: 10 + 32 + 3 = 45. With 35 more it is exactly 45 and stays
  // whole.
  const Case cases[] = {
      {8.5, u"", u"Ø8.50 k0"},
      {11.0, Repeat(u'a', 34), u"Ø11.00 k0-" + std::u16string(34, u'a')},
      {12.0, Repeat(u'b', 35), u"Ø12.00 k0-" + std::u16string(35, u'b')},
      {13.0, Repeat(u'c', 36), u"Ø13.00 k0-" + std::u16string(32, u'c') + u"..."},
      {13.0, Repeat(u'd', 60), u"Ø13.00 k0-" + std::u16string(32, u'd') + u"..."},
  };
  for (const Case& c : cases) {
    const CString text = ToolEntryText(c.size, c.comments);
    EXPECT_EQ(std::u16string(text.GetString()), c.expected) << U8(c.comments);
    EXPECT_LE(text.GetLength(), kToolEntryMaxLength);
  }
  // The limit includes the dots: six characters at a limit of 5 keep two.
  EXPECT_EQ(std::u16string(TruncateText(u"abcdef", 5).GetString()), u"ab...");
  EXPECT_EQ(std::u16string(TruncateText(u"abcde", 5).GetString()), u"abcde");
}

TEST_F(MachiningToolMenu, SubMenusPerMachineWithChecksOnTheRowInUse) {
  const std::string a34(34, 'a'), b35(35, 'b'), c32(32, 'c');
  // Builds the expected text for one row in use. The Mill A caption has its own flag, as four rows
  // stand under it; Mill B has the single row 11, so its caption and entry are checked together.
  auto expected = [&](bool millA, int row) {
    auto mark = [&](int id) { return row == id ? "*" : ""; };
    return std::string("Drill (Mill A)") + (millA ? "*" : "") + "[Ø8.50 k0" + mark(7) + "|Ø11.00 k0-" + a34 + mark(8) +
           "|Ø12.00 k0-" + b35 + mark(9) + "|Ø13.00 k0-" + c32 + "..." + mark(10) + "]|Drill (Mill B)" +
           (row == 11 ? "*" : "") + "[Ø3.30 k0-short" + mark(11) + "]";
  };
  // No row in use and an unknown row 99 read alike: nothing is checked.
  const std::pair<std::optional<int32_t>, std::string> cases[] = {
      {std::nullopt, expected(false, 0)}, {9, expected(true, 9)}, {11, expected(false, 11)}, {99, expected(false, 0)}};
  for (const auto& [current, want] : cases) {
    Picker picker;
    mvcEventMenu menu;
    // The result counts the submenus added, which is 2 for three machines because the lathe has no
    // rows.
    EXPECT_EQ(AppendToolSubMenus(menu, u"Drill", SmallTemplate(), current, BindToolRow(&picker, &Picker::Pick)), 2);
    EXPECT_EQ(Describe(menu.GetRootMenu()), want) << (current ? *current : -1);
  }
}

TEST_F(MachiningToolMenu, PickedEntryRunsItsHandlerWithTheRowAndItsOwnCopy) {
  treetest::TreeFrame owner(120, 60);
  Picker picker;
  std::vector<int> selection{1, 2, 3};
  mvcEventMenu menu;
  HMENU parent = menu.AppendSubMenu(u"Tools");
  ASSERT_EQ(AppendToolSubMenus(menu, u"Tap", SmallTemplate(), 11,
                               BindToolRow(&picker, &Picker::PickFor, selection), parent),
            2);
  // Emptied after the handlers are bound: had they kept a reference, the pick below would report 0
  // selected items instead of 3.
  selection.clear();
  // rfind with position 0 and a result of 0 tests for a prefix, here that the machines hang below
  // "Tools" and not at the root.
  EXPECT_EQ(Describe(menu.GetRootMenu()).rfind("Tools[Tap (Mill A)[Ø8.50 k0|", 0), 0u);
  EXPECT_NE(Describe(menu.GetRootMenu()).find("Tap (Mill B)*[Ø3.30 k0-short*]"), std::string::npos);

  // Ids run on from one submenu to the next, 1 to 4 for the rows of Mill A and 5 for the first of
  // Mill B; the captions use up none.
  PopupMenuScript::PickId(5);  // the fifth row: 11 on Mill B
  menu.Track(owner.tree, CPoint(3, 3));
  // The same menu is tracked again and cancelled, and the log must still hold the one pick.
  PopupMenuScript::Cancel();
  menu.Track(owner.tree, CPoint(3, 3));
  EXPECT_EQ(picker.calls, (std::vector<std::string>{"pick 11 of 3"}));
}

TEST_F(MachiningToolMenu, NoMachinesOrNoRowsGiveNoSubMenu) {
  Picker picker;
  mvcEventMenu menu;
  EXPECT_EQ(AppendToolSubMenus(menu, u"Drill", {}, 7, BindToolRow(&picker, &Picker::Pick)), 0);
  EXPECT_EQ(AppendToolSubMenus(menu, u"Drill", {{2, u"Lathe", {}}}, 7, BindToolRow(&picker, &Picker::Pick)), 0);
  EXPECT_EQ(::GetMenuItemCount(menu.GetRootMenu()), 0);
  // Without a template there are no machines, and the result is an empty list.
  EXPECT_TRUE(DrillToolMachines(nullptr, 1, 1, 1).empty());
  EXPECT_TRUE(MillToolMachines(nullptr, 1, 1, 1, 1).empty());
  EXPECT_TRUE(TurnToolMachines(nullptr, 1, 1, 1, 1).empty());
}

}  // namespace machining_tool_menu_test
