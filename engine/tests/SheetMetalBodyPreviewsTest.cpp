// The sheet-metal body's blank measures and previews, the visibility of its host body, its blank texts and
// small accessors, and its pictures, on the stand-in host with a recording preview record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ConfigurationData.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "FakePartDocument.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "MorvaneFeatureManager.h"
#include "SheetMetalBody.h"
#include "SheetMetalBodyTestSupport.h"
#include "SheetMetalCutPathBuilder.h"
#include "SheetMetalPreviewData.h"
#include "SheetMetalReportWriter.h"
#include "ReportOptions.h"
#include "WeldmentPrj.h"
#include "mvuImageHelpers.h"
#include "mvuPathHelpers.h"

#include "host/TestModelBuilder.h"
#include "ui/draw/Gdiplus.h"

namespace smpreviewtest {

// Counts the host notifications the document is told to hold back and to hear again.
class HoldingPart : public recordtest::FakePartDocument {
 public:
  using FakePartDocument::FakePartDocument;
  std::map<int32_t, int> held;    // suppress minus resume, per notification
  std::map<int32_t, int> suppressed;  // suppress calls, per notification
  void SuppressNotification(int32_t id) override {
    ++held[id];
    ++suppressed[id];
  }
  void ResumeNotification(int32_t id) override { --held[id]; }
  bool AllResumed() const {
    for (const auto& [id, count] : held)
      if (count != 0) return false;
    return true;
  }

  Weldment::ReportOptions* options = nullptr;
  int reportsStarted = 0;
  int reportsFinished = 0;
  Weldment::ReportOptions* GetReportOptions() override { return options; }
  void Watch() {
    ReportStarting += std::make_pair(this, &HoldingPart::OnStarted);
    ReportFinished += std::make_pair(this, &HoldingPart::OnFinished);
  }
  void Unwatch() {
    ReportStarting -= std::make_pair(this, &HoldingPart::OnStarted);
    ReportFinished -= std::make_pair(this, &HoldingPart::OnFinished);
  }

 private:
  void OnStarted(Weldment::ModelInterface*) { ++reportsStarted; }
  void OnFinished(Weldment::ModelInterface*) { ++reportsFinished; }
};

// A bridge with a report folder.
class ReportBridge : public FakeBridge {
 public:
  CString reportFolder;
  CString GetReportFolder() override { return reportFolder; }
};

// The report requests as the writer receives them.
class RecordingReportWriter : public Weldment::SheetMetalReportWriter {
 public:
  std::vector<std::string> calls;
  bool Generate(Weldment::SheetMetalBodyInterface*, const CString& folder, const CString& name, double, bool,
                Weldment::BodyInterface*, bool word, bool detailed) override {
    calls.push_back("generate " + folder.ToUtf8() + " " + name.ToUtf8() + (word ? " word" : " excel") +
                    (detailed ? " detailed" : ""));
    return true;
  }
  bool FillWordTemplate(Weldment::SheetMetalBodyInterface*, const CString& wordTemplate, const CString& target,
                        double, Weldment::BodyInterface*) override {
    calls.push_back("fill " + wordTemplate.ToUtf8() + " " + target.ToUtf8());
    return true;
  }
  int32_t Send(Weldment::SheetMetalBodyInterface*) override {
    calls.push_back("send");
    return 7;
  }
};

// The preview record as the body drives it: what exists and is shown, and the calls in order.
class RecordingPreviewData : public Weldment::SheetMetalPreviewDataInterface {
 public:
  struct Preview {
    bool exists = false;
    bool shown = false;
    double offset = 0.0;
    double area = 0.0;
  };
  Preview previews[2];
  std::vector<std::string> calls;

  static std::string Name(int preview) { return preview == 0 ? "folded" : "flattened"; }
  void Attach(Morvhost::IModelDocument*, Weldment::SheetMetalBodyInterface*, Morvhost::IMorvApp*) override {}
  void BuildFoldedArea(Morvhost::IBody* body) override { calls.push_back(body ? "build folded" : "build folded none"); }
  void BuildFlattenedArea(Morvhost::IFeature* flatPattern) override {
    calls.push_back(flatPattern ? "build flattened" : "build flattened none");
  }
  bool SetOffset(int preview, double offset, bool force) override {
    calls.push_back("offset " + Name(preview) + (force ? " forced" : ""));
    previews[preview].offset = offset;
    return previews[preview].exists;
  }
  bool HasPreview(int preview) override { return previews[preview].exists; }
  bool IsShown(int preview) override { return previews[preview].shown; }
  void Show(int preview, bool show) override {
    calls.push_back((show ? "show " : "hide ") + Name(preview));
    previews[preview].shown = show;
  }
  double GetOffsetArea(int preview) override { return previews[preview].area; }
  void Release() override { calls.push_back("release"); }
};

// A flat plate, 0.2 x 0.1 on its largest face, 2 mm thick, with a flat pattern (suppressed: the part is
// folded) and a sheet-metal feature; bodies of it get a recording preview record.
class SheetMetalBodyPreviews : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, nullptr);
    Weldment::SetSheetMetalPreviewDataCreator([this] {
      auto made = std::make_unique<RecordingPreviewData>();
      record = made.get();
      return std::unique_ptr<Weldment::SheetMetalPreviewDataInterface>(std::move(made));
    });
  }
  void TearDown() override {
    Weldment::SetSheetMetalPreviewDataCreator({});
    part.reset();
    project.reset();
    HostModelTest::TearDown();
  }
  void OpenPlate(const char* name = "Plate", bool flatPatternSuppressed = true, const char16_t* path = u"") {
    host::TestModelBuilder b;
    b.Block(name, {0, 0, 0}, {0.002, 0.2, 0.1}).SheetMetal(0.002, 0.001, 0.2, 0.1);
    b.Feature("Sheet-Metal1", "SheetMetal", {name});
    b.Feature("Flat-Pattern1", "FlatPattern", {name}, flatPatternSuppressed);
    b.Feature("Cut list", "SolidBodyFolder").SubFeature("Sheet<1>", "CutListFolder");
    b.FeatureProperty("Sheet Metal Thickness", "0.002").FeatureProperty("Bend Radius", "0.001");
    Morvhost::ModelDescription description = b.Part();
    description.path = path;
    Open(std::move(description));
    part = std::make_unique<HoldingPart>(model);
    configuration = std::make_unique<Weldment::ConfigurationData>(1, part.get());
  }
  std::unique_ptr<Weldment::SheetMetalBody> MakeBody(const CString& name = u"Plate") {
    auto body = std::make_unique<Weldment::SheetMetalBody>(configuration.get(),
                                                           part->GetPersistentIdOfHostBody(Body(name.GetString())));
    CComPtr<Morvhost::IMorvApp> hostApp(static_cast<Morvhost::IMorvApp*>(app.p));
    CComPtr<Morvhost::IModelDocument> hostModel(model);
    body->GetFeatureManager()->Attach(hostApp, hostModel);
    body->GetCutPathBuilder()->Attach(hostApp, hostModel);
    return body;
  }
  void Close() {
    configuration.reset();
    part.reset();
    model = nullptr;
    document = nullptr;
    app->CloseAll();
  }

  ReportBridge bridge;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::unique_ptr<HoldingPart> part;
  std::unique_ptr<Weldment::ConfigurationData> configuration;
  RecordingPreviewData* record = nullptr;  // the last one made, owned by its body
};

// Showing one preview hides the other first; a preview that does not exist cannot be switched on; the
// body's switches follow what is shown, and a later update puts the host's previews back in step with them.
TEST_F(SheetMetalBodyPreviews, OnlyOnePreviewIsShownAtATime) {
  OpenPlate();
  {
    auto body = MakeBody();
    body->PreviewBoundingBoxOffset(0.0);  // makes the record
    ASSERT_TRUE(record);
    record->previews[0].exists = record->previews[1].exists = true;
    record->calls.clear();

    struct Step {
      const char* what;
      bool folded;  // which switch
      bool show;
      bool foldedShown, flattenedShown;
      std::vector<std::string> calls;
    };
    const Step steps[] = {
        {"fold on", true, true, true, false, {"show folded"}},
        {"flatten on", false, true, false, true, {"hide folded", "show flattened"}},
        {"fold on again", true, true, true, false, {"hide flattened", "show folded"}},
        {"fold off", true, false, false, false, {"hide folded"}},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      record->calls.clear();
      step.folded ? body->ShowFoldedPreview(step.show) : body->ShowFlattenedPreview(step.show);
      EXPECT_EQ(record->calls, step.calls);
      EXPECT_EQ(body->IsFoldedPreviewShown(), step.foldedShown);
      EXPECT_EQ(body->IsFlattenedPreviewShown(), step.flattenedShown);
      EXPECT_EQ(record->previews[0].shown, step.foldedShown);
      EXPECT_EQ(record->previews[1].shown, step.flattenedShown);
    }

    // The host shows both (a rebuilt preview came back shown): the update hides what no switch wants.
    body->ShowFlattenedPreview(true);
    record->previews[0].shown = true;
    body->UpdatePreviews();
    EXPECT_FALSE(record->previews[0].shown);
    EXPECT_TRUE(record->previews[1].shown);
    body->HidePreviews();
    EXPECT_FALSE(record->previews[1].shown);
    EXPECT_TRUE(body->IsFlattenedPreviewShown());  // the switch stays for the next update

    record->previews[0].exists = false;
    body->ShowFoldedPreview(true);
    EXPECT_FALSE(body->IsFoldedPreviewShown());
  }
  Close();
}

// A copy draws its own previews: it gets a record of its own, never its source's host preview bodies.
// A model change while the document defers its costs rebuilds the previews from the model and raises the
// event only.
TEST_F(SheetMetalBodyPreviews, CopiesHaveTheirOwnRecordAndDeferredUpdatesRebuildThePreviews) {
  OpenPlate();
  {
    auto body = MakeBody();
    body->PreviewBoundingBoxOffset(0.0);
    RecordingPreviewData* own = record;
    Weldment::SheetMetalBody copy(*body, configuration.get(), body->GetPersistentId());
    copy.PreviewBoundingBoxOffset(0.0);
    EXPECT_NE(record, own);

    part->costNow = false;
    own->calls.clear();
    const int events = part->costsChanged;
    EXPECT_TRUE(body->UpdateFromModel(false));
    EXPECT_EQ(own->calls, (std::vector<std::string>{"build flattened", "offset flattened forced", "build folded",
                                                    "offset folded forced"}));
    EXPECT_EQ(part->costsChanged - events, 1);
    EXPECT_TRUE(part->AllResumed());
  }
  Close();
}

// Offsets are typed in the template's length unit and handed on in metres, without forcing a rebuild;
// beyond 1000 m nothing is handed on.
TEST_F(SheetMetalBodyPreviews, OffsetsGoToThePreviewsInMetres) {
  auto millimetres = smbodytest::MakeTemplateFile(1, "");
  OpenPlate();
  {
    auto body = MakeBody();
    body->SetCostingTemplate(millimetres);
    EXPECT_FALSE(body->PreviewBoundingBoxOffset(5.0));  // no preview yet
    ASSERT_TRUE(record);
    EXPECT_NEAR(record->previews[0].offset, 0.005, 1e-15);
    record->previews[1].exists = true;
    EXPECT_TRUE(body->PreviewFlatPatternOffset(1e6));  // exactly 1000 m
    EXPECT_NEAR(record->previews[1].offset, 1000.0, 1e-9);
    record->calls.clear();
    EXPECT_FALSE(body->PreviewFlatPatternOffset(1e6 + 1.0));
    EXPECT_TRUE(record->calls.empty());
    body->PreviewBoundingBoxOffset(2.0);
    EXPECT_EQ(record->calls, std::vector<std::string>{"offset folded"});
  }
  Close();
}

// Refreshing the previews builds the flattened blank from the flat pattern and the folded one from the body,
// each with a forced rebuild, while the flat-pattern notification is held back; refreshing the blank opens the flat
// pattern, measures the blank in the reference face (its area in the template's unit, its extents) and
// resumes every notification it held. A deferring document keeps the old measure when asked to defer.
TEST_F(SheetMetalBodyPreviews, BlankIsMeasuredInTheReferenceFaceWithTheNotificationsHeld) {
  auto millimetres = smbodytest::MakeTemplateFile(1, "");
  OpenPlate();
  {
    auto body = MakeBody();
    body->SetCostingTemplate(millimetres);

    body->RefreshBlankPreviews();
    ASSERT_TRUE(record);
    EXPECT_EQ(record->calls, (std::vector<std::string>{"build flattened", "offset flattened forced", "build folded",
                                                       "offset folded forced"}));
    EXPECT_EQ(part->suppressed[30], 1);
    EXPECT_TRUE(part->AllResumed());

    part->costNow = false;
    body->RefreshBlankExtents(true);
    EXPECT_FALSE(body->GetFlatBlankMeasure().measured);
    EXPECT_EQ(body->GetSurfaceAreaData()->GetBlankExtents(), mvuVec3d());

    record->calls.clear();
    body->RefreshBlankExtents(false);
    EXPECT_EQ(record->calls, (std::vector<std::string>{"build folded", "offset folded forced", "build flattened",
                                                       "offset flattened forced"}));
    for (int32_t id : {58, 30, 65}) EXPECT_GE(part->suppressed[id], 1) << id;
    EXPECT_TRUE(part->AllResumed());
    ASSERT_TRUE(body->GetFlatBlankMeasure().measured);
    const mvuVec3d& extents = body->GetSurfaceAreaData()->GetBlankExtents();
    EXPECT_NEAR(extents.X(), 0.0, 1e-12);
    EXPECT_NEAR(extents.Y(), 0.2, 1e-12);
    EXPECT_NEAR(extents.Z(), 0.1, 1e-12);
    // The face's area, not the volume slot of the host's measure (a sheet has none): 0.02 m2 in mm2.
    EXPECT_NEAR(body->GetSurfaceAreaData()->GetFlatPatternArea(), 20000.0, 1e-6);
    EXPECT_NEAR(body->GetFlatPatternBlankArea(), 20000.0, 1e-6);
    // The flat pattern was folded again.
    VARIANT_BOOL suppressed = VARIANT_FALSE;
    FindFlatPatternFeature(Body(u"Plate"))->IsSuppressed(&suppressed);
    EXPECT_NE(suppressed, VARIANT_FALSE);

    // Priced by whole sheets, an unchanged body is not measured again (opening the flat pattern is an
    // edit of the model).
    record->calls.clear();
    body->SetSheetStock(2, 1.0, 0.5);
    body->ComputeCosts(true, true);
    EXPECT_TRUE(std::find(record->calls.begin(), record->calls.end(), "build flattened") == record->calls.end());
    EXPECT_EQ(body->GetNestingResult().partsPerSheet, 25);
  }
  Close();
}

// Hidden by the user, the host body hides; restoring the initial visibility shows it while the body keeps
// its own state, which a later re-apply puts back. A body the host disconnected is found again by its id.
TEST_F(SheetMetalBodyPreviews, VisibilityFollowsTheUserAndSurvivesADisconnectedBody) {
  OpenPlate();
  {
    auto body = MakeBody();
    auto visible = [&] {
      VARIANT_BOOL shown = VARIANT_FALSE;
      Body(u"Plate")->GetVisible(&shown);
      return shown != VARIANT_FALSE;
    };
    body->SetHiddenByUser(true);
    EXPECT_TRUE(body->IsHiddenByUser());
    EXPECT_FALSE(visible());
    EXPECT_FALSE(body->IsBodyVisible());
    body->RestoreVisibilityKeepState();
    EXPECT_TRUE(visible());
    body->ReapplyVisibility();
    EXPECT_FALSE(visible());

    document->DisconnectEntities();
    body->SetBodyVisible(true);
    EXPECT_TRUE(visible());
    EXPECT_TRUE(body->IsBodyVisible());
    document->DisconnectEntities();
    body->SetHiddenByUser(true);
    EXPECT_FALSE(visible());
    body->RestoreInitialVisibility();
    EXPECT_TRUE(visible());

    document->DisconnectEntities();
    body->ReattachHostBody();
    EXPECT_TRUE(body->GetHostBody());
    EXPECT_EQ(body->GetCachedBodyName(), CString(u"Plate"));
    VARIANT_BOOL shown = VARIANT_FALSE;
    EXPECT_EQ(body->GetHostBody()->GetVisible(&shown), S_OK);
  }
  Close();
}

// The blank size text: the area of the blank size type with the allowance, then the thickness; a type
// outside 0 to 3 has no text and the name of an unknown type.
TEST_F(SheetMetalBodyPreviews, BlankSizeTextAndTypeName) {
  auto costing = smbodytest::MakeTemplateFile(
      1, std::string(smbodytest::kMaterialRows) +
             "INSERT INTO Thickness (id, value) VALUES (1, 2.0);"
             "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 10);");
  OpenPlate();
  {
    auto body = MakeBody();
    body->SetCostingTemplate(costing);
    body->GetMaterialData()->SetMaterialClassId(1);
    body->GetMaterialData()->SetMaterialId(1);
    body->GetMaterialData()->SetThicknessId(1);
    body->ComputeCosts(false, true);
    ASSERT_NEAR(body->GetMaterialData()->GetThickness(), 2.0, 1e-12);
    Weldment::mvcSurfaceAreaDataInterface* blank = body->GetSurfaceAreaData();
    blank->SetCustomBlankWidth(100.0);
    blank->SetCustomBlankLength(50.0);
    blank->SetCustomBlankArea(20.0);
    body->RefreshBlankExtents(false);  // flat pattern: 0.02 m2
    struct Case {
      int32_t type;
      double allowance;
      const char16_t* text;
      const char16_t* name;
    };
    const Case cases[] = {
        {2, 10.0, u"5500.00 x 2.00", u"Custom Sheet"}, {3, 0.0, u"20.00 x 2.00", u"Custom Area"},
        {1, 50.0, u"30000.00 x 2.00", u"Flat Pattern"}, {0, 0.0, u"0.00 x 2.00", u"Bounding Box"},
        {5, 10.0, u"", u"Not Assigned"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.type);
      blank->SetBlankSizeType(c.type);
      blank->SetAreaAllowancePercent(c.allowance);
      EXPECT_EQ(body->GetBlankSizeText(), CString(c.text));
      EXPECT_EQ(body->GetBlankSizeTypeName(), CString(c.name));
    }
  }
  Close();
}

// The user's total replaces the calculation; clearing the custom kind also drops the total, setting it
// keeps one. A material needs both its class and itself.
TEST_F(SheetMetalBodyPreviews, CustomCostKindAndMaterialAccessors) {
  OpenPlate();
  {
    auto body = MakeBody();
    body->SetTotalCostOverride(12.5);
    body->SetCustomCostKind();
    EXPECT_EQ(body->GetBodyType(), 2);
    EXPECT_TRUE(body->HasTotalCostOverride());
    body->ClearCustomCostKind();
    EXPECT_EQ(body->GetBodyType(), 0);
    EXPECT_FALSE(body->HasTotalCostOverride());
    body->SetTotalCostOverride(-0.5);
    EXPECT_TRUE(body->HasTotalCostOverride());

    body->GetMaterialData()->SetMaterialClassId(3);
    EXPECT_FALSE(body->HasMaterial());
    body->GetMaterialData()->SetMaterialId(4);
    EXPECT_TRUE(body->HasMaterial());

    EXPECT_FALSE(body->HasUserValue());
    body->SetUserValue(0.0);
    EXPECT_TRUE(body->HasUserValue());
  }
  Close();
}

// The time check is due only for templates that take times (input method 1), while not suppressed, and
// when there is a time or no total yet.
TEST_F(SheetMetalBodyPreviews, TimeInputCheckIsDueForTimedTemplates) {
  auto byRate = smbodytest::MakeTemplateFile(1, "", 0);
  auto byTime = smbodytest::MakeTemplateFile(1, "", 1);
  OpenPlate();
  {
    struct Case {
      const char* what;
      bool timed;
      bool suppressed;
      double userValue;
      bool due;
    };
    const Case cases[] = {
        {"rates", false, false, 5.0, false},
        {"times, a time given", true, false, 5.0, true},
        {"times, nothing costed yet", true, false, -1.0, true},
        {"times, suppressed", true, true, 5.0, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      auto body = MakeBody();
      body->SetCostingTemplate(c.timed ? byTime : byRate);
      body->SetTimeCheckSuppressed(c.suppressed);
      body->SetUserValue(c.userValue);
      EXPECT_EQ(body->IsTimeInputCheckDue(), c.due);
    }
  }
  Close();
}

// The model weight: the sheet-metal feature's thickness times the host body's surface area times the
// material's density (kg/m3, a millimetre template), handed out as the weight's second result.
TEST_F(SheetMetalBodyPreviews, ModelWeightIsThicknessTimesAreaTimesDensity) {
  auto costing = smbodytest::MakeTemplateFile(
      1, "INSERT INTO MaterialDb (id, name) VALUES (1, 'Lib');"
         "INSERT INTO General (id, name, material_db_id) VALUES (1, 'Steel', 1);"
         "INSERT INTO Specific (id, general_id, name, mv_id, density) VALUES (1, 1, 'Plain', 7, 1000);"
         "INSERT INTO Material (id, specific_id, name) VALUES (1, 1, 'Mild steel');"
         "INSERT INTO Thickness (id, value) VALUES (1, 2.0);"
         "INSERT INTO MaterialCost (material_id, thickness_id, cost) VALUES (1, 1, 10);");
  OpenPlate();
  {
    auto body = MakeBody();
    body->SetCostingTemplate(costing);
    body->GetMaterialData()->SetMaterialClassId(1);
    body->GetMaterialData()->SetMaterialId(1);
    body->GetMaterialData()->SetThicknessId(1);
    body->ComputeCosts(false, true);
    double values[12] = {};
    ASSERT_EQ(Body(u"Plate")->GetMassProperties(0.0, values), S_OK);
    const double expected = 0.002 * values[4] * 1000.0;
    EXPECT_NEAR(body->GetModelWeight(), expected, 1e-12);
    double second = 0.0;
    body->GetStockWeight(false, &second);
    EXPECT_NEAR(second, expected, 1e-12);
  }
  Close();
}

// The nesting picture's frame on a report page: the host window (1600 x 900) less its margins, the sheet
// (1.0 x 0.5) scaled into it; a sheet without size gives the margins only.
TEST_F(SheetMetalBodyPreviews, NestingPictureFrameScalesTheSheetIntoTheWindow) {
  OpenPlate();
  {
    auto body = MakeBody();
    int32_t first = 0, second = 0;
    body->GetHostFrameSize(first, second);
    EXPECT_EQ(first, 900);
    EXPECT_EQ(second, 1600);
    struct Case {
      double sizeX, sizeY;
      LONG left, top, right, bottom;
    };
    const Case cases[] = {{0.5, 1.0, 133, 112, 1514, 807}, {0.0, 1.0, 133, 112, 266, 184}};
    for (const Case& c : cases) {
      body->SetSheetStock(2, c.sizeX, c.sizeY);
      const RECT frame = body->NestingPictureFrame();
      EXPECT_EQ(frame.left, c.left);
      EXPECT_EQ(frame.top, c.top);
      EXPECT_EQ(frame.right, c.right);
      EXPECT_EQ(frame.bottom, c.bottom);
    }
  }
  Close();
}

// The view of the folded part and of its flat pattern, each saved to a new file numbered in turn; a part
// shown flat (its flat pattern not suppressed) has no flat pattern to show. The flat pattern opened for the
// picture is suppressed again and the flat-pattern notification heard again.
TEST_F(SheetMetalBodyPreviews, ViewPicturesAreNewNumberedFiles) {
  for (bool folded : {true, false}) {
    SCOPED_TRACE(folded ? "folded" : "flat");
    OpenPlate("Plate", folded);
    {
      auto body = MakeBody();
      const size_t filesBefore = project->GetTemporaryFiles().size();
      CString first = u"unchanged", second = u"unchanged";
      ASSERT_TRUE(body->SaveFoldedBitmap(first));
      EXPECT_TRUE(mvuFileExists(first));
      EXPECT_GE(first.Find(u"SheetMetalView1_"), 0);
      EXPECT_EQ(body->SaveFlatPatternBitmap(second), folded);
      if (folded) {
        EXPECT_TRUE(mvuFileExists(second));
        EXPECT_GE(second.Find(u"SheetMetalView2_"), 0);
        EXPECT_EQ(part->suppressed[30], 1);
      } else {
        EXPECT_EQ(second, CString(u"unchanged"));
      }
      EXPECT_TRUE(part->AllResumed());
      VARIANT_BOOL suppressed = VARIANT_FALSE;
      FindFlatPatternFeature(Body(u"Plate"))->IsSuppressed(&suppressed);
      EXPECT_EQ(suppressed != VARIANT_FALSE, folded);
      EXPECT_EQ(project->GetTemporaryFiles().size() - filesBefore, folded ? 2u : 1u);
      for (const CString& file : project->GetTemporaryFiles()) mvuDeleteFile(file);
    }
    Close();
  }
}

// A baseline keeps the folded and flattened views, and the nesting only of a body bought as whole sheets.
TEST_F(SheetMetalBodyPreviews, BaselinePicturesTakeTheNestingOnlyFromWholeSheets) {
  for (int32_t kind : {2, -1}) {
    SCOPED_TRACE(kind);
    OpenPlate();
    {
      auto body = MakeBody();
      body->SetSheetStock(kind, 1.0, 0.5);
      body->RefreshBlankExtents(false);
      ASSERT_TRUE(body->ComputeNesting());
      Weldment::SheetMetalBody::BaselinePictures pictures = body->TakeBaselinePictures();
      EXPECT_TRUE(pictures.folded);
      EXPECT_TRUE(pictures.flattened);
      EXPECT_EQ(pictures.nesting != nullptr, kind == 2);
      if (pictures.nesting) {
        const RECT frame = body->NestingPictureFrame();
        EXPECT_EQ(static_cast<LONG>(pictures.nesting->GetWidth()), frame.right - frame.left);
      }
      delete pictures.folded;
      delete pictures.flattened;
      delete pictures.nesting;
      for (const CString& file : project->GetTemporaryFiles()) mvuDeleteFile(file);
    }
    Close();
  }
}

// The update and mail commands work on the report the document's report options name (the file the
// generate command wrote): their absolute folder and their name as one file-name component.
TEST_F(SheetMetalBodyPreviews, ReportFileNameIsTheOneTheReportOptionsName) {
  struct Case {
    const char16_t* folder;
    const char16_t* name;
    const char16_t* report;
  };
  const Case cases[] = {
      {u"/parts/", u"bracket_Report 1", u"/parts/bracket_Report 1.docx"},
      {u"/parts/", u"../../etc/x.xlsx", u"/parts/_.._etc_x.docx"},
      {u"parts", u"bracket_Report 1", u""},
      {u"/parts/", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(CString(c.name).ToUtf8());
    OpenPlate("Plate", true, u"/parts/bracket.mrvprt");
    Weldment::ReportOptions options;
    options.OutputFolder = c.folder;
    options.OutputFileName = c.name;
    part->options = &options;
    {
      auto body = MakeBody();
      EXPECT_EQ(body->GetReportFileName(), CString(c.report));
      EXPECT_FALSE(body->ReportExists());
    }
    part->options = nullptr;
    Close();
  }
}

// Only the pictures the body holds are written, each to a new JPEG file; the nesting only for a body
// bought as whole sheets, even when it still holds a nesting picture.
TEST_F(SheetMetalBodyPreviews, SavePicturesWritesOnlyThePicturesThatCount) {
  OpenPlate();
  {
    auto body = MakeBody();
    body->SetPictures(new Gdiplus::Bitmap(40, 30), nullptr, new Gdiplus::Bitmap(40, 30));
    for (int32_t kind : {-1, 2}) {
      SCOPED_TRACE(kind);
      body->SetSheetStock(kind, 1.0, 0.5);
      CString folded = u"-", flattened = u"-", nesting = u"-";
      body->SavePictures(folded, flattened, nesting);
      EXPECT_TRUE(mvuFileExists(folded));
      EXPECT_EQ(flattened, CString(u"-"));
      if (kind == 2) {
        EXPECT_TRUE(mvuFileExists(nesting));
        EXPECT_NE(nesting, folded);
      } else {
        EXPECT_EQ(nesting, CString(u"-"));
      }
    }
    for (const CString& file : project->GetTemporaryFiles()) mvuDeleteFile(file);
  }
  Close();
}

// A report goes into the report folder (and the options' subfolder) under the options' name, or else the
// body's own report name, as Word or Excel; a missing folder or a name that is not one plain component
// makes nothing. Both report events are raised every time.
TEST_F(SheetMetalBodyPreviews, ReportsStayInTheReportFolderAndRaiseBothEvents) {
  struct Case {
    const char* what;
    const char16_t* folder;
    bool options;
    int format;
    const char16_t* subFolder;
    const char16_t* name;
    const char* call;  // "" when nothing is made
  };
  // One rule for every report command: the options' absolute folder and their name as one file name.
  const Case cases[] = {
      {"the dialog's absolute folder", u"/reports", true, 0, u"/home/user/quotes", u"cost.docx",
       "generate /home/user/quotes/ cost.docx word detailed"},
      {"excel", u"/reports", true, 1, u"/home/user/quotes/", u"cost.docx",
       "generate /home/user/quotes/ cost.xlsx excel detailed"},
      {"a name with a path stays in the folder", u"/reports", true, 0, u"/home/user", u"../cost.docx",
       "generate /home/user/ _cost.docx word detailed"},
      {"no options", u"/reports", false, 0, u"", u"", ""},
      {"no report folder", u"", true, 0, u"/home/user/quotes", u"cost.docx", ""},
      {"a relative folder", u"/reports", true, 0, u"Q1", u"cost.docx", ""},
      {"a folder leaving nowhere", u"/reports", true, 0, u"..", u"cost.docx", ""},
  };
  RecordingReportWriter writer;
  Weldment::SheetMetalReportWriter::SetCurrent(&writer);
  OpenPlate("Plate", true, u"/parts/bracket.mrvprt");
  part->Watch();
  {
    auto body = MakeBody();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      bridge.reportFolder = c.folder;
      Weldment::ReportOptions options;
      options.ReportFormat = c.format;
      options.OutputFolder = c.subFolder;
      options.OutputFileName = c.name;
      part->options = c.options ? &options : nullptr;
      writer.calls.clear();
      const int started = part->reportsStarted, finished = part->reportsFinished;
      EXPECT_EQ(body->GenerateReport(1.0, false, nullptr), *c.call != 0);
      EXPECT_EQ(writer.calls, *c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
      EXPECT_EQ(part->reportsStarted - started, 1);
      EXPECT_EQ(part->reportsFinished - finished, 1);
    }
    // A Word report of a body bought as whole sheets draws its nesting again for the page.
    std::string written = (std::filesystem::temp_directory_path() / "sm-report-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(written.data()));
    Weldment::ReportOptions options;
    options.OutputFolder = CString::FromUtf8(written);
    options.OutputFileName = u"cost";
    part->options = &options;
    body->SetSheetStock(2, 1.0, 0.5);
    body->RefreshBlankExtents(false);
    ASSERT_TRUE(body->ComputeNesting());
    ASSERT_TRUE(body->GetNestingResult().picturePath.IsEmpty());
    bridge.reportFolder = u"/reports";
    EXPECT_TRUE(body->GenerateReport(1.0, false, nullptr));
    EXPECT_FALSE(body->GetNestingResult().picturePath.IsEmpty());

    // The update works on the report the generate command wrote, once it is there.
    writer.calls.clear();
    EXPECT_FALSE(body->GenerateWordReport(1.0));
    EXPECT_TRUE(writer.calls.empty());
    std::ofstream(written + "/cost.docx") << "report";
    EXPECT_TRUE(body->GenerateWordReport(1.0));
    EXPECT_EQ(body->SendReport(), 7);
    EXPECT_EQ(writer.calls, (std::vector<std::string>{
                                "fill /reports/CostingReport_SheetMetal.dot " + written + "/cost.docx", "send"}));
    part->options = nullptr;
    std::filesystem::remove_all(written);
    for (const CString& file : project->GetTemporaryFiles()) mvuDeleteFile(file);
  }
  part->Unwatch();
  Weldment::SheetMetalReportWriter::SetCurrent(nullptr);
  Close();
}

}  // namespace smpreviewtest
