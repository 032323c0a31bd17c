// The library features page on a template built through the store: what both grids list, when the cost
// table's entry row shows and what its combos offer, typing, naming, pasting, deleting and undoing through
// the window layer, a failing template, and the saved file read back with sqlite3.
#include <gtest/gtest.h>

#include "CDPIHelper_c.h"
#include "ui/WindowSystem.h"
#include "ui/draw/Gdiplus.h"

#include <functional>
#include <string>

#include "LibraryFeaturesTab.h"
#include "MachiningPageHost.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace LibraryFeaturesTabTestFile {

using Weldment::mvmLibraryFeatureCostId;
using Weldment::mvmLibraryFeatureCostInfo;
using Weldment::mvmLibraryFeatureNameInfo;
using Weldment::Machining::LibraryFeaturesTab;
using Weldment::machiningoperationpagefixture::OperationPageTemplate;
using Weldment::machiningoperationpagefixture::SqliteOutput;
using Weldment::machiningpagehost::PageEnvironment;
using mrv::ui::TestInput;

// The page with its feature grid and combos reachable from the tests.
class TestPage : public LibraryFeaturesTab {
 public:
  using LibraryFeaturesTab::LibraryFeaturesTab;
};
using Host = Weldment::machiningpagehost::PageHost<TestPage>;

// Forwards to the real template and throws on the named write while `failOn` is set.
class FailingTemplate : public Weldment::tests::ForwardingMachiningTemplate {
 public:
  // The shared pointer gets an empty deleter, so this wrapper borrows the template and does not
  // free it. Whoever passes `real` keeps ownership and must keep it alive for as long as the
  // wrapper is used.
  explicit FailingTemplate(Weldment::MachiningTemplateInterface* real)
      : ForwardingMachiningTemplate(
            std::shared_ptr<Weldment::MachiningTemplateInterface>(real, [](Weldment::MachiningTemplateInterface*) {})) {}
  // Compared as a whole with the method name that See receives, so it has to be spelled exactly
  // like the method.
  std::string failOn;
  // Counts attempts, including a write that then throws. Writes made directly on the real
  // template, as the fixture does, are not counted.
  int writes = 0;
  // See runs before the forwarding in this and the three other overrides, so a chosen failure
  // leaves the real template untouched.
  void SetLibraryFeature(mvmLibraryFeatureNameInfo& feature) override {
    See("SetLibraryFeature");
    Inner().SetLibraryFeature(feature);
  }
  void SetLibraryFeatureCost(const mvmLibraryFeatureCostInfo& cost, mvmLibraryFeatureCostId oldKey) override {
    See("SetLibraryFeatureCost");
    Inner().SetLibraryFeatureCost(cost, oldKey);
  }
  void DeleteLibraryFeature(int32_t id) override {
    See("DeleteLibraryFeature");
    Inner().DeleteLibraryFeature(id);
  }
  void DeleteLibraryFeatureCost(mvmLibraryFeatureCostId key) override {
    See("DeleteLibraryFeatureCost");
    Inner().DeleteLibraryFeatureCost(key);
  }

 private:
  // Counts first and throws second, so a failing write still shows up in `writes`.
  void See(const std::string& name) {
    ++writes;
    if (name == failOn) throw TemplateErrorException("failing " + name);
  }
};

// The fixture's template with two library features:
//   "Counterbore" (setup 1.5, per batch): Alu 1 4.0, Steel 1 2.5 and a stored cost of 0 for Steel 2;
//   "Thread" (setup 0, per part): priced for no material.
// Open pairs of stock materials: Steel 1/Thread, Steel 2/Thread, Alu 1/Thread.
struct Features : OperationPageTemplate {
  // The features come first because Price needs their ids. The tests expect an undo count of 0
  // while nothing was changed on the page, so the standard rows are stored before Settle. The
  // failing wrapper comes last and takes no part in the setup.
  Features() {
    counterbore = AddFeature(u"Counterbore", 1.5, 1);
    thread = AddFeature(u"Thread", 0.0, 0);
    Price(alu1, counterbore, 4.0);
    Price(steel1, counterbore, 2.5);
    Price(steel2, counterbore, 0.0);
    Settle();
    failing = std::make_unique<FailingTemplate>(real);
  }
  // SetLibraryFeature takes the record by reference and fills in the new id, which is returned
  // here. The distribution is the stored number: 0 shows as per part, 1 as "Per batch" and 2 as
  // "Per order".
  int32_t AddFeature(const char16_t* name, double setup, int distribution) {
    mvmLibraryFeatureNameInfo info;
    info.name = name;
    info.setup_cost = setup;
    info.setup_distribution = distribution;
    real->SetLibraryFeature(info);
    return info.id;
  }
  // Callers price pairs that have no cost row yet, hence the default key as the old key. A cost of
  // 0 is stored like any other and still makes a row, which is what separates Steel 2/Counterbore
  // from an open pair.
  void Price(int32_t material, int32_t feature, double cost) {
    mvmLibraryFeatureCostId key;
    key.id_material = material;
    key.id_operation = feature;
    real->SetLibraryFeatureCost(mvmLibraryFeatureCostInfo(key, 0, u"", u"", u"", cost), mvmLibraryFeatureCostId{});
  }
  // The template's features and cost rows, "name setup dist;" and "material feature cost;".
  std::string Stored() {
    // Numbers are cut to four characters, not rounded: 1.5 becomes "1.500000" and then "1.50". Two
    // decimals therefore remain only for non-negative values below 10; 12.5 would give "12.5".
    std::string out;
    auto features = real->GetLibraryFeatures();
    mvmLibraryFeatureNameInfo f;
    while (features && features->ReadNext(f))
      out += f.name.ToUtf8() + " " + std::to_string(f.setup_cost).substr(0, 4) + " " +
             std::to_string(f.setup_distribution) + ";";
    // Rows from the table are listed only if the template confirms a cost for their key, so a pair
    // without a stored cost cannot slip into the text. A listed row reads like "Steel
    // 1/Counterbore 2.50;".
    auto costs = real->GetLibraryFeatureCostTable(0, 0, 0);
    mvmLibraryFeatureCostInfo c;
    while (costs && costs->ReadNext(c))
      if (real->LibraryFeatureCostExists(std::get<0>(c)))
        out += std::get<3>(c).ToUtf8() + "/" + std::get<4>(c).ToUtf8() + " " +
               std::to_string(std::get<5>(c)).substr(0, 4) + ";";
    return out;
  }
  // What the pages are given instead of `real`. As a member of the derived struct it is destroyed
  // before the base that it forwards to.
  std::unique_ptr<FailingTemplate> failing;
  int32_t counterbore = 0, thread = 0;
};

// Columns 1 to 3 of the cost table are the key: class, material, feature. Column 4 holds the cost
// and has no key combo, so callers must not ask for it; they would get the feature combo.
Weldment::mteGridCmb* KeyCombo(Host& host, ROWCOL col) {
  switch (col) {
    case 1: return host.grid().GetClassCombo();
    case 2: return host.grid().GetMaterialCombo();
    default: return host.grid().GetFeatureCombo();
  }
}

// In the entry row, pick from left to right, because the materials offered depend on the class and
// the features on the material.
void Pick(Host& host, ROWCOL row, ROWCOL col, const char16_t* text) {
  Weldment::machiningpagehost::PickInCell(host.grid(), row, col, KeyCombo(host, col), text);
}

// The list a key combo offers on a cell (its hint left out).
std::string Offered(Host& host, ROWCOL row, ROWCOL col) {
  // The combo is first initialised for the cell and told of the selection, and only then read, so
  // that the list belongs to this row and not to the cell it served before. Choices are joined as
  // in "Alu|Steel"; with nothing but the hint in the list the result is empty.
  Weldment::mteGridCmb* combo = KeyCombo(host, col);
  combo->Init(row, col);
  combo->NotifySelectionChanged();
  std::string items;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CString text;
    combo->GetLBText(i, text);
    if (text == combo->GetKeyText()) continue;
    items += (items.empty() ? "" : "|") + text.ToUtf8();
  }
  return items;
}

// The last row is the entry row for a new feature and is left out. Each name is followed by a
// comma, so two features give "Counterbore,Thread," and none give an empty text.
std::string Names(Host& host) {
  std::string out;
  auto& grid = host.page.GetFeatureGrid();
  for (ROWCOL row = 1; row < grid.GetRowCount(); ++row) out += grid.GetValueRowCol(row, 1).ToUtf8() + ",";
  return out;
}

// Types into a cell of the feature grid and ends the edit with Enter.
void TypeFeature(Host& host, ROWCOL row, ROWCOL col, const char16_t* text) {
  // The input helpers take no window, so the cell must be current and the grid focused before the
  // first key is sent.
  auto& grid = host.page.GetFeatureGrid();
  grid.SetCurrentCell(row, col);
  grid.SetFocus();
  TestInput::TypeText(text);
  TestInput::Key(VK_RETURN);
}

void AddFeatureThroughEntryRow(Host& host, const char16_t* name, const char16_t* setup) {
  auto& grid = host.page.GetFeatureGrid();
  // Taken once, before typing: when the feature is stored a new entry row follows it, and
  // GetRowCount would then name a different row. All three edits must reach the same row, and
  // together they are expected to make one undo step.
  const ROWCOL entry = grid.GetRowCount();
  TypeFeature(host, entry, 1, name);
  TypeFeature(host, entry, 2, setup);
  Weldment::machiningpagehost::PickInCell(grid, entry, 3, grid.GetDistributionCombo(), u"Per order");
}

TEST(LibraryFeaturesTab, ListsPricedPairsOnlyAndEveryFeature) {
  PageEnvironment environment;
  Features t;
  Host host(t.failing.get());
  host.Show();
  EXPECT_EQ(Names(host), "Counterbore,Thread,");
  EXPECT_EQ(host.page.GetFeatureGrid().GetValueRowCol(1, 2).ToUtf8(), "1.5000");
  EXPECT_EQ(host.page.GetFeatureGrid().GetValueRowCol(1, 3).ToUtf8(), "Per batch");
  // The stored cost of 0 (Steel 2) is no priced pair; Thread is priced nowhere.
  ASSERT_EQ(host.grid().GetRowCount(), 3u);
  // Two priced pairs and the entry row make up the three rows. Row joins the first four columns
  // with "|", and costs show four decimals.
  EXPECT_EQ(host.Row(1, 4), "Alu|Alu 1|Counterbore|4.0000");
  EXPECT_EQ(host.Row(2, 4), "Steel|Steel 1|Counterbore|2.5000");
  // The filter offers Thread although no row of the cost table uses it, so its list comes from the
  // features and not from the rows shown.
  EXPECT_EQ(host.FilterItems(3), "None|Counterbore|Thread");
  EXPECT_TRUE(host.page.IsEntryRowShown());
}

TEST(LibraryFeaturesTab, EntryRowShowsOnlyWhileAnOpenPairIsLeftWithinTheFilters) {
  struct Case {
    const char* scenario;
    const char16_t* material;
    const char16_t* feature;
    bool shown;
  } cases[] = {
      {"no filter", nullptr, nullptr, true},
      {"material with an open feature", u"Steel 1", nullptr, true},
      {"all three filters set, the pair open", u"Steel 1", u"Thread", false},
      {"every stock pair of the feature priced", nullptr, u"Counterbore", false},
      {"a stored cost of 0 is no open pair", u"Steel 2", u"Counterbore", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    // Each case starts from a fresh environment and template. The declaration order matters: the
    // page goes first on the way out, then the template it points to, then the environment.
    PageEnvironment environment;
    Features t;
    Host host(t.failing.get());
    host.Show();
    if (c.material) host.ChooseFilter(2, c.material);
    if (c.feature) host.ChooseFilter(3, c.feature);
    EXPECT_EQ(host.page.IsEntryRowShown(), c.shown);
  }
  // Without features there is no pair to price. They are deleted on the real template before the
  // page is built, so the page loads the empty state rather than reacting to a change.
  PageEnvironment environment;
  Features t;
  for (int32_t id : {t.counterbore, t.thread}) t.real->DeleteLibraryFeature(id);
  Host host(t.failing.get());
  host.Show();
  EXPECT_EQ(Names(host), "");
  EXPECT_EQ(host.FilterItems(3), "None");
  EXPECT_FALSE(host.page.IsEntryRowShown()) << "no feature to price";
}

TEST(LibraryFeaturesTab, EntryRowCombosOfferOnlyPairsWithoutACostRow) {
  struct Case {
    const char* scenario;
    const char16_t* featureFilter;
    const char16_t* className;
    const char16_t* material;
    const char* classes;
    const char* materials;
    const char* features;
  } cases[] = {
      {"no filter, Steel 2 (its Counterbore cost is 0)", nullptr, u"Steel", u"Steel 2", "Alu|Steel", "Steel 1|Steel 2",
       "Thread"},
      {"no filter, Alu 1", nullptr, u"Alu", u"Alu 1", "Alu|Steel", "Alu 1", "Thread"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Features t;
    Host host(t.failing.get());
    host.Show();
    // Thread is priced for no material, so both Steel materials and Alu 1 are still open.
    // Counterbore has a row for each of them, the 0 of Steel 2 included, and must not appear among
    // the features.
    const ROWCOL entry = host.Entry();
    EXPECT_EQ(Offered(host, entry, 1), c.classes);
    Pick(host, entry, 1, c.className);
    EXPECT_EQ(Offered(host, entry, 2), c.materials);
    Pick(host, entry, 2, c.material);
    EXPECT_EQ(Offered(host, entry, 3), c.features);
  }
}

// The class list is read in one statement: a class is offered while one of its stock materials has a
// feature without a cost row, within the feature filter; a material without stock never counts.
TEST(LibraryFeaturesTab, ClassComboOffersTheClassesOfOpenStockPairs) {
  struct Case {
    const char* scenario;
    bool aluThreadPriced;
    bool steelThreadPriced;
    const char16_t* featureFilter;
    const char* classes;
  } cases[] = {
      {"every class has an open pair", false, false, nullptr, "Alu|Steel"},
      {"Alu priced whole", true, false, nullptr, "Steel"},
      {"only the material without stock is open", true, true, nullptr, ""},
      {"a stored cost of 0 is no open pair", false, false, u"Counterbore", ""},
      {"the feature filter", true, false, u"Thread", "Steel"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Features t;
    // The extra prices are stored before the page is built. Alu 1 already has a Counterbore row,
    // so a Thread price closes the whole class Alu and leaves "Steel". For Steel to disappear,
    // both Steel 1 and Steel 2 need a Thread price.
    if (c.aluThreadPriced) t.Price(t.alu1, t.thread, 1.0);
    if (c.steelThreadPriced)
      for (int32_t material : {t.steel1, t.steel2}) t.Price(material, t.thread, 1.0);
    Host host(t.failing.get());
    host.Show();
    // Under Counterbore the class list is empty, because all three stock materials have a row for
    // it, even if one of them is 0.
    if (c.featureFilter) host.ChooseFilter(3, c.featureFilter);
    EXPECT_EQ(Offered(host, host.Entry(), 1), c.classes);
  }
}

TEST(LibraryFeaturesTab, PricingTheLastOpenPairStoresItAndHidesTheEntryRow) {
  PageEnvironment environment;
  Features t;
  Host host(t.failing.get());
  host.Show();
  // The filter leaves one open pair, Steel 2/Thread. The Counterbore cost of 0 is not listed as a
  // row, yet it also keeps that pair from being offered.
  host.ChooseFilter(2, u"Steel 2");
  ASSERT_TRUE(host.page.IsEntryRowShown());
  const ROWCOL entry = host.Entry();
  EXPECT_EQ(host.Row(entry, 2), "Steel|Steel 2") << "preset from the filters";
  Pick(host, entry, 3, u"Thread");
  // The cost completes the row and stores it. The same row index then holds the priced pair, and
  // the entry row is gone because nothing is left to price under this filter.
  host.Type(entry, 4, u"3.25");
  EXPECT_EQ(host.Row(entry, 4), "Steel|Steel 2|Thread|3.2500");
  EXPECT_FALSE(host.page.IsEntryRowShown());
  // Read before the copy is saved, since saving begins a new undo history.
  EXPECT_EQ(t.real->GetUndoCount(), 1);
  const auto saved = t.SaveCopy("features.mrvctm");
  // The file is read independently of the store. The Steel 2/Counterbore row must still be there
  // with 0.0: pricing Thread may not drop or replace it.
  EXPECT_EQ(SqliteOutput(saved, "SELECT m.name, f.name, c.cost FROM LibraryFeatureCost c JOIN Material m ON "
                                "m.id = c.id_material JOIN LibraryFeature f ON f.id = c.id_operation ORDER BY "
                                "m.name, f.name;"),
            "Alu 1|Counterbore|4.0\nSteel 1|Counterbore|2.5\nSteel 2|Counterbore|0.0\nSteel 2|Thread|3.25");
}

TEST(LibraryFeaturesTab, CostTextsAreCheckedAsTyped) {
  struct Case {
    const char* scenario;
    int delimiter;
    bool entryRow;
    const char16_t* typed;
    const char* message;
    const char* stored;  // the Steel 1/Counterbore cost afterwards
  } cases[] = {
      {"zero", 0, false, u"0", "#4105", "2.50"},
      {"below the resolution", 0, false, u"0.00001", "#4105", "2.50"},
      {"a sign", 0, false, u"-1", "#4099", "2.50"},
      {"blank over empty", 0, true, u" ", "#4109", "2.50"},
      {"comma under ','", 1, false, u"2,5", "", "2.50"},
      {"comma under ',' changed", 1, false, u"7,75", "", "7.75"},
  };
  // With four decimals, 0.00001 comes to 0.0000 and is refused with the same message as a typed 0.
  // With delimiter 1 the comma is the decimal sign: "2,5" equals the stored 2.5 and changes
  // nothing, while "7,75" is stored as 7.75.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Features t;
    Host host(t.failing.get(), c.delimiter);
    host.Show();
    CString body;
    // The answer is queued before typing because the box opens while the edit is being ended.
    // Cases without a message queue none, as an unused answer would be left over.
    if (*c.message) gridtestkit::AnswerMessage(body);
    // Row 2 is Steel 1/Counterbore, the cost that `stored` refers to. The blank case types into
    // the entry row instead, where the cost is still empty.
    const ROWCOL row = c.entryRow ? host.Entry() : 2;
    if (*c.typed) host.Type(row, 4, c.typed);
    else host.Clear(row, 4);
    // Ends an edit that the refusal may have left open, so the checks below do not meet a
    // half-typed cell.
    if (*c.message) TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), c.message);
    const std::string stored = t.Stored();
    EXPECT_NE(stored.find(std::string("Steel 1/Counterbore ") + c.stored), std::string::npos) << stored;
    // Only the 7.75 case changes the template. Typing the same value again must not leave an undo
    // step.
    EXPECT_EQ(t.real->GetUndoCount(), std::string(c.stored) == "7.75" ? 1 : 0);
  }
}

TEST(LibraryFeaturesTab, FeatureNamesAreCheckedAndAFeatureGoesWithItsCosts) {
  PageEnvironment environment;
  Features t;
  Host host(t.failing.get());
  host.Show();
  // The blocks below share one page and build on each other, so their order matters: the deletion
  // at the end expects the feature added before it.
  auto& grid = host.page.GetFeatureGrid();
  {
    SCOPED_TRACE("a stored name with blanks around it");
    CString body;
    gridtestkit::AnswerMessage(body);
    // The blanks around the name do not make it a new one: it is compared as "Thread", which is
    // already stored.
    TypeFeature(host, grid.GetRowCount(), 1, u"  Thread ");
    EXPECT_EQ(body.ToUtf8(), "#4313");
    EXPECT_EQ(grid.GetValueRowCol(grid.GetRowCount(), 1).ToUtf8(), "#4097") << "the hint is back";
  }
  {
    SCOPED_TRACE("a name typed as blanks");
    CString body;
    gridtestkit::AnswerMessage(body);
    // This renames the stored feature in row 2 rather than filling the entry row. After Escape the
    // old name must be back.
    TypeFeature(host, 2, 1, u" ");
    TestInput::Key(VK_ESCAPE);
    EXPECT_EQ(body.ToUtf8(), "#4101");
    EXPECT_EQ(grid.GetValueRowCol(2, 1).ToUtf8(), "Thread");
  }
  // Neither refusal may leave an undo step, even an empty one.
  EXPECT_EQ(t.real->GetUndoCount(), 0);
  {
    SCOPED_TRACE("a new feature");
    AddFeatureThroughEntryRow(host, u"Chamfer", u"2");
    EXPECT_EQ(Names(host), "Counterbore,Thread,Chamfer,");
    EXPECT_EQ(host.FilterItems(3), "None|Counterbore|Thread|Chamfer");
    // "Per order" is stored as 2, so the feature reads "Chamfer 2.00 2;".
    EXPECT_NE(t.Stored().find("Chamfer 2.00 2;"), std::string::npos) << t.Stored();
    // Saving also restarts the undo history, which is why the count at the end of the test is 1
    // for the deletion alone and does not include the added feature.
    const auto saved = t.SaveCopy("features-named.mrvctm");
    EXPECT_EQ(SqliteOutput(saved, "SELECT name, setup_cost, setup_distribution FROM LibraryFeature ORDER BY id;"),
              "Counterbore|1.5|1\nThread|0.0|0\nChamfer|2.0|2");
  }
  {
    SCOPED_TRACE("deleting Counterbore");
    // Selects row 1 as a whole, so that Delete removes the feature and does not just clear a cell.
    grid.SetCurrentCell(1, 1);
    grid.SelectRange(CGXRange().SetRows(1, 1));
    grid.SetFocus();
    TestInput::Key(VK_DELETE);
    EXPECT_EQ(Names(host), "Thread,Chamfer,");
    EXPECT_EQ(host.grid().GetRowCount(), 1u) << "only the entry row";
    // No cost row is left either, including the Counterbore cost of 0 for Steel 2, which the cost
    // table never showed.
    EXPECT_EQ(t.Stored(), "Thread 0.00 0;Chamfer 2.00 2;");
  }
  EXPECT_EQ(t.real->GetUndoCount(), 1) << "the save began a new history; the deletion is one step";
}

TEST(LibraryFeaturesTab, APastedNameWithBlanksAroundAStoredNameIsRefused) {
  PageEnvironment environment;
  Features t;
  Host host(t.failing.get());
  host.Show();
  auto& grid = host.page.GetFeatureGrid();
  const ROWCOL entry = grid.GetRowCount();
  grid.SetCurrentCell(entry, 1);
  grid.SelectRange(CGXRange(entry, 1));
  grid.SetFocus();
  // The clipboard text and the answer to the message box are both prepared before the command is
  // sent, because SendMessage returns only after the paste has been handled and the box closed.
  gridtestkit::PutOnClipboard(CF_TEXT, "  Thread");
  CString body;
  gridtestkit::AnswerMessage(body);
  grid.SendMessage(WM_COMMAND, 32891, 0);
  TestInput::Key(VK_ESCAPE);
  EXPECT_EQ(body.ToUtf8(), "#4313");
  EXPECT_EQ(grid.GetValueRowCol(entry, 1).ToUtf8(), "#4097");
  // Stricter than an undo count of 0: the name has to be refused before the page calls the
  // template at all.
  EXPECT_EQ(t.failing->writes, 0);
  EXPECT_EQ(Names(host), "Counterbore,Thread,");
}

TEST(LibraryFeaturesTab, UndoAfterEachChangeLeavesBothGridsAsTheTemplate) {
  struct Case {
    const char* scenario;
    std::function<void(Host&)> change;
  } cases[] = {
      {"a new feature", [](Host& h) { AddFeatureThroughEntryRow(h, u"Chamfer", u"1"); }},
      {"a renamed feature", [](Host& h) { TypeFeature(h, 2, 1, u"Thread M6"); }},
      {"a priced pair",
       [](Host& h) {
         // Read once, before the picks. The pair is stored only when the cost is typed, so the
         // four edits count as one undo step.
         const ROWCOL entry = h.Entry();
         Pick(h, entry, 1, u"Alu");
         Pick(h, entry, 2, u"Alu 1");
         Pick(h, entry, 3, u"Thread");
         h.Type(entry, 4, u"9");
       }},
      {"a changed cost", [](Host& h) { h.Type(1, 4, u"5"); }},
      {"two deleted costs", [](Host& h) { h.DeleteRows(1, 2); }},
      {"a pasted block of costs", [](Host& h) { h.PasteInto(1, 2, 4, "6\n7\n"); }},
      {"a deleted feature",
       [](Host& h) {
         // Deleting Counterbore also removes its three cost rows, and a single undo must bring
         // back the feature together with all of them.
         auto& grid = h.page.GetFeatureGrid();
         grid.SetCurrentCell(1, 1);
         grid.SelectRange(CGXRange().SetRows(1, 1));
         grid.SetFocus();
         TestInput::Key(VK_DELETE);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Features t;
    Host host(t.failing.get());
    host.Show();
    const std::string before = t.Stored();
    c.change(host);
    // Guards the comparison after the undo, which would also hold if the change had done nothing.
    EXPECT_NE(t.Stored(), before);
    EXPECT_EQ(t.real->GetUndoCount(), 1) << "one change, one undo step";
    // The feature grid's undo and the cost table's undo are the one template history.
    if (std::string(c.scenario).find("feature") != std::string::npos) {
      // The grid that gets the undo is chosen by the word "feature" in the scenario text, so the
      // wording of a new case decides which path it tests.
      host.page.GetFeatureGrid().SendMessage(WM_COMMAND, 32883, 0);
    } else {
      host.Undo();
    }
    EXPECT_EQ(t.Stored(), before);
    // The template alone is not enough: both grids and the feature filter have to be refreshed by
    // an undo started in either grid.
    EXPECT_EQ(Names(host), "Counterbore,Thread,");
    EXPECT_EQ(host.Column(4), "4.0000,2.5000,");
    EXPECT_EQ(host.FilterItems(3), "None|Counterbore|Thread");
  }
}

TEST(LibraryFeaturesTab, RefusedPastesWriteNothing) {
  struct Case {
    const char* scenario;
    std::string csv;
    const char* message;
  } cases[] = {{"zero", "0", "#4099"}, {"an exponent", "1e3", "#4099"}, {"a sign in a block", "1\n-2\n", "#4099"}};
  // The block "1\n-2\n" has a good first value, but the bad second one refuses the whole paste, so
  // the 1 is not written either. A pasted 0 gets a different message from a typed 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Features t;
    Host host(t.failing.get());
    host.Show();
    const std::string before = t.Stored();
    CString body;
    gridtestkit::AnswerMessage(body);
    host.PasteInto(1, 2, 4, c.csv);
    EXPECT_EQ(body.ToUtf8(), c.message);
    EXPECT_EQ(t.Stored(), before);
    EXPECT_EQ(t.failing->writes, 0);
    EXPECT_EQ(host.Column(4), "4.0000,2.5000,");
  }
}

TEST(LibraryFeaturesTab, AFailingTemplateIsReportedAndTheGridsShowWhatItHolds) {
  struct Case {
    const char* scenario;
    const char* failOn;
    std::function<void(Host&)> change;
  } cases[] = {
      {"a changed cost", "SetLibraryFeatureCost", [](Host& h) { h.Type(2, 4, u"8"); }},
      {"a renamed feature", "SetLibraryFeature", [](Host& h) { TypeFeature(h, 2, 1, u"Thread M6"); }},
      {"a deleted cost", "DeleteLibraryFeatureCost", [](Host& h) { h.DeleteRows(1, 2); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    PageEnvironment environment;
    Features t;
    Host host(t.failing.get());
    host.Show();
    // Set only after the page is shown, so that the failure hits the change under test.
    t.failing->failOn = c.failOn;
    CString body;
    gridtestkit::AnswerMessage(body);
    c.change(host);
    // The exception comes before the real write, so the template keeps its old state. The grids
    // must go back to it too: the cost in row 2 shows 2.5000 again and not the typed 8.
    EXPECT_NE(body.Find(u"the change was not made"), -1) << body.ToUtf8();
    EXPECT_EQ(Names(host), "Counterbore,Thread,");
    EXPECT_EQ(host.Column(4), "4.0000,2.5000,");
    EXPECT_EQ(t.real->GetUndoCount(), 0);
  }
}

TEST(LibraryFeaturesTab, PicturesOfTheFilledPageMatchTheirReferences) {
  Gdiplus::GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // Started once for both resolutions and shut down after the last page is gone, since GDI+
  // objects must not outlive the shutdown.
  Gdiplus::GdiplusStartup(&token, &input, nullptr);
  for (int dpi : {96, 144}) {
    SCOPED_TRACE(dpi);
    mrv::ui::WindowSystem::SetDpi(dpi);
    // Must follow SetDpi, so that the helper created next reads the new value.
    CDPIHelper_c::deleteInstance();  // the helper reads the DPI once
    {
      // The inner block destroys the page before the resolution is set back, so no window lives
      // through the change.
      PageEnvironment environment;
      // Comes after the environment, so that real font widths decide the layout in the picture and
      // not a fixed advance.
      mrv::ui::TextMeasure::SetRealFonts();
      Features t;
      // The page grows with the resolution: 600 by 330 at 96 DPI becomes 900 by 495 at 144, so
      // both pictures show the same layout.
      Host host(t.failing.get(), 0, MulDiv(600, dpi, 96), MulDiv(330, dpi, 96));
      host.Show();
      host.page.UpdateWindow();
      // The DPI is part of the name, so each resolution has its own reference. A failed assertion
      // inside the helper leaves only the helper, and the resets below still run.
      gridtestkit::ExpectPictureMatches(host.page.m_hWnd, "LibraryFeaturesTab" + std::to_string(dpi), "libfeatures");
    }
    // Other tests can run in the same process, so the resolution and the helper's stored value
    // must not stay at 144.
    mrv::ui::WindowSystem::SetDpi(96);
    CDPIHelper_c::deleteInstance();
  }
  Gdiplus::GdiplusShutdown(token);
}

}  // namespace LibraryFeaturesTabTestFile
