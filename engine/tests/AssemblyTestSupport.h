// Doubles for the assembly wrapper's tests: a configuration data object answering from lists the test fills
// and logging what the wrapper asks of it, component part and sub-assembly wrappers with settable answers,
// and host queries answering by component name.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "AssemblyConfigInterface.h"
#include "AssemblyDoc.h"
#include "AssemblyInterface.h"
#include "NeutralAssembly.h"
#include "PartInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "com/SmartPtr.h"

namespace assemblytest {

using Weldment::AssemblyInterface;
using Weldment::ComponentDocumentList;
using Weldment::ModelInterface;
using Weldment::SubAssemblyList;

// Lets a test steer assembly code through its interfaces: the test sets public fields, the code
// under test reads them through the overrides, and calls worth checking are appended as text to
// `log` in call order. The configuration and the part each keep their own log, so the order of
// calls between the two is not recorded. The configuration reaches parts only through
// `ModelInterface`, asking for their names when it searches or logs. Logged calls mostly have no
// other effect, so the lists and costs a test has set stay as they were. Host answers and the
// current configuration come from the two small classes at the end.
class FakeAssemblyConfiguration : public Weldment::AssemblyConfigInterface {
 public:
  explicit FakeAssemblyConfiguration(int32_t id, CString name = u"Default") : id(id), name(std::move(name)) {}

  int32_t GetConfigurationId() override { return id; }
  const CString& GetName() override { return name; }
  void SetName(const CString& value) override { name = value; }
  // The list getters hand out the fields themselves, so changes a caller makes to a list are
  // visible to the test afterwards.
  ComponentDocumentList& GetPartWrappers() override { return partWrappers; }
  SubAssemblyList& GetSubAssemblies() override { return subAssemblies; }
  ComponentDocumentList& GetDistinctParts() override { return distinctParts; }
  ComponentDocumentList& GetTopLevelParts() override { return topLevelParts; }
  SubAssemblyList& GetTopLevelSubAssemblies() override { return topLevelSubAssemblies; }
  // Reports all distinct parts as costed without asking them. The other two lists are not touched,
  // so they keep whatever the caller passed in.
  void SplitComponentsByCostState(ComponentDocumentList& costed, ComponentDocumentList&,
                                  ComponentDocumentList&) override {
    costed = distinctParts;
  }
  // With counts fixed at 1, sums weighted by instance count equal the plain sum of the components.
  int32_t GetInstanceCount(ModelInterface*) override { return 1; }
  int32_t GetSubAssemblyInstanceCount(AssemblyInterface*) override { return 1; }
  int32_t GetTopLevelPartInstanceCount(ModelInterface*) override { return 1; }
  std::vector<ModelInterface*> GetRepeatedInstances(ModelInterface*) override { return repeated; }
  // Searches only `distinctParts`, ignoring case, and returns the first match in list order:
  // looking for "BOLT" finds a part named "Bolt". The result is null when no name matches. Entries
  // must not be null, since each is asked for its name.
  ModelInterface* FindPartByName(const CString& wanted) override {
    for (ModelInterface* part : distinctParts) {
      CString text;
      if (part->GetName(text).CompareNoCase(wanted) == 0) return part;
    }
    return nullptr;
  }
  void RefreshComponentLists(AssemblyInterface*) override { log.push_back("RefreshComponentLists"); }
  // This refresh and the next leave no log entry, so a test cannot tell from `log` whether they
  // were called.
  void RefreshSubAssemblyLists(AssemblyInterface*) override {}
  void RefreshTopLevelPartLists(AssemblyInterface*) override {}
  // Logs for example "Rename Bolt Screw"; no part in the lists changes its name.
  void RenameComponent(const CString& oldName, const CString& newName) override {
    log.push_back("Rename " + oldName.ToUtf8() + " " + newName.ToUtf8());
  }
  // `pendingNames` is not changed by setting aside or restoring; a test that needs pending names
  // fills the list itself.
  void SetAsideComponentsByName(const CString& text) override { log.push_back("SetAside " + text.ToUtf8()); }
  void RestoreComponentByName(const CString& text) override { log.push_back("Restore " + text.ToUtf8()); }
  std::vector<CString>& GetPendingComponentNames() override { return pendingNames; }
  // The log entry holds the component and the new configuration only; the string passed between
  // them is dropped.
  bool ChangeComponentConfiguration(Morvhost::IAssemblyDocument*, const CString& component, const CString&,
                                    const CString& newConfiguration) override {
    log.push_back("ChangeConfiguration " + component.ToUtf8() + " " + newConfiguration.ToUtf8());
    return true;
  }
  bool SelectComponentForRecost(IUnknown*) override { return recostAnswer; }
  double GetTotalCost() override { return totalCost; }
  // Derived from `totalCost`, so a total of exactly 0 counts as no total.
  bool HasTotalCost() override { return totalCost > 0; }
  double GetSavedTotal() override { return savedTotal; }
  double GetBodyValueSum() override { return bodyValueSum; }
  // -1.0 stands for no entered cost. The comparison is strict, so an entered cost of 0.0 still
  // counts as entered.
  bool HasEnteredCost() override { return enteredCost > -1.0; }
  bool HasPurchasedTableCost() override { return false; }
  bool HasPropertyCost() override { return false; }
  // Only source -1 is backed by a field. After setting 5.0 for source 2, reading source 2 still
  // gives 0.0 and `enteredCost` is unchanged.
  double GetComponentCost(int32_t source) override { return source == -1 ? enteredCost : 0.0; }
  void SetComponentCost(double value, int32_t source) override {
    if (source == -1) enteredCost = value;
  }
  void SetPurchasedTableCost(double) override {}
  void SetPropertyCost(double) override {}
  // The amount is not logged, only the name and the source. A null component is accepted and
  // logged with an empty name.
  void SetComponentCostFromSource(ModelInterface* component, double, int32_t source) override {
    CString componentName;
    if (component) component->GetName(componentName);
    log.push_back("CostFromSource " + componentName.ToUtf8() + " " + std::to_string(source));
  }
  // This amount and the next three are distinct powers of two, so a sum shows which of them went
  // in: 15 is all four once each, while 13 lacks the 2.0 of the weld features.
  double GetCustomOperationsCost(int32_t) override { return 1.0; }
  double GetWeldFeaturesCost() override { return 2.0; }
  double GetCustomOperationsChildValue() override { return 4.0; }
  double GetDistinctWeldSetupsCost() override { return 8.0; }
  std::list<Weldment::WeldFeatureInterface*>& GetWeldFeatures() override { return weldFeatures; }
  Weldment::AssemblyFeatureList& GetAssemblyFeatures() override { return assemblyFeatures; }
  int32_t FindCustomOperation(const CString&) override { return 0; }
  bool ApplyTemplate(const CString&, bool) override { return true; }
  // Differs from the mini template path, so a logged path shows which of the two was used.
  CString GetRequestedTemplatePath() override { return u"requested.mrvctc"; }
  CString GetMiniTemplatePath() override { return u"mini.mrvctc"; }
  std::list<CString> GetTemplatePaths() override { return {}; }
  bool GetTemplateCurrencyInfo(CString& currency, int32_t& units, bool& showDetails) override {
    currency = u"EUR";
    units = 1;
    showDetails = false;
    return true;
  }
  void SynchronizeWeldFeatures(WeldFeatureManagerInterface*) override { log.push_back("SynchronizeWeldFeatures"); }
  void RefreshCustomOperationReferences() override { log.push_back("RefreshCustomOperationReferences"); }
  void RefreshOperationsRecursively(int32_t a, int32_t b) override {
    log.push_back("RefreshOperationsRecursively " + std::to_string(a) + " " + std::to_string(b));
  }
  void Recalculate(int32_t flag) override { log.push_back("Recalculate " + std::to_string(flag)); }
  // The record: a marker, the total and the name, so that a round trip shows which object was read.
  mvuStreamWriter& Write(mvuStreamWriter& writer) override {
    // `Read` must take the values in this same order. The cast keeps the marker an int, the type
    // `Read` extracts.
    writer << static_cast<int>(0x41434647) << totalCost << name;
    return writer;
  }
  mvuStreamReader& Read(mvuStreamReader& reader) override {
    int marker = 0;
    reader >> marker;
    // The marker is checked before any field is assigned, so a rejected record leaves `totalCost`
    // and `name` as they were. Fields outside the record, such as `id`, keep their values on
    // success too.
    if (marker != 0x41434647) throw mvuStreamReader::mvuReadError();
    reader >> totalCost >> name;
    return reader;
  }
  double GetMaterialCost() override { return materialCost; }
  double GetManufacturingCost() override { return manufacturingCost; }
  double GetOperationsCost() override { return operationsCost; }
  CString GetCostingTemplatePath() override { return templatePath; }
  CString GetCostTimeStamp() override { return costTimeStamp; }
  // Logs the path, with " quiet" appended when asked to be quiet, but does not store it:
  // `GetCostingTemplatePath` keeps answering `templatePath`.
  bool SetCostingTemplate(const CString& path, bool quiet) override {
    log.push_back("SetCostingTemplate " + path.ToUtf8() + (quiet ? " quiet" : ""));
    return true;
  }
  void CreateComponents(const std::vector<Weldment::AssemblyComponentRecord>& parts,
                        const std::vector<Weldment::AssemblySubAssemblyRecord>& subs) override {
    // Only the sizes are kept: two parts and one sub-assembly give "CreateComponents 2 1".
    log.push_back("CreateComponents " + std::to_string(parts.size()) + " " + std::to_string(subs.size()));
  }

  int32_t id;
  CString name;
  ComponentDocumentList partWrappers, distinctParts, topLevelParts;
  SubAssemblyList subAssemblies, topLevelSubAssemblies;
  std::vector<CString> pendingNames;
  std::vector<ModelInterface*> repeated;
  // Nothing here clears the log; a test that checks one step alone clears it before that step.
  std::vector<std::string> log;
  // Raw pointers that this class does not delete, so features put here are the test's to destroy.
  std::list<Weldment::WeldFeatureInterface*> weldFeatures;
  Weldment::AssemblyFeatureList assemblyFeatures;
  double totalCost = 0.0;
  double savedTotal = 0.0;
  double bodyValueSum = 0.0;
  double enteredCost = -1.0;
  double materialCost = 0.0;
  double manufacturingCost = 0.0;
  double operationsCost = 0.0;
  CString templatePath;
  CString costTimeStamp;
  bool recostAnswer = false;
};

// A component part wrapper with settable answers; what the assembly did to it stays in `log`.
class FakeComponentPart : public Weldment::PartInterface {
 public:
  explicit FakeComponentPart(CString name) : name(std::move(name)) {}
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return costed; }
  int32_t GetDocType() override { return 1; }
  // Returns the caller's own string after filling it, so the reference lives as long as that
  // string.
  CString& GetName(CString& text) override { return text = name; }
  void SetAssemblyOption(bool value) override { option = value; }
  bool GetAssemblyOption() override { return option; }
  void SetCheckMark(bool value) override { checkMark = value; }
  bool GetCheckMark() override { return checkMark; }
  bool IsComponentPart() override { return true; }
  bool GetInstanceMark() override { return instanceMark; }
  bool IsPartOverride() override { return partOverride; }
  bool GetComponentFlag() override { return componentFlag; }
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override { model = document; }
  int32_t GetCostingMode() override { return mode; }
  // Logs even when the value equals the current mode.
  void SetCostingMode(int32_t value) override {
    mode = value;
    log.push_back("SetCostingMode " + std::to_string(value));
  }
  void OnDocumentReloaded(Morvhost::IModelDocument*) override {
    // A reload resets the mode, as the part wrapper does; the assembly puts it back.
    mode = 0;
    log.push_back("OnDocumentReloaded");
  }
  bool HasConfigurationCost() override { return configurationCost; }
  Morvhost::IComponent* GetHostComponent() override {
    // The raw pointer returned carries a reference of its own, which the caller must release.
    // Without this AddRef that release would use up the reference held by `component`.
    if (component) component.p->AddRef();
    return component;
  }
  Weldment::ConfigurationData* GetCurrentConfiguration() override {
    // Never dereferenced by the assembly: only whether there is one counts.
    return hasConfiguration ? reinterpret_cast<Weldment::ConfigurationData*>(this) : nullptr;
  }

  CString name;
  bool option = false;
  bool checkMark = false;
  bool costed = false;
  // This and `hasConfiguration` start true while the other flags start false: a new part has a
  // configuration but is not costed.
  bool configurationCost = true;
  bool hasConfiguration = true;
  bool instanceMark = false;
  bool partOverride = false;
  bool componentFlag = false;
  int32_t mode = 0;
  CComPtr<Morvhost::IModelDocument> document;
  CComPtr<Morvhost::IComponent> component;
  std::vector<std::string> log;
};

// Answers by the component's "/"-path name.
class NamedHostQueries : public Weldment::AssemblyHostQueriesInterface {
 public:
  bool IsComponentExcluded(Morvhost::IComponent* component) override { return excluded.count(NameOf(component)) > 0; }
  bool IsLibraryComponent(Morvhost::IComponent* component) override { return library.count(NameOf(component)) > 0; }
  // Looks up the document's path name, not a component name, so `notAvailable` must hold full
  // paths as the host reports them.
  bool AreComponentsNotAvailable(Morvhost::IModelDocument* document) override {
    CComBSTR title;
    document->GetPathName(&title.m_str);
    return notAvailable.count(title.m_str ? CString(title.m_str).ToUtf8() : std::string()) > 0;
  }
  // Sets are matched on this exact UTF-8 text, case included, unlike `FindPartByName`. The
  // component must not be null; a null name from the host becomes the empty string.
  static std::string NameOf(Morvhost::IComponent* component) {
    CComBSTR text;
    component->GetName(&text.m_str);
    return text.m_str ? CString(text.m_str).ToUtf8() : std::string();
  }

  std::set<std::string> excluded, library, notAvailable;
};

// The assembly document as a configuration or a page reaches it: its recompute requests do nothing, its
// record is empty, and its current configuration is the one the test sets.
class QuietAssembly : public NeutralAssembly {
 public:
  // Null until the test sets the field, and the configuration must outlive its use through this
  // assembly.
  Weldment::AssemblyConfigInterface* GetCurrentConfiguration() override { return configuration; }

  Weldment::AssemblyConfigInterface* configuration = nullptr;  // not owned
};

}  // namespace assemblytest
