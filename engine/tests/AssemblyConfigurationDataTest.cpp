// The costing data of an assembly configuration over the stand-in host: an assembly using one part three
// times and a sub-assembly holding it once more, walked into records and made into component wrappers;
// the lists and instance counts, the saved costs restored, the removal and synchronisation of components,
// closing documents, the recost decisions, renames, and the record written and read back (whole, at an
// older version, cut short or damaged).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "AssemblyProjectTestSupport.h"
#include "AssemblyTestSupport.h"
#include "ConfigurationData.h"
#include "CustomOperationInterface.h"
#include "CustomOperationKindInterfaces.h"
#include "CustomOperationTestSupport.h"
#include "CustomOperations.h"
#include "EmbeddedTemplate.h"
#include "EngineAccessors.h"
#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "PartInterface.h"
#include "RatebookStore.h"
#include "ReportOptions.h"
#include "TemplateManagerInterface.h"
#include "WeldmentTemplateInterface.h"
#include "TestPartAddin.h"
#include "WeldFeatureInterface.h"
#include "WeldmentPrj.h"
#include "mvuIDGenerator.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"

#include "base/TempFiles.h"
#include "com/Stream.h"
#include "ui/mfc/ModalRunner.h"

using assemblytest::HostComponent;
using assemblytest::HostDocument;
using parttest::TestAssemblySink;
using parttest::TestPartAddin;
using Weldment::ComponentDocumentList;
using Weldment::ModelInterface;
using Weldment::WeldmentPrj;

namespace assembly_configuration_data_test {

// A part configuration with the figures the assembly's roll-up reads.
class FiguredConfiguration : public Weldment::ConfigurationData {
 public:
  FiguredConfiguration() : ConfigurationData(1, nullptr) {}
  double GetMaterialCost() override { return material; }
  double GetManufacturingCost() override { return manufacturing; }
  double GetMarkUpCost() override { return 0.0; }
  double GetOperationsCost() override { return 0.0; }
  // What the part costs: its shares and the rest its total holds besides them (setups, mold costs).
  double GetTotalCost(bool, CString*) override { return material + manufacturing + rest; }
  double GetStockWeight(bool, double* weight) override {
    if (weight) *weight = mass;
    return stock;
  }
  double GetBodyValueSum() override { return bodyValue; }
  double material = 0.0, manufacturing = 0.0, rest = 0.0, stock = 0.0, mass = 0.0, bodyValue = 0.0;
};

// A component part wrapper with the cost values of a part: the source rule of its custom cost as the
// part wrapper has it, and a count of the live ones.
class ComponentCostPart : public Weldment::PartInterface {
 public:
  ComponentCostPart(ModelDocInterface* sink, CComPtr<Morvhost::IComponent> host)
      : sink(dynamic_cast<PartDocInterface*>(sink)), component(std::move(host)) {
    ++live;
    CComBSTR text;
    if (component && SUCCEEDED(component->GetName(&text.m_str)) && text.m_str) name = CString(text.m_str);
  }
  ~ComponentCostPart() override { --live; }

  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return false; }
  int32_t GetDocType() override { return 1; }
  void Load() override {
    ++loads;
    // What the part's own costing left in its document.
    auto own = ownCosting.find(key.ToUtf8());
    if (own != ownCosting.end()) std::tie(figures.material, figures.manufacturing) = own->second;
  }
  CString& GetName(CString& text) override { return text = key; }
  void SetComponentKey(const CString& value) override { key = value; }
  bool GetAssemblyMark() override { return repeated; }
  void SetAssemblyMark(bool value) override { repeated = value; }
  bool GetInstanceMark() override { return excluded; }
  void SetInstanceMark(bool value, bool) override { excluded = value; }
  int32_t GetCostingMode() override { return mode; }
  void SetCostingMode(int32_t value) override { mode = value; }
  void SetPartOverride(bool value) override {
    partOverride = value;
    mode = 1;
  }
  bool IsPartOverride() override { return partOverride; }
  void SetCustomCost(double value, int32_t from) override {
    customCost = value;
    source = from;
    if (from == 3) purchasedCost = value;
    if (from == 2) {
      propertyCost = value;
      purchasedCost = 0.0;
    }
    if (from == -1 && value <= 0.0001) {
      purchasedCost = 0.0;
      propertyCost = -1.0;
    }
  }
  double GetCustomCost(int32_t* from) override {
    if (from) *from = source;
    return customCost;
  }
  bool HasPurchasedCost() override { return purchasedCost > 0; }
  double GetPropertyCost() override { return propertyCost; }
  void SetEnteredCost(double value) override { enteredCost = value; }
  double GetEnteredCost() override { return enteredCost; }
  void SetConfigurationCostValue(double value) override { configurationCostValue = value; }
  double GetConfigurationCostValue() override { return configurationCostValue; }
  void SetSwitch1(bool value) override { switch1 = value; }
  Morvhost::IComponent* GetHostComponent() override {
    if (component) component.p->AddRef();
    return component;
  }
  CString GetComponentName() override { return name; }
  PartDocInterface* GetSink() override { return sink; }
  void AttachSink(ModelDocInterface* value) override {
    if (auto* part = dynamic_cast<PartDocInterface*>(value)) sink = part;
  }
  void ReleaseHostObjects() override { ++releases; }
  double GetSavedTotal(int32_t) override { return savedTotal; }
  bool RefreshHostStamp(Morvhost::IModelDocument*) override { return documentChanged; }
  void Recompute(bool) override { ++recomputes; }
  void SelectCurrentConfiguration() override { ++selections; }
  bool IsDataSaved() override { return dataSaved; }
  // Loading gives the part its costing configuration.
  Weldment::ConfigurationData* GetCurrentConfiguration() override { return loads > 0 ? &figures : nullptr; }
  Weldment::ConfigInterface* GetConfiguration(int32_t index) override {
    return index == -1 ? GetCurrentConfiguration() : nullptr;
  }
  double GetCost(int32_t configurationId, bool) override {
    return configurationId == -1 ? customCost : figures.material + figures.manufacturing;
  }
  // A value a test gave, else the component's custom properties as the part wrapper reads them.
  void ReadCostFromProperties(const std::vector<CString>& names, double* cost) override {
    if (cost && propertyValue >= 0) *cost = propertyValue;
    else if (cost && readsHostProperties && component) ::GetCustomPropertyNumber(component, names, *cost);
  }
  double GetComponentMass(double* mass) override {
    if (mass) *mass = componentMass;
    return componentMass;
  }

  static int live;
  static std::map<std::string, std::pair<double, double>> ownCosting;  // key: material, manufacturing
  PartDocInterface* sink;
  CComPtr<Morvhost::IComponent> component;
  CString name, key;
  bool repeated = false, excluded = false, partOverride = false, switch1 = false, documentChanged = false;
  bool dataSaved = false;
  static bool readsHostProperties;
  int32_t mode = 0, source = -1;
  double customCost = -1.0, purchasedCost = 0.0, propertyCost = -1.0, enteredCost = -1.0;
  double configurationCostValue = -1.0, savedTotal = 0.0;
  int loads = 0, releases = 0, recomputes = 0, selections = 0;
  double propertyValue = -1.0, componentMass = 0.0;
  FiguredConfiguration figures;
};
int ComponentCostPart::live = 0;
std::map<std::string, std::pair<double, double>> ComponentCostPart::ownCosting;
bool ComponentCostPart::readsHostProperties = false;

class CommandBridge : public FakeBridge {
 public:
  std::set<int32_t> activeCommands;
  std::shared_ptr<TemplateManagerInterface> manager;
  std::list<CString> templateFolders;
  void GetTemplateFolders(std::list<CString>& folders) override { folders = templateFolders; }
  bool GetCommandState(int32_t command) override { return activeCommands.count(command) > 0; }
  int32_t ShowMessageBox(const CString& text, const CString& message, uint32_t, int32_t, const CString&) override {
    messages.push_back(text + u": " + message);
    return 0;
  }
  std::vector<CString> messages;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return manager; }
};

// A weld feature of a kind nothing registers.
class StrayWeldFeature : public Weldment::WeldFeatureInterface {
 public:
  int32_t GetKind() override { return 7; }
  mvuStreamWriter& Write(mvuStreamWriter& writer) override { return writer; }
  mvuStreamReader& Read(mvuStreamReader& reader) override { return reader; }
};

// Components here name the configuration they use.
Morvhost::ModelComponent Component(const char16_t* name, const char16_t* path, short state = 2) {
  return HostComponent(name, path, state, u"Default");
}

using Bytes = std::vector<uint8_t>;

Bytes RecordOf(Weldment::AssemblyConfigurationData& configuration, int version = 15) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << version;
    configuration.Write(writer);
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

void ReadRecord(Weldment::AssemblyConfigurationData& configuration, const Bytes& bytes) {
  CComPtr<IStream> memory;
  CreateMemoryStream(bytes.data(), bytes.size(), &memory);
  mvuStreamReader reader(memory);
  reader.ReadVersion();
  configuration.Read(reader);
}

// A record of an empty configuration with the given bytes as its embedded template.
Bytes RecordWithTemplateBytes(const Bytes& templateBytes, int32_t count) {
  Weldment::AssemblyConfigurationData blank(1, nullptr);
  const Bytes plain = RecordOf(blank);
  // The version (4 bytes) and an empty name numbering (flag and count) precede the byte count.
  const size_t at = 4 + 1 + 4;
  Bytes changed(plain.begin(), plain.begin() + static_cast<long>(at));
  const auto* raw = reinterpret_cast<const uint8_t*>(&count);
  changed.insert(changed.end(), raw, raw + 4);
  changed.insert(changed.end(), templateBytes.begin(), templateBytes.end());
  changed.insert(changed.end(), plain.begin() + static_cast<long>(at + 4), plain.end());
  return changed;
}

// A multibody template with purchased components (the bolt at `boltPrice`) and two price property names.
std::unique_ptr<TemplateInterface> PurchasedTemplate(TemplateManagerInterface& manager, double boltPrice = 9.0) {
  std::unique_ptr<TemplateInterface> created = manager.CreateTemplate(2);
  auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
  if (!multibody) return nullptr;
  std::unique_ptr<Weldment::WeldmentTemplateInfo> info = multibody->GetTemplateInfo();
  info->custom_property = u" Price ;; Cost ";
  multibody->SetTemplateInfo(*info);
  for (auto [component, configuration, cost] : {std::tuple{u"Bolt", u"default", boltPrice},
                                                 {u"Bolt", u"Long", 11.0}, {u"Washer", u"Default", 0.5}}) {
    Weldment::PurchasedComponentInfo row;  // id 0: a new row
    row.component_name = component;
    row.config_name = configuration;
    row.cost = cost;
    multibody->SetPurchasedComponent(row);
  }
  return created;
}

// Its reduced copy, as a document carries it.
Bytes PurchasedTemplateCopy(TemplateManagerInterface& manager) {
  std::unique_ptr<TemplateInterface> made = PurchasedTemplate(manager);
  auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(made.get());
  return multibody ? multibody->ExportUsedDataToBuffer(Weldment::WeldmentUsedData()) : Bytes();
}

// The record with a stored template path: after the operation count (4 bytes), the figures (69) and the
// empty weld name numbering (5) of an empty configuration.
Bytes WithTemplatePath(const Bytes& record, size_t templateBytes, const CString& path) {
  const size_t at = 4 + 1 + 4 + 4 + templateBytes + 4 + 69 + 5;
  Bytes changed(record.begin(), record.begin() + static_cast<long>(at));
  const int32_t length = path.GetLength();
  const auto* raw = reinterpret_cast<const uint8_t*>(&length);
  changed.insert(changed.end(), raw, raw + 4);
  const auto* text = reinterpret_cast<const uint8_t*>(path.GetString());
  changed.insert(changed.end(), text, text + 2 * length);
  changed.insert(changed.end(), record.begin() + static_cast<long>(at + 4), record.end());
  return changed;
}

std::vector<std::string> KeysOf(const ComponentDocumentList& list) {
  std::vector<std::string> keys;
  for (ModelInterface* component : list) {
    CString key;
    keys.push_back(component->GetName(key).ToUtf8());
  }
  return keys;
}

ComponentCostPart* AsPart(ModelInterface* component) { return dynamic_cast<ComponentCostPart*>(component); }

class AssemblyConfigurationData : public assemblytest::AssemblyProjectTest<CommandBridge> {
 public:
  void SetUp() override {
    HostModelTest::SetUp();
    ComponentCostPart::live = 0;
    ComponentCostPart::ownCosting.clear();
    ComponentCostPart::readsHostProperties = false;
    StartProject(enginetest::FreshHostMajorVersion());
    // As the engine library does when it loads: sub-assembly wrappers make their configuration data.
    libraryMaker = Weldment::AssemblyConfigurationManager::SetConfigurationFactory(nullptr);
    Weldment::RegisterAssemblyConfigurationData();
    Weldment::AssemblyConfigurationData::SetPartWrapperFactory(
        [](ModelDocInterface* sink, const CComPtr<Morvhost::IComponent>& component) -> Weldment::PartInterface* {
          return new ComponentCostPart(sink, component);
        });
  }
  void TearDown() override {
    StopProject();
    Weldment::AssemblyConfigurationData::SetPartWrapperFactory(nullptr);
    Weldment::AssemblyConfigurationManager::SetConfigurationFactory(libraryMaker);
    EndTest();
    EXPECT_EQ(ComponentCostPart::live, 0) << "component wrappers left alive";
  }

  // The bracket used three times at the top and once more inside the gear set, beside a gear and a bolt.
  void OpenGearbox() {
    for (const char16_t* path : {u"/virtual/bracket.mrvprt", u"/virtual/gear.mrvprt", u"/virtual/bolt.mrvprt"}) {
      documents.push_back(app->AddDocument(HostDocument(1, path, {})));
      Morvhost::IModelDocument* part = documents.back();
      bridge.documents[part] = addin->AddPart(part);
    }
    documents.push_back(app->AddDocument(HostDocument(2, u"/virtual/gear-set.mrvasm",
                                                      {Component(u"gear-1", u"/virtual/gear.mrvprt"),
                                                       Component(u"bracket-1", u"/virtual/bracket.mrvprt")})));
    Morvhost::IModelDocument* gearSet = documents.back();
    bridge.documents[gearSet] = addin->AddAssembly(gearSet);
    Open(HostDocument(2, u"/virtual/top.mrvasm",
                      {Component(u"bracket-1", u"/virtual/bracket.mrvprt"),
                       Component(u"bracket-2", u"/virtual/bracket.mrvprt"),
                       Component(u"bracket-3", u"/virtual/bracket.mrvprt"),
                       Component(u"bolt-1", u"/virtual/bolt.mrvprt", 1),
                       Component(u"gear-set-1", u"/virtual/gear-set.mrvasm")}));
    sink = addin->AddAssembly(model);
    bridge.documents[model.p] = sink;
  }
  // The top wrapper as the project's current assembly, with fresh configuration data made from its walk.
  Weldment::AssemblyConfigurationData* MakeCurrentAssembly(const Bytes* record = nullptr) {
    assembly = new Weldment::AssemblyDoc(sink, CComPtr<Morvhost::IComponent>());
    project->AddDocument(sink, assembly);
    project->SetCurrentDocument(assembly);
    assembly->ScanComponents();
    auto owned = std::make_unique<Weldment::AssemblyConfigurationData>(0, assembly);
    Weldment::AssemblyConfigurationData* configuration = owned.get();
    assembly->GetConfigurationManager().Adopt(std::move(owned));
    assembly->GetConfigurationManager().SetCurrent(0);
    if (record) ReadRecord(*configuration, *record);
    configuration->CreateComponents(assembly->GetPartRecords(), assembly->GetSubAssemblyRecords());
    configuration->RefreshComponentLists(assembly);
    return configuration;
  }
  ComponentCostPart* Part(Weldment::AssemblyConfigurationData& configuration, const char* componentName) {
    for (ModelInterface* component : configuration.GetPartWrappers())
      if (component->GetComponentName().ToUtf8() == componentName) return AsPart(component);
    return nullptr;
  }
  // The user's Partshelf mark on a top-level component, answered by the host's component extension.
  void MarkPartshelf(const char16_t* name) {
    for (auto& component : document->Description().ActiveConfiguration()->components)
      if (component.name == CString(name)) component.partshelf = true;
  }
  Weldment::AssemblyConfigurationData* GearSet(Weldment::AssemblyConfigurationData& configuration) {
    return dynamic_cast<Weldment::AssemblyConfigurationData*>(
        configuration.GetSubAssemblies().front()->GetCurrentConfiguration());
  }

  Weldment::AssemblyConfigFactory libraryMaker = nullptr;
  Weldment::AssemblyDoc* assembly = nullptr;
};

// ---- lists and counts ----

TEST_F(AssemblyConfigurationData, RealPartWrappersLeaveTheirSinksWhenRemovedOrDestroyed) {
  Weldment::AssemblyConfigurationData::SetPartWrapperFactory(nullptr);
  OpenGearbox();
  auto* bracketSink = dynamic_cast<parttest::TestPartSink*>(bridge.documents[documents[0].p]);
  ASSERT_NE(bracketSink, nullptr);
  const int start = bracketSink->references;
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  ASSERT_EQ(top->GetPartWrappers().size(), 4u);
  EXPECT_EQ(bracketSink->references, start + 4);
  // Real wrappers carry their component keys: three distinct parts, and a synchronisation keeps every wrapper.
  EXPECT_EQ(KeysOf(top->GetDistinctParts()),
            (std::vector<std::string>{"bracket [Default]", "bolt [Default]", "gear [Default]"}));
  top->SynchronizeComponents(assembly->GetPartRecords(), assembly->GetSubAssemblyRecords());
  EXPECT_EQ(top->GetPartWrappers().size(), 4u);
  EXPECT_EQ(GearSet(*top)->GetPartWrappers().size(), 2u);
  EXPECT_EQ(bracketSink->references, start + 4);

  // The bracket's document closes: its four resolved wrappers, one in the gear set, are destroyed.
  top->DropClosingDocument(bracketSink);
  EXPECT_EQ(bracketSink->references, start);
  const std::vector<bool> subscribed = bracketSink->SubscribedLists();
  EXPECT_EQ(std::count(subscribed.begin(), subscribed.end(), true), 0);
  EXPECT_EQ(top->GetPartWrappers().size(), 1u);

  auto* boltSink = dynamic_cast<parttest::TestPartSink*>(bridge.documents[documents[2].p]);
  EXPECT_GT(boltSink->references, 0);
  project->RemoveDocument(sink);
  EXPECT_EQ(boltSink->references, 0);
}

// The distinct parts' index folds keys as MakeLower does, unit by unit, beyond ASCII too.
TEST(FoldedKeyEqual, MatchesWhatMakeLowerMakesEqualAndHashesItAlike) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    bool equal;
  } cases[] = {
      {u"Bracket [Default]", u"bRACKET [default]", true},
      {u"Gr\u00c4te [A]", u"gr\u00e4te [a]", true},
      {u"\u0394elta [A]", u"\u03b4ELTA [a]", true},
      {u"Stra\u00dfe [A]", u"strasse [a]", false},
      {u"bracket [A]", u"bracket [A] ", false},
      {u"bracket-1 [A]", u"bracket-2 [A]", false},
      {u"@AZ[`az{ PLATE-12 [LONG]", u"@az[`AZ{ plate-12 [long]", true},
      {u"@[\\]^ [A]", u"`{|}~ [a]", false},
      {u"ΔELTA BRACKET [A]", u"δelta bracket [a]", true},
      {u"", u"", true},
  };
  for (const auto& c : cases) {
    CString lowerA = c.a, lowerB = c.b;
    lowerA.MakeLower();
    lowerB.MakeLower();
    ASSERT_EQ(lowerA == lowerB, c.equal) << CString(c.a).ToUtf8();
    EXPECT_EQ(Weldment::FoldedKeyEqual()(c.a, c.b), c.equal) << CString(c.a).ToUtf8();
    if (c.equal) {
      EXPECT_EQ(Weldment::FoldedKeyHash()(c.a), Weldment::FoldedKeyHash()(c.b)) << CString(c.a).ToUtf8();
    }
  }
}

TEST_F(AssemblyConfigurationData, ClearReleasesHostObjectsAndKeepsTheOperationsCounted) {
  customoptest::CustomOperationScope realOperations;
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  auto* operation =
      Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Component, top);
  operation->SetRate(30.0);
  ASSERT_TRUE(top->AddCustomOperation(operation));
  const double before = top->GetCustomOperationsCost(0);
  top->Clear();
  for (ModelInterface* part : top->GetPartWrappers()) EXPECT_EQ(AsPart(part)->releases, 1);
  EXPECT_EQ(top->GetCustomOperations().size(), 1u);
  EXPECT_EQ(top->GetCustomOperationsCost(0), before);
  project->RemoveDocument(sink);
}


TEST_F(AssemblyConfigurationData, APartUsedThreeTimesIsOneDistinctEntryCountedOverEveryLevel) {
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  ASSERT_EQ(top->GetPartWrappers().size(), 4u);
  ASSERT_EQ(top->GetSubAssemblies().size(), 1u);

  EXPECT_EQ(KeysOf(top->GetDistinctParts()),
            (std::vector<std::string>{"bracket [Default]", "bolt [Default]", "gear [Default]"}));
  ComponentCostPart* first = Part(*top, "bracket-1");
  EXPECT_EQ(top->GetInstanceCount(first), 4);
  EXPECT_EQ(top->GetTopLevelPartInstanceCount(first), 3);
  EXPECT_EQ(top->GetInstanceCount(Part(*top, "bracket-2")), 0);
  EXPECT_EQ(top->GetTopLevelPartInstanceCount(nullptr), 0);
  EXPECT_EQ(top->GetSubAssemblyInstanceCount(top->GetSubAssemblies().front()), 1);
  // The refresh takes the top-level lists from its walk of the own wrappers, before the sub-assembly's parts
  // are counted: the same as the top-level walk alone finds.
  const std::vector<std::string> topLevel = KeysOf(top->GetTopLevelParts());
  EXPECT_EQ(topLevel, (std::vector<std::string>{"bracket [Default]", "bolt [Default]"}));
  std::vector<int32_t> topLevelCounts;
  for (ModelInterface* part : top->GetTopLevelParts()) topLevelCounts.push_back(top->GetTopLevelPartInstanceCount(part));
  top->RefreshTopLevelPartLists(assembly);
  EXPECT_EQ(KeysOf(top->GetTopLevelParts()), topLevel);
  std::vector<int32_t> walkedCounts;
  for (ModelInterface* part : top->GetTopLevelParts()) walkedCounts.push_back(top->GetTopLevelPartInstanceCount(part));
  EXPECT_EQ(walkedCounts, topLevelCounts);
  EXPECT_EQ(topLevelCounts, (std::vector<int32_t>{3, 1}));
  EXPECT_FALSE(first->repeated);
  EXPECT_TRUE(Part(*top, "bracket-2")->repeated);
  EXPECT_TRUE(Part(*top, "bracket-3")->repeated);
  EXPECT_EQ(top->GetRepeatedInstances(first).size(), 2u);
  EXPECT_EQ(top->FindPartByName(u"BRACKET [default]"), first);

  // A purchased first instance hands its mode and its price with the source it came from to the others.
  first->SetCostingMode(1);
  first->SetCustomCost(12.0, 2);
  top->RefreshComponentLists(assembly);
  for (const char* name : {"bracket-2", "bracket-3"}) {
    EXPECT_EQ(Part(*top, name)->mode, 1) << name;
    EXPECT_EQ(Part(*top, name)->customCost, 12.0) << name;
    EXPECT_EQ(Part(*top, name)->source, 2) << name;
  }
}

// The gear set's own costing data, as its document holds it: one empty configuration under `id`.
Bytes GearSetStorage(int32_t id) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << 15;
    Weldment::AssemblyConfigurationManager stored(nullptr);
    stored.Adopt(std::make_unique<Weldment::AssemblyConfigurationData>(id, nullptr));
    stored.ActivateConfiguration(id);
    stored.Write(writer);
    writer << 0 << false;               // no definitions, no document options
    writer << 0 << 1 << false << false;  // roll-up, hide flag, the two switches
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

// The gear set's document holds no costing data (0), or a configuration under the host id of its active
// configuration (1), or under an id the host no longer has (5).
class AssemblyConfigurationData_SubAssembly : public AssemblyConfigurationData,
                                              public ::testing::WithParamInterface<int32_t> {};

TEST_P(AssemblyConfigurationData_SubAssembly, MakesItsComponentsOnceFromTheParentsWalk) {
  OpenGearbox();
  if (const int32_t storedId = GetParam()) {
    const Bytes stored = GearSetStorage(storedId);
    CComPtr<IUnknown> object;
    documents[3]->OpenStorageStream(CComBSTR(u"WELDMENT_STORAGE"), VARIANT_TRUE, &object);
    CComQIPtr<IStream> stream(object);
    ASSERT_TRUE(stream);
    ULONG written = 0;
    stream->Write(stored.data(), static_cast<ULONG>(stored.size()), &written);
    stream.Release();
    object.Release();
    documents[3]->ReleaseStorageStream(CComBSTR(u"WELDMENT_STORAGE"));
  }
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  Weldment::AssemblyConfigurationData* gearSet = GearSet(*top);
  ASSERT_TRUE(gearSet);
  EXPECT_EQ(gearSet->GetConfigurationId(), 1);
  EXPECT_EQ(gearSet->GetPartWrappers().size(), 2u);
  EXPECT_EQ(ComponentCostPart::live, 6);
  EXPECT_EQ(top->GetInstanceCount(Part(*top, "bracket-1")), 4);
  // A second load of the wrapper adds nothing.
  top->GetSubAssemblies().front()->Load();
  EXPECT_EQ(gearSet->GetPartWrappers().size(), 2u);
  EXPECT_EQ(ComponentCostPart::live, 6);
  EXPECT_TRUE(bridge.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(StoredData, AssemblyConfigurationData_SubAssembly, ::testing::Values(0, 1, 5));

TEST_F(AssemblyConfigurationData, RemovingTheFirstInstancePromotesTheNextOneWithItsCostAndCount) {
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  ComponentCostPart* first = Part(*top, "bracket-1");
  ComponentCostPart* second = Part(*top, "bracket-2");
  first->SetCustomCost(40.0, 3);
  first->SetEnteredCost(35.0);

  top->RemovePartComponent(first);
  const auto& distinct = top->GetDistinctParts();
  EXPECT_EQ(std::count(distinct.begin(), distinct.end(), second), 1);
  EXPECT_EQ(std::count(distinct.begin(), distinct.end(), first), 0);
  EXPECT_FALSE(second->repeated);
  EXPECT_EQ(second->customCost, 40.0);
  EXPECT_EQ(second->source, -1);
  EXPECT_EQ(second->enteredCost, 35.0);
  EXPECT_EQ(top->GetInstanceCount(second), 3);

  // A repeated instance taken out promotes nobody: the representative stays once.
  top->RemovePartComponent(Part(*top, "bracket-3"));
  EXPECT_EQ(std::count(distinct.begin(), distinct.end(), second), 1);
  EXPECT_EQ(top->GetInstanceCount(second), 3);
  ComponentCostPart* gear = AsPart(top->FindPartByName(u"gear [Default]"));
  top->RemovePartComponent(gear);
  EXPECT_EQ(top->GetInstanceCount(gear), 0);
}

// ---- keeping in step with the host ----

TEST_F(AssemblyConfigurationData, RemovedComponentsAreDestroyedAndNewOnesMadeWithoutSavedRecords) {
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  const int before = ComponentCostPart::live;
  std::vector<Weldment::AssemblyComponentRecord> parts = assembly->GetPartRecords();
  const auto gone = std::find_if(parts.begin(), parts.end(), [](const auto& r) { return r.name == u"bracket-1"; });
  parts.erase(gone);
  // A record whose document is not loaded loses its wrapper too.
  for (auto& record : parts)
    if (record.name == u"bolt-1") record.modelDocument = nullptr;
  top->RemoveMissingComponents(parts, assembly->GetSubAssemblyRecords());
  EXPECT_EQ(ComponentCostPart::live, before - 2);
  EXPECT_EQ(Part(*top, "bracket-1"), nullptr);
  EXPECT_EQ(Part(*top, "bolt-1"), nullptr);
  // The removed first instance handed its place in the roll-up on.
  EXPECT_EQ(KeysOf(top->GetDistinctParts()), (std::vector<std::string>{"gear [Default]", "bracket [Default]"}));

  top->AddNewComponents(assembly->GetPartRecords(), assembly->GetSubAssemblyRecords());
  EXPECT_EQ(ComponentCostPart::live, before);
  EXPECT_EQ(top->GetPartWrappers().size(), 4u);
  ComponentCostPart* again = Part(*top, "bracket-1");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->loads, 1);
  EXPECT_EQ(again->key, CString(u"bracket [Default]"));
  // Known components only follow their document's sink: nothing is made twice.
  top->AddNewComponents(assembly->GetPartRecords(), assembly->GetSubAssemblyRecords());
  EXPECT_EQ(ComponentCostPart::live, before);
}

TEST_F(AssemblyConfigurationData, AClosingDocumentSetsLightweightWrappersAsideAndDestroysResolvedOnes) {
  struct Case {
    const char* what;
    const char16_t* path;
    std::set<int32_t> commands;
    int destroyed;
    size_t setAside;
  };
  const Case cases[] = {
      {"lightweight bolt", u"/virtual/bolt.mrvprt", {}, 0, 1},
      {"resolved brackets, one in the gear set", u"/virtual/bracket.mrvprt", {}, 4, 0},
      {"resolved brackets while command 1202 runs", u"/virtual/bracket.mrvprt", {1202}, 0, 4},
      {"resolved brackets while command 14 runs", u"/virtual/bracket.mrvprt", {14}, 0, 4},
  };
  OpenGearbox();
  for (const Case& c : cases) {
    Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
    bridge.activeCommands = c.commands;
    const int before = ComponentCostPart::live;
    ModelDocInterface* closing = nullptr;
    for (const auto& [document, documentSink] : bridge.documents) {
      CComBSTR path;
      document->GetPathName(&path.m_str);
      if (CString(path.m_str) == c.path) closing = documentSink;
    }
    ASSERT_NE(closing, nullptr) << c.what;
    top->DropClosingDocument(closing);
    Weldment::AssemblyConfigurationData* gearSet = GearSet(*top);
    EXPECT_EQ(before - ComponentCostPart::live, c.destroyed) << c.what;
    EXPECT_EQ(top->GetRemovedParts().size() + gearSet->GetRemovedParts().size(), c.setAside) << c.what;
    // No list keeps a wrapper that was destroyed.
    std::set<ModelInterface*> alive;
    for (auto* list : {&top->GetPartWrappers(), &gearSet->GetPartWrappers()}) alive.insert(list->begin(), list->end());
    for (auto* list : {&top->GetRemovedParts(), &gearSet->GetRemovedParts()}) alive.insert(list->begin(), list->end());
    for (ModelInterface* part : top->GetDistinctParts()) EXPECT_TRUE(alive.count(part)) << c.what;
    for (ModelInterface* part : top->GetTopLevelParts()) EXPECT_TRUE(alive.count(part)) << c.what;
    project->RemoveDocument(sink);
    EXPECT_EQ(ComponentCostPart::live, 0) << c.what << ": a wrapper left alive";
    bridge.activeCommands.clear();
  }
}

TEST_F(AssemblyConfigurationData, SetAsideWrappersComeBackByNameAndStayOwnedOtherwise) {
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  top->SetAsideComponentsByName(u"bracket-2");
  ASSERT_EQ(top->GetRemovedParts().size(), 1u);
  ComponentCostPart* kept = AsPart(top->GetRemovedParts().front());
  EXPECT_EQ(kept->releases, 1);
  EXPECT_EQ(top->GetPartWrappers().size(), 3u);

  top->RestoreComponentByName(u"BRACKET-2");
  EXPECT_TRUE(top->GetRemovedParts().empty());
  EXPECT_EQ(top->GetPartWrappers().back(), kept);

  // Still suppressed when asked back: it stays among the set-aside wrappers rather than in no list.
  top->SetAsideComponentsByName(u"bracket-3");
  CComQIPtr<Morvhost::IAssemblyDocument> host(model);
  CComPtr<Morvhost::IComponent> component;
  host->GetComponentByName(CComBSTR(u"bracket-3"), &component);
  long status = 0;
  component->SetSuppression(0, &status);
  top->RestoreComponentByName(u"bracket-3");
  EXPECT_EQ(top->GetRemovedParts().size(), 1u);
}

TEST_F(AssemblyConfigurationData, PrepareComponentsForRecostDecidesByModeChangeAndQueue) {
  struct Case {
    const char* what;
    int32_t mode;
    bool changed, saved, queued, excluded;
    bool recosted;
    int selections;
  };
  const Case cases[] = {
      {"own costing", 0, false, false, false, false, true, 0},
      {"own costing, excluded", 0, true, false, false, true, false, 0},
      {"purchased", 1, true, false, false, false, false, 0},
      {"saved costing, unchanged", 2, false, false, false, false, false, 1},
      {"saved costing, changed", 2, true, false, false, false, true, 0},
      {"after a save, unchanged", 0, false, true, false, false, false, 0},
      {"after a save, queued", 0, false, true, true, false, true, 0},
      {"after a save, saved costing, unchanged", 2, false, true, false, false, false, 1},
      {"after a save, changed", 2, true, true, false, false, true, 0},
  };
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  ComponentCostPart* gear = AsPart(top->FindPartByName(u"gear [Default]"));
  for (const Case& c : cases) {
    gear->mode = c.mode;
    gear->documentChanged = c.changed;
    gear->excluded = c.excluded;
    gear->recomputes = gear->selections = 0;
    top->GetPendingComponentNames().clear();
    if (c.queued) top->GetPendingComponentNames().push_back(u"gear [Default]");
    top->PrepareComponentsForRecost(true, c.saved);
    EXPECT_EQ(gear->recomputes, c.recosted ? 1 : 0) << c.what;
    if (c.recosted) {
      EXPECT_EQ(gear->mode, 0) << c.what;
    }
    EXPECT_EQ(gear->selections, c.selections) << c.what;
    EXPECT_TRUE(top->GetComponentsToRecost().empty()) << c.what;
    EXPECT_TRUE(top->GetPendingComponentNames().empty() || !c.saved) << c.what;
  }
}

// ---- renames ----

TEST_F(AssemblyConfigurationData, RenamedComponentsKeepTheirCostsAndAChangedConfigurationIsQueued) {
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  ComponentCostPart* gear = Part(*GearSet(*top), "gear-set-1/gear-1");
  ASSERT_NE(gear, nullptr);
  ComponentCostPart* bolt = Part(*top, "bolt-1");
  bolt->SetCostingMode(1);
  bolt->SetCustomCost(7.5, -1);

  top->RenameComponent(u"bolt-1", u"screw-1");
  EXPECT_EQ(bolt->key, CString(u"screw [Default]"));
  EXPECT_EQ(bolt->customCost, 7.5);
  EXPECT_EQ(bolt->mode, 1);
  top->RenameComponent(u"gear-set-1", u"drive-1");
  CString subKey;
  EXPECT_EQ(top->GetSubAssemblies().front()->GetName(subKey), CString(u"drive [Default]"));

  // The part switches to another configuration: its key follows and it is queued for recosting; a
  // purchased part whose data was never saved loses its price.
  CComQIPtr<Morvhost::IAssemblyDocument> host(model);
  bolt->key = u"bolt [Default]";
  EXPECT_TRUE(top->ChangeComponentConfiguration(host, u"bolt-1", u"Default", u"Long"));
  EXPECT_EQ(bolt->key, CString(u"bolt [Long]"));
  ASSERT_EQ(top->GetComponentsToRecost().size(), 1u);
  EXPECT_EQ(top->GetComponentsToRecost().front(), bolt);
  EXPECT_EQ(bolt->customCost, 0.0);
  EXPECT_EQ(bolt->selections, 1);
  // Not a direct component: nothing changes.
  EXPECT_FALSE(top->ChangeComponentConfiguration(host, u"gear-1", u"Default", u"Long"));
  EXPECT_EQ(gear->key, CString(u"gear [Default]"));
}

// ---- cost sources ----

TEST_F(AssemblyConfigurationData, PurchasedPricesAreReadAgainOnlyWhenTheTemplateChanged) {
  bridge.manager = std::shared_ptr<TemplateManagerInterface>(RatebookStore_Create(), &RatebookStore_Destroy);
  const Bytes copy = PurchasedTemplateCopy(*bridge.manager);
  ASSERT_FALSE(copy.empty());
  OpenGearbox();
  const Bytes record = RecordWithTemplateBytes(copy, static_cast<int32_t>(copy.size()));
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly(&record);
  ComponentCostPart* bolt = Part(*top, "bolt-1");
  const auto refresh = [&] {
    bolt->SetCostingMode(0);
    bolt->SetCustomCost(-1, 2);
    bolt->propertyValue = -1;
    top->RefreshPartComponentCosts();
  };
  refresh();
  EXPECT_EQ(bolt->customCost, 9.0);
  const uint64_t read = top->GetPurchasedRowsRead();
  EXPECT_GT(read, 0u);
  refresh();
  EXPECT_EQ(top->GetPurchasedRowsRead(), read);
  EXPECT_EQ(bolt->customCost, 9.0);

  // The embedded copy is read in place: a price another connection writes into it is seen by the next refresh.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(top->GetMiniTemplatePath().ToUtf8().c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "UPDATE PurchasedComponent SET cost = 13 WHERE component_name = 'Bolt' AND config_name = 'default';",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(other);
  refresh();
  EXPECT_EQ(bolt->customCost, 13.0);
  EXPECT_GT(top->GetPurchasedRowsRead(), read);
}


TEST_F(AssemblyConfigurationData, PurchasedPricesComeFromOwnValuesThenPropertiesThenTheTemplatesTable) {
  bridge.manager = std::shared_ptr<TemplateManagerInterface>(RatebookStore_Create(), &RatebookStore_Destroy);
  const Bytes copy = PurchasedTemplateCopy(*bridge.manager);
  ASSERT_FALSE(copy.empty());
  OpenGearbox();
  const Bytes record = RecordWithTemplateBytes(copy, static_cast<int32_t>(copy.size()));
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly(&record);
  // The embedded copy became a private temporary file that the project deletes.
  const CString mini = top->GetMiniTemplatePath();
  ASSERT_FALSE(mini.IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(mini.ToUtf8()));
  const auto& temporary = project->GetTemporaryFiles();
  EXPECT_NE(std::find(temporary.begin(), temporary.end(), CString(std::filesystem::path(mini.ToUtf8()).filename().u16string().c_str())),
            temporary.end());
  EXPECT_EQ(top->GetCostPropertyNames(), (std::vector<CString>{u"Price", u"Cost"}));

  struct Case {
    const char* what;
    double own;
    int32_t ownSource, mode;
    bool dataSaved;
    double property;
    double cost;
    int32_t source, modeAfter;
  };
  // The bolt's key "bolt [Default]" meets the row Bolt / default: case does not count.
  const Case cases[] = {
      {"own value", 12.5, -1, 1, false, 8, 12.5, -1, 1},
      {"value copied from an instance", 12.5, 4, 1, false, 8, 12.5, -1, 1},
      {"custom property before the table", 0, -1, 1, false, 8, 8, 2, 1},
      {"the table's price", -1, 2, 0, false, -1, 9, 3, 1},
  };
  ComponentCostPart* bolt = Part(*top, "bolt-1");
  for (const Case& c : cases) {
    bolt->SetCostingMode(c.mode);
    bolt->SetCustomCost(c.own, c.ownSource);
    bolt->propertyValue = c.property;
    bolt->dataSaved = c.dataSaved;
    top->RefreshPartComponentCosts();
    EXPECT_EQ(bolt->customCost, c.cost) << c.what;
    EXPECT_EQ(bolt->source, c.source) << c.what;
    EXPECT_EQ(bolt->mode, c.modeAfter) << c.what;
  }
  // Beside an own value the other sources are kept.
  EXPECT_EQ(bolt->propertyCost, -1.0);
  EXPECT_EQ(bolt->purchasedCost, 9.0);

  // No price anywhere: a purchased part falls back to its saved costing when it was saved, else its own.
  ComponentCostPart* bracket = Part(*top, "bracket-1");
  for (bool saved : {true, false}) {
    bracket->SetCostingMode(1);
    bracket->SetCustomCost(-1, 2);
    bracket->dataSaved = saved;
    top->RefreshPartComponentCosts();
    EXPECT_EQ(bracket->customCost, 0.0);
    EXPECT_EQ(bracket->mode, saved ? 2 : 0);
  }

  // A purchased part switched to another configuration takes that configuration's table price once its
  // data was saved.
  CComQIPtr<Morvhost::IAssemblyDocument> host(model);
  bolt->SetCostingMode(1);
  bolt->dataSaved = true;
  EXPECT_TRUE(top->ChangeComponentConfiguration(host, u"bolt-1", u"Default", u"Long"));
  EXPECT_EQ(bolt->customCost, 11.0);
  EXPECT_EQ(bolt->source, 3);

  // A sub-assembly takes its price from its document's properties; without one, and without a table row, it
  // has none and is costed by its own data.
  Weldment::AssemblyInterface* gearSet = top->GetSubAssemblies().front();
  top->RefreshSubAssemblyComponentCosts();
  EXPECT_EQ(gearSet->GetComponentCost(3), 0.0);
  EXPECT_EQ(gearSet->GetCostingMode(), 0);
  CComPtr<Morvhost::IModelExtension> extension;
  documents[3]->Extension(&extension);
  CComPtr<Morvhost::ICustomPropertyManager> properties;
  extension->CustomPropertyManager(CComBSTR(u""), &properties);
  long code = 0;
  properties->Set(CComBSTR(u"Cost"), CComBSTR(u"42.5"), &code);
  top->RefreshSubAssemblyComponentCosts();
  EXPECT_EQ(gearSet->GetComponentCost(2), 42.5);
  EXPECT_EQ(gearSet->GetCostingMode(), 1);
}

// ---- the roll-up ----

// Bracket: material 10 and manufacturing 5 per part, three at the top and one in the gear set; gear 20 and
// 4; the bolt bought at 2.5. By hand: top parts 3 x 15 + 2.5, gear set 15 + 24, so 86.5 before markup.
Weldment::AssemblyConfigurationData* CostGearbox(AssemblyConfigurationData& test) {
  Weldment::AssemblyConfigurationData* top = test.MakeCurrentAssembly();
  for (ModelInterface* part : top->GetDistinctParts()) {
    ComponentCostPart* p = AsPart(part);
    if (p->key == u"bracket [Default]") {
      p->figures.material = 10.0;
      p->figures.manufacturing = 5.0;
      p->figures.stock = 2.0;
      p->figures.mass = 1e-9;
    } else if (p->key == u"gear [Default]") {
      p->figures.material = 20.0;
      p->figures.manufacturing = 4.0;
      p->figures.stock = 3.0;
      p->figures.mass = 0.5;
    } else {
      p->SetCostingMode(1);
      p->SetCustomCost(2.5, -1);
      p->componentMass = 0.25;
    }
  }
  return top;
}

TEST_F(AssemblyConfigurationData, RollUpCountsEveryInstanceFlatOrByLevelWithMarkup) {
  struct Case {
    const char* what;
    bool byLevel, subExcluded, bracketExcluded;
    int32_t markUpType;
    double material, manufacturing, markUp, total;
  };
  const Case cases[] = {
      {"flat, markup 0.1 of the total", false, false, false, 0, 60, 24, 8.65, 95.15},
      {"by level", true, false, false, 0, 60, 24, 8.65, 95.15},
      {"flat, an excluded sub-assembly still counts", false, true, false, 0, 60, 24, 8.65, 95.15},
      {"by level, an excluded sub-assembly does not", true, true, false, 0, 30, 15, 4.75, 52.25},
      {"an excluded bracket instance", false, false, true, 0, 50, 19, 7.15, 78.65},
      {"markup of the other type adds nothing", false, false, false, 1, 60, 24, 0, 86.5},
  };
  OpenGearbox();
  for (const Case& c : cases) {
    Weldment::AssemblyConfigurationData* top = CostGearbox(*this);
    assembly->SetRollUpByLevel(c.byLevel);
    top->GetSubAssemblies().front()->SetInstanceMark(c.subExcluded, false);
    Part(*top, "bracket-2")->excluded = c.bracketExcluded;
    top->SetMarkUpType(c.markUpType);
    top->SetMarkUpPercent(0.1);
    top->SetMarkUpApplied(true);
    top->Recalculate(int32_t{1});
    EXPECT_NEAR(top->GetMaterialCost(), c.material, 1e-9) << c.what;
    EXPECT_NEAR(top->GetManufacturingCost(), c.manufacturing, 1e-9) << c.what;
    EXPECT_NEAR(top->GetMarkUpCost(), c.markUp, 1e-9) << c.what;
    EXPECT_NEAR(top->GetTotalCost(), c.total, 1e-9) << c.what;
    // At the quantity it was costed for, the what-if total is the total itself.
    EXPECT_NEAR(top->GetTotalCostForQuantity(top->GetTotalQuantity()), c.total, 1e-9) << c.what;
    project->RemoveDocument(sink);
  }
}

TEST_F(AssemblyConfigurationData, APartCountsWhatItsOwnTotalHoldsBesidesItsShares) {
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = CostGearbox(*this);
  // A setup of 1.5 in the bracket's total: four brackets in the gearbox.
  AsPart(top->FindPartByName(u"bracket [Default]"))->figures.rest = 1.5;
  top->Recalculate(int32_t{1});
  EXPECT_NEAR(top->GetMaterialCost(), 60.0, 1e-9);
  EXPECT_NEAR(top->GetTotalCost(), 86.5 + 4 * 1.5, 1e-9);
  project->RemoveDocument(sink);
}

// Every instance adds its first instance's figures, and the body values of its part unless it is a Partshelf
// part itself; an excluded instance adds neither, whichever instance of its part it is.
TEST_F(AssemblyConfigurationData, EveryInstanceAddsItsPartsFiguresAndBodyValuesByItsOwnMarks) {
  struct Case {
    const char* what;
    const char* instance;
    bool excluded, partshelf;
    double material, total, bodyValues;
  };
  // Body values: 3 a bracket, 7 the gear; the bolt is bought and has none.
  const Case cases[] = {
      {"every instance", nullptr, false, false, 60, 86.5, 4 * 3 + 7},
      {"a repeated bracket excluded", "bracket-2", true, false, 50, 71.5, 3 * 3 + 7},
      {"the first bracket excluded", "bracket-1", true, false, 50, 71.5, 3 * 3 + 7},
      {"a repeated bracket a Partshelf part", "bracket-3", false, true, 60, 86.5, 3 * 3 + 7},
      {"the first bracket a Partshelf part", "bracket-1", false, true, 60, 86.5, 3 * 3 + 7},
  };
  OpenGearbox();
  for (const Case& c : cases) {
    Weldment::AssemblyConfigurationData* top = CostGearbox(*this);
    AsPart(top->FindPartByName(u"bracket [Default]"))->figures.bodyValue = 3.0;
    AsPart(top->FindPartByName(u"gear [Default]"))->figures.bodyValue = 7.0;
    if (c.instance) {
      Part(*top, c.instance)->excluded = c.excluded;
      Part(*top, c.instance)->partOverride = c.partshelf;
    }
    // Twice: the second recalculation meets the look-ups the first one left.
    for (int round = 0; round < 2; ++round) {
      top->Recalculate(int32_t{1});
      EXPECT_NEAR(top->GetMaterialCost(), c.material, 1e-9) << c.what << round;
      EXPECT_NEAR(top->GetTotalCost(), c.total, 1e-9) << c.what << round;
      EXPECT_NEAR(top->GetBodyValueSum(), c.bodyValues, 1e-9) << c.what << round;
    }
    project->RemoveDocument(sink);
  }
}

// What a look-up found is kept on the wrapper; each change of a key or of the distinct parts makes the
// wrapper look its part up again.
TEST_F(AssemblyConfigurationData, AWrappersFoundPartFollowsRenamesConfigurationChangesAndSetAsides) {
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = CostGearbox(*this);
  CComQIPtr<Morvhost::IAssemblyDocument> host(model);
  ComponentCostPart* first = Part(*top, "bracket-1");
  ComponentCostPart* second = Part(*top, "bracket-2");
  ComponentCostPart* third = Part(*top, "bracket-3");
  top->Recalculate(int32_t{1});
  for (ComponentCostPart* bracket : {first, second, third}) EXPECT_EQ(assembly->ResolvePartWrapper(bracket), first);

  top->RenameComponent(u"bracket-2", u"arm-2");
  EXPECT_EQ(assembly->ResolvePartWrapper(second), second) << "renamed";
  EXPECT_EQ(assembly->ResolvePartWrapper(third), first);

  EXPECT_TRUE(top->ChangeComponentConfiguration(host, u"bracket-3", u"Default", u"Long"));
  EXPECT_EQ(assembly->ResolvePartWrapper(third), third) << "another configuration";
  EXPECT_EQ(assembly->ResolvePartWrapper(first), first);

  top->SetAsideComponentsByName(u"bracket-1");
  EXPECT_EQ(top->FindPartOf(first), nullptr) << "set aside";
  EXPECT_EQ(top->FindPartOf(third), third);
  // The memos a recalculation makes from the refreshed lists give the same answers. The refresh writes over
  // the lists of the last one: the key that went is no longer found, and no part is listed twice.
  top->RefreshComponentLists(assembly);
  EXPECT_EQ(KeysOf(top->GetDistinctParts()),
            (std::vector<std::string>{"arm [Default]", "bracket [Long]", "bolt [Default]", "gear [Default]"}));
  EXPECT_EQ(KeysOf(top->GetTopLevelParts()),
            (std::vector<std::string>{"arm [Default]", "bracket [Long]", "bolt [Default]"}));
  EXPECT_EQ(top->FindPartByName(u"bracket [Default]"), nullptr);
  for (ModelInterface* part : top->GetDistinctParts()) EXPECT_EQ(top->GetInstanceCount(part), 1);
  top->Recalculate(int32_t{1});
  EXPECT_EQ(assembly->ResolvePartWrapper(second), second);
  EXPECT_EQ(assembly->ResolvePartWrapper(third), third);
  project->RemoveDocument(sink);
}

TEST_F(AssemblyConfigurationData, APurchasedAssemblyTakesItsEnteredThenPropertyThenTablePrice) {
  struct Case {
    double entered, property, table, total;
  };
  const Case cases[] = {{250, 120, 90, 250}, {-1, 120, 90, 120}, {-1, -1, 90, 90}, {-1, -1, -1, 86.5}};
  OpenGearbox();
  for (const Case& c : cases) {
    Weldment::AssemblyConfigurationData* top = CostGearbox(*this);
    assembly->SetCostingMode(1);
    top->SetComponentCost(c.entered, -1);
    top->SetPropertyCost(c.property);
    top->SetPurchasedTableCost(c.table);
    top->Recalculate(int32_t{1});
    EXPECT_NEAR(top->GetTotalCost(), c.total, 1e-9) << c.entered << " " << c.property << " " << c.table;
    project->RemoveDocument(sink);
  }
}

TEST_F(AssemblyConfigurationData, ComponentTotalsByKindFollowThePartshelfSwitch) {
  struct Case {
    bool byLevel;
    uint32_t processPartshelf;
    double purchased, partshelf, manufactured, total;
  };
  // The bolt is a Partshelf part here; distinct parts: four brackets at 15 and one gear at 24.
  const Case cases[] = {
      {false, 0, 0, 0, 84, 92.4}, {false, 1, 0, 2.5, 84, 95.15},
      {true, 0, 0, 0, 45, 92.4},  {true, 1, 2.5, 0, 45, 95.15},
  };
  OpenGearbox();
  MarkPartshelf(u"bolt-1");
  for (const Case& c : cases) {
    Weldment::AssemblyConfigurationData* top = CostGearbox(*this);
    assembly->SetRollUpByLevel(c.byLevel);
    assembly->SetProjectValue(c.processPartshelf);
    top->SetMarkUpPercent(0.1);
    top->SetMarkUpApplied(true);
    top->Recalculate(int32_t{1});
    const char* what = c.byLevel ? "by level" : "flat";
    EXPECT_NEAR(top->GetPurchasedComponentsCost(), c.purchased, 1e-9) << what << c.processPartshelf;
    EXPECT_NEAR(top->GetPartshelfPartsCost(), c.partshelf, 1e-9) << what << c.processPartshelf;
    // By level the gear set is one component of its own, costed with its current configuration.
    const double manufactured = c.byLevel ? c.manufactured + 39 : c.manufactured;
    EXPECT_NEAR(top->GetManufacturedComponentsCost(), manufactured, 1e-9) << what << c.processPartshelf;
    EXPECT_NEAR(top->GetTotalCost(), c.total, 1e-9) << what << c.processPartshelf;
    project->RemoveDocument(sink);
  }
}

TEST_F(AssemblyConfigurationData, WeightCountsInstancesAndIgnoresNegligibleMasses) {
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = CostGearbox(*this);
  double mass = -1.0;
  // Stock: four brackets at 2 and a gear at 3; mass: the gear 0.5 and the bought bolt 0.25, the brackets'
  // 1e-9 being no mass.
  EXPECT_NEAR(top->GetWeight(true, &mass), 11.0, 1e-12);
  EXPECT_NEAR(mass, 0.75, 1e-12);
}

// ---- the record ----

TEST_F(AssemblyConfigurationData, SavedCostsFollowTheSourceRuleAndComeBackOnTheNewWrappers) {
  OpenGearbox();
  MarkPartshelf(u"bolt-1");
  Bytes record;
  {
    Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
    ComponentCostPart* bolt = Part(*top, "bolt-1");
    EXPECT_EQ(bolt->loads, 0) << "a Partshelf part is not loaded";
    EXPECT_EQ(bolt->mode, 1);
    bolt->SetCustomCost(2.5, 3);
    bolt->SetEnteredCost(2.0);
    bolt->excluded = true;
    ComponentCostPart* bracket = Part(*top, "bracket-1");
    bracket->configurationCostValue = 17.0;
    bracket->savedTotal = 21.0;
    bracket->SetCustomCost(19.0, 4);
    // The gear set is bought: its property price is saved, as no price was entered.
    top->GetSubAssemblies().front()->SetCostingMode(1);
    GearSet(*top)->SetPropertyCost(55.0);
    record = RecordOf(*top);
    const auto& purchased = top->GetSavedPurchasedParts();
    EXPECT_TRUE(purchased.empty()) << "saved records are what was read, not what was written";
    project->RemoveDocument(sink);
    EXPECT_EQ(ComponentCostPart::live, 0);
  }
  sink = addin->AddAssembly(model);
  Weldment::AssemblyConfigurationData* reopened = MakeCurrentAssembly(&record);
  ASSERT_EQ(reopened->GetSavedPurchasedParts().size(), 1u);
  const Weldment::SavedPurchasedPart& saved = reopened->GetSavedPurchasedParts().front();
  EXPECT_EQ(saved.key, CString(u"bolt [Default]"));
  EXPECT_EQ(saved.customCost, 2.5);
  EXPECT_EQ(saved.source, 3);
  EXPECT_EQ(saved.enteredCost, 2.0);
  EXPECT_TRUE(saved.excluded);
  // Every level's parts: three brackets and the gear at the top and in the gear set.
  EXPECT_EQ(reopened->GetSavedCostedParts().size(), 5u);
  ASSERT_EQ(reopened->GetSavedPurchasedSubAssemblies().size(), 1u);
  EXPECT_EQ(reopened->GetSavedPurchasedSubAssemblies().front().cost, 55.0);
  EXPECT_EQ(reopened->GetSavedPurchasedSubAssemblies().front().source, 2);

  ComponentCostPart* bolt = Part(*reopened, "bolt-1");
  EXPECT_EQ(bolt->loads, 0);
  EXPECT_EQ(bolt->mode, 1);
  EXPECT_EQ(bolt->customCost, 2.5);
  EXPECT_EQ(bolt->source, 3);
  EXPECT_EQ(bolt->enteredCost, 2.0);
  EXPECT_TRUE(bolt->excluded);
  EXPECT_TRUE(bolt->switch1);
  ComponentCostPart* bracket = Part(*reopened, "bracket-1");
  EXPECT_EQ(bracket->loads, 1);
  EXPECT_EQ(bracket->configurationCostValue, 17.0);
  EXPECT_EQ(bracket->customCost, 19.0);
  EXPECT_EQ(bracket->source, 4);
  EXPECT_EQ(reopened->GetSubAssemblies().front()->GetCostingMode(), 1);
  EXPECT_EQ(GearSet(*reopened)->GetComponentCost(2), 55.0);
}

TEST_F(AssemblyConfigurationData, AWholeConfigurationRoundTripsWithItsOperations) {
  customoptest::CustomOperationScope realOperations;
  Weldment::AssemblyConfigurationData written(3, nullptr);
  written.SetTotalQuantity(40);
  written.SetLotSize(8);
  written.SetMarkUpType(1);
  written.SetMarkUpPercent(0.25);
  written.SetMarkUpApplied(true);
  ASSERT_TRUE(written.AddCustomOperation(
      Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Component, &written)));
  ASSERT_TRUE(written.AddCustomOperation(new Weldment::AssemblyOperation(&written)));
  EXPECT_FALSE(written.AddCustomOperation(nullptr));
  for (auto kind : {Weldment::CustomOperationSelectionEnum::Part, Weldment::CustomOperationSelectionEnum::Body}) {
    Weldment::CustomOperationInterface* refused = Weldment::CustomOperationFactory::Instance().Create(kind, &written);
    EXPECT_FALSE(written.AddCustomOperation(refused)) << static_cast<int>(kind);
    Weldment::DestroyCustomOperation(refused);
  }
  // Older documents stored the component operation under kind 0: the version, the empty name numbering,
  // the template's byte count and the operation count come before the first kind.
  Bytes bytes = RecordOf(written);
  const int32_t partKind = 0;
  std::memcpy(bytes.data() + 4 + 5 + 4 + 4, &partKind, sizeof(partKind));

  Weldment::AssemblyConfigurationData read(3, nullptr);
  try {
    ReadRecord(read, bytes);
  } catch (const mvuStreamReader::mvuReadError&) {
    FAIL() << Weldment::CostingReadProblem::Take().ToUtf8();
  }
  EXPECT_EQ(read.GetTotalQuantity(), 40);
  EXPECT_EQ(read.GetLotSize(), 8);
  EXPECT_EQ(read.GetMarkUpType(), 1);
  EXPECT_EQ(read.GetMarkUpPercent(), 0.25);
  EXPECT_TRUE(read.IsMarkUpApplied());
  std::vector<int32_t> kinds;
  for (auto* operation : read.GetCustomOperations()) kinds.push_back(operation->GetKind());
  EXPECT_EQ(kinds, (std::vector<int32_t>{8, 10}));
  EXPECT_EQ(RecordOf(read).size(), bytes.size());
}

// After a recompute the automatic operation covers the assembly's parts as they are now, and a chosen
// component that the host no longer has (and that no other instance can stand for) drops out.
TEST_F(AssemblyConfigurationData, RefreshedOperationsFindTheirComponentsAgain) {
  customoptest::CustomOperationScope realOperations;
  OpenGearbox();
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly();
  auto* automatic = dynamic_cast<Weldment::ComponentCustomOperationInterface*>(
      Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Component, top));
  ASSERT_TRUE(automatic);
  automatic->SetAlwaysIncluded(true);
  ASSERT_TRUE(top->AddCustomOperation(automatic));
  auto* chosen = new Weldment::AssemblyOperation(top);
  ASSERT_TRUE(top->AddCustomOperation(chosen));
  CComQIPtr<Morvhost::IAssemblyDocument> host(model);
  CComPtr<Morvhost::IComponent> bracket;
  ASSERT_EQ(host->GetComponentByName(CComBSTR(u"bolt-1"), &bracket), S_OK);
  chosen->SetComponents({bracket});
  bracket.Release();

  top->RefreshCustomOperationReferences();
  // Three brackets and the bolt at the top, the gear set's gear and bracket.
  EXPECT_EQ(automatic->GetPartComponentCount(), 6);
  EXPECT_EQ(chosen->GetPartComponentCount(), 1);

  // The user deletes the chosen component in the host.
  ASSERT_EQ(document->DeleteComponent(u"bolt-1"), S_OK);
  top->RefreshCustomOperationReferences();
  EXPECT_EQ(automatic->GetPartComponentCount(), 5);
  EXPECT_EQ(chosen->GetPartComponentCount(), 0);
  project->RemoveDocument(sink);
}

// The currency the totals are given in is the template's; the report file is the one the assembly's report
// options name, in their format.
TEST_F(AssemblyConfigurationData, TheCurrencyIsTheTemplatesAndTheReportFileTheReportOptions) {
  bridge.manager = std::shared_ptr<TemplateManagerInterface>(RatebookStore_Create(), &RatebookStore_Destroy);
  const Bytes copy = PurchasedTemplateCopy(*bridge.manager);
  ASSERT_FALSE(copy.empty());
  OpenGearbox();
  const Bytes record = RecordWithTemplateBytes(copy, static_cast<int32_t>(copy.size()));
  Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly(&record);
  CString code, currency;
  ASSERT_TRUE(top->GetTemplateCurrencyCode(code));
  currency = u"none";
  top->GetTotalCost(false, &currency);
  EXPECT_EQ(currency, code);
  Weldment::AssemblyConfigurationData bare(5, nullptr);
  CString untouched = u"kept";
  EXPECT_FALSE(bare.GetTemplateCurrencyCode(untouched));
  EXPECT_EQ(untouched, CString(u"kept"));
  EXPECT_FALSE(bare.ReportFileExists());

  std::string folder = (std::filesystem::temp_directory_path() / "report-file-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(folder.data()));
  Weldment::ReportOptions* options = assembly->GetReportOptions();
  ASSERT_TRUE(options);
  options->OutputFolder = CString::FromUtf8(folder);
  options->OutputFileName = u"gearbox_Report";
  options->ReportFormat = 1;
  EXPECT_FALSE(top->ReportFileExists());
  std::ofstream(folder + "/gearbox_Report.xlsx") << "report";
  EXPECT_TRUE(top->ReportFileExists());
  options->ReportFormat = 0;
  EXPECT_FALSE(top->ReportFileExists()) << "the Word report was not made";
  options->OutputFolder = CString::FromUtf8(folder + "/gone");
  options->ReportFormat = 1;
  EXPECT_FALSE(top->ReportFileExists());
  std::filesystem::remove_all(folder);
  project->RemoveDocument(sink);
}

// A record written by hand: one saved costed part, and at version 14 and later its source and cost, the
// sub-assembly records and the body-value sum.
Bytes HandWrittenRecord(int version) {
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    writer << version;
    mvuIDGenerator(true).Write(writer);
    writer << 0 << 0;                                  // no template bytes, no operations
    writer << 120.0 << 40.0 << 70.0 << 10.0 << 0.0;    // total, material, manufacturing, markup, operations
    writer << 4 << 2 << 0.1 << 0.0 << true << 0;       // quantity, lot size, markup values, applied, type
    mvuIDGenerator(true).Write(writer);
    writer << CString() << 0 << 0;                     // template path, weld features, purchased parts
    writer << 1 << 21.0 << 17.0 << CString(u"bracket [Default]") << true;
    if (version >= 14) writer << 4 << 19.0;
    writer << 0;                                       // assembly features
    // Two instances under one key: the first one's flag is kept.
    writer << 2 << CString(u"bolt [Default]") << true << CString(u"bolt [Default]") << false;
    writer << CString() << 0.0 << 0.0;                 // requested path, the two sums
    if (version >= 14) writer << 0 << 0 << 6.5;
    writer.Flush();
  }
  Bytes bytes;
  GetMemoryStreamBytes(memory, &bytes);
  return bytes;
}

TEST_F(AssemblyConfigurationData, OlderStreamsLeaveTheGatedFieldsAtTheirInitialValues) {
  struct Case {
    int version;
    int32_t source;
    double customCost, bodyValueSum;
  };
  for (const Case& c : {Case{13, -1, -1.0, 0.0}, Case{14, 4, 19.0, 6.5}, Case{15, 4, 19.0, 6.5}}) {
    Weldment::AssemblyConfigurationData read(0, nullptr);
    ReadRecord(read, HandWrittenRecord(c.version));
    ASSERT_EQ(read.GetSavedCostedParts().size(), 1u) << c.version;
    const Weldment::SavedCostedPart& saved = read.GetSavedCostedParts().front();
    EXPECT_EQ(saved.savedTotal, 21.0) << c.version;
    EXPECT_EQ(saved.configurationCostValue, 17.0) << c.version;
    EXPECT_TRUE(saved.excluded) << c.version;
    EXPECT_EQ(saved.source, c.source) << c.version;
    EXPECT_EQ(saved.customCost, c.customCost) << c.version;
    EXPECT_EQ(read.GetBodyValueSum(), c.bodyValueSum) << c.version;
    EXPECT_EQ(read.GetSavedTotal(), 120.0) << c.version;
    EXPECT_EQ(read.GetTotalQuantity(), 4) << c.version;
    EXPECT_EQ(read.GetSavedExcludedFlags(), (std::map<CString, bool>{{u"bolt [Default]", true}})) << c.version;
  }
  // The older record read as a newer one runs out of bytes.
  Bytes older = HandWrittenRecord(13);
  const int32_t fifteen = 15;
  std::memcpy(older.data(), &fifteen, sizeof(fifteen));
  Weldment::AssemblyConfigurationData read(0, nullptr);
  EXPECT_THROW(ReadRecord(read, older), mvuStreamReader::mvuReadError);
}

TEST_F(AssemblyConfigurationData, AStoredTemplatePathIsOpenedOnlyInsideTheTemplateFolders) {
  bridge.manager = std::shared_ptr<TemplateManagerInterface>(RatebookStore_Create(), &RatebookStore_Destroy);
  const std::filesystem::path root = std::filesystem::path(testing::TempDir()) / "i45-template-folders";
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "templates");
  std::filesystem::create_directories(root / "elsewhere");
  bridge.templateFolders = {CString::FromUtf8((root / "templates").string())};
  for (const char* folder : {"templates", "elsewhere"}) {
    std::unique_ptr<TemplateInterface> made = PurchasedTemplate(*bridge.manager, 99.0);
    auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(made.get());
    ASSERT_TRUE(multibody && multibody->SaveAs(CString::FromUtf8((root / folder / "gearbox.mrvctc").string()), false, true));
  }
  const Bytes copy = PurchasedTemplateCopy(*bridge.manager);
  const Bytes record = RecordWithTemplateBytes(copy, static_cast<int32_t>(copy.size()));
  OpenGearbox();
  struct Case {
    const char* folder;
    double boltPrice;
  };
  // Outside the folders the embedded copy's price (9) serves; inside, the named template's (99).
  for (const Case& c : {Case{"elsewhere", 9.0}, Case{"templates", 99.0}}) {
    const CString path = CString::FromUtf8((root / c.folder / "gearbox.mrvctc").string());
    const Bytes stored = WithTemplatePath(record, copy.size(), path);
    Weldment::AssemblyConfigurationData* top = MakeCurrentAssembly(&stored);
    EXPECT_EQ(top->PurchasedTableCostOf(Part(*top, "bolt-1")), c.boltPrice) << c.folder;
    project->RemoveDocument(sink);
  }
  std::filesystem::remove_all(root);
}

TEST_F(AssemblyConfigurationData, WithoutARunningEngineAStoredRecordIsReadWithoutFilesOrMessages) {
  bridge.manager = std::shared_ptr<TemplateManagerInterface>(RatebookStore_Create(), &RatebookStore_Destroy);
  const Bytes copy = PurchasedTemplateCopy(*bridge.manager);
  const Bytes record = RecordWithTemplateBytes(copy, static_cast<int32_t>(copy.size()));
  project.reset();
  const std::filesystem::path privateFolder(mrv::GetPrivateTempFolder().ToUtf8());
  std::error_code error;
  const auto before = std::distance(std::filesystem::directory_iterator(privateFolder, error), {});
  mrv::mfc::ModalRunner::Reset();
  Weldment::AssemblyConfigurationData stored(0, nullptr);
  ReadRecord(stored, record);
  EXPECT_TRUE(stored.GetMiniTemplatePath().IsEmpty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(privateFolder, error), {}), before);
  EXPECT_TRUE(mrv::mfc::ModalRunner::History().empty());
  EXPECT_EQ(mrv::mfc::ModalRunner::Failures(), 0);
}

TEST_F(AssemblyConfigurationData, ADamagedRecordEndsWithAReadErrorAndChangesNothing) {
  customoptest::CustomOperationScope realOperations;
  bridge.manager = std::shared_ptr<TemplateManagerInterface>(RatebookStore_Create(), &RatebookStore_Destroy);
  Weldment::AssemblyConfigurationData source(1, nullptr);
  source.SetTotalQuantity(12);
  source.AddCustomOperation(
      Weldment::CustomOperationFactory::Instance().Create(Weldment::CustomOperationSelectionEnum::Weight, &source));
  const Bytes whole = RecordOf(source);
  auto withOperationKind = [&](int32_t kind) {
    Bytes changed = whole;
    // The first operation's kind follows the template's byte count and the operation count.
    const size_t at = 4 + 1 + 4 + 4 + 4;
    std::memcpy(changed.data() + at, &kind, sizeof(kind));
    return changed;
  };
  Weldment::AssemblyConfigurationData withStray(1, nullptr);
  withStray.GetWeldFeatures().push_back(new StrayWeldFeature);
  const Bytes strayWeld = RecordOf(withStray);
  delete withStray.GetWeldFeatures().front();
  withStray.GetWeldFeatures().clear();

  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"cut short by one byte", Bytes(whole.begin(), whole.end() - 1)},
      {"cut inside the operation", Bytes(whole.begin(), whole.begin() + 24)},
      {"a body operation", withOperationKind(6)},
      {"an unknown operation kind", withOperationKind(77)},
      {"an unknown weld feature kind", strayWeld},
      {"template bytes that are no database", RecordWithTemplateBytes(Bytes(64, 0x5a), 64)},
      {"template bytes past the stream", RecordWithTemplateBytes(Bytes(8, 0x5a), 4096)},
      {"a negative template size", RecordWithTemplateBytes({}, -5)},
  };
  const std::filesystem::path privateFolder(mrv::GetPrivateTempFolder().ToUtf8());
  auto filesNow = [&] {
    std::set<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(privateFolder, error))
      names.insert(entry.path().filename().string());
    return names;
  };
  const std::set<std::string> before = filesNow();
  for (const Case& c : cases) {
    Weldment::AssemblyConfigurationData target(1, nullptr);
    target.SetTotalQuantity(3);
    EXPECT_THROW(ReadRecord(target, c.bytes), mvuStreamReader::mvuReadError) << c.what;
    EXPECT_EQ(target.GetTotalQuantity(), 3) << c.what;
    EXPECT_TRUE(target.GetCustomOperations().empty()) << c.what;
    EXPECT_TRUE(target.GetMiniTemplatePath().IsEmpty()) << c.what;
  }
  EXPECT_EQ(filesNow(), before) << "a temporary template file was left";
}

// ---- the gearbox sample, end to end ----

// The sample assembly on the host stand-in: the block and the shaft priced by their own costing, the
// bracket (used twice) bought at the price of the template's purchased-components table, the cover at the
// price of its custom property; saved with the host document, closed, reopened and recosted.
TEST_F(AssemblyConfigurationData, GearboxSampleCostsSavesAndReopensWithTheSameFigures) {
  const char* source = std::getenv("MRV_SOURCE_DIR");
  ASSERT_TRUE(source);
  std::string folder = (std::filesystem::temp_directory_path() / "gearbox-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(folder.data()));
  for (const char* file : {"gearbox-assembly.mrvasm", "machined-block.mrvprt", "turned-shaft.mrvprt",
                           "sheet-metal-bracket.mrvprt", "plastic-cover.mrvprt"})
    std::filesystem::copy_file(std::filesystem::path(source) / "resources/samples" / file,
                               std::filesystem::path(folder) / file);
  const CString path = CString::FromUtf8(folder + "/gearbox-assembly.mrvasm");

  bridge.manager = std::shared_ptr<TemplateManagerInterface>(RatebookStore_Create(), &RatebookStore_Destroy);
  Bytes templateCopy;
  {
    std::unique_ptr<TemplateInterface> created = bridge.manager->CreateTemplate(2);
    auto* multibody = dynamic_cast<Weldment::WeldmentTemplateInterface*>(created.get());
    ASSERT_TRUE(multibody);
    std::unique_ptr<Weldment::WeldmentTemplateInfo> info = multibody->GetTemplateInfo();
    info->custom_property = u"Cost";
    multibody->SetTemplateInfo(*info);
    Weldment::PurchasedComponentInfo row;
    row.component_name = u"Bracket";
    row.config_name = u"Default";
    row.cost = 14.35;
    multibody->SetPurchasedComponent(row);
    templateCopy = multibody->ExportUsedDataToBuffer(Weldment::WeldmentUsedData());
  }
  ASSERT_FALSE(templateCopy.empty());
  // The parts' own costing: material and manufacturing per part.
  ComponentCostPart::ownCosting = {{"Block [Default]", {31.2, 46.85}}, {"Shaft [Default]", {12.4, 27.6}}};

  // Opens the sample as the add-in does: a sink for every document, the assembly's last.
  auto open = [&]() -> Weldment::AssemblyDoc* {
    std::string error;
    document = app->OpenDocument(path, error);
    EXPECT_TRUE(document) << error;
    if (!document) return nullptr;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    sink = addin->AddAssembly(model);
    bridge.documents[model.p] = sink;
    // The walk loads the components' documents.
    assembly = new Weldment::AssemblyDoc(sink, CComPtr<Morvhost::IComponent>());
    for (const CComPtr<Morvhost::HostDocument>& opened : app->Documents()) {
      Morvhost::IModelDocument* part = static_cast<Morvhost::IModelDocument*>(opened.p);
      if (opened.p != document.p) bridge.documents[part] = addin->AddPart(part);
    }
    addin->active = model;
    project->AddDocument(sink, assembly);
    project->SetCurrentDocument(assembly);
    assembly->Load();
    return assembly;
  };
  auto configurationOf = [](Weldment::AssemblyDoc* doc) {
    return dynamic_cast<Weldment::AssemblyConfigurationData*>(doc->GetCurrentConfiguration());
  };
  // By hand: 31.2 + 46.85 + 12.4 + 27.6 own costing, 2 x 14.35 from the table, 8.75 from the property.
  const double byHand = 31.2 + 46.85 + 12.4 + 27.6 + 2 * 14.35 + 8.75;

  ASSERT_TRUE(open());
  // A new document: the active configuration's data is made, with the template the user chose.
  EXPECT_EQ(assembly->SelectActiveConfiguration(), 1);
  Weldment::AssemblyConfigurationData* top = configurationOf(assembly);
  ASSERT_TRUE(top);
  ReadRecord(*top, RecordWithTemplateBytes(templateCopy, static_cast<int32_t>(templateCopy.size())));
  ASSERT_EQ(assembly->GetPartRecords().size(), 5u);
  top->CreateComponents(assembly->GetPartRecords(), assembly->GetSubAssemblyRecords());
  ASSERT_EQ(top->GetPartWrappers().size(), 5u);
  ComponentCostPart* bracket = Part(*top, "Bracket-1");
  ComponentCostPart* cover = Part(*top, "Cover-1");
  ASSERT_TRUE(bracket && cover);
  // The cover's price is a custom property of its document, saved with it.
  ComponentCostPart::readsHostProperties = true;
  {
    CComPtr<Morvhost::HostDocument> coverDocument = app->FindDocument(CString::FromUtf8(folder + "/plastic-cover.mrvprt"));
    ASSERT_TRUE(coverDocument);
    CComPtr<Morvhost::IModelExtension> extension;
    static_cast<Morvhost::IModelDocument*>(coverDocument.p)->Extension(&extension);
    CComPtr<Morvhost::ICustomPropertyManager> properties;
    extension->CustomPropertyManager(CComBSTR(u""), &properties);
    long code = 0;
    properties->Set(CComBSTR(u"Cost"), CComBSTR(u"8.75"), &code);
    std::string error;
    ASSERT_TRUE(coverDocument->SaveTo(CString::FromUtf8(folder + "/plastic-cover.mrvprt"), error)) << error;
  }
  for (auto [part, from] : {std::pair{bracket, 3}, {cover, 2}}) {
    part->SetCostingMode(1);
    top->SetComponentCostFromSource(part, 0.0, from);
  }
  top->RefreshComponentLists(assembly);
  top->Recalculate(1);
  EXPECT_NEAR(top->GetTotalCost(), byHand, 0.01);
  EXPECT_EQ(Part(*top, "Bracket-2")->customCost, 14.35);
  EXPECT_EQ(top->GetInstanceCount(bracket), 2);

  // Saved with the document, closed and opened again.
  document->Raise(9);
  EXPECT_TRUE(assembly->IsSaved());
  std::string error;
  ASSERT_TRUE(document->SaveTo(path, error)) << error;
  project->SetCurrentDocument(nullptr);
  project->RemoveDocument(sink);
  EXPECT_EQ(ComponentCostPart::live, 0);
  bridge.documents.clear();
  model.Release();
  document.Release();
  app->CloseAll();

  ASSERT_TRUE(open());
  // Its template was only the copy it carries: the user is offered to save that copy (this bridge answers
  // neither button), and the copy goes on pricing the assembly.
  ASSERT_EQ(bridge.messages.size(), 1u);
  EXPECT_EQ(bridge.messages[0].Find(u"The assembly or some of its parts use templates that cannot be found"),
            bridge.messages[0].Find(u": ") + 2);
  Weldment::AssemblyConfigurationData* reopened = configurationOf(assembly);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetConfigurationId(), 1);
  ASSERT_EQ(reopened->GetPartWrappers().size(), 5u);
  struct Kept {
    const char* component;
    int32_t mode, source;
    double cost;
  };
  for (const Kept& k : {Kept{"Bracket-1", 1, 3, 14.35}, Kept{"Cover-1", 1, 2, 8.75}}) {
    ComponentCostPart* part = Part(*reopened, k.component);
    ASSERT_TRUE(part) << k.component;
    EXPECT_EQ(part->mode, k.mode) << k.component;
    EXPECT_EQ(part->source, k.source) << k.component;
    EXPECT_EQ(part->customCost, k.cost) << k.component;
  }
  EXPECT_EQ(Part(*reopened, "Block-1")->mode, 0);
  reopened->RefreshComponentLists(assembly);
  reopened->Recalculate(1);
  EXPECT_NEAR(reopened->GetTotalCost(), byHand, 0.01);
  EXPECT_EQ(reopened->GetCostPropertyNames(), std::vector<CString>{u"Cost"});

  project->SetCurrentDocument(nullptr);
  project->RemoveDocument(sink);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

}  // namespace assembly_configuration_data_test
