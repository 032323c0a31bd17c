// The fixture of the machined body's services and stock-reference tests: a part document wrapper over a
// TestModelBuilder part in the stand-in host, a project with a bridge that records the messages it shows
// (answering questions from a queue), the usage texts it is sent and serves the real template store, an
// add-in with a settable report folder, and helpers for part files and templates made through the store.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ConfigTestBodies.h"
#include "ConfigTestFixture.h"
#include "ConfigurationData.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "MachiningBody.h"
#include "MachiningTemplateInterface.h"
#include "PartDoc.h"
#include "RatebookStore.h"
#include "ReferencedPartCostReader.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

namespace machining_services_test {

class RecordingBridge : public FakeBridge {
 public:
  std::shared_ptr<TemplateManagerInterface> manager{RatebookStore_Create(), &RatebookStore_Destroy};
  // "text" or "text | detail", in order.
  std::vector<std::string> messages;
  // Answers to questions (yes/no boxes), in order; none left answers no.
  std::vector<int32_t> answers;
  int questions = 0;
  std::vector<CString> usage;
  CString reportFolder;

  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
  CString GetReportFolder() override { return reportFolder; }
  int32_t ShowMessageBox(const CString& text, const CString& detail, uint32_t buttons, int32_t,
                         const CString&) override {
    if (buttons == 6) {
      ++questions;
      if (answers.empty()) return 2;
      const int32_t answer = answers.front();
      answers.erase(answers.begin());
      return answer;
    }
    messages.push_back(text.ToUtf8() + (detail.IsEmpty() ? std::string() : " | " + detail.ToUtf8()));
    return 1;
  }
  void SendUsageText(CString text) override { usage.push_back(text); }
};

class ReportAddin : public parttest::TestPartAddin {
 public:
  CString reportFolder;
  CString GetReportFolder() override { return reportFolder; }
};

// The body with its protected state within reach.
class ServicesBody : public Weldment::MachiningBody {
 public:
  using Weldment::MachiningBody::MachiningBody;
  void UseTemplate(std::shared_ptr<Weldment::MachiningTemplateInterface> chosen) { machiningTemplate = chosen; }
  Weldment::CustomStockSettings& Reference() { return customStockSettings; }
  CComPtr<Morvhost::IBody>& StockHostObject() { return customStockBody; }
  bool& ReferenceChanged() { return customStockChanged; }
  int32_t& StockTypeMember() { return stockType; }
  int32_t BodyQuantity() const { return bodyQuantity; }
  int32_t BodyLotSize() const { return bodyLotSize; }
  Weldment::BodyNameText& CutListName() { return cutListItemName; }
};

class Fixture : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    configtest::RegisterConfigTestBodies();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<ReportAddin>();
    addin->host = app;
    addin->majorVersion = enginetest::FreshHostMajorVersion();
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    folder = enginetest::MakeFolderRemovedAtExit("machining-services");
  }
  void TearDown() override {
    Weldment::ReferencedPartCostReader::SetCostTextSource(nullptr);
    if (part && part->GetCurrentConfiguration()) part->GetCurrentConfiguration()->SetActiveBody(nullptr);
    project.reset();
    part = nullptr;
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    HostModelTest::TearDown();
  }

  void OpenPart(host::TestModelBuilder builder) { OpenPart(builder.Part()); }
  void OpenPart(Morvhost::ModelDescription description) {
    Open(std::move(description));
    sink = addin->AddPart(model);
    project->SetDataLoaded(true);
    part = new Weldment::PartDoc(sink, nullptr);
    project->AddDocument(sink, part);
    part->Load();
    part->ReactivateConfiguration();
  }
  Weldment::ConfigurationData* Configuration() { return part->GetCurrentConfiguration(); }
  mvuPersistentID IdOf(const char16_t* name) { return part->GetPersistentIdOfHostBody(Body(name)); }
  // A saved part file of the builder's bodies; the document is closed again.
  CString SavePart(const std::string& name, const host::TestModelBuilder& builder) {
    const CString path = CString::FromUtf8(folder + "/" + name);
    CComPtr<Morvhost::HostDocument> saved = app->AddDocument(builder.Part());
    std::string error;
    EXPECT_TRUE(saved->SaveTo(path, error)) << error;
    app->CloseDocument(saved);
    return path;
  }
  // The saved-cost texts the referenced documents answer.
  static void AnswerCostTexts(const char16_t* total, const char16_t* currency) {
    const CString totalText(total), currencyText(currency);
    Weldment::ReferencedPartCostReader::SetCostTextSource(
        [totalText, currencyText](Morvhost::IModelDocument*, long, const CString&, int32_t kind) {
          return kind == 0 ? totalText : kind == 8 ? currencyText : CString(u"Steel");
        });
  }

  RecordingBridge bridge;
  std::unique_ptr<ReportAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  parttest::TestPartSink* sink = nullptr;
  Weldment::PartDoc* part = nullptr;
  std::string folder;
};

}  // namespace machining_services_test
