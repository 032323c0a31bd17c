// Pictures of the costing tree, its banner and the value dialogs at 96 and 144 DPI, compared with the
// references beside this test. A run with MRV_WRITE_REFERENCES=1 rewrites them.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "CDPIHelper_c.h"
#include "CustomOffsetOverrideDialog.h"
#include "EnterValueDialog.h"
#include "TreeTestSupport.h"
#include "mvcStaticWithBackground.h"
#include "mvcTreeViewEdit.h"
#include "mvcTreeViewEditTime.h"

#include "ui/WindowSystem.h"
#include "ui/draw/ImageCompare.h"
#include "ui/draw/Paint.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/ModuleState.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTolerance = 24;

fs::path ReferenceFolder() {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  return root ? fs::path(root) / "tree/tests/reference" : fs::path(__FILE__).parent_path() / "reference";
}

bool RewriteReferences() {
  const char* write = std::getenv("MRV_WRITE_REFERENCES");
  return write && std::string(write) == "1";
}

class DpiScope {
 public:
  explicit DpiScope(int dpi) {
    mrv::ui::WindowSystem::SetDpi(dpi);
    CDPIHelper_c::deleteInstance();
  }
  ~DpiScope() {
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
};

class RealFonts {
 public:
  RealFonts()
      : m_fixed(mrv::ui::TextMeasure::IsFixedAdvance()),
        m_advance(mrv::ui::TextMeasure::FixedAdvance()),
        m_line(mrv::ui::TextMeasure::FixedLineHeight()) {
    mrv::ui::TextMeasure::SetRealFonts();
  }
  ~RealFonts() {
    if (m_fixed) mrv::ui::TextMeasure::SetFixedAdvance(m_advance, m_line);
  }

 private:
  bool m_fixed;
  int m_advance, m_line;
};

class GdiplusScope {
 public:
  GdiplusScope() {
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&m_token, &input, nullptr);
  }
  ~GdiplusScope() { Gdiplus::GdiplusShutdown(m_token); }

 private:
  ULONG_PTR m_token = 0;
};

void CheckPicture(HWND window, const std::string& name) {
  const fs::path actual = fs::temp_directory_path() / ("treepic_" + std::to_string(getpid()) + "_" + name + ".png");
  const fs::path reference = ReferenceFolder() / (name + ".png");
  ASSERT_TRUE(SaveWindowImage(window, CString(mrv::Utf8ToUtf16(actual.string()).c_str())));
  RECT client{};
  std::vector<mrv::ui::LegibilityItem> items = mrv::ui::ImageCompare::ItemsOf(window, &client);
  const std::string findings = mrv::ui::ImageCompare::CheckLegibility(actual, client, items);
  ASSERT_EQ(findings, "") << "picture kept at " << actual;
  if (RewriteReferences()) {
    fs::create_directories(reference.parent_path());
    fs::copy_file(actual, reference, fs::copy_options::overwrite_existing);
  }
  if (!fs::exists(reference)) {
    ADD_FAILURE() << "no reference; run with MRV_WRITE_REFERENCES=1 to write " << reference;
    return;
  }
  const std::string diff = mrv::ui::ImageCompare::Compare(actual, reference, kTolerance);
  EXPECT_EQ(diff, "") << "picture kept at " << actual;
  if (diff.empty()) fs::remove(actual);
}

std::shared_ptr<Gdiplus::Bitmap> RowIcon(Gdiplus::Color color) {
  auto icon = std::make_shared<Gdiplus::Bitmap>(16, 16, PixelFormat32bppARGB);
  Gdiplus::Graphics g(icon.get());
  g.Clear(Gdiplus::Color(0, 0, 0, 0));
  Gdiplus::SolidBrush brush(color);
  g.FillRectangle(&brush, 2, 2, 12, 12);
  return icon;
}

// body (open)  $120.00
//   Setup (closed folder, hides its value when open)
//   Drilling  $12.50*   (override: italic)
//   Milling   $40.00    (selected)
//   Turning   $30.00    (selected, marked: italic)
//   Deburr              (disabled: italic, grey, no value)
void FillNodes(mvcTreeView& tree, bool timeMode) {
  using treetest::CountingNode;
  tree.SetTimeMode(timeMode);
  auto* body = new CountingNode(u"Block body", 120.0, 1);
  body->image = u"body";
  body->minutes = 95.5;
  tree.InsertRootNode(body);
  body->SetTimeMode(timeMode);
  auto* setup = new CountingNode(u"Setup", 8.0, 2);
  setup->folder = true;
  setup->minutes = 12;
  setup->image = u"folder";
  tree.InsertNode(setup, body);
  tree.InsertNode(new CountingNode(u"Fixture", 8.0), setup);
  auto* drilling = new CountingNode(u"Drilling", 12.5);
  drilling->overridden = true;
  drilling->minutes = 1.5;
  drilling->SetChanged(true);
  drilling->timeEditable = true;
  drilling->image = u"operation";
  tree.InsertNode(drilling, body);
  auto* milling = new CountingNode(u"Milling", 40.0);
  milling->minutes = 1500;
  milling->image = u"operation";
  tree.InsertNode(milling, body);
  auto* turning = new CountingNode(u"Turning", 30.0);
  turning->SetMarked(true);
  turning->minutes = 30;
  turning->image = u"operation";
  tree.InsertNode(turning, body);
  auto* deburr = new CountingNode(u"Deburr", 5.0);
  deburr->SetEnabled(false);
  tree.InsertNode(deburr, body);
  tree.Expand(tree.GetNodeItem(body), TVE_EXPAND);
  tree.SelectNodes({milling, turning});
}

class TreePictures : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { mrv::mfc::ModalRunner::Reset(); }
  void TearDown() override { mrv::mfc::ModalRunner::Reset(); }
  GdiplusScope gdiplus;
  RealFonts fonts;
  treetest::TestBridge bridge;
};

TEST_P(TreePictures, CostTreeWithValueEditorOpen) {
  const int dpi = GetParam();
  DpiScope scale(dpi);
  treetest::ServicesScope services(bridge);
  treetest::TreeFrame frame(MulDiv(260, dpi, 96), 24 * 7 + 2);
  mvcTreeView& tree = *frame.tree;
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  tree.SetImageProvider([](const CString& name) -> std::shared_ptr<Gdiplus::Bitmap> {
    if (name == u"body") return RowIcon(Gdiplus::Color(255, 40, 110, 190));
    if (name == u"folder") return RowIcon(Gdiplus::Color(255, 220, 170, 40));
    if (name == u"operation") return RowIcon(Gdiplus::Color(255, 60, 150, 80));
    return nullptr;
  });
  FillNodes(tree, false);
  // The value editor over the drilling row.
  HTREEITEM drilling = tree.GetNextSiblingItem(tree.GetChildItem(tree.GetRootItem()));
  CRect text;
  tree.GetItemRect(drilling, &text, TRUE);
  CPoint screen(MulDiv(260, dpi, 96) - 20, text.CenterPoint().y);
  tree.ClientToScreen(&screen);
  tree.BeginValueEditAt(&screen);
  tree.Invalidate();
  CheckPicture(frame.frame.m_hWnd, "tree_cost_" + std::to_string(dpi));
}

TEST_P(TreePictures, TimeTreeWithTimeEditorOpen) {
  const int dpi = GetParam();
  DpiScope scale(dpi);
  treetest::ServicesScope services(bridge);
  treetest::TreeFrame frame(MulDiv(260, dpi, 96), 24 * 7 + 2);
  mvcTreeView& tree = *frame.tree;
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  FillNodes(tree, true);
  HTREEITEM drilling = tree.GetNextSiblingItem(tree.GetChildItem(tree.GetRootItem()));
  CRect text;
  tree.GetItemRect(drilling, &text, TRUE);
  CPoint screen(MulDiv(260, dpi, 96) - 20, text.CenterPoint().y);
  tree.ClientToScreen(&screen);
  tree.BeginTimeEditAt(&screen);
  CheckPicture(frame.frame.m_hWnd, "tree_time_" + std::to_string(dpi));
}

TEST_P(TreePictures, Banner) {
  const int dpi = GetParam();
  DpiScope scale(dpi);
  treetest::ServicesScope services(bridge);
  treetest::TreeFrame frame(MulDiv(220, dpi, 96), MulDiv(36, dpi, 96));
  frame.tree->ShowWindow(SW_HIDE);
  mvcStaticWithBackground banner;
  banner.Create(u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, MulDiv(220, dpi, 96), MulDiv(36, dpi, 96)), &frame.frame, 7);
  banner.SetBackground(std::make_shared<int>(1));
  banner.SetText(u"Machining costs");
  CheckPicture(frame.frame.m_hWnd, "banner_" + std::to_string(dpi));
  banner.DestroyWindow();
}

TEST_P(TreePictures, ValueDialogs) {
  const int dpi = GetParam();
  DpiScope scale(dpi);
  treetest::ServicesScope services(bridge);
  HMODULE module = mrv::res::LoadResourceModule(treetest::TreeModulePath());
  ASSERT_NE(module, nullptr);
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(module);
  mrv::mfc::ModalRunner::Expect([dpi](mrv::mfc::ModalContext& context) {
    CheckPicture(context.Window(), "offset_dialog_" + std::to_string(dpi));
    context.End(IDCANCEL);
  });
  Weldment::CustomOffsetOverrideDialog offset;
  offset.m_value = 2.5;
  offset.DoModal();
  mrv::mfc::ModalRunner::Expect([dpi](mrv::mfc::ModalContext& context) {
    CheckPicture(context.Window(), "value_dialog_" + std::to_string(dpi));
    context.End(IDCANCEL);
  });
  EnterValueDialog value;
  value.m_value = 1.5;
  value.m_labelText = u"Weight:";
  value.DoModal();
  AfxSetResourceHandle(previous);
  mrv::res::FreeResourceModule(module);
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

INSTANTIATE_TEST_SUITE_P(Dpi, TreePictures, ::testing::Values(96, 144));

}  // namespace
