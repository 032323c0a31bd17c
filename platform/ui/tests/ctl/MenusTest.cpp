// Menus: building and reading the menu tree, checks and greying by command and by position, deleting
// and removing, menus from resources, menu bars, and popup menus answered by scripts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <optional>
#include <utility>

#include "../Recorder.h"
#include "base/LastError.h"
#include "base/TempFiles.h"
#include "ui/TestInput.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/Resources.h"

using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;
using uitest::Recorder;

namespace {

// File > (Open 101 checked, separator, Export > (Word 102, Excel 103 grey)), Close 104
HMENU BuildMenu(HMENU& file, HMENU& exportMenu) {
  // CreateMenu makes the horizontal bar and CreatePopupMenu the two dropdowns. Once attached, File
  // and Export belong to the bar and die with it, so a caller destroys only the returned handle;
  // the two out parameters are for looking inside the tree.
  HMENU bar = CreateMenu();
  file = CreatePopupMenu();
  exportMenu = CreatePopupMenu();
  AppendMenuW(exportMenu, MF_STRING, 102, u"&Word");
  AppendMenuW(exportMenu, MF_STRING | MF_GRAYED, 103, u"E&xcel");
  AppendMenuW(file, MF_STRING | MF_CHECKED, 101, u"&Open");
  // The separator has no command of its own but still takes position 1, which puts Export at
  // position 2. The position-based tests below count on that layout.
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  // With MF_POPUP the id argument carries the submenu's handle, so this entry has no ordinary
  // command id.
  AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(exportMenu), u"E&xport");
  AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
  AppendMenuW(bar, MF_STRING, 104, u"&Close");
  return bar;
}

// Reads one entry's text with its '&' kept. The flags decide whether item is a command id or a
// position. The buffer starts zeroed and holds 63 characters and the terminator, enough for the
// short labels used here.
std::u16string ItemString(HMENU menu, UINT item, UINT flags) {
  char16_t buffer[64] = {};
  GetMenuStringW(menu, item, buffer, 64, flags);
  return buffer;
}

// Gives each popup test a visible owner window whose messages are recorded, a fresh script, and a
// list of reported failures. A test that expects every menu to be answered checks at its end that
// failures is empty.
struct PopupFixture : ::testing::Test {
  std::vector<CString> failures;
  HWND owner = nullptr;
  // The window classes must exist before the owner is created. Pumping and then clearing the
  // recording drops the messages of creating and showing the owner, so a test sees only what its
  // own menu caused.
  void SetUp() override {
    Recorder::RegisterClasses();
    PopupMenuScript::Reset();
    // The handler captures this, so it must not outlive the fixture; TearDown takes it off again.
    mrv::mfc::ModalRunner::SetFailureHandler([this](const CString& m) { failures.push_back(m); });
    owner = Recorder::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 300);
    TestInput::Pump();
    Recorder::Clear();
  }
  // The handler and the script are static state shared by all tests in the process, so both are
  // put back here; otherwise a later failure would write into a destroyed fixture.
  void TearDown() override {
    DestroyWindow(owner);
    mrv::mfc::ModalRunner::SetFailureHandler(nullptr);
    PopupMenuScript::Reset();
  }
  // Lists the wParam of each WM_COMMAND the owner has received so far, in order. It doesn't pump,
  // so a command that is still posted is missing until the test calls TestInput::Pump.
  std::vector<WPARAM> Commands() {
    std::vector<WPARAM> out;
    for (auto& e : Recorder::Entries(owner, WM_COMMAND)) out.push_back(e.wParam);
    return out;
  }
};

}  // namespace

// Lookups by position see one level only, while lookups by command also search the submenus; the
// test reads the same tree both ways.
TEST(AppendMenuW, BuildsAnInspectableTree) {
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  EXPECT_EQ(GetMenuItemCount(bar), 2);
  EXPECT_EQ(GetSubMenu(bar, 0), file);
  EXPECT_EQ(GetSubMenu(bar, 1), nullptr);
  EXPECT_EQ(GetMenuItemID(bar, 1), 104u);
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1));  // a popup
  EXPECT_EQ(GetMenuItemID(file, 1), 0u);                    // a separator
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  // File has three entries, the separator included, so the state shifted right by 8 gives 3.
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 3u);  // a popup's count in the high byte
  EXPECT_EQ(ItemString(bar, 0, MF_BYPOSITION), u"&File");
  EXPECT_EQ(ItemString(bar, 103, MF_BYCOMMAND), u"E&xcel");  // found inside a submenu
  EXPECT_EQ(GetMenuState(bar, 103, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  // Only the bar is destroyed by hand; the next two checks show that the destruction went down
  // both levels.
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_FALSE(IsMenu(file));  // submenus go with their menu
  EXPECT_FALSE(IsMenu(exportMenu));
}

// CheckMenuItem and EnableMenuItem answer the state before the call, so each expected value is the
// opposite of what is being set. Open starts checked, for example, so unchecking it answers
// MF_CHECKED.
TEST(CheckMenuItem, ByCommandAndByPosition) {
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  EXPECT_EQ(CheckMenuItem(bar, 101, MF_BYCOMMAND | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(file, 101, MF_BYCOMMAND) & MF_CHECKED, 0u);
  // Word lies two levels below the bar. It is changed through the bar by command and read back
  // from Export by position 0, which proves that the same entry was reached.
  EXPECT_EQ(CheckMenuItem(bar, 102, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(GetMenuState(exportMenu, 0, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  // A submenu's entry in its parent takes a check by position.
  EXPECT_EQ(CheckMenuItem(file, 2, MF_BYPOSITION | MF_CHECKED), 0u);
  EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  // Close starts enabled, so greying it answers MF_ENABLED, and enabling it again answers
  // MF_GRAYED.
  EXPECT_EQ(EnableMenuItem(bar, 104, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(bar, 104, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  DestroyMenu(bar);
}

// The failure value depends on the function: -1 for states, ids and counts, null for submenus,
// FALSE for edits. The first half uses a live bar with wrong items, the second half a bar that has
// been destroyed.
TEST(CheckMenuItem, OutOfRangeAndStaleHandlesFail) {
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  EXPECT_EQ(CheckMenuItem(bar, 999, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(CheckMenuItem(bar, 7, MF_BYPOSITION | MF_CHECKED), static_cast<DWORD>(-1));
  // MF_BYCOMMAND is zero, so MF_GRAYED alone already means a search by command.
  EXPECT_EQ(EnableMenuItem(bar, 999, MF_GRAYED), -1);
  // The bar has two entries, so 2 is the first position past the end.
  EXPECT_EQ(GetSubMenu(bar, 2), nullptr);
  EXPECT_EQ(GetSubMenu(bar, -1), nullptr);
  EXPECT_EQ(GetMenuItemID(bar, 5), static_cast<UINT>(-1));
  EXPECT_EQ(GetMenuState(bar, 5, MF_BYPOSITION), static_cast<UINT>(-1));
  EXPECT_FALSE(DeleteMenu(bar, 999, MF_BYCOMMAND));
  EXPECT_FALSE(ModifyMenuW(bar, 9, MF_BYPOSITION, 1, u"x"));
  DestroyMenu(bar);
  // The error code is read straight after this call, because a later call could replace it.
  EXPECT_EQ(GetMenuItemCount(bar), -1);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
  EXPECT_FALSE(AppendMenuW(bar, MF_STRING, 1, u"x"));
  EXPECT_FALSE(DestroyMenu(bar));
  // Here the parent is valid and only the submenu is stale. The append must fail without leaving a
  // half-made entry, hence the count of 0 afterwards.
  HMENU popup = CreatePopupMenu();
  EXPECT_FALSE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(bar), u"dead"));  // a stale submenu
  EXPECT_EQ(GetMenuItemCount(popup), 0);
  DestroyMenu(popup);
}

// RemoveMenu only detaches a submenu, leaving its handle valid and in the caller's hands, while
// DeleteMenu destroys it too. Export goes through both: it is removed, attached again, then
// deleted.
TEST(DeleteMenu, DestroysTheSubmenuWhileRemoveMenuKeepsIt) {
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  EXPECT_TRUE(RemoveMenu(file, 2, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(exportMenu));
  EXPECT_EQ(GetMenuItemCount(file), 2);
  // With Export detached, File holds Open at 0 and the separator at 1, so this leaves one entry.
  EXPECT_TRUE(DeleteMenu(file, 1, MF_BYPOSITION));  // the separator
  EXPECT_EQ(GetMenuItemCount(file), 1);
  // Appending the detached handle gives it a parent again, and so a place in the bar's tree for
  // the next lookup.
  EXPECT_TRUE(AppendMenuW(file, MF_POPUP, reinterpret_cast<UINT_PTR>(exportMenu), u"Export"));
  // A popup entry is found by command through its submenu handle. The search starts at the bar and
  // finds the entry one level down, in File.
  EXPECT_TRUE(DeleteMenu(bar, reinterpret_cast<UINT_PTR>(exportMenu), MF_BYCOMMAND));
  EXPECT_FALSE(IsMenu(exportMenu));
  // Open is the last entry in File, so deleting it through the bar leaves File empty but still
  // attached.
  EXPECT_TRUE(DeleteMenu(bar, 101, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(file), 0);
  DestroyMenu(bar);
  DestroyMenu(exportMenu);  // already gone: fails quietly
}

// For an owner-drawn entry the last argument is a value for the application, not text. The menu
// must hand back the very address of value, and nothing reads it as a string.
TEST(ModifyMenuW, OwnerDrawKeepsItemData) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 32873, u"Save");
  int value = 5;
  // The first 32873 finds the entry and the second is its new id. Keeping them equal lets the
  // lookups below go on using the same command.
  ASSERT_TRUE(ModifyMenuW(menu, 32873, MF_BYCOMMAND | MF_OWNERDRAW, 32873, reinterpret_cast<LPCWSTR>(&value)));
  EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION) & MF_OWNERDRAW, static_cast<UINT>(MF_OWNERDRAW));
  EXPECT_EQ(GetMenuItemData(menu, 32873, MF_BYCOMMAND), reinterpret_cast<ULONG_PTR>(&value));
  EXPECT_EQ(GetMenuItemID(menu, 0), 32873u);
  DestroyMenu(menu);
}

// Writes a small menu script to a temporary file, loads it as a resource module and checks the
// tree built from it, then hangs that menu on a frame window.
TEST(LoadMenuW, BuildsFromTheModuleLayoutAndServesAsMenuBar) {
  const std::string path = (mrv::GetPrivateTempFolder() + u"/MenusTest.mrvres").ToUtf8();
  {
    // The stream lives only in this block, so its text is flushed and the file closed before the
    // module is loaded from it.
    std::ofstream out(path);
    // The script names the menu by a symbol, and LoadMenuW later asks for its number, 4013, so the
    // define has to be resolved. The inner popup stands on one line and the outer on several,
    // which covers both layouts.
    out << "#define IDM_MAIN 4013\n"
           "IDM_MAIN MENU\nBEGIN\n  POPUP \"&File\"\n  BEGIN\n    MENUITEM \"&Open\", 101, CHECKED\n"
           "    MENUITEM SEPARATOR\n    POPUP \"Save &as\" BEGIN MENUITEM \"&Word\", 102, GRAYED END\n  END\n"
           "  MENUITEM \"&Help\", 103\nEND\n";
  }
  HINSTANCE module = mrv::res::LoadResourceModule(CString::FromUtf8(path));
  ASSERT_NE(module, nullptr);
  HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(4013));
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_NE(file, nullptr);
  // Open, the separator and "Save &as" make three; the entry inside "Save &as" counts only in its
  // own menu.
  EXPECT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuState(file, 101, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(menu, 102, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  EXPECT_EQ(ItemString(GetSubMenu(file, 2), 0, MF_BYPOSITION), u"&Word");
  EXPECT_EQ(LoadMenuW(module, MAKEINTRESOURCEW(9999)), nullptr);

  Recorder::RegisterClasses();
  HWND frame = Recorder::Create(WS_OVERLAPPEDWINDOW, 0, 0, 300, 200);
  EXPECT_EQ(GetMenu(frame), nullptr);
  EXPECT_TRUE(SetMenu(frame, menu));
  EXPECT_EQ(GetMenu(frame), menu);
  EXPECT_TRUE(DrawMenuBar(frame));
  HWND child = Recorder::Create(WS_CHILD, 0, 0, 10, 10, frame, 5);
  EXPECT_FALSE(SetMenu(child, menu));  // children have ids, not menus
  DestroyWindow(frame);
  DestroyMenu(menu);
  mrv::res::FreeResourceModule(module);
}

using PopupMenuScriptTest = PopupFixture;

// The answer is queued before TrackPopupMenu, because the call returns only once the menu has been
// answered. Word sits in Export, below the tracked File menu, so picking by id has to search
// submenus.
TEST_F(PopupMenuScriptTest, ReturnCmdAnswersTheIdAndSendsNothing) {
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  PopupMenuScript::PickId(102);
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 10, 20, 0, owner, nullptr), 102);
  // A posted command would arrive only now; without the pump the empty list would prove nothing.
  TestInput::Pump();
  EXPECT_TRUE(Commands().empty());
  auto history = PopupMenuScript::History();
  ASSERT_EQ(history.size(), 1u);
  EXPECT_EQ(history[0].menu, file);
  EXPECT_EQ(history[0].owner, owner);
  EXPECT_EQ(history[0].point.x, 10);
  EXPECT_EQ(history[0].picked, 102u);
  EXPECT_TRUE(failures.empty());
  DestroyMenu(bar);
}

// Without TPM_RETURNCMD the return value only says that tracking worked, and the choice travels as
// a WM_COMMAND. The test looks at the owner before and after pumping to pin down when it arrives.
TEST_F(PopupMenuScriptTest, WithoutReturnCmdTheCommandReachesTheOwnerAfterTheMenuClosed) {
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  PopupMenuScript::PickText(u"Open");  // shown text, '&' ignored
  EXPECT_TRUE(TrackPopupMenu(file, TPM_LEFTBUTTON, 0, 0, 0, owner, nullptr));
  // Nothing yet: the command is posted, as Windows posts it once the menu has gone.
  EXPECT_TRUE(Commands().empty());
  // These three are recorded before any pumping, so they reach the owner during the call itself,
  // in this order.
  auto menuMessages = Recorder::Messages(owner, {WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP});
  EXPECT_EQ(menuMessages, (std::vector<UINT>{WM_ENTERMENULOOP, WM_INITMENUPOPUP, WM_EXITMENULOOP}));
  TestInput::Pump();
  // The high word of a menu command is 0, and the low word is the id of Open.
  EXPECT_EQ(Commands(), (std::vector<WPARAM>{MAKEWPARAM(101, 0)}));
  DestroyMenu(bar);
}

// A cancelled menu, or a script that names something that can't be chosen, gives 0 and no failure.
// A menu nobody scripted is different: it answers FALSE and reports a failure.
TEST_F(PopupMenuScriptTest, CancelGreyItemsAndUnscriptedMenus) {
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  // Each script is a function so that it is queued just before its own menu rather than while the
  // table is built. A path such as {2, 0} goes down the levels: position 2 is Export, and 0 inside
  // it is Word, so the result is 102.
  struct Case {
    std::function<void()> script;
    UINT expected;
  } cases[] = {
      {[] { PopupMenuScript::Cancel(); }, 0},
      {[] { PopupMenuScript::PickId(103); }, 0},             // grey: cannot be chosen
      {[] { PopupMenuScript::PickPosition({2, 0}); }, 102},  // through the submenu
      {[] { PopupMenuScript::PickPosition({1}); }, 0},       // a separator
      {[] { PopupMenuScript::PickPosition({9}); }, 0},
      {[] { PopupMenuScript::PickText(u"Nothing"); }, 0},
  };
  for (auto& c : cases) {
    c.script();
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(file, TPM_RETURNCMD, 0, 0, 0, owner, nullptr)), c.expected);
  }
  EXPECT_TRUE(failures.empty());
  // No answer is queued here. The list was empty a line earlier, so the single failure counted
  // next comes from this call.
  EXPECT_FALSE(TrackPopupMenu(file, TPM_LEFTBUTTON, 0, 0, 0, owner, nullptr));
  EXPECT_EQ(failures.size(), 1u);
  TestInput::Pump();
  EXPECT_TRUE(Commands().empty());

  // An empty menu is still tracked.
  HMENU empty = CreatePopupMenu();
  PopupMenuScript::Cancel();
  EXPECT_EQ(TrackPopupMenu(empty, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 0);
  // Nothing pending means that the empty menu used up the queued Cancel, and the history shows it
  // was tracked with no entries.
  EXPECT_EQ(PopupMenuScript::Pending(), 0u);
  EXPECT_EQ(PopupMenuScript::History().back().itemCount, 0);
  // This value is no menu handle, so the call has to fail rather than track anything.
  EXPECT_FALSE(TrackPopupMenu(reinterpret_cast<HMENU>(static_cast<UINT_PTR>(4)), 0, 0, 0, 0, owner, nullptr));
  DestroyMenu(empty);
  DestroyMenu(bar);
}

// The owner sizes and paints the first entry through WM_MEASUREITEM and WM_DRAWITEM. The second
// entry is plain text and must send the owner neither, so every message in seen is about the
// first.
TEST_F(PopupMenuScriptTest, OwnerDrawnItemsAreMeasuredAndDrawn) {
  HMENU menu = CreatePopupMenu();
  int data = 0;
  AppendMenuW(menu, MF_OWNERDRAW, 32873, reinterpret_cast<LPCWSTR>(&data));
  AppendMenuW(menu, MF_STRING, 32874, u"Plain");
  std::vector<std::pair<UINT, UINT>> seen;  // message, item action (0 for measuring)
  Recorder::SetHandler(owner, [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_MEASUREITEM) {
      auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(l);
      EXPECT_EQ(mis->itemData, reinterpret_cast<ULONG_PTR>(&data));
      // The size goes back through the structure. The entry is the first in the menu, so a height
      // of 20 makes its rectangle end at 20 when it is drawn.
      mis->itemWidth = 120;
      mis->itemHeight = 20;
      seen.push_back({m, 0});
      return TRUE;
    }
    if (m == WM_DRAWITEM) {
      auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
      EXPECT_EQ(dis->CtlType, static_cast<UINT>(ODT_MENU));
      EXPECT_EQ(dis->rcItem.bottom, 20);
      // Packs action and selection into one number: the first drawing is ODA_DRAWENTIRE alone, and
      // the drawing after the pick is ODA_SELECT with 0x100 added for the selected state.
      seen.push_back({m, dis->itemAction | (dis->itemState & ODS_SELECTED ? 0x100 : 0)});
      return TRUE;
    }
    return std::nullopt;
  });
  PopupMenuScript::PickId(32873);
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner, nullptr), 32873);
  EXPECT_EQ(seen, (std::vector<std::pair<UINT, UINT>>{
                      {WM_MEASUREITEM, 0}, {WM_DRAWITEM, ODA_DRAWENTIRE}, {WM_DRAWITEM, ODA_SELECT | 0x100}}));
  DestroyMenu(menu);
}

// The tracked menu shows in a window of its own at the menu's position while the script runs: a click on
// an entry picks it, the keys sent to it move, open the submenu, pick or close it, and the window is gone
// once the call returns.
using PopupMenuWindowTest = PopupFixture;

TEST_F(PopupMenuWindowTest, ShowsTheMenuAtItsPositionAndIsGoneAfterwards) {
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  HWND seen = nullptr;
  RECT frame{}, open{}, exportRow{};
  // The callback runs while the menu window is open, the only time its rectangles can be read. It
  // copies them out for the checks after the call, and its 0 picks nothing.
  PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord& record) -> UINT {
    seen = record.window;
    EXPECT_TRUE(IsWindowVisible(record.window));
    GetWindowRect(record.window, &frame);
    // Entry rectangles are in screen coordinates, so they compare directly with the window's
    // frame. Positions 0 and 2 are Open and Export; 3 is one past the end.
    EXPECT_TRUE(GetMenuItemRect(nullptr, menu, 0, &open));
    EXPECT_TRUE(GetMenuItemRect(nullptr, menu, 2, &exportRow));
    EXPECT_FALSE(GetMenuItemRect(nullptr, menu, 3, &exportRow)) << "three entries";
    return 0;
  });
  EXPECT_EQ(TrackPopupMenu(file, TPM_RETURNCMD, 40, 30, 0, owner, nullptr), 0);
  EXPECT_EQ(frame.left, 40);
  EXPECT_EQ(frame.top, 30);
  EXPECT_GT(exportRow.top, open.bottom) << "the separator sits between them";
  EXPECT_GE(open.left, frame.left);
  EXPECT_LE(exportRow.bottom, frame.bottom);
  EXPECT_FALSE(IsWindow(seen));

  // Aligned on its right and bottom edges at the point.
  PopupMenuScript::Expect([&](HMENU, const mrv::ui::PopupMenuRecord& record) -> UINT {
    GetWindowRect(record.window, &frame);
    return 0;
  });
  // With both alignment flags the point (200, 180) is the lower right corner, so the menu extends
  // up and to the left of it.
  TrackPopupMenu(file, TPM_RETURNCMD | TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 200, 180, 0, owner, nullptr);
  EXPECT_EQ(frame.right, 200);
  EXPECT_EQ(frame.bottom, 180);
  EXPECT_TRUE(failures.empty());
  DestroyMenu(bar);
}

TEST_F(PopupMenuWindowTest, AClickOrTheKeysPickAndEscapeCancels) {
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  struct Case {
    const char* what;
    std::function<void(HMENU, HWND)> input;
    UINT expected;
  };
  // SendMessageW returns after the window has handled the key, so a series of keys is worked
  // through in order.
  const auto key = [](HWND window, UINT code) { SendMessageW(window, WM_KEYDOWN, code, 0); };
  // Clicks the middle of an entry, found from its rectangle on the screen. The entry's menu must
  // be open by then, or the lookup fails and no click is made.
  const auto clickEntry = [](HMENU menu, UINT position) {
    RECT row{};
    ASSERT_TRUE(GetMenuItemRect(nullptr, menu, position, &row));
    TestInput::ClickAt(POINT{(row.left + row.right) / 2, (row.top + row.bottom) / 2});
  };
  const std::vector<Case> cases = {
      {"click on Open", [&](HMENU menu, HWND) { clickEntry(menu, 0); }, 101},
      {"click on the separator picks nothing", [&](HMENU menu, HWND) { clickEntry(menu, 1); }, 0},
      {"down, Enter", [&](HMENU, HWND w) { key(w, VK_DOWN); key(w, VK_RETURN); }, 101},
      {"down twice skips the separator; right opens Export, Enter picks Word",
       [&](HMENU, HWND w) {
         // The first Down selects Open, the second passes the separator and lands on Export, and
         // Right opens it. Only then does Word have a rectangle to click, which gives 102.
         key(w, VK_DOWN);
         key(w, VK_DOWN);
         key(w, VK_RIGHT);
         clickEntry(GetSubMenu(file, 2), 0);
       },
       102},
      {"the grey Excel picks nothing",
       [&](HMENU, HWND w) {
         // With nothing selected, Up goes to the last entry, Export, and Enter opens it instead of
         // picking. The click then lands on the grey entry at position 1, so the result stays 0.
         key(w, VK_UP);
         key(w, VK_RETURN);
         clickEntry(GetSubMenu(file, 2), 1);
       },
       0},
      {"Escape closes it", [&](HMENU, HWND w) { key(w, VK_ESCAPE); }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestInput::Reset();
    bool hidden = false;
    PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord& record) -> UINT {
      c.input(menu, record.window);
      // The input is worked off before the window's visibility and choice are read.
      TestInput::Pump();
      hidden = !IsWindowVisible(record.window);
      // Hands the choice made in the window on as the script's answer, so TrackPopupMenu returns
      // what the click or key picked.
      return PopupMenuScript::WindowChoice(record);
    });
    EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(file, TPM_RETURNCMD, 20, 20, 0, owner, nullptr)), c.expected);
    // A click on the separator or the grey entry leaves the menu open, so a result of 0 normally
    // means still visible. Escape is the exception: it gives 0 and hides the window. The name is
    // wrapped in std::string to compare text, not pointers.
    EXPECT_EQ(hidden, c.expected != 0 || std::string(c.what) == "Escape closes it") << "closed on a pick or Escape";
  }
  EXPECT_TRUE(failures.empty());
  DestroyMenu(bar);
}

// A submenu's state counts its entries in the high byte: one entry (0x100, the owner-drawn bit) or eight
// (0x800, the separator bit) still gives a plain submenu entry that shows, and the keys open it.
TEST_F(PopupMenuWindowTest, SubmenusOfOneAndEightEntriesShowAndOpen) {
  HMENU menu = CreatePopupMenu();
  HMENU one = CreatePopupMenu();
  HMENU eight = CreatePopupMenu();
  AppendMenuW(one, MF_STRING, 201, u"Only");
  // Ids run from 301 to 308, so the last entry, at position 7, is 308.
  for (UINT id = 301; id <= 308; ++id) AppendMenuW(eight, MF_STRING, id, u"Entry");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(one), u"One");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(eight), u"Eight");
  RECT first{}, second{};
  PopupMenuScript::Expect([&](HMENU shown, const mrv::ui::PopupMenuRecord& record) -> UINT {
    EXPECT_TRUE(GetMenuItemRect(nullptr, shown, 0, &first));
    EXPECT_TRUE(GetMenuItemRect(nullptr, shown, 1, &second));
    // The first Down selects One, the second Eight, and Right opens the eight entries.
    SendMessageW(record.window, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(record.window, WM_KEYDOWN, VK_DOWN, 0);
    SendMessageW(record.window, WM_KEYDOWN, VK_RIGHT, 0);
    RECT last{};
    EXPECT_TRUE(GetMenuItemRect(nullptr, eight, 7, &last)) << "the eight entries open beside it";
    TestInput::ClickAt(POINT{(last.left + last.right) / 2, (last.top + last.bottom) / 2});
    TestInput::Pump();
    return PopupMenuScript::WindowChoice(record);
  });
  EXPECT_EQ(static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD, 20, 20, 0, owner, nullptr)), 308u);
  EXPECT_GT(first.bottom - first.top, 8) << "the one-entry submenu's row has the font's height";
  // Both rows show one line of text, so equal heights mean that neither was laid out as a
  // separator.
  EXPECT_EQ(second.bottom - second.top, first.bottom - first.top) << "no separator row";
  EXPECT_TRUE(failures.empty());
  DestroyMenu(menu);
}

// A picture of the window taken while its menu is open shows the menu over the window, as the screen does;
// the menu's own picture and the window's picture once the menu is gone stay as they were.
TEST_F(PopupMenuWindowTest, APictureOfTheWindowShowsItsOpenMenuOverIt) {
  // Keeps GDI+ running for the whole test; the destructor shuts it down on every way out,
  // including the early return of a failed ASSERT.
  struct GdiplusScope {
    ULONG_PTR token = 0;
    GdiplusScope() {
      Gdiplus::GdiplusStartupInput input;
      Gdiplus::GdiplusStartup(&token, &input, nullptr);
    }
    ~GdiplusScope() { Gdiplus::GdiplusShutdown(token); }
  } gdiplus;
  HMENU file, exportMenu;
  HMENU bar = BuildMenu(file, exportMenu);
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  // The process id in the file names keeps test runs that share the temporary folder from
  // overwriting each other's pictures.
  const std::string tag = std::to_string(::getpid());
  const auto path = [&](const char* name) { return folder / (tag + "-menu-" + name + ".png"); };
  const auto save = [](HWND window, const std::filesystem::path& file) {
    // The converted string is a temporary that lives until the end of this expression, so its
    // pointer stays valid during the call.
    return SaveWindowImage(window, CString::FromUtf8(file.string()).GetString()) != FALSE;
  };
  ASSERT_TRUE(save(owner, path("plain")));
  bool saved = false;
  PopupMenuScript::Expect([&](HMENU, const mrv::ui::PopupMenuRecord& record) -> UINT {
    // Both pictures must be taken inside the callback, since the menu window is gone once tracking
    // returns. If either fails, saved stays false and the test stops before comparing.
    saved = save(owner, path("open")) && save(record.window, path("menu"));
    return 0;
  });
  TrackPopupMenu(file, TPM_RETURNCMD, 40, 30, 0, owner, nullptr);
  ASSERT_TRUE(saved);
  ASSERT_TRUE(save(owner, path("after")));
  const std::string open = mrv::ui::ImageCompare::Compare(path("open"), path("plain"), 0);
  EXPECT_NE(open, "") << "the menu lies over the window";
  EXPECT_EQ(mrv::ui::ImageCompare::Compare(path("after"), path("plain"), 0), "");
  EXPECT_NE(mrv::ui::ImageCompare::Compare(path("menu"), path("plain"), 0), "") << "the menu's own picture";
  for (const char* name : {"plain", "open", "menu", "after"}) std::filesystem::remove(path(name));
  DestroyMenu(bar);
}
