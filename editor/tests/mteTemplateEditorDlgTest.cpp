// The main window: tool bar modes and command states by access level and origin, the title, help topics,
// dropped files, the size kept between runs, and the document strip (one document per kind).
#include "mteTemplateEditorTestSupport.h"
#include "shell/mteTemplateEditorDlg.h"

#include <filesystem>

#include "mvuRegistry.h"
#include "base/CodePage.h"
#include "ui/draw/Gdiplus.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/ShellDrop.h"
#include "ui/WindowSystem.h"
#include "ui/WinUser.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteTemplateEditorDlgTestFile {

using mtetest::FakeDocument;
using mtetest::FakeDocumentSetup;
using Weldment::mteTemplateEditorDlg;

namespace {

// Owns the main window and the things it depends on. The member order matters: window is declared
// last, so it and its documents are destroyed while log and scope are still there.
struct WindowFixture {
  explicit WindowFixture(const CString& filePath = CString())
      : window(nullptr, filePath, mtetest::ShellModule(), nullptr) {
    // The revision selects the registry root, so it is set before Create reads the stored size,
    // and it must be the same 26 as in Key.
    window.SetHostRevision(26);
  }
  ~WindowFixture() {
    // Some tests destroy the window themselves, so the handle is checked first.
    if (window.m_hWnd) window.DestroyWindow();
  }
  bool Create() { return window.Create(mteTemplateEditorDlg::kDialogId, nullptr) != FALSE; }
  // Hands the document to the window and returns a plain pointer for the test. That pointer is
  // good only until the document is closed or replaced by another of its kind.
  FakeDocument* Add(int kind, FakeDocumentSetup setup = {}) {
    auto document = std::make_unique<FakeDocument>(kind, setup, &log, mtetest::ShellModule(), nullptr);
    FakeDocument* raw = document.get();
    window.AddDocument(std::move(document));
    return raw;
  }
  // The place where the window keeps its size. Tests write here before Create and read here after
  // the window is destroyed.
  static CString Key() { return mvuGetHostRegistryRoot(26) + u"ExtReferences"; }

  mtetest::ShellScope scope;
  mtetest::DocumentLog log;
  mteTemplateEditorDlg window;
};

}  // namespace

TEST(mteTemplateEditorDlg, ToolBarModeAndCommandStatesFollowTheSelectedDocument) {
  struct Case {
    const char* name;
    int access;  // -1: no document
    int origin;
    int mode;
    // State 4 occurs only for 32873, without a document and with access 0 on origin 1. A state of
    // 0 does not mean that Save does something: read only also has 0, and the next test shows that
    // the command raises nothing there.
    int save, saveAs, copy;  // states of 32873, 32874, 32917
  } cases[] = {
      {"no document", -1, 0, 0, 4, 0, 0},
      {"new template", 1, 1, 2, 0, 0, 0},
      {"opened for editing", 3, 2, 2, 0, 0, 0},
      {"opened read only", 2, 2, 1, 0, 0, 0},
      {"in use by another writer", 4, 2, 2, 0, 0, 0},
      {"access 0 on a new template", 0, 1, 0, 4, 0, 0},
      {"access 0 on an opened template", 0, 2, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFixture f;
    ASSERT_TRUE(f.Create());
    if (c.access >= 0) {
      FakeDocumentSetup setup;
      setup.accessLevel = c.access;
      FakeDocument* document = f.Add(1, setup);
      // The origin is set after the window has taken the document, so the mode must be refreshed
      // below before it is read.
      document->SetOrigin(c.origin);
    }
    f.window.RefreshToolBarMode();
    EXPECT_EQ(f.window.GetToolBarMode(), c.mode);
    EXPECT_EQ(f.window.GetCommandState(32873), c.save);
    EXPECT_EQ(f.window.GetCommandState(32874), c.saveAs);
    EXPECT_EQ(f.window.GetCommandState(32917), c.copy);
  }
}

TEST(mteTemplateEditorDlg, SaveCommandRaisesSaveOnlyForAnEditableTemplate) {
  WindowFixture f;
  ASSERT_TRUE(f.Create());
  int saves = 0, saveAs = 0;
  // Counts both events, so that a Save wrongly raised as Save As would show as well.
  struct Counter {
    int* saves;
    int* saveAs;
    void Save(Weldment::mteCostingDocument*) { ++*saves; }
    void SaveAs(Weldment::mteCostingDocument*) { ++*saveAs; }
  } counter{&saves, &saveAs};
  f.window.SaveTemplateRequested += std::make_pair(&counter, &Counter::Save);
  f.window.SaveTemplateAsRequested += std::make_pair(&counter, &Counter::SaveAs);
  f.window.SendMessage(WM_COMMAND, 32873);  // no document: disabled
  FakeDocumentSetup readOnly;
  readOnly.accessLevel = 2;
  f.Add(1, readOnly)->SetOrigin(2);
  // The mode decides whether Save is passed on, and it is stale until this call because the origin
  // was set after adding.
  f.window.RefreshToolBarMode();
  f.window.SendMessage(WM_COMMAND, 32873);  // read only: mode 1, no Save
  f.window.SendMessage(WM_COMMAND, 32874);
  FakeDocumentSetup editable;
  editable.accessLevel = 3;
  f.Add(2, editable)->SetOrigin(2);
  // Adding a document leaves the first tab selected, so the editable one has to be selected before
  // the command can reach it.
  ASSERT_TRUE(f.window.GetTabControl().SelectDocument(1));
  f.window.RefreshToolBarMode();
  f.window.SendMessage(WM_COMMAND, 32873);
  // Three Save commands were sent, and only the last, on the editable document, counts. The one
  // Save As came from the read-only document.
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(saveAs, 1);
}

TEST(mteTemplateEditorDlg, TitleNamesTheTemplateAndMarksReadOnlyOnes) {
  // The placeholder name is matched without regard to case and replaced by a text and extension
  // for the kind, such as "#4310.mrvcts" for kind 1. Access 2 and 4 add the read-only mark
  // "#4175"; access 0 leaves only the program's name, even with a file.
  struct Case {
    int kind;
    int access;
    const char16_t* file;
    const char* title;
  } cases[] = {
      {1, 3, u"/t/plate.mrvcts", "#4039 - plate.mrvcts"},
      {1, 1, u"<temporary>", "#4039 - #4310.mrvcts"},
      {2, 1, u"<Temporary>", "#4039 - #4311.mrvctm"},
      {3, 1, u"<temporary>", "#4039 - #4352.mrvctc"},
      {2, 2, u"/t/m.mrvctm", "#4039 - m.mrvctm #4175"},
      {3, 4, u"/t/w.mrvctc", "#4039 - w.mrvctc #4175"},
      {1, 0, u"/t/plate.mrvcts", "#4039"},
  };
  for (const Case& c : cases) {
    WindowFixture f;
    ASSERT_TRUE(f.Create());
    FakeDocumentSetup setup;
    setup.accessLevel = c.access;
    setup.fileName = c.file;
    f.Add(c.kind, setup);
    EXPECT_EQ(f.window.GetTitleText().ToUtf8(), c.title);
  }
  // A window without a document shows the same bare name as access 0.
  WindowFixture empty;
  ASSERT_TRUE(empty.Create());
  EXPECT_EQ(empty.window.GetTitleText(), CString(u"#4039"));
}

TEST(mteTemplateEditorDlg, HelpTopicByKind) {
  WindowFixture f;
  ASSERT_TRUE(f.Create());
  EXPECT_EQ(f.window.GetHelpTopic(), 120541u);
  // Kinds start at 1, so index 0 only fills the place.
  const UINT topics[] = {0, 152815, 152813, 152814};
  for (int kind = 1; kind <= 3; ++kind) {
    // Without this the earlier document would stay in the first tab, which is the one selected
    // after an add, and the topic would not change.
    f.window.CloseAllDocuments();
    f.Add(kind);
    EXPECT_EQ(f.window.GetHelpTopic(), topics[kind]);
  }
}

TEST(mteTemplateEditorDlg, OneDroppedFileOpensTwoDoNothing) {
  WindowFixture f;
  ASSERT_TRUE(f.Create());
  std::vector<CString> requested;
  struct Sink {
    std::vector<CString>* paths;
    void Open(CString path) { paths->push_back(path); }
  } sink{&requested};
  f.window.OpenTemplatePathRequested += std::make_pair(&sink, &Sink::Open);
  // Compared with the count at the end, to show that ignored drops release their handle too.
  const int before = mrv::ui::LiveDropHandles();
  // A path far beyond the old 260-unit limit arrives whole.
  CString longPath = u"/";
  // The path comes to 1 + 40 * 12 + 8 = 489 units, so a fixed buffer of 260 would cut it off.
  for (int i = 0; i < 40; ++i) longPath += u"folder-name/";
  longPath += u"t.mrvcts";
  mrv::ui::DropFiles(f.window.m_hWnd, {longPath});
  // Two files raise no request at all; the first is not picked out of them.
  mrv::ui::DropFiles(f.window.m_hWnd, {u"/a.mrvcts", u"/b.mrvctm"});
  EXPECT_EQ(requested, std::vector<CString>{longPath});
  EXPECT_EQ(mrv::ui::LiveDropHandles(), before);  // every drop finished
}

TEST(mteTemplateEditorDlg, SizeIsRestoredNoSmallerThanTheMinimumAndInsideTheWorkArea) {
  // A stored size is first raised to at least 1024 by 728 and then kept inside the work area: 300
  // by 200 becomes 1024 by 728, and 5000 by 4000 becomes 1600 by 1000. With nothing stored the
  // minimum is used.
  struct Case {
    const char* name;
    int width, height;  // stored; 0 none
    RECT work;
    int expectedWidth, expectedHeight;
  } cases[] = {
      {"defaults", 0, 0, {0, 0, 1920, 1080}, 1024, 728},
      {"stored size", 1300, 900, {0, 0, 1920, 1080}, 1300, 900},
      {"too small", 300, 200, {0, 0, 1920, 1080}, 1024, 728},
      {"larger than the work area", 5000, 4000, {0, 0, 1600, 1000}, 1600, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowFixture f;
    // The work area must be set before Create, which is where the size is chosen.
    mrv::ui::WindowSystem::SetWorkArea(c.work);
    // A width of 0 writes no values at all, which is different from storing a zero.
    if (c.width) {
      mvuWriteRegistryDword(u"CostingTemplateEditorSize_Width", c.width, WindowFixture::Key());
      mvuWriteRegistryDword(u"CostingTemplateEditorSize_Height", c.height, WindowFixture::Key());
    }
    ASSERT_TRUE(f.Create());
    RECT rect{};
    f.window.GetWindowRect(&rect);
    EXPECT_EQ(rect.right - rect.left, c.expectedWidth);
    EXPECT_EQ(rect.bottom - rect.top, c.expectedHeight);
    EXPECT_EQ(rect.left, c.work.left);
    EXPECT_EQ(rect.top, c.work.top);
  }
  // The work area belongs to the simulated window system and not to the fixture, so it is put back
  // for later tests.
  mrv::ui::WindowSystem::SetWorkArea(RECT{0, 0, 1920, 1080});
}

TEST(mteTemplateEditorDlg, DestroyingTheWindowKeepsItsSizeAndSpreadsheetPath) {
  WindowFixture f;
  ASSERT_TRUE(f.Create());
  // Larger than the minimum in both directions and different from the default, so the values read
  // below must come from this window.
  f.window.MoveWindow(0, 0, 1111, 777);
  f.window.SetMaterialXlsPath(u"/x/m.xlsx");
  f.window.DestroyWindow();
  // Starting maximized at -1 makes the expected 0 meaningful: it shows that the value was really
  // written.
  int width = 0, height = 0, maximized = -1;
  mvuReadRegistryDword(u"CostingTemplateEditorSize_Width", width, WindowFixture::Key());
  mvuReadRegistryDword(u"CostingTemplateEditorSize_Height", height, WindowFixture::Key());
  mvuReadRegistryDword(u"CostingTemplateEditorSize_Maximized", maximized, WindowFixture::Key());
  EXPECT_EQ(width, 1111);
  EXPECT_EQ(height, 777);
  EXPECT_EQ(maximized, 0);
  // A new window reads the path back while its own is empty.
  mteTemplateEditorDlg again(nullptr, CString(), mtetest::ShellModule(), nullptr);
  // The new window must use the same revision, or it would look under another registry root and
  // find no path.
  again.SetHostRevision(26);
  EXPECT_EQ(again.GetMaterialXlsPath(), CString(u"/x/m.xlsx"));
}

TEST(TabControl, OneDocumentPerKindAndTheFirstTabSelectedAfterEveryAdd) {
  WindowFixture f;
  ASSERT_TRUE(f.Create());
  Weldment::TabControl& tabs = f.window.GetTabControl();
  FakeDocument* sheet = f.Add(1);
  FakeDocument* machining = f.Add(2);
  EXPECT_EQ(tabs.GetDocumentCount(), 2);
  // The second document was added last, yet the first tab is the one selected.
  EXPECT_EQ(tabs.GetSelectedIndex(), 0);
  // Another document of kind 1 replaces the first one, so the count stays at 2. From here on sheet
  // points to freed memory and must not be used.
  FakeDocument* second = f.Add(1);
  EXPECT_EQ(tabs.GetDocumentCount(), 2);
  EXPECT_EQ(tabs.GetDocumentAt(0), second);  // in the replaced one's place
  EXPECT_EQ(tabs.GetDocumentAt(1), machining);
  EXPECT_EQ(tabs.GetDocumentOfKind(1), second);
  (void)sheet;  // freed by the replacement
  // A handler can keep the selection.
  struct Veto {
    int answer;
    // The handler answers through the reference: -1 keeps the current selection, 0 lets the change
    // through.
    void Changing(int& a) { a = answer; }
  } veto{-1};
  tabs.SelectionChanging += std::make_pair(&veto, &Veto::Changing);
  EXPECT_FALSE(tabs.SelectDocument(1));
  EXPECT_EQ(tabs.GetSelectedIndex(), 0);
  veto.answer = 0;
  EXPECT_TRUE(tabs.SelectDocument(1));
  EXPECT_EQ(tabs.GetSelectedDocument(), machining);
  // A document whose window is gone is not handed out.
  machining->DestroyWindow();
  // The tab is still selected, but its document has no window any more, so the strip returns null.
  // Callers must check for that.
  EXPECT_EQ(tabs.GetSelectedDocument(), nullptr);
  EXPECT_EQ(tabs.GetDocumentOfKind(2), nullptr);
}

TEST(mteTemplateEditorDlg, PictureWithOneDocumentAt96Dpi) {
  namespace fs = std::filesystem;
  // GDI+ must be running before anything is drawn and shut down after the last drawing object is
  // gone. The inner block sees to that by ending the window's life first.
  ULONG_PTR token = 0;
  Gdiplus::GdiplusStartupInput input;
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  {
    WindowFixture f;
    // Fixes the work area, so that the window has its default size of 1024 by 728, on which the
    // rectangles below are based.
    mrv::ui::WindowSystem::SetWorkArea(RECT{0, 0, 1920, 1080});
    ASSERT_TRUE(f.Create());
    FakeDocumentSetup setup;
    setup.accessLevel = 2;
    setup.fileName = u"/t/plate.mrvcts";
    f.Add(1, setup);
    f.window.ShowTabControl(true);
    f.window.ShowWindow(SW_SHOW);
    // The variable names the source root. Without it the editor folder is found from this file's
    // own path, two levels up.
    const char* root = std::getenv("MRV_SOURCE_DIR");
    const fs::path reference =
        (root ? fs::path(root) / "editor" : fs::path(__FILE__).parent_path().parent_path()) / "tests/reference" /
        "mteTemplateEditorDlg_one_document_96.png";
    // The process id keeps test runs at the same time from writing to the same picture.
    const fs::path actual = fs::temp_directory_path() / ("mtedlg_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(SaveWindowImage(f.window.m_hWnd, mrv::Utf8ToUtf16(actual.string()).c_str()));
    // The caption's two texts must be readable against the caption bar.
    const std::string findings = mrv::ui::ImageCompare::CheckLegibility(
        actual, RECT{0, 0, 1024, 728},
        {{"title", RECT{0, 0, 200, 27}, {RECT{8, 3, 120, 25}}, false},
         {"template name", RECT{200, 0, 924, 27}, {RECT{300, 6, 824, 27}}, false}});
    EXPECT_EQ(findings, "") << "picture kept at " << actual;
    const char* write = std::getenv("MRV_WRITE_REFERENCES");
    // Only the value "1" replaces the reference. The comparison below then runs against the
    // picture just written, so such a run says nothing about changes in the look.
    if (write && std::string(write) == "1") {
      fs::create_directories(reference.parent_path());
      fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
    }
    ASSERT_TRUE(fs::exists(reference)) << "no reference; MRV_WRITE_REFERENCES=1 writes " << reference;
    EXPECT_EQ(mrv::ui::ImageCompare::Compare(actual, reference, 24), "") << "picture kept at " << actual;
    // The picture is deleted only if the whole test has passed so far; after a failure it stays
    // for a look at the place named in the message.
    if (!::testing::Test::HasFailure()) fs::remove(actual);
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace mteTemplateEditorDlgTestFile
