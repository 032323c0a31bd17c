// The machining analysis and the template overrides over the real engine: the machined block and the turned
// shaft opened in the host stand-in, taken up and costed by the bridge's engine, their stock, margins, blank
// size, material and shop rate read as a script does (the sample scripts change them through the host's
// pane), and the part's overrides applied to the body, taken back and saved as the defaults.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineWorld.h"
#include "CostingOptionsInterface.h"
#include "MachinedSampleTemplate.h"
#include "MachiningBodyInterface.h"
#include "MachiningTemplateInterface.h"
#include "MultibodySampleTemplate.h"
#include "PartInterface.h"
#include "SheetMetalBodyInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TemplateManagerInterface.h"
#include "TestPartAddin.h"
#include "WeldmentPrjInterface.h"
#include "auCostInterfaces.h"
#include "auCostingPart.h"
#include "auMachiningCostAnalysis.h"
#include "auTemplateOverrides.h"
#include "mvuRegistry.h"

#include "com/Dispatch.h"
#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/mfc/ModalRunner.h"

namespace machining_over_engine {

using namespace Weldment;
using automation_engine::World;

// Method and property-get flags go together, so one helper both calls methods and reads
// properties. The HRESULT is dropped, so callers judge an answer by its vt. Where the HRESULT
// itself matters, the tests go through the vtable interface instead.
template <class... V>
CComVariant Call(IDispatch* target, const char16_t* name, const V&... args) {
  CComVariant result;
  // The trailing empty VARIANT keeps the array from having zero length when there are no
  // arguments; the count passed below leaves it out. The elements are plain copies that own
  // nothing, so the caller's variants must outlive the call.
  const VARIANT list[sizeof...(V) + 1] = {args..., VARIANT{}};
  com::DispatchInvoke(target, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, list, sizeof...(V), &result);
  return result;
}

// The HRESULT is dropped here too: a put that is refused shows only when the value is read back.
void Put(IDispatch* target, const char16_t* name, const CComVariant& value) {
  com::DispatchInvoke(target, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

// Anything but an array of doubles gives an empty vector, which is why the tests assert the size
// before they index.
std::vector<double> Values(const CComVariant& list) {
  std::vector<double> values;
  if (list.vt != (VT_ARRAY | VT_R8)) return values;
  double* data = nullptr;
  SafeArrayAccessData(list.parray, reinterpret_cast<void**>(&data));
  // Takes the array as one-dimensional, with its length in the first bound. The values are copied
  // out before the unaccess, because the data pointer is good only while the array is locked.
  values.assign(data, data + list.parray->rgsabound[0].cElements);
  SafeArrayUnaccessData(list.parray);
  return values;
}

// The lower bound is 0, so the loop counter is also the element's index.
CComVariant Doubles(std::vector<double> values) {
  CComVariant list;
  SAFEARRAY* array = SafeArrayCreateVector(VT_R8, 0, static_cast<ULONG>(values.size()));
  for (LONG i = 0; i < static_cast<LONG>(values.size()); ++i) SafeArrayPutElement(array, &i, &values[i]);
  // Setting vt and parray by hand gives the array to the variant without a copy; the CComVariant
  // then destroys it, so it must not be destroyed here as well.
  list.vt = VT_ARRAY | VT_R8;
  list.parray = array;
  return list;
}

// A null BSTR is a valid empty string in COM, so it reads as empty text, as does any variant that
// is not a string.
CString TextOf(const CComVariant& value) { return value.vt == VT_BSTR && value.bstrVal ? CString(value.bstrVal) : CString(); }

// The part's costing object, and the machining analysis of its one body as a script reaches it.
struct Scripted {
  // Walks from the part to its active body, the body's cost analysis and the machining analysis. A
  // step that yields no object ends the walk and leaves the later pointers null, so tests assert
  // machining before using it. The body has to be activated first, since the walk starts from
  // ActiveBody.
  explicit Scripted(PartInterface* engine) {
    // Attach takes over the reference the maker returns; a plain assignment would add a second one
    // and leak the object.
    part.Attach(mrvCreateCostingPart(engine));
    CComVariant body = Call(part, u"ActiveBody");
    if (body.vt != VT_DISPATCH) return;
    CComVariant costing = Call(body.pdispVal, u"GetCostAnalysis");
    if (costing.vt != VT_DISPATCH) return;
    // The assignment adds a reference of its own, which keeps the object alive once the local
    // variant releases its one.
    analysis = costing.pdispVal;
    CComVariant specific = Call(analysis, u"GetSpecificAnalysis");
    if (specific.vt == VT_DISPATCH) machining = specific.pdispVal;
  }
  CComPtr<IDispatch> part, analysis, machining;
};

// Null when there is no engine, no configuration or no body, or when the first body is not a
// machining body. It takes the front body without checking that it is the only one.
MachiningBodyInterface* OnlyBody(PartInterface* engine) {
  ConfigInterface* configuration = engine ? engine->GetConfiguration(-1) : nullptr;
  return configuration && !configuration->GetBodies().empty()
             ? dynamic_cast<MachiningBodyInterface*>(configuration->GetBodies().front())
             : nullptr;
}

TEST(auMachiningCostAnalysisOverEngine, TheBlocksStockReadsAsTheEngineHoldsIt) {
  World world;
  ASSERT_TRUE(world.templatesWritten);
  PartInterface* engine = world.OpenAndCost("machined-block.mrvprt");
  MachiningBodyInterface* body = OnlyBody(engine);
  ASSERT_NE(body, nullptr);
  engine->ActivateBody(body, false);
  Scripted script(engine);
  ASSERT_NE(script.machining, nullptr);
  // The dual interface shows the HRESULT, so S_FALSE can be told from S_OK, which Call cannot do.
  CComQIPtr<ICostAnalysisMachining> vtable(script.machining);
  ASSERT_NE(vtable, nullptr);

  EXPECT_EQ(Call(script.machining, u"CurrentStockType").lVal, 1);
  EXPECT_EQ(Call(script.machining, u"GetMarginDimensionCount").lVal, 6);
  // Starts at 0 so that the -1 expected below proves the getter wrote its answer: a block has no
  // plate thickness.
  double thickness = 0.0;
  EXPECT_EQ(vtable->get_CurrentPlateThickness(&thickness), S_FALSE);
  EXPECT_EQ(thickness, -1.0);
  // The margins and sizes in metres of the block's millimetres.
  mvuVec3d minus, plus, size, extent;
  body->GetStockOffsetsMinus(&minus);
  body->GetStockOffsetsPlus(&plus);
  // Margins come in pairs by axis, minus before plus: index 0 is minus X, 1 is plus X and 5 is
  // plus Z.
  const std::vector<double> margins = Values(Call(script.machining, u"Margins"));
  ASSERT_EQ(margins.size(), 6u);
  EXPECT_NEAR(margins[0], minus.X() / 1000.0, 1e-12);
  EXPECT_NEAR(margins[1], plus.X() / 1000.0, 1e-12);
  EXPECT_NEAR(margins[5], plus.Z() / 1000.0, 1e-12);
  body->GetStockBodySize(&extent);
  const std::vector<double> minimum = Values(Call(script.machining, u"GetMinimumBlankSize"));
  ASSERT_EQ(minimum.size(), 3u);
  EXPECT_NEAR(minimum[0], extent.X() / 1000.0, 1e-12);

  // Without a task pane showing the body nothing a script puts reaches it (the sample scripts put through the
  // host's pane); the reads follow what the engine holds.
  const double before = body->GetTotalCost(false, nullptr);
  // Six different values, 1 to 6 mm, so that a put that did get through would show in the
  // comparison below.
  Put(script.machining, u"Margins", Doubles({0.001, 0.002, 0.003, 0.004, 0.005, 0.006}));
  Put(script.machining, u"ShopRateApplied", CComVariant(true));
  Put(script.machining, u"CurrentStockType", CComVariant(3));
  EXPECT_EQ(Values(Call(script.machining, u"Margins")), margins);
  EXPECT_FALSE(body->IsShopRateApplied());
  EXPECT_EQ(body->GetStockType(), 1);
  EXPECT_EQ(body->GetTotalCost(false, nullptr), before);

  // Material: the class and material the body holds, from the template's lists.
  const CString materialClass = TextOf(Call(script.machining, u"CurrentMaterialClass"));
  EXPECT_EQ(materialClass, body->GetMaterialClass());
  EXPECT_EQ(TextOf(Call(script.machining, u"CurrentMaterial")), body->GetMaterialName());
  EXPECT_GT(Call(script.machining, u"GetMaterialClassesCount").lVal, 0);
  CComVariant materials = Call(script.machining, u"GetMaterials", CComVariant(materialClass.GetString()));
  ASSERT_EQ(materials.vt, VT_ARRAY | VT_BSTR);
  BSTR* names = nullptr;
  SafeArrayAccessData(materials.parray, reinterpret_cast<void**>(&names));
  bool listed = false;
  // The names still belong to the array, so each is copied into a CString for the comparison and
  // none is freed here.
  for (ULONG i = 0; i < materials.parray->rgsabound[0].cElements; ++i) listed |= CString(names[i]) == body->GetMaterialName();
  SafeArrayUnaccessData(materials.parray);
  EXPECT_TRUE(listed);
  EXPECT_EQ(Call(script.machining, u"ShopRate").dblVal, body->GetShopRate());
  EXPECT_EQ(vtable->ResetShopRate(), S_FALSE) << "no custom rate is on";

  // Another stock, as the pane sets it: a plate has a thickness and no margins; its body fills three
  // minimum sizes, of which a count of 1 receives one.
  body->SetStockType(2);
  ASSERT_EQ(Call(script.machining, u"CurrentStockType").lVal, 2);
  EXPECT_EQ(Call(script.machining, u"Margins").vt, VT_EMPTY);
  EXPECT_EQ(Call(script.machining, u"GetBlankDimensionCount", CComVariant(2)).lVal, 3);
  EXPECT_NEAR(Call(script.machining, u"CurrentPlateThickness").dblVal, body->GetPlateThicknessValue() / 1000.0, 1e-12);
  // The -7 marks an untouched element. The array has room for one value, so a method that ignored
  // the count and wrote all three would run past its end.
  double one[1] = {-7.0};
  EXPECT_EQ(vtable->GetMinimumBlankSizeArray(1, one), S_FALSE);
  EXPECT_NE(one[0], -7.0);

  world.Close();
  // The script's objects are still held after the world is closed, and have to answer -1 instead
  // of reaching for the body.
  EXPECT_EQ(Call(script.machining, u"CurrentStockType").lVal, -1);
}

TEST(auMachiningCostAnalysisOverEngine, MarginsReadInMetresForBothTemplateUnits) {
  // Template units 1 millimetre, 0 inch: the same stored 5 reads 0.005 m, or 5 / 39.3701 m as the
  // engine converts inches.
  const std::pair<int32_t, double> cases[] = {{1, 0.001}, {0, 1.0 / 39.3701}};
  for (const auto& [units, metresPerUnit] : cases) {
    // A new world for each case, since the unit is given when the world is made.
    World world(0, units);
    ASSERT_TRUE(world.templatesWritten);
    PartInterface* engine = world.OpenAndCost("machined-block.mrvprt");
    MachiningBodyInterface* body = OnlyBody(engine);
    ASSERT_NE(body, nullptr);
    engine->ActivateBody(body, false);
    mvuVec3d five(5.0, 5.0, 5.0);
    // Set on the engine's body directly, because a put through the script object does not reach it
    // without a task pane.
    body->SetStockOffsetsMinus(&five);
    body->SetStockOffsetsPlus(&five);
    Scripted script(engine);
    ASSERT_NE(script.machining, nullptr);
    const std::vector<double> margins = Values(Call(script.machining, u"Margins"));
    ASSERT_EQ(margins.size(), 6u);
    // The tolerance is tight enough to tell the factors apart: 5 / 39.3701 is about 0.12699993 m,
    // while 5 * 0.0254 is 0.127 m, some 7e-8 away and far outside 1e-9.
    for (double margin : margins) EXPECT_NEAR(margin, 5.0 * metresPerUnit, 1e-9) << units;
  }
}

TEST(auMachiningCostAnalysisOverEngine, TheShaftOnACylinderReadsItsAllowances) {
  World world;
  ASSERT_TRUE(world.templatesWritten);
  PartInterface* engine = world.OpenAndCost("turned-shaft.mrvprt", 3);
  MachiningBodyInterface* body = OnlyBody(engine);
  ASSERT_NE(body, nullptr);
  engine->ActivateBody(body, false);
  Scripted script(engine);
  ASSERT_NE(script.machining, nullptr);
  EXPECT_EQ(Call(script.machining, u"CurrentStockType").lVal, 3);
  // A cylinder has three margins where a block has six, and two sizes, diameter then length, where
  // a block has three.
  EXPECT_EQ(Call(script.machining, u"GetMarginDimensionCount").lVal, 3);
  const std::vector<double> minimum = Values(Call(script.machining, u"GetMinimumBlankSize"));
  ASSERT_EQ(minimum.size(), 2u);
  EXPECT_NEAR(minimum[0], body->GetCylinderPartDiameter() / 1000.0, 1e-12);
  EXPECT_NEAR(minimum[1], body->GetCylinderPartLength() / 1000.0, 1e-12);
  const std::vector<double> blank = Values(Call(script.machining, u"BlankSize"));
  ASSERT_EQ(blank.size(), 2u);
  // The radial offset comes already doubled, so it is added once to the diameter: a 40 mm part
  // with 2 mm all round gives 40 + 4 = 44 mm, read as 0.044 m.
  EXPECT_NEAR(blank[0], (body->GetCylinderPartDiameter() + body->GetCylinderRadialOffsetTwice()) / 1000.0, 1e-9);
  EXPECT_NEAR(blank[1],
              (body->GetCylinderPartLength() + body->GetCylinderPlusLength() + body->GetCylinderMinusLength()) / 1000.0,
              1e-9);
  const std::vector<double> margins = Values(Call(script.machining, u"Margins"));
  ASSERT_EQ(margins.size(), 3u);
  EXPECT_NEAR(margins[0], body->GetCylinderRadialOffsetTwice() / 1000.0, 1e-12);
  CComQIPtr<ICostAnalysisMachining> vtable(script.machining);
  double six[6] = {}, three[3] = {};
  // The count has to match the stock: six is turned down for a cylinder, and three is filled.
  EXPECT_EQ(vtable->GetMarginsArray(6, six), S_FALSE) << "six values are a block's";
  EXPECT_EQ(vtable->GetMarginsArray(3, three), S_OK);
  EXPECT_EQ(three[0], margins[0]);
  // VARIANT_TRUE is -1, not 1, so the engine's flag is mapped to the COM constants before
  // comparing.
  EXPECT_EQ(Call(script.machining, u"SpecificSizeEnabled").boolVal,
            body->IsCylinderFixedLength() ? VARIANT_TRUE : VARIANT_FALSE);
}

TEST(auTemplateOverridesOverEngine, AppliedToTheBodyTakenBackAndSavedForItsCategory) {
  World world;
  ASSERT_TRUE(world.templatesWritten);
  PartInterface* engine = world.OpenAndCost("machined-block.mrvprt");
  MachiningBodyInterface* body = OnlyBody(engine);
  ASSERT_NE(body, nullptr);
  engine->ActivateBody(body, false);
  Scripted script(engine);
  CComVariant made = Call(script.part, u"TemplateOverrides");
  ASSERT_EQ(made.vt, VT_DISPATCH);
  CComPtr<IDispatch> overrides(made.pdispVal);

  // The user's own override on the body, then a script that changes another value and applies.
  Put(overrides, u"UseCustomLibraryFeatureCost", CComVariant(true));
  Put(overrides, u"CustomLibraryFeatureCost", CComVariant(4.5));
  Call(overrides, u"ApplyOverrides");
  CostingOptionsInterface* own = body->GetCostingOptions();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetUseCustomLibraryFeatureCost(), 1);
  EXPECT_EQ(own->GetCustomLibraryFeatureCost(), 4.5);
  // A second overrides object, made after the first was applied, starts from what the body holds.
  // That is why applying it with other values changed keeps the 4.5.
  CComVariant again = Call(script.part, u"TemplateOverrides");
  ASSERT_EQ(again.vt, VT_DISPATCH);
  EXPECT_EQ(Call(again.pdispVal, u"CustomLibraryFeatureCost").dblVal, 4.5);
  Put(again.pdispVal, u"VolumeFeatureCalculationType", CComVariant(1));
  Put(again.pdispVal, u"RoughingCostPerVolume", CComVariant(2e6));
  Call(again.pdispVal, u"ApplyOverrides");
  own = body->GetCostingOptions();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetCustomLibraryFeatureCost(), 4.5) << "the other override stays";
  EXPECT_EQ(own->GetVolumeFeatureCalculationType(), 1);
  // The script's rate is per cubic metre and the body's per cubic millimetre: 2e6 / 1e9 = 0.002.
  // The read through the script below converts back to 2e6.
  EXPECT_NEAR(own->GetCostPerVolume(1), 2e6 / 1e9, 1e-12) << "per cubic millimetre";
  EXPECT_NEAR(Call(again.pdispVal, u"RoughingCostPerVolume").dblVal, 2e6, 1e-6);

  // Saved as the defaults of the body's category: the machining section, not the sheet-metal one.
  const CString root = world.project->GetRegistryRoot() + u"Costing Options\\";
  Call(again.pdispVal, u"SaveCostingOverrideSettings");
  // The variable serves several reads, so the returned flag, not the number alone, shows that an
  // entry was found.
  int value = -1;
  EXPECT_TRUE(mvuReadRegistryDword(u"Cost Per Volume Removed", value, root + u"Machining Options"));
  // This is the calculation type of 1 put above, stored under another name.
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(mvuReadRegistryDword(u"Unit System", value, root + u"Unit System"));
  EXPECT_EQ(value, 1) << "the millimetres of the block's template";
  // Holds only as long as nothing else has written sheet-metal options under this root.
  EXPECT_FALSE(mvuReadRegistryDword(u"Library Feature Cost Check", value, root + u"SheetMetal Options"));

  // Taken back: the body follows the saved set again.
  Call(again.pdispVal, u"ResetAll");
  own = body->GetCostingOptions();
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->GetUseCustomLibraryFeatureCost(), 0);
  EXPECT_GT(body->GetTotalCost(false, nullptr), 0.0);
}

}  // namespace machining_over_engine
