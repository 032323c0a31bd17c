// Message boxes: caption, text and style recorded, answers from the script, texts from the current
// resource module switched by AFX_MANAGE_STATE, focus back after the box, beeps recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "MfcTestSupport.h"
#include "ui/mfc/CDialog.h"
#include "ui/mfc/CWinApp.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

using namespace mfctest;
using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;

namespace {

using AfxMessageBoxTest = MfcTest;

// A resource module written for the test.
HINSTANCE LoadTestModule(const std::string& script) {
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  auto folder = std::filesystem::temp_directory_path() / ("mfc-msgbox-" + std::to_string(::GetCurrentProcessId()));
  std::filesystem::create_directories(folder);
  auto path = folder / "Boxes.mrvres";
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the loader opens it.
  std::ofstream(path) << script;
  CString error;
  HINSTANCE module = mrv::res::LoadResourceModule(CString::FromUtf8(path.string()), &error);
  // ASSERT_NE cannot be used in a function that returns a value, so a failed load is reported here
  // and the null still goes back; the caller asserts on it.
  EXPECT_NE(module, nullptr) << error.ToUtf8();
  // The module holds its texts once loaded.
  std::error_code ignored;
  // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
  std::filesystem::remove_all(folder, ignored);
  return module;
}

}  // namespace

TEST_F(AfxMessageBoxTest, RecordsAndAnswersFromTheScript) {
  struct Case {
    UINT type;
    int answer;
  } cases[] = {{MB_OK, IDOK}, {MB_YESNO | MB_ICONQUESTION, IDNO}, {MB_YESNOCANCEL | MB_ICONWARNING, IDCANCEL}};
  for (const Case& c : cases) {
    // The script must be queued before the box opens, since MessageBoxW returns only once the box
    // is answered. It runs within the same pass of the loop, so capturing c by reference is sound.
    ModalRunner::Expect([&](ModalContext& ctx) {
      EXPECT_EQ(ctx.Kind(), mrv::mfc::ModalKind::MessageBox);
      ctx.Answer(c.answer);
    });
    EXPECT_EQ(::MessageBoxW(nullptr, u"Delete the row?", nullptr, c.type), c.answer);
  }
  auto history = ModalRunner::History();
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[1].caption, u"Error");  // a null caption, as Windows shows it
  EXPECT_EQ(history[1].text, u"Delete the row?");
  EXPECT_EQ(history[1].style, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
  EXPECT_EQ(history[2].result, IDCANCEL);
}

TEST_F(AfxMessageBoxTest, TextsComeFromTheCurrentModuleUnderTheGuard) {
  HINSTANCE module = LoadTestModule(
      "STRINGTABLE\nBEGIN\n  3062 \"Costing\"\n  3063 \"The template is read-only.\"\nEND\n");
  ASSERT_NE(module, nullptr);
  // Only names the module as a resource source; it becomes current when AFX_MANAGE_STATE is given
  // its address, and stays so until that scope ends.
  AFX_MODULE_STATE libraryState(module);
  HINSTANCE before = AfxGetResourceHandle();
  ModalRunner::Expect([](ModalContext& ctx) { ctx.Answer(IDOK); });
  {
    AFX_MANAGE_STATE(&libraryState);
    EXPECT_EQ(AfxGetResourceHandle(), module);
    CString caption, text;
    ASSERT_TRUE(caption.LoadString(3062));
    ASSERT_TRUE(text.LoadString(3063));
    EXPECT_EQ(::MessageBoxW(nullptr, text, caption, MB_ICONWARNING | MB_OK), IDOK);
  }
  EXPECT_EQ(AfxGetResourceHandle(), before);  // restored when the scope ends
  CString outside;
  // The number 3063 is known only to the test module, so the load fails as soon as the previous
  // module is current again.
  EXPECT_FALSE(outside.LoadString(3063));

  // AfxMessageBox by number reads the module current at the call.
  ModalRunner::Expect([](ModalContext& ctx) { ctx.Answer(IDOK); });
  {
    AFX_MANAGE_STATE(&libraryState);
    AfxMessageBox(3063u, MB_OK);
  }
  auto history = ModalRunner::History();
  ASSERT_EQ(history.size(), 2u);
  EXPECT_EQ(history[0].caption, u"Costing");
  EXPECT_EQ(history[0].text, u"The template is read-only.");
  EXPECT_EQ(history[0].style, static_cast<UINT>(MB_ICONWARNING | MB_OK));
  EXPECT_EQ(history[1].text, u"The template is read-only.");
  // Freed last, because both guarded scopes above read their texts from this module through
  // libraryState. The history holds its own strings.
  mrv::res::FreeResourceModule(module);
}

TEST_F(AfxMessageBoxTest, BoxTakesTheFocusAndGivesItBack) {
  CDialog dlg;
  ASSERT_TRUE(dlg.CreateIndirect(Layout(WS_POPUP | WS_VISIBLE, {Item(u"MfcTestEdit", 10, WS_TABSTOP | WS_VISIBLE)})));
  HWND edit = ::GetDlgItem(dlg.m_hWnd, 10);
  ::SetFocus(edit);
  ModalRunner::Expect([&](ModalContext& ctx) {
    // These checks run while the box is open: the focus has left the edit, and the owner is
    // disabled so that it takes no input. Both are undone by the time MessageBox returns.
    EXPECT_NE(::GetFocus(), edit);
    EXPECT_EQ(ctx.Record().owner, dlg.m_hWnd);
    EXPECT_FALSE(::IsWindowEnabled(dlg.m_hWnd));
    ctx.Answer(IDOK);
  });
  EXPECT_EQ(dlg.MessageBox(u"Value out of range", u"Check"), IDOK);
  EXPECT_EQ(::GetFocus(), edit);
  EXPECT_TRUE(::IsWindowEnabled(dlg.m_hWnd));
  dlg.DestroyWindow();
}

TEST_F(AfxMessageBoxTest, UnansweredBoxFailsAndBeepsAreRecorded) {
  std::vector<CString> failures;
  // Replaces the fixture's handler, which would turn the two expected failures into test failures.
  // TearDown removes this one and the next SetUp installs the usual one again.
  ModalRunner::SetFailureHandler([&](const CString& m) { failures.push_back(m); });
  EXPECT_EQ(AfxMessageBox(u"Nobody answers"), 0);
  // The script runs but gives no answer. Like the box without a script above, this one returns 0
  // and reports one failure instead of waiting for ever, which makes two in all.
  ModalRunner::Expect([](ModalContext&) {});
  EXPECT_EQ(AfxMessageBox(u"Script forgets"), 0);
  EXPECT_EQ(failures.size(), 2u);
  MessageBeep(0xFFFFFFFF);
  EXPECT_EQ(ModalRunner::Beeps(), std::vector<UINT>{0xFFFFFFFF});
}
