// The text cell's key pre-translation: copy and paste keys, then the accelerator table; Delete never.
#include <gtest/gtest.h>

#include "controls/mteGridEdit.h"
#include "mteViewsTestSupport.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteGridEditTestFile {

using mrv::ui::TestInput;
using Weldment::mteGridEdit;

namespace {

// Notes the copy, paste and command messages that reach the edit's window, in order, and then
// passes each one on, so the edit still behaves as usual.
class RecordingEdit : public mteGridEdit {
 public:
  using mteGridEdit::mteGridEdit;
  std::vector<std::string> seen;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COPY) seen.push_back("copy");
    if (message == WM_PASTE) seen.push_back("paste");
    // The low word of wParam holds the command id, for example "command 32873" for Ctrl+S.
    if (message == WM_COMMAND) seen.push_back("command " + std::to_string(LOWORD(wParam)));
    return mteGridEdit::WindowProc(message, wParam, lParam);
  }
};

}  // namespace

TEST(mteGridEdit, CopiesAndPastesThenOffersTheKeyToTheAcceleratorsButNeverDelete) {
  struct Case {
    const char* scenario;
    UINT modifier;  // 0 none
    UINT key;
    UINT message;
    std::vector<std::string> seen;
    // Tells whether an accelerator took the key, not whether the clipboard was used: Ctrl+Insert
    // copies and still answers FALSE.
    BOOL translated;
  } cases[] = {
      {"Ctrl+C copies and is still translated", VK_CONTROL, 'C', WM_KEYDOWN, {"copy", "command 32890"}, TRUE},
      {"Ctrl+V pastes and is still translated", VK_CONTROL, 'V', WM_KEYDOWN, {"paste", "command 32891"}, TRUE},
      {"Ctrl+Insert copies", VK_CONTROL, VK_INSERT, WM_KEYDOWN, {"copy"}, FALSE},
      {"Shift+Insert pastes", VK_SHIFT, VK_INSERT, WM_KEYDOWN, {"paste"}, FALSE},
      {"Ctrl+S only goes to the accelerators", VK_CONTROL, 'S', WM_KEYDOWN, {"command 32873"}, TRUE},
      {"Delete is never translated", 0, VK_DELETE, WM_KEYDOWN, {}, FALSE},
      {"the character '.' shares Delete's code", 0, '.', WM_CHAR, {}, FALSE},
      {"a plain letter", 0, 'A', WM_KEYDOWN, {}, FALSE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    mtetest::GridHost<CGXGridWnd> host;
    auto* edit = new RecordingEdit(&host.grid, 165, mtetest::LanguageModule(), nullptr);
    host.grid.RegisterControl(165, edit, TRUE, TRUE);
    host.grid.SetColCount(2);
    host.grid.SetRowCount(2);
    host.grid.SetValueRange(CGXRange(1, 1), u"12");
    host.grid.SetCurrentCell(1, 1);
    ASSERT_TRUE(host.grid.StartEditingCurrentCell());
    // No style names control 165 for the cell, so a live window shows that the grid edits it with
    // the registered control.
    ASSERT_NE(edit->m_hWnd, nullptr);
    // The message carries no modifier, so the key has to be down in the input state before the
    // call. It is released afterwards, or the next case would run with it held.
    if (c.modifier) TestInput::KeyDown(c.modifier);
    // The message goes straight to the pre-translation and is never dispatched. '.' and VK_DELETE
    // are both 0x2E, so those two cases differ only in the message.
    MSG msg{edit->m_hWnd, c.message, c.key, 1, 0, {}};
    EXPECT_EQ(edit->PreTranslateMessage(&msg), c.translated);
    if (c.modifier) TestInput::KeyUp(c.modifier);
    EXPECT_EQ(edit->seen, c.seen);
  }
}

TEST(mteGridEdit, WorksWithoutItsAcceleratorTable) {
  mtetest::GridHost<CGXGridWnd> host;
  // Without a module there is no table to load: Ctrl+C still copies, but no command follows and
  // the key is reported as not translated.
  auto* edit = new RecordingEdit(&host.grid, 165, nullptr, nullptr);
  host.grid.RegisterControl(165, edit, TRUE, TRUE);
  host.grid.SetColCount(1);
  host.grid.SetRowCount(1);
  host.grid.SetCurrentCell(1, 1);
  ASSERT_TRUE(host.grid.StartEditingCurrentCell());
  TestInput::KeyDown(VK_CONTROL);
  MSG msg{edit->m_hWnd, WM_KEYDOWN, 'C', 1, 0, {}};
  EXPECT_FALSE(edit->PreTranslateMessage(&msg));
  TestInput::KeyUp(VK_CONTROL);
  EXPECT_EQ(edit->seen, std::vector<std::string>{"copy"});
}

}  // namespace mteGridEditTestFile
