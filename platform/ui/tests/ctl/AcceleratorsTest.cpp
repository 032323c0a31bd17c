// Accelerator tables and the cursor state: key messages turned into WM_COMMAND with HIWORD 1, modifier
// matching, tables from resources, and the standard cursors as recorded state.
#include <gtest/gtest.h>

#include <fstream>

#include "../Recorder.h"
#include "base/TempFiles.h"
#include "ui/TestInput.h"
#include "ui/ctl/Accelerators.h"
#include "ui/ctl/Cursors.h"
#include "ui/res/Resources.h"

using mrv::ui::TestInput;
using uitest::Recorder;

// Feeds hand-made messages straight to the translator, without a message loop, and looks for the
// resulting WM_COMMAND in the frame's log.
TEST(TranslateAcceleratorW, MatchesKeysWithTheirModifiers) {
  Recorder::RegisterClasses();
  HWND frame = Recorder::Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100);
  // With FVIRTKEY an entry is matched against key-down messages and its modifiers. Without it the
  // entry is compared with the character of a WM_CHAR.
  ACCEL entries[] = {
      {FVIRTKEY | FCONTROL, 'C', 32890},
      {FVIRTKEY, VK_DELETE, 32891},
      {0, 'x', 32892},  // the character itself
  };
  HACCEL table = CreateAcceleratorTableW(entries, 3);
  ASSERT_NE(table, nullptr);
  // Modifiers must match exactly: Ctrl+Delete finds nothing because the Delete entry does not ask
  // for Ctrl. Key X does not match the character entry x, and releasing a key translates nothing.
  struct Case {
    UINT message;
    WPARAM key;
    bool control;
    int expected;  // command, 0 when nothing matches
  } cases[] = {
      {WM_KEYDOWN, 'C', true, 32890}, {WM_KEYDOWN, 'C', false, 0},        {WM_KEYDOWN, VK_DELETE, false, 32891},
      {WM_KEYDOWN, VK_DELETE, true, 0}, {WM_CHAR, 'x', false, 32892},     {WM_KEYUP, 'C', true, 0},
      {WM_KEYDOWN, 'X', false, 0},
  };
  for (const auto& c : cases) {
    // The MSG has no field for modifiers, so Ctrl must be down while the call runs. It is released
    // right after, or the next case would inherit it.
    if (c.control) TestInput::KeyDown(VK_CONTROL);
    Recorder::Clear();
    MSG msg{frame, c.message, c.key, 0, 0, {}};
    int translated = TranslateAcceleratorW(frame, table, &msg);
    if (c.control) TestInput::KeyUp(VK_CONTROL);
    auto commands = Recorder::Entries(frame, WM_COMMAND);
    EXPECT_EQ(translated, c.expected ? 1 : 0) << c.message << " " << c.key;
    if (c.expected) {
      ASSERT_EQ(commands.size(), 1u);
      // Command 32890 is 0x807A, so the expected value is 0x0001807A.
      EXPECT_EQ(commands[0].wParam, MAKEWPARAM(c.expected, 1));
    } else {
      EXPECT_TRUE(commands.empty());
    }
  }
  EXPECT_TRUE(DestroyAcceleratorTable(table));
  // Delete would match if the table were still alive, so the 0 below is due to the destroyed table
  // alone.
  MSG msg{frame, WM_KEYDOWN, VK_DELETE, 0, 0, {}};
  EXPECT_EQ(TranslateAcceleratorW(frame, table, &msg), 0);  // a destroyed table
  EXPECT_FALSE(DestroyAcceleratorTable(table));
  DestroyWindow(frame);
}

TEST(LoadAcceleratorsW, FromTheModuleTable) {
  const std::string path = (mrv::GetPrivateTempFolder() + u"/AcceleratorsTest.mrvres").ToUtf8();
  {
    std::ofstream out(path);
    out << "4017 ACCELERATORS\nBEGIN\n  \"c\", 32890, VIRTKEY, CONTROL\n  VK_DELETE, 32891, VIRTKEY\nEND\n";
  }
  HINSTANCE module = mrv::res::LoadResourceModule(CString::FromUtf8(path));
  ASSERT_NE(module, nullptr);
  HACCEL table = LoadAcceleratorsW(module, MAKEINTRESOURCEW(4017));
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(LoadAcceleratorsW(module, MAKEINTRESOURCEW(4018)), nullptr);
  Recorder::RegisterClasses();
  HWND frame = Recorder::Create(WS_OVERLAPPEDWINDOW, 0, 0, 200, 100);
  MSG msg{frame, WM_KEYDOWN, VK_DELETE, 0, 0, {}};
  EXPECT_EQ(TranslateAcceleratorW(frame, table, &msg), 1);
  DestroyWindow(frame);
  DestroyAcceleratorTable(table);
  mrv::res::FreeResourceModule(module);
}

TEST(SetCursor, KeepsTheCurrentCursor) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  HCURSOR hand = LoadCursorW(nullptr, IDC_HAND);
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(arrow, hand);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_HAND), hand);  // the same handle every time
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(1)), nullptr);
  // The cursor is shared state, so the previous one is kept and put back at the end.
  HCURSOR before = SetCursor(hand);
  EXPECT_EQ(GetCursor(), hand);
  // 32649 is the number behind IDC_HAND, and 32514 below is the one behind IDC_WAIT.
  EXPECT_EQ(mrv::ui::StandardCursorId(GetCursor()), 32649u);
  EXPECT_EQ(SetCursor(LoadCursorW(nullptr, IDC_WAIT)), hand);
  EXPECT_EQ(mrv::ui::StandardCursorId(GetCursor()), 32514u);
  SetCursor(before);
}
