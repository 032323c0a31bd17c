// The model calls of pattern definitions, sensors, body folders, configuration flags, the flat-pattern
// state, references to several objects, member type codes, component bodies, entity lists and measured
// values, answered from builder documents; and the description elements behind them refused when damaged.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "com/LeakCheck.h"
#include "host/DocumentFile.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/ModelGeometryXml.h"
#include "host/PatternInterfaces.h"
#include "host/SensorInterfaces.h"
#include "host/TestModelBuilder.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

namespace {

// Runs one application per test and keeps the document that the test opened last. Tests describe a
// part or an assembly, pass it to Open and then ask the host's interfaces, using the helpers to
// reach a feature, its definition or the first body.
class HostModelCalls : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    app = HostApplication::Create();
  }
  void TearDown() override {
    // The fixture's document goes before the application is closed, and both before the base class
    // finishes its leak check. The tests' local pointers are gone by then, as a test body ends
    // before TearDown.
    document = nullptr;
    if (app) app->CloseAll();
    app = nullptr;
    com::LeakCheckedTest::TearDown();
  }
  void Open(ModelDescription description) { document = app->AddDocument(std::move(description)); }
  IModelDocument* Model() { return static_cast<IModelDocument*>(document.p); }
  // Looks a feature up by id; builder features are numbered from 1 in the order they were added,
  // and blocks do not count. An id that is not in the tree must not be used, since callers
  // dereference the result directly.
  CComPtr<IFeature> Feature(long id) {
    CComPtr<IFeatureManager> manager;
    Model()->FeatureManager(&manager);
    CComPtr<IFeature> feature;
    manager->FeatureById(id, &feature);
    return feature;
  }
  template <class T>
  CComQIPtr<T> Definition(long id) {
    // Gives a null pointer when the definition does not implement T, which the pattern test uses
    // to show that one kind of pattern does not answer for another.
    CComPtr<IDispatch> definition;
    Feature(id)->GetDefinition(&definition);
    return CComQIPtr<T>(definition);
  }
  // Starts from any COM pointer and gives null when it is no part document or has no body, because
  // each step runs only if the one before produced something.
  CComPtr<IBody> FirstBody(IUnknown* source) {
    CComQIPtr<IPartDocument> part(source);
    CComPtr<IEnumBodies> bodies;
    if (part) part->EnumBodies(-1, &bodies);
    CComPtr<IBody> body;
    ULONG fetched = 0;
    if (bodies) bodies->Next(1, &body, &fetched);
    return body;
  }

  CComPtr<HostApplication> app;
  CComPtr<HostDocument> document;
};

// Turns an array of features into their names so that a test can compare lists. A variant that
// holds no dispatch array gives an empty list, and an element that is no feature or has no name
// appears as "?", which keeps the positions right.
std::vector<std::string> Names(const VARIANT& list) {
  std::vector<std::string> names;
  if (list.vt != (VT_ARRAY | VT_DISPATCH)) return names;
  // With these starting bounds the loop does not run at all if the array's bounds cannot be read.
  LONG lower = 0, upper = -1;
  SafeArrayGetLBound(list.parray, 1, &lower);
  SafeArrayGetUBound(list.parray, 1, &upper);
  for (LONG i = lower; i <= upper; ++i) {
    // Declared inside the loop, so each element is fetched into an empty pointer and released
    // before the next one.
    CComPtr<IDispatch> item;
    SafeArrayGetElement(list.parray, &i, &item);
    CComQIPtr<IFeature> feature(item);
    CComBSTR name;
    if (feature) feature->GetName(&name);
    names.push_back(name.m_str ? CString(name.m_str).ToUtf8() : "?");
  }
  return names;
}

}  // namespace

TEST_F(HostModelCalls, PatternDefinitionsAnswerTheRoleOfTheirTypeWithCountsAndSeeds) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.2, 0.1, 0.01}).Feature("Cut1", "Cut");                // 1
  b.Feature("LPattern1", "LPattern").Pattern(3, 2, 1, {1}, false);                    // 2
  b.Feature("CirPattern1", "CirPattern").Pattern(6, 1, 2, {1});                        // 3
  b.Feature("Mirror1", "MirrorPattern").Pattern(1, 1, 0, {1, 2});                      // 4
  b.Feature("Table1", "TablePattern").Pattern(14, 1, 0, {1});                          // 5
  b.Feature("Sketch1", "SketchPattern").Pattern(4, 1, 0, {1});                         // 6
  b.Feature("Curve1", "CurvePattern").Pattern(5, 2, 3, {1});                           // 7
  Open(b.Part());

  CComQIPtr<ILinearPatternFeatureData> linear = Definition<ILinearPatternFeatureData>(2);
  ASSERT_TRUE(linear);
  long a = 0, c = 0, skipped = 0, seeds = 0;
  short seedOnly = -1;
  // For Pattern(3, 2, 1, {1}, false) this reads 3 and 2 instances, 1 skipped, seed-only 0 and one
  // seed; comparing them as one list shows the whole definition when any value is off.
  linear->GetD1TotalInstances(&a);
  linear->GetD2TotalInstances(&c);
  linear->GetSkippedItemCount(&skipped);
  linear->GetD2PatternSeedOnly(&seedOnly);
  linear->GetSeedCount(&seeds);
  EXPECT_EQ(std::vector<long>({a, c, skipped, seedOnly, seeds}), std::vector<long>({3, 2, 1, 0, 1}));
  // A definition answers only its own kind.
  EXPECT_FALSE(Definition<ICircularPatternFeatureData>(2));
  EXPECT_FALSE(Definition<ILinearPatternFeatureData>(3));

  CComQIPtr<ICircularPatternFeatureData> circular = Definition<ICircularPatternFeatureData>(3);
  ASSERT_TRUE(circular);
  circular->GetTotalInstances(&a);
  circular->GetSkippedItemCount(&skipped);
  EXPECT_EQ(a, 6);
  EXPECT_EQ(skipped, 2);

  CComQIPtr<IMirrorPatternFeatureData> mirror = Definition<IMirrorPatternFeatureData>(4);
  ASSERT_TRUE(mirror);
  CComVariant mirrorSeeds;
  mirror->GetSeeds(&mirrorSeeds);
  // The seeds are stored as the ids 1 and 2 and come back as feature objects in that order.
  EXPECT_EQ(Names(mirrorSeeds), std::vector<std::string>({"Cut1", "LPattern1"}));

  CComQIPtr<ITablePatternFeatureData> table = Definition<ITablePatternFeatureData>(5);
  ASSERT_TRUE(table);
  table->GetValueCount(&a);
  EXPECT_EQ(a, 14);

  // A sketch's placements are counted only while the pattern's selections are accessed.
  CComQIPtr<ISketchPatternFeatureData> sketch = Definition<ISketchPatternFeatureData>(6);
  ASSERT_TRUE(sketch);
  CComPtr<ISketchPattern> placement;
  ASSERT_EQ(sketch->GetSketch(&placement), S_OK);
  // The placement does not count by itself: it is given the pattern definition and refuses while
  // that definition's selections are not accessed.
  EXPECT_EQ(placement->GetInstanceCount(sketch, &a), E_UNEXPECTED);
  VARIANT_BOOL done = VARIANT_FALSE;
  sketch->AccessSelections(Model(), &done);
  EXPECT_EQ(done, VARIANT_TRUE);
  placement->GetInstanceCount(sketch, &a);
  EXPECT_EQ(a, 4);
  EXPECT_EQ(sketch->ReleaseSelectionAccess(), S_OK);
  // The record holds just the pair of access calls with the feature's id, so the many reads above
  // have left no entry.
  EXPECT_EQ(document->Modes().calls, std::vector<std::string>({"AccessSelections 6", "ReleaseSelectionAccess 6"}));

  CComQIPtr<ICurvePatternFeatureData> curve = Definition<ICurvePatternFeatureData>(7);
  ASSERT_TRUE(curve);
  curve->GetD1InstanceCount(&a);
  curve->GetD2InstanceCount(&c);
  curve->GetSkippedItemCount(&skipped);
  EXPECT_EQ(std::vector<long>({a, c, skipped}), std::vector<long>({5, 2, 3}));
}

TEST_F(HostModelCalls, SensorsAnswerTheirTypeAndRecordUpdates) {
  host::TestModelBuilder b;
  b.Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1});
  // SensorType applies to the feature added just before it, so the third sensor is left without a
  // type.
  b.Feature("Mass", "Sensor").SensorType(7).Feature("Gap", "Sensor").SensorType(6).Feature("Untyped", "Sensor");
  Open(b.Part());
  std::vector<long> types;
  for (long id : {1, 2, 3}) {
    CComPtr<IDispatch> specific;
    Feature(id)->GetSpecificFeature2(&specific);
    CComQIPtr<ISensor> sensor(specific);
    ASSERT_TRUE(sensor) << id;
    // Begins at -1 so that the 0 of the untyped sensor is known to come from the host.
    long type = -1;
    sensor->GetSensorType(&type);
    types.push_back(type);
    // Updating a single sensor shows that the record names the one that was asked, and that
    // reading a type is not recorded.
    if (id == 1) {
      VARIANT_BOOL done = VARIANT_FALSE;
      EXPECT_EQ(sensor->UpdateSensor(&done), S_OK);
      EXPECT_EQ(done, VARIANT_TRUE);
    }
  }
  EXPECT_EQ(types, std::vector<long>({7, 6, 0}));
  EXPECT_EQ(document->Modes().calls, std::vector<std::string>({"UpdateSensor Mass"}));
}

TEST_F(HostModelCalls, FoldersFlagsAndStatesAsTheDescriptionAndModesSayThem) {
  host::TestModelBuilder b;
  b.Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1}).Feature("Flat-Pattern1", "FlatPattern");
  // The two properties steer the host: updateFlag is the value the folder reports, and
  // refuseUpdateFlag makes it turn down a new one.
  b.Feature("Solid Bodies", "SolidBodyFolder").FeatureProperty("updateFlag", "1");
  b.Feature("Cut list", "CutListFolder").FeatureProperty("refuseUpdateFlag", "1");
  ModelDescription part = b.Part();
  part.configurations[0].flag = true;
  Open(std::move(part));

  CComPtr<IDispatch> specific;
  Feature(2)->GetSpecificFeature2(&specific);
  CComQIPtr<IBodyFolder> solid(specific);
  // Emptied before its address is passed again, as a CComPtr does not release an old object when
  // it is used as an output.
  specific = nullptr;
  Feature(3)->GetSpecificFeature2(&specific);
  CComQIPtr<IBodyFolder> cutList(specific);
  ASSERT_TRUE(solid && cutList);
  short flag = -1, taken = -1;
  solid->GetUpdateFlag(&flag);
  EXPECT_EQ(flag, 1);
  cutList->GetUpdateFlag(&flag);
  EXPECT_EQ(flag, 0);
  // The second argument tells whether the folder took the flag: 1 for the plain folder, 0 for the
  // one that refuses.
  solid->SetUpdateFlag(-1, &taken);
  EXPECT_EQ(taken, 1);
  cutList->SetUpdateFlag(-1, &taken);
  EXPECT_EQ(taken, 0);
  VARIANT_BOOL done = VARIANT_FALSE;
  solid->UpdateFolder(&done);
  // The refused call is recorded as well, in call order; the record says what was asked and not
  // what succeeded.
  EXPECT_EQ(document->Modes().calls,
            std::vector<std::string>({"SetUpdateFlag Solid Bodies -1", "SetUpdateFlag Cut list -1", "UpdateFolder Solid Bodies"}));

  CComPtr<IConfiguration> active;
  Model()->GetActiveConfiguration(&active);
  CComQIPtr<IConfiguration2> second(active);
  ASSERT_TRUE(second);
  VARIANT_BOOL configFlag = VARIANT_FALSE;
  second->GetConfigurationFlag(&configFlag);
  EXPECT_EQ(configFlag, VARIANT_TRUE);

  // The flat pattern's second state flag follows the document's flat-pattern state.
  VARIANT_BOOL flattened = VARIANT_TRUE;
  Feature(1)->IsRolledBack(&flattened);
  EXPECT_EQ(flattened, VARIANT_FALSE);
  // Changing the document's state is enough: the feature is asked again without an edit or a
  // reopening and must answer differently.
  document->Modes().flatPatternState = 1;
  Feature(1)->IsRolledBack(&flattened);
  EXPECT_EQ(flattened, VARIANT_TRUE);
}

TEST_F(HostModelCalls, AReferenceResolvesToAListOfObjects) {
  Open(host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1}).Part());
  // The route is from an object to bytes and back to a list of objects, and the list's first entry
  // has to be the body it began with.
  CComPtr<IBody> body = FirstBody(Model());
  CComPtr<IModelExtension> extension;
  Model()->Extension(&extension);
  CComVariant bytes;
  ASSERT_EQ(extension->GetPersistReference(body, &bytes), S_OK);
  long error = -1;
  CComVariant objects;
  EXPECT_EQ(extension->GetObjectsByPersistReference(bytes, &error, &objects), S_OK);
  EXPECT_EQ(error, 0);
  ASSERT_EQ(objects.vt, VT_ARRAY | VT_DISPATCH);
  LONG index = 0;
  CComPtr<IDispatch> item;
  SafeArrayGetElement(objects.parray, &index, &item);
  long same = 0;
  // Identity is asked of the application, since the resolved object may be another COM object for
  // the same body.
  app->IsSame(item, body, &same);
  EXPECT_EQ(same, 1);

  // Bytes that are no reference of this host, and a reference to a deleted body.
  CComVariant foreign;
  SAFEARRAY* raw = SafeArrayCreateVector(VT_UI1, 0, 3);
  foreign.vt = VT_ARRAY | VT_UI1;
  // The variant takes over the array and frees it, so raw must not be destroyed separately.
  foreign.parray = raw;
  CComVariant none;
  EXPECT_EQ(extension->GetObjectsByPersistReference(foreign, &error, &none), E_INVALIDARG);
  EXPECT_EQ(error, 2);
  // Removes the body from the description and leaves the bytes untouched. They are still a
  // well-formed reference, so the answer is S_FALSE with error 1 and not the bad-argument failure
  // with error 2.
  document->ActiveGeometry().bodies.clear();
  EXPECT_EQ(extension->GetObjectsByPersistReference(bytes, &error, &none), S_FALSE);
  EXPECT_EQ(error, 1);
  // Neither of the two unsuccessful calls may have written to the result. S_FALSE counts as
  // success for SUCCEEDED, so a caller has to look at the error value or the empty variant.
  EXPECT_EQ(none.vt, VT_EMPTY);
}

TEST_F(HostModelCalls, MemberTypeCodesBodyFlagsEntityListsAndMeasuredValues) {
  host::TestModelBuilder b;
  b.Member("Tube1", "profiles/tube.mrvprt", {0, 0, 0}, {0, 0, 1}, 1.0, 0.04, 0.04, 0.003);
  b.Block("Bead", {0, 0, 0}, {0.01, 0.01, 0.1}).MemberType(5);
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.01});
  Open(b.Part());
  CComQIPtr<IPartDocument> part(Model());
  CComPtr<IEnumBodies> bodies;
  part->EnumBodies(-1, &bodies);
  std::vector<long> codes;
  CComPtr<IBody> plate;
  for (;;) {
    // A fresh pointer in each round, because Next writes to it without releasing what it held
    // before.
    CComPtr<IBody> body;
    ULONG fetched = 0;
    if (bodies->Next(1, &body, &fetched) != S_OK || !body) break;
    CComQIPtr<IBody2> second(body);
    ASSERT_TRUE(second);
    long code = -1;
    short flag = -1;
    second->GetMemberTypeCode(&code);
    second->GetBodyFlag(&flag);
    codes.push_back(code);
    EXPECT_EQ(flag, 1);
    // Overwritten in each round, so after the loop it refers to the last body, which is the plain
    // plate without a member type.
    plate = body;
  }
  // A member reports 1, the block that was given a code reports 5, and a plain block reports 0.
  EXPECT_EQ(codes, std::vector<long>({1, 5, 0}));

  // A part's own body belongs to no component; its entity list is its faces, a face's its edges.
  CComQIPtr<IEntity> entity(plate);
  ASSERT_TRUE(entity);
  CComPtr<IComponent> component;
  // Having no component is a normal answer, S_FALSE with a null pointer, and not an error.
  EXPECT_EQ(entity->GetComponent(&component), S_FALSE);
  EXPECT_FALSE(component);
  CComVariant faces;
  entity->GetEntityList(0, &faces);
  ASSERT_EQ(faces.vt, VT_ARRAY | VT_DISPATCH);
  EXPECT_EQ(faces.parray->rgsabound[0].cElements, 6u);

  CComPtr<IModelExtension> extension;
  Model()->Extension(&extension);
  CComPtr<IMeasure> measure;
  extension->CreateMeasure(&measure);
  double value = -1.0;
  // Without a calculation there is no value: the call says S_FALSE and leaves the caller's
  // variable alone.
  EXPECT_EQ(measure->GetValue(&value), S_FALSE);
  EXPECT_EQ(value, -1.0);
  VARIANT_BOOL ok = VARIANT_FALSE;
  measure->Calculate(faces, &ok);
  measure->GetValue(&value);
  // The six faces are two of 0.1 x 0.1 and four of 0.1 x 0.01, together 0.024.
  EXPECT_NEAR(value, 2 * (0.01 + 0.001 + 0.001), 1e-12);  // the plate's whole surface

  CComPtr<IFace2> top;
  plate->GetFirstFace(&top);
  CComQIPtr<IEntity> faceEntity(top);
  ASSERT_TRUE(faceEntity);
  CComVariant edges;
  faceEntity->GetEntityList(0, &edges);
  // The same measure object is used again, and its new result replaces the old one. GetValue
  // follows what was measured: an area for the faces before, a length for the edges now, 0.1 +
  // 0.01 + 0.1 + 0.01.
  measure->Calculate(edges, &ok);
  measure->GetValue(&value);
  EXPECT_NEAR(value, 0.22, 1e-12);  // the first face, 0.1 x 0.01: its four edges
}

TEST_F(HostModelCalls, ComponentBodiesAnswerTheirComponent) {
  hosttest::ScratchFolder folder;
  std::string error;
  ModelDescription part = host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1}).Part();
  // The part has to exist on disk, because the assembly's components refer to it by path and their
  // bodies come from there.
  ASSERT_TRUE(DocumentFile::Write(part, folder.Path("p.mrvprt"), error)) << error;
  ModelDescription assembly;
  assembly.type = mrvDocASSEMBLY;
  assembly.activeConfiguration = u"Default";
  assembly.configurations.resize(1);
  assembly.configurations[0].name = u"Default";
  assembly.configurations[0].id = 1;
  // Both components use the same file, so the file alone cannot tell whose body it is; the face
  // has to answer with the component through which it was reached.
  assembly.configurations[0].components = {hosttest::Component(u"p-1", folder.Path("p.mrvprt")),
                                           hosttest::Component(u"p-2", folder.Path("p.mrvprt"))};
  Open(std::move(assembly));
  CComQIPtr<IAssemblyDocument> asmDoc(Model());
  for (const char16_t* name : {u"p-1", u"p-2"}) {
    CComPtr<IComponent> component;
    asmDoc->GetComponentByName(CComBSTR(name), &component);
    CComQIPtr<IComponent2> second(component);
    ASSERT_TRUE(second);
    CComPtr<IEnumBodies> bodies;
    ASSERT_EQ(second->EnumBodies(0, &bodies), S_OK);
    CComPtr<IBody> body;
    ULONG fetched = 0;
    ASSERT_EQ(bodies->Next(1, &body, &fetched), S_OK);
    CComPtr<IFace2> face;
    body->GetFirstFace(&face);
    CComPtr<IComponent> owner;
    // Asks a face and not the body, so the component must be known two steps below the point where
    // the bodies were listed.
    CComQIPtr<IEntity>(face)->GetComponent(&owner);
    long same = 0;
    app->IsSame(owner, component, &same);
    EXPECT_EQ(same, 1) << CString(name).ToUtf8();
  }
}

// The user's costing marks come from each component's record; the assembly answers whether its components
// were loaded; a part document has no assembly role to ask.
TEST_F(HostModelCalls, ComponentMarksAndUnavailableComponents) {
  ModelDescription assembly;
  assembly.type = mrvDocASSEMBLY;
  assembly.activeConfiguration = u"Default";
  assembly.configurations.resize(1);
  assembly.configurations[0].name = u"Default";
  assembly.configurations[0].id = 1;
  // No such part files are written: the marks belong to the component's record in the assembly and
  // are answered without them.
  assembly.configurations[0].components = {hosttest::Component(u"a-1", u"a.mrvprt"),
                                           hosttest::Component(u"b-1", u"b.mrvprt")};
  assembly.configurations[0].components[0].excluded = true;
  assembly.configurations[0].components[1].library = true;
  assembly.configurations[0].components[1].partshelf = true;
  Open(std::move(assembly));
  CComQIPtr<IAssemblyDocument> asmDoc(Model());
  // Between them the two cases have each mark set once and cleared once, so an answer taken from
  // the wrong mark or the wrong component is noticed.
  struct Case {
    const char16_t* name;
    bool excluded, library, partshelf;
  } cases[] = {{u"a-1", true, false, false}, {u"b-1", false, true, true}};
  for (const Case& c : cases) {
    CComPtr<IComponent> component;
    asmDoc->GetComponentByName(CComBSTR(c.name), &component);
    CComQIPtr<IComponentExtension> marks(component);
    ASSERT_TRUE(marks);
    // These begin as TRUE so that a cleared mark has to be written by the host to pass.
    VARIANT_BOOL excluded = VARIANT_TRUE, library = VARIANT_TRUE, partshelf = VARIANT_TRUE;
    ASSERT_EQ(marks->GetExcludeFromCosting(&excluded), S_OK);
    ASSERT_EQ(marks->GetLibraryComponent(&library), S_OK);
    ASSERT_EQ(marks->GetPartshelf(&partshelf), S_OK);
    // Compared as truth values, because VARIANT_TRUE is -1 and does not equal a C++ true.
    EXPECT_EQ(excluded != VARIANT_FALSE, c.excluded) << CString(c.name).ToUtf8();
    EXPECT_EQ(library != VARIANT_FALSE, c.library) << CString(c.name).ToUtf8();
    EXPECT_EQ(partshelf != VARIANT_FALSE, c.partshelf) << CString(c.name).ToUtf8();
  }
  CComQIPtr<IAssemblyDocument2> second(Model());
  ASSERT_TRUE(second);
  VARIANT_BOOL notAvailable = VARIANT_TRUE;
  ASSERT_EQ(second->GetComponentsNotAvailable(&notAvailable), S_OK);
  EXPECT_EQ(notAvailable, VARIANT_FALSE);
  // Switched directly on the document; the same interface pointer must give the new answer without
  // being fetched again.
  document->Modes().componentsNotAvailable = true;
  ASSERT_EQ(second->GetComponentsNotAvailable(&notAvailable), S_OK);
  EXPECT_NE(notAvailable, VARIANT_FALSE);

  ModelDescription part = host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1}).Part();
  // The fixture now points to the part, while asmDoc and second keep their references to the
  // assembly until the test ends.
  Open(std::move(part));
  // The missing role shows as a failed interface query, so callers must check the pointer before
  // asking an opened document about its components.
  EXPECT_FALSE(CComQIPtr<IAssemblyDocument2>(Model()));
}

// The host's own commands 1471 and 1472 set and clear the mark on the selected components only, as an edit
// (undone by undo); a scripted action for the command takes their place.
TEST_F(HostModelCalls, ExcludeAndIncludeCommandsMarkTheSelectedComponents) {
  ModelDescription assembly;
  assembly.type = mrvDocASSEMBLY;
  assembly.activeConfiguration = u"Default";
  assembly.configurations.resize(1);
  assembly.configurations[0].name = u"Default";
  assembly.configurations[0].id = 1;
  assembly.configurations[0].components = {hosttest::Component(u"a-1", u"a.mrvprt"),
                                           hosttest::Component(u"b-1", u"b.mrvprt"),
                                           hosttest::Component(u"c-1", u"c.mrvprt")};
  Open(std::move(assembly));
  CComQIPtr<IAssemblyDocument> asmDoc(Model());
  // Fetches the component again at each use, so that commands and undo are judged by the
  // assembly's present state and not by an object from before.
  auto component = [&](const char16_t* name) {
    CComPtr<IComponent> found;
    asmDoc->GetComponentByName(CComBSTR(name), &found);
    return found;
  };
  auto excluded = [&](const char16_t* name) {
    CComQIPtr<IComponentExtension> marks(component(name));
    VARIANT_BOOL value = VARIANT_FALSE;
    EXPECT_EQ(marks->GetExcludeFromCosting(&value), S_OK);
    return value != VARIANT_FALSE;
  };
  // Clears the selection and then appends the named components one by one, so the list passed in
  // is exactly what a command will find.
  auto select = [&](std::initializer_list<const char16_t*> names) {
    Model()->ClearSelection(VARIANT_TRUE);
    for (const char16_t* name : names) {
      VARIANT_BOOL done = VARIANT_FALSE;
      component(name)->Select(VARIANT_TRUE, nullptr, 0, &done);
    }
  };
  VARIANT_BOOL done = VARIANT_FALSE;
  select({u"a-1", u"c-1"});
  // b-1 stays unselected on purpose: it shows that the command goes by the selection and not over
  // the whole assembly.
  app->RunCommand(HostApplication::kExcludeSelectedComponents, CComBSTR(u""), &done);
  EXPECT_TRUE(excluded(u"a-1"));
  EXPECT_FALSE(excluded(u"b-1")) << "not selected";
  EXPECT_TRUE(excluded(u"c-1"));
  select({u"c-1"});
  // a-1 was excluded together with c-1 but is no longer selected, so it has to keep its mark.
  app->RunCommand(HostApplication::kIncludeSelectedComponents, CComBSTR(u""), &done);
  EXPECT_TRUE(excluded(u"a-1"));
  EXPECT_FALSE(excluded(u"c-1"));
  long status = 1;
  // Takes back the latest edit, the inclusion, and so brings back the mark that c-1 had after the
  // first command.
  document->UndoLast(&status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(excluded(u"c-1")) << "the inclusion was an edit of its own";
  int scripted = 0;
  // The action refers to a local counter but is kept by the application, which lives until
  // TearDown; the command must not be run after this test body has ended.
  app->SetCommandAction(HostApplication::kExcludeSelectedComponents, [&] { ++scripted; });
  select({u"b-1"});
  app->RunCommand(HostApplication::kExcludeSelectedComponents, CComBSTR(u""), &done);
  EXPECT_EQ(scripted, 1);
  EXPECT_FALSE(excluded(u"b-1")) << "the scripted action stands for the command";
}

// Writes a good geometry to XML, checks that it reads back unchanged, and then damages one
// attribute per case. Every case must be refused with its own message and must leave the target
// geometry as it was.
TEST(ReadHostGeometry, DamagedPatternAndSensorElementsAreRefused) {
  host::TestModelBuilder b;
  b.Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1}).Feature("Cut1", "Cut");
  b.Feature("LPattern1", "LPattern").Pattern(3, 2, 1, {1});
  b.Feature("Mass", "Sensor").SensorType(7);
  const host::HostGeometry good = b.Build();
  pugi::xml_document doc;
  host::WriteHostGeometry(doc.append_child("geometry"), good);
  std::ostringstream out;
  doc.save(out);
  const std::string xml = out.str();
  {
    // The undamaged text is read first; if this failed, the refusals below would prove nothing
    // about the damage.
    pugi::xml_document again;
    ASSERT_TRUE(again.load_string(xml.c_str()));
    host::HostGeometry read;
    std::string error;
    ASSERT_TRUE(host::ReadHostGeometry(again.child("geometry"), read, error)) << error;
    EXPECT_EQ(read, good);
  }
  // One replacement and a part of the message it must cause. Cut1 is feature 1 and LPattern1 is
  // feature 2, so seed 2 is the pattern itself and seed 9 does not exist. With 3 x 2 = 6
  // instances, 6 skipped ones are already too many, since the number must stay below the count.
  struct Case {
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      {"seeds=\"1\"", "seeds=\"9\"", "seed 9 is no feature of the tree"},
      {"seeds=\"1\"", "seeds=\"2\"", "a pattern is not its own seed"},
      {"skipped=\"1\"", "skipped=\"6\"", "\"skipped\" is not below the number of instances"},
      {"count1=\"3\"", "count1=\"-3\"", "a pattern count is negative"},
      {"type=\"LPattern\"", "type=\"Extrusion\"", "a feature of type \"Extrusion\" has no pattern"},
      {"<sensor type=\"7\"", "<sensor type=\"x\"", "<sensor>"},
      {"<sensor type=\"7\"", "<sensor type=\"-7\"", "attribute \"type\" is negative"},
      {"type=\"Sensor\"", "type=\"Probe\"", "a feature of type \"Probe\" has no sensor"},
  };
  for (const Case& c : cases) {
    std::string damaged = xml;
    size_t at = damaged.find(c.from);
    // Guards the table against a change in how the writer spells an attribute: without a match the
    // case would read a good file.
    ASSERT_NE(at, std::string::npos) << c.from;
    damaged.replace(at, std::strlen(c.from), c.to);
    pugi::xml_document d;
    // The text must still be well-formed XML, so that the refusal comes from the geometry reader
    // and not from the parser.
    ASSERT_TRUE(d.load_string(damaged.c_str()));
    // Begins as the good geometry and is compared with it afterwards, which would reveal a reader
    // that fills in part of its result before it finds the damage.
    host::HostGeometry g = good;
    std::string error;
    EXPECT_FALSE(host::ReadHostGeometry(d.child("geometry"), g, error)) << c.to;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.to << ": " << error;
    EXPECT_EQ(g, good);
  }
}

TEST_F(HostModelCalls, FeaturesAndBodiesSelectThemselvesWithTheirMark) {
  host::TestModelBuilder b;
  b.Block("Block", {0, 0, 0}, {0.1, 0.1, 0.1}).Feature("Cut list", "CutListFolder");
  Open(b.Part());
  CComQIPtr<ISelectable> folder(Feature(1));
  CComPtr<IBody> body = FirstBody(Model());
  CComQIPtr<ISelectable> selectableBody(body);
  ASSERT_TRUE(folder && selectableBody);
  VARIANT_BOOL done = VARIANT_FALSE;
  document->Selection().push_back({nullptr, 5});  // cleared by the first select without append
  EXPECT_EQ(folder->Select(VARIANT_FALSE, 0, &done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  // Appended with a mark of -1, which has to be stored as it is and not replaced by a default.
  EXPECT_EQ(selectableBody->Select(VARIANT_TRUE, -1, &done), S_OK);
  CComPtr<ISelectionManager> manager;
  Model()->SelectionManager(&manager);
  long count = 0, first = 0, second = 0;
  manager->GetSelectedObjectCount(-1, &count);
  manager->GetSelectedObjectType(1, -1, &first);
  manager->GetSelectedObjectType(2, -1, &second);
  // The stale entry is gone and the two selections remain in the order they were made, the folder
  // as type 22 and the body as type 76.
  EXPECT_EQ(std::vector<long>({count, first, second}), std::vector<long>({2, 22, 76}));
  // The selection manager counts from 1, but the document's own list counts from 0, so [1] is the
  // second object, the body.
  EXPECT_EQ(document->Selection()[1].mark, -1);

  // A temporary copy is in no document's selection.
  CComPtr<IBody> copy;
  body->Copy(&copy);
  // Refused with a failure code, and done, still TRUE from the selection before, has to be set to
  // FALSE.
  EXPECT_EQ(CComQIPtr<ISelectable>(copy)->Select(VARIANT_TRUE, 0, &done), E_FAIL);
  EXPECT_EQ(done, VARIANT_FALSE);
  document->Selection().clear();
}

// A face keeps the area it measured while its body's faces stand: every change of them the host offers
// (an edit of a face, the body replaced, another body inserted or taken out before it, a second
// configuration shown and back, undo, reload) is measured afresh, as a plain read of the description says.
TEST(MeasureObject, FacesMeasureAfreshAfterEveryChangeOfTheirBody) {
  host::TestModelBuilder builder;
  // Body A is placed second, so that taking out or inserting a body in front of it moves its
  // position in the list.
  builder.Block("Other", {1, 0, 0}, {1.1, 0.1, 0.1}).Block("A", {0, 0, 0}, {0.1, 0.06, 0.02});
  ModelDescription description = builder.Part();
  description.configurations.push_back(description.configurations.front());
  description.configurations.back().name = u"Second";
  description.configurations.back().id = 2;
  // The second configuration has the same shape but three times the area, which makes it plain
  // that the area comes from the configuration being shown.
  for (auto& body : description.configurations.back().geometry.bodies)
    for (auto& face : body.faces) face.area *= 3;
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(std::move(description));
  // Looks the body up again at each call, because a reference into the list does not survive an
  // erase, an insertion or an undo.
  auto bodyA = [&]() -> host::GeomBody& {
    for (auto& b : doc->ActiveGeometry().bodies)
      if (b.name == "A") return b;
    throw std::logic_error("no body A");
  };
  // Measured twice in a row, so that the second reading comes from what the faces kept.
  CComPtr<IMeasure> measure;
  CComVariant faces;
  // Fetches a new measure object and the present faces of body A. It is called once before the
  // changes and again after the reload; in between, the old face objects are used deliberately.
  auto takeFaces = [&] {
    CComPtr<IModelExtension> extension;
    static_cast<IModelDocument*>(doc.p)->Extension(&extension);
    // Both variables are reused, so the old object and the old array are let go before new ones
    // are written into them.
    measure.Release();
    extension->CreateMeasure(&measure);
    CComQIPtr<IPartDocument> part(static_cast<IModelDocument*>(doc.p));
    CComPtr<IEnumBodies> bodies;
    part->EnumBodies(-1, &bodies);
    faces.Clear();
    for (;;) {
      CComPtr<IBody> body;
      ULONG fetched = 0;
      if (bodies->Next(1, &body, &fetched) != S_OK || !body) break;
      CComBSTR name;
      body->GetName(&name);
      if (name == CComBSTR(u"A")) body->GetFaces(&faces);
    }
    ASSERT_EQ(faces.vt, VT_ARRAY | VT_DISPATCH);
  };
  // The two readings start from different values, so they cannot agree if GetTotalArea writes
  // nothing, and they must be equal to the last bit.
  auto measured = [&] {
    double first = -1, second = -2;
    VARIANT_BOOL ok = VARIANT_FALSE;
    measure->Calculate(faces, &ok);
    measure->GetTotalArea(&first);
    measure->Calculate(faces, &ok);
    measure->GetTotalArea(&second);
    EXPECT_EQ(first, second);
    return second;
  };
  // The expected value, summed from the description by a path that does not touch the face
  // objects. Going through a const view keeps this a plain read.
  auto described = [&] {
    double sum = 0;
    for (const auto& face : std::as_const(bodyA()).faces) sum += face.area;
    return sum;
  };
  takeFaces();
  double last = measured();
  ASSERT_NEAR(last, described(), 1e-15);
  ASSERT_GT(last, 0);
  long status = -1;
  VARIANT_BOOL done = VARIANT_FALSE;
  struct Change {
    const char* what;
    std::function<void()> make;
  };
  // The steps depend on their order. Starting from 0.0184, the total goes to 0.5184, 0.07, 0.32
  // and 0.445, then the two undos bring back 0.32 and 0.07, and the second configuration shows 3 x
  // 0.0184 = 0.0552. No step repeats the value before it, as the loop requires.
  const Change changes[] = {
      {"a face's area edited",
       [&] {
         // Called ahead of the change, as in the other edits here, so that undo has the earlier
         // state to return to.
         doc->NoteEdit();
         bodyA().faces[1].area += 0.5;
       }},
      {"the body replaced",
       [&] {
         doc->NoteEdit();
         // Copied into a local first, as the builder that made it is gone at the end of the
         // statement.
         host::GeomBody larger = host::TestModelBuilder().Block("A", {0, 0, 0}, {0.2, 0.1, 0.05}).Geometry().bodies[0];
         bodyA() = larger;
       }},
      {"the body before it taken out",
       [&] {
         doc->NoteEdit();
         auto& bodies = doc->ActiveGeometry().bodies;
         bodies.erase(bodies.begin());
         // Removing the other body does not alter A's own area, so a face is changed as well;
         // otherwise this step would repeat the last value.
         bodyA().faces[0].area += 0.25;
       }},
      {"a body inserted before it",
       [&] {
         doc->NoteEdit();
         auto& bodies = doc->ActiveGeometry().bodies;
         // A moves back to the second place, and its faces must still find their own body and not
         // the new first one.
         bodies.insert(bodies.begin(), host::TestModelBuilder().Block("B", {0, 0, 0}, {1, 1, 1}).Geometry().bodies[0]);
         bodyA().faces[2].area += 0.125;
       }},
      {"undo", [&] { doc->UndoLast(&status); }},
      {"undo again", [&] { doc->UndoLast(&status); }},
      {"the second configuration shown", [&] { doc->ShowConfiguration(CComBSTR(u"Second"), &done); }},
  };
  for (const Change& change : changes) {
    change.make();
    const double now = measured();
    EXPECT_NEAR(now, described(), 1e-12) << change.what;
    // Without this check a measure that never noticed a change could go unseen in any step that
    // left the area the same.
    EXPECT_NE(now, last) << change.what;
    last = now;
  }
  // Back to the configuration that was edited, which is still in the state the second undo left it
  // in.
  doc->ShowConfiguration(CComBSTR(u"Default"), &done);
  EXPECT_NEAR(measured(), described(), 1e-12) << "the first configuration again";
  // Reloaded: the faces handed out are gone and measure nothing; new ones read the file's areas.
  ASSERT_EQ(doc->Reload(), S_OK);
  // Begins as TRUE so that the FALSE for the outdated faces has to be written by Calculate.
  VARIANT_BOOL ok = VARIANT_TRUE;
  measure->Calculate(faces, &ok);
  EXPECT_EQ(ok, VARIANT_FALSE);
  takeFaces();
  EXPECT_NEAR(measured(), described(), 1e-12) << "after the reload";
}
