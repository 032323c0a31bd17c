// The main window's caption bar: its tool bar buttons and window buttons raise the requests the editor
// answers, the save button follows the tool bar mode, and the save menu offers what the template allows.
#include "mteTemplateEditorTestSupport.h"
#include "shell/mteTemplateEditorDlg.h"

#include "mteShellPictureSupport.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/ctl/PopupMenuScript.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCaptionBarTestFile {

using mrv::ui::PopupMenuScript;
using mrv::ui::TestInput;
using mtetest::FakeDocument;
using mtetest::FakeDocumentSetup;
using Weldment::mteCostingDocument;
using Weldment::mteTemplateEditorDlg;

namespace {

// Each handler appends one word, so the vector keeps the requests in the order the window raised
// them. The document pointers are ignored: the tests see which request came, not for which
// document.
struct Requests {
  std::vector<std::string> raised;
  void New() { raised.push_back("new"); }
  void Open() { raised.push_back("open"); }
  void Save(mteCostingDocument*) { raised.push_back("save"); }
  void SaveAs(mteCostingDocument*) { raised.push_back("save as"); }
  void Copy(mteCostingDocument*) { raised.push_back("copy"); }
  void Help(UINT topic) { raised.push_back("help " + std::to_string(topic)); }
  void Closing() { raised.push_back("closing"); }
};

// Member order matters. The GDI+ and shell scopes are built before the window and destroyed after
// it, and the request record outlives the window whose events hold its address. Declaring the
// window first would leave those events pointing at a dead object while the window is destroyed.
struct CaptionFixture {
  CaptionFixture() : window(nullptr, CString(), mtetest::ShellModule(), nullptr) {
    mrv::ui::WindowSystem::SetWorkArea(RECT{0, 0, 1920, 1080});
    window.SetHostRevision(26);
    EXPECT_TRUE(window.Create(mteTemplateEditorDlg::kDialogId, nullptr));
    window.ShowWindow(SW_SHOW);
    window.NewTemplateRequested += std::make_pair(&requests, &Requests::New);
    window.OpenTemplateRequested += std::make_pair(&requests, &Requests::Open);
    window.SaveTemplateRequested += std::make_pair(&requests, &Requests::Save);
    window.SaveTemplateAsRequested += std::make_pair(&requests, &Requests::SaveAs);
    window.SaveLimitedAccessCopyRequested += std::make_pair(&requests, &Requests::Copy);
    window.HelpRequested += std::make_pair(&requests, &Requests::Help);
    window.EditorClosing += std::make_pair(&requests, &Requests::Closing);
  }
  // Runs before the members are destroyed, so the window goes while its request handlers are still
  // alive.
  ~CaptionFixture() {
    if (window.m_hWnd) window.DestroyWindow();
  }
  // Ownership moves to the window, so the plain pointer is taken first: after the move the
  // unique_ptr is null. The mode is refreshed by hand so that the tool bar takes account of the
  // new document before the next click.
  FakeDocument* Add(int kind, int access, int origin, const char16_t* file) {
    FakeDocumentSetup setup;
    setup.accessLevel = access;
    setup.fileName = file;
    auto document = std::make_unique<FakeDocument>(kind, setup, nullptr, mtetest::ShellModule(), nullptr);
    document->SetOrigin(origin);
    FakeDocument* raw = document.get();
    window.AddDocument(std::move(document));
    window.RefreshToolBarMode();
    return raw;
  }
  // Aims 4 + dx pixels inside the left edge at half height, so a button at left 100, top 10 and
  // height 20 is hit at (104, 20). The position is read at the moment of the click, after any
  // earlier move of the buttons.
  void Click(Weldment::mteFrameButtonAbstract* button, int dx = 0) {
    TestInput::Click(window.m_hWnd, POINT{button->GetLeft() + 4 + dx, button->GetTop() + button->GetHeight() / 2});
  }
  // Empties the record after joining it, so each call returns just what was raised since the
  // previous call, and an empty string if that was nothing.
  std::string Raised() {
    std::string all;
    for (const auto& r : requests.raised) all += (all.empty() ? "" : ", ") + r;
    requests.raised.clear();
    return all;
  }

  mtetest::GdiplusScope gdiplus;
  mtetest::ShellScope scope;
  Requests requests;
  mteTemplateEditorDlg window;
};

}  // namespace

TEST(mteTemplateEditorDlg, ToolBarButtonsRaiseTheRequestsOfTheMode) {
  CaptionFixture f;
  const auto& buttons = f.window.GetToolBar().GetButtons();
  ASSERT_EQ(buttons.size(), 3u);
  f.Click(buttons[0].get());
  f.Click(buttons[1].get());
  f.Click(buttons[2].get());  // no document: the save button is disabled
  EXPECT_EQ(f.Raised(), "new, open");
  EXPECT_EQ(f.window.GetToolBar().GetSaveButton()->GetMainPart()->GetState(), 4);
  f.Add(1, 2, 2, u"/t/plate.mrvcts");  // read only: the save button saves as
  f.Click(buttons[2].get(), 2);
  EXPECT_EQ(f.Raised(), "save as");
  f.Add(2, 3, 2, u"/t/block.mrvctm");
  ASSERT_TRUE(f.window.GetTabControl().SelectDocument(1));
  // Add refreshed the mode before the second tab was selected, so it is refreshed again for the
  // save button to follow the editable document.
  f.window.RefreshToolBarMode();
  f.Click(buttons[2].get(), 4);
  EXPECT_EQ(f.Raised(), "save");
  EXPECT_EQ(f.window.GetToolBar().GetButtonOf(32873), f.window.GetToolBar().GetSaveButton());
}

TEST(mteTemplateEditorDlg, SaveMenuOffersWhatTheTemplateAllows) {
  struct Case {
    const char* name;
    int access;
    const char16_t* file;
    std::vector<UINT> items;
  } cases[] = {
      {"read only", 2, u"/t/plate.mrvcts", {32874, 32917}},
      {"editable", 3, u"/t/plate.mrvcts", {32873, 32874, 32917}},
      {"never saved", 1, u"<temporary>", {32873, 32874}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CaptionFixture f;
    f.Add(1, c.access, 2, c.file);
    std::vector<UINT> shown;
    PopupMenuScript::Reset();
    // Answers the menu the click opens, so it must be registered first. It notes the item ids in
    // menu order and picks the last one: in the read only case that is 32917, which raises "copy",
    // and in the never saved case 32874, which raises "save as".
    PopupMenuScript::Expect([&](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
      for (int i = 0; i < ::GetMenuItemCount(menu); ++i) shown.push_back(::GetMenuItemID(menu, i));
      return shown.empty() ? 0 : shown.back();
    });
    Weldment::mteFrameCommandButton* arrow = f.window.GetToolBar().GetSaveButton()->GetArrowPart();
    f.Click(arrow, 0);
    EXPECT_EQ(shown, c.items);
    EXPECT_EQ(f.Raised(), c.items.back() == 32917 ? "copy" : "save as");
    // Every item is owner-drawn with its picture: 22 pixels + 4.
    ASSERT_NE(f.window.BuildSaveMenu(), nullptr);
    EXPECT_EQ(f.window.BuildSaveMenu()->GetItemHeight(), 26);
    PopupMenuScript::Reset();
  }
}

TEST(mteTemplateEditorDlg, WindowButtonsMaximizeRestoreHelpAndClose) {
  CaptionFixture f;
  mteTemplateEditorDlg& w = f.window;
  Weldment::mteWindowToolBar& bar = w.GetWindowToolBar();
  // Looks the button up at each call, so the middle computed below follows the current layout,
  // also once the window has been maximised.
  auto button = [&](size_t i) { return bar.GetButtons()[i].get(); };
  auto middle = [&](size_t i) {
    return POINT{button(i)->GetLeft() + button(i)->GetWidth() / 2, button(i)->GetTop() + button(i)->GetHeight() / 2};
  };
  // The hit code depends on the window state as well as on the button: the third button answers 3
  // while the window is restored and 2 while it is maximised.
  EXPECT_EQ(bar.HitTest(middle(2)), 3);
  f.Click(button(2));
  EXPECT_TRUE(w.IsMaximized());
  EXPECT_EQ(bar.HitTest(middle(2)), 2);
  // The window buttons stay at the right edge of the maximised window.
  RECT client{};
  ::GetClientRect(w.m_hWnd, &client);
  EXPECT_EQ(button(3)->GetLeft() + button(3)->GetWidth() + 5 + 7, client.right);
  f.Click(button(2), 3);
  EXPECT_FALSE(w.IsMaximized());
  EXPECT_EQ(bar.HitTest(middle(2)), 3);
  f.Click(button(0));
  EXPECT_EQ(f.Raised(), "help 120541");
  // Close asks the editor first; answer 2 keeps the window.
  struct Keep {
    mteTemplateEditorDlg* window;
    void Closing() { window->SetCloseAnswer(2); }
  } keep{&w};
  w.EditorClosing += std::make_pair(&keep, &Keep::Closing);
  f.Click(button(3));
  EXPECT_EQ(f.Raised(), "closing");
  EXPECT_TRUE(::IsWindow(w.m_hWnd));
  // The local handler object is declared after the fixture and so dies first. Without this line
  // the window would still hold its address when the fixture destroys the window.
  w.EditorClosing -= std::make_pair(&keep, &Keep::Closing);
}

TEST(mteTemplateEditorDlg, ToolTipsNameTheButtonUnderThePointer) {
  CaptionFixture f;
  f.Add(1, 2, 2, u"/t/plate.mrvcts");  // read only: the save button saves as
  auto moveTo = [&](Weldment::mteFrameButtonAbstract* button) {
    const POINT client{button->GetLeft() + 3, button->GetTop() + 3};
    // SendMessage returns only after the window has handled the move, so the tip text can be read
    // straight away. The second move goes one pixel further, to a different point.
    f.window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
    f.window.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(client.x + 1, client.y));  // the skipped move
  };
  const auto& tools = f.window.GetToolBar().GetButtons();
  const auto& frame = f.window.GetWindowToolBar().GetButtons();
  struct Case {
    Weldment::mteFrameButtonAbstract* button;
    bool windowToolBar;
    const char* text;
  } cases[] = {{tools[0].get(), false, "#4292"}, {tools[1].get(), false, "#4294"}, {tools[2].get(), false, "#4298"},
               {frame[0].get(), true, "#4299"},  {frame[1].get(), true, "#4303"},  {frame[2].get(), true, "#4302"},
               {frame[3].get(), true, "#4300"}};
  for (const Case& c : cases) {
    moveTo(c.button);
    EXPECT_EQ(f.window.GetToolTipText(c.windowToolBar).ToUtf8(), c.text);
  }
  f.Click(frame[2].get());  // maximised: the button restores
  moveTo(frame[2].get());
  EXPECT_EQ(f.window.GetToolTipText(true).ToUtf8(), "#4301");
}

}  // namespace mteCaptionBarTestFile
