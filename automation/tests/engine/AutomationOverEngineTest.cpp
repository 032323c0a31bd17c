// The costing part, body and analysis objects over the real engine: the samples opened in the host
// stand-in, taken up and costed by the bridge's engine, then read and changed as a script does; objects kept
// past a body's replacement or the document's close answer neutrally (the sanitizer build runs these).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineWorld.h"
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
#include "mvcSurfaceAreaDataInterface.h"

#include "com/Dispatch.h"
#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/mfc/ModalRunner.h"

namespace {

using namespace Weldment;
using automation_engine::World;

template <class... V>
CComVariant Call(IDispatch* target, const char16_t* name, const V&... args) {
  CComVariant result;
  const VARIANT list[sizeof...(V) + 1] = {args..., VARIANT{}};
  com::DispatchInvoke(target, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, list, sizeof...(V), &result);
  return result;
}

CComPtr<IDispatch> Object(const CComVariant& value) {
  return value.vt == VT_DISPATCH ? CComPtr<IDispatch>(value.pdispVal) : CComPtr<IDispatch>();
}

CString TextOf(const CComVariant& value) { return value.vt == VT_BSTR && value.bstrVal ? CString(value.bstrVal) : CString(); }

TEST(auCostingPartOverEngine, TheMachinedBlockReadsAsTheEngineCostsIt) {
  World world;
  ASSERT_TRUE(world.templatesWritten);
  PartInterface* engine = world.OpenAndCost("machined-block.mrvprt");
  ASSERT_NE(engine, nullptr);
  auto* body = dynamic_cast<MachiningBodyInterface*>(engine->GetConfiguration(-1)->GetBodies().front());
  ASSERT_NE(body, nullptr);
  CComPtr<IDispatch> part;
  part.Attach(mrvCreateCostingPart(engine));
  EXPECT_EQ(Call(part, u"GetBodyCount").lVal, 1);
  CComPtr<IDispatch> analysis = Object(Call(part, u"GetCostAnalysis"));
  ASSERT_NE(analysis, nullptr);
  const double total = body->GetTotalCost(false, nullptr);
  ASSERT_GT(total, 0.0);
  EXPECT_EQ(Call(analysis, u"CostingType").lVal, 0);  // a part of one machined body
  // The engine's total is what the pane shows, markup included: charged as it stands, manufactured for
  // material and manufacturing. The setups sit inside manufacturing: the setup cost is their share, the
  // figure the costing tree's "Setup Costs" row sums (the setup groups' setups and handling).
  ASSERT_TRUE(body->IsMarkUpApplied());
  EXPECT_DOUBLE_EQ(Call(analysis, u"GetTotalCostToCharge").dblVal, total);
  EXPECT_DOUBLE_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal, total - body->GetMarkUpCost());
  EXPECT_DOUBLE_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal,
                   body->GetMaterialCost() + body->GetManufacturingCost());
  EXPECT_NEAR(Call(analysis, u"GetSetupCost").dblVal, 0.20, 0.005);
  EXPECT_DOUBLE_EQ(Call(analysis, u"GetSetupCost").dblVal, body->GetCostBreakdownValues(2).first);
  EXPECT_DOUBLE_EQ(Call(analysis, u"MarkUpPercent").dblVal, body->GetMarkUpPercent() * 100.0);
  std::unique_ptr<mvmTemplateInfo> info = body->GetMachiningTemplate()->GetTemplateInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(TextOf(Call(analysis, u"CurrencyCode")), info->currency_code);
  EXPECT_EQ(TextOf(Call(analysis, u"CurrencySeparator")), CString(info->delimiter != 0 ? u"," : u"."));
  const long units = body->GetMachiningTemplate()->GetUnits() == 0 ? 1 : 0;
  for (const char16_t* name : {u"UnitSystem", u"LengthUnit", u"MassUnit"}) EXPECT_EQ(Call(analysis, name).lVal, units);
  EXPECT_EQ(TextOf(Call(analysis, u"CostingTemplateName")), body->GetMachiningTemplate()->GetTemplatePath());

  CComPtr<IDispatch> costingBody = Object(Call(part, u"ActiveBody"));
  ASSERT_NE(costingBody, nullptr);
  EXPECT_EQ(TextOf(Call(costingBody, u"GetName")), body->GetName());
  EXPECT_EQ(Call(costingBody, u"BodyStatus").lVal, 1);
  // A custom cost replaces the calculation and is taken back.
  Call(costingBody, u"AssignCustomCost", CComVariant(0.0));
  EXPECT_EQ(Call(costingBody, u"GetBodyType").lVal, 2);
  EXPECT_EQ(Call(costingBody, u"BodyStatus").lVal, 3);
  Call(costingBody, u"AssignCustomCost", CComVariant(-1.0));
  EXPECT_EQ(Call(costingBody, u"GetBodyType").lVal, 1);
  EXPECT_DOUBLE_EQ(body->GetTotalCost(false, nullptr), total);

  world.Close();
  EXPECT_EQ(Call(part, u"GetBodyCount").lVal, 0);
  EXPECT_EQ(Call(costingBody, u"GetBodyType").lVal, 4);
  EXPECT_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal, -1.0);
  EXPECT_TRUE(TextOf(Call(analysis, u"CurrencyCode")).IsEmpty());
}

// A body read before any costing has no costs: each reads "not available" (-1, S_FALSE through the vtable),
// never a 0 a script would take for a price; once costed, the figures come.
TEST(auCostingBodyOverEngine, CostsBeforeAnyCostingAreNotAvailable) {
  World world;
  ASSERT_TRUE(world.templatesWritten);
  long errors = 0, warnings = 0;
  world.app->OpenDoc(CComBSTR(CString::FromUtf8(world.folder + "/machined-block.mrvprt")), 1, 0, CComBSTR(u""), &errors,
                     &warnings, &world.model);
  ASSERT_TRUE(world.model);
  world.addin.AddPart(world.model);
  world.addin.TaskpaneCreated();
  world.addin.PendingEventsDue();
  PartInterface* engine = world.project->GetCurrentPart();
  ASSERT_NE(engine, nullptr);
  BodyInterface* body = engine->GetConfiguration(-1)->GetBodies().front();
  ASSERT_FALSE(body->HasBeenCosted());
  CComPtr<IDispatch> part;
  part.Attach(mrvCreateCostingPart(engine));
  CComPtr<IDispatch> costingBody = Object(Call(part, u"ActiveBody"));
  ASSERT_NE(costingBody, nullptr);
  CComPtr<IDispatch> analysis = Object(Call(costingBody, u"GetCostAnalysis"));
  ASSERT_NE(analysis, nullptr);
  const char16_t* costs[] = {u"GetTotalCostToManufacture", u"GetManufacturingCost", u"GetSetupCost",
                             u"GetTotalCostToCharge", u"GetMaterialCost"};
  for (const char16_t* name : costs) EXPECT_EQ(Call(analysis, name).dblVal, -1.0) << CString(name).ToUtf8();
  CComPtr<ICostAnalysis> typed;
  ASSERT_EQ(analysis->QueryInterface(__uuidof(ICostAnalysis), reinterpret_cast<void**>(&typed)), S_OK);
  double value = 0.0;
  EXPECT_EQ(typed->GetTotalCostToCharge(&value), S_FALSE);

  world.project->SetDataLoaded(true);
  dynamic_cast<MachiningBodyInterface*>(body)->Update(true);
  ASSERT_TRUE(body->HasBeenCosted());
  for (const char16_t* name : costs) EXPECT_GE(Call(analysis, name).dblVal, 0.0) << CString(name).ToUtf8();
  EXPECT_EQ(typed->GetTotalCostToCharge(&value), S_OK);
  EXPECT_DOUBLE_EQ(value, body->GetTotalCost(false, nullptr));
}

// What the body could not price reaches a script as the engine words it: the shaft on block stock, which
// the samples' template holds for AISI 4140 without a price, has no material cost to read and says why.
TEST(auCostingBodyOverEngine, AStockRowWithoutAPriceIsANoticeAndNoMaterialCost) {
  World world;
  ASSERT_TRUE(world.templatesWritten);
  PartInterface* engine = world.OpenAndCost("turned-shaft.mrvprt", 1);
  ASSERT_NE(engine, nullptr);
  CComPtr<IDispatch> part;
  part.Attach(mrvCreateCostingPart(engine));
  CComPtr<IDispatch> costingBody = Object(Call(part, u"ActiveBody"));
  ASSERT_NE(costingBody, nullptr);
  CComVariant notices = Call(costingBody, u"GetPricingNotices");
  ASSERT_EQ(notices.vt, VT_ARRAY | VT_BSTR);
  ASSERT_EQ(notices.parray->rgsabound[0].cElements, 1u);
  BSTR first = static_cast<BSTR*>(notices.parray->pvData)[0];
  EXPECT_EQ(CString(first), CString(u"material not priced: the template has no price for a block of AISI 4140"));
  CComPtr<IDispatch> analysis = Object(Call(costingBody, u"GetCostAnalysis"));
  EXPECT_EQ(Call(analysis, u"GetMaterialCost").dblVal, -1.0);
  EXPECT_GT(Call(analysis, u"GetTotalCostToCharge").dblVal, 0.0) << "the rest is priced";

  // On its own cylinder stock everything is priced: an empty list, and S_OK through the vtable.
  auto* shaft = dynamic_cast<MachiningBodyInterface*>(engine->GetConfiguration(-1)->GetBodies().front());
  shaft->SetStockType(3);
  shaft->Update(true);
  notices = Call(costingBody, u"GetPricingNotices");
  ASSERT_EQ(notices.vt, VT_ARRAY | VT_BSTR);
  EXPECT_EQ(notices.parray->rgsabound[0].cElements, 0u);
  CComPtr<ICostBody> typed;
  ASSERT_EQ(costingBody->QueryInterface(__uuidof(ICostBody), reinterpret_cast<void**>(&typed)), S_OK);
  CComVariant list;
  EXPECT_EQ(typed->GetPricingNotices(&list), S_OK);
  EXPECT_GT(Call(analysis, u"GetMaterialCost").dblVal, 0.0);
}

// A template the body does not take is refused with the reason, and the body keeps its own: a script that
// went on would cost on the template it did not ask for.
TEST(auCostingBodyOverEngine, ARefusedTemplateIsAnErrorWithTheReason) {
  World world;
  ASSERT_TRUE(world.templatesWritten);
  PartInterface* engine = world.OpenAndCost("machined-block.mrvprt");
  ASSERT_NE(engine, nullptr);
  BodyInterface* body = engine->GetConfiguration(-1)->GetBodies().front();
  const CString kept = body->GetTemplatePath();
  CComPtr<IDispatch> part;
  part.Attach(mrvCreateCostingPart(engine));
  CComPtr<IDispatch> costingBody = Object(Call(part, u"ActiveBody"));
  ASSERT_NE(costingBody, nullptr);
  struct Case {
    std::string path;
    const char16_t* reason;
  } cases[] = {{world.folder + "/samples.mrvcts", u"it is not a machining template (.mrvctm)"},
               {world.folder + "/elsewhere/other.mrvctm", u"there is no such file"},
               {world.folder + "/outside/samples.mrvctm", u"it is not in a template folder the costing knows"}};
  // A copy of the samples' template in a folder the template folders do not list.
  std::filesystem::create_directories(world.folder + "/outside");
  std::filesystem::copy_file(world.folder + "/samples.mrvctm", world.folder + "/outside/samples.mrvctm");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const CComVariant argument(CString::FromUtf8(c.path).GetString());
    CComVariant result;
    EXCEPINFO excep{};
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(u"CreateCostAnalysis");
    ASSERT_EQ(costingBody->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    VARIANT arguments[1] = {argument};
    DISPPARAMS params{arguments, nullptr, 1, 0};
    EXPECT_EQ(costingBody->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, &result, &excep, nullptr),
              DISP_E_EXCEPTION);
    ASSERT_NE(excep.bstrDescription, nullptr);
    EXPECT_GE(CString(excep.bstrDescription).Find(c.reason), 0) << CString(excep.bstrDescription).ToUtf8();
    SysFreeString(excep.bstrDescription);
    SysFreeString(excep.bstrSource);
    SysFreeString(excep.bstrHelpFile);
    CComPtr<ICostBody> typed;
    ASSERT_EQ(costingBody->QueryInterface(__uuidof(ICostBody), reinterpret_cast<void**>(&typed)), S_OK);
    CComPtr<ICostAnalysis> analysis;
    EXPECT_EQ(typed->CreateCostAnalysis(CComBSTR(CString::FromUtf8(c.path).GetString()), &analysis), E_INVALIDARG);
    EXPECT_EQ(analysis, nullptr);
    EXPECT_EQ(body->GetTemplatePath(), kept);
  }
}

// The separator and the unit codes follow the template's delimiter and unit settings.
TEST(auCostingPartOverEngine, TheSeparatorAndUnitsFollowTheTemplate) {
  const struct {
    int32_t delimiter;
    int32_t units;
    const char16_t* separator;
    long unitCode;
  } cases[] = {{0, 0, u".", 1}, {1, 1, u",", 0}};
  for (const auto& each : cases) {
    World world(each.delimiter, each.units);
    ASSERT_TRUE(world.templatesWritten);
    PartInterface* engine = world.OpenAndCost("machined-block.mrvprt");
    ASSERT_NE(engine, nullptr);
    CComPtr<IDispatch> part;
    part.Attach(mrvCreateCostingPart(engine));
    CComPtr<IDispatch> analysis = Object(Call(part, u"GetCostAnalysis"));
    EXPECT_EQ(TextOf(Call(analysis, u"CurrencySeparator")), CString(each.separator)) << each.delimiter;
    for (const char16_t* name : {u"UnitSystem", u"LengthUnit", u"MassUnit"})
      EXPECT_EQ(Call(analysis, name).lVal, each.unitCode) << each.units;
  }
}

TEST(auCostingPartOverEngine, TheWeldedFramesBodiesAreActivatedIncludedAndReplaced) {
  World world;
  ASSERT_TRUE(world.templatesWritten);
  PartInterface* engine = world.OpenAndCost("welded-frame.mrvprt");
  ASSERT_NE(engine, nullptr);
  ConfigInterface* configuration = engine->GetConfiguration(-1);
  std::vector<BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
  ASSERT_EQ(bodies.size(), 2u);
  CComPtr<IDispatch> part;
  part.Attach(mrvCreateCostingPart(engine));
  CComVariant listed = Call(part, u"GetBodies");
  ASSERT_EQ(listed.vt, VT_ARRAY | VT_DISPATCH);
  IDispatch** elements = nullptr;
  ASSERT_EQ(SafeArrayAccessData(listed.parray, reinterpret_cast<void**>(&elements)), S_OK);
  for (size_t i = 0; i < bodies.size(); ++i) EXPECT_EQ(TextOf(Call(elements[i], u"GetName")), bodies[i]->GetName());
  SafeArrayUnaccessData(listed.parray);

  // The part's total holds its members' markups (it has none of its own): charged as it stands,
  // manufactured for what is left without them.
  {
    CComPtr<IDispatch> analysis = Object(Call(part, u"GetCostAnalysis"));
    ASSERT_NE(analysis, nullptr);
    ASSERT_FALSE(configuration->IsMarkUpApplied());
    double markups = 0.0;
    for (BodyInterface* body : bodies)
      if (body->IsMarkUpApplied()) markups += body->GetMarkUpCost() * body->GetBodyCount();
    EXPECT_GT(markups, 0.0);
    const double total = configuration->GetTotalCost(false, nullptr);
    EXPECT_DOUBLE_EQ(Call(analysis, u"GetTotalCostToCharge").dblVal, total);
    EXPECT_DOUBLE_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal, total - markups);
  }

  CComQIPtr<ICostPart> costPart(part);
  const CString second = bodies[1]->GetName();
  long status = -1;
  CComPtr<ICostBody> activated;
  EXPECT_EQ(costPart->ActivateBody(CComBSTR(second), &status, &activated), S_OK);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(engine->GetActiveBody(), bodies[1]);
  for (const char16_t* name : {u"", u"No such body"}) {
    CComPtr<ICostBody> none;
    EXPECT_EQ(costPart->ActivateBody(CComBSTR(name), &status, &none), S_OK);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(none, nullptr);
  }
  EXPECT_EQ(engine->GetActiveBody(), bodies[1]);

  // A body that is not the active one takes no setting.
  CComPtr<IDispatch> inactive;
  {
    CComVariant again = Call(part, u"GetBodies");
    LONG index = 0;
    SafeArrayGetElement(again.parray, &index, &inactive.p);
  }
  ASSERT_NE(inactive, nullptr);
  CComPtr<IDispatch> inactiveAnalysis = Object(Call(inactive, u"GetCostAnalysis"));
  const int32_t quantity = bodies[0]->GetTotalQuantity();
  CComVariant more(quantity + 7);
  com::DispatchInvoke(inactiveAnalysis, u"TotalQuantity", DISPATCH_PROPERTYPUT, &more, 1, nullptr);
  EXPECT_EQ(bodies[0]->GetTotalQuantity(), quantity);

  EXPECT_EQ(Call(part, u"IncludeBody", CComVariant(second.GetString()), CComVariant(false)).lVal, 1);
  EXPECT_EQ(Call(part, u"IncludeBody", CComVariant(bodies[0]->GetName().GetString()), CComVariant(false)).lVal, 0);
  EXPECT_TRUE(bodies[0]->IsExcluded());
  EXPECT_EQ(Call(part, u"IncludeBody", CComVariant(bodies[0]->GetName().GetString()), CComVariant(true)).lVal, 0);
  EXPECT_FALSE(bodies[0]->IsExcluded());

  // Another costing method for the first body: the objects on the body it replaced find nothing.
  const CString first = bodies[0]->GetName();
  const int32_t category = bodies[0]->GetBodyCategory();
  const long method = category == 0 ? 1 : 3;
  CComPtr<IDispatch> old;
  {
    CComVariant again = Call(part, u"GetBodies");
    LONG index = 0;
    SafeArrayGetElement(again.parray, &index, &old.p);
  }
  CComPtr<IDispatch> oldAnalysis = Object(Call(old, u"GetCostAnalysis"));
  CComPtr<IDispatch> changed =
      Object(Call(part, u"SetCostingMethod", CComVariant(first.GetString()), CComVariant(static_cast<int>(method))));
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(Call(part, u"GetCostingMethod", CComVariant(first.GetString())).lVal, method);
  EXPECT_EQ(Call(old, u"GetBodyType").lVal, 4);
  EXPECT_EQ(Call(oldAnalysis, u"GetTotalCostToManufacture").dblVal, -1.0);
  EXPECT_EQ(TextOf(Call(changed, u"GetName")), first);
  // One code per body; the bodies are costed only when every code is 0.
  CComVariant codes;
  const HRESULT costed = costPart->CostBodies(&codes);
  ASSERT_EQ(codes.vt, VT_ARRAY | VT_INT);
  int* values = nullptr;
  ASSERT_EQ(SafeArrayAccessData(codes.parray, reinterpret_cast<void**>(&values)), S_OK);
  EXPECT_EQ(costed, values[0] == 0 && values[1] == 0 ? S_OK : S_FALSE);
  SafeArrayUnaccessData(codes.parray);
  world.Close();
  EXPECT_EQ(Call(changed, u"GetBodyType").lVal, 4);
  EXPECT_EQ(Call(part, u"GetBodies").vt, VT_EMPTY);
}

// The bracket as the pane costs it (5.90 a part on the samples' template): the sheet-metal analyses read
// the engine's figures in metres, square metres and kilograms, and answer neutrally once the document closed.
TEST(auSheetmetalCostAnalysisOverEngine, TheBracketReadsAsTheEngineCostsIt) {
  World world;
  ASSERT_TRUE(world.templatesWritten);
  PartInterface* engine = world.OpenAndCost("sheet-metal-bracket.mrvprt");
  ASSERT_NE(engine, nullptr);
  auto* body = dynamic_cast<SheetMetalBodyInterface*>(engine->GetConfiguration(-1)->GetBodies().front());
  ASSERT_NE(body, nullptr);
  mvcSurfaceAreaDataInterface* blank = body->GetSurfaceAreaData();
  ASSERT_NE(blank, nullptr);
  CComPtr<IDispatch> part;
  part.Attach(mrvCreateCostingPart(engine));
  CComPtr<IDispatch> costingBody;
  {
    CComVariant bodies = Call(part, u"GetBodies");
    ASSERT_EQ(bodies.vt, VT_ARRAY | VT_DISPATCH);
    LONG index = 0;
    SafeArrayGetElement(bodies.parray, &index, &costingBody.p);
  }
  ASSERT_NE(costingBody, nullptr);
  CComPtr<IDispatch> analysis = Object(Call(costingBody, u"GetCostAnalysis"));
  ASSERT_NE(analysis, nullptr);
  EXPECT_EQ(Call(analysis, u"CostingType").lVal, 1);
  const double total = body->GetTotalCost(false, nullptr);
  EXPECT_NEAR(total, 5.90, 0.005);
  EXPECT_DOUBLE_EQ(Call(analysis, u"GetTotalCostToCharge").dblVal, total);
  EXPECT_DOUBLE_EQ(Call(analysis, u"GetTotalCostToManufacture").dblVal, total - body->GetMarkUpCost());
  EXPECT_DOUBLE_EQ(Call(analysis, u"GetMaterialCost").dblVal, body->GetMaterialCost());
  EXPECT_DOUBLE_EQ(Call(analysis, u"GetManufacturingCost").dblVal, body->GetManufacturingCost());
  EXPECT_EQ(Call(analysis, u"TotalQuantity").lVal, body->GetTotalQuantity());
  EXPECT_EQ(TextOf(Call(analysis, u"CurrencyCode")), CString(u"USD"));
  EXPECT_EQ(Call(analysis, u"UnitSystem").lVal, 0);
  EXPECT_EQ(TextOf(Call(analysis, u"CostingTemplateName")), CString::FromUtf8(world.folder + "/samples.mrvcts"));

  CComPtr<IDispatch> sheet = Object(Call(analysis, u"GetSpecificAnalysis"));
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(TextOf(Call(sheet, u"CurrentMaterialClass")), CString(u"Steel"));
  EXPECT_EQ(TextOf(Call(sheet, u"CurrentMaterial")), CString(u"Galvanised steel"));
  EXPECT_NEAR(Call(sheet, u"CurrentThickness").dblVal, 0.002, 1e-12);
  EXPECT_NEAR(Call(sheet, u"GetModelThickness").dblVal, 0.002, 1e-9);
  EXPECT_EQ(Call(sheet, u"BlankSizeType").lVal, blank->GetBlankSizeType());
  EXPECT_NEAR(Call(sheet, u"FinalAreaFromModel").dblVal, blank->GetBlankArea() / 1e6, 1e-12);
  // A millimetre template weighs in kilograms: the weight at the template's 3.00 a kilogram is the
  // material cost.
  const double weight = Call(sheet, u"Weight").dblVal;
  EXPECT_DOUBLE_EQ(weight, body->GetStockWeight(false, nullptr));
  EXPECT_DOUBLE_EQ(Call(sheet, u"MaterialCost").dblVal, 3.0);
  EXPECT_NEAR(weight * 3.0, body->GetMaterialCost(), 1e-9);
  EXPECT_EQ(Call(sheet, u"GetThicknessesCount", CComVariant(u"Steel"), CComVariant(u"Galvanised steel")).lVal, 1);

  world.Close();
  EXPECT_EQ(Call(sheet, u"BlankSizeType").lVal, -1);
  EXPECT_EQ(Call(sheet, u"Weight").dblVal, -1.0);
  EXPECT_EQ(Call(sheet, u"CurrentThickness").dblVal, -1.0);
  EXPECT_EQ(Call(sheet, u"GetMaterialClassesCount").lVal, -1);
  EXPECT_EQ(Call(analysis, u"GetTotalCostToCharge").dblVal, -1.0);
}

}  // namespace
