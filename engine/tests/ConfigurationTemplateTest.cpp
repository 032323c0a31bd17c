// Template opening (typed openers) and the configuration's multibody template: applying, refusing a
// version-5 template, offering the sub-templates to the bodies, conversions.
#include <filesystem>

#include "ConfigTestFixture.h"
#include "EngineTestSupport.h"
#include "ConfigurationData.h"
#include "OperationRateConversion.h"
#include "RatebookStore.h"
#include "TemplateOpeners.h"

namespace configtest {

TEST(OpenMultibodyTemplate, ModesAndKinds) {
  FakeTemplateManager manager;
  TemplateSpec spec;
  spec.path = u"/templates/multibody.mrvctc";
  manager.templates[spec.path] = spec;
  // The two paths fail in different ways, and the openers must keep them apart: an object of the
  // wrong kind ends as an empty pointer, while an exception thrown by the manager passes through
  // to the caller.
  manager.wrongKindFor = u"/templates/other.mrvctc";
  manager.throwFor = u"/templates/broken.mrvctc";
  struct Case {
    const char* what;
    int32_t mode;
    CString path;
    bool opened;
  } cases[] = {
      {"mode 1 opens", 1, spec.path, true},
      {"mode 2 opens", 2, spec.path, true},
      {"mode 2 with a missing path gives empty", 2, u"/templates/missing.mrvctc", false},
      {"any other mode opens nothing", 3, spec.path, false},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenMultibodyTemplate(&manager, c.mode, c.path) != nullptr, c.opened) << c.what;
  // Three of the four cases count, the missing path among them, so the list records attempts and
  // not successes. The check has to stay here, before the calls below add further attempts.
  EXPECT_EQ(manager.opened.size(), 3u) << "mode 3 never reaches the manager";
  // Mode and path are the ones that opened a template above, so the null manager alone accounts
  // for the empty result.
  EXPECT_EQ(OpenMultibodyTemplate(nullptr, 1, spec.path), nullptr);
  // An object of another template kind gives an empty pointer, never an exception.
  EXPECT_EQ(OpenMachiningTemplate(&manager, 1, manager.wrongKindFor), nullptr);
  EXPECT_EQ(OpenSheetMetalTemplate(&manager, 2, manager.wrongKindFor), nullptr);
  EXPECT_THROW(OpenMultibodyTemplate(&manager, 1, manager.throwFor), TemplateErrorException);
  EXPECT_THROW(OpenMachiningTemplate(&manager, 2, manager.throwFor), TemplateErrorException);
}

TEST(InterfaceArray, HoldsAndReleasesItsReferences) {
  CComPtr<IUnknown> a, b;
  // Attach takes over the reference that Create returns without adding one. Each object therefore
  // starts with a count of 1, which the counts below rely on.
  a.Attach(com::CountedObject::Create());
  b.Attach(com::CountedObject::Create());
  IUnknown* items[] = {a, nullptr, b};
  {
    InterfaceArray array;
    // The length passed is that of the source list, the null in the middle included; the array
    // closes the gap and reports 2.
    array.Assign(items, 3);
    EXPECT_EQ(array.Count(), 2) << "no null element is kept";
    // One reference belongs to a and one to the array. The plain pointers in items hold none.
    EXPECT_EQ(static_cast<com::CountedObject*>(a.p)->Count(), 2u);
  }
  // The array went out of scope at the brace above, and its destructor gave back what Assign had
  // taken, so the count falls from 2 to 1.
  EXPECT_EQ(static_cast<com::CountedObject*>(a.p)->Count(), 1u);
  EXPECT_EQ(static_cast<com::CountedObject*>(b.p)->Count(), 1u);
}

class ConfigurationTemplate : public ConfigTest {
 protected:
  void SetUp() override {
    ConfigTest::SetUp();
    store.reset(RatebookStore_Create());
  }
  void TearDown() override {
    bridge.manager->templates.clear();  // the store's templates go before the store
    // Pointers to machining templates held by a test body are already gone here, since its locals
    // end before TearDown runs. With the manager's specs cleared as well, the store can be
    // destroyed.
    store.reset();
    ConfigTest::TearDown();
  }
  // A real machining template file from the store, as the sub-template a multibody template names.
  std::shared_ptr<MachiningTemplateInterface> MachiningFile(const std::string& name) {
    std::unique_ptr<TemplateInterface> created = store->CreateTemplate(1);
    auto* machining = dynamic_cast<MachiningTemplateInterface*>(created.get());
    // The shared pointer from SaveAs is what outlives this function; created is destroyed on
    // return. A failed cast gives null, which a caller should assert on before using the path.
    return machining ? machining->SaveAs(CString::FromUtf8(folder + "/" + name), false, true) : nullptr;
  }
  // Registers a multibody template with the fake manager and returns its path. Units 1 stand for
  // millimetres and 0 for inches, as the conversion test shows; a null machining pointer gives a
  // template that names no sub-template.
  CString Multibody(const std::string& name, int32_t version, int32_t units,
                    std::shared_ptr<MachiningTemplateInterface> machining) {
    TemplateSpec spec;
    spec.path = TouchFile(name);
    spec.info.version = version;
    spec.info.units = units;
    spec.info.currency_code = u"EUR";
    spec.machining = std::move(machining);
    // The map holds a copy under the same path that the spec carries. A later change to the
    // template must go through this map entry, because the local spec ends here.
    bridge.manager->templates[spec.path] = spec;
    return spec.path;
  }

  // A function pointer used as deleter has no usable default, so it is given here together with
  // the null pointer. The deleter is not called while the pointer is null.
  std::unique_ptr<TemplateManagerInterface, void (*)(TemplateManagerInterface*)> store{nullptr,
                                                                                       &RatebookStore_Destroy};
};

using ConfigurationData_ApplyTemplate = ConfigurationTemplate;

TEST_F(ConfigurationData_ApplyTemplate, OffersTheMachiningTemplateOnceAndRefusesVersion5) {
  auto machining = MachiningFile("steel.mrvctm");
  ASSERT_NE(machining, nullptr);
  const CString first = Multibody("first.mrvctc", 4, 1, machining);
  const CString tooNew = Multibody("new.mrvctc", 5, 1, machining);
  OpenPart(Blocks(2));
  part->hasCostingData = true;
  ConfigurationData configuration(1, part.get());
  configuration.SynchroniseBodies(HostBodies({u"A", u"B"}));

  EXPECT_TRUE(configuration.ApplyTemplate(first, false, false));
  // The bodies receive the path of the machining template, while the configuration itself keeps
  // the path of the multibody template that names it.
  for (BodyInterface* body : configuration.GetBodies())
    EXPECT_EQ(body->GetTemplatePath(), machining->GetTemplatePath());
  EXPECT_EQ(configuration.GetTemplatePath(), first);
  EXPECT_TRUE(configuration.IsTemplateAccepted());
  CString currency;
  // The currency is an output argument; EUR is the code that Multibody puts into the template's
  // info.
  configuration.GetTotalCost(false, &currency);
  EXPECT_EQ(currency, CString(u"EUR"));

  // The same template again changes nothing.
  NthBody(configuration, 0)->calls.clear();
  EXPECT_FALSE(configuration.ApplyTemplate(first, false, false));
  // The calls recorded during the first application were cleared just before, so an entry here
  // could only come from the repeated one.
  EXPECT_TRUE(NthBody(configuration, 0)->calls.empty());

  // Version 5 is refused with a message and the template in use stays.
  bridge.messages.clear();
  bridge.engineResources = enginetest::EngineResources();
  EXPECT_FALSE(configuration.ApplyTemplate(tooNew, false, false));
  // A repeat of the template in use also returns false, so the return value alone does not reveal
  // a refusal. The accepted flag, true after the first template, does.
  EXPECT_FALSE(configuration.IsTemplateAccepted());
  ASSERT_EQ(bridge.messages.size(), 1u);
  // The message names the refused file after the engine's version text.
  EXPECT_EQ(bridge.messages[0],
            CString(u"The costing template was made by a newer version of the program. It cannot be used: ") +
                tooNew);
  // This assertion stops the test before the next line would dereference a null pointer.
  ASSERT_NE(configuration.GetWeldmentTemplate(), nullptr);
  EXPECT_EQ(configuration.GetWeldmentTemplate()->GetTemplatePath(), first);
  EXPECT_EQ(configuration.GetTemplatePath(), first);
  // Two paths now differ: the template path still names the template in use, and the stored path
  // already names the refused one. Code that reads one for the other breaks after a refusal.
  EXPECT_EQ(configuration.GetStoredTemplatePath(), tooNew);
}

TEST_F(ConfigurationData_ApplyTemplate, ABodyOnAnotherTemplateKeepsIt) {
  auto oldMachining = MachiningFile("old.mrvctm");
  auto newMachining = MachiningFile("new.mrvctm");
  const CString multibody = Multibody("multibody.mrvctc", 4, 1, oldMachining);
  OpenPart(Blocks(2));
  part->hasCostingData = true;
  ConfigurationData configuration(1, part.get());
  configuration.SynchroniseBodies(HostBodies({u"A", u"B"}));
  configuration.ApplyTemplate(multibody, false, false);
  const CString chosen = TouchFile("chosen.mrvctm");
  // The path is set on the body directly and equals neither the old nor the new machining
  // template, so the configuration must see that body B no longer follows the template.
  NthBody(configuration, 1)->templatePath = chosen;

  // The multibody template now names another machining template: only the body still on the old one
  // follows.
  bridge.manager->templates[multibody].machining = newMachining;
  // The multibody path is the same as before, yet the result is true, because the machining
  // template behind it changed. The test above gets false when both stay the same.
  EXPECT_TRUE(configuration.ApplyTemplate(multibody, false, false));
  EXPECT_EQ(NthBody(configuration, 0)->GetTemplatePath(), newMachining->GetTemplatePath());
  EXPECT_EQ(NthBody(configuration, 1)->GetTemplatePath(), chosen);
  // A template at a new path is forced on every body.
  const CString other = Multibody("other.mrvctc", 4, 1, oldMachining);
  EXPECT_TRUE(configuration.ApplyTemplate(other, false, false));
  // Body B loses its own choice here: the new multibody path names the old machining template, and
  // B takes that path although it was on chosen.
  EXPECT_EQ(NthBody(configuration, 1)->GetTemplatePath(), oldMachining->GetTemplatePath());
}

TEST_F(ConfigurationData_ApplyTemplate, ConversionsFollowTheTemplateUnits) {
  OpenPart(Blocks(1));
  ConfigurationData configuration(1, part.get());
  // Without a template the units are -1 and both length conversions return their input unchanged,
  // which is why 2.5 is compared exactly.
  EXPECT_EQ(configuration.GetTemplateUnits(), -1);
  EXPECT_EQ(configuration.FromTemplateLength(2.5), 2.5);
  EXPECT_EQ(configuration.ToTemplateLength(2.5), 2.5);
  configuration.ApplyTemplate(Multibody("mm.mrvctc", 4, 1, nullptr), false, false);
  EXPECT_EQ(configuration.GetTemplateUnits(), 1);
  // Lengths on the configuration's side are in metres: 0.25 m is 250 mm, and an area of 1 m² is
  // 1000 x 1000 = 1e6 mm².
  EXPECT_NEAR(configuration.ToTemplateLength(0.25), 250, 1e-9);
  EXPECT_NEAR(configuration.ToTemplateArea(1), 1e6, 1e-3);
  EXPECT_NEAR(configuration.FromTemplateLength(250), 0.25, 1e-12);
  configuration.ApplyTemplate(Multibody("inch.mrvctc", 4, 0, nullptr), false, false);
  // Units 0 switch the same calls to inches: 0.0254 m is one inch. The tolerance is wider than for
  // millimetres, so a slightly rounded factor still passes.
  EXPECT_NEAR(configuration.ToTemplateLength(0.0254), 1, 1e-4);
}

using ConfigurationData_ResolveTemplateOnRead = ConfigurationTemplate;

// A template path read from a document is opened only when it names a template file inside the
// configured template folders; anything else is left to the embedded copy.
TEST_F(ConfigurationData_ResolveTemplateOnRead, OpensOnlyTemplatesInsideTheTemplateFolders) {
  namespace fs = std::filesystem;
  // Both folders must exist before Multibody creates files in them and before the link is made.
  fs::create_directories(folder + "/templates");
  fs::create_directories(folder + "/elsewhere");
  bridge.templateFolders = {CString::FromUtf8(folder + "/templates")};
  const CString inside = Multibody("templates/inside.mrvctc", 4, 1, nullptr);
  const CString outside = Multibody("elsewhere/outside.mrvctc", 4, 1, nullptr);
  // As plain text this path begins with the template folder, so comparing prefixes would accept
  // it; only after the .. is resolved does it lie in elsewhere.
  const CString climbing = CString::FromUtf8(folder + "/templates/../elsewhere/outside.mrvctc");
  // The manager knows the file under this spelling too, so the user's own choice can be opened by
  // it and just the later read is refused.
  bridge.manager->templates[climbing] = bridge.manager->templates[outside];
  // The link itself lies inside the template folder and its target outside. The call throws if the
  // link already exists, so the test needs a folder without leftovers.
  fs::create_symlink(folder + "/elsewhere/outside.mrvctc", folder + "/templates/link.mrvctc");
  const CString linked = CString::FromUtf8(folder + "/templates/link.mrvctc");
  bridge.manager->templates[linked] = bridge.manager->templates[outside];
  struct Case {
    const char* what;
    CString path;
    bool opened;
  } cases[] = {
      {"inside a template folder", inside, true},
      {"outside every template folder", outside, false},
      {"climbing out with ..", climbing, false},
      {"a link out of the folder", linked, false},
      {"no file", CString::FromUtf8(folder + "/templates/missing.mrvctc"), false},
  };
  OpenPart(Blocks(1));
  for (const Case& c : cases) {
    // A new configuration for each case keeps the stored path of one case from reaching the next.
    ConfigurationData configuration(1, part.get());
    // The user's own choice is opened wherever it is; it becomes the stored template path.
    configuration.ApplyTemplate(c.path, false, false);
    // ApplyTemplate has just opened templates itself. Unless those entries are dropped, the check
    // below would see them and take a refused path for an opened one.
    bridge.manager->opened.clear();
    configuration.ResolveTemplateOnRead(15);
    EXPECT_EQ(!bridge.manager->opened.empty(), c.opened) << c.what;
  }
}

// A face operation priced per mm² (unit type 4) whose rate follows the template's units when the user
// added it; its kind has no class in the factory, so the configuration leaves it to the test.
struct GeometricOperation : NeutralOperation {
  int32_t unitType = 4;
  double rate = 0;
  bool userDefined = true;
  // The same number is the type of the Coat row below, and name and kind together tie the
  // operation to that row.
  int32_t GetKind() const override { return 2; }
  bool IsUserDefined() const override { return userDefined; }
  int32_t GetUnitType() const override { return unitType; }
  double GetRate() const override { return rate; }
  // Writing the field that GetRate returns makes a conversion visible to the test as a changed
  // rate.
  void SetRate(double value) override { rate = value; }
};

TEST_F(ConfigurationData_ApplyTemplate, MillimetreToInchConvertsCustomOperationRates) {
  OpenPart(Blocks(1));
  ConfigurationData configuration(1, part.get());
  // Both start at a rate of 1 and share the unit type. The user-defined flag decides that the
  // first is converted and the second is left alone.
  GeometricOperation perArea, fromTemplate;
  perArea.rate = 1;
  fromTemplate.rate = 1;
  fromTemplate.userDefined = false;
  fromTemplate.name = u"Coat";
  configuration.AddCustomOperation(&perArea);
  configuration.AddCustomOperation(&fromTemplate);
  // Each template offers the template operation's row, so that it stays with the configuration.
  CustomOperationInfo coat;
  coat.id = 5;
  coat.name = u"Coat";
  coat.type = 2;
  coat.cost = 1;
  // Adds the row to a template that Multibody has already registered and hands the path back, so
  // the call can be nested inside ApplyTemplate.
  auto withCoat = [&](const CString& path) {
    bridge.manager->templates[path].operationRows->push_back(coat);
    return path;
  };
  configuration.ApplyTemplate(withCoat(Multibody("mm.mrvctc", 4, 1, nullptr)), false, false);
  EXPECT_EQ(perArea.rate, 1) << "the first template converts nothing";
  configuration.ApplyTemplate(withCoat(Multibody("inch.mrvctc", 4, 0, nullptr)), false, false);
  // One inch is 25.4 mm, so one in² holds 25.4 x 25.4 = 645.16 mm², and a price of 1 per mm²
  // becomes 645.16 per in².
  EXPECT_NEAR(perArea.rate, 645.16, 1e-3) << "1 per mm² is 645.16 per in²";
  EXPECT_EQ(fromTemplate.rate, 1) << "a template operation is priced from the template itself";
  configuration.ApplyTemplate(withCoat(Multibody("mm2.mrvctc", 4, 1, nullptr)), false, false);
  // The way back divides by the same factor, so the rate returns to 1 and repeated changes of
  // units do not drift.
  EXPECT_NEAR(perArea.rate, 1, 1e-9);
  // The operations are locals declared after the configuration and are destroyed before it.
  // Emptying the list keeps the configuration's destructor from meeting pointers to dead objects.
  configuration.GetCustomOperations().clear();
}

TEST(ConvertRateToImperial, KindsTable) {
  struct Case {
    const char* what;
    double rate;
    int32_t kind;
    double imperial;
  } cases[] = {
      {"per mm", 2, 0, 50.8},
      {"per kg", 10, 1, 4.5360},
      {"per cm³", 1, 22, 28316.85},
      {"a kind without a conversion", 3, 2, 0},
  };
  for (const Case& c : cases) {
    // The tolerance is relative to the expected value: 2 per mm gives 2 x 25.4 = 50.8, within
    // about 0.005. For the kind without a conversion it is zero, so the result must be exactly 0.
    EXPECT_NEAR(ConvertRateToImperial(c.rate, c.kind), c.imperial, c.imperial * 1e-4) << c.what;
    // A result of 0 has lost the rate, so there is nothing to convert back and the round trip is
    // skipped.
    if (c.imperial != 0) {
      EXPECT_NEAR(ConvertRateToMetric(ConvertRateToImperial(c.rate, c.kind), c.kind), c.rate, c.rate * 1e-9) << c.what;
    }
  }
}

// Every record converts, there and back; a kind without a conversion and unknown units keep the value.
TEST(ConvertQuantityListUnits, RecordsFollowTheTemplatesUnits) {
  std::vector<Weldment::QuantityRecord> records = {{2.0, 0}, {10.0, 1}, {3.0, 2}};
  // The arguments are the old units and then the new ones: from 1 to 0, 2.0 per mm becomes 50.8
  // per inch and 10.0 per kg becomes 4.536 per pound.
  Weldment::ConvertQuantityListUnits(1, 0, records);
  EXPECT_NEAR(records[0].value, 50.8, 1e-3);
  EXPECT_NEAR(records[1].value, 4.536, 1e-3);
  // Kind 2 keeps its value here, whereas ConvertRateToImperial returns 0 for it. A list conversion
  // built on that function must handle such kinds itself.
  EXPECT_EQ(records[2].value, 3.0);
  const double imperial = records[0].value;
  Weldment::ConvertQuantityListUnits(-1, 0, records);
  EXPECT_EQ(records[0].value, imperial);
  Weldment::ConvertQuantityListUnits(0, 1, records);
  EXPECT_NEAR(records[0].value, 2.0, 1e-9);
  EXPECT_NEAR(records[1].value, 10.0, 1e-9);
  EXPECT_EQ(records[2].value, 3.0);
}

}  // namespace configtest
