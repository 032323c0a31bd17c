// A component's objects in its assembly's context (the gearbox sample's block) and a recognised milling
// feature taking the document its body lies in.
#include <gtest/gtest.h>

#include <filesystem>

#include "com/SmartPtr.h"
#include "host/ComponentContextInterface.h"
#include "host/FeatureDocumentInterface.h"
#include "host/HostApplication.h"
#include "host/HostDocument.h"
#include "host/MachiningInterfaces.h"
#include "host/TestModelBuilder.h"

namespace component_context_test {

// Two tests drive the host through its COM interfaces, each with its own HostApplication that it
// closes at the end. The first opens a stored assembly, takes a body, face and edge from the part
// behind one component, and maps them into that component's context; the mapped objects are judged
// by COM identity, owning component and area. The second builds two documents of the same shape in
// memory, runs feature recognition on one, and checks which document the milling feature accepts.
// FirstOf and SameObject carry the reference handling that both the lists and the identity checks
// depend on.
std::filesystem::path SampleDocuments() { return std::filesystem::path(MRV_SOURCE_ROOT) / "resources" / "samples"; }

// Consumes the list: VariantClear frees the array on each path, so the caller's VARIANT is empty
// afterwards and must not be cleared for its old content. The element survives because
// SafeArrayGetElement hands out a reference of its own. A list of another type, or one without an
// element 0, gives null, which callers check where they need the object.
CComPtr<IDispatch> FirstOf(VARIANT& list) {
  CComPtr<IDispatch> first;
  if (list.vt == (VT_ARRAY | VT_DISPATCH) && list.parray) {
    LONG index = 0;
    SafeArrayGetElement(list.parray, &index, &first);
  }
  VariantClear(&list);
  return first;
}

// COM promises a stable pointer only for IUnknown obtained by QueryInterface, so two interface
// pointers to one object may differ until both are asked for it. Two nulls compare equal, so a
// caller that expects a real object has to rule out null on one side.
bool SameObject(IUnknown* a, IUnknown* b) {
  CComPtr<IUnknown> left, right;
  if (a) a->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&left));
  if (b) b->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&right));
  return left == right;
}

TEST(HostComponentContext, GivesThePartsBodyFaceAndEdgeAsReachedThroughTheComponent) {
  auto app = Morvhost::HostApplication::Create();
  long errors = 0, warnings = 0;
  CComPtr<Morvhost::IModelDocument> model;
  app->OpenDoc(CComBSTR(CString::FromUtf8((SampleDocuments() / "gearbox-assembly.mrvasm").string())), 2, 0, CComBSTR(u""),
               &errors, &warnings, &model);
  ASSERT_TRUE(model) << app->LastOpenError();
  CComQIPtr<Morvhost::IAssemblyDocument> assembly(model);
  CComPtr<Morvhost::IComponent> block, shaft;
  ASSERT_EQ(assembly->GetComponentByName(CComBSTR(u"Block-1"), &block), S_OK);
  ASSERT_EQ(assembly->GetComponentByName(CComBSTR(u"Shaft-1"), &shaft), S_OK);
  CComQIPtr<Morvhost::IComponentContext> context(block);
  ASSERT_TRUE(context);
  CComPtr<Morvhost::IModelDocument> part;
  ASSERT_EQ(block->GetModelDoc(&part), S_OK);
  CComQIPtr<Morvhost::IPartDocument> own(part);
  VARIANT bodies;
  ASSERT_EQ(own->GetBodies(0, VARIANT_TRUE, &bodies), S_OK);
  CComQIPtr<Morvhost::IBody> body(FirstOf(bodies));
  ASSERT_TRUE(body);
  CComPtr<Morvhost::IFace2> face;
  ASSERT_EQ(body->GetFirstFace(&face), S_OK);
  CComQIPtr<Morvhost::IEntity> faceEntity(face);
  VARIANT edges;
  ASSERT_EQ(faceEntity->GetEntityList(0, &edges), S_OK);
  CComPtr<IDispatch> edge = FirstOf(edges);
  ASSERT_TRUE(edge);

  // The three objects come from the part document itself, not from the assembly, so each has to
  // come back as a different object that names the block as its component.
  for (IDispatch* object : {static_cast<IDispatch*>(body.p), static_cast<IDispatch*>(face.p), edge.p}) {
    CComPtr<IDispatch> mapped;
    ASSERT_EQ(context->GetCorrespondingEntity(object, &mapped), S_OK);
    ASSERT_TRUE(mapped);
    EXPECT_FALSE(SameObject(mapped, object));
    CComQIPtr<Morvhost::IEntity> entity(mapped);
    ASSERT_TRUE(entity);
    CComPtr<Morvhost::IComponent> through;
    EXPECT_EQ(entity->GetComponent(&through), S_OK);
    EXPECT_TRUE(SameObject(through, block));
    // Asked again, the object already in the context is its own counterpart.
    CComPtr<IDispatch> again;
    EXPECT_EQ(context->GetCorrespondingEntity(mapped, &again), S_OK);
    EXPECT_TRUE(SameObject(again, mapped));
  }
  CComPtr<IDispatch> mappedFace;
  context->GetCorrespondingEntity(face, &mappedFace);
  // The two start values differ, so the comparison cannot pass when neither call writes its
  // result.
  double area = 0, mappedArea = -1;
  face->GetArea(&area);
  CComQIPtr<Morvhost::IFace2>(mappedFace)->GetArea(&mappedArea);
  EXPECT_DOUBLE_EQ(mappedArea, area);

  // Another component's object and an object that is no entity have no counterpart here.
  CComPtr<Morvhost::IModelDocument> shaftPart;
  ASSERT_EQ(shaft->GetModelDoc(&shaftPart), S_OK);
  VARIANT shaftBodies;
  CComQIPtr<Morvhost::IPartDocument>(shaftPart)->GetBodies(0, VARIANT_TRUE, &shaftBodies);
  CComPtr<IDispatch> shaftBody = FirstOf(shaftBodies);
  // The shaft's body is an entity of the wrong component, while the shaft is a component and not
  // an entity; both are answered with S_FALSE and a null result, not with an error.
  for (IDispatch* other : {shaftBody.p, static_cast<IDispatch*>(shaft.p)}) {
    CComPtr<IDispatch> none;
    EXPECT_EQ(context->GetCorrespondingEntity(other, &none), S_FALSE);
    EXPECT_FALSE(none);
  }
  CComPtr<IDispatch> none;
  // A null object is a caller's mistake and gets an error code, unlike the S_FALSE for an object
  // without a counterpart.
  EXPECT_EQ(context->GetCorrespondingEntity(nullptr, &none), E_INVALIDARG);
  app->CloseAll();
}

TEST(MachiningFeatureDocument, AMillingFeatureTakesOnlyTheDocumentOfItsBody) {
  auto app = Morvhost::HostApplication::Create();
  // Each call builds the part anew, so both documents hold equal geometry and the refusal of the
  // other document below cannot come from a difference in shape.
  const auto pocketed = [] {
    return host::TestModelBuilder().Block("Block", {0, 0, 0}, {0.1, 0.06, 0.02}).Pocket(0.01, 0.02, 0.03).Hole(0.008, 0.02);
  };
  CComPtr<Morvhost::HostDocument> document = app->AddDocument(pocketed().Part());
  CComPtr<Morvhost::HostDocument> other = app->AddDocument(pocketed().Part());
  auto* model = static_cast<Morvhost::IModelDocument*>(document.p);
  CComQIPtr<MVInternalLib::IMachiningFeatureRecognizer> recognizer(model);
  ASSERT_TRUE(recognizer);
  VARIANT bodies;
  CComQIPtr<Morvhost::IPartDocument>(model)->GetBodies(0, VARIANT_TRUE, &bodies);
  CComQIPtr<Morvhost::IBody> body(FirstOf(bodies));
  const double axis[3] = {0, 0, 1};
  // Recognition has to run before features can be asked for by id. Here id 1 is the pocket and id
  // 2 the hole, the order in which the builder added them.
  ASSERT_EQ(recognizer->Recognize(body, axis, axis, 0, 0, nullptr), S_OK);
  CComPtr<IDispatch> pocket, hole;
  long status = 0;
  ASSERT_EQ(recognizer->GetFeatureById(1, &pocket, &status), S_OK);
  ASSERT_EQ(recognizer->GetFeatureById(2, &hole, &status), S_OK);
  EXPECT_FALSE(CComQIPtr<MVInternalLib::IMachiningFeatureDocument>(hole)) << "a hole takes no document";
  CComQIPtr<MVInternalLib::IMachiningFeatureDocument> milling(pocket);
  ASSERT_TRUE(milling);

  CComPtr<Morvhost::IModelDocument> handed;
  EXPECT_EQ(milling->GetModelDocument(&handed), S_FALSE);
  // A refused document leaves the feature as it was: the next question still answers S_FALSE.
  EXPECT_EQ(milling->SetModelDocument(static_cast<Morvhost::IModelDocument*>(other.p)), E_INVALIDARG);
  EXPECT_EQ(milling->GetModelDocument(&handed), S_FALSE);
  EXPECT_EQ(milling->SetModelDocument(model), S_OK);
  EXPECT_EQ(milling->GetModelDocument(&handed), S_OK);
  EXPECT_EQ(handed.p, model);
  // The reference is given up before the pointer serves as an out argument again, which would
  // otherwise overwrite it without a release.
  handed.Release();
  // Null is accepted and takes the document away again, back to the S_FALSE of the start.
  EXPECT_EQ(milling->SetModelDocument(nullptr), S_OK);
  EXPECT_EQ(milling->GetModelDocument(&handed), S_FALSE);
  app->CloseAll();
}

}  // namespace component_context_test
