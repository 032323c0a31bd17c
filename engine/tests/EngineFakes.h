// The host side and the document side of the engine's project tests: an add-in over a simulated host
// application with an active document and its sink, document sinks, part and assembly wrappers that
// record what they were asked, a pane that answers every value and records the calls, and the host
// calls the stand-in does not have yet (mode brackets, command flag), recorded.
#pragma once

#include <string>
#include <vector>

#include "AddinInterface.h"
#include "AssemblyInterface.h"
#include "ModelDocInterface.h"
#include "PartInterface.h"
#include "WeldmentTaskpaneInterface.h"

#include "com/SmartPtr.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"

// Everything the fakes were asked, in order, as short texts ("part:Recalculate", "begin 6", ...).
std::vector<std::string>& CallLog();

// A document sink whose lifetime belongs to the test: the reference count is a constant, so
// releasing it never deletes it, and the test must keep it alive while the code under test holds a
// pointer to it.
class FakeSink : public ModelDocInterface {
 public:
  explicit FakeSink(int32_t type = 1, Morvhost::IModelDocument* document = nullptr) : type(type), document(document) {}
  int32_t GetDocType() override { return type; }
  // The caller gets a reference of its own and has to release it; the sink keeps the one in its
  // member. Without the AddRef, the caller's release would take away the sink's reference. A sink
  // without a document returns null.
  Morvhost::IModelDocument* GetHostDoc() override {
    if (document) document->AddRef();
    return document;
  }
  unsigned long AddRef() override { return 1; }
  unsigned long Release() override { return 1; }

  int32_t type;
  CComPtr<Morvhost::IModelDocument> document;
};

// The public fields are the switches: a test sets them before or between calls, and the overrides
// read them afresh each time. Overrides without a field behind them give fixed empty, null, zero
// or false answers, or do nothing.
class FakeEngineAddin : public AddinInterface {
 public:
  // Each add-in creates its own simulated host and holds a reference to it for as long as the
  // add-in lives.
  CComPtr<Morvhost::HostApplication> host = Morvhost::HostApplication::Create();
  int16_t majorVersion = 31;
  CComPtr<Morvhost::IModelDocument> activeDoc;
  // Not owned. Set it together with activeDoc, since FindModelDoc returns it only for that
  // document.
  ModelDocInterface* activeSink = nullptr;
  bool queueUpdates = false;
  // Counts the RefreshHost calls, which do not appear in the call log.
  int refreshes = 0;

  // Adds a reference for the caller, who has to release it. GetActiveDoc follows the same rule.
  Morvhost::IMorvApp* GetHostApp() override {
    Morvhost::IMorvApp* app = host;
    if (app) app->AddRef();
    return app;
  }
  Morvhost::IModelDocument* GetActiveDoc() override {
    if (activeDoc) activeDoc->AddRef();
    return activeDoc;
  }
  int16_t GetHostMajorVersion() override { return majorVersion; }
  int16_t GetHostMinorVersion() override { return 0; }
  CString GetHostLanguage() override { return u"english"; }
  // Only the active document has a sink; any other gives null. The null test comes first because a
  // null document would otherwise equal an unset activeDoc and be answered with activeSink.
  ModelDocInterface* FindModelDoc(Morvhost::IModelDocument* document) override {
    return document && document == activeDoc ? activeSink : nullptr;
  }
  TaskpaneInterface* GetTaskpane() override { return nullptr; }
  PropertyPageInterface* CreatePropertyPage() override { return nullptr; }
  void DestroyPropertyPage() override {}
  void ClearDocumentMap() override {}
  IUnknown* GetHostObjectA() override { return nullptr; }
  IUnknown* GetHostObjectB() override { return nullptr; }
  bool ShouldQueueUpdates() override { return queueUpdates; }
  bool GetCommandState(int32_t) override { return false; }
  bool IsHostMode60015() override { return false; }
  void ShowHelpTopic(const CString&, uint32_t) override {}
  void ShowNotification(int32_t, int32_t, const CString&, const CString&, int32_t, int32_t, const CString&) override {}
  void RefreshHost() override { ++refreshes; }
  void SendUsageText(const CString&) override {}
  CString GetHostInstallFolder() override { return CString(); }
  std::vector<CString> GetMaterialDatabaseFiles() override { return {}; }
  void GetWeldmentProfileFolders(std::vector<CString>&) override {}
  CString GetReportFolder() override { return CString(); }
  void CloseTaskpane() override {}
  // The part and the assembly lookups return a reference to the same empty map, which is a member
  // because the reference must outlive the call.
  const DocumentMap& GetPartDocs() override { return m_empty; }
  const DocumentMap& GetAssemblyDocs() override { return m_empty; }
  void ClearCommandStates() override {}
  int32_t CountPartDocs() override { return 0; }
  int32_t CountAssemblyDocs() override { return 0; }
  void ScanOpenDocuments() override {}

 private:
  DocumentMap m_empty;
};

class FakePart : public Weldment::PartInterface {
 public:
  explicit FakePart(bool costed = false) : costed(costed) {}
  // Logged so that a test can see that the wrapper was deleted, and at which point relative to the
  // other calls.
  ~FakePart() override { CallLog().push_back("part:deleted"); }
  int32_t GetDocType() override { return 1; }
  // Both arguments are ignored; the answer is the public flag, which a test may change after
  // construction.
  bool HasCost(bool, bool) override { return costed; }
  void Recalculate(bool) override { CallLog().push_back("part:Recalculate"); }
  void Update() override { CallLog().push_back("part:Update"); }
  bool costed;
};

// Like FakePart, but it always reports a cost. Each update call logs its own name and does nothing
// else: RebuildAndRecost adds one entry, not a Rebuild and a Recost as well.
class FakeAssembly : public Weldment::AssemblyInterface {
 public:
  ~FakeAssembly() override { CallLog().push_back("assembly:deleted"); }
  int32_t GetDocType() override { return 2; }
  bool HasCost(bool, bool) override { return true; }
  void Recalculate(bool) override { CallLog().push_back("assembly:Recalculate"); }
  void Update() override { CallLog().push_back("assembly:Update"); }
  void Rebuild() override { CallLog().push_back("assembly:Rebuild"); }
  void RebuildAndRecost() override { CallLog().push_back("assembly:RebuildAndRecost"); }
  void RefreshAll() override { CallLog().push_back("assembly:RefreshAll"); }
  void Recost() override { CallLog().push_back("assembly:Recost"); }
  void RefreshView() override { CallLog().push_back("assembly:RefreshView"); }
  void RecostCurrentConfiguration() override { CallLog().push_back("assembly:RecostCurrentConfiguration"); }
  // Returns the member itself, so what a test or the code under test adds stays visible to both.
  // The pointers in the list are not deleted by the fake.
  std::list<Weldment::WeldFeatureInterface*>& GetWeldFeatures() override { return weldFeatures; }
  Weldment::AssemblyFeatureList& GetAssemblyFeatures() override { return assemblyFeatures; }
  // Writes nothing and hands the stream back, as Read does, so the stream's position and contents
  // are unchanged.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  std::list<Weldment::WeldFeatureInterface*> weldFeatures;
  Weldment::AssemblyFeatureList assemblyFeatures;
};

class FakePane : public Weldment::WeldmentTaskpaneInterface {
 public:
  // Set by the test to make the pane report itself as busy; the IsBusy queries are not logged.
  bool busy = false;
  // What ApplyComponentSelection answers.
  bool takesComponents = false;
  HWND GetWindow() override { return nullptr; }
  void ShowPane(int) override {}
  bool IsBusy() override { return busy; }
  void RedrawIfVisible() override { CallLog().push_back("pane:RedrawIfVisible"); }
  void UpdateCostBreakdown() override { CallLog().push_back("pane:UpdateCostBreakdown"); }
  // The value itself is dropped and only the page kind is logged, so kind 2 gives
  // "pane:ApplyCostingTemplate 2". The answer is true, as for the other operations that return the
  // result of Took.
  bool ApplyCostingTemplate(const CString&, int kind) override { return Took("ApplyCostingTemplate", kind); }
  bool ApplyTotalQuantity(int, int kind) override { return Took("ApplyTotalQuantity", kind); }
  bool ApplyLotSize(int, int kind) override { return Took("ApplyLotSize", kind); }
  bool ApplyMarkUpType(int, int kind) override { return Took("ApplyMarkUpType", kind); }
  bool ApplyMarkUpPercent(double, int kind) override { return Took("ApplyMarkUpPercent", kind); }
  // An operation without a page kind logs its bare name, here "pane:ApplyBlankSizeType".
  bool ApplyBlankSizeType(int) override { return Took("ApplyBlankSizeType"); }
  bool ApplyCustomBlankWidth(double) override { return Took("ApplyCustomBlankWidth"); }
  bool ApplyCustomBlankLength(double) override { return Took("ApplyCustomBlankLength"); }
  bool ApplyCustomBlankArea(double) override { return Took("ApplyCustomBlankArea"); }
  bool ApplyBlankOffset(double, int kind, bool) override { return Took("ApplyBlankOffset", kind); }
  bool ApplyMaterialClass(const CString&, int kind) override { return Took("ApplyMaterialClass", kind); }
  bool ApplyMaterial(const CString&, int kind) override { return Took("ApplyMaterial", kind); }
  bool ApplySheetThickness(double, int kind, bool) override { return Took("ApplySheetThickness", kind); }
  bool ApplyMaterialCost(double) override { return Took("ApplyMaterialCost"); }
  bool ApplyStockType(int) override { return Took("ApplyStockType"); }
  bool ApplyPlateThickness(double, int kind, bool) override { return Took("ApplyPlateThickness", kind); }
  bool ApplyMargins(const double*, int, int kind) override { return Took("ApplyMargins", kind); }
  bool ApplyShopRate(double) override { return Took("ApplyShopRate"); }
  bool ResetShopRate() override { return Took("ResetShopRate"); }
  bool ApplyShopRateApplied(int) override { return Took("ApplyShopRateApplied"); }
  bool ApplyBlankSize(const double*, int, int kind) override { return Took("ApplyBlankSize", kind); }
  bool ApplyPreviewShown(bool, int kind) override { return Took("ApplyPreviewShown", kind); }
  bool ApplyGroupOption(bool) override { return Took("ApplyGroupOption"); }
  void SelectBodies(const std::vector<CString>&) override { Took("SelectBodies"); }
  bool ApplyOptionIndex(bool) override { return Took("ApplyOptionIndex"); }
  bool ApplyGeneralValue(int) override { return Took("ApplyGeneralValue"); }
  bool ApplyCustomStockValue(double) override { return Took("ApplyCustomStockValue"); }
  bool ApplyGeneralText(const CString&) override { return Took("ApplyGeneralText"); }
  void RunPendingUpdate() override { Took("RunPendingUpdate"); }
  // Stays false even after RunPendingUpdate, which is only logged.
  bool IsUpdatePending() override { return false; }
  // Logs how many models were passed, not which ones: two models give
  // "pane:ApplyComponentSelection 2". Unlike the other Apply calls, the answer is up to the test,
  // through takesComponents.
  bool ApplyComponentSelection(const std::vector<Weldment::ModelInterface*>& models) override {
    CallLog().push_back("pane:ApplyComponentSelection " + std::to_string(models.size()));
    return takesComponents;
  }
  // A null pointer and a pointer to false both log "type"; only a pointer to true logs
  // "partshelf". The text argument is not logged.
  void SetPageValue(const CString&, const bool* partshelf) override {
    CallLog().push_back(std::string("pane:SetPageValue ") + (partshelf && *partshelf ? "partshelf" : "type"));
  }

 private:
  // Logs "pane:<name>", with " <kind>" for an operation that takes a page kind.
  static bool Took(const char* name, int kind = -1) {
    // The default of -1 leaves the suffix out, while kind 0 is a real kind and is logged as " 0".
    CallLog().push_back(std::string("pane:") + name + (kind >= 0 ? " " + std::to_string(kind) : std::string()));
    return true;
  }
};

// Logs the host document's mode brackets into the call log ("begin 6", "end"), in order with the rest.
inline void LogModeBrackets(Morvhost::HostDocument* document) {
  // Takes the place of the observer set before. The lambda captures nothing, so it may stay on the
  // document after this function has returned.
  document->Modes().observer = [](const std::string& call) {
    // Finding the text at position 0 means that the call starts with "Bracket ", which is 8
    // characters long, so substr(8) turns "Bracket 6" into "begin 6". "EndBracket" does not start
    // that way and falls to the second branch; other calls are not logged.
    if (call.rfind("Bracket ", 0) == 0)
      CallLog().push_back("begin " + call.substr(8));
    else if (call == "EndBracket")
      CallLog().push_back("end");
  };
}
