// Add-ins registered in the registry store are created through COM activation and connected; their menu
// items appear per document type, picking one calls the add-in back by name, and unloading takes
// everything away again.
#include <gtest/gtest.h>

#include "AddinTestSupport.h"
#include "com/ConnectionPoint.h"
#include "com/RefLedger.h"
#include "host/HostApplication.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

// Four add-ins are registered so that one connects and the other three each stop at a different
// step: connecting, loading the library, finding the class. One bad add-in must not keep the good
// one from loading, so LoadAddins still returns 1.
TEST(HostApplication, LoadsRegisteredAddinsReportsTheBrokenOnesAndCallsMenuCallbacksByName) {
  hosttest::PrivateAddinRegistry();
  const char16_t kMissingLibrary[] = u"{3309FB7A-597E-48C1-BE31-5F41B4792BB0}";
  const char16_t kUnknownClass[] = u"{CB06586E-3CBF-4511-9E8B-FAAF78E4FC01}";
  hosttest::RegisterAddin(HOST_TEST_ADDIN_CLSID_TEXT, hosttest::TestAddinLibrary(), u"Good");
  hosttest::RegisterAddin(HOST_TEST_FAILING_ADDIN_CLSID_TEXT, hosttest::TestAddinLibrary(), u"Failing");
  // The class entry exists here and names a file that cannot be loaded, so the report must blame
  // the library and not the registration.
  hosttest::RegisterAddin(kMissingLibrary, hosttest::TestBinFolder() + "/libnone.so", u"Missing");
  // The empty library makes RegisterAddin write the host's add-in key but no class entry.
  hosttest::RegisterAddin(kUnknownClass, "", u"Unknown");
  // The snapshot precedes the application, and the inner block ends before LeaksSince compares
  // against it, so the smart pointers declared inside have already let go by then.
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    CComPtr<HostDocument> part = app->AddDocument(hosttest::PartDescription());
    std::vector<std::string> report;
    EXPECT_EQ(app->LoadAddins(report), 1);
    // Sorting frees the comparison from the order in which the registry lists the add-ins; the
    // "add-in ..." lines then come before "connected ...".
    std::sort(report.begin(), report.end());
    EXPECT_EQ(report,
              (std::vector<std::string>{
                  "add-in Failing " + CString(HOST_TEST_FAILING_ADDIN_CLSID_TEXT).ToUtf8() +
                      " skipped: its connect failed (0x80004005)",
                  "add-in Missing " + CString(kMissingLibrary).ToUtf8() + " skipped: its library " +
                      hosttest::TestBinFolder() + "/libnone.so cannot be loaded",
                  "add-in Unknown " + CString(kUnknownClass).ToUtf8() + " skipped: its class is not registered",
                  "connected Good " + CString(HOST_TEST_ADDIN_CLSID_TEXT).ToUtf8()}));

    EXPECT_EQ(app->MenuTexts(1), (std::vector<CString>{u"mrvTest/&Run test", u"mrvTest/&Note test", u"mrvTest/&Ask test",
                                                        u"mrvTest/&Pane test"}));
    // Types 2 and 3 carry just one of the four items that type 1 has, so a menu list that ignored
    // the document type would fail here.
    for (long type : {2L, 3L}) EXPECT_EQ(app->MenuTexts(type), std::vector<CString>{u"mrvTest/&Run test"});
    EXPECT_TRUE(app->MenuTexts(0).empty());
    EXPECT_FALSE(app->PickMenuItem(1, u"&Run nothing"));
    // An assertion that stops the test, because the log, the stream and the notifier checked below
    // depend on this pick.
    ASSERT_TRUE(app->PickMenuItem(1, u"&Run test"));
    // The enable method is not implemented by the add-in: the host goes on.
    EXPECT_EQ(app->AddinLog(), (std::vector<std::string>{"UpdateTest unknown", "RunTest called"}));
    CComPtr<IUnknown> unknown;
    // The stream is opened through the document, not the add-in, which shows that the add-in's
    // text really reached the part's storage.
    ASSERT_EQ(part->OpenStorageStream(CComBSTR(HOST_TEST_ADDIN_STREAM), VARIANT_FALSE, &unknown), S_OK);
    CComQIPtr<IStream> stream(unknown);
    char bytes[64] = {};
    ULONG read = 0;
    stream->Read(bytes, sizeof bytes, &read);
    // Only the `read` bytes are compared, so the stream's text needs no terminating zero.
    EXPECT_EQ(std::string(bytes, read), HOST_TEST_ADDIN_STREAM_TEXT);
    // Both pointers refer to the opened stream and are dropped before the document is asked to
    // release it by name.
    stream.Release();
    unknown.Release();
    part->ReleaseStorageStream(CComBSTR(HOST_TEST_ADDIN_STREAM));
    ASSERT_EQ(app->NotifierShows().size(), 1u);
    EXPECT_EQ(app->NotifierShows()[0].message, CString(u"costed"));

    // Unloading comes while the application is still alive, so that the emptied add-in and menu
    // lists can be inspected.
    app->UnloadAddins();
    EXPECT_EQ(app->AddinCount(), 0u);
    EXPECT_TRUE(app->MenuItems().empty());
    app->CloseAll();
  }
  // Runs after the block, once the application and the add-in objects are gone, since COM unloads
  // a library only when it is no longer in use.
  CoFreeUnusedLibraries();
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
  // The private registry folder lasts for the whole run, so entries left here would be found by
  // the next test that loads add-ins.
  for (const char16_t* id : {HOST_TEST_ADDIN_CLSID_TEXT, HOST_TEST_FAILING_ADDIN_CLSID_TEXT, kMissingLibrary,
                             kUnknownClass})
    hosttest::UnregisterAddin(id);
}

TEST(HostApplication, MenuCallsFollowTheHostsRules) {
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    std::vector<std::string> log;
    hosttest::RecordingSink* callbacks = new hosttest::RecordingSink(&log);
    VARIANT_BOOL done = VARIANT_FALSE;
    // An item for an add-in that registered no callbacks, or for an unprepared menu, is refused.
    app->AddMenuItem(1, 9, CComBSTR(u"&Go@menu"), -1, CComBSTR(u"Go"), nullptr, nullptr, nullptr, &done);
    EXPECT_EQ(done, VARIANT_FALSE);
    ASSERT_EQ(app->SetAddinCallbackInfo(0, callbacks, 9, &done), S_OK);
    // The callbacks for 9 are now registered, so this second refusal can only come from the menu
    // that has not been prepared.
    app->AddMenuItem(1, 9, CComBSTR(u"&Go@menu"), -1, CComBSTR(u"Go"), nullptr, nullptr, nullptr, &done);
    EXPECT_EQ(done, VARIANT_FALSE);
    // PrepareMenu turns down 3 and accepts 4. After that the very same AddMenuItem call that
    // failed twice succeeds.
    app->PrepareMenu(3, CComBSTR(u"menu"), &done);
    EXPECT_EQ(done, VARIANT_FALSE);
    app->PrepareMenu(4, CComBSTR(u"menu"), &done);
    EXPECT_EQ(done, VARIANT_TRUE);
    app->AddMenuItem(1, 9, CComBSTR(u"&Go@menu"), -1, CComBSTR(u"Go"), nullptr, nullptr, nullptr, &done);
    EXPECT_EQ(done, VARIANT_TRUE);
    // The same item goes to a second type, which lets the loop below show that removal works on
    // one type at a time: removing it for 2 leaves it in place for 1.
    app->AddMenuItem(2, 9, CComBSTR(u"&Go@menu"), -1, CComBSTR(u"Go"), nullptr, nullptr, nullptr, &done);
    // Removal by type: 3 has nothing, 2 and 1 have the item, 0 is the prepared menu itself.
    std::vector<VARIANT_BOOL> answers;
    for (long type : {3L, 2L, 1L, 0L}) {
      app->RemoveMenu(type, CComBSTR(u"menu"), 0, &done);
      // `done` is reused by the calls, so each answer is copied before the next one overwrites it.
      answers.push_back(done);
    }
    EXPECT_EQ(answers, (std::vector<VARIANT_BOOL>{VARIANT_FALSE, VARIANT_TRUE, VARIANT_TRUE, VARIANT_TRUE}));
    // Gives up the reference the test has held since `new`; without this the sink would show up as
    // a leak.
    callbacks->Release();
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

TEST(HostApplication, RaisesAnnounceIdleModeAndSettingsNotifications) {
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    // Declared before the application, so it is destroyed after it: the sink writes through this
    // pointer for as long as it is connected.
    std::vector<std::string> log;
    CComPtr<HostApplication> app = HostApplication::Create();
    hosttest::RecordingSink* sink = new hosttest::RecordingSink(&log);
    DWORD cookie = 0;
    ASSERT_EQ(AtlAdvise(static_cast<IMorvApp*>(app), sink, DMorvhostEvents::kIID, &cookie), S_OK);
    // From here on the connection's own reference keeps the sink alive, until AtlUnadvise ends it.
    sink->Release();
    app->Announce();
    app->GoIdle();
    app->SetHostMode60015(true);
    app->ChangeSettings();
    // The log is compared whole and in order, so a missing, additional or misplaced notification
    // fails the test.
    EXPECT_EQ(log, (std::vector<std::string>{"5()", "20()", "28()", "35()"}));
    CComVariant mode;
    // The mode set through the direct method must also be readable through the numbered call.
    app->CallById(60015, CComVariant(), &mode);
    EXPECT_EQ(mode.boolVal, VARIANT_TRUE);
    AtlUnadvise(static_cast<IMorvApp*>(app), DMorvhostEvents::kIID, cookie);
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

// A macro asks the host for a loaded add-in's object by the ProgID its class is registered under: the same
// add-in object the host loaded; an unregistered ProgID and the ProgID of a class not loaded give none.
TEST(HostApplication, HandsOutALoadedAddinsObjectByItsProgId) {
  hosttest::PrivateAddinRegistry();
  hosttest::RegisterAddin(HOST_TEST_ADDIN_CLSID_TEXT, hosttest::TestAddinLibrary(), u"Good");
  hosttest::SetText(HKEY_CLASSES_ROOT, u"HostTest.Addin\\CLSID", u"", HOST_TEST_ADDIN_CLSID_TEXT);
  // This ProgID leads to a class id, but the class is not registered as an add-in in this test.
  // That separates "known but not loaded" (S_FALSE) from "unknown ProgID" (CO_E_CLASSSTRING)
  // below.
  hosttest::SetText(HKEY_CLASSES_ROOT, u"HostTest.Failing\\CLSID", u"", HOST_TEST_FAILING_ADDIN_CLSID_TEXT);
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    CComPtr<IDispatch> object;
    // Before loading nothing runs under the ProgID.
    EXPECT_EQ(app->GetAddInObject(CComBSTR(u"HostTest.Addin"), &object), S_FALSE);
    EXPECT_EQ(object, nullptr);
    std::vector<std::string> report;
    ASSERT_EQ(app->LoadAddins(report), 1);
    // Lower case on purpose: the ProgID was registered as HostTest.Addin and must be found
    // regardless of case.
    ASSERT_EQ(app->GetAddInObject(CComBSTR(u"hosttest.addin"), &object), S_OK);
    ASSERT_NE(object, nullptr);
    CComPtr<IMorvAddin> loaded;
    EXPECT_EQ(object->QueryInterface(IMorvAddin::kIID, reinterpret_cast<void**>(&loaded)), S_OK);
    CComPtr<IDispatch> again;
    app->GetAddInObject(CComBSTR(u"HostTest.Addin"), &again);
    // COM guarantees equal pointers for one object only when both sides are asked for IUnknown, so
    // identity is compared on these and not on the IDispatch pointers.
    CComPtr<IUnknown> first, second;
    object->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&first));
    again->QueryInterface(IUnknown::kIID, reinterpret_cast<void**>(&second));
    EXPECT_EQ(first.p, second.p);
    CComPtr<IDispatch> none;
    EXPECT_EQ(app->GetAddInObject(CComBSTR(u"HostTest.Failing"), &none), S_FALSE);
    EXPECT_EQ(app->GetAddInObject(CComBSTR(u"HostTest.Nothing"), &none), CO_E_CLASSSTRING);
    EXPECT_EQ(app->GetAddInObject(CComBSTR(u""), &none), CO_E_CLASSSTRING);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(app->GetAddInObject(CComBSTR(u"HostTest.Addin"), nullptr), E_POINTER);
    // The test's own references to the add-in object go before unloading, so that none outlives
    // the add-in's connection to the host.
    object.Release();
    again.Release();
    first.Release();
    second.Release();
    loaded.Release();
    app->UnloadAddins();
    // The ProgID is still registered, so the answer returns to the S_FALSE seen before loading and
    // does not become CO_E_CLASSSTRING.
    EXPECT_EQ(app->GetAddInObject(CComBSTR(u"HostTest.Addin"), &none), S_FALSE);
  }
  CoFreeUnusedLibraries();
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
  hosttest::UnregisterAddin(HOST_TEST_ADDIN_CLSID_TEXT);
  // UnregisterAddin removes only the class and add-in keys; the two ProgID keys written by this
  // test have to be deleted separately.
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u"HostTest.Addin");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, u"HostTest.Failing");
}
