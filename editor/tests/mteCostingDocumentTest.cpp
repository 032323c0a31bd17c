// The document base: pages switched by title ignoring case, and the two page helpers it lays its pages
// out with (hide all but one, move all).
#include "mteTemplateEditorTestSupport.h"
#include "pages/mteTabBase.h"
#include "shell/mtePageLayout.h"

#include "mvuTextHelpers.h"
#include "ui/WinUser.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteCostingDocumentTestFile {

using Weldment::mtePageList;
using Weldment::mteTabBase;

namespace {

// Three live pages, one gone, and a null entry, in a top window.
struct Pages {
  Pages() {
    mvuResourceScope scope(mtetest::LanguageModule());
    for (const char16_t* title : {u"Materials", u"Thickness", u"Gone"}) {
      owned.push_back(std::make_unique<mteTabBase>(&top.window, title, mtetest::LanguageModule(), nullptr));
      owned.back()->Create(owned.back()->GetDialogId(), &top.window);
      owned.back()->ShowWindow(SW_SHOW);
      list.push_back(owned.back().get());
    }
    list.insert(std::next(list.begin()), nullptr);
    owned[2]->DestroyWindow();
  }
  ~Pages() {
    for (auto& page : owned)
      if (page->m_hWnd) page->DestroyWindow();
  }
  mtetest::ServicesScope services{{nullptr, nullptr, nullptr, mtetest::LanguageModule()}};
  mtetest::TopWindow top;
  std::vector<std::unique_ptr<mteTabBase>> owned;
  mtePageList list;
};

bool Visible(const mteTabBase& page) { return ::IsWindowVisible(page.m_hWnd) != FALSE; }

}  // namespace

TEST(HidePagesExcept, HidesAndDeactivatesEveryLivePageButTheKeptOne) {
  Pages p;
  Weldment::HidePagesExcept(p.list.begin(), p.list.end(), p.owned[1].get());
  EXPECT_FALSE(Visible(*p.owned[0]));
  EXPECT_EQ(p.owned[0]->IsActive(), 0);
  EXPECT_TRUE(Visible(*p.owned[1]));
  EXPECT_EQ(p.owned[1]->IsActive(), 1);  // the kept page is not touched
  EXPECT_EQ(p.owned[2]->IsActive(), 1);  // a page whose window is gone is skipped
  // Null keeps none.
  Weldment::HidePagesExcept(p.list.begin(), p.list.end(), nullptr);
  EXPECT_FALSE(Visible(*p.owned[1]));
  EXPECT_EQ(p.owned[1]->IsActive(), 0);
  EXPECT_EQ(p.owned[2]->IsActive(), 1);
}

TEST(MovePagesTo, MovesEveryLivePageShownOrHidden) {
  Pages p;
  p.owned[0]->ShowWindow(SW_HIDE);
  const RECT area{120, 10, 520, 310};
  mtePageList empty;
  Weldment::MovePagesTo(empty.begin(), empty.end(), area);  // nothing to do
  Weldment::MovePagesTo(p.list.begin(), p.list.end(), area);
  for (int i : {0, 1}) {
    RECT rect{};
    ::GetWindowRect(p.owned[i]->m_hWnd, &rect);
    POINT origin{0, 0};
    ::ClientToScreen(p.top.window.m_hWnd, &origin);
    EXPECT_EQ(rect.left - origin.x, 120);
    EXPECT_EQ(rect.top - origin.y, 10);
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 300);
  }
}

TEST(mteCostingDocument, SwitchesToPagesByTitleIgnoringCase) {
  mtetest::ShellScope scope;
  mtetest::ServicesScope services{{nullptr, nullptr, nullptr, mtetest::LanguageModule()}};
  struct PagedDocument : mtetest::FakeDocument {
    PagedDocument() : FakeDocument(1, {}, nullptr, mtetest::LanguageModule(), nullptr) {}
    void CreatePages() override {
      for (const char16_t* title : {u"Materials", u"Thickness"})
        AddPage(new mteTabBase(this, title, mtetest::LanguageModule(), nullptr));
    }
  } document;
  mtetest::TopWindow top;
  {
    mvuResourceScope resources(mtetest::LanguageModule());
    ASSERT_TRUE(document.CreateDocumentWindow(&top.window));
  }
  document.ShowWindow(SW_SHOW);
  ASSERT_EQ(document.GetPages().size(), 2u);
  mteTabBase* materials = document.GetPages().front();
  mteTabBase* thickness = document.GetPages().back();
  EXPECT_TRUE(document.SwitchToPage(u"THICKNESS"));
  EXPECT_EQ(document.GetCurrentPage(), thickness);
  EXPECT_TRUE(Visible(*thickness));
  EXPECT_FALSE(Visible(*materials));
  // No page of that title: every page hidden, none current.
  EXPECT_FALSE(document.SwitchToPage(u"Rules"));
  EXPECT_EQ(document.GetCurrentPage(), nullptr);
  EXPECT_FALSE(Visible(*thickness));
  // The pages sit right of the splitter.
  RECT rect{};
  ::GetWindowRect(materials->m_hWnd, &rect);
  POINT origin{0, 0};
  ::ClientToScreen(document.m_hWnd, &origin);
  EXPECT_EQ(rect.left - origin.x, document.GetSplitterPosition() + 2);
  document.DestroyDocumentWindow();
}

}  // namespace mteCostingDocumentTestFile
