// The model document: roles, configurations, custom properties, components, selection, persistent
// references, disconnection and undo records.
#include <set>

#include <gtest/gtest.h>

#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

namespace {
// Exercises the document object through the interfaces an add-in would use, and checks the results
// against the ModelDescription behind it. Documents are mostly added from descriptions in memory;
// the pack-and-go test opens real files. Configuration and component objects look up their record
// when asked, so tests edit Description() directly to see how objects already handed out react.
// Smart pointers decide how long those objects live, which matters wherever pointers are compared:
// one must still be held for a difference in address to mean anything.
CString Text(BSTR text) { return CString(text ? text : u""); }

// An assembly in memory with one configuration and two components, a-1 in the helper's default
// state and b-1 suppressed. The component files need not exist.
ModelDescription AssemblyDescription() {
  ModelDescription d;
  d.type = mrvDocASSEMBLY;
  d.activeConfiguration = u"Default";
  d.configurations.resize(1);
  d.configurations[0].name = u"Default";
  d.configurations[0].id = 3;
  d.configurations[0].components = {hosttest::Component(u"a-1", u"a.mrvprt"),
                                    hosttest::Component(u"b-1", u"b.mrvprt", mrvComponentSuppressed)};
  return d;
}
}  // namespace

// The kind of document decides which role interfaces it answers: exactly one of the three queries
// may succeed for each row.
TEST(HostDocument, RolesFollowTheDocumentKind) {
  CComPtr<HostApplication> app = HostApplication::Create();
  struct Case {
    int type;
    bool part, assembly, drawing;
  } cases[] = {{mrvDocPART, true, false, false}, {mrvDocASSEMBLY, false, true, false}, {mrvDocDRAWING, false, false, true}};
  for (const Case& c : cases) {
    ModelDescription d;
    d.type = c.type;
    CComPtr<HostDocument> doc = app->AddDocument(d);
    IModelDocument* model = doc;
    EXPECT_EQ(bool(CComQIPtr<IPartDocument>(model)), c.part) << c.type;
    EXPECT_EQ(bool(CComQIPtr<IAssemblyDocument>(model)), c.assembly) << c.type;
    EXPECT_EQ(bool(CComQIPtr<IDrawingDocument>(model)), c.drawing) << c.type;
    CComPtr<IModelExtension> extension;
    ASSERT_EQ(model->Extension(&extension), S_OK);
    EXPECT_EQ(CComQIPtr<IModelDocument>(extension.p).p, model);  // the extension is a role of the same object
    CComBSTR title;
    model->GetTitle(&title);
    EXPECT_EQ(Text(title), u"");  // never saved
  }
}

// An unknown configuration name is reported differently by each call: S_FALSE and no object from
// the lookup, a false flag from ShowConfiguration, and E_INVALIDARG from GetMaterial.
TEST(HostDocument, ConfigurationsAndMaterials) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  CComPtr<IConfigurationManager> manager;
  doc->ConfigurationManager(&manager);
  long count = 0;
  manager->GetConfigurationCount(&count);
  EXPECT_EQ(count, 2);
  CComPtr<IConfiguration> active;
  manager->GetActiveConfiguration(&active);
  CComBSTR name;
  long id = 0;
  active->GetName(&name);
  active->GetId(&id);
  EXPECT_EQ(Text(name), u"Default");
  EXPECT_EQ(id, 1);
  CComPtr<IConfiguration> missing;
  EXPECT_EQ(doc->GetConfigurationByName(CComBSTR(u"Nope"), &missing), S_FALSE);
  EXPECT_FALSE(missing);
  // Starts as true, so the refused switch has to write false itself.
  VARIANT_BOOL done = VARIANT_TRUE;
  doc->ShowConfiguration(CComBSTR(u"Nope"), &done);
  EXPECT_EQ(done, VARIANT_FALSE);
  doc->ShowConfiguration(CComBSTR(u"Long"), &done);
  EXPECT_EQ(doc->ActiveConfigurationId(), 7);

  CComBSTR database, material, materialId;
  doc->GetMaterial(CComBSTR(u"Default"), &database, &material);
  EXPECT_EQ(Text(material), u"S235");
  doc->GetMaterialId(CComBSTR(u"Default"), &materialId);
  // The id joins the database and the material with a bar: steels and S235 give steels|S235.
  EXPECT_EQ(Text(materialId), u"steels|S235");
  EXPECT_EQ(doc->GetMaterial(CComBSTR(u"Nope"), &database, &material), E_INVALIDARG);
  long unit = 0;
  doc->GetUserPreferenceInteger(263, &unit);
  EXPECT_EQ(unit, 4);
}

// Get returns S_OK whether or not the property exists; the code tells them apart, 0 for found and
// 1 for missing. A property missing from one configuration is not looked up elsewhere: Long
// reports no Cost although Default has one.
TEST(HostDocument, CustomPropertiesPerConfigurationAndFileWide) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  struct Case {
    const char16_t* configuration;
    const char16_t* name;
    long code;
    const char16_t* value;
  } cases[] = {{u"Default", u"cost", 0, u"12.5"},  // names ignore case
               {u"Default", u"Description", 1, u""},
               {u"", u"Description", 0, u"Bracket"},
               {u"Long", u"Cost", 1, u""}};
  for (const Case& c : cases) {
    CComPtr<ICustomPropertyManager> properties;
    ASSERT_EQ(doc->CustomPropertyManager(CComBSTR(c.configuration), &properties), S_OK);
    CComBSTR value, resolved;
    VARIANT_BOOL wasResolved;
    long code = -1;
    EXPECT_EQ(properties->Get(CComBSTR(c.name), VARIANT_FALSE, &value, &resolved, &wasResolved, &code), S_OK);
    EXPECT_EQ(code, c.code) << CString(c.name).ToUtf8();
    EXPECT_EQ(Text(value), c.value);
    EXPECT_EQ(Text(resolved), c.value);
  }
  CComPtr<ICustomPropertyManager> longProperties;
  doc->CustomPropertyManager(CComBSTR(u"Long"), &longProperties);
  long code = -1;
  // The table above found no Cost in Long, so Set has to add the property and not just change it.
  EXPECT_EQ(longProperties->Set(CComBSTR(u"Cost"), CComBSTR(u"99"), &code), S_OK);
  EXPECT_EQ(doc->Description().FindConfiguration(u"Long")->properties.at(0).value, u"99");
  EXPECT_EQ(longProperties->Set(CComBSTR(u""), CComBSTR(u"x"), &code), E_INVALIDARG);
  CComPtr<ICustomPropertyManager> none;
  EXPECT_EQ(doc->CustomPropertyManager(CComBSTR(u"Nope"), &none), S_FALSE);
}

TEST(HostDocument, ComponentsSelectionAndSuppression) {
  // The sink writes into this log through a pointer. Declared before the application and the
  // document, the log is destroyed after them, so a late event still has somewhere to go.
  std::vector<std::string> log;
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(AssemblyDescription());
  long count = 0;
  doc->GetComponentCount(VARIANT_TRUE, &count);
  EXPECT_EQ(count, 2);
  CComPtr<IComponent> a;
  ASSERT_EQ(doc->GetComponentByName(CComBSTR(u"a-1"), &a), S_OK);
  short state = -1;
  a->GetSuppression(&state);
  EXPECT_EQ(state, mrvComponentFullyResolved);
  CComPtr<IComponent> parent;
  a->GetParent(&parent);
  CComBSTR parentName;
  parent->GetName(&parentName);
  EXPECT_EQ(Text(parentName), u"");
  CComPtr<IModelDocument> model;
  EXPECT_EQ(a->GetModelDoc(&model), S_FALSE);  // its file is not there
  VARIANT transform;
  a->GetTransform(&transform);
  double* values = nullptr;
  // The data pointer is valid only while the array is locked. It has to be unlocked before
  // VariantClear, which cannot free a locked array.
  SafeArrayAccessData(transform.parray, reinterpret_cast<void**>(&values));
  EXPECT_EQ(values[9], 0.1);
  SafeArrayUnaccessData(transform.parray);
  VariantClear(&transform);

  hosttest::RecordingSink* sink = new hosttest::RecordingSink(&log);
  DWORD cookie = 0;
  AtlAdvise(static_cast<IModelDocument*>(doc), sink, DAssemblyDocEvents::kIID, &cookie);
  // The connection holds its own reference to the sink, so the one from creation can be dropped
  // here.
  sink->Release();
  long status = -1;
  EXPECT_EQ(a->SetSuppression(mrvComponentSuppressed, &status), S_OK);
  EXPECT_EQ(status, 0);
  // One change of state raises three events, and their order is part of the check.
  EXPECT_EQ(log, (std::vector<std::string>{"25(2,a-1,2,0)", "81(object)", "65()"}));
  EXPECT_EQ(a->SetSuppression(9, &status), E_INVALIDARG);

  // Selection by name, with marks, and by list.
  CComPtr<IModelExtension> extension;
  doc->Extension(&extension);
  VARIANT_BOOL done = VARIANT_FALSE;
  extension->SelectByName(CComBSTR(u"b-1"), CComBSTR(u"COMPONENT"), 0, 0, 0, VARIANT_FALSE, 4, nullptr, 0, &done);
  EXPECT_EQ(done, VARIANT_TRUE);
  // This selection asks to be added to the existing one and fails. It must leave b-1 selected,
  // which the count of 2 below relies on.
  extension->SelectByName(CComBSTR(u"zz"), CComBSTR(u"COMPONENT"), 0, 0, 0, VARIANT_TRUE, 0, nullptr, 0, &done);
  EXPECT_EQ(done, VARIANT_FALSE);
  CComPtr<ISelectionManager> selection;
  doc->SelectionManager(&selection);
  CComPtr<ISelectionData> data;
  selection->CreateSelectionData(&data);
  // Component a-1 gets mark 2 while b-1 was selected with mark 4, so a count for mark 2 finds one
  // of the two.
  data->SetMark(2);
  selection->AddSelection(static_cast<IComponent*>(a), data, &done);
  long all = 0, marked = 0, type = 0;
  selection->GetSelectedObjectCount(-1, &all);
  selection->GetSelectedObjectCount(2, &marked);
  EXPECT_EQ(all, 2);
  EXPECT_EQ(marked, 1);
  // Positions start at 1 and count only the objects that match the mark. So a-1 is number 1 under
  // mark 2 but number 2 when -1 asks for all, and both calls must return the same pointer.
  selection->GetSelectedObjectType(1, 2, &type);
  EXPECT_EQ(type, mrvSelCOMPONENTS);
  CComPtr<IDispatch> first;
  selection->GetSelectedObject(1, 2, &first);
  EXPECT_EQ(first.p, static_cast<IDispatch*>(a.p));
  CComPtr<IDispatch> second;
  EXPECT_EQ(selection->GetSelectedObject(2, -1, &second), S_OK);
  EXPECT_EQ(second.p, first.p);
  // With two objects selected the valid positions are 1 and 2. These are the values just outside,
  // and one negative.
  for (long outside : {0L, -1L, 3L}) {
    CComPtr<IDispatch> none;
    EXPECT_EQ(selection->GetSelectedObject(outside, -1, &none), S_FALSE) << outside;
    EXPECT_EQ(none, nullptr);
  }
  doc->ClearSelection(VARIANT_TRUE);
  selection->GetSelectedObjectCount(-1, &all);
  EXPECT_EQ(all, 0);
}

// A component object answers from its record as it stands: after an edit, after the undo that puts the
// document's earlier description back in place, and not at all once its name changed under it.
TEST(HostDocument, ComponentAnswersItsRecordAfterEditsUndoAndRenames) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(AssemblyDescription());
  CComPtr<IComponent> a;
  ASSERT_EQ(doc->GetComponentByName(CComBSTR(u"a-1"), &a), S_OK);
  short state = -1;
  long status = -1;
  // Resets the state before each call and gives -1 on failure, so an answer left over from an
  // earlier call cannot pass for a new one.
  const auto suppression = [&] {
    state = -1;
    return a->GetSuppression(&state) == S_OK ? state : -1;
  };
  EXPECT_EQ(suppression(), mrvComponentFullyResolved);
  ASSERT_EQ(a->SetSuppression(mrvComponentSuppressed, &status), S_OK);
  EXPECT_EQ(suppression(), mrvComponentSuppressed);
  doc->UndoLast(&status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(suppression(), mrvComponentFullyResolved);
  // The count works here, so its failure after the rename below can be put down to the rename.
  long children = -1;
  EXPECT_EQ(a->GetChildrenCount(&children), S_OK);
  EXPECT_EQ(children, 0);
  doc->Description().configurations[0].components[0].name = u"renamed-1";
  EXPECT_EQ(a->GetSuppression(&state), E_FAIL);
  EXPECT_EQ(a->GetChildrenCount(&children), E_FAIL);
}

namespace {
// Copies a component's children into owning pointers, in list order. The upper bound starts at -1,
// so an empty array gives no children, and an item that is no component becomes a null entry,
// which keeps the positions aligned with the description.
std::vector<CComPtr<IComponent>> ChildrenOf(IComponent* component) {
  std::vector<CComPtr<IComponent>> children;
  CComVariant array;
  if (FAILED(component->GetChildren(&array))) return children;
  LONG upper = -1;
  SafeArrayGetUBound(array.parray, 1, &upper);
  for (LONG i = 0; i <= upper; ++i) {
    CComPtr<IDispatch> item;
    SafeArrayGetElement(array.parray, &i, &item);
    children.emplace_back(CComQIPtr<IComponent>(item).p);
  }
  return children;
}

CString NameOf(IComponent* component) {
  CComBSTR name;
  return component && component->GetName(&name) == S_OK ? Text(name) : CString(u"<none>");
}
}  // namespace

// A long list's children are kept by position: one object per name however it is reached, a fresh one
// once the last reference went (a name listed twice included), and none that a rename or a disconnection
// left behind.
TEST(HostDocument, LongComponentListHandsOutOneObjectPerName) {
  CComPtr<HostApplication> app = HostApplication::Create();
  ModelDescription d = AssemblyDescription();
  std::vector<ModelComponent>& list = d.configurations[0].components;
  list.clear();
  // Names run from p-0 to p-39. The lines below turn p-7 into a second p-3, so that name stands at
  // positions 3 and 7 and p-7 no longer exists.
  for (int i = 0; i < 40; ++i)
    list.push_back(hosttest::Component(CString::FromUtf8("p-" + std::to_string(i)).GetString(), u"p.mrvprt"));
  list[7].name = u"p-3";  // listed twice: the name finds the last
  list[7].suppression = mrvComponentSuppressed;
  CComPtr<HostDocument> doc = app->AddDocument(d);
  {
    // Asked right after the first p-3's neighbour, the name still finds the last p-3.
    CComPtr<IComponent> twice, before;
    doc->GetComponentByName(CComBSTR(u"p-3"), &twice);
    doc->GetComponentByName(CComBSTR(u"p-2"), &before);
    short state = -1;
    before->GetSuppression(&state);
    EXPECT_EQ(state, mrvComponentFullyResolved);
    twice->GetSuppression(&state);
    EXPECT_EQ(state, mrvComponentSuppressed);
  }
  CComPtr<IConfiguration> config;
  doc->GetActiveConfiguration(&config);
  CComPtr<IComponent> root;
  config->GetRootComponent(&root);

  // Compares each child by position with its record's name and with the object found by that name.
  // The children stay held during the loop, so a lookup that made a new object would show a
  // different address. The ASSERT leaves only this lambda, not the test.
  const auto checkAgainstByName = [&](const char* when) {
    const std::vector<CComPtr<IComponent>> children = ChildrenOf(root);
    ASSERT_EQ(children.size(), 40u) << when;
    for (size_t i = 0; i < children.size(); ++i) {
      const CString& name = doc->Description().configurations[0].components[i].name;
      EXPECT_EQ(NameOf(children[i]), name) << when << " " << i;
      CComPtr<IComponent> byName;
      doc->GetComponentByName(CComBSTR(name), &byName);
      EXPECT_EQ(byName.p, children[i].p) << when << " " << i;
    }
  };
  checkAgainstByName("first");
  checkAgainstByName("after every object went");  // the first call's objects are gone: no slot kept them

  // Held on purpose: with the old objects alive, the rename and the disconnection below must cope
  // with references that are still in use.
  std::vector<CComPtr<IComponent>> held = ChildrenOf(root);
  // Both positions carry the name p-3, and one name means one object.
  EXPECT_EQ(held[3].p, held[7].p);
  doc->Description().configurations[0].components[5].name = u"renamed-5";  // in place, without an edit
  // The old object for position 5 is still held under the name p-5. The position must not hand it
  // out again, but an object for the new name.
  EXPECT_EQ(NameOf(ChildrenOf(root)[5]), u"renamed-5");
  checkAgainstByName("after the rename");

  held = ChildrenOf(root);
  doc->DisconnectEntities();
  // The root and the configuration were disconnected as well, so both are fetched again from the
  // document before the children can be listed.
  root.Release();
  config.Release();
  doc->GetActiveConfiguration(&config);
  config->GetRootComponent(&root);
  const std::vector<CComPtr<IComponent>> fresh = ChildrenOf(root);
  ASSERT_EQ(fresh.size(), held.size());
  for (size_t i = 0; i < fresh.size(); ++i) {
    // The old objects are still held, so their memory cannot be reused. A different address
    // therefore proves a new object.
    EXPECT_NE(fresh[i].p, held[i].p) << i;
    EXPECT_EQ(NameOf(fresh[i]), doc->Description().configurations[0].components[i].name) << i;
  }
  // The old objects go while the new ones stay held. Their release must not remove the new objects
  // from what the document hands out by name or position.
  held.clear();
  checkAgainstByName("after the disconnection");
}

// Follows one reference through its life: bytes are made for a component, resolved to the same
// object, and refused once the component has gone.
TEST(HostDocument, PersistentReferencesRoundTripAndForgetDeletedEntities) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(AssemblyDescription());
  CComPtr<HostDocument> part = app->AddDocument(hosttest::PartDescription());
  CComPtr<IComponent> a;
  doc->GetComponentByName(CComBSTR(u"a-1"), &a);
  long count = 0;
  EXPECT_EQ(doc->GetPersistReferenceCount(a, &count), S_OK);
  EXPECT_GT(count, 0);
  VARIANT bytes;
  ASSERT_EQ(doc->GetPersistReference(a, &bytes), S_OK);
  ASSERT_EQ(bytes.vt, VT_ARRAY | VT_UI1);
  LONG upper = -1;
  SafeArrayGetUBound(bytes.parray, 1, &upper);
  EXPECT_EQ(upper + 1, count);  // counted without making the bytes
  CComPtr<IUnknown> back;
  long error = -1;
  EXPECT_EQ(doc->GetObjectByPersistReference(bytes, &error, &back), S_OK);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(CComQIPtr<IComponent>(back.p).p, a.p);

  // Another document's object, and bytes that are not a reference.
  CComPtr<IConfiguration> foreign;
  // This configuration belongs to the part, and a document makes references for its own objects
  // only.
  part->GetActiveConfiguration(&foreign);
  VARIANT foreignBytes;
  EXPECT_EQ(doc->GetPersistReference(foreign, &foreignBytes), E_INVALIDARG);
  VARIANT junk;
  VariantInit(&junk);
  junk.vt = VT_I4;
  EXPECT_EQ(doc->GetObjectByPersistReference(junk, &error, &back), E_INVALIDARG);

  // The component goes away: its reference now answers no object.
  doc->Description().configurations[0].components.erase(doc->Description().configurations[0].components.begin());
  // A well-formed reference to something deleted gives S_FALSE, error 1 and no object, whereas
  // junk gives E_INVALIDARG. A caller can therefore tell a vanished entity from a bad argument.
  EXPECT_EQ(doc->GetObjectByPersistReference(bytes, &error, &back), S_FALSE);
  EXPECT_FALSE(back);
  EXPECT_EQ(error, 1);
  CComBSTR name;
  // The object is still held but its record is gone, so it answers E_FAIL.
  EXPECT_EQ(a->GetName(&name), E_FAIL);
  VariantClear(&bytes);
}

TEST(HostDocument, DisconnectedObjectsAnswerDisconnectedUntilResolvedAgain) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  CComPtr<IConfiguration> config;
  doc->GetActiveConfiguration(&config);
  VARIANT bytes;
  // The bytes have to be taken now: after the disconnection the old object no longer answers, and
  // they are the way back to the configuration.
  ASSERT_EQ(doc->GetPersistReference(config, &bytes), S_OK);

  doc->DisconnectEntities();
  long id = 0;
  EXPECT_EQ(config->GetId(&id), RPC_E_DISCONNECTED);
  CComPtr<IUnknown> again;
  long error = -1;
  ASSERT_EQ(doc->GetObjectByPersistReference(bytes, &error, &again), S_OK);
  CComQIPtr<IConfiguration> fresh(again.p);
  ASSERT_TRUE(fresh);
  // The old object is still held, so a different address shows that a new one was made and the old
  // one was not revived.
  EXPECT_NE(fresh.p, config.p);
  EXPECT_EQ(fresh->GetId(&id), S_OK);
  EXPECT_EQ(id, 1);
  VariantClear(&bytes);

  // Closing disconnects the objects once more, this time the newly resolved one, although the test
  // still holds it and the document.
  app->CloseAll();
  EXPECT_EQ(fresh->GetId(&id), RPC_E_DISCONNECTED);
}

TEST(HostDocument, EmptyUndoRecordKeepsTheUsersEarlierEdit) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  // Reads the material from the description on each call, so it shows the state after every edit
  // and undo.
  auto material = [&] { return doc->Description().ActiveConfiguration()->material; };
  long stamp = 0, later = 0;
  doc->GetChangeStamp(&stamp);
  doc->SetMaterial(CComBSTR(u""), CComBSTR(u"db"), CComBSTR(u"user choice"));  // the user's edit
  // The stamp is compared only for being different; how far it moves is not fixed here.
  doc->GetChangeStamp(&later);
  EXPECT_NE(later, stamp);

  long status = -1;
  VARIANT_BOOL done = VARIANT_FALSE;
  doc->StartUndoRecord(&status);
  EXPECT_EQ(status, 0);
  doc->FinishUndoRecord(CComBSTR(u"UndoSuppressLibraryFeatures"), -1, &done);
  EXPECT_EQ(done, VARIANT_TRUE);
  // The empty record takes this undo for itself and answers 1. Without an entry of its own, the
  // undo would reach past it and take back the user's edit.
  doc->UndoLast(&status);
  EXPECT_EQ(status, 1);  // nothing to restore
  EXPECT_EQ(material(), u"user choice");

  // Two edits go into one record, so the steps back are: the record as a whole, returning to "user
  // choice", then the user's own edit, returning to S235, then nothing, with status 1.
  doc->StartUndoRecord(&status);
  doc->SetMaterial(CComBSTR(u""), CComBSTR(u"db"), CComBSTR(u"first"));
  doc->SetMaterial(CComBSTR(u""), CComBSTR(u"db"), CComBSTR(u"second"));
  doc->FinishUndoRecord(CComBSTR(u"Two edits"), -1, &done);
  doc->UndoLast(&status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(material(), u"user choice");  // the whole record at once
  doc->UndoLast(&status);
  EXPECT_EQ(material(), u"S235");
  doc->UndoLast(&status);
  EXPECT_EQ(status, 1);
}

// The assembly and its part are saved as real files first, because the list of documents and the
// archive are made from what the opened assembly refers to on disk.
TEST(HostDocument, PackAndGoZipsTheDocumentItsReferencesAndExtraFiles) {
  hosttest::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(hosttest::PartDescription(), folder.Path("a.mrvprt"), error)) << error;
  ModelDescription assembly = AssemblyDescription();
  // Drops b-1, whose file is never written, so every component left has a file in the folder.
  assembly.configurations[0].components.pop_back();
  ASSERT_TRUE(DocumentFile::Write(assembly, folder.Path("top.mrvasm"), error)) << error;
  hosttest::WriteBytes(folder.File("report.xlsx"), "report");

  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<IModelDocument> doc;
  long errors = 0, warnings = 0;
  app->OpenDoc(CComBSTR(folder.Path("top.mrvasm")), 0, 1, CComBSTR(u""), &errors, &warnings, &doc);
  ASSERT_TRUE(doc) << app->LastOpenError();
  CComPtr<IModelExtension> extension;
  doc->Extension(&extension);
  CComPtr<IPackAndGo> packer;
  ASSERT_EQ(extension->GetPackAndGo(&packer), S_OK);
  EXPECT_EQ(packer->SetOption(1, VARIANT_TRUE), S_OK);
  // Option 1 is accepted and 5 is not, so an unknown option is refused instead of being ignored.
  EXPECT_EQ(packer->SetOption(5, VARIANT_TRUE), E_INVALIDARG);

  VARIANT names, statuses;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(packer->GetDocumentNames(&names, &statuses, &done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  LONG upper = -1;
  SafeArrayGetUBound(names.parray, 1, &upper);
  // An upper bound of 1 means two names, as the array starts at 0.
  EXPECT_EQ(upper, 1);  // the assembly and its part
  VariantClear(&names);
  VariantClear(&statuses);

  // A list that names a file which does not exist is turned down, and nothing.txt must not appear
  // in the archive either. The second list then succeeds on its own.
  std::vector<CString> missing{folder.Path("nothing.txt")};
  VARIANT extra;
  hosttest::ReturnTexts(missing, &extra);
  packer->SetExtraFiles(extra, &done);
  EXPECT_EQ(done, VARIANT_FALSE);
  VariantClear(&extra);
  std::vector<CString> report{folder.Path("report.xlsx")};
  hosttest::ReturnTexts(report, &extra);
  packer->SetExtraFiles(extra, &done);
  EXPECT_EQ(done, VARIANT_TRUE);
  VariantClear(&extra);
  packer->SetDestination(CComBSTR(folder.Path("pack.zip")), VARIANT_TRUE, &done);
  EXPECT_EQ(done, VARIANT_TRUE);
  VARIANT results;
  // The returned results are released unread; the archive itself is the proof.
  ASSERT_EQ(extension->RunPackAndGo(packer, &results), S_OK);
  VariantClear(&results);

  int code = 0;
  zip_t* archive = zip_open(folder.File("pack.zip").c_str(), ZIP_RDONLY, &code);
  ASSERT_TRUE(archive);
  std::set<std::string> entries;
  // A set makes the order of entries irrelevant. The comparison is exact, so an extra entry, a
  // missing one or a name with a folder in front would fail.
  for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) entries.insert(zip_get_name(archive, i, 0));
  // The archive was only read, so it is closed without writing anything back.
  zip_discard(archive);
  EXPECT_EQ(entries, (std::set<std::string>{"top.mrvasm", "a.mrvprt", "report.xlsx"}));
}
