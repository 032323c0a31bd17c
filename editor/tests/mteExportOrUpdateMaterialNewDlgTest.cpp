// The material pages' command strip: captions by kind, the WM_SIZE layout, the two button events and a
// picture at 96 and 144 DPI.
#include <gtest/gtest.h>

#include "ProcessGridFixture.h"
#include "process/mteExportOrUpdateMaterialNewDlg.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteExportOrUpdateMaterialNewDlgTestFile {

// Everything of this file lives in its own namespace: the editor's tests compile in unity batches.
namespace commandstriptest {

using mrv::ui::TestInput;
using Weldment::mteExportOrUpdateMaterialNewDlg;
using namespace processgridtest;

// Puts a created, visible strip under a top-level window and records its two events as words in
// one log, so a test can check which buttons fired and in what order. A failed creation is only
// noted in created, so each test asserts it before it touches the strip.
struct StripFixture {
  StripFixture() : strip(&top.window, Texts(), nullptr, -1) {
    strip.FirstButtonClicked += std::make_pair(this, &StripFixture::OnFirst);
    strip.SecondButtonClicked += std::make_pair(this, &StripFixture::OnSecond);
    created = strip.CreateStrip(&top.window) != FALSE;
    strip.ShowWindow(SW_SHOW);
  }
  void OnFirst() { log.push_back("First"); }
  void OnSecond() { log.push_back("Second"); }
  // Screen coordinates are converted to the strip's client area, so the result stays the same
  // wherever the top window stands. The strip must exist and own the id, since the item is used
  // unchecked.
  CRect ItemRect(UINT id) {
    CRect rect;
    strip.GetDlgItem(id)->GetWindowRect(&rect);
    strip.ScreenToClient(&rect);
    return rect;
  }
  CString ItemText(UINT id) {
    CString text;
    strip.GetDlgItem(id)->GetWindowText(text);
    return text;
  }

  // Members are built in this order and destroyed in reverse: the environment and the top window
  // must exist before the strip, which takes the window's address in its constructor, and must
  // outlive it.
  Environment environment;
  mtetest::TopWindow top;
  mteExportOrUpdateMaterialNewDlg strip;
  std::vector<std::string> log;
  bool created = false;
};

TEST(mteExportOrUpdateMaterialNewDlg, SetsTheFirstCaptionByKind) {
  // Kinds 0 to 2 have captions of their own. Kind 3 and the out-of-range -1 both give "Export", so
  // an unknown kind falls back to that text.
  struct Case {
    int type;
    const char* caption;
  } cases[] = {{0, "Export all"}, {1, "Import"}, {2, "Update"}, {3, "Export"}, {-1, "Export"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    // A new strip per kind keeps a caption set by the previous case from passing for this one.
    StripFixture f;
    ASSERT_TRUE(f.created);
    f.strip.SetFirstButtonCaption(c.type);
    EXPECT_EQ(f.ItemText(mteExportOrUpdateMaterialNewDlg::kFirstButton).ToUtf8(), c.caption);
  }
}

TEST(mteExportOrUpdateMaterialNewDlg, LaysOutButtonsAndLegendFromTheRightEdge) {
  StripFixture f;
  ASSERT_TRUE(f.created);
  f.strip.MoveWindow(0, 0, 600, 26);
  // The caption height depends on the font, so it is measured rather than written down. The
  // swatches end 2 pixels lower than the captions (9 + t against 7 + t).
  const int t = f.ItemRect(mteExportOrUpdateMaterialNewDlg::kGreenCaption).Height();
  // The rectangles follow from the width of 600, going left: a margin of 5 puts the first button's
  // right edge at 595, and its width of 75 gives 520. A gap of 3 precedes each next item, so the
  // second button spans 442 to 517, the green caption (100 wide) 339 to 439 and its swatch (15
  // wide) 321 to 336. The blue pair repeats this from 318.
  struct Case {
    UINT id;
    CRect rect;
  } cases[] = {
      {mteExportOrUpdateMaterialNewDlg::kFirstButton, CRect(520, 3, 595, 23)},
      {mteExportOrUpdateMaterialNewDlg::kSecondButton, CRect(442, 3, 517, 23)},
      {mteExportOrUpdateMaterialNewDlg::kGreenCaption, CRect(339, 7, 439, 7 + t)},
      {mteExportOrUpdateMaterialNewDlg::kGreenSwatch, CRect(321, 7, 336, 9 + t)},
      {mteExportOrUpdateMaterialNewDlg::kBlueCaption, CRect(218, 7, 318, 7 + t)},
      {mteExportOrUpdateMaterialNewDlg::kBlueSwatch, CRect(200, 7, 215, 9 + t)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(f.ItemRect(c.id), c.rect);
  }
  EXPECT_EQ(f.ItemRect(mteExportOrUpdateMaterialNewDlg::kTitle).TopLeft(), CPoint(5, 5));
  EXPECT_FALSE(f.strip.GetDlgItem(mteExportOrUpdateMaterialNewDlg::kGreenSwatch)->IsWindowEnabled());
}

TEST(mteExportOrUpdateMaterialNewDlg, RaisesAnEventPerButton) {
  StripFixture f;
  ASSERT_TRUE(f.created);
  f.strip.MoveWindow(0, 0, 600, 26);
  TestInput::Click(f.strip.GetDlgItem(mteExportOrUpdateMaterialNewDlg::kFirstButton)->m_hWnd);
  TestInput::Click(f.strip.GetDlgItem(mteExportOrUpdateMaterialNewDlg::kSecondButton)->m_hWnd);
  // The third click lands on a disabled button and must add nothing, which is why the log ends
  // after one "Second".
  f.strip.EnableSecondButton(FALSE);
  TestInput::Click(f.strip.GetDlgItem(mteExportOrUpdateMaterialNewDlg::kSecondButton)->m_hWnd);
  EXPECT_EQ(Joined(f.log), "First Second");
}

TEST(mteExportOrUpdateMaterialNewDlg, PicturesMatchTheirReferences) {
  AtBothDpis("ExportOrUpdateMaterialNewDlg", [](const std::string& name, auto s) {
    StripFixture f;
    ASSERT_TRUE(f.created);
    mrv::ui::TextMeasure::SetRealFonts();
    f.top.window.MoveWindow(10, 10, s(700), s(100));
    f.strip.MoveWindow(0, 0, s(600), s(26));
    f.strip.SetFirstButtonCaption(0);
    CheckPicture(f.strip.m_hWnd, name);
  });
}

}  // namespace commandstriptest

}  // namespace mteExportOrUpdateMaterialNewDlgTestFile
