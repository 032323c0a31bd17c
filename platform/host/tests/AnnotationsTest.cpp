// The annotation chain as costing walks it: manager, data set ("", -1), items, each dimension's feature
// object (type, faces: the document's own face objects) and tolerance (kind, two values, the limit role
// only on limit tolerances); kept in the model description, damage refused naming the element.
#include <gtest/gtest.h>
#include <zip.h>

#include "HostModelTestSupport.h"
#include "com/LeakCheck.h"
#include "host/AnnotationInterfaces.h"
#include "host/DocumentFile.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/TestModelBuilder.h"

using namespace Morvhost;

namespace {

class Annotations : public com::LeakCheckedTest {
 protected:
  // The application is a fixture member and would otherwise live until the fixture is destroyed,
  // which is after the base TearDown. It is closed and released first, also when an assertion has
  // ended the test early.
  void TearDown() override {
    if (app) app->CloseAll();
    app = nullptr;
    com::LeakCheckedTest::TearDown();
  }
  CComPtr<HostApplication> app;
};

// Takes over the array: the elements move into smart pointers and the VARIANT is cleared, so
// callers must not use or clear it again. Anything but an array of IDispatch gives an empty list.
// Indexes start at 0, so the array's lower bound must be 0.
std::vector<CComPtr<IDispatch>> Items(VARIANT& array) {
  std::vector<CComPtr<IDispatch>> items;
  for (LONG i = 0; array.vt == (VT_ARRAY | VT_DISPATCH) && i < static_cast<LONG>(array.parray->rgsabound[0].cElements); ++i) {
    IDispatch* item = nullptr;
    SafeArrayGetElement(array.parray, &i, &item);
    items.emplace_back(item);
    // SafeArrayGetElement returns the element with a reference added and the smart pointer adds
    // its own, so the first one is dropped here.
    item->Release();
  }
  VariantClear(&array);
  return items;
}

}  // namespace

TEST_F(Annotations, DimensionItemsAnswerTheirFacesAndTolerances) {
  host::TestModelBuilder b;
  b.Block("Plate", {0, 0, 0}, {0.1, 0.1, 0.01});
  const int f1 = b.Geometry().bodies[0].faces[0].id, f2 = b.Geometry().bodies[0].faces[1].id;
  // Arguments run as type, faces, tolerance kind, the two values, and a final true for a limit
  // tolerance. Only the first dimension passes every condition of the walk below; each of the
  // others breaks exactly one.
  b.DimensionAnnotation(7, {{"Plate", f1}}, 1, 0.0, 0.02)
      .DimensionAnnotation(15, {{"Plate", f2}, {"Plate", f1}}, 8, 0.1, 0.2)
      .DimensionAnnotation(3, {{"Plate", f1}}, 1, 0.3, 0.4)
      .DimensionAnnotation(7, {{"Plate", f1}}, 1, 0.01, 0.03, true);
  hosttest::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(b.Part(), folder.Path("tol.mrvprt"), error)) << error;
  ModelDescription read;
  ASSERT_TRUE(DocumentFile::Read(folder.Path("tol.mrvprt"), read, error)) << error;
  EXPECT_EQ(read.configurations[0].geometry.annotations, b.Part().configurations[0].geometry.annotations);

  app = HostApplication::Create();
  // The document is built from the description read back from the file, so what follows also
  // covers the saved form.
  CComPtr<HostDocument> doc = app->AddDocument(read);
  CComQIPtr<IModelDocAnnotations> role(static_cast<IModelDocument*>(doc.p));
  ASSERT_TRUE(role);
  CComPtr<IAnnotationManager> manager;
  ASSERT_EQ(role->GetAnnotationManager(&manager), S_OK);
  CComPtr<IDispatch> other;
  EXPECT_EQ(manager->GetDataSet(CComBSTR(u"Notes"), 0, &other), S_FALSE);
  CComPtr<IDispatch> dataSet;
  ASSERT_EQ(manager->GetDataSet(CComBSTR(u""), -1, &dataSet), S_OK);
  CComQIPtr<IAnnotationList> list(dataSet);
  ASSERT_TRUE(list);
  VARIANT array;
  ASSERT_EQ(list->GetItems(&array), S_OK);
  std::vector<CComPtr<IDispatch>> items = Items(array);
  ASSERT_EQ(items.size(), 4u);

  CComPtr<IBody> plate;
  {
    VARIANT bodies;
    doc->GetBodies(-1, VARIANT_FALSE, &bodies);
    // Assigning the raw pointer takes a new reference before the temporary list and query pointer
    // are destroyed at the end of the statement.
    plate = CComQIPtr<IBody>(Items(bodies)[0]).p;
  }
  // The body's first face corresponds to f1. Every dimension names it, the second one only as its
  // second face, so the search below has to look past the first entry.
  CComPtr<IFace2> face1;
  plate->GetFirstFace(&face1);
  struct Expected {
    long type;
    size_t faces;
    bool touchesFace1;
    long kind;
    bool limit;
  };
  const Expected expected[] = {{7, 1, true, 1, false}, {15, 2, true, 8, false}, {3, 1, true, 1, false},
                               {7, 1, true, 1, true}};
  // The walk costing makes: the last matching size dimension that is neither kind 8 nor a limit wins.
  double t1 = 0, t2 = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    CComQIPtr<IDimensionItem> item(items[i]);
    ASSERT_TRUE(item) << i;
    CComPtr<IAnnotatedObject> object;
    ASSERT_EQ(item->GetFeatureObject(&object), S_OK);
    long type = 0;
    object->GetType(&type);
    EXPECT_EQ(type, expected[i].type) << i;
    VARIANT faces;
    object->GetFaces(&faces);
    std::vector<CComPtr<IDispatch>> faceList = Items(faces);
    EXPECT_EQ(faceList.size(), expected[i].faces) << i;
    bool touches = false;
    for (auto& f : faceList) {
      CComQIPtr<IFace2> face(f);
      VARIANT_BOOL same = VARIANT_FALSE;
      face->IsSame(face1, &same);
      touches = touches || same;
    }
    EXPECT_EQ(touches, expected[i].touchesFace1) << i;
    CComQIPtr<IDimensionTolerance> tolerance(item);
    ASSERT_TRUE(tolerance);
    long kind = -1;
    tolerance->GetKind(&kind);
    EXPECT_EQ(kind, expected[i].kind) << i;
    // The query leaves a null pointer when the item does not offer the interface; that absence is
    // how an ordinary tolerance is told from a limit.
    CComQIPtr<ILimitTolerance> limit(item);
    EXPECT_EQ(static_cast<bool>(limit), expected[i].limit) << i;
    // Item 0 stores 0.0 and 0.02. Item 1 is left out for kind 8, item 2 for type 3 and item 3 for
    // its limit role, so the first pair survives although later items touch the same face.
    if (touches && (type == 7 || type == 15) && !limit && kind != 8) tolerance->GetValues(&t1, &t2);
  }
  EXPECT_EQ(t1, 0.0);
  // This is the telling check, since t1 would be 0.0 even if nothing had been stored; a wrongly
  // accepted item would leave 0.2, 0.4 or 0.03 here.
  EXPECT_EQ(t2, 0.02);

  // A dimension on a face the body does not have is damage.
  std::string xml;
  {
    zip_t* archive = zip_open(folder.File("tol.mrvprt").c_str(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(archive);
    zip_stat_t stat;
    zip_stat(archive, "model.xml", 0, &stat);
    xml.resize(stat.size);
    zip_file_t* entry = zip_fopen(archive, "model.xml", 0);
    zip_fread(entry, xml.data(), stat.size);
    zip_fclose(entry);
    zip_close(archive);
  }
  const std::string good = "<face body=\"Plate\" face=\"" + std::to_string(f2) + "\"";
  const size_t at = xml.find(good);
  // Stops the test if the writer's text differs from the pattern, because replace throws when
  // given npos as its position.
  ASSERT_NE(at, std::string::npos);
  // Only the first match changes, which is the face entry of the second dimension; the rest of the
  // model stays as it was written.
  xml.replace(at, good.size(), "<face body=\"Plate\" face=\"99\"");
  ASSERT_TRUE(hosttest::WritePackage(folder.File("bad.mrvprt"), {{"model.xml", xml}}));
  ModelDescription bad;
  EXPECT_FALSE(DocumentFile::Read(folder.Path("bad.mrvprt"), bad, error));
  // The message must name the face, which shows that the read failed over this reference and not
  // over the rebuilt package.
  EXPECT_NE(error.find("face 99"), std::string::npos) << error;
}
