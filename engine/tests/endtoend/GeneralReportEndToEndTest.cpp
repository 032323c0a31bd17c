// The general report of every kind of body it covers, end to end: the samples opened in the host stand-in
// with the test add-in, the real bridge making the engine, each costed as the user costs it (a machined
// block and a turned shaft on the samples' machining template, the welded frame's members on the
// multibody template, the housing cast, the cover molded and the bracket printed on the molding and
// additive templates), its baseline set, its quantity doubled and recosted; then its report written as a
// document and as a workbook from the shipped templates and read back against the body's own figures. The
// frame's members are also costed by hand from their end cuts, with and without the template's saw rows.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AdditiveSampleTemplate.h"
#include "BodyInterface.h"
#include "BodySnapshots.h"
#include "ConfigInterface.h"
#include "ConfigurationData.h"
#include "CostingAppBridgeInterface.h"
#include "GeneralBodyInterface.h"
#include "GeneralReport.h"
#include "MachinedSampleTemplate.h"
#include "MachiningBaselineInterface.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "MoldingSampleTemplate.h"
#include "MultibodySampleTemplate.h"
#include "PartInterface.h"
#include "SampleTemplateCopies.h"
#include "ProcessFeatureInterface.h"
#include "ReportFormat.h"
#include "ReportOptions.h"
#include "SheetMetalBaseline.h"
#include "SheetMetalBody.h"
#include "SheetMetalReport.h"
#include "SheetMetalSampleTemplate.h"
#include "TestPartAddin.h"
#include "WeldmentBody.h"
#include "WeldmentPrjInterface.h"
#include "mvcMaterialDataInterface.h"
#include "mvcMessageBox.h"
#include "mvmSetupGroup.h"

#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "office/Package.h"
#include "ui/mfc/CWnd.h"
#include "ui/mfc/ModalRunner.h"

namespace general_report_end_to_end_test {

namespace fs = std::filesystem;
using mrv::mfc::ModalRunner;

constexpr long kTemplateFoldersPreference = 77;
constexpr long kReportFolderPreference = 76;

const char* const kSamples[] = {"machined-block.mrvprt", "turned-shaft.mrvprt", "welded-frame.mrvprt",
                                "cast-housing.mrvprt",   "plastic-cover.mrvprt", "printed-bracket.mrvprt",
                                "sheet-metal-bracket.mrvprt"};

// The user's session: the samples and the shipped report templates copied into a folder of the test's own,
// the samples' templates written there, the host with the add-in and the bridge's engine.
class ReportWorld {
 public:
  ReportWorld() {
    ModalRunner::Reset();
    std::string pattern = (fs::temp_directory_path() / "general-report-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder = pattern;
    const char* source = std::getenv("MRV_SOURCE_DIR");
    const fs::path root = fs::path(source ? source : ".");
    std::error_code error;
    for (const char* file : kSamples) fs::copy_file(root / "resources/samples" / file, fs::path(folder) / file, error);
    fs::create_directories(folder + "/reports");
    fs::create_directories(folder + "/formed");
    for (const char* name : {"CostingReport_Machining.dot", "CostingReport_Machining.xlt", "CostingReport_SheetMetal.dot",
                             "CostingReport_SheetMetal.xlt"})
      mrv::office::Package::FromFolder(CString::FromUtf8((root / "resources/reports" / name).string()))
          .Write(CString::FromUtf8(folder + "/reports/" + name));

    app = Morvhost::HostApplication::Create();
    app->SetUserPreferenceText(kTemplateFoldersPreference, CString::FromUtf8(folder));
    addin.host = app;
    static int16_t version = 2300;
    addin.majorVersion = ++version;
    addin.FollowHostCommands();
    bridge = mrvCreateCostingAppBridge(&addin);
    if (!bridge) return;
    TemplateManagerInterface& manager = *bridge->GetTemplateManager();
    molding = CString::FromUtf8(folder + "/formed/samples-molding.mrvctm");
    additive = CString::FromUtf8(folder + "/formed/samples-additive.mrvctm");
    // The multibody template is made from the machining template beside it: it is written in each folder.
    templatesWritten =
        sampletemplates::WriteOrCopy("samples.mrvctm", folder + "/samples.mrvctm",
                                     [&](const CString& path) { return machinedsample::WriteSampleTemplate(manager, path); }) &&
        sampletemplates::WriteOrCopy("samples.mrvcts", folder + "/samples.mrvcts",
                                     [&](const CString& path) { return sheetmetalsample::WriteSampleTemplate(manager, path); }) &&
        multibodysample::WriteSampleTemplate(manager, CString::FromUtf8(folder + "/samples.mrvctc"), u"samples.mrvcts",
                                             u"samples.mrvctm") &&
        sampletemplates::WriteOrCopy("samples-molding.mrvctm", molding.ToUtf8(),
                                     [&](const CString& path) { return moldingsample::WriteSampleTemplate(manager, path); }) &&
        sampletemplates::WriteOrCopy("samples-additive.mrvctm", additive.ToUtf8(),
                                     [&](const CString& path) { return additivesample::WriteSampleTemplate(manager, path); });
    addin.TaskpaneShown();
    project = bridge->GetEngine();
  }
  ~ReportWorld() {
    project.reset();
    if (app) app->CloseAll();
    addin.sinks.clear();
    addin.partDocs.clear();
    addin.active.Release();
    model.Release();
    if (bridge) mrvDestroyCostingAppBridge(bridge);
    app.Release();
    ModalRunner::Reset();
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // The document opened and taken up by the engine, its bodies read as the pane's cost-now does.
  Weldment::ConfigInterface* Open(const char* file) {
    long errors = 0, warnings = 0;
    app->OpenDoc(CComBSTR(CString::FromUtf8(folder + "/" + file)), 1, 0, CComBSTR(u""), &errors, &warnings, &model);
    if (!model) return nullptr;
    addin.AddPart(model);
    addin.TaskpaneCreated();
    addin.PendingEventsDue();
    Weldment::PartInterface* part = project ? project->GetCurrentPart() : nullptr;
    Weldment::ConfigInterface* configuration = part ? part->GetCurrentConfiguration() : nullptr;
    if (!configuration) return nullptr;
    project->SetDataLoaded(true);
    part->CreateCostingTree();
    if (configuration->GetWeldmentTemplate()) part->RecalculateAllBodies(model);
    return configuration;
  }

  std::string folder;
  CComPtr<Morvhost::HostApplication> app;
  parttest::TestPartAddin addin;
  CostingAppBridgeInterface* bridge = nullptr;
  std::shared_ptr<WeldmentPrjInterface> project;
  CComPtr<Morvhost::IModelDocument> model;
  CString molding, additive;
  bool templatesWritten = false;
};

// The text nodes of a package part; empty when the file or the part is missing.
std::string PartText(const std::string& path, const std::string& part) {
  std::string xml;
  try {
    xml = mrv::office::Package::Read(CString::FromUtf8(path)).Get(part);
  } catch (const std::exception&) {
    return std::string();
  }
  std::string text;
  bool inTag = false;
  for (char ch : xml) {
    if (ch == '<') inTag = true;
    else if (ch == '>') inTag = false;
    else if (!inTag) text += ch;
  }
  return text;
}

std::string Fixed(double value, int decimals = 2) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

// A workbook keeps a plain number as a number cell: 24.30 reads back as 24.3, 18000.0 as 18000.
std::string AsWorkbookShowsIt(const std::string& figure) {
  if (!std::regex_match(figure, std::regex("-?[0-9]+\\.[0-9]+"))) return figure;
  std::string shown = figure;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// One sample as the user costs it and what its report must show beside its price.
struct ReportCase {
  const char* file;
  int32_t stockType;  // machined bodies: 1 block, 3 cylinder
  int32_t formedKind;  // 0 as the model's bodies come; 4 plastic, 5 casting, 6 printed
  int32_t bodyType;
  // The body's own figures in the texts the report prints them with.
  std::function<std::vector<std::string>(Weldment::MachiningBodyInterface&)> figures;
};

// The costed body the report is about: the first body of the document costed as the case says.
Weldment::MachiningBodyInterface* CostCase(ReportWorld& world, const ReportCase& c) {
  Weldment::ConfigInterface* configuration = world.Open(c.file);
  if (!configuration || configuration->GetBodies().empty()) return nullptr;
  Weldment::BodyInterface* body = *configuration->GetBodies().begin();
  if (c.formedKind != 0) {
    body = configuration->ChangeBodyType(body, c.formedKind);
    auto* formed = dynamic_cast<Weldment::GeneralBodyInterface*>(body);
    if (!formed || !formed->SetTemplate(c.formedKind == 6 ? world.additive : world.molding, false)) return nullptr;
    formed->Update(true);
    if (c.formedKind == 4) {
      Weldment::MoldedData data = formed->GetMoldedData();
      data.calculationMethod = 1;
      data.cycleTime = moldingsample::SampleRows::kPlasticShotSeconds * formed->GetLotSize() / 3600.0;
      formed->SetMoldedData(data);
    }
    formed->Recalculate(true);
  } else if (auto* member = dynamic_cast<Weldment::WeldmentBody*>(body)) {
    member->UpdateFromHost(true);
  } else if (auto* machined = dynamic_cast<Weldment::MachiningBody*>(body)) {
    machined->SetStockType(c.stockType);
    machined->Update(true);
  }
  return dynamic_cast<Weldment::MachiningBodyInterface*>(body);
}

std::vector<std::string> BlockFigures(Weldment::MachiningBodyInterface& body) {
  mvuVec3d size;
  static_cast<Weldment::MachiningBody&>(body).GetStockBoxSize(&size, false);
  return {"Block", "Block size", Fixed(size.X()) + " x " + Fixed(size.Y()) + " x " + Fixed(size.Z())};
}

std::vector<std::string> TurnedFigures(Weldment::MachiningBodyInterface& body) {
  auto& shaft = static_cast<Weldment::MachiningBody&>(body);
  const double diameter = shaft.GetCylinderPartDiameter() + shaft.GetCylinderRadialOffsetTwice();
  const double length = shaft.GetCylinderPartLength() + shaft.GetCylinderPlusLength() + shaft.GetCylinderMinusLength();
  return {"Cylinder", "Bar size (diameter x length)", Fixed(diameter) + " x " + Fixed(length)};
}

std::vector<std::string> MemberFigures(Weldment::MachiningBodyInterface& body) {
  Weldment::StockInfo stock;
  CString standard, type, size;
  dynamic_cast<Weldment::GeneralBodyInterface&>(body).GetStructuralData(stock, standard, type, size);
  return {"Structural member", "Profile",
          ((standard.IsEmpty() ? stock.standard : standard) + u"-" + (type.IsEmpty() ? stock.type : type) + u"-").ToUtf8()};
}

std::vector<std::string> CastFigures(Weldment::MachiningBodyInterface& body) {
  const Weldment::MoldedData data = dynamic_cast<Weldment::GeneralBodyInterface&>(body).GetMoldedData();
  return {"Casting", "Die casting", "Cycle time", Fixed(data.cycleTime * 3600.0, 1)};
}

std::vector<std::string> PlasticFigures(Weldment::MachiningBodyInterface& body) {
  const Weldment::MoldedData data = dynamic_cast<Weldment::GeneralBodyInterface&>(body).GetMoldedData();
  return {"Plastics", "Mold", "Cycle time", Fixed(data.cycleTime * 3600.0, 1)};
}

// The build box, printed beside the picture, is the document's alone.
std::vector<std::string> PrintedFigures(Weldment::MachiningBodyInterface& body) {
  const Weldment::AdditiveData data = dynamic_cast<Weldment::GeneralBodyInterface&>(body).GetAdditiveData();
  return {"3D printing", "Wall thickness", Fixed(body.ToTemplateLength(data.wallThickness))};
}

std::string BuildBoxText(Weldment::MachiningBodyInterface& body) {
  const mvuVec3d size = dynamic_cast<Weldment::GeneralBodyInterface&>(body).GetAdditiveData().orientedSize;
  return "Build box: " + Fixed(body.ToTemplateLength(size.X())) + " x " + Fixed(body.ToTemplateLength(size.Y())) +
         " x " + Fixed(body.ToTemplateLength(size.Z())) + " mm";
}

const ReportCase kCases[] = {
    {"machined-block.mrvprt", 1, 0, 1, BlockFigures},  {"turned-shaft.mrvprt", 3, 0, 1, TurnedFigures},
    {"welded-frame.mrvprt", 0, 0, 3, MemberFigures},   {"cast-housing.mrvprt", 0, 5, 5, CastFigures},
    {"plastic-cover.mrvprt", 0, 4, 4, PlasticFigures}, {"printed-bracket.mrvprt", 0, 6, 6, PrintedFigures},
};

// Each kind of body: costed, its baseline set, its quantity doubled and recosted; its document and its
// workbook show its price, its baseline's price, its process and its own stock figures, list its setup
// groups, and leave no placeholder; the templates are never written.
TEST(GeneralReport, EveryKindOfBodysDocumentAndWorkbookShowItsOwnFiguresBesideItsBaselines) {
  for (const ReportCase& c : kCases) {
    SCOPED_TRACE(c.file);
    ReportWorld world;
    ASSERT_TRUE(world.templatesWritten);
    Weldment::MachiningBodyInterface* body = CostCase(world, c);
    ASSERT_TRUE(body);
    ASSERT_EQ(body->GetBodyType(), c.bodyType);
    ASSERT_GT(body->GetTotalCost(false, nullptr), 0.0);
    // The mold's figure is its share of one part everywhere: the body's, and the part's, whose total is the
    // body's (the whole mold price is the molded setting only).
    const double wholeMold = c.bodyType == 4 || c.bodyType == 5
                                 ? dynamic_cast<Weldment::GeneralBodyInterface&>(*body).GetMoldedData().moldCost
                                 : 0.0;
    const double baselineMold = body->GetMoldCost();
    if (wholeMold > 0.0) {
      EXPECT_NEAR(baselineMold, wholeMold / body->GetTotalQuantity(), 1e-9);
      Weldment::ConfigInterface* part = body->GetConfiguration();
      ASSERT_TRUE(part);
      part->Recalculate(true);
      EXPECT_NEAR(part->GetMoldCost(), baselineMold, 1e-9);
      EXPECT_NEAR(part->GetTotalCost(false, nullptr), body->GetTotalCost(false, nullptr), 1e-6);
    }
    body->SetBaseline();
    Weldment::MachiningBaselineInterface* baseline = body->GetBaseline();
    ASSERT_TRUE(baseline);
    ASSERT_EQ(baseline->GetBodyType(), c.bodyType);
    const double baselineTotal = baseline->GetTotalCost();
    const int32_t baselineQuantity = baseline->GetTotalQuantity();
    body->SetTotalQuantity(body->GetTotalQuantity() * 2);
    body->Recalculate(false);
    const double total = body->GetTotalCost(false, nullptr);
    std::vector<std::string> shown = c.figures(*body);
    shown.push_back(Fixed(total));
    shown.push_back(Fixed(baselineTotal));
    shown.push_back(std::to_string(body->GetTotalQuantity()));
    shown.push_back(std::to_string(baselineQuantity));
    Weldment::SetupGroupList groups;
    body->GetSetupGroups(groups);

    Weldment::GeneralBodyReport report;
    report.Init(world.bridge->GetEngineResourceModule(), body);
    const std::string templates = world.folder + "/reports/";
    const std::string workbookTemplate = FileBytes(templates + "CostingReport_Machining.xlt");
    const std::string documentTemplate = FileBytes(templates + "CostingReport_Machining.dot");
    for (const bool word : {true, false}) {
      std::string said;
      ModalRunner::Expect([&](mrv::mfc::ModalContext& box) {
        if (auto* message = dynamic_cast<mvcMessageBox*>(CWnd::FromHandle(box.Window())))
          for (const CString& line : message->GetBodyLines()) said += line.ToUtf8() + " ";
        box.End(0);
      });
      const std::string output = world.folder + (word ? "/report.docx" : "/report.xlsx");
      ASSERT_TRUE(Weldment::GenerateGeneralReport(
          report, CString::FromUtf8(templates + (word ? "CostingReport_Machining.dot" : "CostingReport_Machining.xlt")),
          CString::FromUtf8(output), 0.0, true, word, true))
          << said;
      ModalRunner::Reset();
      const std::string text = word ? PartText(output, "word/document.xml")
                                    : PartText(output, "xl/sharedStrings.xml") + PartText(output, "xl/worksheets/sheet1.xml");
      ASSERT_FALSE(text.empty()) << output;
      const size_t left = text.find("&lt;");
      EXPECT_EQ(left, std::string::npos) << output << ": " << text.substr(left == std::string::npos ? 0 : left, 60);
      for (const std::string& figure : shown) {
        const std::string expected = word ? figure : AsWorkbookShowsIt(figure);
        EXPECT_NE(text.find(expected), std::string::npos) << output << " shows " << expected;
      }
      if (word && c.bodyType == 6) {
        EXPECT_NE(text.find(BuildBoxText(*body)), std::string::npos) << BuildBoxText(*body);
        // The support material's fixed cost has a caption of its own; "Material price" is only ever the
        // material's price per mass (one row in each column).
        for (size_t at = text.find("Material price"); at != std::string::npos; at = text.find("Material price", at + 1))
          EXPECT_NE(text.substr(at, 40).find("/kg"), std::string::npos) << text.substr(at, 40);
      }
      if (word && wholeMold > 0.0) {
        // The breakdown's mold row in both columns: the share of one part now (the quantity doubled halves it)
        // and in the baseline, never the whole mold price.
        // (The text runs cell into cell: the row's label, then its figure.)
        EXPECT_NE(text.find("Mold" + Fixed(body->GetMoldCost())), std::string::npos) << Fixed(body->GetMoldCost());
        EXPECT_NE(text.find("Mold" + Fixed(baselineMold)), std::string::npos) << Fixed(baselineMold);
        EXPECT_EQ(text.find("Mold" + Fixed(wholeMold)), std::string::npos) << "the whole mold " << Fixed(wholeMold);
      }
      if (word) {
        for (const Weldment::mvmSetupGroup* group : groups)
          EXPECT_NE(text.find(group->GetName().ToUtf8()), std::string::npos) << "the setup list names its group";
      }
    }
    EXPECT_EQ(FileBytes(templates + "CostingReport_Machining.xlt"), workbookTemplate);
    EXPECT_EQ(FileBytes(templates + "CostingReport_Machining.dot"), documentTemplate);
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
}

// The text a report file shows: the document's body, or the workbook's strings and cells.
std::string ReportText(const std::string& path) {
  if (path.size() > 5 && path.substr(path.size() - 5) == ".docx") return PartText(path, "word/document.xml");
  return PartText(path, "xl/sharedStrings.xml") + PartText(path, "xl/worksheets/sheet1.xml");
}

// Collects what the report's message boxes said.
struct SaidBoxes {
  SaidBoxes() {
    ModalRunner::Expect([this](mrv::mfc::ModalContext& box) {
      if (auto* message = dynamic_cast<mvcMessageBox*>(CWnd::FromHandle(box.Window())))
        for (const CString& line : message->GetBodyLines()) said += line.ToUtf8() + " ";
      said += "|";
      box.End(0);
    });
  }
  ~SaidBoxes() { ModalRunner::Reset(); }
  std::string said;
};

// The bracket as the user costs it on whole sheets with a nesting, its baseline set, its sheet priced by
// the user and costed again; then its report through the body's own commands: a document (detailed and quote) and a
// workbook from the shipped templates, the document updated beside the part and mailed; then the part
// saved, opened again and reported once more.
TEST(SheetMetalCostReport, TheBracketsDocumentAndWorkbookShowItsFiguresBesideItsBaseline) {
  ReportWorld world;
  ASSERT_TRUE(world.templatesWritten);
  Weldment::ConfigInterface* configuration = world.Open("sheet-metal-bracket.mrvprt");
  ASSERT_TRUE(configuration && !configuration->GetBodies().empty());
  auto* body = dynamic_cast<Weldment::SheetMetalBody*>(configuration->GetBodies().front());
  ASSERT_TRUE(body);
  body->SetSheetStock(2, 1.0, 0.5);
  ASSERT_TRUE(body->UpdateFromModel(true));
  ASSERT_GT(body->GetNestingResult().partsPerSheet, 0);
  body->SetBaseline();
  auto* baseline = dynamic_cast<Weldment::SheetMetalBaseline*>(body->GetSheetMetalBaseline());
  ASSERT_TRUE(baseline);
  const double baselineTotal = baseline->GetTotalCost();
  body->GetMaterialData()->SetUserMaterialCost(75.0);
  body->Recalculate(true);
  const double total = body->GetTotalCost(false, nullptr);
  ASSERT_GT(total, 0.0);
  ASSERT_NE(Fixed(total), Fixed(baselineTotal));

  world.app->SetUserPreferenceText(kReportFolderPreference, CString::FromUtf8(world.folder + "/reports"));
  Weldment::PartInterface* part = world.project->GetCurrentPart();
  Weldment::ReportOptions* options = part->GetReportOptions();
  ASSERT_TRUE(options);
  const std::string out = world.folder + "/out";
  fs::create_directories(out);
  options->OutputFolder = CString::FromUtf8(out);
  options->TemplateName.Empty();
  const std::string templates = world.folder + "/reports/";
  const std::string documentTemplate = FileBytes(templates + "CostingReport_SheetMetal.dot");
  const std::string workbookTemplate = FileBytes(templates + "CostingReport_SheetMetal.xlt");
  const std::string material = body->GetMaterialData()->GetMaterialName().ToUtf8();
  const std::vector<std::string> shown = {Fixed(total),
                                          Fixed(baselineTotal), material,
                                          std::to_string(body->GetNestingResult().partsPerSheet)};
  struct Run {
    const char* name;
    int format;
    int quote;
  };
  for (const Run& run : {Run{"detailed", 0, 0}, Run{"quote", 0, 1}, Run{"workbook", 1, 0}}) {
    SCOPED_TRACE(run.name);
    options->ReportFormat = run.format;
    options->quoteReport = run.quote;
    options->OutputFileName = CString::FromUtf8(std::string("bracket-") + run.name);
    const SaidBoxes boxes;
    ASSERT_TRUE(body->GenerateReport(0.0, true, nullptr)) << boxes.said;
    const std::string output = out + "/bracket-" + run.name + (run.format == 0 ? ".docx" : ".xlsx");
    const std::string text = ReportText(output);
    ASSERT_FALSE(text.empty()) << output;
    const size_t left = text.find("&lt;");
    EXPECT_EQ(left, std::string::npos) << text.substr(left == std::string::npos ? 0 : left, 80);
    for (const std::string& figure : shown)
      EXPECT_NE(text.find(run.format == 0 ? figure : AsWorkbookShowsIt(figure)), std::string::npos) << figure;
  }
  EXPECT_EQ(FileBytes(templates + "CostingReport_SheetMetal.dot"), documentTemplate);
  EXPECT_EQ(FileBytes(templates + "CostingReport_SheetMetal.xlt"), workbookTemplate);

  // The report the options name (the last one written was a workbook: its document is not there yet),
  // updated in place and mailed to the desktop's mail handler.
  const std::string reportPath = body->GetReportPath().ToUtf8();
  ASSERT_EQ(reportPath, out + "/bracket-workbook.docx");
  {
    const SaidBoxes boxes;
    EXPECT_FALSE(body->EmailReport());
    EXPECT_NE(boxes.said.find("Generate the report first"), std::string::npos) << boxes.said;
  }
  {
    const SaidBoxes boxes;
    body->GenerateReport(0.0);
    // A report never written cannot be updated: the user is told, with the file.
    EXPECT_EQ(boxes.said, reportPath + " |");
    EXPECT_FALSE(fs::exists(reportPath));
  }
  fs::copy_file(out + "/bracket-detailed.docx", reportPath);
  {
    const SaidBoxes boxes;
    body->GenerateReport(0.0);
    EXPECT_EQ(boxes.said, "");
  }
  EXPECT_NE(ReportText(reportPath).find(Fixed(total)), std::string::npos);
  setenv("MRV_MAIL_HANDLER", "/bin/true", 1);
  EXPECT_TRUE(body->EmailReport());
  unsetenv("MRV_MAIL_HANDLER");

  // Saved and opened again: the stored baseline keeps no stock sheet, nesting or template, so its column
  // prices its sheet by mass; its total and the part's figures are those of before.
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  const std::string partPath = world.folder + "/sheet-metal-bracket.mrvprt";
  ASSERT_EQ(world.addin.active->SaveAs(CComBSTR(CString::FromUtf8(partPath)), 0, 0, &errors, &done), S_OK);
  ASSERT_TRUE(done);
  world.model.Release();
  ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(partPath))), S_OK);
  world.addin.sinks.clear();
  world.addin.partDocs.clear();
  world.addin.active.Release();
  configuration = world.Open("sheet-metal-bracket.mrvprt");
  ASSERT_TRUE(configuration && !configuration->GetBodies().empty());
  body = dynamic_cast<Weldment::SheetMetalBody*>(configuration->GetBodies().front());
  ASSERT_TRUE(body && body->GetSheetMetalBaseline());
  options = world.project->GetCurrentPart()->GetReportOptions();
  options->OutputFolder = CString::FromUtf8(out);
  options->OutputFileName = u"bracket-reopened";
  options->ReportFormat = 0;
  options->quoteReport = 0;
  {
    const SaidBoxes boxes;
    ASSERT_TRUE(body->GenerateReport(0.0, true, nullptr)) << boxes.said;
  }
  const std::string reopened = ReportText(out + "/bracket-reopened.docx");
  const size_t base = reopened.find("Baseline data");
  ASSERT_NE(base, std::string::npos);
  EXPECT_NE(reopened.find(Fixed(baselineTotal), base), std::string::npos);
  EXPECT_NE(reopened.find("Material cost per mass", base), std::string::npos) << reopened.substr(base, 400);
  EXPECT_EQ(reopened.find("&lt;"), std::string::npos);
  EXPECT_EQ(ModalRunner::Failures(), 0);
}

// ---- saved again before the next costing ----

// The costing data the host holds after saving the active part at the path, less the time of the save (the
// text after the version: its length in UTF-16 units, then the units).
std::vector<uint8_t> SaveAndTakeStream(ReportWorld& world, const std::string& path) {
  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  EXPECT_EQ(world.model->SaveAs(CComBSTR(CString::FromUtf8(path)), 0, 0, &errors, &done), S_OK);
  EXPECT_TRUE(done);
  Morvhost::HostDocument* document = Morvhost::HostDocument::FromModel(world.model);
  if (!document) return {};
  const auto& streams = document->Description().streams;
  const auto found = streams.find("WELDMENT_STORAGE");
  if (found == streams.end()) return {};
  std::vector<uint8_t> bytes = found->second;
  int32_t units = 0;
  if (bytes.size() >= 8) std::memcpy(&units, bytes.data() + 4, 4);
  if (units < 0 || bytes.size() < 8 + 2 * static_cast<size_t>(units)) return {};
  bytes.erase(bytes.begin() + 4, bytes.begin() + 8 + 2 * units);
  // Then the host's change count when the data was written, which the host keeps per session, before the
  // last flag.
  if (bytes.size() >= 9) std::fill(bytes.end() - 5, bytes.end() - 1, uint8_t{0});
  return bytes;
}

// Each kind of body costed and saved, closed, opened with its costing deferred (the engine reads the stored
// data and runs no cost pass) and saved again: the second save writes what the first wrote, and the body
// shows the total it was saved with.
TEST(PartDoc, AReopenedPartSavedBeforeItsNextCostingWritesWhatItRead) {
  std::vector<ReportCase> cases(std::begin(kCases), std::end(kCases));
  cases.push_back({"sheet-metal-bracket.mrvprt", 0, 0, 0, nullptr});
  for (const ReportCase& c : cases) {
    SCOPED_TRACE(c.file);
    ReportWorld world;
    ASSERT_TRUE(world.templatesWritten);
    Weldment::BodyInterface* body = nullptr;
    if (c.figures) {
      body = dynamic_cast<Weldment::BodyInterface*>(CostCase(world, c));
    } else {
      Weldment::ConfigInterface* configuration = world.Open(c.file);
      ASSERT_TRUE(configuration && !configuration->GetBodies().empty());
      auto* bracket = dynamic_cast<Weldment::SheetMetalBody*>(configuration->GetBodies().front());
      ASSERT_TRUE(bracket);
      bracket->SetSheetStock(2, 1.0, 0.5);
      ASSERT_TRUE(bracket->UpdateFromModel(true));
      body = bracket;
    }
    ASSERT_TRUE(body);
    const double total = body->GetTotalCost(false, nullptr);
    ASSERT_GT(total, 0.0);

    const std::string first = world.folder + "/first.mrvprt";
    const std::vector<uint8_t> saved = SaveAndTakeStream(world, first);
    ASSERT_GE(saved.size(), 4u);
    world.model.Release();
    ASSERT_EQ(world.app->CloseDoc(CComBSTR(CString::FromUtf8(first))), S_OK);
    world.addin.sinks.clear();
    world.addin.partDocs.clear();
    world.addin.active.Release();

    long errors = 0, warnings = 0;
    world.app->OpenDoc(CComBSTR(CString::FromUtf8(first)), 1, 0, CComBSTR(u""), &errors, &warnings, &world.model);
    ASSERT_TRUE(world.model);
    Morvhost::HostDocument::FromModel(world.model)->Modes().deferral = true;
    world.addin.AddPart(world.model);
    world.addin.TaskpaneCreated();
    world.addin.PendingEventsDue();
    Weldment::PartInterface* part = world.project->GetCurrentPart();
    Weldment::ConfigInterface* reopened = part ? part->GetCurrentConfiguration() : nullptr;
    ASSERT_TRUE(reopened);
    ASSERT_FALSE(reopened->GetBodies().empty());
    EXPECT_NEAR(reopened->GetBodies().front()->GetTotalCost(false, nullptr), total, 1e-9);

    const std::vector<uint8_t> again = SaveAndTakeStream(world, world.folder + "/second.mrvprt");
    EXPECT_EQ(again.size(), saved.size());
    const auto differs = std::mismatch(again.begin(), again.end(), saved.begin(), saved.end());
    EXPECT_TRUE(again == saved) << "first difference at byte " << (differs.first - again.begin()) << " of "
                                << saved.size();
    EXPECT_EQ(ModalRunner::Failures(), 0);
  }
}


// The samples' machining template without its end-cut rows: the saw stays, nothing says how fast it cuts.
bool RemoveEndCutRows(ReportWorld& world) {
  std::unique_ptr<TemplateInterface> opened =
      world.bridge->GetTemplateManager()->OpenTemplateIfExists(1, CString::FromUtf8(world.folder + "/samples.mrvctm"));
  auto* store = dynamic_cast<Weldment::MachiningTemplateInterface*>(opened.get());
  if (!store) return false;
  std::vector<int32_t> rows;
  if (Weldment::mvmReader<Weldment::mvmEndCutOperationCostFullInfo> reader = store->GetEndCutOperationCostTable(0, 0, 0))
    while (std::unique_ptr<Weldment::mvmEndCutOperationCostFullInfo> row = reader->GetNext()) rows.push_back(row->id);
  for (int32_t id : rows) store->DeleteEndCutOperationCost(id);
  store->Save();
  return !rows.empty();
}

// Each of the frame's members is cut to length at both ends: a 40 x 40 x 3 tube, so a cut 0.04 m wide
// through 0.000444 m2 of section, a mean wall of 0.0111 m, in the feed factor's band up to 0.0111125 (0.039).
// With the samples' saw each cut takes 0.04 / (0.039 x S) minutes at its rates; the two cuts share one
// setup of the saw, spread over the order, and its handling. Without the saw's rows for the tube's steel the
// cuts cost nothing and the member says so rather than pass its 0.00 manufacturing as costed.
TEST(WeldmentBody, AMembersEndCutsArePricedOnTheSawOrNamedAsNotPriced) {
  using Rows = multibodysample::SampleRows;
  const double cutMinutes = 0.04 / (0.039 * Rows::kSawSurfaceSpeed);
  const double perMinute = (Rows::kSawMachineCost + Rows::kSawLabourCost) / 60.0;
  const double markup = 1.0 + machinedsample::SampleRows::kMarkupPercent / 100.0;
  for (const bool priced : {true, false}) {
    SCOPED_TRACE(priced ? "the saw's rows" : "no end-cut rows");
    ReportWorld world;
    ASSERT_TRUE(world.templatesWritten);
    if (!priced) {
      ASSERT_TRUE(RemoveEndCutRows(world));
    }
    Weldment::ConfigInterface* configuration = world.Open("welded-frame.mrvprt");
    ASSERT_TRUE(configuration);
    int members = 0;
    for (Weldment::BodyInterface* body : configuration->GetBodies()) {
      auto* member = dynamic_cast<Weldment::WeldmentBody*>(body);
      if (!member) continue;
      ++members;
      SCOPED_TRACE(member->GetName().ToUtf8());
      const Weldment::EndCutFeatureList& cuts = member->GetEndCutFeatures();
      ASSERT_EQ(cuts.size(), 2u);
      EXPECT_FALSE(Weldment::IsNotCosted(*member)) << "its material stands";
      const double material = member->GetMaterialCost();
      ASSERT_GT(material, 0.0);
      if (!priced) {
        EXPECT_EQ(member->GetPricingNotices(),
                  (std::vector<CString>{u"End Cut 1 not priced: no row of the template fits it",
                                        u"End Cut 2 not priced: no row of the template fits it"}));
        EXPECT_EQ(member->GetManufacturingCost(), 0.0);
        continue;
      }
      EXPECT_TRUE(member->GetPricingNotices().empty());
      for (Weldment::mvmEndCutFeatureInterface* cut : cuts) {
        EXPECT_DOUBLE_EQ(cut->GetSpeedFactor(), 0.039);
        EXPECT_NEAR(cut->GetTime(), cutMinutes, 1e-12);
        EXPECT_NEAR(cut->GetCost(), cutMinutes * perMinute, 1e-12);
        EXPECT_EQ(cut->GetMachineNameText(), CString(Rows::kSawName));
      }
      const double setup = Rows::kSawSetupMinutes / member->GetTotalQuantity() * perMinute;
      const double handling = Rows::kSawHandlingMinutes * perMinute;
      const double manufacturing = 2.0 * cutMinutes * perMinute + setup + handling;
      EXPECT_NEAR(member->GetManufacturingCost(), manufacturing, 1e-9);
      EXPECT_NEAR(member->GetSetupCostShare(), setup + handling, 1e-9);
      EXPECT_NEAR(member->GetTotalCost(false, nullptr), (material + manufacturing) * markup, 1e-9);
    }
    EXPECT_EQ(members, 2) << "the posts' and the rails' bodies";
  }
}

// ---- the molded cover's press ----

// The plastic cover molded on the samples' molding template as the pane leaves it: the template's defaults,
// whose cycle time follows from the wall thickness, a cooling time that needs the thermal data of the
// material from the host's material library. Without them the press's time is 0 and so is its cost: no
// price of 0 but the notice of a process not priced (the part reads 23.57: material 0.23, the press's setup
// 1.20, the mould's share 20.00 and the markup of 10%). With the press's cycle the user enters for the lot
// (30 seconds a shot) the press is priced and the part reads 24.30, as cost_samples prints it.
TEST(PlasticBody, TheCoversPressIsNotPricedWithoutItsCoolingDataAndPricedByTheCycleTheUserEnters) {
  ReportWorld world;
  ASSERT_TRUE(world.templatesWritten);
  Weldment::ConfigInterface* configuration = world.Open("plastic-cover.mrvprt");
  ASSERT_TRUE(configuration && !configuration->GetBodies().empty());
  auto* cover = dynamic_cast<Weldment::GeneralBodyInterface*>(
      configuration->ChangeBodyType(*configuration->GetBodies().begin(), 4));
  ASSERT_TRUE(cover && cover->SetTemplate(world.molding, false));
  cover->Update(true);
  cover->Recalculate(true);
  ASSERT_EQ(cover->GetMoldedData().calculationMethod, 0);
  Weldment::ProcessFeatureInterface* press = cover->GetProcessFeature();
  ASSERT_TRUE(press);
  EXPECT_EQ(press->GetCost(), 0.0);
  const CString notice = press->GetProcessName() +
                         u" not priced: its cooling time needs the material's thermal conductivity and specific "
                         u"heat, which the material library does not give; enter the cycle time";
  EXPECT_EQ(cover->GetPricingNotices(), std::vector<CString>{notice});
  EXPECT_FALSE(Weldment::IsNotCosted(*cover));
  EXPECT_EQ(Fixed(cover->GetTotalCost(true, nullptr)), "23.57");

  Weldment::MoldedData data = cover->GetMoldedData();
  data.calculationMethod = 1;
  data.cycleTime = moldingsample::SampleRows::kPlasticShotSeconds * cover->GetLotSize() / 3600.0;
  cover->SetMoldedData(data);
  cover->Recalculate(true);
  EXPECT_TRUE(cover->GetPricingNotices().empty());
  EXPECT_EQ(Fixed(cover->GetTotalCost(true, nullptr)), "24.30");
  // The user's cost for the press is a price too.
  data.calculationMethod = 0;
  cover->SetMoldedData(data);
  press->SetCostOverride(0.5);
  cover->Recalculate(true);
  EXPECT_TRUE(cover->GetPricingNotices().empty());
}

}  // namespace general_report_end_to_end_test
