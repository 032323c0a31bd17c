// Fakes of the engine the body and assembly rows read and change, each recording the changing calls in one
// ordered log; a bridge that hands the fake project and the tree's English module to the tree library; and
// reading a tracked menu back as its text ids with check marks.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "RowNeutralEngine.h"
#include "RowSupport.h"
#include "TemplateInterface.h"
#include "mvcSetupCostInterface.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "TreeTestSupport.h"

#include "base/CodePage.h"
#include "ui/ctl/Menus.h"
#include "ui/ctl/PopupMenuScript.h"
#include "ui/mfc/ModalRunner.h"
#include "ui/res/Resources.h"

namespace rowtest {

// The function-local static in an inline function gives the whole test program one log, so calls
// from different fakes land in a single order. It lives until the process ends; RowScope empties
// it at the start of a test.
inline std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

// The length is passed explicitly, so the conversion does not depend on finding a terminator and
// an empty text gives an empty string.
inline std::string U8(const CString& text) {
  return mrv::Utf16ToUtf8(std::u16string(text.GetString(), static_cast<size_t>(text.GetLength())));
}

inline void Log(const std::string& call) { Calls().push_back(call); }

// %g keeps six significant digits and drops trailing zeros, so expected log texts must be written
// that way: 42.5 gives "42.5", 20.0 gives "20", -1.0 gives "-1" and 1234567 gives "1.23457e+06".
// The longest results stay well below 32 characters.
inline std::string Num(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", value);
  return buffer;
}

// Stands for a costing template without custom operations: both lookups return null. The two
// public flags are what a test changes to steer the rows.
class FakeTemplate : public TemplateInterface {
 public:
  int32_t GetTemplateType() override { return 2; }
  std::unique_ptr<TemplateReaderInterface<CustomOperationInfo>> GetCustomOperations() override { return nullptr; }
  std::unique_ptr<CustomOperationInfo> GetCustomOperation(int32_t) override { return nullptr; }
  bool IsValidDocType() override { return true; }
  bool IsProtectedCopy() override { return protectedCopy; }
  bool GetShowDetailedCostingData() override { return showDetails; }
  bool protectedCopy = false;
  bool showDetails = true;
};

// Declared early because the bodies point to their configuration while FakeConfig::Add in turn
// works on bodies. The members that need the full type are defined after it.
class FakeConfig;

// The base is a parameter so that the plain body and the machining body share one set of answers.
// Changing calls are logged with the values they were given, and bools appear in the log as 0 or
// 1.
template <class Base>
class FakeBodyOf : public Base {
 public:
  explicit FakeBodyOf(CString name = u"Body") : name(name) {}
  bool IsExcluded() override { return excluded; }
  void SetExcluded(bool value) override {
    Log("body.SetExcluded(" + std::to_string(value) + ")");
    excluded = value;
  }
  // A cost counts as set when it is above -1, so 0.0 is a real custom cost and -1.0 means none.
  // SetCustomCost stores its value unchanged, which makes passing -1 the way to clear it.
  bool HasCustomCost() override { return customCost > -1.0; }
  void SetCustomCost(double value, bool reset) override {
    Log("body.SetCustomCost(" + Num(value) + "," + std::to_string(reset) + ")");
    customCost = value;
  }
  double GetCustomCost() override { return customCost; }
  bool HasImportedCost() override { return importedCost > -1.0; }
  double GetImportedCost() override { return importedCost; }
  // Answers from its own flag and not from the amount: a body with a total of 0.0 still reports a
  // total cost until a test sets `calculated` to false.
  bool HasTotalCost() override { return calculated; }
  void SelectInModel() override { Log("body.SelectInModel"); }
  const CString& GetName() override { return name; }
  void RefreshFromModel(bool force) override { Log("body.RefreshFromModel(" + std::to_string(force) + ")"); }
  int32_t GetClassKind() override { return classKind; }
  int32_t GetBodyType() override { return type; }
  // Changes the type as well as logging, so a row that asks GetBodyType again afterwards gets 2.
  // The class kind stays as it was.
  void UseCustomCost() override {
    Log("body.UseCustomCost");
    type = 2;
  }
  const CString& GetTemplatePath() override { return templatePath; }
  CString GetMaterialName() override { return material; }
  int32_t GetCostsPending() override { return stateCode; }
  bool IsHostBodyValid() override { return hostValid; }
  int32_t GetBodyCount() override { return count; }
  // A user time wins from 0 upwards, so a typed 0 replaces the calculated minutes. The limit
  // differs from the costs, where values between -1 and 0 still count as set.
  double GetTime() override { return userMinutes >= 0.0 ? userMinutes : minutes; }
  bool HasTimeOverride() override { return userMinutes >= 0.0; }
  ConfigInterface* GetConfiguration() override;
  // A null target is accepted and returned as it came; otherwise the caller gets its own string
  // back, filled.
  CString* GetStockTypeText(CString* out) override {
    if (out) *out = methodDetail;
    return out;
  }
  bool IsReadyForCosting(IUnknown*) override { return ready; }
  // The custom cost replaces the calculated total: with a total of 9.4 and a custom cost of 20 the
  // result is 20. Both arguments are ignored, so the string passed in is not written.
  double GetTotalCost(bool, CString*) override { return customCost > -1.0 ? customCost : total; }
  void Recalculate(bool flag) override { Log("body.Recalculate(" + std::to_string(flag) + ")"); }
  // Built on GetTotalCost, so the text follows a custom cost too: the default body gives "cost
  // 10", and after SetCustomCost(20, ...) it gives "cost 20".
  CString* GetCostText(CString* out) override {
    if (out) out->Format(u"cost %g", GetTotalCost(false, nullptr));
    return out;
  }

  CString name;
  CString templatePath;
  CString material;
  CString methodDetail;
  int32_t type = 1;
  int32_t classKind = 1;
  int32_t count = 1;
  int32_t stateCode = 0;
  double total = 10.0;
  // For the costs here -1 means "not set", and for userMinutes below any negative value does. Zero
  // is a valid value in these fields.
  double customCost = -1.0;
  double importedCost = -1.0;
  double minutes = 0.0;
  double userMinutes = -1.0;
  bool excluded = false;
  bool calculated = true;
  bool hostValid = true;
  bool ready = true;
  // Not owned. FakeConfig::Add sets it, and it stays null for a body that was not added to a
  // configuration.
  FakeConfig* configuration = nullptr;
};

using FakeBody = FakeBodyOf<NeutralBody>;

// A machining-type body: the one kind whose row takes a typed time.
class FakeMachiningBody : public FakeBodyOf<NeutralMachiningBody> {
 public:
  using FakeBodyOf::FakeBodyOf;
  // The log keeps the value as the row passed it, while the stored one is normalised: -5 is logged
  // as "body.SetTimeOverride(-5)" but stored as -1, after which HasTimeOverride is false and
  // GetTime returns `minutes` again.
  void SetTimeOverride(double value) override {
    Log("body.SetTimeOverride(" + Num(value) + ")");
    userMinutes = value < 0.0 ? -1.0 : value;
  }
};

// Keeps raw pointers to bodies and model and owns neither, so the test must keep those objects
// alive as long as the configuration is read. Recalculating is logged and changes no cost.
class FakeConfig : public NeutralConfig {
 public:
  int32_t GetId() override { return id; }
  BodyInterface* GetActiveBody() override { return activeBody; }
  BodyList& GetBodies() override { return bodies; }
  // Null until a test assigns `costing`, so rows see a configuration without a template by
  // default.
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costing; }
  ModelInterface* GetModel() override { return model; }
  void Recalculate(bool flag) override { Log("config.Recalculate(" + std::to_string(flag) + ")"); }
  CString GetTemplatePath() override { return templatePath; }
  void AddTemplateSetup(int32_t setupId) override { Log("config.AddTemplateSetup(" + std::to_string(setupId) + ")"); }
  // Defined below FakeSetup, because marking the setup as destroyed needs that type to be
  // complete.
  void RemoveSetup(mvcSetupCostInterface* setup) override;
  void RemoveLocalSetup(mvcSetupCostInterface* setup) override;

  // A template because FakeBody and FakeMachiningBody come from different FakeBodyOf instances and
  // share no fake base. It links both ways, list and back pointer; a body added to a second
  // configuration would stay in both lists but point to the last one.
  template <class Body>
  void Add(Body& body) {
    bodies.push_back(&body);
    body.configuration = this;
  }

  int32_t id = 7;
  BodyInterface* activeBody = nullptr;
  BodyList bodies;
  std::shared_ptr<FakeTemplate> costing;
  ModelInterface* model = nullptr;
  CString templatePath;
};

// Returning a FakeConfig pointer as a ConfigInterface pointer needs the inheritance to be known,
// so this can only stand after the FakeConfig definition.
template <class Base>
ConfigInterface* FakeBodyOf<Base>::GetConfiguration() {
  return configuration;
}

// Log entries start with the part's own name, for example "Shaft.SetCostingMode(1)", so tests with
// several parts can tell which one was changed. Parts used together in a test therefore need
// different names.
class FakePart : public NeutralPart {
 public:
  explicit FakePart(CString name = u"Part") : name(name) {}
  CString& GetName(CString& out) override { return out = name; }
  // Index -1 is the one value that yields the configuration; other indexes give null, as for a
  // part without that configuration.
  ConfigInterface* GetConfiguration(int32_t index) override { return index == -1 ? configuration : nullptr; }
  BodyInterface* GetActiveBody() override { return configuration ? configuration->activeBody : nullptr; }
  // Logged only: the active body of the configuration does not change, so GetActiveBody keeps its
  // former answer.
  void ActivateBody(BodyInterface*, bool calculate) override { Log(U8(name) + ".ActivateBody(" + std::to_string(calculate) + ")"); }
  void SetBodyUpdatePending(bool pending) override { Log(U8(name) + ".SetBodyUpdatePending(" + std::to_string(pending) + ")"); }
  bool HasCostLockedBody() override { return costLocked; }
  // The configuration value takes precedence over the plain cost: with cost 118 and
  // configurationCost 100 the result is 100. A configurationCost of 0 counts as set and gives 0.
  double GetCost(int32_t, bool) override { return configurationCost > -1.0 ? configurationCost : cost; }
  int32_t GetCostingMode() override { return mode; }
  void SetCostingMode(int32_t value) override {
    Log(U8(name) + ".SetCostingMode(" + std::to_string(value) + ")");
    mode = value;
  }
  void SetCustomCost(double value, int32_t source) override {
    Log(U8(name) + ".SetCustomCost(" + Num(value) + "," + std::to_string(source) + ")");
    purchased = value;
    purchasedSource = source;
  }
  // The source is optional for the caller, and is -1 until SetCustomCost has stored one.
  double GetCustomCost(int32_t* source) override {
    if (source) *source = purchasedSource;
    return purchased;
  }
  bool HasCustomCost() override { return purchased > -1.0; }
  // Reads `listed`, which SetCustomCost does not touch. A test that wants this answer to be true
  // sets the field itself.
  bool HasPurchasedCost() override { return listed; }
  void SetEnteredCost(double value) override {
    Log(U8(name) + ".SetEnteredCost(" + Num(value) + ")");
    entered = value;
  }
  double GetEnteredCost() override { return entered; }
  bool HasEnteredCost() override { return entered > -1.0; }
  void SetConfigurationCostValue(double value) override {
    Log(U8(name) + ".SetConfigurationCostValue(" + Num(value) + ")");
    configurationCost = value;
  }
  double GetConfigurationCostValue() override { return configurationCost; }
  bool HasConfigurationCostValue() override { return configurationCost > -1.0; }
  double GetPropertyCost() override { return propertyCost; }
  void SetComponentCostSource(int32_t kind) override { Log(U8(name) + ".SetComponentCostSource(" + std::to_string(kind) + ")"); }
  bool OpenPartDocument(bool, Morvhost::IModelDocument*) override {
    Log(U8(name) + ".OpenPartDocument");
    return true;
  }
  bool GetInstanceMark() override { return excluded; }
  void SetInstanceMark(bool value, bool propagate) override {
    Log(U8(name) + ".SetInstanceMark(" + std::to_string(value) + "," + std::to_string(propagate) + ")");
    excluded = value;
  }
  bool IsPartOverride() override { return partshelf; }
  bool HasStoredCostingData() override { return ownData; }
  bool IsCoveredByAssembly() override { return covered; }
  // Changes state without logging, so a row that updates this flag leaves no trace in the text
  // Joined returns.
  void SetCoveredByAssembly(bool value) override { covered = value; }
  bool IsSingleBody() override { return singleBody; }
  // Looks at `cost`, unlike HasConfigurationCostValue, which looks at `configurationCost`. Setting
  // a configuration value alone does not make this true.
  bool HasConfigurationCost() override { return cost > 0.0; }
  void RecomputeWith(bool full, bool costed) override {
    Log(U8(name) + ".RecomputeWith(" + std::to_string(full) + "," + std::to_string(costed) + ")");
  }
  // Without a currency nothing is written, so the caller keeps the values it started with. With
  // one, code and unit are set, and the details flag only when a target for it was passed.
  void GetTemplateCurrencyInfo(CString& currencyCode, int32_t& unitCode, bool* showDetails) override {
    if (currency.IsEmpty()) return;
    currencyCode = currency;
    unitCode = units;
    if (showDetails) *showDetails = show;
  }
  CString GetComponentName() override { return name + u"-1"; }
  bool HasCost(bool, bool) override { return cost > 0.0; }

  CString name;
  FakeConfig* configuration = nullptr;
  double cost = 0.0;
  double configurationCost = -1.0;
  double purchased = -1.0;
  int32_t purchasedSource = -1;
  double entered = -1.0;
  double propertyCost = -1.0;
  bool listed = false;
  int32_t mode = 0;
  bool excluded = false;
  bool partshelf = false;
  bool ownData = false;
  bool covered = false;
  bool singleBody = false;
  bool costLocked = false;
  CString currency;
  int32_t units = -1;
  bool show = true;
};

class FakeAssembly;

class FakeAssemblyConfig : public NeutralAssemblyConfig {
 public:
  void Recalculate(int32_t flag) override { Log("assembly.Recalculate(" + std::to_string(flag) + ")"); }
  int32_t GetConfigurationId() override { return 3; }
  ComponentDocumentList& GetTopLevelParts() override { return parts; }
  SubAssemblyList& GetTopLevelSubAssemblies() override { return subs; }
  // Indexing the map adds an entry with 0 for a part it does not know. That is harmless for
  // GetComponentQuantity, which answers 0 both for a missing entry and for such an added one.
  int32_t GetTopLevelPartInstanceCount(ModelInterface* part) override { return counts[part]; }
  // Forwards to the owning assembly, whose type is not complete yet at this point, so the body
  // follows after FakeAssembly.
  int32_t GetSubAssemblyInstanceCount(AssemblyInterface* sub) override;

  ComponentDocumentList parts;
  SubAssemblyList subs;
  std::map<ModelInterface*, int32_t> counts;
  // Set by the FakeAssembly constructor. The configuration is a member of that assembly, so the
  // pointer is valid for as long as the configuration exists.
  FakeAssembly* owner = nullptr;
};

class FakeAssembly : public NeutralAssembly {
 public:
  explicit FakeAssembly(CString name = u"Assembly") : name(name) { configuration.owner = this; }
  CString& GetName(CString& out) override { return out = name; }
  AssemblyConfigInterface* GetCurrentConfiguration() override { return &configuration; }
  // The list decides which parts are found and the map how many instances they have, keyed by
  // address. Adding the same part again lists it twice, but the count is replaced and not summed.
  void AddPart(FakePart& part, int32_t count) {
    configuration.parts.push_back(&part);
    configuration.counts[&part] = count;
  }
  void AddSub(FakeAssembly& sub, int32_t count) {
    configuration.subs.push_back(&sub);
    subCounts[&sub] = count;
  }
  // Walks depth first: own parts, then each sub-assembly followed by its contents. For a gearbox
  // with shaft and housing and a gear set with gear and pin, `parts` becomes shaft, housing, gear,
  // pin and `subs` holds the gear set. Results are appended, duplicates are kept, and an assembly
  // must not contain itself, or the recursion would not end.
  void CollectComponentDocuments(ComponentDocumentList& parts, SubAssemblyList* subs) override {
    parts.insert(parts.end(), configuration.parts.begin(), configuration.parts.end());
    for (AssemblyInterface* sub : configuration.subs) {
      if (subs) subs->push_back(sub);
      sub->CollectComponentDocuments(parts, subs);
    }
  }
  // One level only: for the same gearbox this gives shaft and housing plus the gear set, without
  // gear and pin. A null `subs` skips the sub-assemblies.
  void CollectDirectComponentDocuments(ComponentDocumentList& parts, SubAssemblyList* subs) override {
    parts.insert(parts.end(), configuration.parts.begin(), configuration.parts.end());
    if (subs) subs->insert(subs->end(), configuration.subs.begin(), configuration.subs.end());
  }
  // Counts direct parts of this assembly; a part that sits in a sub-assembly gives 0 here. Using
  // find keeps the query from adding entries.
  int32_t GetComponentQuantity(ModelInterface* part) override {
    auto it = configuration.counts.find(part);
    return it == configuration.counts.end() ? 0 : it->second;
  }
  int32_t GetSubAssemblyInstanceCount(AssemblyInterface* sub) override { return subCounts[sub]; }
  int32_t CountInstancesByName(ModelInterface*) override { return byNameCount; }
  bool IsGroupingSameParts() override { return sameParts; }
  bool IsGroupingNestedParts() override { return nestedParts; }
  // The lookup goes by the part's name, so different part objects with one name can be led to a
  // single representative. Without an entry the part stands for itself.
  ModelInterface* ResolvePartWrapper(ModelInterface* part) override {
    CString partName;
    part->GetName(partName);
    auto it = representatives.find(U8(partName));
    return it == representatives.end() ? part : it->second;
  }
  void SetUpdatePending(int32_t pending) override { Log(U8(name) + ".SetUpdatePending(" + std::to_string(pending) + ")"); }
  void ShowInPane(const CString& part, bool partshelf) override {
    Log(U8(name) + ".ShowInPane(" + U8(part) + "," + std::to_string(partshelf) + ")");
  }
  void ShowPartInPane(const CString& part, bool partshelf) override {
    Log(U8(name) + ".ShowPartInPane(" + U8(part) + "," + std::to_string(partshelf) + ")");
  }
  void SelectComponentByName(const CString& component) override { Log(U8(name) + ".SelectComponentByName(" + U8(component) + ")"); }
  void GetTemplateCurrencyInfo(CString& currencyCode, int32_t& unitCode, bool* showDetails) override {
    if (currency.IsEmpty()) return;
    currencyCode = currency;
    unitCode = units;
    if (showDetails) *showDetails = show;
  }
  int32_t GetCostingMode() override { return mode; }
  void SetCostingMode(int32_t value) override {
    Log(U8(name) + ".SetCostingMode(" + std::to_string(value) + ")");
    mode = value;
  }
  // The default depends on the source: a missing entered cost is -1, meaning none, while other
  // missing sources are 0.
  double GetComponentCost(int32_t source) override {
    auto it = componentCosts.find(source);
    return it == componentCosts.end() ? (source == AssemblyCostEntered ? -1.0 : 0.0) : it->second;
  }
  void SetComponentCost(double value, int32_t source) override {
    Log(U8(name) + ".SetComponentCost(" + Num(value) + "," + std::to_string(source) + ")");
    componentCosts[source] = value;
  }
  // Must be above zero, so neither the missing value -1 nor an entered 0 counts. FakePart differs:
  // there an entered 0 does count.
  bool HasEnteredCost() override { return GetComponentCost(AssemblyCostEntered) > 0.0; }
  // Independent of componentCosts: entering a component cost does not change this amount, so a
  // test sets `cost` as well when a row should show one.
  double GetCost(int32_t, bool) override { return cost; }
  void SetExclusionFlag(bool excluded) override { exclusion = excluded; }
  bool GetExclusionFlag() override { return exclusion; }
  // Unlike the part's version this is not logged, and the second argument is dropped.
  void SetInstanceMark(bool value, bool) override { instanceMark = value; }
  bool GetInstanceMark() override { return instanceMark; }
  bool IsCoveredByAssembly() override { return covered; }
  void SetCoveredByAssembly(bool value) override { covered = value; }
  bool HasStoredCostingData() override { return ownData; }

  CString name;
  FakeAssemblyConfig configuration;
  std::map<AssemblyInterface*, int32_t> subCounts;
  std::map<std::string, ModelInterface*> representatives;
  int32_t byNameCount = 0;
  bool sameParts = false;
  bool nestedParts = false;
  CString currency;
  int32_t units = -1;
  bool show = true;
  int32_t mode = 0;
  std::map<int32_t, double> componentCosts;
  double cost = 0.0;
  bool exclusion = false;
  bool instanceMark = false;
  bool covered = false;
  bool ownData = false;
};

// Both ways of asking end in the assembly's subCounts, so AddSub is the single place where the
// number is set.
inline int32_t FakeAssemblyConfig::GetSubAssemblyInstanceCount(AssemblyInterface* sub) {
  return owner->GetSubAssemblyInstanceCount(sub);
}

// A setup cost of any kind; removing it through the configuration marks it destroyed, and any later call
// on it fails the test.
class FakeSetup : public mvcSetupCostInterface {
 public:
  // The kind is taken as a plain number and cast when GetType is asked, so a test can try a value
  // without naming an enumerator.
  FakeSetup(int32_t kind, CString name, double cost) : kind(kind), name(name), cost(cost) {}
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
  mvcSetupCostTypeEnum GetType() const override {
    Touch();
    return static_cast<mvcSetupCostTypeEnum>(kind);
  }
  mvuVec3d GetDirection() const override { return mvuVec3d(); }
  bool IsTwoSided() const override { return false; }
  const CString& GetName() const override {
    Touch();
    return name;
  }
  // A negative value clears the user cost, stored as -1, while the log shows the number as passed.
  // Zero is kept as a user cost, so GetCost then returns 0 and not the calculated cost.
  void SetUserCost(double value) override {
    Touch();
    Log("setup.SetUserCost(" + Num(value) + ")");
    userCost = value < 0.0 ? -1.0 : value;
  }
  bool HasUserCost() const override {
    Touch();
    return userCost >= 0.0;
  }
  double GetCost() const override {
    Touch();
    return userCost >= 0.0 ? userCost : cost;
  }
  void Select(bool append, bool continuing) override {
    Touch();
    Log("setup.Select(" + std::to_string(append) + "," + std::to_string(continuing) + ")");
  }
  bool Update() override { return true; }
  void SetName(const CString& value) override {
    Touch();
    Log("setup.SetName(" + U8(value) + ")");
    name = value;
  }
  // Returns the text a test put in `formula`; it is not derived from the cost and does not follow
  // SetUserCost.
  CString GetCostText() const override {
    Touch();
    return formula;
  }
  int32_t GetSourceId() const override { return 0; }
  double GetTime() const override { return 0.0; }
  CString GetSourceName() override { return CString(); }
  bool IsTurning() const override { return false; }
  CString GetGroupName() const override { return CString(); }
  void SetGroupName(const CString&) override {}
  int32_t GetMachineId() const override { return 0; }
  void SetMachineId(int32_t) override {}
  bool IsUserDefined() const override {
    Touch();
    return userDefined;
  }
  // Reports through ADD_FAILURE, so the test goes on and later problems still show. It reads
  // `name` directly, because GetName calls Touch itself and would recurse without end.
  void Touch() const {
    if (destroyed) ADD_FAILURE() << "a row reached the removed setup " << U8(name);
  }

  int32_t kind;
  CString name;
  double cost;
  double userCost = -1.0;
  CString formula;
  bool userDefined = false;
  bool destroyed = false;
};

// Marks the setup and does not free it, so a row that still holds the pointer reaches a live
// object and its call can be reported. A null pointer or another setup type makes the cast yield
// null: the call is logged and nothing is marked.
inline void FakeConfig::RemoveSetup(mvcSetupCostInterface* setup) {
  Log("config.RemoveSetup");
  if (auto* fake = dynamic_cast<FakeSetup*>(setup)) fake->destroyed = true;
}

// Marks the setup just as RemoveSetup does; the different log text lets a test see which of the
// two the row chose.
inline void FakeConfig::RemoveLocalSetup(mvcSetupCostInterface* setup) {
  Log("config.RemoveLocalSetup");
  if (auto* fake = dynamic_cast<FakeSetup*>(setup)) fake->destroyed = true;
}

// Part and assembly are null until a test points them at its own fakes, which it must keep alive
// as long as rows use the project. Opening a page is only logged.
class FakeProject : public NeutralProject {
 public:
  PartInterface* GetCurrentPart() override { return part; }
  AssemblyInterface* GetAssembly(bool) override { return assembly; }
  void ShowCustomOperationPage(bool add, void*) override { Log("project.ShowCustomOperationPage(" + std::to_string(add) + ")"); }
  void ShowAssemblyOperationPage(bool add, void*) override { Log("project.ShowAssemblyOperationPage(" + std::to_string(add) + ")"); }
  PartInterface* part = nullptr;
  AssemblyInterface* assembly = nullptr;
};

// The bridge of the row tests: the fake project as the engine, the tree's English module and the bridge's.
class RowBridge : public treetest::TestBridge {
 public:
  // Loads both resource modules once per bridge. Without MRV_SOURCE_DIR the path starts at ".", so
  // the test must then run from the source root; with it set to "/src" the file is
  // "/src/resources/lang/english/StudioLinkResU.mrvres".
  RowBridge() {
    treeResources = mrv::res::LoadResourceModule(treetest::TreeModulePath());
    const char* root = std::getenv("MRV_SOURCE_DIR");
    const std::string path = std::string(root ? root : ".") + "/resources/lang/english/StudioLinkResU.mrvres";
    bridgeResources = mrv::res::LoadResourceModule(CString(mrv::Utf8ToUtf16(path).c_str()));
  }
  std::shared_ptr<WeldmentPrjInterface> GetEngine() override { return engine; }
  HMODULE GetBridgeResourceModule() override { return bridgeResources; }

  std::shared_ptr<FakeProject> project = std::make_shared<FakeProject>();
  // Shares ownership of the same object under the type GetEngine returns. It must stay declared
  // after `project`, because members are initialised in declaration order.
  std::shared_ptr<WeldmentPrjInterface> engine = project;
  HMODULE bridgeResources = nullptr;
};

// The services of a row bridge held for a test, with the call log, the menu scripts and the modal scripts
// emptied, and modals without a script made failures.
class RowScope {
 public:
  // Clearing comes after the services are set up, so calls logged during that setup do not reach
  // the test's log. The failure handler turns a modal message into a test failure instead of
  // leaving it unnoticed.
  RowScope() : services(bridge) {
    Calls().clear();
    mrv::ui::PopupMenuScript::Reset();
    mrv::mfc::ModalRunner::Reset();
    mrv::mfc::ModalRunner::SetFailureHandler([](const CString& message) { ADD_FAILURE() << U8(message); });
  }
  // Runs while bridge and services still exist, since members are destroyed after this body. The
  // call log is left alone and is emptied by the next RowScope.
  ~RowScope() {
    mrv::mfc::ModalRunner::SetFailureHandler(nullptr);
    mrv::ui::PopupMenuScript::Reset();
    mrv::mfc::ModalRunner::Reset();
  }
  HMODULE Module() const { return bridge.treeResources; }
  FakeProject& Project() { return *bridge.project; }

  // Must stay ahead of `services`, which is constructed from it. Destruction runs in reverse, so
  // the services go before the bridge they use.
  RowBridge bridge;
  treetest::ServicesScope services;
};

// A tracked menu read back: each entry as its text id (found among `ids` by its text; "?" when unknown),
// "-" for a separator, a submenu's entries in brackets after its own id, "*" after a checked entry.
inline std::string DescribeMenu(HMENU menu, HMODULE module, const std::vector<unsigned>& ids) {
  // Builds one line such as "101 - 102* 103[104 105]": a plain entry, a separator, a checked entry
  // and a submenu with two entries.
  std::string out;
  const int count = ::GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (!out.empty()) out += " ";
    char16_t buffer[256] = {};
    ::GetMenuStringW(menu, static_cast<UINT>(i), buffer, 255, MF_BYPOSITION);
    // At most 255 characters are read; a longer entry is cut and then matches no loaded text of
    // full length.
    const CString text(buffer);
    const UINT state = ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
    // The flag alone is not enough: for a submenu, Win32 returns its entry count in the high byte
    // of the state, and a count of 8 sets the same bit as MF_SEPARATOR. The empty text tells the
    // two apart.
    if (text.IsEmpty() && (state & MF_SEPARATOR)) {
      out += "-";
      continue;
    }
    // Starts with the entry's own text, which stays in the output when none of the ids matches.
    // The loop does not stop at a match, so with two ids of equal text the later one in `ids` is
    // shown.
    std::string id = U8(text);
    for (unsigned candidate : ids)
      if (!text.IsEmpty() && mrv::tree::rows::LoadText(module, candidate) == text) id = std::to_string(candidate);
    out += id;
    if (state & MF_CHECKED) out += "*";
    if (HMENU sub = ::GetSubMenu(menu, i)) out += "[" + DescribeMenu(sub, module, ids) + "]";
  }
  return out;
}

// Queues a script that reads the next tracked menu into `seen` and picks the entry whose text is text id
// `pick` (searched in submenus too), or cancels when `pick` is 0.
inline void ReadMenu(std::string& seen, HMODULE module, const std::vector<unsigned>& ids, unsigned pick = 0) {
  // `seen` is captured by reference and must live until the menu has been tracked; the ids are
  // copied, so a temporary list is fine. The menu is read before the choice is made, so `seen` is
  // filled on a cancel as well.
  mrv::ui::PopupMenuScript::Expect([&seen, module, ids, pick](HMENU menu, const mrv::ui::PopupMenuRecord&) -> UINT {
    seen = DescribeMenu(menu, module, ids);
    if (pick == 0) return 0;
    const CString wanted = mrv::tree::rows::LoadText(module, pick);
    // Held in a std::function because the lambda calls itself for submenus. Each level starts from
    // the menu it is given and returns 0 when nothing there matches.
    std::function<UINT(HMENU)> find = [&](HMENU m) -> UINT {
      for (int i = 0; i < ::GetMenuItemCount(m); ++i) {
        // An entry that opens a submenu is searched and not picked itself. If the submenu has no
        // match, the search goes on with the next entry on this level.
        if (HMENU sub = ::GetSubMenu(m, i)) {
          if (UINT id = find(sub)) return id;
          continue;
        }
        char16_t buffer[256] = {};
        ::GetMenuStringW(m, static_cast<UINT>(i), buffer, 255, MF_BYPOSITION);
        // The first match in depth-first order wins. If no entry has the wanted text, the script
        // ends up returning 0, which is the same as a cancel.
        if (CString(buffer) == wanted) return ::GetMenuItemID(m, i);
      }
      return 0;
    };
    return find(menu);
  });
}

// Shows the row's menu as the tree does (the menu needs a window as its owner) and reads it back as
// DescribeMenu does, picking text id `pick` (0 cancels).
inline std::string ShowMenu(TreeViewNode& row, HMODULE module, const std::vector<unsigned>& ids, unsigned pick = 0) {
  treetest::TreeFrame owner(120, 60);
  std::string seen;
  // The script has to be queued before the menu is shown, because it answers the next tracked
  // menu. If the row tracks none, `seen` stays empty and so does the result.
  ReadMenu(seen, module, ids, pick);
  CPoint point(3, 3);
  row.ShowContextMenu(owner.tree, &point);
  return seen;
}

// Gives the log as one line for comparison, and "" when nothing was logged, which is how a test
// states that a row changed nothing.
inline std::string Joined() {
  std::string out;
  // The brackets around the conditional are needed: without them `+ call` would belong to the
  // second branch alone and the first call would be lost. A name with spaces inside a call is not
  // escaped.
  for (const std::string& call : Calls()) out += (out.empty() ? "" : " ") + call;
  return out;
}

}  // namespace rowtest
