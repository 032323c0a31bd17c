// The analyses of cast, plastic, printed and structural bodies over the real engine: the cast housing,
// the plastic cover and the printed bracket costed on the samples' molding and additive templates as the
// pane's costing-method choice does, the welded frame's members on the samples' bar rows; each reached as a
// script does (costing part, body, cost analysis, specific analysis), read, changed, and the body's
// figures checked to move as the engine's own rules say.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "AdditiveSampleTemplate.h"
#include "BodyInterface.h"
#include "ConfigInterface.h"
#include "CostingAppBridgeInterface.h"
#include "EngineWorld.h"
#include "GeneralBodyInterface.h"
#include "MachinedSampleTemplate.h"
#include "MachiningTemplateInterface.h"
#include "MoldingSampleTemplate.h"
#include "MultibodySampleTemplate.h"
#include "PartInterface.h"
#include "ProcessFeatureInterface.h"
#include "SheetMetalSampleTemplate.h"
#include "TemplateManagerInterface.h"
#include "TestPartAddin.h"
#include "WeldmentPrjInterface.h"
#include "auCostingPart.h"
#include "auGeneralCostInterfaces.h"
#include "mvmBarFullInfo.h"

#include "com/Dispatch.h"
#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "ui/mfc/ModalRunner.h"

namespace generalengine {

namespace fs = std::filesystem;
using namespace Weldment;

constexpr long kTemplateFoldersPreference = 77;

// The user's session: the samples and the samples' templates in a folder of the test's own (the molding
// and additive templates beside it, outside the template folder), the host stand-in with the test add-in,
// the real bridge and its engine.
class FormedWorld {
 public:
  FormedWorld() {
    mrv::mfc::ModalRunner::Reset();
    std::string pattern = (fs::temp_directory_path() / "automation-general-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    fs::create_directory(folder + "/templates");
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const fs::path samples = fs::path(source ? source : ".") / "resources/samples";
    std::error_code error;
    for (const char* file : {"cast-housing.mrvprt", "plastic-cover.mrvprt", "printed-bracket.mrvprt", "welded-frame.mrvprt"})
      fs::copy_file(samples / file, fs::path(folder) / file, error);
    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder + "/templates"));
    addin.host = app;
    addin.majorVersion = automation_engine::NextRegistryVersion();
    bridge = mrvCreateCostingAppBridge(&addin);
    if (!bridge) return;
    CComVariant colours, option;
    bridge->RefreshHostSettings(&colours, option);
    TemplateManagerInterface& manager = *bridge->GetTemplateManager();
    const std::string templates = folder + "/templates";
    molding = CString::FromUtf8(folder + "/samples-molding.mrvctm");
    additive = CString::FromUtf8(folder + "/samples-additive.mrvctm");
    templatesWritten =
        machinedsample::WriteSampleTemplate(manager, CString::FromUtf8(templates + "/samples.mrvctm")) &&
        sheetmetalsample::WriteSampleTemplate(manager, CString::FromUtf8(templates + "/samples.mrvcts")) &&
        multibodysample::WriteSampleTemplate(manager, CString::FromUtf8(templates + "/samples.mrvctc"), u"samples.mrvcts",
                                             u"samples.mrvctm") &&
        moldingsample::WriteSampleTemplate(manager, molding) && additivesample::WriteSampleTemplate(manager, additive) &&
        AddBarRows(manager, CString::FromUtf8(templates + "/samples.mrvctm"));
    addin.TaskpaneShown();
    project = bridge->GetEngine();
  }

  ~FormedWorld() {
    project.reset();
    if (app) app->CloseAll();
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.active.Release();
    if (bridge) mrvDestroyCostingAppBridge(bridge);
    app.Release();
    mrv::mfc::ModalRunner::Reset();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // Beside the members' square tube by length: the same tube in 6 m bars, and a round tube whose size the
  // square tube does not have.
  static bool AddBarRows(TemplateManagerInterface& manager, const CString& path) {
    try {
      std::unique_ptr<TemplateInterface> opened = manager.OpenTemplateIfExists(1, path);
      auto* store = dynamic_cast<MachiningTemplateInterface*>(opened.get());
      if (!store) return false;
      std::unique_ptr<mvmBarFullInfo> tube;
      if (mvmReader<mvmBarFullInfo> rows = store->GetBars(0, 0, u"", u"", u"", u"", 0))
        while (std::unique_ptr<mvmBarFullInfo> row = rows->GetNext())
          if (row->shape == multibodysample::SampleRows::kBarShape) tube = std::move(row);
      if (!tube) return false;
      mvmBarFullInfo bars = *tube;
      bars.structural_stock_type = 2;
      bars.unitlength = 6.0;
      store->AddBar(bars);
      mvmBarFullInfo round = *tube;
      round.shape = u"Round tube";
      round.size = u"60 x 3";
      store->AddBar(round);
      store->Save();
      return true;
    } catch (const std::exception&) {
      return false;
    }
  }

  // The part opened and taken up by the engine, each body costed as the kind (0: as the model gives it).
  PartInterface* Open(const char* file, int32_t kind) {
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/" + file)), 1, 0, CComBSTR(u""), &errors, &warnings, &model);
    if (!model) return nullptr;
    addin.AddPart(model);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    PartInterface* part = project->GetCurrentPart();
    ConfigInterface* configuration = part ? part->GetConfiguration(-1) : nullptr;
    if (!configuration) return nullptr;
    project->SetDataLoaded(true);
    part->CreateCostingTree();
    if (configuration->GetWeldmentTemplate()) part->RecalculateAllBodies(model);
    if (kind == 0) {
      // Each body read from the model (a member takes its profile) and costed, as the cost-now button does.
      for (BodyInterface* body : configuration->GetBodies()) body->Update(true);
      configuration->Recalculate(true);
      return part;
    }
    // As the pane's costing-method choice and its cost-now button do; the plastic rows give no cycle, so the
    // user's cycle for the lot is entered.
    const std::list<BodyInterface*> bodies(configuration->GetBodies().begin(), configuration->GetBodies().end());
    for (BodyInterface* body : bodies) {
      auto* formed = dynamic_cast<GeneralBodyInterface*>(configuration->ChangeBodyType(body, kind));
      if (!formed || !formed->SetTemplate(kind == 6 ? additive : molding, false) || !formed->IsTemplateAccepted())
        return nullptr;
      formed->Update(true);
      if (kind == 4) {
        MoldedData data = formed->GetMoldedData();
        data.calculationMethod = 1;
        data.cycleTime = moldingsample::SampleRows::kPlasticShotSeconds * formed->GetLotSize() / 3600.0;
        formed->SetMoldedData(data);
      }
      formed->Recalculate(true);
    }
    return part;
  }

  std::string folder;
  CString molding, additive;
  CComPtr<Morvhost::HostApplication> app;
  parttest::TestPartAddin addin;
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  CComPtr<Morvhost::IModelDocument> model;
  bool templatesWritten = false;
};

template <class... V>
CComVariant Call(IDispatch* target, const char16_t* name, const V&... args) {
  CComVariant result;
  const VARIANT list[sizeof...(V) + 1] = {args..., VARIANT{}};
  com::DispatchInvoke(target, name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, list, sizeof...(V), &result);
  return result;
}

void Put(IDispatch* target, const char16_t* name, const CComVariant& value) {
  com::DispatchInvoke(target, name, DISPATCH_PROPERTYPUT, &value, 1, nullptr);
}

CComPtr<IDispatch> Object(const CComVariant& value) {
  return value.vt == VT_DISPATCH ? CComPtr<IDispatch>(value.pdispVal) : CComPtr<IDispatch>();
}

CString TextOf(const CComVariant& value) { return value.vt == VT_BSTR && value.bstrVal ? CString(value.bstrVal) : CString(); }

// The specific analysis of body `index` of the part, reached as a script does.
CComPtr<IDispatch> SpecificOf(IDispatch* part, LONG index) {
  CComVariant bodies = Call(part, u"GetBodies");
  if (bodies.vt != (VT_ARRAY | VT_DISPATCH)) return {};
  CComPtr<IDispatch> body;
  SafeArrayGetElement(bodies.parray, &index, &body.p);
  CComPtr<IDispatch> analysis = body ? Object(Call(body, u"GetCostAnalysis")) : CComPtr<IDispatch>();
  return analysis ? Object(Call(analysis, u"GetSpecificAnalysis")) : CComPtr<IDispatch>();
}

std::vector<CString> Texts(const CComVariant& list) {
  std::vector<CString> texts;
  if (list.vt != (VT_ARRAY | VT_BSTR)) return texts;
  BSTR* items = nullptr;
  if (SafeArrayAccessData(list.parray, reinterpret_cast<void**>(&items)) != S_OK) return texts;
  for (ULONG i = 0; i < list.parray->rgsabound[0].cElements; ++i) texts.emplace_back(items[i]);
  SafeArrayUnaccessData(list.parray);
  return texts;
}

struct Opened {
  PartInterface* engine = nullptr;
  GeneralBodyInterface* body = nullptr;
  CComPtr<IDispatch> part;
  CComPtr<IDispatch> analysis;
};

Opened OpenAs(FormedWorld& world, const char* file, int32_t kind) {
  Opened opened;
  opened.engine = world.Open(file, kind);
  if (!opened.engine) return opened;
  opened.body = dynamic_cast<GeneralBodyInterface*>(opened.engine->GetConfiguration(-1)->GetBodies().front());
  opened.part.Attach(mrvCreateCostingPart(opened.engine));
  opened.analysis = SpecificOf(opened.part, 0);
  return opened;
}

TEST(auCastingCostAnalysisOverEngine, TheCastHousingsSettingsRecostTheBody) {
  FormedWorld world;
  ASSERT_TRUE(world.templatesWritten);
  Opened cast = OpenAs(world, "cast-housing.mrvprt", 5);
  ASSERT_TRUE(cast.body && cast.analysis);
  EXPECT_NEAR(cast.body->GetTotalCost(false, nullptr), 21.49, 0.005);
  EXPECT_TRUE(CComQIPtr<ICostAnalysisCasting>(cast.analysis));
  const MoldedData before = cast.body->GetMoldedData();
  EXPECT_DOUBLE_EQ(Call(cast.analysis, u"CycleTime").dblVal, before.cycleTime);
  EXPECT_DOUBLE_EQ(Call(cast.analysis, u"MoldCost").dblVal, moldingsample::SampleRows::kCastingMoldCost);
  EXPECT_DOUBLE_EQ(Call(cast.analysis, u"PercentWasteMaterial").dblVal, moldingsample::SampleRows::kCastingScrapPercent);
  EXPECT_EQ(TextOf(Call(cast.analysis, u"CurrentMaterialClass")), CString(moldingsample::SampleRows::kCastingClass));
  EXPECT_EQ(TextOf(Call(cast.analysis, u"CurrentMaterial")), CString(moldingsample::SampleRows::kCastingMaterial));
  // The lists are those of cast materials only.
  const std::vector<CString> classes = Texts(Call(cast.analysis, u"GetMaterialClasses"));
  EXPECT_EQ(classes, std::vector<CString>{moldingsample::SampleRows::kCastingClass});
  EXPECT_EQ(Call(cast.analysis, u"GetMaterialClassesCount").lVal, 1);
  EXPECT_EQ(Texts(Call(cast.analysis, u"GetMaterials", CComVariant(moldingsample::SampleRows::kCastingClass))),
            std::vector<CString>{moldingsample::SampleRows::kCastingMaterial});

  // The waste buys more material: the engine prices the volume with its waste.
  const double material = cast.body->GetMaterialCost();
  Put(cast.analysis, u"PercentWasteMaterial", CComVariant(12.5));
  EXPECT_DOUBLE_EQ(cast.body->GetMoldedData().wasteFraction, 0.125);
  EXPECT_NEAR(cast.body->GetMaterialCost(), material * 1.125 / 1.05, 1e-9);
  Put(cast.analysis, u"PercentWasteMaterial", CComVariant(150.0));
  EXPECT_DOUBLE_EQ(cast.body->GetMoldedData().wasteFraction, 0.125);

  // The machine's share follows the lot's cycle; a cycle of 0 is taken, one below 0 is not.
  ProcessFeatureInterface* process = cast.body->GetProcessFeature();
  ASSERT_NE(process, nullptr);
  const double share = process->GetCost();
  ASSERT_GT(share, 0.0);
  Put(cast.analysis, u"CycleTime", CComVariant(before.cycleTime * 2.0));
  EXPECT_NEAR(process->GetCost(), share * 2.0, 1e-9);
  const double total = cast.body->GetTotalCost(false, nullptr);
  Put(cast.analysis, u"CycleTime", CComVariant(-1.0));
  EXPECT_DOUBLE_EQ(cast.body->GetMoldedData().cycleTime, before.cycleTime * 2.0);
  EXPECT_DOUBLE_EQ(cast.body->GetTotalCost(false, nullptr), total);
  Put(cast.analysis, u"CycleTime", CComVariant(0.0));
  EXPECT_EQ(cast.body->GetMoldedData().cycleTime, 0.0);
  EXPECT_LT(cast.body->GetTotalCost(false, nullptr), total);

  // A second analysis of the body sees the first one's change at once.
  CComPtr<IDispatch> second = SpecificOf(cast.part, 0);
  ASSERT_NE(second, nullptr);
  Put(cast.analysis, u"MoldCost", CComVariant(800.0));
  EXPECT_DOUBLE_EQ(Call(second, u"MoldCost").dblVal, 800.0);
  EXPECT_DOUBLE_EQ(cast.body->GetMoldCostPerPart(), 800.0 / cast.body->GetTotalQuantity());
}

TEST(auPlasticCostAnalysisOverEngine, ThePlasticCoversMethodGatesItsCycleAndWall) {
  FormedWorld world;
  ASSERT_TRUE(world.templatesWritten);
  Opened plastic = OpenAs(world, "plastic-cover.mrvprt", 4);
  ASSERT_TRUE(plastic.body && plastic.analysis);
  EXPECT_NEAR(plastic.body->GetTotalCost(false, nullptr), 24.30, 0.005);
  EXPECT_TRUE(CComQIPtr<ICostAnalysisPlastic>(plastic.analysis));
  // The template's mould style, and the cycle the user gave.
  const int32_t style = plastic.body->GetMoldedData().runnerSystem;
  ASSERT_TRUE(style == 1 || style == 2);
  EXPECT_EQ(Call(plastic.analysis, u"RunnerSystem").lVal, style - 1);
  EXPECT_EQ(Call(plastic.analysis, u"CalculationMethod").lVal, 1);
  EXPECT_DOUBLE_EQ(Call(plastic.analysis, u"CycleTime").dblVal, plastic.body->GetMoldedData().cycleTime);
  EXPECT_EQ(Call(plastic.analysis, u"MaxWallThickness").dblVal, 0.0);
  const double wall = plastic.body->GetMoldedData().wallThickness;
  Put(plastic.analysis, u"MaxWallThickness", CComVariant(0.004));
  EXPECT_DOUBLE_EQ(plastic.body->GetMoldedData().wallThickness, wall);

  // A longer given cycle costs more press time.
  ProcessFeatureInterface* process = plastic.body->GetProcessFeature();
  ASSERT_NE(process, nullptr);
  const double share = process->GetCost();
  Put(plastic.analysis, u"CycleTime", CComVariant(plastic.body->GetMoldedData().cycleTime * 3.0));
  EXPECT_NEAR(process->GetCost(), share * 3.0, 1e-9);

  Put(plastic.analysis, u"RunnerSystem", CComVariant(2 - style));
  EXPECT_EQ(plastic.body->GetMoldedData().runnerSystem, 3 - style);
  EXPECT_EQ(Call(plastic.analysis, u"RunnerSystem").lVal, 2 - style);
  Put(plastic.analysis, u"CalculationMethod", CComVariant(2));
  EXPECT_EQ(plastic.body->GetMoldedData().calculationMethod, 1);
  Put(plastic.analysis, u"CalculationMethod", CComVariant(0));
  EXPECT_EQ(plastic.body->GetMoldedData().calculationMethod, 0);
  EXPECT_EQ(Call(plastic.analysis, u"CycleTime").dblVal, 0.0);
  const double cycle = plastic.body->GetMoldedData().cycleTime;
  Put(plastic.analysis, u"CycleTime", CComVariant(1.0));
  EXPECT_DOUBLE_EQ(plastic.body->GetMoldedData().cycleTime, cycle);
  Put(plastic.analysis, u"MaxWallThickness", CComVariant(0.004));
  EXPECT_DOUBLE_EQ(plastic.body->GetMoldedData().wallThickness, 0.004);
  EXPECT_DOUBLE_EQ(Call(plastic.analysis, u"MaxWallThickness").dblVal, 0.004);
}

TEST(auAdditiveManufacturingCostAnalysisOverEngine, ThePrintedBracketsDirectionWallAndInfill) {
  FormedWorld world;
  ASSERT_TRUE(world.templatesWritten);
  Opened printed = OpenAs(world, "printed-bracket.mrvprt", 6);
  ASSERT_TRUE(printed.body && printed.analysis);
  EXPECT_NEAR(printed.body->GetTotalCost(false, nullptr), 37.12, 0.005);
  EXPECT_TRUE(CComQIPtr<ICostAnalysis3dPrinting>(printed.analysis));
  EXPECT_DOUBLE_EQ(Call(printed.analysis, u"PercentInfill").dblVal, additivesample::SampleRows::kInfillPercent);
  EXPECT_NEAR(Call(printed.analysis, u"WallThickness").dblVal, additivesample::SampleRows::kWallMm / 1000.0, 1e-12);

  // Built along x: the oriented size's height is the body's x extent.
  Put(printed.analysis, u"OrientationPlane", CComVariant(1));
  AdditiveData data = printed.body->GetAdditiveData();
  EXPECT_EQ(data.buildDirection.X(), 1.0);
  EXPECT_EQ(data.buildDirection.Y(), 0.0);
  EXPECT_EQ(data.buildDirection.Z(), 0.0);
  EXPECT_EQ(Call(printed.analysis, u"OrientationPlane").lVal, 1);
  EXPECT_NEAR(data.orientedSize.Z(), printed.body->GetBoundingBoxSize().X(), 1e-12);
  Put(printed.analysis, u"FlipDirection", CComVariant(true));
  EXPECT_EQ(printed.body->GetAdditiveData().buildDirection.X(), -1.0);
  EXPECT_EQ(Call(printed.analysis, u"OrientationPlane").lVal, -1);
  EXPECT_EQ(Call(printed.analysis, u"FlipDirection").boolVal, VARIANT_TRUE);
  Put(printed.analysis, u"FlipDirection", CComVariant(false));
  EXPECT_EQ(Call(printed.analysis, u"OrientationPlane").lVal, 1);
  Put(printed.analysis, u"OrientationPlane", CComVariant(3));
  EXPECT_EQ(Call(printed.analysis, u"OrientationPlane").lVal, 1);

  // More infill prints more of the inside: more material.
  const double volume = printed.body->GetPrintedVolume();
  const double material = printed.body->GetMaterialCost();
  Put(printed.analysis, u"PercentInfill", CComVariant(35.0));
  EXPECT_DOUBLE_EQ(printed.body->GetAdditiveData().infillFraction, 0.35);
  EXPECT_GT(printed.body->GetPrintedVolume(), volume);
  EXPECT_GT(printed.body->GetMaterialCost(), material);
  Put(printed.analysis, u"PercentInfill", CComVariant(101.0));
  EXPECT_DOUBLE_EQ(printed.body->GetAdditiveData().infillFraction, 0.35);

  // A thicker wall is measured again before the body is costed.
  const double infilled = printed.body->GetPrintedVolume();
  Put(printed.analysis, u"WallThickness", CComVariant(0.002));
  EXPECT_DOUBLE_EQ(printed.body->GetAdditiveData().wallThickness, 0.002);
  EXPECT_GT(printed.body->GetPrintedVolume(), infilled);
  Put(printed.analysis, u"WallThickness", CComVariant(-0.001));
  EXPECT_DOUBLE_EQ(printed.body->GetAdditiveData().wallThickness, 0.002);

  const double charged = printed.body->GetMaterialCost();
  Put(printed.analysis, u"StructuralMaterialCost", CComVariant(data.structuralMaterialCost + 2.0));
  EXPECT_NEAR(printed.body->GetMaterialCost(), charged + 2.0, 1e-9);
}

TEST(auStructuralCostAnalysisOverEngine, TheWeldedFramesMemberProfileMethodAndBars) {
  FormedWorld world;
  ASSERT_TRUE(world.templatesWritten);
  Opened frame = OpenAs(world, "welded-frame.mrvprt", 0);
  ASSERT_TRUE(frame.body && frame.analysis);
  EXPECT_TRUE(CComQIPtr<ICostAnalysisStructural>(frame.analysis));
  using Rows = multibodysample::SampleRows;
  EXPECT_EQ(TextOf(Call(frame.analysis, u"CurrentMaterial")), CString(Rows::kBarMaterial));
  EXPECT_EQ(Call(frame.analysis, u"CurrentCostMethodType").lVal, 1);
  // The profile the member starts from (the pane chooses one when it shows the member): none here.
  StockInfo record;
  CString standard, type, size;
  frame.body->GetStructuralData(record, standard, type, size);
  EXPECT_EQ(TextOf(Call(frame.analysis, u"CurrentProfileStandard")), record.standard);
  EXPECT_EQ(TextOf(Call(frame.analysis, u"CurrentProfileSize")), record.size);

  const auto profile = [&](const char16_t* standard, const char16_t* type, const char16_t* size) {
    return Call(frame.analysis, u"SetCurrentProfile", CComVariant(standard), CComVariant(type), CComVariant(size)).boolVal;
  };
  // Profiles the template's bars do not hold for the member's material change nothing.
  EXPECT_EQ(profile(Rows::kBarStandard, Rows::kBarShape, u""), VARIANT_FALSE);
  EXPECT_EQ(profile(Rows::kBarStandard, Rows::kBarShape, u"60 x 3"), VARIANT_FALSE);  // a round tube's size
  EXPECT_EQ(profile(u"DIN", Rows::kBarShape, Rows::kBarSize), VARIANT_FALSE);
  EXPECT_EQ(TextOf(Call(frame.analysis, u"CurrentProfileSize")), record.size);
  // Another letter case is the same profile; the member keeps the caller's.
  EXPECT_EQ(profile(u"iso", u"SQUARE TUBE", u"40 X 40 X 3"), VARIANT_TRUE);
  EXPECT_EQ(TextOf(Call(frame.analysis, u"CurrentProfileStandard")), CString(u"iso"));
  EXPECT_EQ(TextOf(Call(frame.analysis, u"CurrentProfileType")), CString(u"SQUARE TUBE"));
  EXPECT_EQ(TextOf(Call(frame.analysis, u"CurrentProfileSize")), CString(u"40 X 40 X 3"));
  EXPECT_EQ(profile(Rows::kBarStandard, u"Round tube", u"60 x 3"), VARIANT_TRUE);
  EXPECT_EQ(TextOf(Call(frame.analysis, u"CurrentProfileType")), CString(u"Round tube"));
  EXPECT_EQ(profile(Rows::kBarStandard, Rows::kBarShape, Rows::kBarSize), VARIANT_TRUE);

  // Cut from 6 m bars: the engine counts the bars and the scrap.
  for (int refused : {0, 3}) {
    Put(frame.analysis, u"CurrentCostMethodType", CComVariant(refused));
    EXPECT_EQ(Call(frame.analysis, u"CurrentCostMethodType").lVal, 1) << refused;
  }
  Put(frame.analysis, u"CurrentCostMethodType", CComVariant(2));
  Put(frame.analysis, u"CurrentStockUnitLength", CComVariant(6.0));
  frame.body->GetStructuralData(record, standard, type, size);
  EXPECT_EQ(record.costMethod, 2);
  EXPECT_EQ(record.stockLengthText, CString(u"6.00"));
  EXPECT_GE(record.stockBarCount, 1);
  EXPECT_NE(record.scrapText, CString());
  EXPECT_DOUBLE_EQ(Call(frame.analysis, u"CurrentStockUnitLength").dblVal, 6.0);
  for (double refused : {-5.0, 1e-9, 0.0}) {
    Put(frame.analysis, u"CurrentStockUnitLength", CComVariant(refused));
    EXPECT_DOUBLE_EQ(Call(frame.analysis, u"CurrentStockUnitLength").dblVal, 6.0) << refused;
  }
  Put(frame.analysis, u"CurrentStockUnitLength", CComVariant(250000.0));
  frame.body->GetStructuralData(record, standard, type, size);
  EXPECT_EQ(record.stockLengthText, CString(u"2.50E+5"));
  EXPECT_DOUBLE_EQ(Call(frame.analysis, u"CurrentStockUnitLength").dblVal, 250000.0);
  // A length the user typed with a decimal comma reads as meant.
  record.stockLengthText = u"6,5";
  record.stockLength = 0.0;
  frame.body->SetStructuralData(record);
  EXPECT_DOUBLE_EQ(Call(frame.analysis, u"CurrentStockUnitLength").dblVal, 6.5);
}

// A user who writes numbers with a decimal comma sees every stock length of the member so, as the
// template's bar lengths show: the length a script puts is written the same way and reads back as put.
TEST(auStructuralCostAnalysisOverEngine, AStockLengthIsWrittenWithTheUsersDecimalSeparator) {
  FormedWorld world;
  ASSERT_TRUE(world.templatesWritten);
  Opened frame = OpenAs(world, "welded-frame.mrvprt", 0);
  ASSERT_TRUE(frame.body && frame.analysis);
  const std::shared_ptr<UnitSystemInterface> units = world.bridge->GetUnitSystem();
  ASSERT_TRUE(units);
  units->SetDecimalSeparator(u",");
  Put(frame.analysis, u"CurrentCostMethodType", CComVariant(2));
  Put(frame.analysis, u"CurrentStockUnitLength", CComVariant(6.5));
  StockInfo record;
  CString standard, type, size;
  frame.body->GetStructuralData(record, standard, type, size);
  EXPECT_EQ(record.stockLengthText, CString(u"6,50"));
  EXPECT_EQ(record.stockLength, 6.5);
  EXPECT_DOUBLE_EQ(Call(frame.analysis, u"CurrentStockUnitLength").dblVal, 6.5);
  units->SetDecimalSeparator(u".");
}

}  // namespace generalengine
