// The main window as the shipped modules make it: the command panel's five buttons and what each sends,
// the keys of accelerator table 4017, the window icon, the background picture and moving the window by
// its caption.
#include "mteTemplateEditorTestSupport.h"
#include "GridBaseFixture.h"
#include "mteGridServices.h"
#include "shell/mteCommandPanel.h"
#include "shell/mteModuleIcon.h"
#include "shell/mteTemplateEditorDlg.h"

#include "mteShellPictureSupport.h"
#include "mvcDPIScaling.h"
#include "mvuTextHelpers.h"
#include "ui/TestInput.h"
#include "ui/WinUser.h"
#include "ui/res/ModuleState.h"
#include "ui/res/Resources.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCommandPanelTestFile {

using mrv::ui::TestInput;
using mtetest::FakeDocument;
using mtetest::FakeDocumentSetup;
using Weldment::mteCommandPanel;
using Weldment::mteTemplateEditorDlg;

namespace {

// The path starts at MRV_SOURCE_DIR or, when that is not set, two levels above the working
// directory. A module that does not load fails the running test with the loader's message, but
// null is still returned and the test goes on with it.
HINSTANCE Shipped(const char* relative) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  CString error;
  HINSTANCE module =
      mrv::res::LoadResourceModule(CString::FromUtf8(std::string(root ? root : "../..") + "/" + relative), &error);
  EXPECT_NE(module, nullptr) << error.ToUtf8();
  return module;
}

HINSTANCE EnglishModule() {
  // Loaded on first use and kept for the whole run, so every window shares one handle. A failed
  // load is kept as well and is not tried again.
  static HINSTANCE module = Shipped("resources/lang/english/RatebookEditorResU.mrvres");
  return module;
}

HINSTANCE LibraryModule() {
  static HINSTANCE module = Shipped("editor/resources/RatebookEditor.mrvres");
  return module;
}

// The main window on the English module, recording the requests it raises.
struct ShippedWindow {
  ShippedWindow() : window(nullptr, CString(), EnglishModule(), LibraryModule()) {
    // A fixed work area keeps the window's size and place independent of the machine, which the
    // drag and picture tests rely on.
    mrv::ui::WindowSystem::SetWorkArea(RECT{0, 0, 1920, 1080});
    window.SetHostRevision(26);
    window.NewTemplateRequested += std::make_pair(this, &ShippedWindow::OnNew);
    window.OpenTemplateRequested += std::make_pair(this, &ShippedWindow::OnOpen);
    window.SaveTemplateRequested += std::make_pair(this, &ShippedWindow::OnSave);
    window.SaveTemplateAsRequested += std::make_pair(this, &ShippedWindow::OnSaveAs);
    window.SaveLimitedAccessCopyRequested += std::make_pair(this, &ShippedWindow::OnCopy);
    // The editor object makes its language module the current resource module for its whole run.
    previous = AfxGetResourceHandle();
    // Set before Create, so that the dialog is built while the English module is the current one;
    // the handle saved just above is put back by the destructor.
    AfxSetResourceHandle(EnglishModule());
    EXPECT_TRUE(window.Create(mteTemplateEditorDlg::kDialogId, nullptr));
    window.ShowWindow(SW_SHOW);
  }
  ~ShippedWindow() {
    // The window goes while its language module is still current, and before the members it
    // depends on are destroyed.
    if (window.m_hWnd) window.DestroyWindow();
    AfxSetResourceHandle(previous);
  }
  // Level 3 gives a template that can be saved; despite the method's name, level 2 gives a
  // read-only one, which the save key test uses.
  void AddEditable(int accessLevel = 3) {
    FakeDocumentSetup setup;
    setup.accessLevel = accessLevel;
    setup.fileName = u"/t/plate.mrvcts";
    auto document = std::make_unique<FakeDocument>(1, setup, nullptr, EnglishModule(), nullptr);
    document->SetOrigin(2);
    // The window takes over ownership of the document. The tool bar mode is refreshed afterwards,
    // so that the buttons follow what the new document allows.
    window.AddDocument(std::move(document));
    window.RefreshToolBarMode();
    window.ShowTabControl(true);
  }
  void OnNew() { raised.push_back("new"); }
  void OnOpen() { raised.push_back("open"); }
  void OnSave(Weldment::mteCostingDocument*) { raised.push_back("save"); }
  void OnSaveAs(Weldment::mteCostingDocument*) { raised.push_back("save as"); }
  void OnCopy(Weldment::mteCostingDocument*) { raised.push_back("copy"); }
  HWND Button(UINT id) const { return ::GetDlgItem(window.GetCommandPanel()->m_hWnd, static_cast<int>(id)); }

  // The order of these members matters: the shell and GDI+ scopes are declared before the window,
  // so they exist when it is constructed and are still there when it is destroyed.
  mtetest::ShellScope scope;
  mtetest::GdiplusScope gdiplus;
  std::vector<std::string> raised;
  HINSTANCE previous = nullptr;
  mteTemplateEditorDlg window;
};

}  // namespace

TEST(mteCommandPanel, EachButtonSendsItsCommandAndFollowsWhatTheDocumentAllows) {
  ShippedWindow w;
  for (UINT id = mteCommandPanel::kFirstButton; id <= mteCommandPanel::kLastButton; ++id) {
    ASSERT_NE(w.Button(id), nullptr) << id;
    EXPECT_TRUE(::IsWindowVisible(w.Button(id))) << id;
  }
  // Without a document only New and Open answer.
  EXPECT_FALSE(::IsWindowEnabled(w.Button(4032)));
  EXPECT_FALSE(::IsWindowEnabled(w.Button(4033)));
  EXPECT_FALSE(::IsWindowEnabled(w.Button(4034)));
  // All five are clicked, the disabled ones too; the list below then proves that a disabled button
  // raises nothing.
  for (UINT id = 4030; id <= 4034; ++id) TestInput::Click(w.Button(id));
  EXPECT_EQ(w.raised, (std::vector<std::string>{"new", "open"}));

  w.raised.clear();
  w.AddEditable();
  for (UINT id = 4030; id <= 4034; ++id) {
    EXPECT_TRUE(::IsWindowEnabled(w.Button(id))) << id;
    TestInput::Click(w.Button(id));
  }
  EXPECT_EQ(w.raised, (std::vector<std::string>{"new", "open", "save", "save as", "copy"}));
  // The buttons stay right-aligned, left to right in id order, inside the panel.
  RECT panel{};
  ::GetClientRect(w.window.GetCommandPanel()->m_hWnd, &panel);
  // Starting at -1 lets the first button begin at 0 but not outside the panel. Each later one must
  // begin to the right of the previous right edge, so buttons cannot overlap.
  int previousRight = -1;
  for (UINT id = 4030; id <= 4034; ++id) {
    // GetWindowRect gives screen coordinates; they are mapped to the panel before being compared
    // with its client area.
    RECT rect{};
    ::GetWindowRect(w.Button(id), &rect);
    ::MapWindowPoints(nullptr, w.window.GetCommandPanel()->m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_GT(rect.left, previousRight) << id;
    EXPECT_GE(rect.top, 0) << id;
    EXPECT_LE(rect.bottom, panel.bottom) << id;
    previousRight = rect.right;
  }
  // After the loop this is the right edge of button 4034, which keeps a margin of 10 units, scaled
  // to the current DPI.
  EXPECT_EQ(previousRight, panel.right - mvcScaleX(10));
}

TEST(mteTemplateEditorDlg, KeysGoThroughTheAcceleratorTable) {
  ShippedWindow w;
  ASSERT_NE(w.window.GetAccelerators(), nullptr);
  // The save commands need a document; without one only New and Open would be raised.
  w.AddEditable();
  ::SetFocus(w.window.m_hWnd);
  TestInput::KeyWith(VK_CONTROL, 'N');
  TestInput::KeyWith(VK_CONTROL, 'O');
  TestInput::KeyWith(VK_CONTROL, 'S');
  // KeyWith holds a single modifier, so Shift is pressed around it by hand. It has to be released
  // again, or the plain S below would be sent with Shift down.
  TestInput::KeyDown(VK_SHIFT);
  TestInput::KeyWith(VK_CONTROL, 'S');
  TestInput::KeyUp(VK_SHIFT);
  TestInput::Key('S');  // no modifier: no command
  EXPECT_EQ(w.raised, (std::vector<std::string>{"new", "open", "save", "save as"}));
}

// A page's grid inside the selected document, as the editor's pages hold theirs.
struct PageGrid {
  // Builds a dialog layout in memory with one GXWND control, makes it a child of the document, and
  // lets the grid take that control over by its id 1004. GXInit runs before the dialog creates the
  // control.
  explicit PageGrid(CWnd& document) : grid(EnglishModule()) {
    GXInit();
    mrv::res::DialogLayout layout;
    layout.style = WS_CHILD | WS_VISIBLE;
    layout.cx = 280;
    layout.cy = 180;
    mrv::res::DialogItem item;
    item.className = u"GXWND";
    item.id = 1004;
    item.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    item.cx = 100;
    item.cy = 100;
    layout.items.push_back(item);
    EXPECT_TRUE(page.CreateIndirect(layout, &document));
    EXPECT_TRUE(grid.SubclassDlgItem(1004, &page));
    grid.ApplyGridSettings();
    grid.SetupGrid();
    grid.Initialize();
  }
  // The grid's window is destroyed before the page that contains it.
  ~PageGrid() {
    grid.DestroyWindow();
    page.DestroyWindow();
  }
  CDialog page;
  gridbase::TestGrid grid;
};

TEST(mteTemplateEditorDlg, SaveKeysFromAPageGridAndOnAReadOnlyTemplate) {
  // The expected text must not be empty: cases without a message compare with an empty body, so an
  // empty string here would let a missing box pass.
  const CString readOnly = mvuLoadString(EnglishModule(), 4111);
  ASSERT_FALSE(readOnly.IsEmpty());
  // The editor's boxes come from the bridge's module, which the editor installs when it starts.
  mtetest::GdiplusScope gdiplus;
  Weldment::mteGridServices::SetBridgeResourceModule(mtetest::ShellModule());
  // Access level 2 still allows saving under another name, so Ctrl+Shift+S raises its request,
  // while Ctrl+S raises none and shows the read-only text. Focus in a page's grid must change
  // nothing about either.
  const struct {
    const char* scenario;
    int accessLevel;
    bool fromGrid;
    std::vector<std::string> raised;
    bool saysWhy;
  } cases[] = {
      {"an editable template, keys on the main window", 3, false, {"save", "save as"}, false},
      {"an editable template, keys in a page grid", 3, true, {"save", "save as"}, false},
      {"a read-only template, keys on the main window", 2, false, {"save as"}, true},
      {"a read-only template, keys in a page grid", 2, true, {"save as"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    ShippedWindow w;
    w.AddEditable(c.accessLevel);
    // Declared after the window, so the page is gone before the document it sits in.
    PageGrid page(*w.window.GetSelectedDocument());
    if (c.fromGrid) {
      page.grid.SetFocus();
      ASSERT_EQ(::GetFocus(), page.grid.m_hWnd);
    } else {
      ::SetFocus(w.window.m_hWnd);
    }
    CString body;
    // The handler is registered before the key is sent, because the modal box runs inside that key
    // press and nothing after it would execute until the box is closed. It stores the text and
    // ends the box with OK.
    if (c.saysWhy)
      mrv::mfc::ModalRunner::Expect([&](mrv::mfc::ModalContext& ctx) {
        body = mtetest::BoxBody(ctx);
        ctx.End(IDOK);
      });
    TestInput::KeyWith(VK_CONTROL, 'S');
    TestInput::KeyDown(VK_SHIFT);
    TestInput::KeyWith(VK_CONTROL, 'S');
    TestInput::KeyUp(VK_SHIFT);
    EXPECT_EQ(w.raised, c.raised);
    EXPECT_EQ(body, c.saysWhy ? readOnly : CString());
  }
  // The bridge module is a static setting, so it is cleared for the tests that follow.
  Weldment::mteGridServices::SetBridgeResourceModule(nullptr);
}

TEST(mteTemplateEditorDlg, IconBackgroundAndCaptionDrag) {
  ShippedWindow w;
  HICON icon = w.window.GetWindowIcon();
  ASSERT_NE(icon, nullptr);
  // Both sizes are answered with the same handle.
  EXPECT_EQ(reinterpret_cast<HICON>(w.window.SendMessage(WM_GETICON, ICON_BIG, 0)), icon);
  EXPECT_EQ(reinterpret_cast<HICON>(w.window.SendMessage(WM_GETICON, ICON_SMALL, 0)), icon);
  EXPECT_TRUE(w.window.HasBackgroundPicture());
  // A module without the icon gives none; an id that is not an icon neither.
  EXPECT_EQ(Weldment::mteLoadModuleIcon(mtetest::ShellModule(), 106), nullptr);
  // Id 4017 does exist in this module, but as the accelerator table.
  EXPECT_EQ(Weldment::mteLoadModuleIcon(EnglishModule(), 4017), nullptr);

  // A drag on the name's band of the caption moves the window; a drag below the caption does not.
  RECT before{};
  w.window.GetWindowRect(&before);
  const POINT from = TestInput::ScreenPoint(w.window.m_hWnd, POINT{500, 10});
  TestInput::DragAt(from, POINT{from.x + 40, from.y + 30});
  RECT after{};
  w.window.GetWindowRect(&after);
  EXPECT_EQ(after.left - before.left, 40);
  EXPECT_EQ(after.top - before.top, 30);
  // An unchanged width shows that the drag moved the window and did not resize it.
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  // The point is computed anew, since the window now stands 40 to the right and 30 further down.
  const POINT below = TestInput::ScreenPoint(w.window.m_hWnd, POINT{500, 200});
  TestInput::DragAt(below, POINT{below.x + 40, below.y + 30});
  RECT still{};
  w.window.GetWindowRect(&still);
  EXPECT_EQ(still.left, after.left);
  EXPECT_EQ(still.top, after.top);
}

TEST(mteTemplateEditorDlg, PictureWithTheShippedModulesAt96And144Dpi) {
  for (int dpi : {96, 144}) {
    // The scale is set before the window is created, so that the window is laid out for that DPI,
    // and it ends only after the window is gone.
    mtetest::DpiScope scale(dpi);
    ShippedWindow w;
    w.AddEditable();
    // The DPI is part of the picture's name, so each scale is checked under a name of its own.
    mtetest::CheckWindowPicture(w.window.m_hWnd, "mteTemplateEditorDlg_shipped_" + std::to_string(dpi));
  }
}

}  // namespace mteCommandPanelTestFile
