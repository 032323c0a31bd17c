// Notifications raised by host calls reach sinks advised through connection points, in order, also when
// handlers unadvise or close documents during the raise.
#include <gtest/gtest.h>

#include "com/ConnectionPoint.h"
#include "com/RefLedger.h"
#include "host/HostApplication.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;
using hosttest::RecordingSink;

namespace {
// A failed advise is reported but does not stop the test. The cookie is needed only where a
// handler unadvises later, so callers may drop the result.
DWORD Advise(IUnknown* source, IDispatch* sink, const IID& iid) {
  DWORD cookie = 0;
  EXPECT_EQ(AtlAdvise(source, sink, iid, &cookie), S_OK);
  return cookie;
}
}  // namespace

TEST(HostDocument, HostEditsRaiseTheirNotificationsInsideTheCallInOrder) {
  // The mark is taken before anything is created, and the inner block lets go of every smart
  // pointer before LeaksSince compares. An object still counted there was leaked, not merely still
  // in scope.
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    std::vector<std::string> log;
    CComPtr<HostApplication> app = HostApplication::Create();
    CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
    RecordingSink* sink = new RecordingSink(&log);
    Advise(static_cast<IModelDocument*>(doc), sink, DPartDocEvents::kIID);
    sink->Release();  // the connection point holds it

    EXPECT_EQ(doc->SetMaterial(CComBSTR(u""), CComBSTR(u"alu"), CComBSTR(u"6061")), S_OK);
    // An entry is the dispid with its arguments in brackets. This sink has no name, so nothing
    // stands before the number. All four entries are present as soon as SetMaterial returns,
    // without any message loop.
    EXPECT_EQ(log, (std::vector<std::string>{"30(object)", "34()", "58()", "65()"}));
    log.clear();
    VARIANT_BOOL done;
    doc->ShowConfiguration(CComBSTR(u"Long"), &done);
    doc->ShowConfiguration(CComBSTR(u"Long"), &done);  // already active: nothing
    // 58 and 65 come from the rebuild, while the one real configuration change gives 11.
    doc->Rebuild(0, &done);
    EXPECT_EQ(log, (std::vector<std::string>{"11()", "58()", "65()"}));
    log.clear();
    app->CloseDocument(doc);
    EXPECT_EQ(log, (std::vector<std::string>{"50(0)"}));
    // Closing drops the sinks although the test still holds the document, so the count can be read
    // after the close.
    EXPECT_EQ(doc->SinkCount(), 0u);
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

TEST(HostDocument, DestroyNotificationByDocumentKind) {
  // The destroy notification has its own dispid in each kind's event interface: 50 for a part, 62
  // for an assembly and 2 for a drawing. The argument is 0 in all three.
  struct Case {
    int type;
    IID events;
    const char* expected;
  } cases[] = {{mrvDocPART, DPartDocEvents::kIID, "50(0)"},
               {mrvDocASSEMBLY, DAssemblyDocEvents::kIID, "62(0)"},
               {mrvDocDRAWING, DDrawingDocEvents::kIID, "2(0)"}};
  for (const Case& c : cases) {
    std::vector<std::string> log;
    CComPtr<HostApplication> app = HostApplication::Create();
    ModelDescription d;
    d.type = c.type;
    CComPtr<HostDocument> doc = app->AddDocument(d);
    CComPtr<IConnectionPoint> wrong;
    // Picks an event interface of another kind: the part is asked for assembly events, the other
    // two for part events. A document offers only the connection point of its own kind.
    EXPECT_EQ(doc->FindConnectionPoint(c.type == mrvDocPART ? DAssemblyDocEvents::kIID : DPartDocEvents::kIID, &wrong),
              CONNECT_E_NOCONNECTION);
    RecordingSink* sink = new RecordingSink(&log);
    Advise(static_cast<IModelDocument*>(doc), sink, c.events);
    sink->Release();
    app->CloseAll();
    EXPECT_EQ(log, std::vector<std::string>{c.expected}) << c.type;
  }
}

TEST(HostDocument, HandlerMayUnadviseItselfOrCloseTheDocumentDuringARaise) {
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    std::vector<std::string> log;
    CComPtr<HostApplication> app = HostApplication::Create();
    CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
    IUnknown* source = static_cast<IModelDocument*>(doc);

    RecordingSink* leaving = new RecordingSink(&log);
    leaving->name = "a";
    DWORD leavingCookie = Advise(source, leaving, DPartDocEvents::kIID);
    // Set after Advise because it needs the cookie. The sink leaves at its first event, whatever
    // the dispid, so "a" occurs once in the log.
    leaving->onEvent = [&](DISPID) { AtlUnadvise(source, DPartDocEvents::kIID, leavingCookie); };
    leaving->Release();

    RecordingSink* closer = new RecordingSink(&log);
    closer->name = "b";
    Advise(source, closer, DPartDocEvents::kIID);
    closer->onEvent = [&](DISPID id) {
      // Closing raises 50 into this same handler. The check on the dispid keeps that nested call
      // from closing the document a second time.
      if (id == mrvPartBodiesChanged) app->CloseDocument(doc);
    };
    closer->Release();

    // The first sink leaves at 30; the second closes the document at 34: its destroy notification is
    // delivered inside, and the rest of the edit's notifications are not raised on a closed document.
    EXPECT_EQ(doc->SetMaterial(CComBSTR(u""), CComBSTR(u"db"), CComBSTR(u"m")), S_OK);
    // "b" still receives 30 although "a" left the list during that very raise. An undisturbed edit
    // would go on with 58 and 65.
    EXPECT_EQ(log, (std::vector<std::string>{"a30(object)", "b30(object)", "b34()", "b50(0)"}));
    EXPECT_TRUE(doc->IsClosed());
    long type = 0;
    // The test's pointer keeps the object alive, but a closed document answers calls with
    // RPC_E_DISCONNECTED.
    EXPECT_EQ(doc->GetType(&type), RPC_E_DISCONNECTED);
    EXPECT_EQ(app->Documents().size(), 0u);
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

TEST(HostApplication, CommandRaisesStartedThenItsWorkThenEnded) {
  std::vector<std::string> log;
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  RecordingSink* appSink = new RecordingSink(&log);
  appSink->name = "app";
  Advise(static_cast<IMorvApp*>(app), appSink, DMorvhostEvents::kIID);
  appSink->Release();
  // Both sinks write to one log, which is what lets the test check the order between application
  // and document events. This one has no name, so its entries carry no prefix.
  RecordingSink* docSink = new RecordingSink(&log);
  Advise(static_cast<IModelDocument*>(doc), docSink, DPartDocEvents::kIID);
  docSink->Release();

  long runningInside = 0;
  app->SetCommandAction(868, [&] {
    // Read from inside the action: the command number is set while the action runs and is back to
    // 0 once RunCommand has returned.
    runningInside = app->CommandRunning();
    VARIANT_BOOL done;
    doc->Rebuild(0, &done);
  });
  VARIANT_BOOL done = VARIANT_FALSE;
  EXPECT_EQ(app->RunCommand(868, CComBSTR(u""), &done), S_OK);
  EXPECT_EQ(done, VARIANT_TRUE);
  EXPECT_EQ(runningInside, 868);
  EXPECT_EQ(app->CommandRunning(), 0);
  EXPECT_EQ(log, (std::vector<std::string>{"app31(868,0)", "58()", "65()", "app29(868,0)"}));
}
