// The document sinks on the stand-in host: the host's notifications raised as the engine's lists, with
// the assembly's filtering by running commands and opened documents, the costing tab made once, and a
// part's closing ending its tracking.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "AddinTestSupport.h"
#include "ManipulatorHandlerInterface.h"

#include "com/LeakCheck.h"
#include "host/Manipulator.h"

using addintest::Description;

namespace {

// What the engine's wrappers would hear, as "Added name", "Changed", ...
struct SinkLog {
  // Tests compare the whole vector, so the order of calls and any extra call count as much as the
  // texts.
  std::vector<std::string> entries;
  void Destroy(int32_t value) { entries.push_back("Destroy " + std::to_string(value)); }
  // Tells a null object from a real one: the rows below that raise 81 with a null IDispatch expect
  // plain "Changed".
  void Changed(IUnknown* object) { entries.push_back(object ? "Changed object" : "Changed"); }
  void Renamed(const CString& a, const CString& b) { entries.push_back("Renamed " + a.ToUtf8() + " " + b.ToUtf8()); }
  void ConfigurationRenamed(const CString& a, const CString& b) {
    entries.push_back("ConfigurationRenamed " + a.ToUtf8() + " " + b.ToUtf8());
  }
  void Added(const CString& name) { entries.push_back("Added " + name.ToUtf8()); }
  void Edited(IUnknown*, int32_t value) { entries.push_back("Edited " + std::to_string(value)); }
  void ComponentConfiguration(const CString& name, const CString&, const CString&) {
    entries.push_back("Configuration " + name.ToUtf8());
  }
  void ItemDeleted(const CString& name) { entries.push_back("ItemDeleted " + name.ToUtf8()); }
  void Saved() { entries.push_back("Saved"); }
};

// Each test gets its own host application with an add-in connected to it. The base class is set up
// first and torn down last, so whatever the fixture creates is released between those two calls.
class MvDocSinksTest : public com::LeakCheckedTest {
 protected:
  void SetUp() override {
    com::LeakCheckedTest::SetUp();
    addintest::PrivateRegistry();
    ASSERT_EQ(addintest::RunExport(addintest::PaneControlLibrary(), "DllRegisterServer"), S_OK);
    app = Morvhost::HostApplication::Create();
    ASSERT_EQ(CComObject<MvcAddin>::CreateInstance(&addin), S_OK);
    // CreateInstance hands back a CComObject with a reference count of zero. This reference is the
    // fixture's own, and Release in TearDown gives it back.
    addin->AddRef();
    VARIANT_BOOL connected = VARIANT_FALSE;
    ASSERT_EQ(addin->ConnectToHost(static_cast<Morvhost::IMorvApp*>(app.p), 5, &connected), S_OK);
  }
  void TearDown() override {
    VARIANT_BOOL done = VARIANT_FALSE;
    // The add-in lets go first: pane closed, disconnected, reference dropped. Only then are the
    // remaining documents closed and the application released, so CloseAll runs with the add-in
    // already disconnected.
    addin->CloseTaskpane();
    addin->DisconnectFromHost(&done);
    addin->Release();
    app->CloseAll();
    app.Release();
    com::LeakCheckedTest::TearDown();
  }
  // The result is a borrowed pointer, since the local CComPtr gives up its reference on return.
  // The scan is requested by hand after adding the document, so that the tests can look up its
  // sink straight away.
  Morvhost::HostDocument* Open(int type, const char16_t* path) {
    CComPtr<Morvhost::HostDocument> document = app->AddDocument(Description(type, path));
    addin->ScanOpenDocuments();
    return document;
  }
  static Morvhost::IModelDocument* Model(Morvhost::HostDocument* document) {
    return static_cast<Morvhost::IModelDocument*>(document);
  }

  CComPtr<Morvhost::HostApplication> app;
  CComObject<MvcAddin>* addin = nullptr;
  // Subscriptions keep this object's raw address, so it must outlive them. As a fixture member it
  // lasts until after TearDown.
  SinkLog log;
};

// The rows share one assembly, one sink and one add-in, and run in order. State left by a row
// carries into the next, which the 868 pair relies on, so rows can't be freely reordered.
TEST_F(MvDocSinksTest, AssemblyNotificationsAreFilteredByWhatTheHostDoes) {
  Morvhost::HostDocument* assembly = Open(2, u"/tmp/top.mrvasm");
  // The lookup gives the general document type. The cast yields null unless the add-in made an
  // assembly sink for type 2.
  auto* sink = dynamic_cast<AssemblyDocInterface*>(addin->FindModelDoc(Model(assembly)));
  ASSERT_NE(sink, nullptr);
  sink->ComponentChangedNotify += std::make_pair(&log, &SinkLog::Changed);
  sink->ComponentRenamedNotify += std::make_pair(&log, &SinkLog::Renamed);
  sink->ConfigurationRenamedNotify += std::make_pair(&log, &SinkLog::ConfigurationRenamed);
  sink->ComponentAddedNotify += std::make_pair(&log, &SinkLog::Added);
  sink->Notify15 += std::make_pair(&log, &SinkLog::Edited);
  sink->ComponentConfigurationNotify += std::make_pair(&log, &SinkLog::ComponentConfiguration);

  // expected holds everything a row may log; an empty list means that nothing at all may be heard.
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"19 for a component", [&] { assembly->Raise(19, {CComVariant(2), CComVariant(u"a"), CComVariant(u"b")}); },
       {"Renamed a b"}},
      {"19 for a configuration",
       [&] { assembly->Raise(19, {CComVariant(1), CComVariant(u"c"), CComVariant(u"d")}); },
       {"ConfigurationRenamed c d"}},
      {"19 while components are inserted",
       [&] {
         // With 575 marked as started, the same arguments that gave "Renamed a b" in the first row
         // arrive as a plain "Changed". Clearing the states afterwards keeps 575 from affecting
         // later rows.
         addin->OnCommandStartedNotification(575, 0);
         assembly->Raise(19, {CComVariant(2), CComVariant(u"a"), CComVariant(u"b")});
         addin->ClearCommandStates();
       },
       {"Changed"}},
      {"81 while 868 runs",
       [&] {
         // Notification 14 puts 868 into effect and nothing here ends it. The 81 that follows is
         // swallowed, and the next row starts with 868 still running.
         assembly->Raise(14);
         assembly->Raise(81, {CComVariant(static_cast<IDispatch*>(nullptr))});
       },
       {}},
      {"15 ends 868, then 81 is heard",
       [&] {
         // Order matters: 15 passes on its value as "Edited 2" and ends 868, so the 81 after it
         // gets through as "Changed".
         assembly->Raise(15, {CComVariant(static_cast<IDispatch*>(nullptr)), CComVariant(2)});
         assembly->Raise(81, {CComVariant(static_cast<IDispatch*>(nullptr))});
       },
       {"Edited 2", "Changed"}},
      {"18 of a component", [&] { assembly->Raise(18, {CComVariant(2), CComVariant(u"bolt")}); }, {"Added bolt"}},
      {"18 of another kind", [&] { assembly->Raise(18, {CComVariant(3), CComVariant(u"x")}); }, {"Changed"}},
      {"73 with an empty text",
       [&] { assembly->Raise(73, {CComVariant(u"bolt"), CComVariant(u""), CComVariant(u"B")}); }, {}},
      {"73 of an unknown component",
       [&] { assembly->Raise(73, {CComVariant(u"bolt"), CComVariant(u"A"), CComVariant(u"B")}); },
       {"Configuration bolt"}},
      {"65 and 74", [&] { assembly->Raise(65); assembly->Raise(74); }, {"Changed", "Changed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Only the log is reset between rows; the add-in's command states are not.
    log.entries.clear();
    c.act();
    EXPECT_EQ(log.entries, c.expected);
  }
  EXPECT_FALSE(addin->GetCommandState(868));
  // Removal passes an equal pair of object and method, so each line has to mirror its subscription
  // above.
  sink->ComponentChangedNotify -= std::make_pair(&log, &SinkLog::Changed);
  sink->ComponentRenamedNotify -= std::make_pair(&log, &SinkLog::Renamed);
  sink->ConfigurationRenamedNotify -= std::make_pair(&log, &SinkLog::ConfigurationRenamed);
  sink->ComponentAddedNotify -= std::make_pair(&log, &SinkLog::Added);
  sink->Notify15 -= std::make_pair(&log, &SinkLog::Edited);
  sink->ComponentConfigurationNotify -= std::make_pair(&log, &SinkLog::ComponentConfiguration);
}

// Notification 50 with the value 2 reaches the listeners but leaves the part tracked by the same
// sink. Closing the document is what ends the tracking.
TEST_F(MvDocSinksTest, PartDestroyEndsTrackingOnlyAtZero) {
  Morvhost::HostDocument* part = Open(1, u"/tmp/part.mrvprt");
  ModelDocInterface* sink = addin->FindModelDoc(Model(part));
  ASSERT_NE(sink, nullptr);
  sink->DestroyNotify += std::make_pair(&log, &SinkLog::Destroy);
  part->Raise(50, {CComVariant(2)});
  EXPECT_EQ(log.entries, std::vector<std::string>{"Destroy 2"});
  EXPECT_EQ(addin->FindModelDoc(Model(part)), sink);
  // Exactly one connection: the notification neither dropped the sink nor added a second.
  EXPECT_EQ(part->SinkCount(), 1u);
  // Unsubscribe while the sink is still tracked; after the close the add-in no longer returns it.
  sink->DestroyNotify -= std::make_pair(&log, &SinkLog::Destroy);
  app->CloseDocument(part);
  EXPECT_EQ(addin->FindModelDoc(Model(part)), nullptr);
}

TEST_F(MvDocSinksTest, TemporaryFolderGoesWithTheLastCostedDocumentOnly) {
  Morvhost::HostDocument* first = Open(1, u"/tmp/first.mrvprt");
  Morvhost::HostDocument* second = Open(1, u"/tmp/second.mrvprt");
  const std::filesystem::path folder = std::filesystem::path(mrv::GetPrivateTempFolder().ToUtf8()) / "ctmp";
  std::filesystem::create_directories(folder);
  // The temporary stream closes at the end of the statement, so no open handle is left on the
  // file. The folder is not empty, so its removal has to cover its contents too.
  std::ofstream(folder / "work.tmp") << "x";
  first->Raise(50, {CComVariant(2)});
  EXPECT_TRUE(std::filesystem::exists(folder));  // the document stays open
  app->CloseDocument(first);
  EXPECT_TRUE(std::filesystem::exists(folder));  // another costed document still uses it
  app->CloseDocument(second);
  EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(MvDocSinksTest, TabIsMadeOnceAndDrawingsEndOnAnyValue) {
  Morvhost::HostDocument* part = Open(1, u"/tmp/tab.mrvprt");
  auto* sink = dynamic_cast<PartDocInterface*>(addin->FindModelDoc(Model(part)));
  ASSERT_NE(sink, nullptr);
  ::FeatureTreeView* tab = sink->CreateFeatureTreeTab(u"Costing");
  // A second call returns the existing tab and ignores the new title, so the caption checked below
  // is still "Costing".
  EXPECT_EQ(sink->CreateFeatureTreeTab(u"Other"), tab);
  ASSERT_EQ(part->Ui().tabs.size(), 1u);
  EXPECT_EQ(part->Ui().tabs[0]->Caption(), CString(u"Costing"));
  EXPECT_DOUBLE_EQ(part->Ui().splitFraction, 0.5);
  sink->CloseFeatureTreeTab();
  // The host keeps the deleted tab in its list, which is why it can still be inspected, while the
  // sink itself forgets it.
  EXPECT_TRUE(part->Ui().tabs[0]->IsDeleted());
  EXPECT_EQ(sink->GetFeatureTreeTab(), nullptr);

  Morvhost::HostDocument* drawing = Open(3, u"/tmp/sheet.mrvdrw");
  ASSERT_NE(addin->FindModelDoc(Model(drawing)), nullptr);
  // Unlike the part, which stays tracked after a 2, the drawing is dropped on a nonzero value.
  drawing->Raise(2, {CComVariant(1)});
  EXPECT_EQ(addin->FindModelDoc(Model(drawing)), nullptr);
}

TEST_F(MvDocSinksTest, ManipulatorHandlerRaisesDragsAndToggles) {
  Morvhost::HostDocument* part = Open(1, u"/tmp/drag.mrvprt");
  auto* sink = dynamic_cast<PartDocInterface*>(addin->FindModelDoc(Model(part)));
  ASSERT_NE(sink, nullptr);
  ManipulatorHandlerInterface* handler = sink->CreateManipulatorHandler();
  ASSERT_NE(handler, nullptr);
  CComPtr<IUnknown> object;
  // Attach takes over the reference without adding one, so the smart pointer releases it at the
  // end of the test.
  object.Attach(handler->GetComObject());
  struct Heard {
    std::vector<std::string> entries;
    void Toggled(IUnknown*) { entries.push_back("1"); }
    void Ended() { entries.push_back("5"); }
    // to_string writes six decimals, and the first four characters are kept: 0.1 becomes
    // "0.100000", then "0.10".
    void Value(IUnknown*, double value) { entries.push_back("9 " + std::to_string(value).substr(0, 4)); }
  } heard;
  handler->ManipulatorNotify1 += std::make_pair(&heard, &Heard::Toggled);
  handler->ManipulatorNotify5 += std::make_pair(&heard, &Heard::Ended);
  handler->ManipulatorNotify9 += std::make_pair(&heard, &Heard::Value);
  CComPtr<Morvhost::HostManipulator> arrow = Morvhost::HostManipulator::Create(part, 1, object);
  ASSERT_NE(arrow, nullptr);
  // Three steps from 0.0 to 0.3 are heard as 0.10, 0.20 and 0.30, followed by the end of the drag
  // as "5". The toggle then adds "1".
  ASSERT_EQ(arrow->DoDrag(0, 0.0, 0.3, 3), S_OK);
  ASSERT_EQ(arrow->DoToggleLock(), S_OK);
  // The edit succeeds for the host although the handler's callback returns an error, and it adds
  // nothing to the heard entries.
  EXPECT_EQ(arrow->DoEditText(0, u"5"), S_OK);
  EXPECT_EQ(heard.entries, (std::vector<std::string>{"9 0.10", "9 0.20", "9 0.30", "5", "1"}));
  EXPECT_NE(arrow->Callbacks().back().find("=-2147467263"), std::string::npos);  // E_NOTIMPL, which the host takes
  // heard is a local, so its address must leave the handler's lists before the function returns.
  handler->ManipulatorNotify1 -= std::make_pair(&heard, &Heard::Toggled);
  handler->ManipulatorNotify5 -= std::make_pair(&heard, &Heard::Ended);
  handler->ManipulatorNotify9 -= std::make_pair(&heard, &Heard::Value);
  arrow->Remove();
}

}  // namespace
