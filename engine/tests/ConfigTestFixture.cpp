/*
 * Builds and takes down the surroundings of a configuration test and supplies the factory
 * functions behind its recording setups, operations and welds. Those functions add a line to one
 * shared log before they make, copy or delete an object, so a test can read back what was asked
 * for and in which order. SetUp puts the recorders in place, empties the logs and builds the
 * add-in before the project that points to it; TearDown releases them the other way round. The two
 * setup entries are swapped for each test, while the body, operation and weld registrations last
 * for the process.
 */
#include "ConfigTestFixture.h"

#include <filesystem>

#include "EngineFactories.h"
#include "EngineTestSupport.h"
#include "mvmSetupCostFactories.h"

namespace configtest {

std::vector<std::string>& FactoryLog() {
  static std::vector<std::string> log;
  return log;
}

namespace {

// The id appears only in the log; the setup itself is always kind 10 with an empty name.
mvcSetupCostInterface* MakeTemplateSetup(int32_t id, ConfigInterface*) {
  FactoryLog().push_back("create template setup " + std::to_string(id));
  return new RecordingSetup(10, CString());
}
mvcSetupCostInterface* CopyTemplateSetup(mvcSetupCostInterface* source, int32_t, ConfigInterface*) {
  FactoryLog().push_back("copy template setup");
  auto* copy = new RecordingSetup(10, source->GetName());
  copy->cost = source->GetCost();
  return copy;
}
mvcSetupCostInterface* MakeLocalSetup(const CString& name) {
  FactoryLog().push_back("create local setup " + name.ToUtf8());
  return new RecordingSetup(7, name);
}
// The name comes from the argument and only the cost from the source. The quotes in the log keep
// an empty name visible as ''.
mvcSetupCostInterface* CopyLocalSetup(mvcSetupCostInterface* source, const CString& name) {
  FactoryLog().push_back("copy local setup '" + name.ToUtf8() + "'");
  auto* copy = new RecordingSetup(7, name);
  copy->cost = source->GetCost();
  return copy;
}
void DestroySetup(mvcSetupCostInterface* setup) {
  // Serves both setup kinds, so the type must be read before the delete.
  FactoryLog().push_back(setup->GetType() == mvcSetupCostTypeEnum::LocalSetup ? "destroy local setup" : "destroy template setup");
  delete setup;
}
CustomOperationInterface* MakeOperation(CostEntityInterface* owner) {
  FactoryLog().push_back("create operation");
  return new RecordingOperation(5, owner);
}
CustomOperationInterface* CopyOperation(CustomOperationInterface* source, CostEntityInterface* owner) {
  FactoryLog().push_back("copy operation");
  auto* copy = new RecordingOperation(5, owner);
  copy->cost = source->GetCost();
  return copy;
}
void DestroyOperation(CustomOperationInterface* operation) {
  FactoryLog().push_back("destroy operation");
  delete operation;
}
WeldFeatureInterface* MakeWeld(CostEntityInterface*, long id) {
  FactoryLog().push_back("create weld " + std::to_string(id));
  return new RecordingWeld(1, id);
}
WeldFeatureInterface* CopyWeld(WeldFeatureInterface* source, CostEntityInterface*, long id) {
  // The copy carries the caller's id and the source's cost; its names, setup and owner keep their
  // defaults.
  FactoryLog().push_back("copy weld " + std::to_string(id));
  auto* copy = new RecordingWeld(1, id);
  copy->cost = source->GetCost();
  return copy;
}
void DestroyWeld(WeldFeatureInterface* feature) {
  FactoryLog().push_back("destroy weld");
  delete feature;
}

// The engine registers its own local and template setups when it loads; the configuration tests stand
// their recorders in for them per test and give the real ones back afterwards, so that the setups' own
// tests in the same program meet the real classes.
struct StoodInSetups {
  TemplateSetupFactory::Entry realTemplate{};
  LocalSetupFactory::Entry realLocal{};
  bool standing = false;
};
StoodInSetups& SetupStandIns() {
  static StoodInSetups stood;
  return stood;
}

}  // namespace

void RegisterRecordingFamilies() {
  StoodInSetups& stood = SetupStandIns();
  // Without this check a second call would save the recorders as the real entries, and the
  // engine's own could no longer be restored.
  if (!stood.standing) {
    TemplateSetupFactory::Entry recordingTemplate;
    recordingTemplate.create = &MakeTemplateSetup;
    recordingTemplate.destroy = &DestroySetup;
    recordingTemplate.createFrom = &CopyTemplateSetup;
    LocalSetupFactory::Entry recordingLocal;
    recordingLocal.create = &MakeLocalSetup;
    recordingLocal.destroy = &DestroySetup;
    recordingLocal.createFrom = &CopyLocalSetup;
    // Exchange installs the recorder and returns the entry it displaced, which is kept for
    // RestoreRecordingFamilies.
    stood.realTemplate = TemplateSetupFactory::Instance().Exchange(mvcSetupCostTypeEnum::TemplateSetup, recordingTemplate);
    stood.realLocal = LocalSetupFactory::Instance().Exchange(mvcSetupCostTypeEnum::LocalSetup, recordingLocal);
    stood.standing = true;
  }
  // Unlike the setups, these two are registered once and are not taken back after a test.
  static const bool registered = [] {
    CustomOperationFactory::Instance().Register(CustomOperationSelectionEnum::Time, &MakeOperation,
                                                &DestroyOperation, &CopyOperation);
    WeldFeatureFactory::Instance().Register(WeldFeatureTypeEnum::FilletBead, &MakeWeld, &DestroyWeld, &CopyWeld);
    return true;
  }();
  (void)registered;
}

void RestoreRecordingFamilies() {
  StoodInSetups& stood = SetupStandIns();
  // Makes a call without a matching registration, or a second restore, harmless to the entries in
  // place.
  if (!stood.standing) return;
  TemplateSetupFactory::Instance().Exchange(mvcSetupCostTypeEnum::TemplateSetup, stood.realTemplate);
  LocalSetupFactory::Instance().Exchange(mvcSetupCostTypeEnum::LocalSetup, stood.realLocal);
  stood.standing = false;
}

void ConfigTest::SetUp() {
  HostModelTest::SetUp();
  RegisterConfigTestBodies();
  RegisterRecordingFamilies();
  // Both logs outlive a test, so they are emptied here to keep one test's entries out of the next.
  DestroyedTestBodies().clear();
  FactoryLog().clear();
  addin = std::make_unique<FakeEngineAddin>();
  addin->host = app;
  addin->majorVersion = enginetest::FreshHostMajorVersion();
  project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
  Weldment::SetProcessAddin(addin.get());
  std::string pattern = (std::filesystem::temp_directory_path() / "config-test-XXXXXX").string();
  // mkdtemp replaces the X characters in the string's own buffer. If it fails, folder stays empty
  // and TearDown skips the removal.
  if (mkdtemp(pattern.data())) folder = pattern;
}

void ConfigTest::TearDown() {
  // The order matters: the part goes while the host document is still up, and the project before
  // the add-in whose raw pointer it was given.
  part.reset();
  Weldment::SetProcessAddin(nullptr);
  project.reset();
  addin.reset();
  std::error_code ignored;
  // The error_code overload reports a failed removal through its argument, so leftover files do
  // not fail the test.
  if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  RestoreRecordingFamilies();
  HostModelTest::TearDown();
}

void ConfigTest::OpenPart(const host::TestModelBuilder& builder) {
  // The model has to be open first, because the part wraps it.
  Open(builder.Part());
  part = std::make_unique<ConfigTestPart>(model);
}

HostBodyList ConfigTest::HostBodies(const std::vector<const char16_t*>& names) {
  HostBodyList bodies;
  for (const char16_t* name : names) bodies.push_back(Body(name));
  return bodies;
}

CString ConfigTest::TouchFile(const std::string& name) {
  const std::string path = folder + "/" + name;
  // The unnamed stream closes at the end of this statement, so the file is on disk before its path
  // is returned.
  std::ofstream(path) << "x";
  return CString::FromUtf8(path);
}

}  // namespace configtest
