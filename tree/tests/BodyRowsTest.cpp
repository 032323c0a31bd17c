// The body rows: what each kind shows in each state (picture, label, count, value, tooltip, menu), the
// engine calls of the picked entries, and where a row may be dropped.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BodyFolders.h"
#include "BodyItems.h"
#include "RowTestSupport.h"

using namespace rowtest;
using namespace Weldment;

namespace bodyrowstest {

// Each table case builds fresh fakes, lets the case change them, makes one row over the body and
// compares the row's answers with expected text. Engine effects are read from a call log shared by
// the fakes, which Joined() renders as one string, so loops that compare calls clear it on every
// pass. Menus are compared as a sequence of text ids, with the ids below given to ShowMenu for
// that purpose. The last tests turn to two folders, one of them fed by a template whose reader
// hands out setup records.
const std::vector<unsigned> kBodyIds = {3013, 3014, 3021, 3022, 3026, 3180};

using RowMaker = std::function<std::unique_ptr<BaseBodyItem>(BodyInterface*, HMODULE)>;
// Hides the concrete row class behind one function type, so a single table can mix row kinds. The
// row is made with a null first argument, and its parent is set later by the tests that need one.
template <class Row>
RowMaker Make() {
  return [](BodyInterface* body, HMODULE module) { return std::make_unique<Row>(nullptr, body, module); };
}

// A text id written as a number is the module's text; anything else is literal.
std::string Expected(HMODULE module, const std::string& text) {
  // The first character decides: "3121" is looked up in the module, while "cost 10" is compared as
  // it stands. A literal tooltip that begins with a digit therefore can't be expected through this
  // helper. The cast matters because isdigit is undefined for negative char values.
  if (!text.empty() && std::isdigit(static_cast<unsigned char>(text[0])))
    return U8(mrv::tree::rows::LoadText(module, static_cast<unsigned>(std::stoul(text))));
  return text;
}

// A body in a configuration of a part whose template may be a protected copy.
struct BodyFixture {
  // Links the body, configuration, part and template to each other by address. A copied fixture
  // would still point into the old one, so the setup functions take it by reference. The template
  // is shared with the configuration, which lets a case change f.costing after construction and
  // have the row see it.
  BodyFixture() {
    configuration.Add(body);
    configuration.model = &part;
    configuration.costing = costing;
    part.configuration = &configuration;
  }
  FakeBody body{u"Beam"};
  FakeConfig configuration;
  FakePart part;
  std::shared_ptr<FakeTemplate> costing = std::make_shared<FakeTemplate>();
};

}  // namespace bodyrowstest

using namespace bodyrowstest;

TEST(BaseBodyItem, EachBodyRowShowsItsStateInPictureLabelCountValueTooltipAndMenu) {
  RowScope scope;
  const HMODULE module = scope.Module();
  struct Case {
    const char* what;
    RowMaker make;
    std::function<void(BodyFixture&)> setup;
    const char* image;
    const char* name;
    int count;
    const char* value;
    // Either a text id or a literal, resolved by Expected(); the other expected strings are
    // compared directly.
    const char* tooltip;
    const char* menu;
  };
  const auto none = [](BodyFixture&) {};
  // An untouched body costs 10, so a count of 3 shows $30.00 while the tooltip still gives the
  // cost of one. Structural rows put the count in their label even when it is 1; the other rows
  // here leave it out, including the gusset that stands for 2.
  const Case cases[] = {
      {"structural member of 3", Make<StructuralBodyItem>(), [](BodyFixture& f) { f.body.count = 3; },
       "WeldmentCostingPP", "Beam(3)", 3, "[$30.00]", "cost 10", "3026 3014 3180"},
      {"structural member of 1", Make<StructuralBodyItem>(), none, "WeldmentCostingPP", "Beam(1)", 1, "[$10.00]",
       "cost 10", "3026 3014 3180"},
      {"user total is not multiplied", Make<StructuralBodyItem>(),
       [](BodyFixture& f) {
         // The user total of 25 covers all three bodies, so the value stays $25.00 instead of
         // becoming $75.00. The star marks the override, and entries 3021 and 3022 take the place
         // of 3026.
         f.body.count = 3;
         f.body.customCost = 25.0;
       },
       "WeldmentCostingPP", "Beam(3)", 3, "[$25.00*]", "cost 25", "3021 3022 3014 3180"},
      {"excluded", Make<StructuralBodyItem>(), [](BodyFixture& f) { f.body.excluded = true; }, "WeldmentCostingPP",
       "Beam(1)", 1, "[$0.00]", "3121", "3013"},
      {"machined without cost", Make<MachinedBodyItem>(), [](BodyFixture& f) { f.body.total = 0.0; }, "WarningImage",
       "Beam", 1, "[$0.00]", "3141", "3026 3014 3180"},
      {"machined body not read", Make<MachinedBodyItem>(), [](BodyFixture& f) { f.body.stateCode = 4; },
       "MachinedBody", "Beam", 1, "[$10.00]", "3129", "3026 3014 3180"},
      {"host body unsound: no refresh", Make<MachinedBodyItem>(), [](BodyFixture& f) { f.body.hostValid = false; },
       "MachinedBody", "Beam", 1, "[$10.00]", "cost 10", "3026 3014"},
      {"protected copy with a user total", Make<MachinedBodyItem>(),
       [](BodyFixture& f) {
         // A protected template drops 3021 from the menu but keeps 3022, so a user total can still
         // be removed. Without a user total, the next case shows that 3026 is dropped as well.
         f.costing->protectedCopy = true;
         f.body.customCost = 5.0;
       },
       "MachinedBody", "Beam", 1, "[$5.00*]", "cost 5", "3022 3014 3180"},
      {"protected copy", Make<MachinedBodyItem>(), [](BodyFixture& f) { f.costing->protectedCopy = true; },
       "MachinedBody", "Beam", 1, "[$10.00]", "cost 10", "3014 3180"},
      {"sheet metal costed by machining", Make<SheetMetalBodyItem>(), [](BodyFixture& f) { f.body.type = 1; },
       "PartCustomOperation", "Beam", 1, "[$10.00]", "cost 10", "3026 3014 3180"},
      {"sheet metal", Make<SheetMetalBodyItem>(), [](BodyFixture& f) { f.body.type = 0; }, "SheetMetalBody", "Beam", 1,
       "[$10.00]", "cost 10", "3026 3014 3180"},
      {"custom cost with an imported one", Make<CustomBodyItem>(),
       [](BodyFixture& f) {
         // For a custom body the star depends on an imported cost being there too: 40 over an
         // imported 20 shows $40.00*, while the next case, with 40 alone, shows no star. The menu
         // is the same in both.
         f.body.type = 2;
         f.body.customCost = 40.0;
         f.body.importedCost = 20.0;
       },
       "PartCustomOperation", "Beam", 1, "[$40.00*]", "cost 40", "3021 3022 3014 3180"},
      {"custom cost alone", Make<CustomBodyItem>(),
       [](BodyFixture& f) {
         f.body.type = 2;
         f.body.customCost = 40.0;
       },
       "PartCustomOperation", "Beam", 1, "[$40.00]", "cost 40", "3021 3022 3014 3180"},
      {"custom body not yet entered", Make<CustomBodyItem>(), [](BodyFixture& f) { f.body.count = 4; },
       "PartCustomOperation", "Beam", 1, "[$10.00]", "cost 10", "3026 3014 3180"},
      {"no cost, sheet metal", Make<NoCostBodyItem>(), [](BodyFixture& f) { f.body.type = 0; }, "SheetMetalBody",
       "Beam", 1, "[$10.00]", "cost 10", "3026 3014 3180"},
      {"no cost, machinable", Make<NoCostBodyItem>(), none, "MachinedBody", "Beam", 1, "[$10.00]", "cost 10",
       "3026 3014 3180"},
      {"no cost, other kind", Make<NoCostBodyItem>(), [](BodyFixture& f) { f.body.classKind = 5; }, "OtherBody", "Beam",
       1, "[$10.00]", "cost 10", "3026 3014 3180"},
      {"no cost, custom type", Make<NoCostBodyItem>(), [](BodyFixture& f) { f.body.type = 2; }, "OtherBody", "Beam", 1,
       "[$10.00]", "cost 10", "3026 3014"},
      {"no cost, custom type excluded", Make<NoCostBodyItem>(),
       [](BodyFixture& f) {
         // Exclusion wins over the custom type: the value falls to $0.00, the tooltip becomes text
         // 3121 and the menu holds only 3013.
         f.body.type = 2;
         f.body.excluded = true;
       },
       "OtherBody", "Beam", 1, "[$0.00]", "3121", "3013"},
      {"gusset of 2", Make<GussetFeatureItem>(), [](BodyFixture& f) { f.body.count = 2; }, "WeldmentGusset", "Beam", 2,
       "[$20.00]", "cost 10", "3026 3014 3180"},
      {"end cap without cost", Make<EndcapFeatureItem>(), [](BodyFixture& f) { f.body.total = 0.0; }, "WarningImage",
       "Beam", 1, "[$0.00]", "3141", "3026 3014 3180"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new fixture for each case keeps one setup's changes out of the next. It is declared before
    // the row, which points at f.body, so the row is destroyed first.
    BodyFixture f;
    c.setup(f);
    std::unique_ptr<BaseBodyItem> row = c.make(&f.body, module);
    CString name, value;
    row->GetName(name);
    row->GetValueText(value);
    EXPECT_EQ(U8(row->GetImageName()), c.image);
    EXPECT_EQ(U8(name), c.name);
    EXPECT_EQ(row->GetMemberCount(), c.count);
    EXPECT_EQ(U8(value), c.value);
    EXPECT_EQ(U8(row->GetToolTip(3)), Expected(module, c.tooltip));
    EXPECT_EQ(ShowMenu(*row, module, kBodyIds), c.menu);
  }
}

// Covers a row whose body pointer is null: its getters must give empty or zero answers and its
// actions must leave the log empty.
TEST(BaseBodyItem, RowWithoutBodyAnswersNeutrallyAndOffersOnlyTheExclusion) {
  RowScope scope;
  MachinedBodyItem row(nullptr, nullptr, scope.Module());
  CString name;
  row.GetName(name);
  // Starts at -1 so that the later check for 0 proves GetTime wrote the result and did not just
  // leave the variable alone.
  double minutes = -1.0;
  row.GetTime(minutes);
  EXPECT_EQ(U8(name), "");
  EXPECT_EQ(row.GetValue(), 0.0);
  EXPECT_EQ(minutes, 0.0);
  EXPECT_FALSE(row.IsValueOverridden());
  EXPECT_EQ(U8(row.GetToolTip(1)), "");
  // The entry is picked as well as listed. Its effect is checked by the empty log at the end,
  // together with Activate and SetValue.
  EXPECT_EQ(ShowMenu(row, scope.Module(), kBodyIds, 3014), "3014");
  row.Activate();
  row.SetValue(5.0);
  EXPECT_EQ(Joined(), "");
}

// The log is compared as one ordered string, so a missing, extra or swapped call fails. The flag
// or cost must change before the recalculation, which would otherwise work from the old state.
TEST(BaseBodyItem, PickedEntriesMakeTheirEngineCallsInOrder) {
  RowScope scope;
  const HMODULE module = scope.Module();
  struct Case {
    const char* what;
    RowMaker make;
    std::function<void(BodyFixture&)> setup;
    unsigned pick;
    const char* calls;
  };
  const Case cases[] = {
      {"exclude", Make<MachinedBodyItem>(), [](BodyFixture&) {}, 3014, "body.SetExcluded(1) config.Recalculate(1)"},
      {"include a calculated body: refresh it alone", Make<MachinedBodyItem>(),
       [](BodyFixture& f) { f.body.excluded = true; }, 3013, "body.SetExcluded(0) body.RefreshFromModel(1)"},
      {"include a body never calculated", Make<MachinedBodyItem>(),
       [](BodyFixture& f) {
         // Including a body again refreshes it alone only if it was calculated before and carries
         // no user total. Here nothing has been calculated, so the whole configuration is
         // recalculated.
         f.body.excluded = true;
         f.body.calculated = false;
       },
       3013, "body.SetExcluded(0) config.Recalculate(1)"},
      {"include a body with a user total", Make<MachinedBodyItem>(),
       [](BodyFixture& f) {
         // The user total alone is enough to choose the full recalculation, even though the body
         // counts as calculated.
         f.body.excluded = true;
         f.body.customCost = 3.0;
       },
       3013, "body.SetExcluded(0) config.Recalculate(1)"},
      {"remove the user total", Make<StructuralBodyItem>(), [](BodyFixture& f) { f.body.customCost = 3.0; }, 3022,
       "body.SetCustomCost(-1,0) config.Recalculate(1)"},
      {"refresh", Make<SheetMetalBodyItem>(), [](BodyFixture&) {}, 3180,
       "Part.SetBodyUpdatePending(1) body.Recalculate(0)"},
      {"remove a custom cost", Make<CustomBodyItem>(),
       [](BodyFixture& f) {
         f.body.type = 2;
         f.body.customCost = 3.0;
       },
       3022, "body.SetCustomCost(-1,0) config.Recalculate(1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log outlives the fixtures, so without this the calls of earlier cases would be part of
    // the comparison.
    Calls().clear();
    BodyFixture f;
    c.setup(f);
    std::unique_ptr<BaseBodyItem> row = c.make(&f.body, module);
    const std::string seen = ShowMenu(*row, module, kBodyIds, c.pick);
    // The menu text is added to the failure message, which shows whether the wanted entry was
    // offered at all.
    EXPECT_EQ(Joined(), c.calls) << seen;
  }
}

// Each block uses its own fixture, because storing a cost or switching to the custom type changes
// the body that later calls see.
TEST(BaseBodyItem, TypedValuesAndActivationReachTheEngine) {
  RowScope scope;
  const HMODULE module = scope.Module();
  {
    BodyFixture f;
    MachinedBodyItem row(nullptr, &f.body, module);
    row.SetValue(12.0);
    row.Activate();
    // Setting no cost by hand only sets the exclusion; unlike the menu's 3014 entry, it makes no
    // recalculation call.
    row.SetNoCost(true);
    EXPECT_TRUE(row.IsNoCost());
    EXPECT_EQ(Joined(), "body.SetCustomCost(12,1) Part.ActivateBody(1) body.SetExcluded(1)");
  }
  {
    // A body that cannot be costed becomes a custom-cost body before its cost is stored.
    Calls().clear();
    BodyFixture f;
    // With ready off, typing 55 must first switch the body to custom cost and then store the
    // amount, in that order.
    f.body.ready = false;
    NoCostBodyItem row(nullptr, &f.body, module);
    row.SetValue(55.0);
    EXPECT_EQ(Joined(), "body.UseCustomCost body.SetCustomCost(55,0)");
    Calls().clear();
    row.Activate();  // now of the custom type: not made the costed body
    EXPECT_EQ(Joined(), "");
  }
  {
    Calls().clear();
    BodyFixture f;
    f.body.type = 2;
    CustomBodyItem row(nullptr, &f.body, module);
    // Activated, the body's configuration is costed with the entered cost: its recalculation tells the views.
    row.SetValue(70.0);
    row.Activate();
    EXPECT_EQ(Joined(), "body.SetCustomCost(70,0) Part.SetBodyUpdatePending(1) config.Recalculate(1)");
    EXPECT_DOUBLE_EQ(row.GetValue(), 70.0);
  }
}

// Being editable and accepting a time are separate answers. In these cases a row is editable when
// it is of the sheet-metal, custom or no-cost kind and the body is of type 1, while SetTime
// reaches the engine when the body is a machining body of type 1, whatever the row kind. So a
// structural row is not editable yet passes a time on, and a plain type 1 body is editable yet
// stores nothing.
TEST(BaseBodyItem, OnlyAMachiningTypeBodyTakesATypedTimeOnTheRowsThatOfferIt) {
  RowScope scope;
  const HMODULE module = scope.Module();
  struct Case {
    const char* what;
    RowMaker make;
    bool machiningBody;
    int32_t type;
    bool editable;
    const char* calls;
  } cases[] = {
      {"sheet-metal row, machining body", Make<SheetMetalBodyItem>(), true, 1, true, "body.SetTimeOverride(42.5)"},
      {"custom-cost row, machining body", Make<CustomBodyItem>(), true, 1, true, "body.SetTimeOverride(42.5)"},
      {"no-cost row, machining body", Make<NoCostBodyItem>(), true, 1, true, "body.SetTimeOverride(42.5)"},
      {"machining body of another type", Make<SheetMetalBodyItem>(), true, 3, false, ""},
      {"type 1 but no machining body", Make<CustomBodyItem>(), false, 1, true, ""},
      {"structural row", Make<StructuralBodyItem>(), true, 1, false, "body.SetTimeOverride(42.5)"},
      {"machined row", Make<MachinedBodyItem>(), true, 1, false, "body.SetTimeOverride(42.5)"},
      {"gusset row", Make<GussetFeatureItem>(), true, 1, false, "body.SetTimeOverride(42.5)"},
      {"end cap row", Make<EndcapFeatureItem>(), true, 1, false, "body.SetTimeOverride(42.5)"},
  };
  for (const Case& c : cases) {
    Calls().clear();
    FakeMachiningBody machining{u"Plate"};
    FakeBody plain{u"Plate"};
    // Both bodies get the same type and minutes, so the cases differ only in which class the row
    // is given.
    machining.type = plain.type = c.type;
    machining.minutes = plain.minutes = 12.0;
    // The cast gives the conditional a common pointer type for two different fake classes.
    BodyInterface* body = c.machiningBody ? static_cast<BodyInterface*>(&machining) : &plain;
    std::unique_ptr<BaseBodyItem> row = c.make(body, module);
    EXPECT_EQ(row->IsTimeEditable(), c.editable) << c.what;
    EXPECT_FALSE(row->IsTimeOverridden()) << c.what;
    row->SetTime(42.5);
    EXPECT_EQ(Joined(), c.calls) << c.what;
    // A call in the expected log means the time was stored. The same flag then predicts the
    // override state and the minutes: 42.5 when kept, otherwise the body's own 12.
    const bool kept = std::string(c.calls).size() > 0;
    EXPECT_EQ(row->IsTimeOverridden(), kept) << c.what;
    double minutes = -1.0;
    row->GetTime(minutes);
    EXPECT_DOUBLE_EQ(minutes, kept ? 42.5 : 12.0) << c.what;
  }
  // A negative time removes the user's time again.
  FakeMachiningBody body{u"Plate"};
  body.minutes = 12.0;
  CustomBodyItem row(nullptr, &body, module);
  row.SetTime(42.5);
  row.SetTime(-1.0);
  EXPECT_FALSE(row.IsTimeOverridden());
  double minutes = 0.0;
  row.GetTime(minutes);
  EXPECT_DOUBLE_EQ(minutes, 12.0);
}

// The outcome depends on three things: the row's kind, the folder it sits in and the folder it is
// dropped on. Assigning no cost is a stored custom cost of 0, and it is the only drop here that
// reaches the engine.
TEST(BaseBodyItem, DropsFollowOneTableOfRowTargetAndParent) {
  RowScope scope;
  const HMODULE module = scope.Module();
  MachinedBodiesFolder machined(u"m", module);
  SheetMetalBodiesFolder sheet(u"s", module);
  CustomBodiesFolder custom(u"c", module);
  NoCostAssignedBodiesFolder noCost(u"n", module);
  StructuralBodiesFolder structural(u"st", module);
  struct Case {
    const char* what;
    RowMaker make;
    TreeViewNode* parent;
    TreeViewNode* target;
    // Whether the target is accepted at all, as opposed to dropped, which says whether the drop
    // did anything. A machined row may land on its own folder, so can is true, but nothing changes
    // and dropped is false.
    bool can;
    bool dropped;
    const char* calls;
  };
  const Case cases[] = {
      {"machined onto no cost", Make<MachinedBodyItem>(), &machined, &noCost, true, true, "body.SetCustomCost(0,0)"},
      {"machined onto its own folder", Make<MachinedBodyItem>(), &machined, &machined, true, false, ""},
      {"machined onto sheet metal", Make<MachinedBodyItem>(), &machined, &sheet, false, false, ""},
      {"machined already without cost", Make<MachinedBodyItem>(), &noCost, &noCost, true, false, ""},
      {"structural onto no cost", Make<StructuralBodyItem>(), &structural, &noCost, true, true,
       "body.SetCustomCost(0,0)"},
      {"structural onto machined", Make<StructuralBodyItem>(), &structural, &machined, true, false, ""},
      {"sheet metal onto its folder", Make<SheetMetalBodyItem>(), &noCost, &sheet, true, false, ""},
      {"sheet metal onto machined", Make<SheetMetalBodyItem>(), &sheet, &machined, false, false, ""},
      {"custom onto custom", Make<CustomBodyItem>(), &noCost, &custom, true, false, ""},
      {"custom onto no cost", Make<CustomBodyItem>(), &custom, &noCost, true, true, "body.SetCustomCost(0,0)"},
      {"no cost row", Make<NoCostBodyItem>(), &noCost, &machined, false, false, ""},
      {"gusset", Make<GussetFeatureItem>(), &machined, &noCost, false, false, ""},
      {"end cap", Make<EndcapFeatureItem>(), &machined, &noCost, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Calls().clear();
    BodyFixture f;
    std::unique_ptr<BaseBodyItem> row = c.make(&f.body, module);
    // The parent is what tells a real move from a repeated one: a machined row already under the
    // no-cost folder makes no call when dropped there again.
    row->SetParent(c.parent);
    EXPECT_EQ(row->CanDropOn(c.target), c.can);
    // DropOn is called only for accepted targets, so the dropped value of a refused case is not
    // tested. The log must still be empty for those.
    if (c.can) {
      EXPECT_EQ(row->DropOn(c.target), c.dropped);
    }
    EXPECT_EQ(Joined(), c.calls);
  }
}

namespace bodyrowstest {

// The template's setup-only custom operations, read in order.
class SetupReader : public TemplateReaderInterface<SetupCostInfo> {
 public:
  // Keeps its own copy of the records, so changing the template's list later does not disturb a
  // reader already handed out.
  explicit SetupReader(std::vector<SetupCostInfo> records) : m_records(std::move(records)) {}
  void Reset() override { m_next = 0; }
  // Shares m_next with ReadNext and Step, so the calls can be mixed. With two records, Step
  // followed by GetNext gives the second, and a further GetNext gives null.
  std::unique_ptr<SetupCostInfo> GetNext() override {
    return m_next < m_records.size() ? std::make_unique<SetupCostInfo>(m_records[m_next++]) : nullptr;
  }
  // At the end it returns false and leaves the caller's record as it was.
  bool ReadNext(SetupCostInfo& record) override {
    if (m_next >= m_records.size()) return false;
    record = m_records[m_next++];
    return true;
  }
  // May move past the end; both reading methods compare against the size, so they then report that
  // nothing is left.
  void Step() override { ++m_next; }

 private:
  std::vector<SetupCostInfo> m_records;
  size_t m_next = 0;
};

class SetupTemplate : public NeutralWeldmentTemplate {
 public:
  // Builds a new reader at the first record on each call, so every menu sees the setups as they
  // are at that moment.
  WeldmentReader<SetupCostInfo> GetSetupCosts() override { return std::make_unique<SetupReader>(setups); }
  std::vector<SetupCostInfo> setups;
};

class TemplateConfig : public FakeConfig {
 public:
  std::shared_ptr<WeldmentTemplateInterface> GetWeldmentTemplate() override { return costing; }
  // Hides the member of the same name inherited from FakeConfig. Through a TemplateConfig the name
  // means this template, and the override above is what hands it to callers that hold only the
  // interface.
  std::shared_ptr<SetupTemplate> costing = std::make_shared<SetupTemplate>();
};

}  // namespace bodyrowstest

// The same folder object is asked for its menu before and after the template gains setups, so the
// list has to be read when the menu opens and not when the folder is made.
TEST(SetupCostBodiesFolder, OffersTheTemplatesSetupCostsAndAddsThePickedOne) {
  RowScope scope;
  const HMODULE module = scope.Module();
  TemplateConfig configuration;
  FakePart part;
  part.configuration = &configuration;
  scope.Project().part = &part;
  SetupCostBodiesFolder folder(mrv::tree::rows::LoadText(module, 3015), module);
  EXPECT_EQ(folder.GetNodeKind(), 2);
  // Without setup-only operations the menu is empty.
  EXPECT_EQ(ShowMenu(folder, module, {3029, 3040}), "");
  SetupCostInfo fixture, crane;
  fixture.id = 11;
  fixture.name = u"Fixture";
  crane.id = 12;
  crane.name = u"Crane";
  configuration.costing->setups = {fixture, crane};
  EXPECT_EQ(ShowMenu(folder, module, {3029, 3040}), "3029[Fixture Crane]");
  // Takes position 1 of the first submenu, which is Crane. The engine must then receive 12, the
  // setup's own id, and not its position or the menu command id.
  mrv::ui::PopupMenuScript::Expect([](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    return ::GetMenuItemID(::GetSubMenu(menu, 0), 1);
  });
  // The choice above has to be registered before the menu is shown here, since it answers the menu
  // while ShowContextMenu runs.
  treetest::TreeFrame owner(120, 60);
  CPoint point;
  folder.ShowContextMenu(owner.tree, &point);
  // The two earlier menus picked nothing, so the log holds just this one addition and the
  // recalculation that must follow it.
  EXPECT_EQ(Joined(), "config.AddTemplateSetup(12) config.Recalculate(1)");
}

// Picking 3009 only opens the page through the project. The exact log shows that the folder adds
// no operation and starts no recalculation itself.
TEST(CustomOperationsBodyFolder, AddEntryOpensTheCustomOperationPage) {
  RowScope scope;
  CustomOperationsBodyFolder folder(u"Custom operations", scope.Module());
  EXPECT_EQ(ShowMenu(folder, scope.Module(), {3009, 3040}, 3009), "3009");
  EXPECT_EQ(Joined(), "project.ShowCustomOperationPage(1)");
}
