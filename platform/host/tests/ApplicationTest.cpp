// The host application: opening, finding, walking and closing documents, identity, generic calls and
// reference counts after a walk over a document.
#include <cstdlib>
#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "com/RefLedger.h"
#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

namespace {
// The outcome of one OpenDoc call. Both codes start at -1, which no test expects, so a comparison
// with 0 passes only if the call really wrote them.
struct OpenResult {
  CComPtr<IModelDocument> doc;
  long errors = -1;
  long warnings = -1;
};

// Expects S_OK even for an open that fails: a missing, broken or wrong-kind file shows in errors
// and in an empty doc, not in the HRESULT. The check is an EXPECT because ASSERT needs a function
// that returns void. With the default type 0 the tests open drawings and assemblies without naming
// a kind.
OpenResult Open(IMorvApp* app, const CString& path, long type = 0) {
  OpenResult r;
  EXPECT_EQ(app->OpenDoc(CComBSTR(path), type, 1, CComBSTR(u""), &r.errors, &r.warnings, &r.doc), S_OK);
  return r;
}
}  // namespace

TEST(HostApplication, OpensFindsWalksAndClosesDocuments) {
  hosttest::ScratchFolder folder;
  std::string error;
  ModelDescription part = hosttest::PartDescription();
  ASSERT_TRUE(DocumentFile::Write(part, folder.Path("p.mrvprt"), error)) << error;
  ModelDescription drawing = hosttest::PartDescription();
  drawing.type = mrvDocDRAWING;
  ASSERT_TRUE(DocumentFile::Write(drawing, folder.Path("d.mrvdrw"), error)) << error;

  CComPtr<HostApplication> app = HostApplication::Create();
  OpenResult p = Open(app, folder.Path("p.mrvprt"), 1);
  ASSERT_TRUE(p.doc);
  EXPECT_EQ(p.errors, 0);
  EXPECT_EQ(p.warnings, 0);
  // Opening again hands out the open document, found also through a Windows-style path.
  std::string windowsPath = folder.File("p.mrvprt");
  std::replace(windowsPath.begin(), windowsPath.end(), '/', '\\');
  OpenResult again = Open(app, CString::FromUtf8(windowsPath), 1);
  EXPECT_EQ(again.warnings, mrvOpenWarningAlreadyOpen);
  EXPECT_EQ(again.doc.p, p.doc.p);
  OpenResult d = Open(app, folder.Path("d.mrvdrw"));
  ASSERT_TRUE(d.doc);

  // Asking for the wrong kind opens nothing.
  EXPECT_EQ(Open(app, folder.Path("d.mrvdrw"), mrvDocPART).errors, mrvOpenErrorGeneric);

  long count = 0;
  app->GetDocumentCount(&count);
  // Two, although OpenDoc ran four times: opening the part again returned the open document, and
  // asking for the drawing as a part added none.
  EXPECT_EQ(count, 2);
  std::vector<long> types;
  CComPtr<IModelDocument> walk;
  app->GetFirstDocument(&walk);
  while (walk) {
    long type = 0;
    walk->GetType(&type);
    types.push_back(type);
    // next receives the following document while walk still holds the current one, so the document
    // that GetNext runs on stays referenced until the call is over.
    CComPtr<IModelDocument> next;
    walk->GetNext(&next);
    walk = next;
  }
  // The walk runs in opening order, seen here as type numbers: 1 for the part, then 3 for the
  // drawing.
  EXPECT_EQ(types, (std::vector<long>{1, 3}));

  CComPtr<IModelDocument> active;
  app->GetActiveDoc(&active);
  // The drawing was the last document opened with success, so it is active; the refused open after
  // it did not change that.
  EXPECT_EQ(active.p, d.doc.p);
  CComBSTR title;
  p.doc->GetTitle(&title);
  // The title of this document is its full path, and the same BSTR then names it to ActivateDoc
  // and CloseDoc below.
  EXPECT_EQ(CString(title), folder.Path("p.mrvprt"));
  CComPtr<IModelDocument> activated;
  EXPECT_EQ(app->ActivateDoc(title, nullptr, &activated), S_OK);
  app->GetActiveDoc(&active);
  EXPECT_EQ(active.p, p.doc.p);

  EXPECT_EQ(app->CloseDoc(title), S_OK);
  app->GetDocumentCount(&count);
  EXPECT_EQ(count, 1);
  long type = 0;
  // p.doc still holds a reference, so the object outlives its closing and can be called, but it
  // answers RPC_E_DISCONNECTED instead of a type. Code that keeps document pointers has to expect
  // this after a close.
  EXPECT_EQ(p.doc->GetType(&type), RPC_E_DISCONNECTED);
  app->GetActiveDoc(&active);
  // The part was active when it closed, so the host falls back to the one document that is left.
  EXPECT_EQ(active.p, d.doc.p);
}

// A document is found by any spelling of its path that names the same file, and by its new path alone
// once it is saved under another name.
TEST(HostApplication, FindDocumentFollowsSpellingsAndSavesUnderAnotherName) {
  hosttest::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(hosttest::PartDescription(), folder.Path("p.mrvprt"), error)) << error;
  CComPtr<HostApplication> app = HostApplication::Create();
  OpenResult p = Open(app, folder.Path("p.mrvprt"), 1);
  ASSERT_TRUE(p.doc);
  const std::string dir = folder.File("");
  // The plain path, a "./" step, a detour through a folder x that the test does not create with
  // capitals in the file name, and a doubled separator. All four must give the same object, so
  // comparing the path texts as they stand would not do.
  for (const std::string& spelling : {dir + "p.mrvprt", dir + "./p.mrvprt", dir + "x/../P.MRVPRT", dir + "/p.mrvprt"})
    EXPECT_EQ(app->FindDocument(CString::FromUtf8(spelling)).p, p.doc.p) << spelling;
  // No document has this name yet. After the SaveAs below the same name must find p, so this check
  // shows that the save made the difference.
  EXPECT_FALSE(app->FindDocument(CString::FromUtf8(dir + "q.mrvprt")));

  // Opened by a relative path, a document is kept by its absolute one (a report goes beside it, whatever
  // folder the caller works in later) and that path opens the same document again, not a second one.
  const std::filesystem::path before = std::filesystem::current_path();
  ASSERT_TRUE(DocumentFile::Write(hosttest::PartDescription(), folder.Path("r.mrvprt"), error)) << error;
  std::filesystem::current_path(folder.File(""));
  OpenResult relative = Open(app, u"./x/../r.mrvprt", 1);
  // Restored before the ASSERT below, which returns from the test when it fails and would leave
  // the whole process in the scratch folder.
  std::filesystem::current_path(before);
  ASSERT_TRUE(relative.doc);
  CComBSTR title;
  relative.doc->GetTitle(&title);
  EXPECT_EQ(CString(title), folder.Path("r.mrvprt"));
  OpenResult absolute = Open(app, folder.Path("r.mrvprt"), 1);
  EXPECT_EQ(absolute.warnings, mrvOpenWarningAlreadyOpen);
  EXPECT_EQ(absolute.doc.p, relative.doc.p);

  long errors = 0;
  VARIANT_BOOL done = VARIANT_FALSE;
  ASSERT_EQ(p.doc->SaveAs(CComBSTR(folder.Path("q.mrvprt")), 0, 0, &errors, &done), S_OK);
  ASSERT_TRUE(done);
  EXPECT_EQ(app->FindDocument(CString::FromUtf8(dir + "./q.mrvprt")).p, p.doc.p);
  EXPECT_FALSE(app->FindDocument(folder.Path("p.mrvprt")));
}

// The walk finds each next document without a search; closing or adding documents between two steps of a
// walk still gives each next one in opening order.
TEST(HostApplication, WalkFollowsClosesAndAdditionsBetweenSteps) {
  CComPtr<HostApplication> app = HostApplication::Create();
  // Keeps a reference to each document, closed ones too, and nothing is erased from it. So d(i)
  // below stays the i-th document added, counted from 0, and the raw pointers compared here stay
  // valid.
  std::vector<CComPtr<HostDocument>> docs;
  for (int i = 0; i < 4; ++i) docs.push_back(app->AddDocument(hosttest::PartDescription()));
  auto next = [](IModelDocument* document) {
    CComPtr<IModelDocument> after;
    document->GetNext(&after);
    return after;
  };
  auto walk = [&] {
    std::vector<IModelDocument*> order;
    CComPtr<IModelDocument> at;
    app->GetFirstDocument(&at);
    // at holds the current document while next asks for the one after it; a null pointer ends the
    // loop.
    for (; at; at = next(at)) order.push_back(at.p);
    return order;
  };
  auto d = [&](int i) { return static_cast<IModelDocument*>(docs[i].p); };
  EXPECT_EQ(walk(), (std::vector<IModelDocument*>{d(0), d(1), d(2), d(3)}));
  EXPECT_EQ(next(d(1)).p, d(2));  // the walk stands at the third document
  app->CloseDocument(docs[1]);    // ... and the second one goes: the rest move up
  // The order is now d(0), d(2), d(3), so d(2) moved from place 2 to place 1. A host that still
  // took it to be at place 2 would look at place 3 and find nothing, where d(3) is the right
  // answer.
  EXPECT_EQ(next(d(2)).p, d(3));
  // Asks from a document that lies before the last step, so the answer cannot come from going
  // forward alone; it must also skip the closed d(1).
  EXPECT_EQ(next(d(0)).p, d(2));
  docs.push_back(app->AddDocument(hosttest::PartDescription()));
  // d(3) was the last document until the line above; its next one is now the new document,
  // numbered 4 because the closed d(1) still has its entry in docs.
  EXPECT_EQ(next(d(3)).p, d(4));
  EXPECT_EQ(next(d(4)), nullptr);
  EXPECT_EQ(walk(), (std::vector<IModelDocument*>{d(0), d(2), d(3), d(4)}));
  app->CloseAll();
}

TEST(HostApplication, OpenFailuresReportAndKeepNothing) {
  hosttest::ScratchFolder folder;
  // The space after \x04 ends the hex escape. With the b of "broken" directly behind it the
  // compiler would read \x04b as one character.
  hosttest::WriteBytes(folder.File("bad.mrvprt"), "PK\x03\x04 broken");
  CComPtr<HostApplication> app = HostApplication::Create();
  OpenResult missing = Open(app, folder.Path("none.mrvprt"));
  EXPECT_FALSE(missing.doc);
  EXPECT_EQ(missing.errors, mrvOpenErrorFileNotFound);
  OpenResult bad = Open(app, folder.Path("bad.mrvprt"));
  EXPECT_FALSE(bad.doc);
  EXPECT_EQ(bad.errors, mrvOpenErrorInvalidFile);
  EXPECT_NE(app->LastOpenError().find("bad.mrvprt"), std::string::npos) << app->LastOpenError();
  // A failed open must leave the file on disk byte for byte as it was.
  EXPECT_EQ(hosttest::ReadBytes(folder.File("bad.mrvprt")), "PK\x03\x04 broken");
  EXPECT_TRUE(app->Documents().empty());

  // An assembly under a part's name, right after a missing file: the message is the kind's, not the
  // missing file's, and a good open afterwards leaves no message behind.
  std::string error;
  ModelDescription assembly = hosttest::PartDescription();
  assembly.type = mrvDocASSEMBLY;
  ASSERT_TRUE(DocumentFile::Write(assembly, folder.Path("renamed.mrvprt"), error)) << error;
  EXPECT_FALSE(Open(app, folder.Path("none.mrvprt"), mrvDocPART).doc);
  OpenResult wrongKind = Open(app, folder.Path("renamed.mrvprt"), mrvDocPART);
  EXPECT_FALSE(wrongKind.doc);
  // The code differs from the invalid file's above: this file can be read, and only its kind does
  // not match the request.
  EXPECT_EQ(wrongKind.errors, mrvOpenErrorGeneric);
  EXPECT_EQ(app->LastOpenError(), folder.File("renamed.mrvprt") + ": the file holds an assembly, not the part asked for");
  // The same file opens once the right kind is asked for, although its extension is that of a
  // part: the type stored in the file decides.
  EXPECT_TRUE(Open(app, folder.Path("renamed.mrvprt"), mrvDocASSEMBLY).doc);
  EXPECT_EQ(app->LastOpenError(), "");
}

TEST(HostApplication, IsSameSeesThroughDistinctProxies) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  CComPtr<IConfiguration> a, b;
  doc->GetActiveConfiguration(&a);
  doc->GetActiveConfiguration(&b);
  EXPECT_EQ(a.p, b.p);  // one stable object per entity

  // From here on a new call may hand out a new object for an entity that already has one. Pointers
  // then no longer tell whether two objects mean the same thing, and IsSame has to look at the
  // entity behind them. The object in a, taken before the switch, is still usable for that.
  app->SetDistinctProxies(true);
  CComPtr<IConfiguration> c, other;
  doc->GetActiveConfiguration(&c);
  doc->GetConfigurationByName(CComBSTR(u"Long"), &other);
  EXPECT_NE(c.p, a.p);
  long same = 0;
  app->IsSame(a, c, &same);
  EXPECT_EQ(same, 1);
  // same still holds 1 from the call before, so reading 0 shows that this call wrote its answer.
  app->IsSame(a, other, &same);
  EXPECT_EQ(same, 0);
  app->IsSame(a, nullptr, &same);
  EXPECT_EQ(same, 0);
}

TEST(HostApplication, GenericCallsAndSettings) {
  CComPtr<HostApplication> app = HostApplication::Create();
  app->SetUserPreferenceText(70116, u"/profiles/a;/profiles/b;");
  app->SetMaterialDatabases({u"steels", u"plastics"});
  app->SetCommandSetting(60015, 1);
  // One row for each call: the id, the type of the argument, then the expected result code and
  // type of the answer. The first two ids were given values just above; the other three rows must
  // fail and leave an empty answer.
  struct Case {
    long id;
    VARTYPE in;
    HRESULT hr;
    VARTYPE out;
  } cases[] = {{60015, VT_EMPTY, S_OK, VT_BOOL},
               {70116, VT_EMPTY, S_OK, VT_ARRAY | VT_BSTR},
               {70117, VT_EMPTY, E_INVALIDARG, VT_EMPTY},
               {7001, VT_I4, E_INVALIDARG, VT_EMPTY},
               {12345, VT_EMPTY, DISP_E_MEMBERNOTFOUND, VT_EMPTY}};
  for (const Case& c : cases) {
    // out is not initialised here, so CallById has to set it when it fails as well: its type is
    // checked and VariantClear runs on it after each call. in needs no clearing, since neither
    // VT_EMPTY nor VT_I4 owns anything.
    VARIANT in, out;
    VariantInit(&in);
    in.vt = c.in;
    EXPECT_EQ(app->CallById(c.id, in, &out), c.hr) << c.id;
    EXPECT_EQ(out.vt, c.out) << c.id;
    if (c.id == 60015) {
      // The setting was stored as the number 1 but comes back as a VARIANT_BOOL, whose true value
      // is -1.
      EXPECT_EQ(out.boolVal, VARIANT_TRUE);
    }
    if (c.id == 70116) {
      LONG upper = -1;
      SafeArrayGetUBound(out.parray, 1, &upper);
      // Upper bound 1 means two strings, counted from 0: the semicolon at the end of the setting
      // makes no empty third one.
      EXPECT_EQ(upper, 1);
    }
    VariantClear(&out);
  }
  CComBSTR revision;
  app->RevisionNumber(&revision);
  EXPECT_EQ(CString(revision), u"26.1.0");
  long count = 0;
  app->GetMaterialDatabaseCount(&count);
  EXPECT_EQ(count, 2);
  // The usage report interface is reached by a query on the application object, the way a client
  // that knows only IMorvApp would get it.
  CComQIPtr<IUsageReport> usage(static_cast<IMorvApp*>(app));
  ASSERT_TRUE(usage);
  usage->Report(CComBSTR(u"costing opened"));
  EXPECT_EQ(app->UsageReports(), std::vector<CString>{u"costing opened"});
}

TEST(HostApplication, WalkOverADocumentLeavesNoObjectAlive) {
  hosttest::ScratchFolder folder;
  std::string error;
  ASSERT_TRUE(DocumentFile::Write(hosttest::PartDescription(), folder.Path("p.mrvprt"), error));
  ModelDescription sub;
  sub.type = mrvDocASSEMBLY;
  sub.configurations.resize(1);
  sub.configurations[0].name = u"Default";
  sub.configurations[0].id = 1;
  sub.activeConfiguration = u"Default";
  sub.configurations[0].components = {hosttest::Component(u"p-1", u"p.mrvprt")};
  ASSERT_TRUE(DocumentFile::Write(sub, folder.Path("sub.mrvasm"), error));
  // The copy keeps the type, the configuration and its id; only the components are replaced. One
  // of them is named by a bare file name and the other by a full path, so both ways of referring
  // to a file are followed.
  ModelDescription top = sub;
  top.configurations[0].components = {hosttest::Component(u"sub-1", u"sub.mrvasm"),
                                      hosttest::Component(u"p-2", folder.Path("p.mrvprt"))};
  ASSERT_TRUE(DocumentFile::Write(top, folder.Path("top.mrvasm"), error));

  // Taken before the application is created, so the application itself counts as a leak if it
  // stays alive. The inner block then ends the life of each smart pointer before the ledger is
  // read.
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    OpenResult r = Open(app, folder.Path("top.mrvasm"));
    ASSERT_TRUE(r.doc);
    CComPtr<IConfigurationManager> manager;
    r.doc->ConfigurationManager(&manager);
    CComPtr<IConfiguration> config;
    manager->GetActiveConfiguration(&config);
    CComPtr<IComponent> root;
    config->GetRootComponent(&root);
    std::vector<std::string> seen;
    // A std::function, because the lambda calls itself by name for the children.
    std::function<void(IComponent*)> visit = [&](IComponent* c) {
      CComBSTR name;
      c->GetName(&name);
      seen.push_back(CString(name).ToUtf8());
      // Nothing is checked on the model or its property manager. They are fetched so that the host
      // creates these objects too and the ledger has them to account for.
      CComPtr<IModelDocument> model;
      c->GetModelDoc(&model);
      CComPtr<ICustomPropertyManager> properties;
      CComQIPtr<IModelExtension> extension(model.p);
      if (extension) extension->CustomPropertyManager(CComBSTR(u""), &properties);
      VARIANT children;
      c->GetChildren(&children);
      // Only an array of objects is walked; a component that answers with anything else is a leaf.
      if (children.vt == (VT_ARRAY | VT_DISPATCH)) {
        LONG upper = -1;
        SafeArrayGetUBound(children.parray, 1, &upper);
        for (LONG i = 0; i <= upper; ++i) {
          IDispatch* element = nullptr;
          SafeArrayGetElement(children.parray, &i, &element);
          CComQIPtr<IComponent> child(element);
          // SafeArrayGetElement added a reference for the caller. The smart pointer has taken its
          // own by now, so this one must go, or the ledger would report the component at the end.
          element->Release();
          visit(child);
        }
      }
      // Frees the array together with the references it holds on its elements; child has kept each
      // one alive on its own during the visit.
      VariantClear(&children);
    };
    visit(root);
    // Each parent comes before its children, and siblings keep their order. The root has an empty
    // name, and a nested component carries its parent's name in front: p-1 inside sub-1 reads
    // "sub-1/p-1".
    EXPECT_EQ(seen, (std::vector<std::string>{"", "sub-1", "sub-1/p-1", "p-2"}));
    app->CloseAll();
  }
  // An empty report means that every object created since the mark is gone.
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

TEST(HostApplication, EverySampleDocumentOpensWithItsReferences) {
  const char* root = std::getenv("MRV_SOURCE_DIR");
  std::filesystem::path samples = std::filesystem::path(root ? root : MRV_SOURCE_ROOT) / "resources" / "samples";
  // The skip also returns from the test, so the directory iterator below is not made for a folder
  // that does not exist.
  if (!std::filesystem::is_directory(samples)) GTEST_SKIP() << "no samples at " << samples;
  CComPtr<HostApplication> app = HostApplication::Create();
  std::set<long> kinds;
  for (const auto& entry : std::filesystem::directory_iterator(samples)) {
    std::string ext = entry.path().extension().string();
    if (ext != ".mrvprt" && ext != ".mrvasm" && ext != ".mrvdrw") continue;
    OpenResult r = Open(app, CString::FromUtf8(entry.path().string()));
    ASSERT_TRUE(r.doc) << app->LastOpenError();
    long type = 0;
    r.doc->GetType(&type);
    kinds.insert(type);
    CComQIPtr<IAssemblyDocument> assembly(r.doc.p);
    // The query gives null for a document that is not an assembly; for such a document opening was
    // the whole check.
    if (!assembly) continue;
    VARIANT components;
    assembly->GetComponents(VARIANT_FALSE, &components);
    ASSERT_EQ(components.vt, VT_ARRAY | VT_DISPATCH) << entry.path();
    LONG upper = -1;
    SafeArrayGetUBound(components.parray, 1, &upper);
    for (LONG i = 0; i <= upper; ++i) {
      IDispatch* element = nullptr;
      SafeArrayGetElement(components.parray, &i, &element);
      CComQIPtr<IComponent> component(element);
      element->Release();
      short state = 0;
      component->GetSuppression(&state);
      CComPtr<IModelDocument> model;
      // A suppressed component is not asked for its model. Each other one must lead to a document,
      // so a sample with a reference that cannot be followed fails here with its component's
      // index.
      if (state != mrvComponentSuppressed) {
        EXPECT_EQ(component->GetModelDoc(&model), S_OK) << entry.path() << " component " << i;
      }
    }
    VariantClear(&components);
  }
  // Without this the test would pass on a folder that holds no sample at all, since the loop would
  // then check nothing.
  EXPECT_TRUE(kinds.count(mrvDocPART));
}
