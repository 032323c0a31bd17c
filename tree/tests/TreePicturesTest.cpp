// Pictures of the costing tree, its banner and the value dialogs at 96 and 144 DPI, compared with the
// references beside this test. A run with MRV_WRITE_REFERENCES=1 rewrites them.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "CDPIHelper_c.h"
#include "CustomOffsetOverrideDialog.h"
#include "EnterValueDialog.h"
#include "RowPictureSupport.h"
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

using picturetest::DpiScope;
using picturetest::GdiplusScope;
using picturetest::RealFonts;
using rowpictures::SquareIcon;

// Callers pass a bare name that already ends in the DPI, so "banner_144" is compared with
// banner_144.png and the two scales never share a reference.
void CheckPicture(HWND window, const std::string& name) {
  picturetest::CheckPicture(window, picturetest::SourceFolder("tree/tests/reference") / (name + ".png"));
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
  // With this flag HidesValueWhenExpanded returns true. Setup is never expanded here, so its
  // closed state is what gets drawn, and Fixture beneath it stays out of view.
  setup->folder = true;
  setup->minutes = 12;
  setup->image = u"folder";
  tree.InsertNode(setup, body);
  tree.InsertNode(new CountingNode(u"Fixture", 8.0), setup);
  auto* drilling = new CountingNode(u"Drilling", 12.5);
  // One flag answers both IsValueOverridden and IsTimeOverridden, so Drilling counts as overridden
  // in the cost picture and in the time picture.
  drilling->overridden = true;
  drilling->minutes = 1.5;
  drilling->SetChanged(true);
  // CountingNode allows value edits by default but not time edits. Without this line the time
  // editor test would have no row whose time may be edited.
  drilling->timeEditable = true;
  drilling->image = u"operation";
  tree.InsertNode(drilling, body);
  auto* milling = new CountingNode(u"Milling", 40.0);
  // 1500 minutes is 25 hours, so the time picture also covers a duration longer than a day.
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
  // The tree control cannot expand an item that has no children, so this has to follow the
  // inserts.
  tree.Expand(tree.GetNodeItem(body), TVE_EXPAND);
  tree.SelectNodes({milling, turning});
}

// The bridge is a fixture member and so outlives the ServicesScope that the test bodies create
// from it. ModalRunner is reset before and after a test, so a leftover expectation or failure
// count cannot reach the next one.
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
  // The scale is set before the frame exists, so the windows are created under the DPI being
  // pictured. Locals die in reverse order: the frame goes first, then the services, then the
  // scale.
  DpiScope scale(dpi);
  treetest::ServicesScope services(bridge);
  // The width follows the DPI, 260 at 96 and 390 at 144, while the height stays at 170 pixels for
  // both.
  treetest::TreeFrame frame(MulDiv(260, dpi, 96), 24 * 7 + 2);
  mvcTreeView& tree = *frame.tree;
  tree.SetFont(CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT))));
  // Fixture and Deburr set no image name, so they fall through to the null return and are rows
  // without an icon.
  tree.SetImageProvider([](const CString& name) -> std::shared_ptr<Gdiplus::Bitmap> {
    if (name == u"body") return SquareIcon(Gdiplus::Color(255, 40, 110, 190));
    if (name == u"folder") return SquareIcon(Gdiplus::Color(255, 220, 170, 40));
    if (name == u"operation") return SquareIcon(Gdiplus::Color(255, 60, 150, 80));
    return nullptr;
  });
  FillNodes(tree, false);
  // The value editor over the drilling row.
  HTREEITEM drilling = tree.GetNextSiblingItem(tree.GetChildItem(tree.GetRootItem()));
  CRect text;
  tree.GetItemRect(drilling, &text, TRUE);
  // The label rectangle serves just for the row's vertical centre. Horizontally the point lies 20
  // pixels inside the right edge, x = 240 at 96 DPI and 370 at 144, which is over the value and
  // not the label.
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
  // The path is root, first child Setup, next sibling Drilling. It depends on the insertion order
  // in FillNodes, so a row added before Drilling there would move the editor to another row.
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
  // The banner fills the same client area as the tree, so the tree is hidden to keep it out of the
  // picture.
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
  // The check comes before the resource handle is switched, so a failed load leaves the
  // process-wide handle untouched.
  ASSERT_NE(module, nullptr);
  HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(module);
  // DoModal does not return until the dialog ends, so the picture and the closing are queued
  // beforehand and run while the dialog is open.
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
  // The old handle is put back before the module is freed; otherwise later resource lookups would
  // go to an unloaded module.
  AfxSetResourceHandle(previous);
  mrv::res::FreeResourceModule(module);
  // This has to be read here, because TearDown resets the runner.
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

// The four tests run once per DPI and give ten pictures, since ValueDialogs takes two in a run. A
// new scale needs its own set of references.
INSTANTIATE_TEST_SUITE_P(Dpi, TreePictures, ::testing::Values(96, 144));

}  // namespace
