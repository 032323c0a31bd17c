// Structural members: a member feature's definition answers its groups with their segments and settings,
// which survive the document file; a new member inserted along those segments and then selected and
// deleted inside one undo record leaves the document as it was, as the host's add-ins use it.
#include <gtest/gtest.h>

#include "HostModelTestSupport.h"
#include "com/LeakCheck.h"
#include "host/DocumentFile.h"
#include "host/GeometryInterfaces.h"
#include "host/HostApplication.h"
#include "host/MemberInterfaces.h"
#include "host/TestModelBuilder.h"
#include "host/UiInterfaces.h"

using namespace Morvhost;

namespace {

// Gives each test a running host and a builder holding one plate and one member with two groups.
// The tests turn the builder's part into a document and use the helpers to get from a feature name
// to its definition, and from a returned array to its objects.
class HostMembers : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    // The base class goes first here and last in TearDown, so the application lives wholly inside
    // the span that the leak check covers.
    com::LeakCheckedTest::SetUp();
    app = HostApplication::Create();
    // Lengths are in metres: the plate's top is at z = 0.01, where the beam starts, and 0.04, 0.04
    // and 0.004 are the 40 x 40 x 4 of its profile name. The two groups differ on purpose, two
    // segments with numbers against one segment with none given.
    builder.Block("Plate", {0, 0, 0}, {0.4, 0.4, 0.01});
    builder.Member("Beam1", "weldment profiles/iso/square tube/40 x 40 x 4.mrvlfp", {0, 0, 0.01}, {1, 0, 0}, 0.4,
                   0.04, 0.04, 0.004)
        .MemberGroup({"Line1", "Line2"}, {0.5, 0, 0, 1.25})
        .MemberGroup({"Line3"});
  }
  void TearDown() override {
    app->CloseAll();
    app = nullptr;
    com::LeakCheckedTest::TearDown();
  }
  // Finds a feature by name and asks its definition for the member interface. An unknown name is
  // reported as a failure and ends in a null pointer, as does a definition of another kind, so
  // callers check the result before using it.
  CComPtr<IStructuralMemberDefinition> Definition(HostDocument* doc, const char16_t* feature) {
    CComPtr<IFeature> f;
    EXPECT_EQ(doc->FeatureByName(CComBSTR(feature), &f), S_OK);
    CComPtr<IDispatch> data;
    if (f) f->GetDefinition(&data);
    CComQIPtr<IStructuralMemberDefinition> definition(data);
    // Built from the raw pointer, the returned CComPtr takes a reference of its own before the
    // local one lets go.
    return CComPtr<IStructuralMemberDefinition>(definition.p);
  }
  // Copies the objects out of a dispatch array so that they outlive it; the caller still clears
  // the variant. A variant of another type gives an empty list. Elements are read from index 0 and
  // must not be null.
  static std::vector<CComPtr<IDispatch>> Items(const VARIANT& array) {
    std::vector<CComPtr<IDispatch>> items;
    if (array.vt != (VT_ARRAY | VT_DISPATCH)) return items;
    for (LONG i = 0; i < static_cast<LONG>(array.parray->rgsabound[0].cElements); ++i) {
      IDispatch* item = nullptr;
      SafeArrayGetElement(array.parray, &i, &item);
      items.emplace_back(item);
      // SafeArrayGetElement hands out one reference and the CComPtr in the list adds another, so
      // the first is given back here.
      item->Release();
    }
    return items;
  }
  static std::vector<std::string> SegmentNames(IMemberGroup* group) {
    VARIANT items;
    group->GetItems(&items);
    std::vector<std::string> names;
    for (auto& item : Items(items)) {
      CComQIPtr<IPathSegment> segment(item);
      BSTR name = nullptr;
      segment->GetName(&name);
      names.push_back(CString(name).ToUtf8());
      SysFreeString(name);
    }
    // The array is the caller's to free, and by now the names are plain strings that do not depend
    // on it.
    VariantClear(&items);
    return names;
  }

  // GoogleTest makes a new fixture object for each test, so the builder starts out empty every
  // time.
  host::TestModelBuilder builder;
  CComPtr<HostApplication> app;
};

}  // namespace

TEST_F(HostMembers, GroupsAnswerTheirSegmentsAndSettingsAndSurviveTheFile) {
  hosttest::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(builder.Part(), folder.Path("frame.mrvprt"), error)) << error;
  ModelDescription read;
  ASSERT_TRUE(DocumentFile::Read(folder.Path("frame.mrvprt"), read, error)) << error;
  EXPECT_EQ(read.configurations[0].geometry, builder.Part().configurations[0].geometry);
  // Set by the test once the geometry has been compared, so the document is opened under the
  // file's own path.
  read.path = folder.Path("frame.mrvprt");
  CComPtr<HostDocument> doc = app->AddDocument(read);

  CComPtr<IStructuralMemberDefinition> definition = Definition(doc, u"Beam1");
  ASSERT_TRUE(definition);
  long count = 0;
  EXPECT_EQ(definition->GetGroupCount(&count), S_OK);
  EXPECT_EQ(count, 2);
  VARIANT groups;
  ASSERT_EQ(definition->GetGroups(&groups), S_OK);
  // The list takes its own references, which is why the array can be cleared before the groups are
  // used.
  std::vector<CComPtr<IDispatch>> list = Items(groups);
  VariantClear(&groups);
  ASSERT_EQ(list.size(), 2u);
  CComQIPtr<IMemberGroup> first(list[0]);
  EXPECT_EQ(SegmentNames(first), (std::vector<std::string>{"Line1", "Line2"}));
  double number = 0;
  first->GetNumber(0, &number);
  EXPECT_EQ(number, 0.5);
  first->GetNumber(3, &number);
  EXPECT_EQ(number, 1.25);
  // Begins as TRUE so that the expected FALSE can only come from the call.
  VARIANT_BOOL flag = VARIANT_TRUE;
  EXPECT_EQ(first->GetFlag(2, &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  // Index 2 is answered and index 4 is out of range; a null result pointer is told apart from a
  // bad index by its own code.
  EXPECT_EQ(first->GetFlag(4, &flag), E_INVALIDARG);
  EXPECT_EQ(first->GetInteger(2, nullptr), E_POINTER);
  // Setting a group of the model changes the model.
  EXPECT_EQ(first->SetInteger(1, 7), S_OK);
  // The write has to arrive in the document's description, in the first group of the first member,
  // and not just in the object that was handed out.
  EXPECT_EQ(doc->Description().configurations[0].geometry.weldment->members[0].groups[0].integers[1], 7);
  EXPECT_EQ(first->SetNumber(0, std::numeric_limits<double>::infinity()), E_INVALIDARG);
  CComPtr<IDispatch> general;
  EXPECT_EQ(definition->GetGeneralObject(&general), S_OK);
  CComQIPtr<IStructuralMemberFeatureData> data(general);
  EXPECT_TRUE(data);
  BSTR profile = nullptr;
  definition->GetProfilePath(&profile);
  EXPECT_EQ(CString(profile), CString(u"weldment profiles/iso/square tube/40 x 40 x 4.mrvlfp"));
  SysFreeString(profile);

  // A damaged group is refused as damage, naming the element.
  std::string xml;
  {
    // The XML is taken from the package that was just written, so the damaged copy differs from a
    // readable file in a single attribute.
    zip_t* archive = zip_open(folder.File("frame.mrvprt").c_str(), ZIP_RDONLY, nullptr);
    ASSERT_TRUE(archive);
    zip_stat_t stat;
    zip_stat(archive, "model.xml", 0, &stat);
    // The string needs its full uncompressed size beforehand, since zip_fread fills the memory it
    // is given and does not grow it.
    xml.resize(stat.size);
    zip_file_t* entry = zip_fopen(archive, "model.xml", 0);
    zip_fread(entry, xml.data(), stat.size);
    zip_fclose(entry);
    zip_close(archive);
  }
  // The nine characters flagA="0" are replaced at their first occurrence; the assertion stops the
  // test if the writer ever spells the attribute differently, as nothing would then be damaged.
  const size_t at = xml.find("flagA=\"0\"");
  ASSERT_NE(at, std::string::npos);
  xml.replace(at, 9, "flagA=\"maybe\"");
  ASSERT_TRUE(hosttest::WritePackage(folder.File("bad.mrvprt"), {{"model.xml", xml}}));
  ModelDescription bad;
  EXPECT_FALSE(DocumentFile::Read(folder.Path("bad.mrvprt"), bad, error));
  // The message has to name both the element and the attribute, which a general read error would
  // not do.
  EXPECT_NE(error.find("group"), std::string::npos) << error;
  EXPECT_NE(error.find("flagA"), std::string::npos) << error;
}

TEST_F(HostMembers, AMemberInsertedAndDeletedInOneUndoRecordLeavesTheDocumentAsItWas) {
  CComPtr<HostDocument> doc = app->AddDocument(builder.Part());
  // A copy and not a reference, so the insertion and deletion below cannot change what the end
  // state is compared with.
  const host::HostGeometry before = doc->Description().configurations[0].geometry;
  CComQIPtr<IMemberCreation> creation(static_cast<IModelDocument*>(doc.p));
  ASSERT_TRUE(creation);
  long status = -1;
  ASSERT_EQ(doc->StartUndoRecord(&status), S_OK);

  // The group of the existing member, copied into a new group with its settings.
  CComPtr<IStructuralMemberDefinition> definition = Definition(doc, u"Beam1");
  VARIANT groups;
  definition->GetGroups(&groups);
  // The temporary list lives to the end of this statement, and by then source holds its own
  // reference to the group.
  CComQIPtr<IMemberGroup> source(Items(groups)[0]);
  VariantClear(&groups);
  CComPtr<IMemberGroup> group;
  ASSERT_EQ(creation->CreateMemberGroup(&group), S_OK);
  VARIANT items;
  source->GetItems(&items);
  EXPECT_EQ(group->SetItems(items), S_OK);
  VariantClear(&items);
  group->SetNumber(0, 0.5);
  VARIANT array;
  VariantInit(&array);
  array.vt = VT_ARRAY | VT_DISPATCH;
  array.parray = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
  LONG zero = 0;
  // The array adds its own reference to the group; clearing the array later therefore leaves group
  // usable, as the last line of the test needs.
  SafeArrayPutElement(array.parray, &zero, static_cast<IDispatch*>(group.p));
  CComPtr<IFeature> member;
  ASSERT_EQ(creation->InsertStructuralMember(CComBSTR(u"profiles/tube.mrvlfp"), 1, -1, array, &member), S_OK);
  VariantClear(&array);
  VARIANT bodies;
  member->GetBodies(&bodies);
  EXPECT_EQ(Items(bodies).size(), 2u);  // one per segment
  VariantClear(&bodies);
  // The same two bodies seen from the description: one for each of the copied segments Line1 and
  // Line2.
  EXPECT_EQ(doc->Description().configurations[0].geometry.bodies.size(), before.bodies.size() + 2);
  // Found by the name the document gave the new feature, since the insertion call takes no feature
  // name.
  CComPtr<IStructuralMemberDefinition> made = Definition(doc, u"Structural Member1");
  ASSERT_TRUE(made);
  long count = 0;
  made->GetGroupCount(&count);
  EXPECT_EQ(count, 1);

  CComQIPtr<ISelectable> selectable(member);
  VARIANT_BOOL done = VARIANT_FALSE;
  // Selected without appending, so that the deletion takes the new member and nothing that was
  // selected earlier.
  ASSERT_EQ(selectable->Select(VARIANT_FALSE, 0, &done), S_OK);
  CComQIPtr<IModelDocSelectionEdit> edit(static_cast<IModelDocument*>(doc.p));
  ASSERT_EQ(edit->DeleteSelection(1, &done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  EXPECT_EQ(doc->FinishUndoRecord(CComBSTR(u"Structural Member"), -1, &done), S_OK);
  // Compares the whole geometry, so a body, segment or feature left behind by the deletion would
  // show up here.
  EXPECT_EQ(doc->Description().configurations[0].geometry, before);

  // Nothing to insert along: no groups, or a segment the model does not know.
  VARIANT empty;
  VariantInit(&empty);
  CComPtr<IFeature> none;
  // An empty variant stands for an insertion without groups and is refused as a bad argument.
  EXPECT_EQ(creation->InsertStructuralMember(CComBSTR(u"p"), 1, -1, empty, &none), E_INVALIDARG);
  // The group object still takes settings after the member made from it has been deleted.
  EXPECT_EQ(group->SetFlag(0, VARIANT_TRUE), S_OK);
}
