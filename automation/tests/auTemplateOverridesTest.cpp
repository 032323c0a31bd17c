// The template overrides object over a part and bodies of the test's own keeping real option sets: where
// its set starts from, the writes taken only under their switch or mode, the unit conversions, what
// applying, resetting and saving reach, the recognition lock, the interface's result codes, and the
// costing part handing the object out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AutomationFakes.h"
#include "CostingOptions.h"
#include "auCostInterfaces.h"
#include "auCostingPart.h"
#include "auTemplateOverrides.h"

#include "com/LeakCheck.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"

namespace template_overrides_test {

using autotest::Call;
using autotest::FakeBody;
using autotest::FakePart;
using namespace Weldment;

// Number returns this for a variant type it does not read. NaN compares unequal to everything, so
// such a reading fails its EXPECT_EQ or EXPECT_NEAR instead of passing as 0.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A body keeping (or not) an option set of its own in its template's units, 0 inch or 1 millimetre.
class OptionsBody : public FakeBody {
 public:
  OptionsBody(const char16_t* name, int32_t kind, int32_t category) : FakeBody(name, kind, category, nullptr) {}
  // The pointer is into the body's own storage, so the caller must not delete it. Null means the
  // body has no set of its own.
  CostingOptionsInterface* GetCostingOptions() override { return own ? &*own : nullptr; }
  void SetCostingOptions(CostingOptionsInterface* options) override {
    // The set is copied at the moment of the call, so each entry keeps what that apply delivered
    // even if the overrides object is written to afterwards.
    applied.push_back(options ? std::optional<CostingOptions>(*dynamic_cast<CostingOptions*>(options)) : std::nullopt);
  }
  int32_t GetTemplateUnits() override { return units; }
  // Metres to the template's unit and, below, back again: 0.0254 m becomes 1 with units 0, and
  // 0.003 m becomes 3 with units 1.
  double ToTemplateLength(double metres) override { return units == 0 ? metres / 0.0254 : metres * 1000.0; }
  double FromTemplateLength(double value) override { return units == 0 ? value * 0.0254 : value / 1000.0; }
  int32_t GetStockType() override { return stock; }

  std::optional<CostingOptions> own;
  std::vector<std::optional<CostingOptions>> applied;  // nullopt: returned to the saved set
  int32_t units = 1;
  // The tests use 1 as block stock and 2 as plate stock.
  int32_t stock = 1;
};

class OptionsPart : public FakePart {
 public:
  CostingOptionsInterface* CreateCostingOptions() override {
    ++made;
    // Ownership goes to the caller, as the part keeps only the count and no pointer it could
    // delete later.
    return new CostingOptions();
  }
  CostingOptionsInterface* GetCostingOptions() override { return document ? &*document : nullptr; }
  void SetCostingOptions(CostingOptionsInterface* options) override {
    applied.push_back(options ? std::optional<CostingOptions>(*dynamic_cast<CostingOptions*>(options)) : std::nullopt);
  }
  void SaveCostingOptionsAsDefaults(const CostingOptionsInterface& options, BodyInterface* body) override {
    // The pair holds the category of the body the save was for, or -1 when no body was passed,
    // with a copy of the set as it was then.
    saved.push_back({body ? body->GetBodyCategory() : -1, *dynamic_cast<const CostingOptions*>(&options)});
  }

  OptionsBody* AddBody(const char16_t* name, int32_t kind, int32_t category = 1) {
    // The part owns the body and the configuration gets a plain pointer. Growing the vector moves
    // the unique_ptrs but not the bodies, so pointers returned earlier stay valid.
    bodies.push_back(std::make_unique<OptionsBody>(name, kind, category));
    configuration->bodies.push_back(bodies.back().get());
    return bodies.back().get();
  }

  std::optional<CostingOptions> document;
  std::vector<std::optional<CostingOptions>> applied;
  std::vector<std::pair<int32_t, CostingOptions>> saved;
  std::vector<std::unique_ptr<OptionsBody>> bodies;
  int made = 0;
};

class auTemplateOverridesTest : public com::LeakCheckedTest {
 protected:
  void TearDown() override {
    // Both references are dropped before the base class's teardown. Left to the member
    // destructors, they would go only after TearDown has finished.
    overrides.Release();
    part.Release();
    LeakCheckedTest::TearDown();
  }
  // The object as a script reaches it, through the costing part.
  void Open() {
    // Attach takes over the reference the factory returns without adding another. Tests set the
    // active body and its options before calling Open, because the option set is made when
    // TemplateOverrides is read. A failed ASSERT in here leaves Open only, not the calling test.
    part.Attach(mrvCreateCostingPart(&engine));
    CComVariant made = Call(part, u"TemplateOverrides");
    ASSERT_EQ(made.vt, VT_DISPATCH);
    // The assignment adds a reference of its own, since made releases the one it holds at the end
    // of Open.
    overrides = made.pdispVal;
  }
  void Put(const char16_t* name, const CComVariant& value) {
    // The outcome of the put is not looked at, so a test sees a refused write only by reading the
    // property back or by applying.
    com::DispatchInvoke(overrides, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
  }
  CComVariant Get(const char16_t* name) { return Call(overrides, name); }
  double Number(const char16_t* name) {
    CComVariant value = Get(name);
    // Booleans come back in their automation form, so a switch that is on reads as -1, not 1.
    return value.vt == VT_R8 ? value.dblVal : value.vt == VT_I4 ? value.lVal : value.vt == VT_BOOL ? value.boolVal : kNaN;
  }

  // Declared ahead of the two pointers so that it is destroyed after them: the objects they hold
  // work on this part.
  OptionsPart engine;
  CComPtr<IDispatch> part;
  CComPtr<IDispatch> overrides;
};

TEST_F(auTemplateOverridesTest, AFreshSetReadsTheDefaults) {
  engine.configuration->active = engine.AddBody(u"Block", 1);
  Open();
  // Neither the body nor the document has a set here, so one is created through the part.
  EXPECT_EQ(engine.made, 1);
  const std::pair<const char16_t*, double> reads[] = {
      {u"UseCustomBendCost", 0},        {u"CustomBendCost", 0},           {u"SlotFeatureRecognitionType", 0},
      {u"VolumeFeatureCalculationType", 0}, {u"DefaultFinishingOperation", 0}, {u"DefaultMachiningOperationTool", 0},
      {u"RemovedMaterialProcessingType", 0}, {u"UseOffsetBasedFinishing", 0}, {u"FinishingOffset", 0},
  };
  for (const auto& [member, value] : reads) EXPECT_EQ(Number(member), value) << CString(member).ToUtf8();
}

// The user's overrides on the body survive a script that changes one value and applies.
TEST_F(auTemplateOverridesTest, StartsFromTheBodysOwnSetAndKeepsItsOtherValues) {
  OptionsBody* body = engine.AddBody(u"Block", 1);
  engine.configuration->active = body;
  body->own.emplace();
  body->own->SetUseCustomHemCost(1);
  body->own->SetCustomHemCost(3.5);
  // The set and the interface number this type in opposite ways: the 0 stored here reads as 1
  // through the property below.
  body->own->SetSlotFeatureRecognitionType(0);
  body->own->SetDefaultMachiningOperationTool(4);
  body->own->SetUnitSystem(1);
  Open();
  EXPECT_EQ(Get(u"UseCustomHemCost").boolVal, VARIANT_TRUE);
  EXPECT_EQ(Number(u"CustomHemCost"), 3.5);
  EXPECT_EQ(Number(u"SlotFeatureRecognitionType"), 1);
  EXPECT_EQ(Number(u"DefaultMachiningOperationTool"), 4);

  // The switch has to come before the cost, because a cost written while its switch is off is not
  // taken.
  Put(u"UseCustomBendCost", CComVariant(true));
  Put(u"CustomBendCost", CComVariant(2.0));
  Call(overrides, u"ApplyOverrides");
  ASSERT_EQ(body->applied.size(), 1u);
  ASSERT_TRUE(body->applied[0].has_value());
  // This refers into the vector of applied sets, so it holds only until another apply or reset
  // adds an entry.
  const CostingOptions& applied = *body->applied[0];
  EXPECT_EQ(applied.GetCustomBendCost(), 2.0);
  EXPECT_EQ(applied.GetUseCustomHemCost(), 1);
  EXPECT_EQ(applied.GetCustomHemCost(), 3.5);
  // Read from the set itself, the value is still the stored 0, not the 1 the property showed:
  // passing through the overrides object left it unchanged.
  EXPECT_EQ(applied.GetSlotFeatureRecognitionType(), 0);
  EXPECT_EQ(applied.GetDefaultMachiningOperationTool(), 4);

  // Without an active body the document's own set is the start.
  OptionsPart document;
  // The body is listed but never made active, so both the starting set and the apply fall to the
  // part.
  document.AddBody(u"Other", 1);
  document.document.emplace();
  document.document->SetUseCustomLibraryFeatureCost(1);
  document.document->SetCustomLibraryFeatureCost(8.0);
  CComPtr<IDispatch> documentPart;
  documentPart.Attach(mrvCreateCostingPart(&document));
  CComVariant made = Call(documentPart, u"TemplateOverrides");
  ASSERT_EQ(made.vt, VT_DISPATCH);
  EXPECT_EQ(Call(made.pdispVal, u"CustomLibraryFeatureCost").dblVal, 8.0);
  Call(made.pdispVal, u"ApplyOverrides");
  ASSERT_EQ(document.applied.size(), 1u);
  EXPECT_EQ(document.applied[0]->GetCustomLibraryFeatureCost(), 8.0);
}

TEST_F(auTemplateOverridesTest, WritesAreTakenOnlyUnderTheirSwitchOrMode) {
  engine.configuration->active = engine.AddBody(u"Block", 1);
  Open();
  struct Step {
    const char16_t* member;
    CComVariant value;
  };
  struct Case {
    const char* what;
    // Writes made first to bring about the switch or mode the case needs. They are not undone, so
    // later cases run under them too.
    std::vector<Step> before;
    Step write;
    const char16_t* read;
    double readBack;
  };
  // The cases share one object and build on each other, so their order matters. The negative hem
  // cost reads 4 because the case before it stored 4, and the roughing cost refused under mode 0
  // still reads the 2e9 written under mode 1. Out-of-range choices do not keep the old value: tool
  // 9 turns 3 into -1, and removal 5 turns 1 into 0.
  const Case cases[] = {
      {"hem cost before its switch", {}, {u"CustomHemCost", CComVariant(4.0)}, u"CustomHemCost", 0},
      {"hem cost after its switch", {{u"UseCustomHemCost", CComVariant(true)}}, {u"CustomHemCost", CComVariant(4.0)},
       u"CustomHemCost", 4},
      {"a negative hem cost", {}, {u"CustomHemCost", CComVariant(-5.0)}, u"CustomHemCost", 4},
      {"a hem cost not a number", {}, {u"CustomHemCost", CComVariant(kNaN)}, u"CustomHemCost", 4},
      // A late-bound put is coerced to the property's boolean first: 1 arrives as true.
      {"bend switch with true", {}, {u"UseCustomBendCost", CComVariant(true)}, u"UseCustomBendCost", -1},
      {"bend switch with 0", {}, {u"UseCustomBendCost", CComVariant(0)}, u"UseCustomBendCost", 0},
      {"bend switch with 1", {}, {u"UseCustomBendCost", CComVariant(1)}, u"UseCustomBendCost", -1},
      {"finishing operation 7", {}, {u"DefaultFinishingOperation", CComVariant(7)}, u"DefaultFinishingOperation", 0},
      {"finishing operation 2", {}, {u"DefaultFinishingOperation", CComVariant(2)}, u"DefaultFinishingOperation", 2},
      {"tool 3 by operation", {}, {u"DefaultMachiningOperationTool", CComVariant(3)},
       u"DefaultMachiningOperationTool", 3},
      {"tool 9", {}, {u"DefaultMachiningOperationTool", CComVariant(9)}, u"DefaultMachiningOperationTool", -1},
      {"tool 3 per volume", {{u"VolumeFeatureCalculationType", CComVariant(1)}},
       {u"DefaultMachiningOperationTool", CComVariant(3)}, u"DefaultMachiningOperationTool", -1},
      {"roughing per volume", {}, {u"RoughingCostPerVolume", CComVariant(2e9)}, u"RoughingCostPerVolume", 2e9},
      {"roughing by operation", {{u"VolumeFeatureCalculationType", CComVariant(0)}},
       {u"RoughingCostPerVolume", CComVariant(5e9)}, u"RoughingCostPerVolume", 2e9},
      {"offset while off", {}, {u"FinishingOffset", CComVariant(0.002)}, u"FinishingOffset", 0},
      {"offset while on", {{u"UseOffsetBasedFinishing", CComVariant(true)}}, {u"FinishingOffset", CComVariant(0.002)},
       u"FinishingOffset", 0.002},
      {"a negative offset", {}, {u"SemiFinishingOffset", CComVariant(-0.001)}, u"SemiFinishingOffset", 0},
      {"removal simple", {}, {u"RemovedMaterialProcessingType", CComVariant(1)}, u"RemovedMaterialProcessingType", 1},
      {"removal 5", {}, {u"RemovedMaterialProcessingType", CComVariant(5)}, u"RemovedMaterialProcessingType", 0},
  };
  for (const Case& each : cases) {
    for (const Step& step : each.before) Put(step.member, step.value);
    Put(each.write.member, each.write.value);
    // The tolerance grows with the expected value: 2 for a cost of 2e9, but 1e-9 for anything up
    // to 1. The case's text is printed because a failure inside the loop would not show which row
    // it came from.
    EXPECT_NEAR(Number(each.read), each.readBack, 1e-9 * std::max(1.0, std::fabs(each.readBack))) << each.what;
  }
}

TEST_F(auTemplateOverridesTest, CostsPerVolumeAndOffsetsConvertWithTheTemplatesUnits) {
  OptionsBody* body = engine.AddBody(u"Block", 1);
  engine.configuration->active = body;
  body->units = 0;  // inches
  Open();
  Put(u"VolumeFeatureCalculationType", CComVariant(1));
  // The interface takes costs per cubic metre. A cubic metre holds about 61023.7 cubic inches, so
  // this is 61023.7 * 0.0254^3, or about 1 per cubic inch in the applied set.
  Put(u"RoughingCostPerVolume", CComVariant(61023.7));
  Put(u"UseOffsetBasedFinishing", CComVariant(true));
  Put(u"SemiFinishingOffset", CComVariant(0.0254));
  // Reading converts back to metres, so a script sees the figures it wrote whatever unit the set
  // keeps them in.
  EXPECT_NEAR(Number(u"RoughingCostPerVolume"), 61023.7, 1e-6);
  EXPECT_NEAR(Number(u"SemiFinishingOffset"), 0.0254, 1e-12);
  Call(overrides, u"ApplyOverrides");
  ASSERT_EQ(body->applied.size(), 1u);
  // In the set's indexes roughing cost is 1 and finishing cost is 3; for the offsets,
  // semi-finishing is 2 and finishing is 3.
  EXPECT_NEAR(body->applied[0]->GetCostPerVolume(1), 1.0, 1e-5) << "about 1 per cubic inch";
  EXPECT_NEAR(body->applied[0]->GetFinishingOffset(2), 1.0, 1e-12) << "one inch";
  // The same object now meets a millimetre template. The mode and the offset switch set above are
  // still on, so the next two writes are taken: 1e9 per cubic metre becomes 1 per cubic
  // millimetre, and 0.003 m becomes 3.
  body->units = 1;
  Put(u"FinishingCostPerVolume", CComVariant(1e9));
  Put(u"FinishingOffset", CComVariant(0.003));
  Call(overrides, u"ApplyOverrides");
  ASSERT_EQ(body->applied.size(), 2u);
  EXPECT_NEAR(body->applied[1]->GetCostPerVolume(3), 1.0, 1e-12) << "1 per cubic millimetre";
  EXPECT_NEAR(body->applied[1]->GetFinishingOffset(3), 3.0, 1e-12);
}

TEST_F(auTemplateOverridesTest, AppliesResetsAndSavesOnlyWhereTheKindHasOptions) {
  struct Case {
    int32_t kind;
    int32_t category;
    bool applies;
    bool saves;
  };
  // Kind 5 shares category 1 with the first row and is still refused, so the category alone does
  // not decide.
  const Case cases[] = {{1, 1, true, true}, {0, 0, true, true}, {5, 1, false, false}, {3, 3, false, false}};
  for (const Case& each : cases) {
    // A new part for each case starts the counts at zero. It hides the fixture's member of the
    // same name, which this test does not use.
    OptionsPart part;
    OptionsBody* body = part.AddBody(u"Body", each.kind, each.category);
    part.configuration->active = body;
    CComPtr<IDispatch> costing;
    costing.Attach(mrvCreateCostingPart(&part));
    CComVariant made = Call(costing, u"TemplateOverrides");
    ASSERT_EQ(made.vt, VT_DISPATCH);
    Call(made.pdispVal, u"ApplyOverrides");
    Call(made.pdispVal, u"SaveCostingOverrideSettings");
    Call(made.pdispVal, u"ResetAll");
    // Apply and reset both add an entry. A kind with options ends with two, a kind without ends
    // with the reset's alone, so a reset reaches the body in every case.
    ASSERT_EQ(body->applied.size(), each.applies ? 2u : 1u) << each.kind;
    if (each.applies) {
      // Checked only for kinds that apply, because for the others entry 0 is the reset, which has
      // no value.
      EXPECT_TRUE(body->applied[0].has_value()) << each.kind;
    }
    EXPECT_FALSE(body->applied.back().has_value()) << "reset returns the body to the saved set";
    ASSERT_EQ(part.saved.size(), each.saves ? 1u : 0u) << each.kind;
    if (each.saves) {
      EXPECT_EQ(part.saved[0].first, each.category) << "the body's category";
      EXPECT_EQ(part.saved[0].second.GetUnitSystem(), 1) << "marked with the millimetres its values are kept in";
    }
    EXPECT_TRUE(part.applied.empty()) << "a body's set is not the document's";
  }
  // Without an active body the part is what is applied, reset and saved for every category.
  OptionsPart bare;
  bare.AddBody(u"Body", 1);
  CComPtr<IDispatch> costing;
  costing.Attach(mrvCreateCostingPart(&bare));
  CComVariant made = Call(costing, u"TemplateOverrides");
  Call(made.pdispVal, u"ApplyOverrides");
  Call(made.pdispVal, u"ResetAll");
  Call(made.pdispVal, u"SaveCostingOverrideSettings");
  ASSERT_EQ(bare.applied.size(), 2u);
  EXPECT_TRUE(bare.applied[0].has_value());
  EXPECT_FALSE(bare.applied[1].has_value());
  ASSERT_EQ(bare.saved.size(), 1u);
  // The -1 is what the fake records for a null body: the save was made for no particular one.
  EXPECT_EQ(bare.saved[0].first, -1);
}

TEST_F(auTemplateOverridesTest, RecognitionChangesAreMarkedUntilPlateStockLocksThem) {
  OptionsBody* body = engine.AddBody(u"Block", 1);
  engine.configuration->active = body;
  Open();
  // Each call applies again and returns the newest entry. The reference must be used at once, as
  // the next call may move the vector's contents.
  const auto applied = [&]() -> const CostingOptions& {
    Call(overrides, u"ApplyOverrides");
    return *body->applied.back();
  };
  Put(u"SlotFeatureRecognitionType", CComVariant(1));
  // The 1 written through the property arrives as 0 in the set, whose numbering is the reverse.
  EXPECT_EQ(applied().GetSlotFeatureRecognitionType(), 0);
  EXPECT_TRUE(applied().GetSlotRecognitionChanged());
  // The same value again keeps the change marked: it has not reached the body's recognition yet.
  Put(u"SlotFeatureRecognitionType", CComVariant(1));
  EXPECT_TRUE(applied().GetSlotRecognitionChanged());
  Put(u"RemovedMaterialProcessingType", CComVariant(1));
  Put(u"RemovedMaterialProcessingType", CComVariant(1));
  EXPECT_TRUE(applied().GetSimpleCostingChanged());

  // On plate stock the first write locks the flag for good, also once the stock is a block again.
  OptionsPart plate;
  OptionsBody* plateBody = plate.AddBody(u"Plate", 1);
  plate.configuration->active = plateBody;
  // The stock must be plate before the first write, since that write is what sets the lock.
  plateBody->stock = 2;
  CComPtr<IDispatch> costing;
  costing.Attach(mrvCreateCostingPart(&plate));
  CComVariant made = Call(costing, u"TemplateOverrides");
  CComVariant one(1), zero(0);
  // Put writes to the fixture's object, so this second object is invoked directly, with named
  // variants because the call takes their address.
  com::DispatchInvoke(made.pdispVal, u"SlotFeatureRecognitionType", DISPATCH_PROPERTYPUT, &one, 1, nullptr);
  plateBody->stock = 1;
  com::DispatchInvoke(made.pdispVal, u"SlotFeatureRecognitionType", DISPATCH_PROPERTYPUT, &zero, 1, nullptr);
  Call(made.pdispVal, u"ApplyOverrides");
  // In the set's numbering 1 is the untouched default, which reads as 0. Had the write of 1 been
  // taken and only the later one refused, the set would hold 0 here.
  EXPECT_EQ(plateBody->applied.back()->GetSlotFeatureRecognitionType(), 1);
  EXPECT_FALSE(plateBody->applied.back()->GetSlotRecognitionChanged());
}

TEST_F(auTemplateOverridesTest, TheInterfaceAnswersAsItAlwaysDid) {
  engine.configuration->active = engine.AddBody(u"Block", 1);
  Open();
  // The typed interface shows the result codes, which Put and Get do not pass on.
  CComQIPtr<ITemplateOverrides> vtable(overrides);
  ASSERT_NE(vtable, nullptr);
  // Starts as the opposite of the expected answer, so a getter that wrote nothing would be
  // noticed.
  VARIANT_BOOL use = VARIANT_TRUE;
  EXPECT_EQ(vtable->get_UseCustomHemCost(&use), S_FALSE);
  EXPECT_EQ(use, VARIANT_FALSE);
  // Early bound only the automation's true (-1) switches a custom cost on: 1 switches it off.
  vtable->put_UseCustomBendCost(VARIANT_TRUE);
  vtable->put_UseCustomBendCost(1);
  vtable->get_UseCustomBendCost(&use);
  EXPECT_EQ(use, VARIANT_FALSE);
  EXPECT_EQ(vtable->put_UseCustomHemCost(VARIANT_TRUE), S_FALSE);
  // S_FALSE does not mean the write was refused: the switch reads as true a few lines down.
  EXPECT_EQ(vtable->put_UseCustomLibraryFeatureCost(VARIANT_TRUE), S_FALSE);
  // Only the hem switch is turned off, so the two reads below can show that the library switch
  // does not follow it.
  EXPECT_EQ(vtable->put_UseCustomHemCost(VARIANT_FALSE), S_FALSE);
  vtable->get_UseCustomLibraryFeatureCost(&use);
  EXPECT_EQ(use, VARIANT_TRUE) << "the library switch is its own";
  vtable->get_UseCustomHemCost(&use);
  EXPECT_EQ(use, VARIANT_FALSE);
  long operation = 0;
  EXPECT_EQ(vtable->put_DefaultFinishingOperation(1), S_OK);
  EXPECT_EQ(vtable->get_DefaultFinishingOperation(&operation), S_OK);
  EXPECT_EQ(operation, 1);
  EXPECT_EQ(vtable->ApplyOverrides(), S_OK);
  EXPECT_EQ(vtable->SaveCostingOverrideSettings(), S_OK);
  EXPECT_EQ(vtable->ResetAll(), S_OK);
}

// The part hands out one new object per read; one told of a replaced body starts from that body's set.
TEST_F(auTemplateOverridesTest, TheCostingPartHandsItOutAndTellsItOfAReplacedBody) {
  FakeBody* block = engine.Add(u"Block", 1);
  engine.configuration->active = block;
  Open();
  CComVariant again = Call(part, u"TemplateOverrides");
  ASSERT_EQ(again.vt, VT_DISPATCH);
  // Both objects are alive at this point, so differing addresses prove that they are two objects.
  EXPECT_NE(again.pdispVal, overrides.p);
  // Each of the two reads had an option set made for its own object.
  EXPECT_EQ(engine.made, 2);
  // The last object made is the one the part keeps and tells.
  CComVariant changed = Call(part, u"SetCostingMethod", CComVariant(u"Block"), CComVariant(1));
  ASSERT_EQ(changed.vt, VT_DISPATCH);
  Call(again.pdispVal, u"ApplyOverrides");
  EXPECT_TRUE(engine.applied.empty()) << "applied to the new body, not to the part";
  // From here the calls go to the first object, which outlived the part's close: its apply and
  // save must do nothing.
  engine.Close();
  Call(overrides, u"ApplyOverrides");
  Call(overrides, u"SaveCostingOverrideSettings");
  EXPECT_TRUE(engine.saved.empty());
  // An exact 0 also shows that the property still answers, since an empty result would have come
  // back from Number as NaN.
  EXPECT_EQ(Number(u"CustomBendCost"), 0.0) << "its own set outlives the part";
}

}  // namespace template_overrides_test
