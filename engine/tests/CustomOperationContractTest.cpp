// What every custom operation kind shares: the stored record and its version gates, the cost override
// and its text, setup costs made and dropped through their factory, copies that own what they hold, and
// a selection that loses a deleted entity.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "CustomOperationTestSupport.h"
#include "HostModelTestFixture.h"

namespace customopcontracttest {

using customoptest::CustomOperationScope;
using customoptest::FakeCustomSetup;
using customoptest::FakeOwner;
using customoptest::HostBackedModel;
using customoptest::MakeOperation;
using customoptest::OperationArchive;
using customoptest::OperationPtr;
using Weldment::AssemblyOperation;
using Weldment::CustomOperationFactory;
using Weldment::CustomOperationInterface;
using Weldment::CustomOperationSelectionEnum;
using Weldment::EdgeCustomOperation;
using Weldment::FormatCurrency;
using Weldment::FormatPartCostFormula;
using Weldment::GeometryBasedCustomOperationInterface;
using Weldment::HostEntityList;
using Weldment::ModelInterface;
using Weldment::StrokeCustomOperation;
using Weldment::TimeCustomOperation;

namespace {

// Every common field away from its default.
void FillCommonFields(CustomOperationInterface& operation) {
  // The name and the description differ, so a record that swapped them would be noticed.
  operation.SetName(u"Deburr <1>");
  operation.SetDescription(u"Deburr");
  operation.SetTemplateOperationId(7);
  // An override of zero or more replaces the computed cost, which lets every kind be checked for
  // the same 2.5 whatever its own formula is.
  operation.SetCostOverride(2.5);
  operation.SetSetupCostValue(30.0);
  operation.SetSetupDistribution(1);
  operation.SetRate(4.25);
  operation.SetUserDefined();
  operation.SetAlwaysIncluded(true);
  operation.SetRuleApplied(true);
  operation.SetRuleId(12);
}

// The head every kind writes first, as a writer of an older version wrote it.
void WriteHeadByHand(mvuStreamWriter& writer) {
  // The order is name, description, template id, cost override, setup cost, distribution, rate and
  // the user-defined flag. The literal types set the width of each field, and -1.0 stands for no
  // override.
  writer << CString(u"Paint") << CString(u"Paint area") << 3 << -1.0 << 20.0 << 0 << 1.5 << false;
}

// The entity operations' selection and copies, on edges: a block whose edges can be taken, and a second
// body that a member feature owns, so that deleting the feature deletes its edges.
class EntityCustomOperation : public enginetest::HostModelTest {
 protected:
  void SetUp() override {
    HostModelTest::SetUp();
    // Two separate bodies: "Block" stays for the whole test, while "Boss" belongs to the member
    // feature and goes away with it.
    Open(host::TestModelBuilder()
             .Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02})
             .Block("Boss", {0.2, 0, 0}, {0.3, 0.06, 0.02})
             .Feature("Boss member", "WeldMemberFeat", {"Boss"})
             .Part());
    // The wrapper is built on the opened model, so it can only be made after Open.
    wrapper = std::make_unique<HostBackedModel>(model);
    owner.model = wrapper.get();
  }
  // The wrapper goes before the base class closes the model that it was built on.
  void TearDown() override {
    wrapper.reset();
    HostModelTest::TearDown();
  }
  // Gives at most the asked number of edges and fewer when the body has fewer, so a test that
  // needs an exact number has to check the size.
  HostEntityList Edges(const char16_t* body, size_t count) {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetEdges(Body(body), edges);
    HostEntityList entities;
    for (size_t i = 0; i < count && i < edges.size(); ++i) entities.emplace_back(edges[i].p);
    return entities;
  }

  // Declared first, so it is set up before the owner and outlives both members below.
  CustomOperationScope scope;
  FakeOwner owner;
  std::unique_ptr<HostBackedModel> wrapper;
};

// The context assembly handed to the operations made while a test sets it, and what they asked for.
ModelInterface*& ContextWrapper() {
  // The finder is installed as a plain function pointer and cannot capture anything, so what it
  // returns has to live in a static. Returning a reference lets a test set it by assignment.
  static ModelInterface* wrapper = nullptr;
  return wrapper;
}
std::vector<bool>& ContextRequests() {
  static std::vector<bool> requests;
  return requests;
}
ModelInterface* RecordingContextFinder(bool activeDocument) {
  // Keeps the argument of each request in call order, so a test can see which operations asked and
  // for which assembly.
  ContextRequests().push_back(activeDocument);
  return ContextWrapper();
}

}  // namespace

TEST(CustomOperationBase, RecordsOfEveryKindReadBackAsWritten) {
  CustomOperationScope scope;
  FakeOwner owner;
  // Kinds 0 to 9 come from the factory's table, and 10 is the assembly operation, which has no
  // entry there.
  for (int kind = 0; kind <= 10; ++kind) {
    SCOPED_TRACE(kind);
    OperationPtr written = MakeOperation(kind, &owner);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->GetKind(), kind);
    FillCommonFields(*written);
    // The setup has to exist before the write, or the record would hold none and the checks on the
    // setup that was read would fail.
    written->UpdateSetupCosts();
    if (!written->GetSetupCosts().empty())
      static_cast<FakeCustomSetup*>(written->GetSetupCosts().front())->value = 42.0;
    // The casts give each kind its own extra fields, and kinds without them skip the step. These
    // values are compared through the bytes at the end.
    if (auto* time = dynamic_cast<TimeCustomOperation*>(written.get())) time->SetTimeHours(0.75);
    if (auto* stroke = dynamic_cast<StrokeCustomOperation*>(written.get())) stroke->SetStrokeCount(6);
    if (auto* geometry = dynamic_cast<GeometryBasedCustomOperationInterface*>(written.get()))
      geometry->SetUnitType(22);
    if (auto* assembly = dynamic_cast<AssemblyOperation*>(written.get())) {
      assembly->SetTimeSeconds(1800.0);
      assembly->SetHourlyRate(60.0, true);
    }
    OperationArchive first(15);
    written->Write(first.Writer());
    // The marker follows the record directly, so reading it back intact proves that Read took
    // exactly the bytes that Write produced, for each kind.
    first.Writer() << 0x5a5a;

    OperationPtr read = MakeOperation(kind, &owner);
    mvuStreamReader& reader = first.Reader();
    read->Read(reader);
    int sentinel = 0;
    reader >> sentinel;
    EXPECT_EQ(sentinel, 0x5a5a);
    EXPECT_EQ(read->GetName(), CString(u"Deburr <1>"));
    EXPECT_EQ(read->GetDescription(), CString(u"Deburr"));
    EXPECT_EQ(read->GetTemplateOperationId(), 7);
    EXPECT_EQ(read->GetCost(), 2.5);
    EXPECT_EQ(read->GetSetupCostValue(), 30.0);
    EXPECT_EQ(read->GetSetupDistribution(), 1);
    EXPECT_EQ(read->GetRate(), 4.25);
    EXPECT_TRUE(read->IsUserDefined());
    EXPECT_TRUE(read->IsAlwaysIncluded());
    // The time operation keeps no setup in its record.
    if (kind == 5) {
      EXPECT_TRUE(read->GetSetupCosts().empty());
    } else if (kind != 10) {
      ASSERT_EQ(read->GetSetupCosts().size(), 1u);
      auto* setup = static_cast<FakeCustomSetup*>(read->GetSetupCosts().front());
      EXPECT_EQ(setup->value, 42.0);
      // A setup made while reading must point to the operation that read it, not to the one that
      // was written.
      EXPECT_EQ(setup->operation, read.get());
    }
    // Whatever the kind keeps, writing what was read gives the same bytes.
    OperationArchive second(15);
    // Comparing the bytes covers the fields without a check of their own above, such as the rule
    // id, the stroke count and the unit type.
    read->Write(second.Writer());
    second.Writer() << 0x5a5a;
    EXPECT_EQ(first.Bytes(), second.Bytes());
  }
}

TEST(CustomOperationBase, OlderRecordsLeaveTheLaterFieldsAtTheirDefaults) {
  CustomOperationScope scope;
  FakeOwner owner;
  // Version 3: a part operation has its head and its setup block only.
  {
    OperationArchive archive(3);
    WriteHeadByHand(archive.Writer());
    // The 0 is a setup block without a setup, and 77 marks the place where the read has to stop.
    archive.Writer() << 0 << 77;
    OperationPtr part = MakeOperation(0, &owner);
    mvuStreamReader& reader = archive.Reader();
    part->Read(reader);
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 77);
    EXPECT_EQ(part->GetName(), CString(u"Paint"));
    EXPECT_EQ(part->GetTemplateOperationId(), 3);
    EXPECT_EQ(part->GetRate(), 1.5);
    // These three came with later versions. The new operation must keep its own defaults and not
    // take them from the bytes that follow.
    EXPECT_FALSE(part->IsAlwaysIncluded());
    EXPECT_FALSE(part->IsRuleApplied());
    EXPECT_EQ(part->GetRuleId(), 0);
  }
  // Version 10: edge, face and volume records have no unit type yet.
  const struct {
    int kind;
    int defaultUnitType;
  } cases[] = {{3, 0}, {2, 4}, {7, 17}};
  // The default unit type depends on the kind, so a read that falls back to a common 0 would fail
  // for faces and volumes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    OperationArchive archive(10);
    WriteHeadByHand(archive.Writer());
    archive.Writer() << 0 << true << 0 << 77;  // no id, always included, setup mode 0
    OperationPtr operation = MakeOperation(c.kind, &owner);
    mvuStreamReader& reader = archive.Reader();
    operation->Read(reader);
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 77);
    EXPECT_TRUE(operation->IsAlwaysIncluded());
    EXPECT_EQ(dynamic_cast<GeometryBasedCustomOperationInterface&>(*operation).GetUnitType(), c.defaultUnitType);
  }
}

TEST(CustomOperationBase, AnOverrideOfZeroOrMoreIsTheCostAndItsText) {
  CustomOperationScope scope;
  FakeOwner owner;
  OperationPtr part = MakeOperation(0, &owner);
  part->SetRate(12.0);
  CString computed, zero;
  // The expected texts come from the engine's own formatters, so the test checks which text is
  // chosen and not how numbers are written.
  FormatPartCostFormula(computed, 12.0, 12.0);
  FormatCurrency(zero, 0.0);
  // Zero is a real override and gives a cost of 0.0, although the rate would give 12. Any negative
  // number means no override, not just -1.
  const struct {
    double override;
    double cost;
    CString text;
  } cases[] = {{0.0, 0.0, zero}, {-1.0, 12.0, computed}, {-5.0, 12.0, computed}};
  for (const auto& c : cases) {
    part->SetCostOverride(c.override);
    EXPECT_EQ(part->GetCost(), c.cost) << c.override;
    EXPECT_EQ(part->GetCostText(), c.text) << c.override;
  }
}

TEST(CustomOperationBase, UpdateSetupCostsKeepsOneSetupAndDropsItWhenTheRowHasGone) {
  CustomOperationScope scope;
  FakeOwner owner;
  for (int kind : {0, 5}) {
    SCOPED_TRACE(kind);
    OperationPtr operation = MakeOperation(kind, &owner);
    EXPECT_TRUE(operation->GetSetupCosts().empty());
    operation->UpdateSetupCosts();
    // The second call finds the setup already there and must not add another.
    operation->UpdateSetupCosts();
    ASSERT_EQ(operation->GetSetupCosts().size(), 1u);
    EXPECT_EQ(static_cast<FakeCustomSetup*>(operation->GetSetupCosts().front())->operation, operation.get());
    // The switch is shared by all fake setups, so it has to be turned on again before the next
    // kind runs.
    FakeCustomSetup::RowExists() = false;
    operation->UpdateSetupCosts();
    EXPECT_TRUE(operation->GetSetupCosts().empty());
    // The list of live setups shows that the dropped one was destroyed through its factory and not
    // merely taken out of the operation.
    EXPECT_TRUE(FakeCustomSetup::Live().empty());
    FakeCustomSetup::RowExists() = true;
  }
}

TEST(CustomOperationBase, ReadDefinitionReadsTheSetupRecordTheWriterPutAfterModeOne) {
  CustomOperationScope scope;
  FakeOwner owner;
  for (bool withSetupMode : {false, true}) {
    SCOPED_TRACE(withSetupMode);
    OperationArchive archive(15);
    WriteHeadByHand(archive.Writer());
    archive.Writer() << 0;  // an empty id list
    // Mode 1 announces a setup record, whose content for the fake setup is the single value 64.0.
    // Without the flag neither is written, and ReadDefinition must not look for a mode.
    if (withSetupMode) archive.Writer() << 1 << 64.0;
    archive.Writer() << 77;
    OperationPtr edge = MakeOperation(3, &owner);
    mvuStreamReader& reader = archive.Reader();
    edge->ReadDefinition(reader, withSetupMode);
    int next = 0;
    reader >> next;
    EXPECT_EQ(next, 77);
    EXPECT_EQ(edge->GetRate(), 1.5);
    // Without the setup mode the definition leaves the operation with no setup at all.
    ASSERT_EQ(edge->GetSetupCosts().size(), withSetupMode ? 1u : 0u);
    if (withSetupMode) {
      EXPECT_EQ(static_cast<FakeCustomSetup*>(edge->GetSetupCosts().front())->value, 64.0);
    }
  }
}

TEST(CustomOperationBase, DamagedIdListsEndTheRead) {
  CustomOperationScope scope;
  FakeOwner owner;
  const struct {
    const char* what;
    int count;
  } cases[] = {{"past the stream", 1000}, {"negative", -1}, {"beyond any document", 1 << 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    OperationArchive archive(15);
    WriteHeadByHand(archive.Writer());
    // The list claims the given count, but only one id follows: its length 4 and then four bytes.
    // None of the three counts can be satisfied, so the read must end with an error.
    archive.Writer() << c.count << 4 << 1;  // one id of four bytes follows at most
    OperationPtr edge = MakeOperation(3, &owner);
    EXPECT_THROW(edge->Read(archive.Reader()), mvuStreamReader::mvuReadError);
  }
}

TEST_F(EntityCustomOperation, ResolveSelectionDropsADeletedEdgeAndTheNextWriteHoldsTwoIds) {
  OperationPtr written = MakeOperation(3, &owner);
  HostEntityList edges = Edges(u"Block", 2);
  HostEntityList boss = Edges(u"Boss", 1);
  // Two edges that will survive and one that will not, all in a single selection.
  edges.insert(edges.end(), boss.begin(), boss.end());
  ASSERT_EQ(edges.size(), 3u);
  dynamic_cast<EdgeCustomOperation&>(*written).SetEntities(edges);
  // Drops the test's own references, so that the host entities are not kept alive from here while
  // the operation is written and freed.
  edges.clear();
  boss.clear();
  OperationArchive archive(15);
  written->Write(archive.Writer());
  written.reset();

  OperationPtr read = MakeOperation(3, &owner);
  auto& edge = dynamic_cast<EdgeCustomOperation&>(*read);
  read->Read(archive.Reader());
  EXPECT_EQ(edge.GetEntityCount(), 0);  // ids only until resolved
  // Turns the stored ids back into host entities, and reports success even when some are gone, as
  // the second call below shows.
  EXPECT_TRUE(read->ResolveSelection());
  EXPECT_EQ(edge.GetEntityCount(), 3);
  // One whose entities all go costs nothing, and its text says so.
  OperationPtr bossOnly = MakeOperation(3, &owner);
  dynamic_cast<EdgeCustomOperation&>(*bossOnly).SetEntities(Edges(u"Boss", 2));
  bossOnly->SetRate(1.0);
  // A cost above zero before the deletion shows that the later 0.0 comes from the lost edges.
  EXPECT_GT(bossOnly->GetCost(), 0.0);
  ASSERT_EQ(document->DeleteFeature(u"Boss member"), S_OK);
  EXPECT_TRUE(read->ResolveSelection());
  // Of the three edges the one on "Boss" is gone, so 3 - 1 = 2 remain.
  EXPECT_EQ(edge.GetEntityCount(), 2);
  EXPECT_TRUE(bossOnly->ResolveSelection());
  EXPECT_EQ(bossOnly->GetCost(), 0.0);
  EXPECT_GE(bossOnly->GetCostText().Find(u" = 0.00 "), 0) << bossOnly->GetCostText().ToUtf8();
  OperationArchive again(15);
  read->Write(again.Writer());
  OperationPtr reread = MakeOperation(3, &owner);
  reread->Read(again.Reader());
  // The new operation has not been resolved, so this counts what was stored: the lost edge's id
  // must have left the record too.
  EXPECT_EQ(dynamic_cast<EdgeCustomOperation&>(*reread).GetSelectionIds().size(), 2u);
}

TEST_F(EntityCustomOperation, ACopyOwnsNewSetupsAndItsOwnHostReferences) {
  // A different owner on the same model, so the copy can measure the same edges while its owner is
  // told apart from the source's.
  FakeOwner otherOwner;
  otherOwner.model = wrapper.get();
  OperationPtr source = MakeOperation(3, &owner);
  // The block has twelve edges, so this selects all of them.
  dynamic_cast<EdgeCustomOperation&>(*source).SetEntities(Edges(u"Block", 12));
  source->SetRate(2.0);
  source->UpdateSetupCosts();
  const double sourceCost = source->GetCost();
  EXPECT_GT(sourceCost, 0.0);

  OperationPtr copy(CustomOperationFactory::Instance().Clone(CustomOperationSelectionEnum::Edge, source.get(),
                                                             &otherOwner));
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetOwner(), &otherOwner);
  ASSERT_EQ(copy->GetSetupCosts().size(), 1u);
  auto* copiedSetup = static_cast<FakeCustomSetup*>(copy->GetSetupCosts().front());
  // Sharing the setup would leave the copy with a dead pointer once the source is destroyed.
  EXPECT_NE(copiedSetup, source->GetSetupCosts().front());
  EXPECT_EQ(copiedSetup->operation, copy.get());
  // From here on, anything the copy had only borrowed from the source would be gone.
  source.reset();
  // The source's setup went with it; the copy's stays, and the copy still measures its own edges.
  EXPECT_EQ(FakeCustomSetup::Live().size(), 1u);
  EXPECT_EQ(copy->GetSetupCosts().front(), copiedSetup);
  EXPECT_EQ(dynamic_cast<EdgeCustomOperation&>(*copy).GetEntityCount(), 12);
  EXPECT_DOUBLE_EQ(copy->GetCost(), sourceCost);
  // A source of another kind makes no copy.
  OperationPtr part = MakeOperation(0, &owner);
  // The requested kind must match the source's own, so a part operation cannot be cloned as an
  // edge operation.
  EXPECT_EQ(CustomOperationFactory::Instance().Clone(CustomOperationSelectionEnum::Edge, part.get(), &owner), nullptr);
}

TEST_F(EntityCustomOperation, TheContextAssemblyMakesAndResolvesTheIdsOfEdgesButNotOfBodies) {
  // Wraps the same model as the fixture's wrapper but counts its own lookups, which shows through
  // which of the two an id was resolved.
  HostBackedModel context(model);
  ContextWrapper() = &context;
  ContextRequests().clear();
  // The operations ask for their context when they are made, so the finder has to be in place
  // before the next three lines and can be taken out straight after them.
  Weldment::SetContextAssemblyFinder(&RecordingContextFinder);
  OperationPtr edge = MakeOperation(3, &owner);
  OperationPtr stroke = MakeOperation(4, &owner);
  OperationPtr body = MakeOperation(6, &owner);
  Weldment::SetContextAssemblyFinder(&CustomOperationScope::NoAssembly);
  ContextWrapper() = nullptr;
  // Edge, face and component operations ask for the active document's assembly, strokes for the attached one.
  EXPECT_EQ(ContextRequests(), (std::vector<bool>{true, false}));
  // Two requests for three operations: the body operation did not ask, so its ids have to go
  // through the owner's model.
  dynamic_cast<EdgeCustomOperation&>(*edge).SetEntities(Edges(u"Block", 3));
  dynamic_cast<Weldment::BodyCustomOperation&>(*body).SetEntities({CComPtr<IUnknown>(Body(u"Block").p)});
  ASSERT_TRUE(edge->ResolveSelection());
  EXPECT_EQ(context.lookups, 3);
  EXPECT_EQ(wrapper->lookups, 0);
  ASSERT_TRUE(body->ResolveSelection());
  EXPECT_EQ(context.lookups, 3);
  // The body's lookup goes to the owner's wrapper, and the context's count stays at the three
  // edges.
  EXPECT_EQ(wrapper->lookups, 1);
  edge.reset();
  stroke.reset();
  body.reset();
}

TEST_F(EntityCustomOperation, ShowSelectionSelectsTheEntitiesAfterClearingUnlessAppending) {
  OperationPtr edge = MakeOperation(3, &owner);
  dynamic_cast<EdgeCustomOperation&>(*edge).SetEntities(Edges(u"Block", 3));
  ASSERT_EQ(document->UserSelect({u"Block"}), S_OK);
  edge->ShowSelection(true);
  EXPECT_EQ(wrapper->selected, 3u);
  CComPtr<Morvhost::ISelectionManager> selection;
  model->SelectionManager(&selection);
  long count = 0;
  selection->GetSelectedObjectCount(-1, &count);
  // The wrapper only counts what it is asked to select, so the host still holds just the user's
  // block.
  EXPECT_EQ(count, 1);  // appending keeps the user's selection
  edge->ShowSelection(false);
  selection->GetSelectedObjectCount(-1, &count);
  EXPECT_EQ(count, 0);
  // The count adds up over both calls, 3 + 3, so the edges were passed on again after the
  // clearing.
  EXPECT_EQ(wrapper->selected, 6u);
}

TEST(CustomOperationFactory, TheEngineRegistersTheTenKindsButNotTheAssemblyOperation) {
  CustomOperationScope scope;
  FakeOwner owner;
  // A count taken before the test, so operations alive elsewhere do not disturb the comparison at
  // the end.
  const int live = Weldment::CountLiveCustomOperations();
  for (int kind = 0; kind <= 9; ++kind) {
    OperationPtr operation = MakeOperation(kind, &owner);
    ASSERT_TRUE(operation) << kind;
    EXPECT_EQ(operation->GetKind(), kind);
    EXPECT_EQ(operation->GetOwner(), &owner);
  }
  // An entry without a create function is how the table shows that a kind is not registered.
  EXPECT_FALSE(Weldment::CustomOperationEntry(CustomOperationSelectionEnum::AssemblyOperation).create);
  // Each operation is freed at the end of its turn in the loop, so the count has to be back where
  // it started.
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), live);
}

TEST(CustomOperationFactory, CloneAndDestroyTakeTheAssemblyOperationPastTheFactory) {
  CustomOperationScope scope;
  FakeOwner owner, other;
  const int live = Weldment::CountLiveCustomOperations();
  // The source is a temporary that dies at the end of this statement, so the clone has to stand on
  // its own afterwards.
  CustomOperationInterface* part = Weldment::CloneCustomOperation(MakeOperation(0, &owner).get(), &other);
  // Made with plain new, as the factory has no entry for it. Cloning and destroying must therefore
  // recognise this kind before they turn to the factory.
  auto* assembly = new AssemblyOperation(&owner);
  assembly->SetTimeSeconds(90.0);
  assembly->SetHourlyRate(30.0, true);
  CustomOperationInterface* copy = Weldment::CloneCustomOperation(assembly, &other);
  ASSERT_TRUE(part && copy);
  EXPECT_EQ(part->GetKind(), 0);
  EXPECT_EQ(part->GetOwner(), &other);
  auto& copied = dynamic_cast<AssemblyOperation&>(*copy);
  EXPECT_EQ(copied.GetOwner(), &other);
  EXPECT_EQ(copied.GetTimeSeconds(), 90.0);
  EXPECT_TRUE(copied.IsHourlyRateSetByUser());
  // The test owns all three raw pointers, and a single function frees both the factory's kinds and
  // the assembly operation.
  for (CustomOperationInterface* operation : {part, static_cast<CustomOperationInterface*>(assembly), copy})
    Weldment::DestroyCustomOperation(operation);
  // Null is accepted on both paths: destroying it does nothing, and cloning it gives null.
  Weldment::DestroyCustomOperation(nullptr);
  EXPECT_EQ(Weldment::CloneCustomOperation(nullptr, &owner), nullptr);
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), live);
}

}  // namespace customopcontracttest
