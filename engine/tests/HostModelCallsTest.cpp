/*
 * Runs the host call helpers against a simulated host, whose documents are described by a builder
 * and opened through the shared fixture. The tests follow references from host objects to
 * persistent ids and back, then bodies, features, configurations, materials, properties,
 * measurements and components. Small COM fakes take over where a test must control the answers or
 * see what the helper passed on. Many cases fill the output beforehand, because some helpers
 * append, some replace, and some leave the caller's value alone when they find nothing.
 */
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "HostModelCalls.h"
#include "HostModelTestFixture.h"
#include "host/DocumentFile.h"
#include "host/HostObject.h"
#include "mvuEventSuppressor.h"

using namespace Morvhost;
using enginetest::HostModelTest;

namespace {

// The blocks are 0.1 apart in x, so they neither touch nor overlap. Boss is the first feature and
// has tree id 1, which later tests use directly.
host::TestModelBuilder TwoBlocks() {
  host::TestModelBuilder b;
  b.Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Feature("Boss", "Extrusion").FeatureFaces({1, 2});
  b.Block("Other", {0.2, 0, 0}, {0.3, 0.06, 0.02});
  return b;
}

}  // namespace

using GetPersistentID_ = HostModelTest;

// The plain and the variant call must give the same id, and the id must lead back to the same
// object, for a body as well as for a feature.
TEST_F(GetPersistentID_, RoundTripsBodiesAndFeatures) {
  Open(TwoBlocks().Part());
  CComPtr<IBody> block = Body(u"Block");
  CComPtr<IFeature> boss = Feature(1);
  ASSERT_TRUE(block && boss);
  for (IUnknown* object : {static_cast<IUnknown*>(block.p), static_cast<IUnknown*>(boss.p)}) {
    const mvuPersistentID id = GetPersistentID(model, object);
    ASSERT_GT(id.GetLength(), 0);
    EXPECT_EQ(id, GetPersistentIDVariant(model, object));
    CComPtr<IUnknown> found = GetObjectByPersistentID(id, model);
    long same = 0;
    // Identity is the host's to decide: two different interface pointers can stand for one entity,
    // so comparing pointers would be too strict.
    app->IsSame(found, object, &same);
    EXPECT_EQ(same, 1);
  }
}

// Missing input is answered with an empty id or a null object instead of a failure, so callers can
// chain the two calls and test only the end.
TEST_F(GetPersistentID_, MissingPiecesGiveEmptyAndNull) {
  Open(TwoBlocks().Part());
  CComPtr<IBody> block = Body(u"Block");
  EXPECT_EQ(GetPersistentID(model, nullptr).GetLength(), 0);
  EXPECT_EQ(GetPersistentID(nullptr, block).GetLength(), 0);
  EXPECT_FALSE(GetObjectByPersistentID(mvuPersistentID(), model));
  EXPECT_FALSE(GetObjectByPersistentID(GetPersistentID(model, block), nullptr));
}

using CallReconnecting_ = HostModelTest;

// A host may cut off entity pointers that a caller still holds. The helper then fetches the object
// by its id and repeats the call, once only, so a lasting fault can't loop.
TEST_F(CallReconnecting_, RepeatsOnceAfterFetchingTheObjectAgain) {
  Open(TwoBlocks().Part());
  CComPtr<IBody> block = Body(u"Block");
  const mvuPersistentID id = GetPersistentID(model, block);
  document->DisconnectEntities();
  int calls = 0;
  auto getName = [&](IBody* b) {
    ++calls;
    CComBSTR name;
    return b->GetName(&name);
  };
  EXPECT_EQ(CallReconnecting(model.p, id, block, getName), S_OK);
  // The first call hit the disconnected pointer, the second the one fetched through the id.
  EXPECT_EQ(calls, 2);

  // Fetched again but failing again: the failure is answered after the one repeat.
  document->DisconnectEntities();
  calls = 0;
  // This callback fails whatever body it is given, so fetching succeeds but the repeat doesn't
  // help.
  EXPECT_EQ(CallReconnecting(model.p, id, block, [&](IBody*) { return ++calls, RPC_E_DISCONNECTED; }),
            RPC_E_DISCONNECTED);
  EXPECT_EQ(calls, 2);
  // An id that resolves to nothing gives the first failure without a repeat.
  document->DisconnectEntities();
  calls = 0;
  EXPECT_EQ(CallReconnecting(model.p, mvuPersistentID(), block, getName), RPC_E_DISCONNECTED);
  EXPECT_EQ(calls, 1);
}

using GetHostFeatureById_ = HostModelTest;

// In a part the feature is handed out even with an error code; in an assembly it must also be
// usable, and otherwise the caller's reference is left as it was.
TEST_F(GetHostFeatureById_, PartsAnswerDirectlyAssembliesOnlyWithUsableFeatures) {
  host::TestModelBuilder b = TwoBlocks();
  b.Feature("Mates", "MateGroup").FeatureProperty("frozen", "1").SubFeature("Coincident1", "MateCoincident");
  b.Feature("Broken", "Extrusion").FeatureProperty("errorCode", "3");
  // Taken right after Broken is added, since the id depends on how many features and sub-features
  // came before it.
  const long broken = b.LastTreeId();
  Open(b.Part());
  CComPtr<IFeature> feature;
  GetHostFeatureById(model, broken, feature);  // not usable, still given in a part
  CComBSTR name;
  ASSERT_TRUE(feature);
  feature->GetName(&name);
  EXPECT_EQ(CString(name.m_str), u"Broken");

  ModelDescription assembly = b.Part();
  // The same features are opened again with only the document type changed, so any difference in
  // the answers comes from the type.
  assembly.type = mrvDocASSEMBLY;
  Open(assembly);
  struct Case {
    long id;
    const char16_t* expected;  // null: the caller's reference stays
  } cases[] = {{1, u"Boss"}, {broken, nullptr}, {999, nullptr}};
  for (const Case& c : cases) {
    CComPtr<IFeature> kept = Feature(1);
    // The answer starts with a valid feature, so a helper that cleared it on failure would be
    // caught.
    CComPtr<IFeature> answer = kept;
    GetHostFeatureById(model, c.id, answer);
    CComBSTR answerName;
    answer->GetName(&answerName);
    EXPECT_EQ(CString(answerName.m_str), c.expected ? c.expected : u"Boss") << c.id;
    if (!c.expected) {
      // The name alone can't tell a kept reference from a fresh one to Boss, so the pointer is
      // compared too.
      EXPECT_EQ(answer.p, kept.p) << c.id;
    }
  }
}

using GetBodyNamesOfEntities_ = HostModelTest;

// Two faces of Block give its name twice, because the result has one entry for each face or body.
// The feature belongs to neither kind and adds nothing.
TEST_F(GetBodyNamesOfEntities_, AppendsOneNamePerFaceOrBodyWithoutMerging) {
  Open(TwoBlocks().Part());
  CComPtr<IBody> block = Body(u"Block"), other = Body(u"Other");
  std::vector<CComPtr<IFace2>> faces;
  GetBodyFaces(block, faces);
  ASSERT_GE(faces.size(), 2u);
  HostObjectList entities{CComPtr<IDispatch>(faces[0].p), CComPtr<IDispatch>(faces[1].p),
                          CComPtr<IDispatch>(other.p), CComPtr<IDispatch>(Feature(1).p)};
  std::vector<CString> names{u"kept"};
  GetBodyNamesOfEntities(entities, names);
  EXPECT_EQ(names, (std::vector<CString>{u"kept", u"Block", u"Block", u"Other"}));
}

using EnumeratePartBodies_ = HostModelTest;

TEST_F(EnumeratePartBodies_, AppendsInHostOrder) {
  Open(TwoBlocks().Part());
  // Other is already in the list and is appended again: the helper neither clears the list nor
  // drops duplicates.
  std::vector<CComPtr<IBody>> bodies{Body(u"Other")};
  EnumeratePartBodies(model, -1, 0, bodies);
  std::vector<CString> names;
  for (auto& body : bodies) {
    CComBSTR text;
    body->GetName(&text);
    names.emplace_back(text.m_str);
  }
  EXPECT_EQ(names, (std::vector<CString>{u"Other", u"Block", u"Other"}));
}

using GetHostBodyKind_ = HostModelTest;

// Kind 1 is sheet metal, 2 a structural member, 3 any other body shown here, and 0 stands for no
// body.
TEST_F(GetHostBodyKind_, MapsTheHostRoles) {
  host::TestModelBuilder b;
  b.Block("Sheet", {0, 0, 0}, {0.1, 0.1, 0.002}).SheetMetal(0.002, 0.001, 0.1, 0.1);
  b.Member("Tube", "square.prof", {0, 0, 0}, {1, 0, 0}, 1.0, 0.04, 0.04, 0.003);
  b.Block("Plain", {0, 0, 0}, {0.1, 0.1, 0.1});
  b.Block("Member4", {0, 0, 0}, {0.1, 0.1, 0.1}).MemberType(4);
  b.Block("Bead", {0, 0, 0}, {0.1, 0.1, 0.1}).MemberType(5);
  Open(b.Part());
  EXPECT_EQ(GetHostBodyKind(nullptr), 0);
  EXPECT_EQ(GetHostBodyKind(Body(u"Sheet")), 1);
  EXPECT_EQ(GetHostBodyKind(Body(u"Tube")), 2);
  EXPECT_EQ(GetHostBodyKind(Body(u"Plain")), 3);
  EXPECT_EQ(GetHostBodyKind(Body(u"Member4")), 2);
  // Member type 5 is reported by the type code but doesn't make the body a member, while type 4
  // above does.
  EXPECT_EQ(GetHostBodyKind(Body(u"Bead")), 3);
  EXPECT_EQ(GetBodyMemberTypeCode(Body(u"Bead")), 5);
  EXPECT_EQ(GetBodyMemberTypeCode(nullptr), 0);
  EXPECT_EQ(GetBodyVolume(nullptr), 0.0);
  // A cube with an edge of 0.1 has a volume of 0.001.
  EXPECT_NEAR(GetBodyVolume(Body(u"Plain")), 0.001, 1e-12);
}

using BodiesOverlap_ = HostModelTest;

// Equal bounding boxes settle the answer before any Boolean is run. Twin shows this: its Boolean
// would yield nothing, so a true answer can come only from the boxes. Crossing shares half of
// Block and needs the real intersection.
TEST_F(BodiesOverlap_, SameBoxesNeedNoBooleanOthersIntersect) {
  host::TestModelBuilder b = TwoBlocks();
  b.Block("Crossing", {0.05, 0, 0}, {0.15, 0.06, 0.02});
  b.Block("Twin", {0, 0, 0}, {0.1, 0.06, 0.02}).BooleanFault(3);  // a Boolean on it would give nothing
  Open(b.Part());
  EXPECT_TRUE(BodiesOverlap(Body(u"Block"), Body(u"Twin")));
  EXPECT_TRUE(BodiesOverlap(Body(u"Block"), Body(u"Crossing")));
  EXPECT_FALSE(BodiesOverlap(Body(u"Block"), Body(u"Other")));
  EXPECT_FALSE(BodiesOverlap(Body(u"Block"), nullptr));
}

using GetTessellationBox_ = HostModelTest;

TEST_F(GetTessellationBox_, CoversTheTrianglesAndStaysEmptyWithoutFaces) {
  Open(TwoBlocks().Part());
  mvuVec3d low, high;
  GetTessellationBox(Body(u"Block"), low, high);
  EXPECT_NEAR(low.X(), 0, 1e-6);
  EXPECT_NEAR(high.X(), 0.1, 1e-6);
  EXPECT_NEAR(high.Y(), 0.06, 1e-6);
  EXPECT_NEAR(high.Z(), 0.02, 1e-6);

  CComPtr<IModeller> modeller;
  app->GetModeller(&modeller);
  const double box[6] = {0, 0, 0, 1, 1, 1};
  CComPtr<IBody> faceless;
  // The body is made from its measures alone and so has a box but no faces to run through.
  modeller->CreateBodyFromMeasures(1.0, 6.0, box, &faceless);
  GetTessellationBox(faceless, low, high);
  const double max = std::numeric_limits<double>::max();
  // Without triangles the box stays inverted, with low at the largest double and high at its
  // negative, so the first point added would set both. Callers must expect low above high for such
  // a body.
  EXPECT_EQ(low.X(), max);
  EXPECT_EQ(low.Z(), max);
  EXPECT_EQ(high.Y(), -max);
}

using CreateHostBoxBody_ = HostModelTest;

// One side below the limit is enough to refuse the body: 5e-7 in x fails although y and z are
// large. The output then stays null.
TEST_F(CreateHostBoxBody_, MakesNothingBelowTheSmallestSize) {
  struct Case {
    double x2;
    bool made;
  } cases[] = {{0.1, true}, {0.0000005, false}, {0.0, false}};
  for (const Case& c : cases) {
    CComPtr<IBody> body;
    CreateHostBoxBody(app, 0, c.x2, 0, 0.2, 0, 0.3, body);
    EXPECT_EQ(body != nullptr, c.made) << c.x2;
    if (body && c.x2 > 0) {
      // 0.1 by 0.2 by 0.3 gives 0.006.
      EXPECT_NEAR(GetBodyVolume(body), 0.1 * 0.2 * 0.3, 1e-12);
    }
  }
  CComPtr<IBody> none;
  CreateHostBoxBody(nullptr, 0, 1, 0, 1, 0, 1, none);
  EXPECT_FALSE(none);
  // The parameters form one flat list in argument order: the first three coordinates, the next
  // three, then the two numbers.
  EXPECT_EQ(BuildCylinderBodyParameters({1, 2, 3}, {0, 0, 1}, 0.5, 2.0),
            (std::vector<double>{1, 2, 3, 0, 0, 1, 0.5, 2.0}));
}

using IsFeatureUsable_ = HostModelTest;

// A feature can be ruled out by its own state or by that of a parent. Ids count sub-features as
// well, so Mate is 6 below Mates and Inner is 8 below Folder.
TEST_F(IsFeatureUsable_, ChecksTheFeatureAndItsParents) {
  host::TestModelBuilder b = TwoBlocks();                                                          // 1 Boss
  b.Feature("Frozen", "Extrusion").FeatureProperty("frozen", "1");                               // 2
  b.Feature("Rolled", "Extrusion").FeatureProperty("rolledBack", "1");                           // 3
  b.Feature("Failed", "Extrusion").FeatureProperty("errorCode", "2");                            // 4
  b.Feature("Mates", "MateGroup").FeatureProperty("frozen", "1").SubFeature("Mate", "MateCoincident");  // 5, 6
  b.Feature("Folder", "Extrusion").FeatureProperty("frozen", "1").SubFeature("Inner", "Sketch");  // 7, 8
  Open(b.Part());
  struct Case {
    long id;
    // When set, a frozen mate group above the feature is overlooked: Mate passes with it and fails
    // without it. Folder is no mate group, so Inner fails even with it set.
    bool skipMateGroups;
    bool usable;
  } cases[] = {{1, false, true}, {2, false, false}, {3, false, false}, {4, false, false},
               {6, true, true},  {6, false, false}, {8, true, false}};
  for (const Case& c : cases) EXPECT_EQ(IsFeatureUsable(Feature(c.id), c.skipMateGroups), c.usable) << c.id;
  // No feature at all counts as usable, so callers must test for null themselves if it matters.
  EXPECT_TRUE(IsFeatureUsable(nullptr, false));
}

using FindFlatPatternFeature_ = HostModelTest;

// Both flat patterns belong to Block, and the first in the tree is the one returned.
TEST_F(FindFlatPatternFeature_, GivesTheFirstOfTheBody) {
  host::TestModelBuilder b = TwoBlocks();
  b.Feature("Flat-Pattern1", "FlatPattern", {"Block"}).Feature("Flat-Pattern2", "FlatPattern", {"Block"});
  Open(b.Part());
  CComPtr<IFeature> flat = FindFlatPatternFeature(Body(u"Block"));
  ASSERT_TRUE(flat);
  CComBSTR name;
  flat->GetName(&name);
  EXPECT_EQ(CString(name.m_str), u"Flat-Pattern1");
  EXPECT_FALSE(FindFlatPatternFeature(Body(u"Other")));
  EXPECT_FALSE(FindFlatPatternFeature(nullptr));
}

using GetOtherConfigurationNames_ = HostModelTest;

TEST_F(GetOtherConfigurationNames_, LeaveOutTheActiveOne) {
  ModelDescription d = TwoBlocks().Part("Default");
  // The name "default" differs from the active "Default" only in case. It must stay in the result,
  // so names are compared with regard to case.
  for (auto [name, id] : {std::pair{u"Long", 7L}, std::pair{u"default", 9L}}) {
    ModelConfiguration c = d.configurations.front();
    c.name = name;
    c.id = id;
    d.configurations.push_back(c);
  }
  Open(d);
  // This helper replaces the list, unlike the appending ones above, so the stale entry must
  // vanish.
  std::vector<CString> names{u"stale"};
  GetOtherConfigurationNames(model, names);
  EXPECT_EQ(names, (std::vector<CString>{u"Long", u"default"}));

  std::set<long> ids;
  GetConfigurationIds(model, ids);
  EXPECT_EQ(ids, (std::set<long>{1, 7, 9}));
  // An unknown name leaves the caller's id untouched, and -5 is a value no configuration here has.
  long id = -5;
  GetConfigurationId(model, u"Nowhere", id);
  EXPECT_EQ(id, -5);
  GetConfigurationId(model, u"Long", id);
  EXPECT_EQ(id, 7);
  // An empty name stands for the active configuration, whose id is 1.
  GetConfigurationId(model, CString(), id);
  EXPECT_EQ(id, 1);

  Open(TwoBlocks().Part("Only"));
  // The names of the previous document are still in the list and must be gone although there is
  // nothing to put in their place.
  GetOtherConfigurationNames(model, names);
  EXPECT_TRUE(names.empty());
}

namespace {

// A component of a fake assembly: its model and referenced configuration, or its children.
class FakeComponent final : public HostObject<IComponent> {
 public:
  // A leaf has a model and no children. A component with a null model plays one whose document is
  // not available.
  FakeComponent(IModelDocument* model, CString configuration, std::vector<CComPtr<IComponent>> children = {})
      : HostObject(nullptr, "", "FakeComponent"), m_model(model), m_configuration(std::move(configuration)),
        m_children(std::move(children)) {}
  static CComPtr<IComponent> Make(IModelDocument* model, CString configuration = {},
                                  std::vector<CComPtr<IComponent>> children = {}) {
    CComPtr<IComponent> made;
    // Attach takes over the reference the new object starts with; plain assignment would add a
    // second one and leak the object.
    made.Attach(new FakeComponent(model, std::move(configuration), std::move(children)));
    return made;
  }
  HRESULT GetName(BSTR* name) override { return (*name = SysAllocString(u"")), S_OK; }
  HRESULT GetPathName(BSTR* path) override { return (*path = SysAllocString(u"")), S_OK; }
  HRESULT GetReferencedConfiguration(BSTR* configuration) override {
    *configuration = SysAllocString(m_configuration.GetString());
    return S_OK;
  }
  HRESULT GetSuppression(short* state) override { return (*state = 2), S_OK; }
  HRESULT SetSuppression(short, long*) override { return E_NOTIMPL; }
  HRESULT GetChildrenCount(long* count) override { return (*count = static_cast<long>(m_children.size())), S_OK; }
  HRESULT GetChildren(VARIANT* children) override {
    VariantInit(children);
    // Without children the variant stays empty, so a caller has to check its type before it reads
    // an array.
    if (m_children.empty()) return S_OK;
    SAFEARRAY* array = SafeArrayCreateVector(VT_DISPATCH, 0, static_cast<ULONG>(m_children.size()));
    for (LONG i = 0; i < static_cast<LONG>(m_children.size()); ++i)
      SafeArrayPutElement(array, &i, static_cast<IDispatch*>(m_children[static_cast<size_t>(i)].p));
    // The array holds references of its own, because SafeArrayPutElement adds one for each object.
    // The caller releases them all by clearing the variant.
    children->vt = VT_ARRAY | VT_DISPATCH;
    children->parray = array;
    return S_OK;
  }
  HRESULT GetParent(IComponent** parent) override { return (*parent = nullptr), S_FALSE; }
  HRESULT GetModelDoc(IModelDocument** doc) override {
    *doc = m_model;
    // A COM out parameter carries a reference that the caller will release, so one must be added
    // for the raw copy.
    if (m_model) m_model->AddRef();
    return m_model ? S_OK : S_FALSE;
  }
  HRESULT GetTransform(VARIANT*) override { return E_NOTIMPL; }
  HRESULT Select(VARIANT_BOOL, ISelectionData*, long, VARIANT_BOOL*) override { return E_NOTIMPL; }

 private:
  CComPtr<IModelDocument> m_model;
  CString m_configuration;
  std::vector<CComPtr<IComponent>> m_children;
};

// A measure object with fixed readings.
class FakeMeasure final : public HostObject<IMeasure> {
 public:
  explicit FakeMeasure(double reading) : HostObject(nullptr, "", "FakeMeasure"), m_reading(reading) {}
  HRESULT Calculate(VARIANT entities, VARIANT_BOOL* success) override {
    // Records how many entities arrived, or -1 when the argument was no array of objects.
    m_count = entities.vt == (VT_ARRAY | VT_DISPATCH) ? static_cast<long>(entities.parray->rgsabound[0].cElements) : -1;
    *success = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT GetLength(double* v) override { return (*v = m_reading), (m_last = "length"), S_OK; }
  HRESULT GetTotalLength(double* v) override { return (*v = m_reading), (m_last = "total length"), S_OK; }
  HRESULT GetArea(double* v) override { return (*v = m_reading), (m_last = "area"), S_OK; }
  HRESULT GetTotalArea(double* v) override { return (*v = m_reading), (m_last = "total area"), S_OK; }
  HRESULT GetValue(double* v) override { return (*v = m_reading), (m_last = "value"), S_OK; }
  // The starting value of -2 means Calculate was never called.
  long m_count = -2;
  // Names the reading asked for last, which is how a test sees whether the single or the total one
  // was picked.
  std::string m_last;

 private:
  double m_reading;
};

// A measure that keeps a copy of what it was given, as a host may, and reads no value.
class KeepingMeasure final : public HostObject<IMeasure> {
 public:
  KeepingMeasure() : HostObject(nullptr, "", "KeepingMeasure") {}
  HRESULT Calculate(VARIANT entities, VARIANT_BOOL* success) override {
    *success = VARIANT_FALSE;
    // VariantCopy duplicates the array and adds a reference to each object in it, as a host that
    // keeps the argument would.
    return VariantCopy(&kept, &entities);
  }
  HRESULT GetLength(double*) override { return E_NOTIMPL; }
  HRESULT GetTotalLength(double*) override { return E_NOTIMPL; }
  HRESULT GetArea(double*) override { return E_NOTIMPL; }
  HRESULT GetTotalArea(double*) override { return E_NOTIMPL; }
  HRESULT GetValue(double*) override { return E_NOTIMPL; }
  // Releases its copied references when cleared or destroyed.
  CComVariant kept;
};

ModelProperty Property(const char16_t* name, const char16_t* value) { return ModelProperty{name, value}; }

}  // namespace

using GetCustomPropertyNumber_ = HostModelTest;

// All names are tried in the configuration's set before any is tried file-wide. Hence Missing,
// Cost, Weight gives 12.5 from the configuration, although Cost comes earlier and exists
// file-wide.
TEST_F(GetCustomPropertyNumber_, ConfigurationSetFirstThenFileWide) {
  ModelDescription d = TwoBlocks().Part("Default");
  d.configurations.front().properties = {Property(u"Weight", u"12,5"), Property(u"Plain", u"3.25")};
  d.properties = {Property(u"Weight", u"99"), Property(u"Cost", u"7,75"), Property(u"Text", u"abc")};
  Open(d);
  CComPtr<IComponent> component = FakeComponent::Make(model, u"Default");
  struct Case {
    std::vector<CString> names;
    double expected;
  } cases[] = {
      {{u"Weight"}, 12.5},            // decimal comma, and the configuration's set wins
      {{u"Missing", u"Plain"}, 3.25},
      {{u"Cost"}, 7.75},              // only file-wide
      {{u"Missing", u"Cost", u"Weight"}, 12.5},  // the configuration's set is asked first for every name
      {{u"Text"}, 0.0},
      {{u"Missing"}, -1.0},
      {{}, -1.0},
  };
  for (const Case& c : cases) {
    // Starts at a value no case expects, so a result that was never written would show. A property
    // with unreadable text gives 0, a property not found gives -1.
    double value = 42;
    GetCustomPropertyNumber(component, c.names, value);
    EXPECT_DOUBLE_EQ(value, c.expected) << (c.names.empty() ? std::string() : c.names.front().ToUtf8());
  }
  double value = 42;
  GetCustomPropertyNumber(nullptr, {u"Weight"}, value);
  EXPECT_EQ(value, -1.0);
}

using CollectLeafComponents_ = HostModelTest;

// The walk goes depth first in child order, giving a, b, c. Root and sub are assemblies and are
// only passed through; orphan has no model and is left out. The three leaves share one part
// document and still count separately.
TEST_F(CollectLeafComponents_, AssembliesGiveTheirLeavesNotThemselves) {
  Open(TwoBlocks().Part());
  ModelDescription assemblyDescription = TwoBlocks().Part();
  assemblyDescription.type = mrvDocASSEMBLY;
  CComPtr<Morvhost::HostDocument> assembly = app->AddDocument(assemblyDescription);
  IModelDocument* assemblyModel = assembly.p;
  CComPtr<IComponent> a = FakeComponent::Make(model), b = FakeComponent::Make(model),
                      c = FakeComponent::Make(model), orphan = FakeComponent::Make(nullptr);
  CComPtr<IComponent> sub = FakeComponent::Make(assemblyModel, {}, {b, c});
  CComPtr<IComponent> root = FakeComponent::Make(assemblyModel, {}, {a, orphan, sub});
  std::vector<CComPtr<IComponent>> leaves;
  CollectLeafComponents(root, leaves);
  ASSERT_EQ(leaves.size(), 3u);
  EXPECT_EQ(leaves[0].p, a.p);
  EXPECT_EQ(leaves[1].p, b.p);
  EXPECT_EQ(leaves[2].p, c.p);
}

using ApplyHostMaterial_ = HostModelTest;

// The flag after the material name decides whether the part's material is written along with the
// body's.
TEST_F(ApplyHostMaterial_, WritesBodyAndPartMaterialWithNotificationsHeldBack) {
  Open(TwoBlocks().Part("Default", "Steel"));
  mvuEventSuppressor suppressor;
  CComPtr<IBody> block = Body(u"Block");
  ApplyHostMaterial(model, block, u"Library", u"Brass", true, &suppressor);
  CString name, database;
  GetActiveMaterial(model, name, database);
  EXPECT_EQ(name, u"Brass");
  EXPECT_EQ(database, u"Library");
  CComBSTR bodyDatabase, bodyName;
  block->GetMaterialPropertyName(u"Default", &bodyDatabase, &bodyName);
  EXPECT_EQ(CString(bodyName.m_str), u"Brass");
  // All four notifications must be live again after the call, or later changes by the user would
  // go unheard.
  for (int number : {30, 34, 58, 65}) EXPECT_FALSE(suppressor.IsSuppressed(number)) << number;

  ApplyHostMaterial(model, Body(u"Other"), u"Library", u"Copper", false, &suppressor);
  GetActiveMaterial(model, name, database);
  // Copper went to the body Other only, so the part still reports Brass.
  EXPECT_EQ(name, u"Brass");
}

using HostEditGuard_ = ::testing::Test;

TEST_F(HostEditGuard_, ResumesOnEveryPathButKeepsWhatWasHeldBefore) {
  mvuEventSuppressor suppressor;
  suppressor.Register(58);
  // Notification 58 is already held back before the guard starts, so the guard must not release it
  // at its end.
  suppressor.Suppress(58);
  try {
    HostEditGuard guard(&suppressor);
    for (int number : {30, 34, 58, 65}) EXPECT_TRUE(suppressor.IsSuppressed(number)) << number;
    // Leaves the block by an exception, so the guard's destructor has to do the resuming.
    throw std::runtime_error("host call failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_FALSE(suppressor.IsSuppressed(30));
  EXPECT_FALSE(suppressor.IsSuppressed(34));
  EXPECT_FALSE(suppressor.IsSuppressed(65));
  EXPECT_TRUE(suppressor.IsSuppressed(58));
  // Without a suppressor the guard does nothing, both here and when it is destroyed at the end of
  // the test.
  HostEditGuard none(nullptr);
}

using GetMaterialIdentifier_ = HostModelTest;

// Database and material are joined with a bar between them. The result is written only when the
// joined text holds a second bar, as with Lib|Metals|Steel; otherwise the caller's text stays.
TEST_F(GetMaterialIdentifier_, TakesTheTextAfterTheLastBar) {
  struct Case {
    const char* database;
    const char* material;
    const char16_t* expected;
  } cases[] = {{"Lib|Metals", "Steel", u"Steel"},  // "Lib|Metals|Steel"
               {"Lib", "Steel", u"kept"},          // a single bar
               {"", "Steel", u"kept"},             // begins with a bar
               {"", "", u"kept"}};
  for (const Case& c : cases) {
    ModelDescription d = TwoBlocks().Part("Default", c.material);
    d.configurations.front().materialDatabase = CString::FromUtf8(c.database);
    Open(d);
    CString identifier = u"kept";
    GetMaterialIdentifier(model, identifier);
    EXPECT_EQ(identifier, c.expected) << c.database;
  }
}

using ReadHostNumberText_ = ::testing::Test;

// A comma is read as the decimal sign when it is the only separator. With a point present too, as
// in 1,234.5, reading ends at the comma and gives 1. Text without a leading number gives 0.
TEST_F(ReadHostNumberText_, ReadsDecimalCommas) {
  struct Case {
    const char16_t* text;
    double value;
  } cases[] = {{u"12,5", 12.5}, {u"12.5", 12.5}, {u"1,234.5", 1.0}, {u"", 0.0}, {u"mm", 0.0}, {u"-0,25", -0.25}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(ReadHostNumberText(c.text), c.value) << CString(c.text).ToUtf8();
}

using MeasureEntitiesPrimary_ = HostModelTest;

TEST_F(MeasureEntitiesPrimary_, OneCallPicksSingleOrTotalReading) {
  Open(TwoBlocks().Part());
  CComPtr<IModelExtension> extension;
  model->Extension(&extension);
  CComPtr<IMeasure> measure;
  extension->CreateMeasure(&measure);
  std::vector<CComPtr<IEdge>> edges;
  GetEdges(Body(u"Block"), edges);
  ASSERT_EQ(edges.size(), 12u);
  HostObjectList all(edges.begin(), edges.end());
  // A block has four edges in each direction, so the total is 4 times 0.18, which is 0.72.
  EXPECT_NEAR(MeasureEntitiesPrimary(measure, all), 4 * (0.1 + 0.06 + 0.02), 1e-9);
  std::list<CComPtr<IDispatch>> listed(all.begin(), all.end());
  EXPECT_NEAR(MeasureEntities(measure, listed), 0.72, 1e-9);
  EXPECT_EQ(MeasureEntitiesPrimary(nullptr, all), 0.0);

  CComPtr<FakeMeasure> fake;
  fake.Attach(new FakeMeasure(-0.5));
  EXPECT_EQ(MeasureEntitiesPrimary(fake, {}), 0.0);  // negative reads 0
  // An empty list still reaches the host as an array of no elements, and the total reading is the
  // one asked for.
  EXPECT_EQ(fake->m_count, 0);
  EXPECT_EQ(fake->m_last, "total length");
  CComPtr<FakeMeasure> area;
  area.Attach(new FakeMeasure(2.5));
  // One entity asks for the plain area, a list for the total.
  EXPECT_EQ(MeasureEntitySecondary(area, all.front()), 2.5);
  EXPECT_EQ(area->m_last, "area");
  EXPECT_EQ(MeasureEntitiesSecondary(area, all), 2.5);
  EXPECT_EQ(area->m_last, "total area");
}

using MeasureEntitiesSecondary_ = HostModelTest;

// The array handed to the host holds the caller's entities for the call only: a copy the host keeps takes
// references of its own, and nothing is released that the array did not take.
TEST_F(MeasureEntitiesSecondary_, LeavesEachEntityItsReferencesAndAKeptCopyItsOwn) {
  Open(TwoBlocks().Part());
  std::vector<CComPtr<IFace2>> faces;
  GetBodyFaces(Body(u"Block"), faces);
  ASSERT_EQ(faces.size(), 6u);
  HostObjectList all(faces.begin(), faces.end());
  // Makes seven entries out of six faces, with the null third.
  all.insert(all.begin() + 2, nullptr);  // a gap stays empty
  std::vector<ULONG> before;
  // Counted after the list was built, so the references held by faces and all belong to the
  // starting figure.
  for (const auto& face : faces) before.push_back(enginetest::References(face));

  CComPtr<KeepingMeasure> measure;
  measure.Attach(new KeepingMeasure);
  // The fake reports no success, so no reading is asked for and the result is 0.
  EXPECT_EQ(MeasureEntitiesSecondary(measure, all), 0.0);
  ASSERT_EQ(measure->kept.vt, VT_ARRAY | VT_DISPATCH);
  SAFEARRAY* copy = measure->kept.parray;
  ASSERT_EQ(copy->rgsabound[0].cElements, 7u);
  for (LONG i = 0; i < 7; ++i) {
    // SafeArrayGetElement adds a reference, which this pointer drops at the end of each pass, so
    // the counts below aren't disturbed.
    CComPtr<IDispatch> item;
    ASSERT_EQ(SafeArrayGetElement(copy, &i, &item.p), S_OK);
    EXPECT_EQ(item.p, all[static_cast<size_t>(i)].p) << i;
  }
  // Exactly one more reference each: the kept copy's. A second would mean the helper's own array
  // leaked, none that it released what it never took.
  for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(enginetest::References(faces[i]), before[i] + 1) << i;
  measure->kept.Clear();
  for (size_t i = 0; i < faces.size(); ++i) EXPECT_EQ(enginetest::References(faces[i]), before[i]) << i;
}

using GetObjectsByPersistentID_ = HostModelTest;

TEST_F(GetObjectsByPersistentID_, AppendsWhatTheIdStandsForAndNothingForGoneOrEmptyIds) {
  Open(TwoBlocks().Part());
  CComPtr<IBody> block = Body(u"Block");
  const mvuPersistentID id = GetPersistentID(model, block);
  HostObjectList objects;
  objects.push_back(nullptr);  // appended to, never cleared
  GetObjectsByPersistentID(id, model, objects);
  ASSERT_EQ(objects.size(), 2u);
  long same = 0;
  app->IsSame(objects[1], block, &same);
  EXPECT_EQ(same, 1);
  GetObjectsByPersistentID(mvuPersistentID(), model, objects);
  GetObjectsByPersistentID(id, nullptr, objects);
  // Removes Block from the geometry, so the id is still well formed but stands for nothing.
  document->ActiveGeometry().bodies.erase(document->ActiveGeometry().bodies.begin());
  GetObjectsByPersistentID(id, model, objects);
  // The empty id, the null model and the removed body each added no entry, not even a null one.
  EXPECT_EQ(objects.size(), 2u);
}

// An assembly of two instances of a part holding a solid and a sheet body.
class ComponentCallsTest : public HostModelTest {
 protected:
  // The part is written to a real file because the components refer to it by path. Both instances
  // use the same file, so their bodies differ only by the component they belong to.
  void OpenAssembly() {
    host::TestModelBuilder b;
    b.Block("Solid", {0, 0, 0}, {0.1, 0.1, 0.1});
    host::GeomBody sheet;
    sheet.name = "Skin";
    sheet.sheet = true;
    sheet.boxMax = {0.1, 0.1, 0};
    b.Body(sheet);
    partPath = CString::FromUtf8(::testing::TempDir()) + u"component-calls.mrvprt";
    std::string error;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(Morvhost::DocumentFile::Write(b.Part(), partPath, error)) << error;
    ModelDescription assembly;
    assembly.type = mrvDocASSEMBLY;
    assembly.activeConfiguration = u"Default";
    assembly.configurations.resize(1);
    assembly.configurations[0].name = u"Default";
    assembly.configurations[0].id = 1;
    for (const char16_t* name : {u"p-1", u"p-2"}) {
      ModelComponent c;
      c.name = name;
      c.path = partPath;
      assembly.configurations[0].components.push_back(c);
    }
    Open(std::move(assembly));
  }
  // Needs OpenAssembly to have run, as the name is looked up in the open assembly.
  CComPtr<IComponent> Component(const char16_t* name) {
    CComQIPtr<IAssemblyDocument> assembly(model);
    CComPtr<IComponent> component;
    assembly->GetComponentByName(CComBSTR(name), &component);
    return component;
  }
  void TearDown() override {
    HostModelTest::TearDown();
    // The file is removed only after the base class has finished its own teardown.
    std::remove(partPath.ToUtf8().c_str());
  }
  CString partPath;
};

using CollectFlaggedItems_ = ComponentCallsTest;

// Bodies collected through a component carry that component with them, and so does a face of such
// a body. Bodies taken from the part document itself have none.
TEST_F(CollectFlaggedItems_, SolidBodiesOfEachComponentAnswerTheirComponent) {
  OpenAssembly();
  HostObjectList bodies;
  CollectFlaggedItems(Component(u"p-1"), bodies);
  CollectFlaggedItems(Component(u"p-2"), bodies);
  CollectFlaggedItems(nullptr, bodies);
  CollectFlaggedItems(model, bodies);  // no enumeration of bodies with flags
  ASSERT_EQ(bodies.size(), 2u);        // the sheet bodies are left out
  // A face of the first body stands beside the bodies; a part's own body has no component.
  CComQIPtr<IBody> first(bodies[0]);
  CComPtr<IFace2> face;
  first->GetFirstFace(&face);
  HostObjectList entities = bodies;
  entities.push_back(CComPtr<IDispatch>(face.p));
  std::vector<CComPtr<IComponent>> components;
  GetComponentsOfEntities(entities, components);
  // One entry for each entity: p-1 appears twice, for its body and for the face.
  ASSERT_EQ(components.size(), 3u);
  long same[3] = {};
  app->IsSame(components[0], Component(u"p-1"), &same[0]);
  app->IsSame(components[1], Component(u"p-2"), &same[1]);
  app->IsSame(components[2], Component(u"p-1"), &same[2]);
  EXPECT_EQ(std::vector<long>(same, same + 3), std::vector<long>({1, 1, 1}));

  CComPtr<IModelDocument> part;
  Component(u"p-1")->GetModelDoc(&part);
  CComQIPtr<IPartDocument> partDoc(part);
  CComPtr<IEnumBodies> own;
  partDoc->EnumBodies(-1, &own);
  std::list<CComPtr<IDispatch>> ownBodies;
  AppendEnumeratedItems(own, ownBodies);
  // Asked directly, the part gives both the solid and the sheet body.
  ASSERT_EQ(ownBodies.size(), 2u);
  GetComponentsOfEntities(HostObjectList(ownBodies.begin(), ownBodies.end()), components);
  // Still the three from before, so the call adds nothing for the part's own bodies and doesn't
  // clear the list.
  EXPECT_EQ(components.size(), 3u);
}

using AppendEnumeratedItems_ = HostModelTest;

TEST_F(AppendEnumeratedItems_, DrainsABooleanResultAfterWhatTheListHeld) {
  host::TestModelBuilder b;
  // Tool covers x from 0.1 to 0.2 and sticks out of Target in y and z, so the cut goes right
  // through and leaves pieces at 0 to 0.1 and 0.2 to 0.3.
  b.Block("Target", {0, 0, 0}, {0.3, 0.1, 0.1}).Block("Tool", {0.1, -0.1, -0.1}, {0.2, 0.2, 0.2});
  Open(b.Part());
  CComPtr<IBody> target, tool;
  Body(u"Target")->Copy(&target);
  Body(u"Tool")->Copy(&tool);
  long error = -1;
  CComPtr<IEnumBodies> results;
  target->Operations2(swBodyCut, tool, &error, &results);
  std::list<CComPtr<IDispatch>> list;
  // The null entry must survive, which makes three items with the two slabs; a null enumerator
  // adds none.
  list.push_back(nullptr);
  AppendEnumeratedItems(results, list);
  AppendEnumeratedItems(nullptr, list);
  EXPECT_EQ(list.size(), 3u);  // the cut through the middle leaves two slabs
}

using MeasureObject_ = HostModelTest;

TEST_F(MeasureObject_, MeasuresWhatTheObjectIsMadeOf) {
  Open(host::TestModelBuilder().Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.01}).Part());
  CComPtr<IBody> plate = Body(u"Plate");
  // Two faces of 0.01 and four of 0.001 add up to 0.024.
  EXPECT_NEAR(MeasureObject(model, plate), 2 * (0.01 + 0.001 + 0.001), 1e-12);  // its faces
  std::vector<CComPtr<IEdge>> edges;
  GetEdges(plate, edges);
  ASSERT_FALSE(edges.empty());
  double length = 0;
  edges[0]->GetLength(&length);
  EXPECT_NEAR(MeasureObject(model, edges[0]), length, 1e-12);
  // A result of -1 means nothing could be measured, which keeps it apart from a true reading of 0.
  EXPECT_EQ(MeasureObject(nullptr, plate), -1.0);
  EXPECT_EQ(MeasureObject(model, model), -1.0);  // nothing measurable: the host writes nothing
}

using DocumentFlags_ = HostModelTest;

// Every case but the first raises a single state, and each query must react to its own and ignore
// the other three.
TEST_F(DocumentFlags_, FlatPatternConfigurationPartAndModelStateFlags) {
  host::TestModelBuilder b;
  b.Block("Sheet", {0, 0, 0}, {0.1, 0.1, 0.002}).SheetMetal(0.002, 0.001, 0.1, 0.1);
  b.Feature("Flat-Pattern1", "FlatPattern");
  b.Block("Plain", {0.2, 0, 0}, {0.3, 0.1, 0.1});
  ModelDescription part = b.Part();
  Open(part);
  struct Case {
    const char* what;
    bool configurationFlag, partFlag, modelState;
    long flatPattern;
  } cases[] = {{"all clear", false, false, false, 0}, {"configuration flag", true, false, false, 0},
               {"part flag", false, true, false, 0}, {"model state", false, false, true, 0},
               {"flattened", false, false, false, 1}};
  for (const Case& c : cases) {
    // All four states are written in each pass, so nothing carries over from the case before.
    document->Description().configurations[0].flag = c.configurationFlag;
    document->Modes().partFlag = c.partFlag;
    document->Modes().modelStateFlag = c.modelState;
    document->Modes().flatPatternState = c.flatPattern;
    EXPECT_EQ(IsActiveConfigurationFlagSet(model), c.configurationFlag) << c.what;
    EXPECT_EQ(IsPartFlagSet(model), c.partFlag) << c.what;
    EXPECT_EQ(QueryModelStateFlag(model), c.modelState) << c.what;
    EXPECT_EQ(QueryFlatPatternState(Body(u"Sheet")), c.flatPattern != 0) << c.what;
    // The flattened state alone is not enough: the body must also have a flat pattern of its own.
    EXPECT_FALSE(QueryFlatPatternState(Body(u"Plain"))) << c.what;  // no flat pattern
  }
  EXPECT_FALSE(IsActiveConfigurationFlagSet(nullptr));
  EXPECT_FALSE(IsPartFlagSet(nullptr));
  EXPECT_FALSE(QueryModelStateFlag(nullptr));
  EXPECT_FALSE(QueryFlatPatternState(nullptr));
}
