// The kinds' own quantities on the host stand-in: measured edges, faces and volumes converted by unit type
// and template units, counted strokes, times, part components below selected sub-assemblies, the assembly
// operation's time at an hourly rate and its search for a renamed component; and the bodies' fixed cost.
#include <cmath>
#include <functional>
#include <list>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "CostCustomOperation.h"
#include "CustomOperationTestSupport.h"
#include "EngineTestSupport.h"
#include "FakeMachiningBody.h"
#include "HostModelTestFixture.h"
#include "NewOpOption.h"
#include "CustomOperationPageTestSupport.h"
#include "host/DocumentFile.h"

namespace customopkindstest {

using customoptest::CustomOperationScope;
using customoptest::FakeOwner;
using customoptest::HostBackedModel;
using customoptest::MakeOperation;
using customoptest::OperationArchive;
using customoptest::OperationPtr;
using Weldment::FormatAssemblyOperationCostFormula;
using Weldment::FormatComponentCostFormula;
using Weldment::FormatCurrency;
using Weldment::FormatStrokeCostFormula;
using Weldment::GeometryBasedCustomOperationInterface;
using Weldment::HostComponentList;
using Weldment::HostEntityList;

namespace {

// Length factors per metre of the stored conversions.
constexpr double kInch = 39.3701, kFoot = 3.2808, kYard = 1.0936;

// A block of 0.1 x 0.06 x 0.02 m: edges 0.72 m in all, faces 0.0184 m^2, volume 0.00012 m^3.
class BlockPartTest : public enginetest::HostModelTest {
 protected:
  // The base SetUp must run before Open, and Open must have filled `model` before the wrapper is
  // built on it. `owner.model` borrows the wrapper through a raw pointer, so the fixture keeps the
  // ownership.
  void SetUp() override {
    HostModelTest::SetUp();
    Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Part());
    wrapper = std::make_unique<HostBackedModel>(model);
    owner.model = wrapper.get();
  }
  // The wrapper goes first because it was built on the document the base class takes down.
  // `owner.model` is not cleared, so no operation may price through the owner after this point.
  void TearDown() override {
    wrapper.reset();
    HostModelTest::TearDown();
  }
  // Twelve edges, four along each direction: 4 * (0.1 + 0.06 + 0.02) = 0.72 m. The host is walked
  // again at every call, and the returned list holds references of its own.
  HostEntityList AllEdges() {
    std::vector<CComPtr<Morvhost::IEdge>> edges;
    GetEdges(Body(u"Block"), edges);
    return HostEntityList(edges.begin(), edges.end());
  }
  // Two faces of each size: 2 * (0.1 * 0.06 + 0.1 * 0.02 + 0.06 * 0.02) = 2 * 0.0092 = 0.0184 m^2.
  // Tests that compare reference counts must keep one returned list, since a second call does not
  // hand out the same objects.
  HostEntityList AllFaces() {
    std::vector<CComPtr<Morvhost::IFace2>> faces;
    GetBodyFaces(Body(u"Block"), faces);
    return HostEntityList(faces.begin(), faces.end());
  }
  // One entity, the body itself, from which the volume 0.1 * 0.06 * 0.02 = 0.00012 m^3 is
  // measured.
  HostEntityList BlockBody() { return HostEntityList{CComPtr<IUnknown>(Body(u"Block").p)}; }

  // Declared ahead of the owner and the wrapper, so it is constructed before them and destroyed
  // after them.
  CustomOperationScope scope;
  FakeOwner owner;
  std::unique_ptr<HostBackedModel> wrapper;
};

// Suites named after the classes they test.
class EdgeCustomOperation : public BlockPartTest {};
// The fixture has the same name as the class it tests, so inside a test body the bare name means
// the fixture. That is why the tests write the `Weldment::` prefix whenever they cast to the
// operation.
class FaceCustomOperation : public BlockPartTest {};
class VolumeCustomOperation : public BlockPartTest {};
class StrokeCustomOperation : public BlockPartTest {};
class PartCustomOperation : public BlockPartTest {};

// The quantity is already converted but not yet priced; ExpectConversions multiplies it by the
// rate. A quantity of 0 marks a pair of unit type and template units that must price to nothing.
struct ConversionCase {
  int unitType;
  int templateUnits;
  double quantity;  // in the unit the pair stands for
};

// Prices the selection at rate 2 for each case on a fresh operation of `kind`.
template <class Select>
void ExpectConversions(int kind, FakeOwner& owner, Select select, const std::vector<ConversionCase>& cases) {
  // Template units are set before the operation is made, and each case gets a new operation, so no
  // measurement or unit carries over from the case before.
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.unitType) + " under units " + std::to_string(c.templateUnits));
    owner.templateUnits = c.templateUnits;
    OperationPtr operation = MakeOperation(kind, &owner);
    // A reference cast throws when the kind lacks this interface, so a wrong kind number fails the
    // test instead of running on through a null pointer.
    dynamic_cast<GeometryBasedCustomOperationInterface&>(*operation).SetUnitType(c.unitType);
    select(*operation);
    operation->SetRate(2.0);
    // The tolerance is relative for quantities above 1 and absolute below: 18400 mm^2 may be off
    // by 0.0184, while 0.00012 m^3, priced at 0.00024, may be off by 0.000001.
    EXPECT_NEAR(operation->GetCost(), 2.0 * c.quantity, 1e-6 * std::max(1.0, c.quantity));
  }
}

// Documents written for one test: a part, an assembly of three of it, and a top assembly of two parts
// and that sub-assembly.
class AssemblyFiles {
 public:
  // Files are written from the bottom up, each assembly after the documents it refers to. The top
  // assembly has three components but five parts: p-1, p-2 and the three q instances inside sub-1.
  // The component tests count on these numbers.
  AssemblyFiles() : m_folder(enginetest::MakeFolderRemovedAtExit("customop-assembly")) {
    std::string error;
    Morvhost::ModelDescription part = host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1}).Part();
    Morvhost::DocumentFile::Write(part, Path("p.mrvprt"), error);
    Morvhost::DocumentFile::Write(Assembly({{u"q-1", "p.mrvprt"}, {u"q-2", "p.mrvprt"}, {u"q-3", "p.mrvprt"}}),
                                  Path("sub.mrvasm"), error);
    Morvhost::DocumentFile::Write(Assembly({{u"p-1", "p.mrvprt"}, {u"p-2", "p.mrvprt"}, {u"sub-1", "sub.mrvasm"}}),
                                  Path("top.mrvasm"), error);
  }
  // Used both for the files written and for the references stored inside the assemblies, so the
  // host finds a component under exactly the path it was written to.
  CString Path(const std::string& name) const { return CString::FromUtf8(m_folder + "/" + name); }

 private:
  // Builds an assembly with a single active configuration, and every component refers to the
  // configuration of the same name in its own file. That name comes back in the display names the
  // tests expect, such as "sub [Default]".
  Morvhost::ModelDescription Assembly(const std::vector<std::pair<const char16_t*, std::string>>& components) {
    Morvhost::ModelDescription d;
    d.type = Morvhost::mrvDocASSEMBLY;
    d.activeConfiguration = u"Default";
    d.configurations.resize(1);
    d.configurations[0].name = u"Default";
    d.configurations[0].id = 1;
    for (const auto& [name, file] : components) {
      Morvhost::ModelComponent component;
      component.name = name;
      component.path = Path(file);
      component.configuration = u"Default";
      d.configurations[0].components.push_back(component);
    }
    return d;
  }
  // Set in the constructor's initialiser list, because the constructor body already calls Path,
  // which reads it.
  std::string m_folder;
};

// Opens the written top assembly in a host application of its own and prices operations against
// it. It derives from the leak check, so whatever the fixture holds from the host has to be let go
// before the base TearDown runs.
class AssemblyTest : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    LeakCheckedTest::SetUp();
    app = Morvhost::HostApplication::Create();
    std::string error;
    top = app->OpenDocument(files.Path("top.mrvasm"), error);
    // When this fails the test body is skipped but TearDown still runs, with the wrapper never
    // created; resetting an empty pointer there does no harm.
    ASSERT_TRUE(top) << error;
    wrapper = std::make_unique<HostBackedModel>(static_cast<Morvhost::IModelDocument*>(top.p));
    owner.model = wrapper.get();
  }
  // Release runs from the outside in: the wrapper on the document, the fixture's reference to the
  // document, then the open documents and the application. The base class comes last so that it
  // looks at what is left after all of that.
  void TearDown() override {
    wrapper.reset();
    top = nullptr;
    if (app) app->CloseAll();
    app = nullptr;
    LeakCheckedTest::TearDown();
  }
  // Looks the names up among the components of the top assembly, in the order given. An unknown
  // name fails the test but still adds an empty entry, so the list keeps one entry per name.
  HostComponentList Components(std::initializer_list<const char16_t*> names) {
    HostComponentList components;
    for (const char16_t* name : names) {
      CComPtr<Morvhost::IComponent> component;
      top->GetComponentByName(CComBSTR(name), &component);
      EXPECT_TRUE(component) << CString(name).ToUtf8();
      components.push_back(component);
    }
    return components;
  }

  // Being the first member, the files exist before SetUp opens the top assembly from them.
  AssemblyFiles files;
  CustomOperationScope scope;
  FakeOwner owner;
  CComPtr<Morvhost::HostApplication> app;
  CComPtr<Morvhost::HostDocument> top;
  std::unique_ptr<HostBackedModel> wrapper;
};

// Shares its fixture with the assembly operation's suite below, since both kinds select components
// instead of geometry.
class ComponentCustomOperation : public AssemblyTest {};
class AssemblyOperation : public AssemblyTest {};

}  // namespace

// Under units 0 the types 0, 20 and 14 give inches, feet and yards. Under units 1, type 0 gives
// 0.72 * 1000 = 720 mm, type 20 gives 72 cm and type 23 leaves the metres as they are. An unknown
// type (99) or unknown template units (-1) price to zero.
TEST_F(EdgeCustomOperation, LengthsFollowTheUnitTypeAndTheTemplateUnits) {
  ExpectConversions(
      3, owner, [&](Weldment::CustomOperationInterface& op) {
        dynamic_cast<Weldment::EdgeCustomOperation&>(op).SetEntities(AllEdges());
      },
      {{0, 0, 0.72 * kInch}, {0, 1, 720.0}, {20, 0, 0.72 * kFoot}, {20, 1, 72.0}, {14, 0, 0.72 * kYard},
       {23, 1, 0.72}, {99, 1, 0.0}, {0, -1, 0.0}});
}

// The wrapper counts how often the host is asked to measure, which shows when the operation reuses
// its measured length: cost and text share one measurement, and resolving the selection discards
// it even though the edges are the same.
TEST_F(EdgeCustomOperation, MeasuresOnceUntilTheSelectionIsResolvedAgain) {
  OperationPtr operation = MakeOperation(3, &owner);
  dynamic_cast<Weldment::EdgeCustomOperation&>(*operation).SetEntities(AllEdges());
  operation->SetRate(1.0);
  operation->GetCost();
  operation->GetCostText();
  EXPECT_EQ(wrapper->measures, 1);
  ASSERT_TRUE(operation->ResolveSelection());
  EXPECT_NEAR(operation->GetCost(), 720.0, 1e-6);
  EXPECT_EQ(wrapper->measures, 2);
  // Another unit prices the same edges without measuring; another selection is measured.
  dynamic_cast<GeometryBasedCustomOperationInterface&>(*operation).SetUnitType(20);
  EXPECT_NEAR(operation->GetCost(), 72.0, 1e-6);
  EXPECT_EQ(wrapper->measures, 2);
  // Which four edges come first does not matter: even the four longest add up to 4 * 10 = 40 cm,
  // well below the 72 cm of all twelve. The lower cost therefore proves that the new selection was
  // measured.
  HostEntityList four = AllEdges();
  four.resize(4);
  dynamic_cast<Weldment::EdgeCustomOperation&>(*operation).SetEntities(four);
  EXPECT_LT(operation->GetCost(), 72.0);
  EXPECT_EQ(wrapper->measures, 3);
}

// At 0.01 per millimetre the cost is 720 * 0.01 = 7.2. Once an override is set the formula no
// longer explains the price, so the text shrinks to the bare amount.
TEST_F(EdgeCustomOperation, TheTextShowsTheConvertedLengthAtTheRatePerUnit) {
  Weldment::machiningtest::MachiningTextsScope texts;
  OperationPtr operation = MakeOperation(3, &owner);
  dynamic_cast<Weldment::EdgeCustomOperation&>(*operation).SetEntities(AllEdges());
  operation->SetRate(0.01);
  EXPECT_EQ(operation->GetCostText(), CString(u"7.2000 EUR = 720.00 mm * 0.0100 EUR/mm"));
  operation->SetCostOverride(3.0);
  EXPECT_EQ(operation->GetCostText(), CString(u"3.0000 EUR"));
}

// The length factor enters squared. Under units 1, type 4 gives 0.0184 * 1000000 = 18400 mm^2,
// type 21 gives 184 cm^2 and type 24 stays in square metres. Type 5 is not an area unit for this
// kind and prices to zero.
TEST_F(FaceCustomOperation, AreasFollowTheUnitTypeAndTheTemplateUnits) {
  ExpectConversions(
      2, owner, [&](Weldment::CustomOperationInterface& op) {
        dynamic_cast<Weldment::FaceCustomOperation&>(op).SetEntities(AllFaces());
      },
      {{4, 0, 0.0184 * kInch * kInch}, {4, 1, 18400.0}, {21, 0, 0.0184 * kFoot * kFoot}, {21, 1, 184.0},
       {24, 0, 0.0184 * kYard * kYard}, {24, 1, 0.0184}, {5, 1, 0.0}, {4, -1, 0.0}});
}

// The measure lends the selection's own references to the host: whatever interface a face was given
// through, and whatever is no dispatch object, the operation still holds each entity once, measures the
// same area when its list is given back to it, and leaves every count as it found it.
TEST_F(FaceCustomOperation, MeasuringKeepsEachEntityGivenWithOneReference) {
  // Reads the current reference count without changing it: AddRef raises it by one, and Release
  // brings it back and returns the result.
  const auto count = [](IUnknown* object) {
    object->AddRef();
    return object->Release();
  };
  HostEntityList given;
  for (const CComPtr<IUnknown>& face : AllFaces()) {
    // The local pointer drops its reference at the end of each pass, so the list is left holding
    // the one that counts.
    CComQIPtr<Morvhost::IFace3> other(face.p);
    ASSERT_TRUE(other);
    given.emplace_back(other.p);
  }
  // Not the pointer a query for the dispatch interface gives: the measure holds the face another way.
  ASSERT_NE(given[0].p, static_cast<IUnknown*>(CComQIPtr<IDispatch>(given[0].p).p));
  // An object that is not a face at all. The operation must carry it in its list like the others,
  // yet it must add nothing to the area. Attach takes over the reference from Create without
  // adding another.
  CComPtr<IUnknown> plain;
  plain.Attach(com::CountedObject::Create());
  given.emplace_back(plain);
  // Taken after the list is complete, so references already held elsewhere, such as the local
  // `plain`, are part of the baseline and the later checks compare differences only.
  std::vector<ULONG> before;
  for (const CComPtr<IUnknown>& entity : given) before.push_back(count(entity));
  {
    OperationPtr operation = MakeOperation(2, &owner);
    auto& face = dynamic_cast<Weldment::FaceCustomOperation&>(*operation);
    face.CopyEntities(given);
    face.SetRate(2.0);
    EXPECT_NEAR(face.GetCost(), 2.0 * 18400.0, 1e-6);
    const HostEntityList held = face.GetEntities();
    ASSERT_EQ(held.size(), given.size());
    for (size_t i = 0; i < held.size(); ++i) {
      SCOPED_TRACE(i);
      // Compares COM identity instead of raw pointers, because the same object may be held through
      // a different interface pointer than the one given.
      EXPECT_TRUE(CComPtr<IUnknown>(held[i].p).IsEqualObject(given[i].p));
      // Ours, the operation's and the copy just taken.
      EXPECT_EQ(count(given[i]), before[i] + 2);
    }
    // Giving the operation its own list back counts as a new selection, so the area is measured a
    // second time and must come out the same, with the foreign object still in the list.
    face.SetEntities(held);
    EXPECT_NEAR(face.GetCost(), 2.0 * 18400.0, 1e-6);
    EXPECT_EQ(wrapper->measures, 2);
  }
  // The operation and the copied list ended with the block above, so every count must be back at
  // its baseline; a difference here is a reference leaked or released once too often.
  for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(count(given[i]), before[i]) << i;
}

// Given the host's dispatch objects, the operation holds each once as its entity and measures the same
// area as from the entities; any later change of the entities is measured from the new ones, a copy holds
// references of its own, and an operation without a document keeps nothing. Every count ends as it began.
TEST_F(FaceCustomOperation, GivenDispatchObjectsMeasuresTheSameAndHoldsEachOnce) {
  const auto count = [](IUnknown* object) {
    object->AddRef();
    return object->Release();
  };
  std::vector<CComPtr<IDispatch>> given;
  for (const CComPtr<IUnknown>& face : AllFaces()) given.emplace_back(CComQIPtr<IDispatch>(face.p));
  // Stops early if the walk did not find the block's six faces, as the area checks below would
  // then say nothing about how the references are held.
  ASSERT_EQ(given.size(), 6u);
  std::vector<ULONG> before;
  for (const CComPtr<IDispatch>& face : given) before.push_back(count(face));
  // `extra` is the number of holders beyond the baseline: 1 while only the operation holds the
  // faces, 2 with a copied list or a cloned operation beside it, 0 once all are gone.
  const auto expectCounts = [&](ULONG extra) {
    for (size_t i = 0; i < given.size(); ++i) EXPECT_EQ(count(given[i]), before[i] + extra) << i;
  };
  {
    // A second operation fed through the ordinary entity path gives the reference result. Each of
    // the two measures for itself, hence two measurements below.
    OperationPtr fromEntities = MakeOperation(2, &owner);
    auto& plain = dynamic_cast<Weldment::FaceCustomOperation&>(*fromEntities);
    plain.CopyEntities(AllFaces());
    plain.SetRate(2.0);
    OperationPtr operation = MakeOperation(2, &owner);
    auto& face = dynamic_cast<Weldment::FaceCustomOperation&>(*operation);
    face.CopyDispatchEntities(given);
    face.SetRate(2.0);
    EXPECT_NEAR(face.GetCost(), plain.GetCost(), 1e-9);
    EXPECT_NEAR(face.GetCost(), 2.0 * 18400.0, 1e-6);
    EXPECT_EQ(wrapper->measures, 2);
    {
      // The scope ends the copied list before the clone is made, so that the clone is the second
      // holder counted next. Here even the raw pointers must match: the operation keeps the very
      // objects it was given.
      const HostEntityList held = face.GetEntities();
      ASSERT_EQ(held.size(), given.size());
      for (size_t i = 0; i < held.size(); ++i) EXPECT_EQ(held[i].p, static_cast<IUnknown*>(given[i].p)) << i;
      // Ours, the operation's and the copy just taken (the host makes new face objects at every walk).
      expectCounts(2);
    }
    {
      // The clone holds the second reference to each face and releases it when this scope ends,
      // which brings the counts back to one extra.
      OperationPtr copy(Weldment::CustomOperationFactory::Instance().Clone(Weldment::CustomOperationSelectionEnum::Face,
                                                                          operation.get(), &owner));
      copy->SetRate(2.0);
      EXPECT_NEAR(copy->GetCost(), 2.0 * 18400.0, 1e-6);
      expectCounts(2);
    }
    // Appended, every face counts twice: measured from the entities, not the list first given.
    face.AppendEntities(AllFaces());
    EXPECT_NEAR(face.GetCost(), 4.0 * 18400.0, 1e-6);
    expectCounts(1);
    // Copying replaces the whole list: the appended faces are gone and the price is back at 2 *
    // 18400 = 36800.
    face.CopyDispatchEntities(given);
    EXPECT_NEAR(face.GetCost(), 2.0 * 18400.0, 1e-6);
    expectCounts(1);

    // An owner whose model was never set. The operation must end up with no entities and take no
    // reference to the faces offered.
    FakeOwner noDocument;
    OperationPtr lone = MakeOperation(2, &noDocument);
    dynamic_cast<Weldment::FaceCustomOperation&>(*lone).CopyDispatchEntities(given);
    EXPECT_EQ(dynamic_cast<Weldment::FaceCustomOperation&>(*lone).GetEntityCount(), 0);
    expectCounts(1);

    // Resolving replaces the objects given at first with those found in the document, so the area
    // must survive the change of objects.
    ASSERT_TRUE(face.ResolveSelection());
    EXPECT_NEAR(face.GetCost(), 2.0 * 18400.0, 1e-6);
  }
  expectCounts(0);
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), 0);
}

// The factor enters cubed: 0.00012 m^3 is 120000 mm^3 under type 17 and 120 cm^3 under type 22.
// Under units 0, types 11 and 17 both give cubic inches, and they part only under units 1. Type 3
// is not a volume unit here and prices to zero.
TEST_F(VolumeCustomOperation, VolumesFollowTheUnitTypeAndUnitType11IsCubicMetresUnderMetricUnits) {
  ExpectConversions(
      7, owner, [&](Weldment::CustomOperationInterface& op) {
        dynamic_cast<Weldment::VolumeCustomOperation&>(op).CopyEntities(BlockBody());
      },
      {{11, 0, 0.00012 * kInch * kInch * kInch}, {11, 1, 0.00012}, {17, 1, 120000.0},
       {17, 0, 0.00012 * kInch * kInch * kInch}, {22, 1, 120.0}, {22, 0, 0.00012 * kFoot * kFoot * kFoot},
       {25, 0, 0.00012 * kYard * kYard * kYard}, {25, 1, 0.00012}, {3, 1, 0.0}, {17, -1, 0.0}});
}

// A stroke count of -1 means one stroke per selected entity; a count that is set wins over the
// selection, so 3 strokes with 4 edges cost 2.5 * 3 = 7.5. The text is compared with the formula
// for the same count, so cost and text cannot drift apart.
TEST_F(StrokeCustomOperation, CostAndTextCountTheSameStrokes) {
  const struct {
    int strokeCount;
    size_t entities;
    int counted;
  } cases[] = {{-1, 4, 4}, {3, 0, 3}, {3, 4, 3}, {-1, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.strokeCount) + " with " + std::to_string(c.entities));
    OperationPtr operation = MakeOperation(4, &owner);
    auto& stroke = dynamic_cast<Weldment::StrokeCustomOperation&>(*operation);
    HostEntityList edges = AllEdges();
    edges.resize(c.entities);
    stroke.SetEntities(edges);
    stroke.SetStrokeCount(c.strokeCount);
    operation->SetRate(2.5);
    EXPECT_EQ(operation->GetCost(), 2.5 * c.counted);
    CString expected;
    FormatStrokeCostFormula(expected, 2.5 * c.counted, c.counted, 2.5);
    EXPECT_EQ(operation->GetCostText(), expected);
  }
}

// Kinds 0, 5 and 1 have nothing of their own to highlight, so showing them clears the user's
// selection unless they are told to append. Kind 9 leaves it alone even without appending.
TEST_F(PartCustomOperation, KindsWithoutEntitiesClearTheHostSelectionOnlyWhereTheirDocumentSays) {
  customoptest::HostBackedPart part(model);
  owner.part = &part;
  const struct {
    int kind;
    bool append;
    long left;  // of the one body the user selected
  } cases[] = {{0, false, 0}, {0, true, 1}, {5, false, 0}, {1, false, 0}, {1, true, 1}, {9, false, 1}};
  CComPtr<Morvhost::ISelectionManager> selection;
  model->SelectionManager(&selection);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + (c.append ? " appending" : ""));
    // Selected again for every case, because the case before may have cleared it.
    ASSERT_EQ(document->UserSelect({u"Block"}), S_OK);
    MakeOperation(c.kind, &owner)->ShowSelection(c.append);
    // Starts at a value no case expects, so a call that fails to fill it cannot pass for an empty
    // selection.
    long count = -1;
    selection->GetSelectedObjectCount(-1, &count);
    EXPECT_EQ(count, c.left);
  }
  // The part is local to this test while the owner belongs to the fixture and outlives it, so the
  // pointer is taken back before the part is destroyed.
  owner.part = nullptr;
}

// Needs no document, as the quantity is typed in: 1.5 hours are kept as 90 minutes, and 90 / 60 *
// 40 gives 60.
TEST(TimeCustomOperation, HoursAreStoredAsMinutesAndPricedPerHour) {
  CustomOperationScope scope;
  FakeOwner owner;
  OperationPtr operation = MakeOperation(5, &owner);
  auto& time = dynamic_cast<Weldment::TimeCustomOperation&>(*operation);
  time.SetTimeHours(1.5);
  operation->SetRate(40.0);
  EXPECT_EQ(time.GetTimeMinutes(), 90.0);
  EXPECT_EQ(operation->GetCost(), 60.0);
}

// The weight is the owner's, not the operation's: 3 * 2 = 6. With a null owner there is no weight
// to ask for, and the cost must be zero instead of a crash.
TEST(WeightCustomOperation, PricesTheOwnersWeightAndNothingWithoutAnOwner) {
  CustomOperationScope scope;
  FakeOwner owner;
  owner.weight = 3.0;
  OperationPtr owned = MakeOperation(1, &owner);
  OperationPtr ownerless = MakeOperation(1, nullptr);
  for (auto* operation : {owned.get(), ownerless.get()}) operation->SetRate(2.0);
  EXPECT_EQ(owned->GetCost(), 6.0);
  EXPECT_EQ(ownerless->GetCost(), 0.0);
}

// Two single parts and the three inside sub-1 make five, priced at 3 * 5 = 15; the sub-assembly
// itself is not counted. Names are kept per selected component, so there are three of them, while
// the part ids number five.
TEST_F(ComponentCustomOperation, CountsThePartsBelowTheSelectedComponentsAlsoAfterReading) {
  OperationPtr written = MakeOperation(8, &owner);
  auto& components = dynamic_cast<Weldment::ComponentCustomOperation&>(*written);
  components.SetComponents(Components({u"p-1", u"p-2", u"sub-1"}));
  written->SetRate(3.0);
  EXPECT_EQ(components.GetPartComponentCount(), 5);
  EXPECT_EQ(written->GetCost(), 15.0);
  CString expected;
  FormatComponentCostFormula(expected, 15.0, 5, 3.0);
  EXPECT_EQ(written->GetCostText(), expected);
  EXPECT_EQ(components.GetIdNames().size(), 3u);
  EXPECT_EQ(components.GetIdNames()[2].name, CString(u"sub [Default]"));

  OperationArchive archive(15);
  written->Write(archive.Writer());
  written.reset();
  OperationPtr read = MakeOperation(8, &owner);
  read->Read(archive.Reader());
  auto& reread = dynamic_cast<Weldment::ComponentCustomOperation&>(*read);
  // Reading restores the stored selection but does not visit the document, so no parts are known
  // until ResolveSelection has found the components again.
  EXPECT_EQ(reread.GetPartComponentCount(), 0);
  ASSERT_TRUE(read->ResolveSelection());
  EXPECT_EQ(reread.GetPartComponentCount(), 5);
  EXPECT_EQ(reread.GetPartComponentIds().size(), 5u);
}

// Adding extends the selection and the part count, 1 + 3 = 4, but leaves the id list at the one
// component set before. Two selected components with a single id is therefore the expected state
// here, and showing the selection highlights both.
TEST_F(ComponentCustomOperation, AddedComponentsCountWithoutIdsAndTheSelectionShowsInTheHost) {
  OperationPtr operation = MakeOperation(8, &owner);
  auto& components = dynamic_cast<Weldment::ComponentCustomOperation&>(*operation);
  components.SetComponents(Components({u"p-1"}));
  components.AddComponents(Components({u"sub-1"}));
  EXPECT_EQ(components.GetPartComponentCount(), 4);
  EXPECT_EQ(components.GetSelectedComponentCount(), 2);
  EXPECT_EQ(components.GetSelectionIds().size(), 1u);
  operation->ShowSelection(false);
  CComPtr<Morvhost::ISelectionManager> selection;
  top->SelectionManager(&selection);
  long count = 0;
  selection->GetSelectedObjectCount(-1, &count);
  EXPECT_EQ(count, 2);
}

// Suppressing p-2 in the document changes nothing in the operation until it is resolved. Resolving
// then still succeeds and drops the component from the selection, the ids and the part count
// together.
TEST_F(ComponentCustomOperation, ASuppressedComponentLeavesTheSelectionWhenResolved) {
  OperationPtr operation = MakeOperation(8, &owner);
  auto& components = dynamic_cast<Weldment::ComponentCustomOperation&>(*operation);
  components.SetComponents(Components({u"p-1", u"p-2"}));
  long status = 0;
  ASSERT_EQ(Components({u"p-2"}).front()->SetSuppression(0, &status), S_OK);
  ASSERT_TRUE(operation->ResolveSelection());
  EXPECT_EQ(components.GetSelectedComponentCount(), 1);
  EXPECT_EQ(components.GetSelectionIds().size(), 1u);
  EXPECT_EQ(components.GetPartComponentCount(), 1);
}

// Half an hour at 60 an hour is 30. Unit type 30 charges that once however many components there
// are, and type 29 charges it for each, 2 * 30 = 60. Without components both cost nothing, and the
// count in the text falls to 0 with them.
TEST_F(AssemblyOperation, TimeAtAnHourlyRateOnceOrPerComponent) {
  const struct {
    int unitType;
    int components;
    double cost;
    int textCount;
  } cases[] = {{30, 2, 30.0, 1}, {29, 2, 60.0, 2}, {29, 0, 0.0, 0}, {30, 0, 0.0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.unitType) + " with " + std::to_string(c.components));
    Weldment::AssemblyOperation operation(&owner);
    operation.SetTimeSeconds(1800.0);
    operation.SetHourlyRate(60.0, true);
    operation.SetUnitType(c.unitType);
    // A cost from before the components went must not stay in the text.
    operation.SetComponents(Components({u"p-1", u"p-2"}));
    operation.GetCost();
    // The selection is emptied only after a cost was worked out with two components, which is the
    // order that would expose a stale value.
    if (c.components == 0) operation.SetComponents({});
    EXPECT_EQ(operation.GetCost(), c.cost);
    CString expected;
    FormatAssemblyOperationCostFormula(expected, c.cost, 60.0, c.textCount, 1800.0);
    EXPECT_EQ(operation.GetCostText(), expected);
  }
}

// The rename gives the component a new persistent id, so the stored one no longer leads to it. The
// search falls back on the display name, which drops the instance number: "p [Default]" and "P
// [Default]" match when case is ignored, and the operation takes over the new id and name.
TEST_F(AssemblyOperation, ARenamedComponentIsFoundAgainByItsDisplayNameIgnoringCase) {
  Weldment::AssemblyOperation operation(&owner);
  operation.SetComponents(Components({u"p-1"}));
  // Copied by value, because resolving replaces the list this id comes from.
  const mvuPersistentID before = operation.GetSelectionIds().front();
  ASSERT_EQ(top->RenameComponent(u"p-1", u"P-9"), S_OK);
  ASSERT_TRUE(operation.ResolveSelection());
  EXPECT_EQ(operation.GetPartComponentCount(), 1);
  ASSERT_EQ(operation.GetSelectionIds().size(), 1u);
  EXPECT_NE(operation.GetSelectionIds().front(), before);
  ASSERT_EQ(operation.GetIdNames().size(), 1u);
  EXPECT_EQ(operation.GetIdNames().front().name, CString(u"P [Default]"));
  // Instances share a display name: the first one in the host's list is taken.
  ASSERT_EQ(top->RenameComponent(u"P-9", u"other-9"), S_OK);
  ASSERT_TRUE(operation.ResolveSelection());
  EXPECT_EQ(operation.GetPartComponentCount(), 1);
  ASSERT_EQ(operation.GetIdNames().size(), 1u);
  EXPECT_EQ(operation.GetIdNames().front().name, CString(u"p [Default]"));
  // After the second rename no component but p-2 still bears the old display name in the top
  // assembly. Looking the stored id up in the host proves that this instance was taken, which the
  // shared name alone could not show.
  CComPtr<IUnknown> found;
  wrapper->GetObjectByPersistentID(found, operation.GetSelectionIds().front());
  CComPtr<Morvhost::IComponent> second = Components({u"p-2"}).front();
  EXPECT_EQ(found.p, CComPtr<IUnknown>(second.p).p);
}

// The fixed cost and the override are kept apart: the override of 20 wins while it is set, and a
// negative value removes it and brings back 12. The last check is made on the operation read from
// the archive, so both amounts must have been stored.
TEST(CostCustomOperation, TheTextShowsTheCostThatIsCharged) {
  Weldment::CostCustomOperation operation(12.0, u"Inspection", 4);
  CString twelve, twenty;
  Weldment::FormatPartCostFormula(twelve, 12.0, 12.0);
  FormatCurrency(twenty, 20.0);
  EXPECT_EQ(operation.GetCostText(), twelve);
  operation.SetCostOverride(20.0);
  EXPECT_EQ(operation.GetCost(), 20.0);
  EXPECT_EQ(operation.GetCostText(), twenty);
  operation.SetText(u"Final inspection");
  EXPECT_EQ(operation.GetDisplayText(), CString(u"Final inspection"));

  OperationArchive archive(15);
  operation.Write(archive.Writer());
  // Built with values unlike those written, so the id, cost and text checked next can only come
  // from the archive.
  Weldment::CostCustomOperation read(0.0, u"", 0);
  read.Read(archive.Reader());
  EXPECT_EQ(read.GetId(), 4);
  EXPECT_EQ(read.GetCost(), 20.0);
  EXPECT_EQ(read.GetDisplayText(), CString(u"Final inspection"));
  read.SetCostOverride(-1.0);
  EXPECT_EQ(read.GetCost(), 12.0);
}

namespace {

// The block's part as the new-operation page sees it: every face selected, the host asked through the
// block's wrapper, and each persistent id the host is asked for counted.
class IdCountingPart : public pagetest::PageTestPart {
 public:
  // Keeps only a reference to the wrapper, which must outlive this part.
  explicit IdCountingPart(HostBackedModel& host) : m_host(host) {}
  // Counts and then forwards, so the caller gets the host's real id. Looking an object up by its
  // id is forwarded without being counted.
  void GetPersistentID(mvuPersistentID& id, IUnknown* object) override {
    ++idReads;
    m_host.GetPersistentID(id, object);
  }
  void GetObjectByPersistentID(CComPtr<IUnknown>& object, const mvuPersistentID& id) override {
    m_host.GetObjectByPersistentID(object, id);
  }
  // Both measuring calls go on to the wrapper, so its `measures` counter also covers operations
  // priced through this part.
  double MeasureEntities(const std::list<CComPtr<IDispatch>>& entities) override {
    return m_host.MeasureEntities(entities);
  }
  double MeasureEntitiesSecondary(const std::vector<CComPtr<IDispatch>>& entities) override {
    return m_host.MeasureEntitiesSecondary(entities);
  }

  int idReads = 0;

 private:
  HostBackedModel& m_host;
};

// The face option of the page with its own controls, over a body of the counting part.
struct FaceOptionWorld {
  // The body points at the part inside this same object, and the option at the body and the
  // controls. A copied or moved world would still point into the old one, so it is built in place
  // and used there.
  explicit FaceOptionWorld(HostBackedModel& host, HostEntityList faces) : part(host) {
    part.selection = std::move(faces);
    body.model = &part;
  }
  IdCountingPart part;
  pagetest::PageTestBody body;
  pagetest::FakeControl summary{pagetest::FakeControl::Kind::Label, 1};
  pagetest::FakeControl radioA{pagetest::FakeControl::Kind::Radio, 2};
  pagetest::FakeControl radioB{pagetest::FakeControl::Kind::Radio, 3};
  pagetest::FakeControl box{pagetest::FakeControl::Kind::Selection, 4};
  pagetest::FakeControl button{pagetest::FakeControl::Kind::Button, 5};
  // Declared last because its initialiser takes the addresses of the body and the controls above;
  // it is also the first to be destroyed.
  Weldment::FaceNewOp<Weldment::BodyInterface> option{nullptr, &body, &summary, &radioA, &radioB, &box, &button};
};

}  // namespace

TEST_F(FaceCustomOperation, ThePagesPreviewAsksNoIdsAndAKeptOperationTakesEveryFacesIdWhenGiven) {
  pagetest::PageEnvironment environment;
  const HostEntityList faces = AllFaces();
  Weldment::PersistentIdList expected;
  // Asked of the host directly and not through the counting part, so gathering the expected ids
  // leaves `idReads` at zero.
  for (const CComPtr<IUnknown>& face : faces) expected.push_back(::GetPersistentID(model, face));
  FaceOptionWorld world(*wrapper, faces);

  for (int keystroke = 0; keystroke < 3; ++keystroke) world.option.UpdateSummary(2.5, 10.0, 2, 4);
  EXPECT_EQ(world.part.idReads, 0);
  EXPECT_EQ(wrapper->measures, 3);  // still priced at every keystroke
  EXPECT_EQ(Weldment::CountLiveCustomOperations(), 0);

  // The operation the page keeps asks at once, as before: the faces are known to be live then.
  OperationPtr kept = MakeOperation(2, &world.body);
  world.option.ApplyToOperation(kept.get());
  // One request for each of the six faces.
  EXPECT_EQ(world.part.idReads, 6);
  EXPECT_EQ(dynamic_cast<Weldment::FaceCustomOperation&>(*kept).GetSelectionIds(), expected);
  OperationArchive archive(15);
  kept->Write(archive.Writer());
  OperationPtr read = MakeOperation(2, &world.body);
  read->Read(archive.Reader());
  EXPECT_EQ(dynamic_cast<Weldment::FaceCustomOperation&>(*read).GetSelectionIds(), expected);
  // Writing used the ids already held, and reading took them from the archive, so the count has
  // not moved since the operation was given its faces.
  EXPECT_EQ(world.part.idReads, 6);
}

// An operation told it is a preview still gives every reader the ids it would have had.
TEST_F(FaceCustomOperation, DeferredIdsAreTheSameForEveryReader) {
  const HostEntityList faces = AllFaces();
  Weldment::PersistentIdList expected;
  for (const CComPtr<IUnknown>& face : faces) expected.push_back(::GetPersistentID(model, face));
  FaceOptionWorld world(*wrapper, faces);
  using Reader = std::function<Weldment::PersistentIdList(Weldment::FaceCustomOperation&)>;
  // Each entry is a way in which the deferred ids may first be needed. The lambdas capture `world`
  // and `faces` by reference, so both must outlive this list.
  const std::vector<std::pair<const char*, Reader>> readers = {
      {"asked", [](auto& op) { return op.GetSelectionIds(); }},
      {"written and read back",
       [&](auto& op) {
         OperationArchive archive(15);
         op.Write(archive.Writer());
         OperationPtr read = MakeOperation(2, &world.body);
         read->Read(archive.Reader());
         return dynamic_cast<Weldment::FaceCustomOperation&>(*read).GetSelectionIds();
       }},
      {"copied",
       [&](auto& op) {
         // The ids are read from the copy, not from the preview. With six requests in all, the
         // faces are asked for once and not again for the copy.
         OperationPtr copy(
             Weldment::CustomOperationFactory::Instance().Clone(Weldment::CustomOperationSelectionEnum::Face, &op, &world.body));
         return dynamic_cast<Weldment::FaceCustomOperation&>(*copy).GetSelectionIds();
       }},
      {"resolved",
       [](auto& op) {
         // Resolving finds the faces through their ids, so the deferred ids have to be fetched
         // before the search begins.
         EXPECT_TRUE(op.ResolveSelection());
         EXPECT_EQ(op.GetEntityCount(), 6);
         return op.GetSelectionIds();
       }},
      {"after more faces appended",
       [&](auto& op) {
         // Eight entities but still six ids: the two appended faces add none, and the ids pending
         // for the first six must not be lost or mixed with them.
         op.AppendEntities(HostEntityList(faces.begin(), faces.begin() + 2));
         EXPECT_EQ(op.GetEntityCount(), 8);
         return op.GetSelectionIds();
       }},
  };
  for (const auto& [name, reader] : readers) {
    SCOPED_TRACE(name);
    world.part.idReads = 0;
    OperationPtr preview = MakeOperation(2, &world.body);
    auto& face = dynamic_cast<Weldment::FaceCustomOperation&>(*preview);
    // Comes before the faces are given, because an operation not told to defer asks for the ids as
    // it takes its entities.
    face.DeferSelectionIds();
    face.CopyEntities(faces);
    face.SetRate(1.0);
    EXPECT_GT(face.GetCost(), 0.0);
    // Pricing alone must not trigger the requests; the six counted below therefore belong to the
    // reader.
    EXPECT_EQ(world.part.idReads, 0);
    EXPECT_EQ(reader(face), expected);
    EXPECT_EQ(world.part.idReads, 6);
  }
}

}  // namespace customopkindstest
