// The page base: the row-number message, choice texts, filter combo reset, grid reset, the white look,
// and Enter and Escape that never close a page.
#include <gtest/gtest.h>

#include "controls/mteFilterCombobox.h"
#include "grid/mteGridBase.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"
#include "pages/mteTabBase.h"
#include "ui/mfc/AfxDefs.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteTabBaseTestFile {

using mrv::mfc::ModalContext;
using mrv::mfc::ModalRunner;
using mrv::ui::TestInput;
using Weldment::mteTabBase;

namespace {

// Creates a page inside a top-level window. The member order matters: services and top must exist
// before page, which gets the window's address, and they are destroyed after it.
struct PageFixture {
  PageFixture() : page(&top.window, u"Materials", mtetest::LanguageModule(), nullptr) {
    // Clears expected boxes and failures left by an earlier test, because the runner's state is
    // shared.
    ModalRunner::Reset();
    mvuResourceScope scope(mtetest::LanguageModule());
    created = page.Create(page.GetDialogId(), &top.window);
  }
  ~PageFixture() {
    // A test may have destroyed the window itself. Otherwise it goes here, while its parent is
    // still alive.
    if (page.m_hWnd) page.DestroyWindow();
    // A box that went wrong fails the test here, even if the test body never looked at the runner.
    EXPECT_EQ(ModalRunner::Failures(), 0);
    ModalRunner::Reset();
  }
  mtetest::ServicesScope services{{nullptr, nullptr, nullptr, mtetest::LanguageModule()}};
  mtetest::TopWindow top;
  mteTabBase page;
  BOOL created = FALSE;
};

}  // namespace

TEST(mteTabBase, WritesRowNumbersAsRuns) {
  // Three or more ascending neighbours become a run, and two stay single: in {1, 2, 3, 5, 7, 8}
  // the first three give "1 - 3", while 7 and 8 are listed. Text that is not empty ends with a
  // space, so that a suffix can follow directly.
  struct Case {
    std::vector<int> rows;
    const char16_t* text;
  } cases[] = {
      {{1, 2, 3, 5, 7, 8}, u"1 - 3, 5, 7, 8 "},
      {{4, 5}, u"4, 5 "},
      {{9}, u"9 "},
      {{1, 2, 3, 4, 6, 7, 8, 10}, u"1 - 4, 6 - 8, 10 "},
      {{3, 2, 1}, u"3, 2, 1 "},  // the given order, descending is no run
      {{}, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(mteTabBase::FormatRowNumbers(c.rows), CString(c.text));
}

TEST(mteTabBase, ShowsTheRowNumbersMessageAndConsumesItsArguments) {
  PageFixture f;
  ASSERT_TRUE(f.created);
  CString body;
  // Has to be registered before the call below: the box is modal and runs inside
  // ShowRowNumbersMessage, which returns only once the handler has ended it.
  ModalRunner::Expect([&](ModalContext& ctx) {
    body = mtetest::BoxBody(ctx);
    ctx.End(IDOK);
  });
  std::vector<int> rows{4, 5, 6};
  CString caption = u"Thicknesses";
  CString suffix = u"were not stored.";
  f.page.ShowRowNumbersMessage(rows, caption, suffix);
  // Nothing pending means that the box did appear and the handler ran.
  EXPECT_EQ(ModalRunner::Pending(), 0u);
  // Made of the message text, the run for 4, 5, 6 with its trailing space, and the suffix.
  EXPECT_EQ(body, CString(u"#33002 4 - 6 were not stored."));
  ASSERT_EQ(ModalRunner::History().size(), 1u);
  EXPECT_EQ(ModalRunner::History()[0].caption, CString(u"Thicknesses"));
  // All three arguments are passed by reference and come back empty, so a caller cannot use them
  // again without refilling them.
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(caption.IsEmpty());
  EXPECT_TRUE(suffix.IsEmpty());
}

TEST(mteTabBase, EnterAndEscapeNeverClosePage) {
  PageFixture f;
  ASSERT_TRUE(f.created);
  f.page.ShowWindow(SW_SHOW);
  CWnd* edit = f.page.GetDlgItem(1001);
  ASSERT_NE(edit, nullptr);
  // With the focus in a child control the keys take the usual way through the dialog's key
  // handling.
  edit->SetFocus();
  TestInput::Key(VK_RETURN);
  TestInput::Key(VK_ESCAPE);
  // The commands are also sent directly, because a page that only swallowed the keys would still
  // close on these.
  f.page.SendMessage(WM_COMMAND, IDOK, 0);
  f.page.SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(::IsWindow(f.page.m_hWnd));
  EXPECT_TRUE(f.page.IsWindowVisible());
}

TEST(mteTabBase, StartsActiveWithoutRecordsAndKeepsOneRecordsFlag) {
  // No parent, module or window is needed for this state, so the page is never created.
  mteTabBase page(nullptr, u"Bends", nullptr, nullptr);
  EXPECT_EQ(page.GetTitle(), CString(u"Bends"));
  EXPECT_EQ(page.IsActive(), 1);
  EXPECT_EQ(page.HasRecords(), 0);
  EXPECT_EQ(page.GetDialogId(), 4003u);
  page.SetActive(0);
  EXPECT_EQ(page.IsActive(), 0);
  page.SetModified(1);  // the pages' other name for it
  EXPECT_EQ(page.HasRecords(), 1);
  EXPECT_TRUE(page.GetRecords().empty());
}

TEST(mteTabBase, ChoiceTextsBothWays) {
  mteTabBase page(nullptr, u"Custom", mtetest::LanguageModule(), nullptr);
  page.InitChoiceTexts();
  page.InitChoiceTextIds();
  // The two maps are the inverse of each other: 1 gives "#33070" and "#33070" gives 1.
  EXPECT_EQ(page.GetChoiceTexts().at(0), CString(u"#33069"));
  EXPECT_EQ(page.GetChoiceTexts().at(1), CString(u"#33070"));
  EXPECT_EQ(page.GetChoiceTextIds().at(u"#33070"), 1);
}

TEST(mteTabBase, ResetFilterCombosForgetsTheChoiceAndSkipsDeadCombos) {
  PageFixture f;
  // Only live gets a window below; dead stays without one on purpose.
  Weldment::mteFilterCombobox live(nullptr, nullptr, 1), dead(nullptr, nullptr, 2);
  live.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 80, 20), &f.page, 500);
  live.SetItemData(live.AddString(u"#4078"), 0);
  live.SetItemData(live.AddString(u"Steel"), 7);
  // The second entry, with data 7, is selected and remembered, so both the selection and the
  // remembered value have something to lose.
  live.SetCurSel(1);
  live.SetRememberedData(7);
  dead.SetRememberedData(9);
  // The list may hold a null pointer too, which is skipped like the combo without a window.
  f.page.ResetFilterCombos({&live, &dead, nullptr});
  EXPECT_EQ(live.GetCurSel(), 0);
  EXPECT_EQ(live.GetRememberedData(), 0u);
  EXPECT_EQ(dead.GetRememberedData(), 9u) << "a combo without a window is left alone";
  live.DestroyWindow();
}

TEST(mteTabBase, ResetGridTurnsAutoWidthsOffLocksDrawingAndClearsTheGrid) {
  // Counts the calls, which shows that ResetGrid clears through the virtual ResetContents.
  class ResettingGrid : public Weldment::mteGridBase {
   public:
    ResettingGrid() : mteGridBase(nullptr, nullptr) {}
    int resets = 0;
    void ResetContents() override { ++resets; }
  } grid;
  mteTabBase page(nullptr, u"Cuts", nullptr, nullptr);
  page.ResetGrid(&grid);
  // Without a grid the call does nothing, so the count below stays at 1.
  page.ResetGrid(nullptr);
  EXPECT_FALSE(grid.GetAutoColumnWidths());
  EXPECT_TRUE(grid.IsLockUpdate()) << "the caller unlocks";
  EXPECT_EQ(grid.resets, 1);
}

TEST(mteTabBase, PaintsWhiteAndDrawsStaticTextsTransparently) {
  PageFixture f;
  ASSERT_TRUE(f.created);
  HDC hdc = ::GetDC(f.page.m_hWnd);
  CWnd* label = f.page.GetDlgItem(1002);
  ASSERT_NE(label, nullptr);
  ::SetBkMode(hdc, OPAQUE);
  // The mode was set to OPAQUE just before, so the TRANSPARENT found afterwards can only come from
  // the page's handler.
  const auto brush = reinterpret_cast<HBRUSH>(
      f.page.SendMessage(WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(label->m_hWnd)));
  EXPECT_EQ(::GetBkMode(hdc), TRANSPARENT);
  // A brush handle does not show its colour, so the description is read back from GDI.
  LOGBRUSH info{};
  ASSERT_TRUE(::GetObjectW(brush, sizeof(info), &info));
  EXPECT_EQ(info.lbColor, RGB(255, 255, 255));
  const auto button = reinterpret_cast<HBRUSH>(f.page.SendMessage(
      WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(f.page.GetDlgItem(IDOK)->m_hWnd)));
  // Buttons get the stock hollow brush, which paints nothing. A stock object does not have to be
  // deleted.
  EXPECT_EQ(button, static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH)));
  ::ReleaseDC(f.page.m_hWnd, hdc);
}

TEST(mteTabBase, ShowsMaterialNamesInTheCurrentLanguageWhenTheManagerKnowsThem) {
  auto manager = std::make_shared<mtetest::FakeMaterialManager>();
  // Classes and materials have separate tables. "Brass" is entered only as a material, so asking
  // for it as a class returns the name unchanged.
  manager->classNames["Steel"] = u"Stahl";
  manager->materialNames["Brass"] = u"Messing";
  {
    mtetest::ServicesScope services({nullptr, manager, nullptr, nullptr});
    EXPECT_EQ(mteTabBase::GetMaterialClassDisplayName(u"Steel"), CString(u"Stahl"));
    EXPECT_EQ(mteTabBase::GetMaterialClassDisplayName(u"Brass"), CString(u"Brass")) << "not a class it knows";
    EXPECT_EQ(mteTabBase::GetMaterialDisplayName(u"Brass"), CString(u"Messing"));
    EXPECT_EQ(mteTabBase::GetMaterialDisplayName(u"S235"), CString(u"S235"));
  }
  // The scope has ended and the manager with it; the name must then come back as it was passed.
  EXPECT_EQ(mteTabBase::GetMaterialClassDisplayName(u"Steel"), CString(u"Steel")) << "no manager";
}

}  // namespace mteTabBaseTestFile
