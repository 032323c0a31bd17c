// The assembly-operation box and the assembly configuration's custom operations over the stand-in host:
// an assembly of three part components, a configuration whose multibody template proposes 45 per hour,
// the box built on a page without host, the live cost, what accepting adds or replaces, the page the
// project opens (on a page without host and on the host's own page), and the configuration's removal,
// editing, splitting, numbering, rate conversion and template rows of its operations.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"

#include <memory>
#include <set>

#include "AssemblyConfigurationData.h"
#include "AssemblyOperationPage.h"
#include "AssemblyInterface.h"
#include "AssemblyOperationsHelper.h"
#include "AssemblyProjectTestSupport.h"
#include "ConfigTestTemplates.h"
#include "CustomOperationPageTestSupport.h"
#include "CustomOperations.h"
#include "CustomOperationsManager.h"
#include "EngineAccessors.h"
#include "FakeBridge.h"
#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "host/PropertyPage.h"
#include "NewAssemblyOperationGroupBox.h"
#include "PageTexts.h"
#include "mvuStreamReader.h"
#include "mvuStreamWriter.h"
#include "com/Stream.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

namespace new_assembly_operation_box_test {

using pagetest::FakeControl;
using pagetest::Text;
using Weldment::CustomOperationInterface;
namespace pagetext = Weldment::pagetext;
namespace asmopbox = Weldment::asmopbox;
using Kind = FakeControl::Kind;

// The assembly document as the box and the configuration reach it: real definitions, real operations
// (or a refused kind), the host selection the test sets.
class OperationAssembly : public assemblytest::QuietAssembly {
 public:
  // A kind listed in refusedKinds gives null before anything is created, so a refusal leaves the
  // count of live operations as it was. Other kinds go to the real document factory.
  CustomOperationInterface* CreateCustomOperation(int32_t kind, Weldment::CostEntityInterface* owner) override {
    if (refusedKinds.count(kind)) return nullptr;
    return Weldment::CreateDocumentCustomOperation(kind, owner, true);
  }
  // Numbering, adding, editing and releasing go to the same definitions manager, so a test can
  // read what the box registered or released directly from definitions.
  int32_t NextCustomOperationNumber(const CString& prefix) override { return definitions.NextNumber(prefix); }
  bool AddCustomOperationDefinition(const CString& name, double value, int32_t kind, double second,
                                    int32_t distribution, int32_t unitType) override {
    return definitions.AddOperation(name, value, kind, second, distribution, unitType);
  }
  bool UpdateCustomOperationDefinition(const CString& oldName, const CString& newName, double value, int32_t kind,
                                       double second, int32_t distribution, int32_t unitType) override {
    return definitions.EditOperation(oldName, newName, value, kind, second, distribution, unitType);
  }
  void ReleaseCustomOperationDefinition(const CString& name) override { definitions.RemoveOperation(name); }
  // Only counts the call. The selection vector stays as the test set it, so the same components
  // are still there at the next read.
  void ClearHostSelection() override { ++clears; }
  std::vector<CComPtr<IUnknown>> CollectHostEntities() override { return selection; }
  void GetModelDoc(CComPtr<Morvhost::IModelDocument>& model) override { model = hostModel; }
  // The leading :: is needed: without it the name would resolve to this member and not to the free
  // function. With no host model the result is an empty pointer.
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override {
    object = hostModel ? ::GetObjectByPersistentID(id, hostModel) : CComPtr<IUnknown>();
  }
  // The counterpart of GetObjectByPersistentID, against the same host model. Without a model it
  // yields a default id, so neither direction calls into the host.
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override {
    id = hostModel ? ::GetPersistentID(hostModel, object) : mvuPersistentID();
  }

  Weldment::CustomOperationsManager definitions;
  // Kinds for which CreateCustomOperation answers null; empty means that every request reaches the
  // factory.
  std::set<int32_t> refusedKinds;
  std::vector<CComPtr<IUnknown>> selection;
  // A counted reference to the open assembly, set in SetUp. It has to be released before the host
  // fixture is torn down.
  CComPtr<Morvhost::IModelDocument> hostModel;
  int clears = 0;
};

// Real configuration data with the test's multibody template; recalculations are counted only.
class TemplatedConfiguration : public Weldment::AssemblyConfigurationData {
 public:
  explicit TemplatedConfiguration(Weldment::AssemblyInterface* owner) : AssemblyConfigurationData(0, owner) {}
  // Null until a test sets costingTemplate. A configuration built directly, such as the reopened
  // one in the save test, therefore runs without a template.
  std::shared_ptr<TemplateInterface> GetTemplate() override { return costingTemplate; }
  // Counting in place of recalculating lets a test check how often the box asks for it, and that
  // previews do not ask.
  void Recalculate(bool) override { ++recalculations; }
  std::shared_ptr<TemplateInterface> costingTemplate;
  int recalculations = 0;
};

// The components share one part path and configuration name and differ only by their own name, so
// one part document serves them all.
Morvhost::ModelComponent OperationComponent(const char16_t* name) {
  return assemblytest::HostComponent(name, u"/virtual/plate.mrvprt", 2, u"Default");
}

class AssemblyOperationFixture : public enginetest::HostModelTest {
 protected:
  // The order matters: the part document exists before the assembly that refers to its path is
  // opened, and the configuration exists before UseTemplate writes into it.
  void SetUp() override {
    HostModelTest::SetUp();
    parts.push_back(app->AddDocument(assemblytest::HostDocument(1, u"/virtual/plate.mrvprt", {})));
    Open(assemblytest::HostDocument(2, u"/virtual/frame.mrvasm",
                                    {OperationComponent(u"plate-1"), OperationComponent(u"plate-2"),
                                     OperationComponent(u"plate-3")}));
    CComQIPtr<Morvhost::IAssemblyDocument> host(model);
    CComVariant list;
    host->GetComponents(VARIANT_TRUE, &list);
    // Starting with upper below lower makes the loop run zero times if the bound calls leave these
    // values untouched.
    LONG lower = 0, upper = -1;
    SafeArrayGetLBound(list.parray, 1, &lower);
    SafeArrayGetUBound(list.parray, 1, &upper);
    // The upper bound of a SAFEARRAY is inclusive, hence <=. For three components the bounds are
    // two apart and the loop runs three times.
    for (LONG i = lower; i <= upper; ++i) {
      CComPtr<IDispatch> item;
      // SafeArrayGetElement hands out an interface with its own reference, which item releases;
      // the entry in components takes a further one that lasts until TearDown.
      SafeArrayGetElement(list.parray, &i, &item);
      components.emplace_back(item.p);
    }
    configuration = std::make_unique<TemplatedConfiguration>(&assembly);
    // The assembly gets a plain pointer; ownership stays with the fixture's unique_ptr.
    assembly.configuration = configuration.get();
    assembly.hostModel = model;
    UseTemplate(45.0, true);
  }
  // The configuration goes first, while the assembly it was built on is still intact. Then every
  // reference to host objects is dropped, and only after that does the base class take the host
  // down.
  void TearDown() override {
    configuration.reset();
    assembly.selection.clear();
    assembly.hostModel.Release();
    components.clear();
    parts.clear();
    HostModelTest::TearDown();
  }
  // Replaces the whole template, so earlier template settings do not carry over. A box fills its
  // rate when it is built, so tests that change the template call this before Build.
  void UseTemplate(double rate, bool showDetails) {
    configtest::TemplateSpec spec;
    spec.info.units = 1;
    spec.info.assembly_operation_cost = rate;
    spec.info.show_detailed_costing_data = showDetails;
    configuration->costingTemplate = std::make_shared<configtest::FakeWeldmentTemplate>(spec);
  }
  // Takes the first count components, and count must not exceed the number collected in SetUp.
  // Zero gives an empty selection.
  void SelectComponents(size_t count) {
    assembly.selection.assign(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(count));
  }
  // An assembly operation of the configuration, made as the user's own.
  CustomOperationInterface* AddAssemblyOperation(const char16_t* description, const char16_t* name, int32_t unitType) {
    // Uses the free factory and not the document's, so refusedKinds has no effect here. No
    // definition is registered either; tests that need one add it to the manager themselves.
    CustomOperationInterface* operation = Weldment::CreateCustomOperation(10, configuration.get());
    operation->SetDescription(description);
    operation->SetName(name);
    operation->SetUserDefined();
    auto* timed = dynamic_cast<Weldment::ComponentCustomOperationInterface*>(operation);
    timed->SetUnitType(unitType);
    // 600 s at 50 per hour is about 8.33 for one run. The rate differs from the template's 45,
    // which makes the reset button appear when the operation is loaded.
    timed->SetTimeSeconds(600.0);
    timed->SetHourlyRate(50.0, true);
    // Once added, the operation belongs to the configuration. The pointer returned below is valid
    // only until the operation is removed or replaced.
    EXPECT_TRUE(configuration->AddCustomOperation(operation));
    return operation;
  }

  // Members are destroyed in reverse order, so the configuration goes before the assembly it
  // points to, and both go before the page environment and the operation kinds.
  pagetest::PageEnvironment environment;
  customoptest::CustomOperationScope kinds;
  std::vector<CComPtr<Morvhost::HostDocument>> parts;
  std::vector<CComPtr<IUnknown>> components;
  OperationAssembly assembly;
  std::unique_ptr<TemplatedConfiguration> configuration;
};

class NewAssemblyOperationGroupBox : public AssemblyOperationFixture {
 protected:
  // Can be called repeatedly. The old box is destroyed before its page is replaced, so it never
  // outlives the page its controls were made on.
  void Build() {
    box.reset();
    pagePtr = std::make_unique<pagetest::FakePage>();
    Page().Create(u"Assembly Operation", 8227);
    box = std::make_unique<Weldment::NewAssemblyOperationGroupBox>(configuration.get(), pagetest::Texts());
    box->CreateControls(&Page());
    // Plain pointer into the page, valid until the next Build. The at() call throws if
    // CreateControls added no box, which fails the test at once.
    groupBox = Page().boxes.at(0);
    box->Expand(true);
  }
  void TearDown() override {
    // The box was given a pointer to the configuration, so it has to be gone before the base
    // TearDown destroys that configuration.
    box.reset();
    AssemblyOperationFixture::TearDown();
  }
  // The accessors count controls of one kind in creation order: text boxes are name, time, rate;
  // radio buttons are once, then per component. Changing the build order in the box shifts them.
  FakeControl* Name() { return groupBox->Nth(Kind::Text, 0); }
  FakeControl* Time() { return groupBox->Nth(Kind::Text, 1); }
  FakeControl* Rate() { return groupBox->Nth(Kind::Text, 2); }
  FakeControl* Once() { return groupBox->Nth(Kind::Radio, 0); }
  FakeControl* PerComponent() { return groupBox->Nth(Kind::Radio, 1); }
  FakeControl* Reset() { return groupBox->Nth(Kind::Bitmap, 0); }
  // The summary is found as the last control created; a control added after it would be picked up
  // in its place.
  FakeControl* Summary() { return groupBox->controls.back().get(); }
  // Imitates typing: the text is stored first, then the event is raised with it. Tests that assign
  // text directly skip the event, so the box sees that value only when it next reads its controls.
  void Type(FakeControl* control, const char16_t* text) {
    control->text = text;
    groupBox->events->TextChanged.Raise(control->id, control->text);
  }
  // The test sets both buttons itself so that exactly one is checked, then raises the event for
  // that one. The box may read the state of either button while handling it.
  void ChooseMode(bool once) {
    Once()->checked = once;
    PerComponent()->checked = !once;
    groupBox->events->OptionChecked.Raise(once ? Once()->id : PerComponent()->id);
  }
  // Formats the expected cost with the environment's own units object, so the comparison holds for
  // whatever number format that object uses.
  CString SummaryOf(double cost) {
    return Text(asmopbox::kHourlyRate) + u" " + environment.units->Format(3, cost, 2) + u"\r\n\r\n";
  }
  // EXPECT does not end the helper, so an empty list is reported and null is returned. Callers
  // must check for null before using the result.
  CustomOperationInterface* OnlyOperation() {
    EXPECT_EQ(configuration->GetCustomOperations().size(), 1u);
    return configuration->GetCustomOperations().empty() ? nullptr : configuration->GetCustomOperations().front();
  }

  pagetest::FakePage& Page() { return *pagePtr; }

  std::unique_ptr<pagetest::FakePage> pagePtr;
  std::unique_ptr<Weldment::NewAssemblyOperationGroupBox> box;
  pagetest::FakeGroupBox* groupBox = nullptr;
};

TEST_F(NewAssemblyOperationGroupBox, ControlsAreBuiltInOrderWithTheTemplateRateOrHidden) {
  struct Case {
    bool showDetails;
    const char16_t* rateText;
    bool rateVisible;
  } cases[] = {{true, u"45.00", true}, {false, u"***", false}};
  for (const Case& c : cases) {
    // The same rate is used in both cases; only the flag differs. With details shown the box reads
    // 45.00, without them it reads *** and is invisible.
    UseTemplate(45.0, c.showDetails);
    Build();
    std::vector<Kind> kindsBuilt;
    for (auto& control : groupBox->controls) kindsBuilt.push_back(control->kind);
    // The exact sequence is checked because the accessors of this fixture depend on it, and so
    // does the order in which the user meets the controls.
    EXPECT_EQ(kindsBuilt, (std::vector<Kind>{Kind::Label, Kind::Text, Kind::Label, Kind::Text, Kind::Label, Kind::Radio,
                                             Kind::Radio, Kind::Label, Kind::Text, Kind::Label, Kind::Bitmap,
                                             Kind::Selection, Kind::Label}));
    EXPECT_EQ(groupBox->caption, Text(pagetext::kNewOperationCaption));
    EXPECT_EQ(Time()->text, CString(u"0.00"));
    EXPECT_EQ(Rate()->text, CString(c.rateText));
    EXPECT_EQ(Rate()->visible, c.rateVisible);
    EXPECT_TRUE(Once()->checked);
    EXPECT_FALSE(PerComponent()->checked);
    EXPECT_FALSE(Reset()->visible);
    EXPECT_EQ(groupBox->Nth(Kind::Selection, 0)->filter, (std::vector<int>{20, 37}));
    EXPECT_TRUE(groupBox->Nth(Kind::Selection, 0)->enabled);
    EXPECT_EQ(box->GetModeText(), Text(asmopbox::kOnce));
  }
}

TEST_F(NewAssemblyOperationGroupBox, TheSummaryPricesTheSelectedComponentsOnceOrEach) {
  // 1800 s at 60 per hour is 30 once; three components make it 90.
  struct Case {
    bool once;
    size_t selected;
    const char16_t* rate;
    double cost;
  } cases[] = {{false, 3, u"60", 90.0}, {true, 3, u"60", 30.0}, {false, 0, u"60", 0.0}, {false, 3, u"0", 0.0}};
  // One box serves all the cases, so each case sets selection, mode, rate and time again;
  // otherwise values of the previous case would remain.
  Build();
  for (const Case& c : cases) {
    SelectComponents(c.selected);
    ChooseMode(c.once);
    // Set without an event on purpose. The time event on the next line is the one that makes the
    // box read all inputs and rebuild the summary, so time has to come last.
    Rate()->text = c.rate;
    Type(Time(), u"1800");
    EXPECT_EQ(Summary()->caption, SummaryOf(c.cost)) << c.once << " " << c.selected;
  }
  // The temporary operations of the previews are gone.
  EXPECT_TRUE(configuration->GetCustomOperations().empty());
}

TEST_F(NewAssemblyOperationGroupBox, AcceptingAddsAnAssemblyOperationThatRaisesTheCostBy90) {
  Build();
  SelectComponents(3);
  ChooseMode(false);
  Name()->text = u"Fit";
  Type(Rate(), u"60");
  Type(Time(), u"1800");
  // Close(1) is the accepting close. A result of 0 lets the page go, while 1 keeps it open, as the
  // refused inputs below show.
  EXPECT_EQ(Page().Close(1), 0);
  CustomOperationInterface* added = OnlyOperation();
  ASSERT_NE(added, nullptr);
  auto* timed = dynamic_cast<Weldment::AssemblyOperation*>(added);
  ASSERT_NE(timed, nullptr);
  EXPECT_EQ(added->GetKind(), 10);
  EXPECT_EQ(added->GetDescription(), CString(u"Fit"));
  // The typed text stays the description, and the name is that text with the next number for it,
  // here the first.
  EXPECT_EQ(added->GetName(), CString(u"Fit <1>"));
  EXPECT_TRUE(added->IsUserDefined());
  // 29 is the per-component unit type and 30 the once-only one; the choice made with the radio
  // button ends up here.
  EXPECT_EQ(timed->GetUnitType(), 29);
  EXPECT_DOUBLE_EQ(timed->GetTimeSeconds(), 1800.0);
  EXPECT_DOUBLE_EQ(timed->GetHourlyRate(), 60.0);
  EXPECT_TRUE(timed->IsHourlyRateSetByUser());
  // 1800 s is half an hour, times 60 per hour is 30, times three components is 90.
  EXPECT_NEAR(configuration->GetCustomOperationsCost(-1), 90.0, 0.01);
  // The definition is registered under the description and not under the numbered name. If it were
  // absent, at() would throw and fail the test.
  const auto& definition = assembly.definitions.Definitions().at(u"Fit");
  EXPECT_EQ(definition.type, 10);
  // The mode change and the typed values each refreshed the preview, yet only the acceptance asked
  // for a recalculation.
  EXPECT_EQ(configuration->recalculations, 1);
}

TEST_F(NewAssemblyOperationGroupBox, AnAddedOperationIsSavedAndReadBackWithItsComponents) {
  Build();
  SelectComponents(3);
  ChooseMode(false);
  Name()->text = u"Fit";
  Type(Rate(), u"60");
  Type(Time(), u"1800");
  ASSERT_EQ(Page().Close(1), 0);
  CComPtr<IStream> memory;
  CreateMemoryStream(&memory);
  {
    mvuStreamWriter writer(memory);
    // This number stands ahead of the configuration's own data because ReadVersion consumes it on
    // the way back. Without it, Read would start at the wrong place in the stream.
    writer << int32_t{15};
    configuration->Write(writer);
    // Flushed before the bytes are copied from the stream, and the writer's scope ends here too,
    // so nothing it buffered can be left out.
    writer.Flush();
  }
  std::vector<uint8_t> bytes;
  GetMemoryStreamBytes(memory, &bytes);
  box.reset();

  // Built on the same assembly, so the saved component ids are looked up in the same host model
  // that issued them.
  TemplatedConfiguration reopened(&assembly);
  CComPtr<IStream> input;
  CreateMemoryStream(bytes.data(), bytes.size(), &input);
  mvuStreamReader reader(input);
  reader.ReadVersion();
  reopened.Read(reader);
  ASSERT_EQ(reopened.GetCustomOperations().size(), 1u);
  auto* timed = dynamic_cast<Weldment::AssemblyOperation*>(reopened.GetCustomOperations().front());
  ASSERT_NE(timed, nullptr);
  // Resolving turns what was read into components of the open assembly. The count and the
  // per-component cost checked below rely on it.
  EXPECT_TRUE(timed->ResolveSelection());
  EXPECT_EQ(timed->GetName(), CString(u"Fit <1>"));
  EXPECT_EQ(timed->GetUnitType(), 29);
  EXPECT_EQ(timed->GetSelectedComponentCount(), 3);
  EXPECT_NEAR(reopened.GetCustomOperationsCost(-1), 90.0, 0.01);
}

TEST_F(NewAssemblyOperationGroupBox, TheModeComesFromTheRadioButtonAndTheTemplateRateIsNotTheUsers) {
  Build();
  SelectComponents(2);
  ChooseMode(true);
  Name()->text = u"Inspect";
  // The rate is left untouched, so the template's 45 applies. 3600 s is one hour, and in once mode
  // the two selected components do not double it: the cost is 45.
  Type(Time(), u"3600");
  EXPECT_EQ(Page().Close(1), 0);
  auto* timed = dynamic_cast<Weldment::AssemblyOperation*>(OnlyOperation());
  ASSERT_NE(timed, nullptr);
  EXPECT_EQ(timed->GetUnitType(), 30);
  EXPECT_DOUBLE_EQ(timed->GetHourlyRate(), 45.0);
  // The used rate is the same number a user could have typed, so the operation has to record
  // separately whether it was typed.
  EXPECT_FALSE(timed->IsHourlyRateSetByUser());
  EXPECT_NEAR(timed->GetCost(), 45.0, 1e-9);
}

TEST_F(NewAssemblyOperationGroupBox, RefusedInputsKeepThePageOpenAndRegisterNothing) {
  struct Case {
    const char* what;
    const char16_t* name;
    const char16_t* time;
    const char16_t* rate;
    bool showDetails;
    int32_t refusedKind;
    UINT message;
    int field;  // 0 name, 1 time, 2 rate
    bool added;
  } cases[] = {
      {"empty name", u"", u"10", u"60", true, -1, pagetext::kEmptyDescription, 0, false},
      {"negative time", u"Fit", u"-5", u"60", true, -1, pagetext::kNotANumber, 1, false},
      {"letters as time", u"Fit", u"abc", u"60", true, -1, pagetext::kNotANumber, 1, false},
      {"negative rate", u"Fit", u"10", u"-1", true, -1, pagetext::kNotANumber, 2, false},
      {"hidden rate is not read", u"Fit", u"10", u"abc", false, -1, 0, 0, true},
      {"name taken", u"Taken", u"10", u"60", true, -1, pagetext::kDescriptionTaken, 0, false},
      {"kind refused by the document", u"Fit", u"10", u"60", true, 10, 3619, 0, false},
  };
  for (const Case& c : cases) {
    // Every case starts from an empty configuration. The accepted case leaves an operation and a
    // definition behind, which would upset the counts of the cases after it.
    Weldment::AssemblyOperationsHelper(*configuration).ClearOperations();
    assembly.definitions.Clear();
    assembly.refusedKinds.clear();
    UseTemplate(45.0, c.showDetails);
    // The one definition present from the start, hence one definition after a refusal and two
    // after an acceptance. No operation uses it, so the name counts as taken by its definition
    // alone.
    assembly.definitions.AddOperation(u"Taken", 10.0, 10, 45.0, -1, 30);
    // -1 in the table stands for refusing no kind.
    if (c.refusedKind >= 0) assembly.refusedKinds.insert(c.refusedKind);
    Build();
    // The texts are assigned without events, so it is the closing of the page that has to find the
    // bad input.
    Name()->text = c.name;
    Time()->text = c.time;
    // In the hidden-rate case this puts letters into the rate box, and the page is still accepted
    // because a hidden rate is not read.
    Rate()->text = c.rate;
    EXPECT_EQ(Page().Close(1), c.added ? 0 : 1) << c.what;
    EXPECT_EQ(configuration->GetCustomOperations().size(), c.added ? 1u : 0u) << c.what;
    EXPECT_EQ(assembly.definitions.Definitions().size(), c.added ? 2u : 1u) << c.what;
    if (!c.added) {
      // The message appears at the box that caused it; when the document refuses the kind, no
      // input is to blame and the name box carries it.
      FakeControl* field = groupBox->Nth(Kind::Text, static_cast<size_t>(c.field));
      ASSERT_FALSE(field->balloons.empty()) << c.what;
      EXPECT_EQ(field->balloons.back(), Text(c.message)) << c.what;
      // The list was emptied at the start of the case, so a count above zero would mean an
      // operation made during the attempt was not destroyed.
      EXPECT_EQ(Weldment::CountLiveCustomOperations(), 0) << c.what;
    }
  }
}

TEST_F(NewAssemblyOperationGroupBox, TheResetButtonFollowsTheTypedRate) {
  Build();
  // A difference of 0.000001 from the template's 45 still counts as equal, so the button stays
  // hidden; 45.5 is a real difference and shows it.
  Type(Rate(), u"45.000001");
  EXPECT_FALSE(Reset()->visible);
  Type(Rate(), u"45.5");
  EXPECT_TRUE(Reset()->visible);
  // Pressing the button puts the template rate back in its two-decimal form, and with no
  // difference left the button hides itself.
  groupBox->events->ButtonPressed.Raise(Reset()->id);
  EXPECT_EQ(Rate()->text, CString(u"45.00"));
  EXPECT_FALSE(Reset()->visible);
  // Typed separators follow the unit system; a "-" is refused and left as typed.
  Type(Rate(), u"1,5");
  EXPECT_EQ(Rate()->text, CString(u"1.5"));
  Type(Rate(), u".5");
  EXPECT_EQ(Rate()->text, CString(u"0.5"));
  Type(Rate(), u"-2");
  EXPECT_EQ(Rate()->text, CString(u"-2"));
  EXPECT_EQ(Rate()->balloons.back(), Text(pagetext::kNotANumber));
}

TEST_F(NewAssemblyOperationGroupBox, EnterIsHandledOnlyInTheTimeAndRateBoxes) {
  Build();
  struct Case {
    FakeControl* control;
    bool handled;
  } cases[] = {{Time(), true}, {Rate(), true}, {Name(), false}};
  for (const Case& c : cases) {
    bool handled = false;
    // 13 is the key code of Enter. The flag goes in by reference and starts false for each
    // control, so true can only come from the box.
    groupBox->events->KeyPressed.Raise(13, 0, 0, c.control->id, handled);
    EXPECT_EQ(handled, c.handled) << c.control->id;
  }
  bool handled = false;
  // 65 is the letter A: in the time box, where Enter is handled, an ordinary key still passes
  // through.
  groupBox->events->KeyPressed.Raise(65, 0, 0, Time()->id, handled);
  EXPECT_FALSE(handled);
}

TEST_F(NewAssemblyOperationGroupBox, ReplacingKeepsTheNameAndTheDefinitionAndForgetsTheShownOperation) {
  // The description is registered beforehand, so accepting under the same name also shows that a
  // loaded operation is not refused as a duplicate of itself.
  assembly.definitions.AddOperation(u"Fit", 600.0, 10, 50.0, -1, 30);
  CustomOperationInterface* loaded = AddAssemblyOperation(u"Fit", u"Fit <3>", 30);
  Build();
  box->LoadOperation(loaded);
  EXPECT_EQ(groupBox->caption, Text(pagetext::kLoadedOperationCaption));
  EXPECT_EQ(Name()->text, CString(u"Fit"));
  // Loaded values appear with four decimals, unlike the 0.00 and 45.00 of a freshly built box.
  EXPECT_EQ(Time()->text, CString(u"600.0000"));
  EXPECT_EQ(Rate()->text, CString(u"50.0000"));
  EXPECT_TRUE(Once()->checked);
  // The loaded rate of 50 differs from the template's 45, so a return to the template rate is
  // offered at once.
  EXPECT_TRUE(Reset()->visible);
  SelectComponents(3);
  Time()->text = u"1200";
  // From here on loaded must not be used: accepting puts a new operation in its place, which is
  // why the list is read again below.
  EXPECT_EQ(Page().Close(1), 0);
  auto* replacement = dynamic_cast<Weldment::AssemblyOperation*>(OnlyOperation());
  ASSERT_NE(replacement, nullptr);
  // The number 3 is carried over from the replaced operation; asking for a new number would have
  // given another name.
  EXPECT_EQ(replacement->GetName(), CString(u"Fit <3>"));
  EXPECT_EQ(replacement->GetDescription(), CString(u"Fit"));
  EXPECT_DOUBLE_EQ(replacement->GetTimeSeconds(), 1200.0);
  EXPECT_EQ(replacement->GetUnitType(), 30);
  // The box must forget the operation it showed, since that one has left the configuration.
  EXPECT_EQ(box->GetLoadedOperation(), nullptr);
  ASSERT_EQ(assembly.definitions.Definitions().count(u"Fit"), 1u);
}

TEST_F(NewAssemblyOperationGroupBox, OnlyAssemblyOperationsAreShown) {
  CustomOperationInterface* perComponent = Weldment::CreateCustomOperation(8, configuration.get());
  ASSERT_TRUE(configuration->AddCustomOperation(perComponent));
  Build();
  // Kind 8 is not an assembly operation, so loading it changes nothing: no operation is held and
  // the caption stays that of a new one.
  box->LoadOperation(perComponent);
  EXPECT_EQ(box->GetLoadedOperation(), nullptr);
  EXPECT_EQ(groupBox->caption, Text(pagetext::kNewOperationCaption));
}

// ---- the page the project opens ----

class PagingAssemblyAddin : public parttest::TestPartAddin {
 public:
  // Each request makes another page and keeps it, so pages counts the requests and a closed page
  // can still be examined. The caller gets a pointer it does not own.
  PropertyPageInterface* CreatePropertyPage() override {
    pages.push_back(std::make_unique<pagetest::FakePage>());
    return pages.back().get();
  }
  std::vector<std::unique_ptr<pagetest::FakePage>> pages;
};

class AssemblyOperationPage : public AssemblyOperationFixture {};

TEST_F(AssemblyOperationPage, TheProjectOpensOnePageWhoseBoxReplacesTheGivenOperation) {
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  PagingAssemblyAddin addin;
  addin.host = app;
  addin.majorVersion = enginetest::FreshHostMajorVersion();
  auto project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);
  // The process-wide pointer refers to a local object, so it has to be set back to null before
  // this test returns.
  Weldment::SetProcessAddin(&addin);
  project->SetCurrentDocument(&assembly);
  assembly.definitions.AddOperation(u"Fit", 600.0, 10, 50.0, -1, 30);
  CustomOperationInterface* loaded = AddAssemblyOperation(u"Fit", u"Fit <1>", 30);

  project->ShowAssemblyOperationPage(false, loaded);
  // Asked for while the first page is still open, so it must not create a second page or disturb
  // the loaded operation.
  project->ShowAssemblyOperationPage(false, nullptr);
  ASSERT_EQ(addin.pages.size(), 1u);
  pagetest::FakePage& page = *addin.pages.front();
  EXPECT_TRUE(page.shown);
  EXPECT_EQ(page.title, Text(3605));
  // Opening with a loaded operation gives 8195. The custom-operation page below shows both values:
  // 8227 for a new operation and 8195 for a loaded one.
  EXPECT_EQ(page.options, 8195);
  ASSERT_EQ(page.boxes.size(), 1u);
  EXPECT_TRUE(page.boxes.front()->expanded);
  EXPECT_EQ(page.boxes.front()->Nth(Kind::Text, 0)->text, CString(u"Fit"));

  SelectComponents(3);
  page.boxes.front()->Nth(Kind::Text, 1)->text = u"1800";
  EXPECT_EQ(page.Close(1), 0);
  // 1800 s at the typed 50 per hour, once: 25.
  auto* replacement = dynamic_cast<Weldment::AssemblyOperation*>(configuration->GetCustomOperations().front());
  ASSERT_NE(replacement, nullptr);
  EXPECT_EQ(configuration->GetCustomOperations().size(), 1u);
  EXPECT_NEAR(replacement->GetCost(), 25.0, 1e-9);
  // Closing makes the project drop its page, which is what allows a later request to open another.
  EXPECT_EQ(project->GetOperationPage(), nullptr);

  // The project holds pointers to the bridge and the add-in, both locals, so it is destroyed
  // explicitly while they still exist.
  project.reset();
  Weldment::SetProcessAddin(nullptr);
}

// The custom-operation page of an assembly: the plain new and edit boxes over its current configuration,
// not the assembly-operation box. Opened, an operation added, closed, opened again on it and edited; a
// request with nothing to show leaves no page behind to refuse the next one.
TEST_F(AssemblyOperationPage, TheCustomOperationPageOfAnAssemblyOpensEditsClosesAndOpensAgain) {
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  PagingAssemblyAddin addin;
  addin.host = app;
  addin.majorVersion = enginetest::FreshHostMajorVersion();
  auto project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);
  Weldment::SetProcessAddin(&addin);

  project->ShowCustomOperationPage(false, nullptr);
  EXPECT_EQ(project->GetOperationPage(), nullptr) << "no document: nothing to show, nothing kept";
  project->SetCurrentDocument(&assembly);

  project->ShowCustomOperationPage(false, nullptr);
  // Two pages, because the request without a document had already taken one from the add-in before
  // it was given up. The page shown is therefore at index 1.
  ASSERT_EQ(addin.pages.size(), 2u);
  pagetest::FakePage& page = *addin.pages[1];
  EXPECT_TRUE(page.shown);
  EXPECT_EQ(page.title, Text(3039));
  EXPECT_EQ(page.options, 8227);
  ASSERT_EQ(page.boxes.size(), 2u);
  EXPECT_EQ(page.boxes[0]->caption, Text(pagetext::kNewOperationCaption));
  EXPECT_TRUE(page.boxes[0]->expanded);
  EXPECT_FALSE(page.boxes[1]->expanded);
  // The flag differs from the first request, but an open page still blocks it, so the page count
  // stays at two.
  project->ShowCustomOperationPage(true, nullptr);
  EXPECT_EQ(addin.pages.size(), 2u) << "one page at a time";

  page.boxes[0]->Nth(Kind::Text, 0)->text = u"Pack";
  // In this plain box the third text box holds the rate of the operation, not an hourly rate: the
  // value arrives in GetRate below.
  page.boxes[0]->Nth(Kind::Text, 2)->text = u"2";
  EXPECT_EQ(page.Close(1), 0);
  ASSERT_EQ(configuration->GetCustomOperations().size(), 1u);
  CustomOperationInterface* added = configuration->GetCustomOperations().front();
  EXPECT_EQ(added->GetDescription(), CString(u"Pack"));
  // Kind 10 is reserved for the assembly-operation box; this page makes another kind even for an
  // assembly.
  EXPECT_NE(added->GetKind(), 10);
  EXPECT_DOUBLE_EQ(added->GetRate(), 2.0);
  EXPECT_EQ(assembly.definitions.Definitions().count(u"Pack"), 1u);
  EXPECT_EQ(project->GetOperationPage(), nullptr);

  // The user's own operation opens in the new box, loaded; accepting replaces it with the new rate.
  project->ShowCustomOperationPage(false, added);
  ASSERT_EQ(addin.pages.size(), 3u);
  pagetest::FakePage& again = *addin.pages[2];
  EXPECT_TRUE(again.shown);
  EXPECT_EQ(again.options, 8195);
  ASSERT_EQ(again.boxes.size(), 2u);
  EXPECT_TRUE(again.boxes[0]->expanded);
  EXPECT_EQ(again.boxes[0]->caption, Text(pagetext::kLoadedOperationCaption));
  EXPECT_EQ(again.boxes[0]->Nth(Kind::Text, 0)->text, CString(u"Pack"));
  again.boxes[0]->Nth(Kind::Text, 2)->text = u"3";
  // Accepting replaces the operation, so added is stale afterwards and the new rate is read from
  // the front of the list.
  EXPECT_EQ(again.Close(1), 0);
  ASSERT_EQ(configuration->GetCustomOperations().size(), 1u);
  EXPECT_DOUBLE_EQ(configuration->GetCustomOperations().front()->GetRate(), 3.0);
  EXPECT_EQ(project->GetOperationPage(), nullptr);

  project.reset();
  Weldment::SetProcessAddin(nullptr);
}

// The controls of one host type on the open host page, in creation order.
std::vector<long> HostControls(Morvhost::HostPropertyPage& page, long type) {
  std::vector<long> ids;
  // An id without a control is skipped. The order of ControlIds is kept, so callers can address
  // the results by position.
  for (long id : page.ControlIds())
    if (Morvhost::HostPageControl* control = page.FindControl(id); control && control->State().type == type)
      ids.push_back(id);
  return ids;
}

TEST_F(AssemblyOperationPage, OnTheHostsPageThreeComponentsAtHalfAnHourAndSixtyAnHourAdd90) {
  FakeBridge bridge;
  bridge.engineResources = enginetest::EngineResources();
  // The plain test add-in is used here and not the paging one, so the page is created on the host
  // application and is reached through OpenPage.
  parttest::TestPartAddin addin;
  addin.host = app;
  addin.majorVersion = enginetest::FreshHostMajorVersion();
  auto project = std::make_unique<Weldment::WeldmentPrj>(&bridge, &addin);
  Weldment::SetProcessAddin(&addin);
  project->SetCurrentDocument(&assembly);
  SelectComponents(3);
  // The cost is taken before the page opens, so the final check measures only what accepting
  // added.
  const double before = configuration->GetCustomOperationsCost(-1);

  project->ShowAssemblyOperationPage(false, nullptr);
  CComPtr<Morvhost::HostPropertyPage> page = app->OpenPage();
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->IsShown());
  const std::vector<long> texts = HostControls(*page, Morvhost::mrvPageTextbox);
  const std::vector<long> options = HostControls(*page, Morvhost::mrvPageOption);
  // Checked before indexing: texts are name, time, rate and options are once, per component, the
  // same order as on the page without host.
  ASSERT_EQ(texts.size(), 3u);
  ASSERT_EQ(options.size(), 2u);
  EXPECT_EQ(page->DoType(texts[0], u"Fit"), S_OK);
  EXPECT_EQ(page->DoType(texts[1], u"1800"), S_OK);
  EXPECT_EQ(page->DoType(texts[2], u"60"), S_OK);
  // Ticks the per-component button. Left at the default of once, the result would be 30 and not
  // 90.
  EXPECT_EQ(page->DoTick(options[1]), S_OK);
  EXPECT_EQ(page->DoClose(Morvhost::mrvPageCloseOkay), S_OK);
  EXPECT_TRUE(page->IsClosed());
  EXPECT_EQ(project->GetOperationPage(), nullptr);
  EXPECT_NEAR(configuration->GetCustomOperationsCost(-1) - before, 90.0, 0.01);

  // The test gives up its page reference first, then the project goes, then the add-in's page and
  // its sinks, so no reference to the page outlasts what it refers to.
  page.Release();
  project.reset();
  addin.DestroyPropertyPage();
  Weldment::SetProcessAddin(nullptr);
  addin.sinks.clear();
}

// ---- the configuration's operations ----

class AssemblyOperationsHelper : public AssemblyOperationFixture {};

TEST_F(AssemblyOperationsHelper, RemovingTakesOnlyOperationsOfTheListAndKeepsSharedDefinitions) {
  assembly.definitions.AddOperation(u"Fit", 600.0, 10, 50.0, -1, 30);
  CustomOperationInterface* first = AddAssemblyOperation(u"Fit", u"Fit <1>", 30);
  CustomOperationInterface* second = AddAssemblyOperation(u"Fit", u"Fit <2>", 29);
  // Made for the same configuration but never added. Removal is refused, ownership stays with the
  // test, and the test destroys it itself.
  CustomOperationInterface* stranger = Weldment::CreateCustomOperation(10, configuration.get());
  EXPECT_FALSE(configuration->RemoveCustomOperation(stranger));
  EXPECT_EQ(configuration->GetCustomOperations().size(), 2u);
  Weldment::DestroyCustomOperation(stranger);
  // Both operations share the description Fit. Removing the first leaves the definition because
  // the second still uses it; removing the last user releases it.
  EXPECT_TRUE(configuration->RemoveCustomOperation(first));
  EXPECT_EQ(assembly.definitions.Definitions().count(u"Fit"), 1u);
  EXPECT_TRUE(configuration->RemoveCustomOperation(second));
  EXPECT_EQ(assembly.definitions.Definitions().count(u"Fit"), 0u);
  EXPECT_TRUE(configuration->GetCustomOperations().empty());
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), 0);
}

TEST_F(AssemblyOperationsHelper, EditingRenamesTheUsersOperationsAndTheirLabelPrefix) {
  struct Case {
    const char16_t* description;
    const char16_t* label;
    bool userDefined;
    const char16_t* description2;
    const char16_t* label2;
    double rate;
  } cases[] = {
      {u"Paint", u"Paint - left", true, u"Coat", u"Coat - left", 7.0},
      {u"paint", u"Paint <1>", true, u"Coat", u"Paint <1>", 7.0},
      {u"Paint", u"Paint - right", false, u"Paint", u"Paint - right", 2.0},
      {u"Polish", u"Polish - left", true, u"Polish", u"Polish - left", 2.0},
  };
  for (const Case& c : cases) {
    CustomOperationInterface* operation = Weldment::CreateCustomOperation(2, configuration.get());
    operation->SetDescription(c.description);
    operation->SetName(c.label);
    operation->SetRate(2.0);
    if (c.userDefined) operation->SetUserDefined();
    ASSERT_TRUE(configuration->AddCustomOperation(operation));
  }
  // One call covers the whole list, so all rows are present together and the unaffected ones show
  // that the edit does not spread.
  configuration->EditCustomOperation(u"Paint", u"Coat", 7.0, 3.0, 1);
  size_t i = 0;
  for (CustomOperationInterface* operation : configuration->GetCustomOperations()) {
    // Relies on the list keeping the order of adding. The index has already moved on when a
    // message is printed, so reported rows count from 1.
    const Case& c = cases[i++];
    EXPECT_EQ(operation->GetDescription(), CString(c.description2)) << i;
    EXPECT_EQ(operation->GetName(), CString(c.label2)) << i;
    EXPECT_DOUBLE_EQ(operation->GetRate(), c.rate) << i;
  }
}

TEST_F(AssemblyOperationsHelper, SplitFindNumberAndTemplateRows) {
  AddAssemblyOperation(u"Fit", u"Fit <1>", 29);
  for (int n = 0; n < 2; ++n) ASSERT_TRUE(configuration->AddCustomOperation(Weldment::CreateCustomOperation(2, configuration.get())));
  std::list<CustomOperationInterface*> componentOperations, assemblyOperations;
  configuration->SplitCustomOperations(componentOperations, assemblyOperations);
  EXPECT_EQ(componentOperations.size(), 2u);
  ASSERT_EQ(assemblyOperations.size(), 1u);
  EXPECT_EQ(assemblyOperations.front()->GetKind(), 10);

  // The search compares descriptions without regard to case: fit is found, while the numbered name
  // Fit <1> is not.
  EXPECT_EQ(configuration->FindCustomOperation(u"fit"), 1);
  EXPECT_EQ(configuration->FindCustomOperation(u"Fit <1>"), 0);

  // Each call uses up a number, even though no operation called Deburr was added in between.
  EXPECT_EQ(configuration->MakeNumberedName(u"Deburr"), CString(u"Deburr <1>"));
  EXPECT_EQ(configuration->MakeNumberedName(u"Deburr"), CString(u"Deburr <2>"));

  Weldment::AssemblyOperationsHelper helper(*configuration);
  Weldment::CustomOperationInfo row;
  row.type = 6;
  // A row of type 6 has no operation in an assembly and gives null, so callers have to check. Type
  // 0 becomes the per-component kind 8.
  EXPECT_EQ(helper.CreateOperationForRow(row), nullptr);
  row.type = 0;
  CustomOperationInterface* made = helper.CreateOperationForRow(row);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetKind(), 8);
  // The operation was never added to the configuration, so the caller still owns it and has to
  // destroy it.
  Weldment::DestroyCustomOperation(made);
}

TEST_F(AssemblyOperationsHelper, RatesFollowTheTemplateUnitsOnlyWhereAUnitConversionExists) {
  struct Case {
    const char* what;
    int32_t kind;
    int32_t unitType;
    bool userDefined;
    int32_t from, to;
    double expected;
  } cases[] = {
      {"per mm to per inch", 3, 0, true, 1, 0, 50.8},
      {"per inch back to per mm", 3, 0, true, 0, 1, 2.0 / 25.4},
      {"per mm2 to per in2", 2, 4, true, 1, 0, 2.0 * 25.4 * 25.4},
      {"unit kind without a conversion", 3, 2, true, 1, 0, 2.0},
      {"previous template without a Template row", 3, 0, true, -1, 0, 2.0},
      {"template-made operation", 3, 0, false, 1, 0, 2.0},
      {"same units", 3, 0, true, 1, 1, 2.0},
  };
  for (const Case& c : cases) {
    CustomOperationInterface* operation = Weldment::CreateCustomOperation(c.kind, configuration.get());
    auto* geometric = dynamic_cast<Weldment::GeometryBasedCustomOperationInterface*>(operation);
    ASSERT_NE(geometric, nullptr) << c.what;
    geometric->SetUnitType(c.unitType);
    operation->SetRate(2.0);
    if (c.userDefined) operation->SetUserDefined();
    ASSERT_TRUE(configuration->AddCustomOperation(operation));
    // Added next to the converted operation so that the same call also passes over an hourly rate.
    CustomOperationInterface* timed = AddAssemblyOperation(u"Fit", u"Fit <1>", 29);
    Weldment::AssemblyOperationsHelper(*configuration).ConvertOperationRates(c.from, c.to);
    // The unit converters' factors are good to about five digits.
    EXPECT_NEAR(operation->GetRate(), c.expected, 1e-5 * c.expected) << c.what;
    // A rate per hour means the same in both unit systems.
    EXPECT_DOUBLE_EQ(dynamic_cast<Weldment::AssemblyOperation*>(timed)->GetHourlyRate(), 50.0) << c.what;
    // Conversion works on every operation in the list, so each case must leave it empty; the live
    // count at the end confirms that they were destroyed too.
    Weldment::AssemblyOperationsHelper(*configuration).ClearOperations();
  }
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), 0);
}

TEST_F(AssemblyOperationsHelper, TemplateRowsMakeFollowAndDropTheirOperations) {
  configtest::TemplateSpec spec;
  spec.info.units = 1;
  auto row = [](int32_t id, const char16_t* name, int32_t type, double cost, bool always) {
    Weldment::CustomOperationInfo info;
    info.id = id;
    info.name = name;
    info.type = type;
    info.cost = cost;
    info.always_include = always;
    return info;
  };
  *spec.operationRows = {row(1, u"Weld prep", 6, 3.0, true), row(2, u"Deburr", 0, 5.0, true),
                         row(3, u"Paint", 2, 4.0, false)};
  // The template shares the row list with spec through a pointer, so the later changes to
  // spec.operationRows reach it without building another template.
  configuration->costingTemplate = std::make_shared<configtest::FakeWeldmentTemplate>(spec);
  CustomOperationInterface* mine = AddAssemblyOperation(u"Fit", u"Fit <1>", 29);
  CustomOperationInterface* orphan = Weldment::CreateCustomOperation(2, configuration.get());
  // No row has the id 9, so this operation stands for one whose row has been deleted.
  orphan->SetTemplateOperationId(9);
  ASSERT_TRUE(configuration->AddCustomOperation(orphan));
  // Two are alive here, mine and orphan. The first sync destroys orphan and makes the Deburr
  // operation, so the total is two again.
  const int32_t liveBefore = Weldment::CountLiveCustomOperations();

  Weldment::AssemblyOperationsHelper helper(*configuration);
  helper.SyncOperationsWithTemplate();
  // The body row makes nothing, the per-part row a per-component operation covering every component, the
  // row not always included nothing; the operation whose row is gone is destroyed.
  std::list<CustomOperationInterface*>& operations = configuration->GetCustomOperations();
  ASSERT_EQ(operations.size(), 2u);
  // The user's operation is tied to no template row, so syncing leaves the very same object in
  // place.
  EXPECT_EQ(operations.front(), mine);
  CustomOperationInterface* deburr = operations.back();
  EXPECT_EQ(deburr->GetKind(), 8);
  EXPECT_TRUE(deburr->IsAlwaysIncluded());
  EXPECT_EQ(deburr->GetName(), CString(u"Deburr <1>"));
  EXPECT_EQ(dynamic_cast<Weldment::ComponentCustomOperation*>(deburr)->GetSelectedComponentCount(), 3);
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), liveBefore);

  // A changed row reaches its operation without making another; a row gone takes its operation along.
  (*spec.operationRows)[1].cost = 7.0;
  // The row is matched to its existing operation by id, so the size stays two and only the rate
  // moves from 5 to 7.
  helper.SyncOperationsWithTemplate();
  ASSERT_EQ(operations.size(), 2u);
  EXPECT_DOUBLE_EQ(operations.back()->GetRate(), 7.0);
  // Index 1 is the Deburr row. The sync then destroys its operation, leaving mine alone and one
  // fewer alive than before the first sync.
  spec.operationRows->erase(spec.operationRows->begin() + 1);
  helper.SyncOperationsWithTemplate();
  ASSERT_EQ(operations.size(), 1u);
  EXPECT_EQ(operations.front(), mine);
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), liveBefore - 1);
}

}  // namespace new_assembly_operation_box_test
