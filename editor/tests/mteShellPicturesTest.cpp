// Pictures of the editor shell at 96 and 144 DPI, compared with the references beside these tests: the
// main window empty and with three documents (the selected one read only), the new-template dialog, the
// command tree, the command panel, each dashboard kind and a selected save menu item.
#include "mteTemplateEditorTestSupport.h"
#include "pages/mteTabBase.h"
#include "shell/mteCommandPanel.h"
#include "shell/mteDashboard.h"
#include "shell/mteNewTemplateDlg.h"
#include "shell/mteTemplateEditorDlg.h"

#include "mteShellPictureSupport.h"
#include "mvcDPIScaling.h"
#include "mvuImageHelpers.h"
#include "mvuTextHelpers.h"
#include "ui/WinUser.h"
#include "ui/ctl/CButton.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteShellPicturesTestFile {

using mtetest::FakeDocument;
using mtetest::FakeDocumentSetup;
using Weldment::mteTemplateEditorDlg;

namespace {

// The result names both the reference and the temporary picture, so each scale has its own file:
// Named("mteCommandPanel", 144) gives mteCommandPanel_144.
std::string Named(const char* name, int dpi) { return std::string(name) + "_" + std::to_string(dpi); }

// The editor's main window with its own module scope, made anew for each picture so that no
// documents or tool bar state carry over from the one before.
struct MainWindow {
  // The work area is fixed before Create so that the window sees the same screen on each run. A
  // failed Create is reported with EXPECT because the ASSERT macros return from the function and
  // cannot be used in a constructor.
  MainWindow() : window(nullptr, CString(), mtetest::ShellModule(), nullptr) {
    mrv::ui::WindowSystem::SetWorkArea(RECT{0, 0, 1920, 1080});
    window.SetHostRevision(26);
    EXPECT_TRUE(window.Create(mteTemplateEditorDlg::kDialogId, nullptr));
  }
  // The destructor body runs before the members go, so the window is destroyed while scope still
  // exists. The handle is checked because Create may have failed.
  ~MainWindow() {
    if (window.m_hWnd) window.DestroyWindow();
  }
  // Builds a fake document of the given kind and access level and hands its ownership to the
  // window. The caller reaches it afterwards only through the window's tab control.
  void Add(int kind, int access, const char16_t* file) {
    FakeDocumentSetup setup;
    setup.accessLevel = access;
    setup.fileName = file;
    auto document = std::make_unique<FakeDocument>(kind, setup, nullptr, mtetest::ShellModule(), nullptr);
    document->SetOrigin(2);
    window.AddDocument(std::move(document));
  }
  // Must stay declared before window: members are built in this order and destroyed in reverse, so
  // the scope outlives the window.
  mtetest::ShellScope scope;
  mteTemplateEditorDlg window;
};

// A document whose tree shows every kind of item, the dependent pages not yet available.
class TreeDocument : public FakeDocument {
 public:
  TreeDocument() : FakeDocument(1, {}, nullptr, mtetest::ShellModule(), nullptr) {}
  // Only the numbers 4007 and 4547 get a page here. The other ids that FillCommandTree uses, such
  // as 4009 or 4014, have none.
  void CreatePages() override {
    for (const char16_t* title : {u"#4007", u"#4547"})
      AddPage(new Weldment::mteTabBase(this, title, mtetest::LanguageModule(), nullptr));
  }
  void FillCommandTree() override {
    AddCommandItem(4007);
    AddExpandableGroup(4008, {4009, 4010});
    AddSeparatedItems(4547, {4011});
    AddGroupItems(AddGroupHeading(4013), {4014});
    m_commandTree.SetItemHeight(static_cast<SHORT>(mvcScaleX(23)));
    // Walks the siblings of the first root item, so this loop expands top-level items only.
    for (HTREEITEM item = m_commandTree.GetRootItem(); item; item = m_commandTree.GetNextSiblingItem(item))
      m_commandTree.Expand(item, TVE_EXPAND);
    // A fixed selection keeps the highlighted row the same in each run's picture.
    m_commandTree.SelectItem(m_commandTree.GetRootItem());
  }
};

// A pop-up at the screen's corner to hold a child window for its picture.
struct Holder {
  // The size is in pixels the caller has already scaled, so the DpiScope must be in place before
  // the holder is made. The tests declare the holder before the child it carries, so the child is
  // destroyed first.
  explicit Holder(SIZE size) {
    mrv::res::DialogLayout layout;
    layout.style = WS_POPUP | WS_VISIBLE;
    window.CreateIndirect(layout);
    window.MoveWindow(0, 0, size.cx, size.cy);
  }
  ~Holder() {
    if (window.m_hWnd) window.DestroyWindow();
  }
  CDialog window;
};

}  // namespace

TEST(mteTemplateEditorDlg, PicturesEmptyAndWithThreeDocumentsAt96And144Dpi) {
  mtetest::GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    // Set before any window exists, so that fonts and sizes are taken at this scale. The inner
    // blocks end each MainWindow before the next one starts and before the scale goes back to 96.
    mtetest::DpiScope scale(dpi);
    {
      MainWindow m;
      m.window.ShowWindow(SW_SHOW);
      mtetest::CheckWindowPicture(m.window.m_hWnd, Named("mteTemplateEditorDlg_empty", dpi));
    }
    {
      MainWindow m;
      m.Add(3, 3, u"/t/frame.mrvctc");
      m.Add(2, 3, u"/t/block.mrvctm");
      m.Add(1, 2, u"/t/plate.mrvcts");
      // With three documents this is index 2, the plate, which is the only one added with access
      // level 2 instead of 3.
      ASSERT_TRUE(m.window.GetTabControl().SelectDocument(m.window.GetTabControl().GetDocumentCount() - 1));
      m.window.RefreshToolBarMode();
      m.window.ShowTabControl(true);
      m.window.ShowWindow(SW_SHOW);
      EXPECT_EQ(m.window.GetToolBarMode(), 1);
      // The selected document hangs one pixel into the tabs, so the strip above it stays visible.
      Weldment::TabControl& tabs = m.window.GetTabControl();
      const RECT item = tabs.GetItemRect(tabs.GetSelectedIndex());
      EXPECT_EQ(item.top, m.window.GetCaptionHeight());
      // The tab is expected to be 26 pixels high at both scales, unlike the sizes elsewhere in
      // these tests that go through mvcScaleX.
      EXPECT_EQ(item.bottom - item.top, 26);
      EXPECT_EQ(item.right - item.left, tabs.GetSelectedDocument()->GetCommandTreeWidth());
      RECT placed{};
      tabs.GetSelectedDocument()->GetWindowRect(&placed);
      // GetWindowRect gives screen coordinates, while the tab's rectangle is compared in the
      // window's client coordinates. With a caption of 30 pixels the tab would end at 56 and the
      // document would start at 55.
      m.window.ScreenToClient(&placed);
      EXPECT_EQ(placed.top, item.bottom - 1);
      mtetest::CheckWindowPicture(m.window.m_hWnd, Named("mteTemplateEditorDlg_three_read_only", dpi));
    }
  }
}

TEST(mteNewTemplateDlg, PictureAt96And144Dpi) {
  mtetest::GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    mtetest::DpiScope scale(dpi);
    mtetest::ShellScope scope;
    // Handed to the dialog by address, so it is declared first and outlives it.
    int kind = 0;
    Weldment::mteNewTemplateDlg dialog(nullptr, mtetest::ShellModule(), nullptr, &kind);
    ASSERT_TRUE(dialog.Create(Weldment::mteNewTemplateDlg::kDialogId, nullptr));
    dialog.ShowWindow(SW_SHOW);
    mtetest::CheckWindowPicture(dialog.m_hWnd, Named("mteNewTemplateDlg", dpi));
    dialog.DestroyWindow();
  }
}

TEST(mteCommandTree, PictureAt96And144Dpi) {
  mtetest::GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    mtetest::DpiScope scale(dpi);
    mtetest::ServicesScope services{{nullptr, nullptr, nullptr, mtetest::LanguageModule()}};
    mtetest::ShellScope scope;
    Holder holder(SIZE{mvcScaleX(420), mvcScaleX(300)});
    TreeDocument document;
    {
      // Resources come from the language module only while the document window is created; the
      // scope ends before the document is sized and shown.
      mvuResourceScope pages(mtetest::LanguageModule());
      ASSERT_TRUE(document.CreateDocumentWindow(&holder.window));
    }
    document.MoveWindow(0, 0, mvcScaleX(420), mvcScaleX(300));
    document.ShowWindow(SW_SHOW);
    // Only the tree is compared with the reference, but the legibility check covers the whole
    // top-level window that holds it.
    mtetest::CheckWindowPicture(document.GetCommandTree().m_hWnd, Named("mteCommandTree", dpi));
  }
}

TEST(mteCommandPanel, PictureAt96And144Dpi) {
  mtetest::GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    mtetest::DpiScope scale(dpi);
    mtetest::ShellScope scope;
    Holder holder(SIZE{mvcScaleX(620), mvcScaleX(30)});
    Weldment::mteCommandPanel panel(&holder.window, mtetest::ShellModule(), nullptr);
    ASSERT_TRUE(panel.Create(Weldment::mteCommandPanel::kDialogId, &holder.window));
    // Declared after the panel, so the buttons are destroyed before their parent object.
    std::vector<std::unique_ptr<CButton>> buttons;
    // Five buttons, 4030 to 4034, share one text and one starting rectangle. The test never moves
    // them itself, so where they stand in the picture is up to the panel.
    for (UINT id = 4030; id <= 4034; ++id) {
      buttons.push_back(std::make_unique<CButton>());
      buttons.back()->Create(mvuLoadString(mtetest::ShellModule(), 4069), WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                             RECT{0, 0, mvcScaleX(90), mvcScaleX(20)}, &panel, id);
    }
    panel.MoveWindow(0, 0, mvcScaleX(620), mvcScaleX(30));
    panel.ShowWindow(SW_SHOW);
    mtetest::CheckWindowPicture(panel.m_hWnd, Named("mteCommandPanel", dpi));
  }
}

TEST(mteDashboard, PictureOfEachKindAt96And144Dpi) {
  mtetest::GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    mtetest::DpiScope scale(dpi);
    // Services, holder and dashboard are rebuilt for each kind. Three kinds at two scales make six
    // references, from mteDashboard_kind0_96 to mteDashboard_kind2_144.
    for (int kind : {0, 1, 2}) {
      auto units = std::make_shared<mtetest::FakeUnitSystem>();
      mtetest::ServicesScope services{{nullptr, nullptr, units, mtetest::ShellModule()}};
      mtetest::ShellScope scope;
      Holder holder(SIZE{mvcScaleX(420), mvcScaleX(280)});
      Weldment::mteDashboard dashboard(&holder.window, mtetest::ShellModule(), nullptr, kind);
      ASSERT_TRUE(dashboard.Create(Weldment::mteDashboard::kDialogId, &holder.window));
      dashboard.MoveWindow(0, 0, mvcScaleX(420), mvcScaleX(280));
      // Separators and digits are fixed here, before the texts are filled, so the numbers in the
      // picture do not depend on the machine's locale.
      dashboard.SetNumberFormat(u".", u",", 1);
      dashboard.UpdateTexts();
      dashboard.ShowWindow(SW_SHOW);
      mtetest::CheckWindowPicture(dashboard.m_hWnd, Named(("mteDashboard_kind" + std::to_string(kind)).c_str(), dpi));
    }
  }
}

TEST(mteOwnerDrawMenu, PictureOfASelectedSaveItemAt96And144Dpi) {
  mtetest::GdiplusScope gdiplus;
  for (int dpi : {96, 144}) {
    mtetest::DpiScope scale(dpi);
    MainWindow m;
    m.Add(1, 3, u"/t/plate.mrvcts");
    m.window.RefreshToolBarMode();
    Weldment::mteOwnerDrawMenu* menu = m.window.BuildSaveMenu();
    ASSERT_NE(menu, nullptr);
    // Guards the access to the first item further down.
    ASSERT_FALSE(menu->GetItems().empty());
    const int width = std::max(menu->GetItemWidth(), mvcScaleX(160));
    const int height = menu->GetItemHeight();
    // The item drawn into a memory bitmap, as a menu window would hand it its DC.
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC and not from the memory DC, which starts with a monochrome bitmap
    // and would give a picture without colours.
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, width, height);
    ::ReleaseDC(nullptr, screen);
    // The old bitmap is kept so that ours can be taken out of the DC again: GDI+ must not be given
    // a bitmap that is still selected into one.
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    DRAWITEMSTRUCT draw{};
    draw.CtlType = ODT_MENU;
    draw.itemID = 32873;
    draw.itemAction = ODA_DRAWENTIRE;
    draw.itemState = ODS_SELECTED;
    draw.hDC = dc;
    draw.rcItem = RECT{0, 0, width, height};
    // An owner-drawn menu finds its item through itemData, so the item's pointer is passed here
    // just as the menu would pass it.
    draw.itemData = reinterpret_cast<ULONG_PTR>(menu->GetItems()[0]);
    menu->DrawItem(&draw);
    ::SelectObject(dc, previous);
    ::DeleteDC(dc);
    const std::string name = Named("mteOwnerDrawMenu_save_selected", dpi);
    const std::filesystem::path actual = mtetest::PicturePath(name);
    {
      // The block ends the GDI+ picture before the GDI bitmap it was made from is deleted.
      std::unique_ptr<Gdiplus::Bitmap> picture(Gdiplus::Bitmap::FromHBITMAP(bitmap, nullptr));
      CLSID png{};
      // The encoder lookup gives a negative number when no PNG encoder is found, and png would
      // then be unusable for Save.
      ASSERT_GE(mvuGetEncoderClsid(u"image/png", &png), 0);
      ASSERT_EQ(picture->Save(mrv::Utf8ToUtf16(actual.string()).c_str(), &png, nullptr), Gdiplus::Ok);
    }
    ::DeleteObject(bitmap);
    // There is no window here, so the picture goes straight to the comparison without the
    // legibility check that CheckWindowPicture makes.
    mtetest::ComparePicture(actual, name);
  }
}

}  // namespace mteShellPicturesTestFile
