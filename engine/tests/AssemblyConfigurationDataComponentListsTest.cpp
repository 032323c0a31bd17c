// The component lists of an assembly configuration on the stand-in host's gearbox sample, with the part
// wrappers the engine makes for its components: a wrapper kept while its component is suppressed or
// lightweight and re-attached when it comes back, taken back from the pending list by name, the wrappers
// split by match and template, matched by document name, found by component name, and let go of.
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssemblyConfigurationData.h"
#include "AssemblyDoc.h"
#include "EngineAccessors.h"
#include "EngineTestSupport.h"
#include "FakeBridge.h"
#include "HostModelTestFixture.h"
#include "PartDoc.h"
#include "TestPartAddin.h"
#include "WeldmentPrj.h"

namespace component_lists_test {

using Weldment::ComponentDocumentList;
using Weldment::ModelInterface;
using Weldment::PartDoc;

// A wrapper whose template is missing; it is no part wrapper, so it is never matched by name.
class TemplateMissingWrapper : public Weldment::ModelInterface {
 public:
  void Update() override {}
  void Recalculate(bool) override {}
  bool HasCost(bool, bool) override { return false; }
  int32_t GetDocType() override { return 1; }
  // This answer sends the wrapper to the list without a template when the components are split.
  bool IsTemplateMissing() override { return true; }
};

// Describes a document in memory with a single configuration. Each pair gives a component's name
// and the path of the document it refers to; a part passes an empty list. Type 1 is used for parts
// and 2 for assemblies.
Morvhost::ModelDescription ClVirtualDocument(int type, const char16_t* path,
                                             std::vector<std::pair<const char16_t*, const char16_t*>> components) {
  Morvhost::ModelDescription d;
  d.type = type;
  d.path = path;
  // Must be the name of the configuration appended below, and the components refer to their
  // documents' configuration by the same name.
  d.activeConfiguration = u"Default";
  Morvhost::ModelConfiguration configuration;
  configuration.name = u"Default";
  configuration.id = 1;
  for (auto [name, referenced] : components) {
    Morvhost::ModelComponent c;
    c.name = name;
    c.path = referenced;
    c.configuration = u"Default";
    configuration.components.push_back(c);
  }
  d.configurations.push_back(std::move(configuration));
  return d;
}

// Opens the sample and makes five part wrappers, which the wrappers list owns and byName merely
// looks up. A test that takes a wrapper out of the list must destroy it or put it back, because
// TearDown destroys what the list holds.
class ComponentLists : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    bridge.engineResources = enginetest::EngineResources();
    addin = std::make_unique<parttest::TestPartAddin>();
    addin->host = app;
    project = std::make_unique<Weldment::WeldmentPrj>(&bridge, addin.get());
    Weldment::SetProcessAddin(addin.get());
    // The sample is read from the source tree, so the variable must be set; without it SetUp stops
    // here and the test fails.
    const char* source = std::getenv("MRV_SOURCE_DIR");
    ASSERT_TRUE(source);
    const CString path = CString::FromUtf8(
        (std::filesystem::path(source) / "resources/samples/gearbox-assembly.mrvasm").string());
    std::string error;
    document = app->OpenDocument(path, error);
    ASSERT_TRUE(document) << error;
    model = static_cast<Morvhost::IModelDocument*>(document.p);
    // One wrapper per component, as the assembly makes them, each on its part document's sink.
    CComQIPtr<Morvhost::IAssemblyDocument> assembly(model);
    ASSERT_TRUE(assembly);
    for (const char16_t* name : {u"Block-1", u"Shaft-1", u"Bracket-1", u"Bracket-2", u"Cover-1"}) {
      CComPtr<Morvhost::IComponent> component;
      ASSERT_EQ(assembly->GetComponentByName(CComBSTR(name), &component), S_OK) << CString(name).ToUtf8();
      CComPtr<Morvhost::IModelDocument> part;
      ASSERT_EQ(component->GetModelDoc(&part), S_OK);
      ASSERT_TRUE(part);
      // The reference points into the map: a part seen for the first time gets a null entry, which
      // the next line fills. Components with the same part document therefore share one sink.
      parttest::TestPartSink*& sink = sinks[part.p];
      if (!sink) sink = addin->AddPart(part);
      auto* wrapper = new PartDoc(sink, component);
      // Cuts the name at the hyphen: Bracket-1 and Bracket-2 both become "Bracket [Default]", and
      // the matching test depends on those equal names.
      wrapper->SetKeyText(CString(name).Left(CString(name).Find(u'-')) + u" [Default]");
      wrappers.push_back(wrapper);
      byName[CString(name).ToUtf8()] = wrapper;
    }
  }
  void TearDown() override {
    // The wrappers go first because they hold references to the sinks, which are counted right
    // after. No assembly is passed, so there is no configuration that has to forget them.
    Weldment::DestroyComponentWrappers(wrappers, nullptr);
    for (auto& [part, sink] : sinks) EXPECT_EQ(sink->references, 0) << "a wrapper holds its sink after it went";
    // The project was made with the add-in's pointer, so it goes before the add-in, and the
    // process-wide pointer is cleared before the add-in it points to is destroyed.
    project.reset();
    Weldment::SetProcessAddin(nullptr);
    addin.reset();
    HostModelTest::TearDown();
  }

  void SetState(const char* name, short state) {
    CComPtr<Morvhost::IComponent> component;
    // Attach takes over the reference that GetHostComponent returns without adding another, so it
    // is released once, at the end of this method.
    component.Attach(byName.at(name)->GetHostComponent());
    long status = 1;
    ASSERT_EQ(component->SetSuppression(state, &status), S_OK);
  }
  CComPtr<Morvhost::IModelDocument> ModelOf(const char* name) {
    CComPtr<Morvhost::IModelDocument> part;
    byName.at(name)->GetModelDoc(part);
    return part;
  }

  FakeBridge bridge;
  std::unique_ptr<parttest::TestPartAddin> addin;
  std::unique_ptr<Weldment::WeldmentPrj> project;
  std::map<Morvhost::IModelDocument*, parttest::TestPartSink*> sinks;
  ComponentDocumentList wrappers;  // owned
  std::map<std::string, PartDoc*> byName;
};

TEST_F(ComponentLists, KeepLoadedComponentKeepsOnlySuppressedOrLightweightOnesAndTheyReattach) {
  struct Case {
    short state;
    bool kept;
  };
  // State 0 is suppressed and 2 is a loaded component. Just 0, 1 and 4 make the engine keep the
  // wrapper for later.
  const Case cases[] = {{0, true}, {1, true}, {2, false}, {3, false}, {4, true}};
  PartDoc* bracket = byName.at("Bracket-2");
  for (const Case& c : cases) {
    SetState("Bracket-2", c.state);
    // A borrowed list that is new for each state; the bracket stays in the fixture's list
    // throughout.
    ComponentDocumentList kept;
    EXPECT_EQ(Weldment::KeepLoadedComponent(bracket, kept), c.kept) << c.state;
    EXPECT_EQ(kept.size(), c.kept ? 1u : 0u) << c.state;
    EXPECT_EQ(bracket->NeedsReattach(), c.kept) << c.state;
    if (!c.kept) continue;
    // A wrapper that has lost its model must not pass off its old costs as current.
    EXPECT_FALSE(bracket->AreCostsCurrent()) << c.state;
    // Only its own document takes it back.
    EXPECT_FALSE(bracket->ReattachModel(ModelOf("Shaft-1"))) << c.state;
    EXPECT_TRUE(bracket->NeedsReattach()) << c.state;
    // Besides being checked, this puts the bracket back in its attached state for the next case.
    EXPECT_TRUE(bracket->ReattachModel(ModelOf("Bracket-2"))) << c.state;
    EXPECT_FALSE(bracket->NeedsReattach()) << c.state;
  }
}

TEST_F(ComponentLists, TakePendingPartFindsByNameReattachesAndNeverLeavesAWrapperUnowned) {
  Weldment::AssemblyConfigurationData configuration(1, nullptr);
  PartDoc* bracket = byName.at("Bracket-2");
  // From here the pending and target lists carry the bracket, so it leaves the fixture's list
  // until the last line of the test puts it back.
  wrappers.remove(bracket);
  ComponentDocumentList pending, target;
  SetState("Bracket-2", 0);
  ASSERT_TRUE(Weldment::KeepLoadedComponent(bracket, pending));

  // Neither an empty name nor an unknown one finds anything, and the pending list keeps its entry.
  EXPECT_FALSE(configuration.TakePendingPart(u"", pending, target));
  EXPECT_FALSE(configuration.TakePendingPart(u"Bracket-3", pending, target));
  // Still suppressed: found, re-attached, but it stays pending rather than going nowhere.
  EXPECT_TRUE(configuration.TakePendingPart(u"bracket-2", pending, target));
  // True means that the part was found, not that it was moved: the bracket is still in pending,
  // and target stays empty.
  EXPECT_EQ(pending, ComponentDocumentList{bracket});
  EXPECT_TRUE(target.empty());
  EXPECT_FALSE(bracket->NeedsReattach());

  SetState("Bracket-2", 1);
  // Marks the bracket as detached again, since the call above re-attached it. The entry this adds
  // to target is cleared at once, because pending still holds the bracket.
  ASSERT_TRUE(Weldment::KeepLoadedComponent(bracket, target));
  target.clear();
  SetState("Bracket-2", 2);
  EXPECT_TRUE(configuration.TakePendingPart(u"BRACKET-2", pending, target));
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(target, ComponentDocumentList{bracket});
  EXPECT_FALSE(bracket->NeedsReattach());
  // Gives the bracket back to the fixture's list, so that TearDown destroys it.
  wrappers.splice(wrappers.end(), target);
}

TEST_F(ComponentLists, SplitAndMatchFollowTheNameMatchAndTheCostingMode) {
  // Block-1 and Bracket-1 are matched by name and Shaft-1 has costing mode 1. Either is enough to
  // keep a wrapper out of both lists of the split.
  byName.at("Block-1")->SetNameMatched(true);
  byName.at("Shaft-1")->SetCostingMode(1);
  byName.at("Bracket-1")->SetNameMatched(true);
  auto* missing = new TemplateMissingWrapper;
  // The fixture's list now owns this wrapper too and destroys it in TearDown.
  wrappers.push_back(missing);

  ComponentDocumentList withoutTemplate, withTemplate;
  Weldment::SplitComponents(wrappers, withoutTemplate, withTemplate);
  EXPECT_EQ(withoutTemplate, ComponentDocumentList{missing});
  EXPECT_EQ(withTemplate, (ComponentDocumentList{byName.at("Bracket-2"), byName.at("Cover-1")}));

  // The other bracket carries the same document name: it is the match, whatever the case.
  byName.at("Bracket-2")->SetKeyText(u"BRACKET [default]");
  // Bracket-2 does not find itself, although it carries the name, because it is not marked as
  // matched.
  EXPECT_EQ(Weldment::FindMatchingComponent(wrappers, byName.at("Bracket-2")), byName.at("Bracket-1"));
  // An unmatched wrapper of that name is no match.
  byName.at("Bracket-1")->SetNameMatched(false);
  EXPECT_EQ(Weldment::FindMatchingComponent(wrappers, byName.at("Bracket-2")), nullptr);
  EXPECT_EQ(Weldment::FindMatchingComponent(wrappers, byName.at("Cover-1")), nullptr);
}

TEST_F(ComponentLists, FindComponentByNameComparesTheHostNameInAnyCase) {
  struct Case {
    const char16_t* name;
    bool shortNames;
    const char* found;  // null: none
  };
  // The whole name has to match apart from case: "Cover" lacks the instance number and
  // "Gearbox/Cover-1" has a path in front, so neither finds Cover-1. An empty name finds nothing.
  const Case cases[] = {
      {u"cover-1", false, "Cover-1"}, {u"SHAFT-1", true, "Shaft-1"}, {u"", false, nullptr},
      {u"Cover", false, nullptr},     {u"Gearbox/Cover-1", false, nullptr},
  };
  for (const Case& c : cases) {
    ModelInterface* found = Weldment::FindComponentByName(wrappers, c.name, c.shortNames);
    EXPECT_EQ(found, c.found ? byName.at(c.found) : nullptr) << CString(c.name).ToUtf8();
  }
}

TEST_F(ComponentLists, DestroyedWrappersAreForgottenByTheDocumentsConfigurationFirst) {
  parttest::TestAssemblySink* assemblySink = addin->AddAssembly(model);
  auto* assembly = new Weldment::AssemblyDoc(assemblySink, CComPtr<Morvhost::IComponent>());
  project->AddDocument(assemblySink, assembly);
  auto owned = std::make_unique<Weldment::AssemblyConfigurationData>(1, assembly);
  // The plain pointer is taken before the move, since owned is empty once the manager has adopted
  // the configuration.
  Weldment::AssemblyConfigurationData* configuration = owned.get();
  assembly->GetConfigurationManager().Adopt(std::move(owned));
  assembly->GetConfigurationManager().SetCurrent(1);
  PartDoc* cover = byName.at("Cover-1");
  PartDoc* shaft = byName.at("Shaft-1");
  // The cover is destroyed below, so it must leave the fixture's list first, or TearDown would
  // destroy it a second time.
  wrappers.remove(cover);
  configuration->GetPartWrappers().push_back(shaft);
  configuration->GetDistinctParts() = {cover, shaft};
  configuration->GetTopLevelParts() = {cover};
  // Looked up now because ModelOf goes through the cover's wrapper, which is gone after the next
  // step.
  parttest::TestPartSink* coverSink = sinks.at(ModelOf("Cover-1").p);

  ComponentDocumentList doomed{cover};
  // The assembly is passed so that its current configuration drops its pointers to the cover. The
  // list is emptied as well, so no dangling pointer is left in it.
  Weldment::DestroyComponentWrappers(doomed, assembly);
  EXPECT_TRUE(doomed.empty());
  EXPECT_EQ(coverSink->references, 0);
  EXPECT_EQ(configuration->GetDistinctParts(), ComponentDocumentList{shaft});
  EXPECT_TRUE(configuration->GetTopLevelParts().empty());
  // The shaft stays the test's: the configuration lets go of it before the wrapper goes.
  configuration->ForgetComponent(shaft);
  EXPECT_TRUE(configuration->GetPartWrappers().empty());
  project->RemoveDocument(assemblySink);
}

TEST_F(ComponentLists, TakePendingAssemblyTakesASubAssemblyBackOnceItIsNotSuppressed) {
  // Holds the three documents for the whole test. They are added from the bottom up, so each one
  // refers to documents that are already there.
  std::vector<CComPtr<Morvhost::HostDocument>> opened;
  opened.push_back(app->AddDocument(ClVirtualDocument(1, u"/virtual/gear.mrvprt", {})));
  opened.push_back(app->AddDocument(ClVirtualDocument(2, u"/virtual/gear-set.mrvasm", {{u"gear-1", u"/virtual/gear.mrvprt"}})));
  opened.push_back(app->AddDocument(ClVirtualDocument(2, u"/virtual/top.mrvasm", {{u"gear-set-1", u"/virtual/gear-set.mrvasm"}})));
  Morvhost::IModelDocument* gearSet = opened[1];
  Morvhost::IModelDocument* top = opened[2];
  CComQIPtr<Morvhost::IAssemblyDocument> topAssembly(top);
  CComPtr<Morvhost::IComponent> component;
  ASSERT_EQ(topAssembly->GetComponentByName(CComBSTR(u"gear-set-1"), &component), S_OK);
  auto* sub = new Weldment::AssemblyDoc(addin->AddAssembly(gearSet), component);
  Weldment::AssemblyConfigurationData configuration(1, nullptr);
  // Both lists borrow the sub-assembly; the test itself deletes it in the last line.
  Weldment::SubAssemblyList pending{sub}, target;

  long status = 1;
  ASSERT_EQ(component->SetSuppression(0, &status), S_OK);
  EXPECT_FALSE(configuration.TakePendingAssembly(u"gear-set-2", pending, target));
  // As with parts, true means found: while the component is suppressed the sub-assembly stays in
  // pending, so no list change can lose it.
  EXPECT_TRUE(configuration.TakePendingAssembly(u"Gear-Set-1", pending, target));
  EXPECT_EQ(pending, Weldment::SubAssemblyList{sub});
  EXPECT_TRUE(target.empty());
  ASSERT_EQ(component->SetSuppression(2, &status), S_OK);
  EXPECT_TRUE(configuration.TakePendingAssembly(u"gear-set-1", pending, target));
  EXPECT_TRUE(pending.empty());
  EXPECT_EQ(target, Weldment::SubAssemblyList{sub});
  delete sub;
}

}  // namespace component_lists_test
