// The machining page base: numbers compared as the page shows them, the order of applying general
// settings, the stock kinds of the dialog and the machining operation type 5.
#include <gtest/gtest.h>

#include "grid/mteGridBase.h"
#include "mteViewsTestSupport.h"
#include "mvuTextHelpers.h"
#include "pages/mteMachiningTab.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace mteMachiningTabTestFile {

using Weldment::mteMachiningTab;

TEST(mteMachiningTab, TextEqualsValueComparesTheFourDecimalNumber) {
  struct Case {
    const char16_t* text;
    int delimiter;
    double number;
    bool equal;
  } cases[] = {
      {u"1.00000000001", 0, 1.0, true}, {u"1", 0, 1.0, true},     {u"1,5", 1, 1.5, true},
      {u"1.5", 1, 1.5, true},           {u"1.00004", 0, 1.0, true}, {u"1.0001", 0, 1.0, false},
      {u"-2", 0, -2.0, true},           {u"abc", 0, 0.0, true},    {u"2", 0, 3.0, false},
  };
  for (const auto& c : cases) {
    // The delimiter reaches the page through its general settings, so each case takes a new page
    // and applies them before comparing.
    mteMachiningTab page(nullptr, u"Mill", nullptr, nullptr, nullptr);
    Weldment::mvmTemplateInfo info;
    info.delimiter = c.delimiter;
    page.ApplyGeneralSettings(info);
    EXPECT_EQ(page.TextEqualsValue(c.text, c.number), c.equal) << CString(c.text).ToUtf8() << " vs " << c.number;
  }
}

TEST(mteMachiningTab, TellsTheDerivedPageBeforeTheGridsGetTheFormat) {
  class Page : public mteMachiningTab {
   public:
    using mteMachiningTab::mteMachiningTab;
    CString separatorSeen;
    // Starts as a non-null marker that is never dereferenced; otherwise a hook that was not called
    // would look the same as one called with null.
    Weldment::MachiningTemplateInterface* templateSeen = reinterpret_cast<Weldment::MachiningTemplateInterface*>(1);
    void OnGeneralSettingsApplied(const Weldment::mvmTemplateInfo&) override {
      // Reads the first grid while the settings are being applied, so a grid must be in the list
      // before ApplyGeneralSettings runs.
      separatorSeen = m_grids.front()->GetDecimalSeparator();
    }
    void OnTemplateSet(Weldment::MachiningTemplateInterface* t) override { templateSeen = t; }
  };
  // Declared before the page, which keeps a plain pointer to it, so the grid is destroyed after
  // the page.
  Weldment::mteGridBase grid(nullptr, nullptr);
  Page page(nullptr, u"General", nullptr, nullptr, nullptr);
  page.GetGridList().push_back(&grid);
  Weldment::mvmTemplateInfo info;
  info.delimiter = 1;
  info.currency_code = u"CHF";
  page.ApplyGeneralSettings(info);
  // The hook still saw the old point, and the grid has the comma once the call returns.
  EXPECT_EQ(page.separatorSeen, CString(u"."));
  EXPECT_EQ(grid.GetDecimalSeparator(), CString(u","));
  EXPECT_EQ(grid.GetCurrencyText(), CString(u"CHF"));
  page.SetTemplate(nullptr);
  EXPECT_EQ(page.templateSeen, nullptr);
}

TEST(mteMachiningTab, KnowsItsKindTextsOnceTheDialogIsMadeAndTheMachiningOperationType) {
  auto units = std::make_shared<mtetest::FakeUnitSystem>();
  mtetest::ServicesScope services({nullptr, nullptr, units, mtetest::LanguageModule()});
  mtetest::TopWindow top;
  mteMachiningTab page(&top.window, u"Stock", nullptr, mtetest::LanguageModule(), nullptr);
  // The kind texts are empty until the dialog has been created.
  EXPECT_EQ(page.GetKindText(2), CString());
  {
    mvuResourceScope scope(mtetest::LanguageModule());
    ASSERT_TRUE(page.Create(page.GetDialogId(), &top.window));
  }
  EXPECT_EQ(page.GetKindText(2), CString(u"#4120"));
  // Ids do not follow the order of the text numbers: #4120 is kind 2 and #4119 is kind 3.
  EXPECT_EQ(page.LookupIdByName(u"#4119"), 3);
  page.InitOperationTypeIds();
  page.InitOperationTypeTexts();
  EXPECT_EQ(page.LookupIdByText(u"#4170"), 5);
  EXPECT_EQ(page.LookupTextById(5), CString(u"#4170"));
  EXPECT_EQ(page.GetOperationTypeUnitText(5), CString(u"u7/u10"));
  // Type 5 has its own unit, u7/u10, where type 0 shows u7/u2.
  EXPECT_EQ(page.GetOperationTypeUnitText(0), CString(u"u7/u2"));
  page.DestroyWindow();
}

}  // namespace mteMachiningTabTestFile
