// Named storage streams of a document: written, saved with the document (also when written while the host
// announces the save), read back after reopening.
#include <gtest/gtest.h>

#include "com/ConnectionPoint.h"
#include "com/RefLedger.h"
#include "com/SmartPtr.h"
#include "com/Stream.h"
#include "host/DocumentFile.h"
#include "host/HostApplication.h"
#include "HostModelTestSupport.h"

using namespace Morvhost;

namespace {
// Follows a document's named streams from writing to the saved file. OpenStream opens or creates
// one by name, a test writes or reads it and hands it back with ReleaseStorageStream, and SaveAs
// puts the content in the file. Other tests check that unsaved writes show in the document's
// description, that unusable names are refused and that a write made inside the save event is
// still saved. A null stream alone doesn't say why, so hr carries the result: S_FALSE for an
// absent name, E_INVALIDARG for a refused one.
CComPtr<IStream> OpenStream(IModelDocument* doc, const char16_t* name, bool create, HRESULT* hr = nullptr) {
  CComPtr<IUnknown> unknown;
  HRESULT result = doc->OpenStorageStream(CComBSTR(name), create ? VARIANT_TRUE : VARIANT_FALSE, &unknown);
  if (hr) *hr = result;
  return CComQIPtr<IStream>(unknown.p);
}

// Reads from the current position in 4096-byte pieces. A read at the end may succeed with zero
// bytes, so the count ends the loop; a failure also ends it and returns what was read so far.
std::string ReadAll(IStream* stream) {
  std::string bytes;
  char buffer[4096];
  ULONG read = 0;
  while (SUCCEEDED(stream->Read(buffer, sizeof buffer, &read)) && read > 0) bytes.append(buffer, read);
  return bytes;
}
}  // namespace

TEST(HostDocument, StreamWrittenSavedAndReopenedComesBackByteForByte) {
  hosttest::ScratchFolder folder;
  com::RefLedger::Mark mark = com::RefLedger::Snapshot();
  std::string payload;
  // Takes 18 reads in ReadAll and holds every byte value, zero included, so text handling or a
  // lost piece would show.
  for (int i = 0; i < 70000; ++i) payload.push_back(static_cast<char>(i % 256));
  {
    CComPtr<HostApplication> app = HostApplication::Create();
    CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
    CComPtr<IStream> stream = OpenStream(doc, u"WELDMENT_STORAGE", true);
    ASSERT_TRUE(stream);
    ULONG written = 0;
    ASSERT_EQ(stream->Write(payload.data(), static_cast<ULONG>(payload.size()), &written), S_OK);
    stream = nullptr;
    EXPECT_EQ(doc->ReleaseStorageStream(CComBSTR(u"WELDMENT_STORAGE")), S_OK);
    long errors = -1;
    VARIANT_BOOL saved = VARIANT_FALSE;
    ASSERT_EQ(doc->SaveAs(CComBSTR(folder.Path("s.mrvprt")), 0, 0, &errors, &saved), S_OK);
    EXPECT_EQ(errors, 0);
    EXPECT_EQ(saved, VARIANT_TRUE);
    // Closed before reopening, so the bytes compared below come from the file and not from the
    // open document.
    app->CloseAll();

    long warnings = 0;
    CComPtr<IModelDocument> reopened;
    ASSERT_EQ(app->OpenDoc(CComBSTR(folder.Path("s.mrvprt")), 1, 1, CComBSTR(u""), &errors, &warnings, &reopened), S_OK);
    ASSERT_TRUE(reopened) << app->LastOpenError();
    stream = OpenStream(reopened, u"WELDMENT_STORAGE", false);
    ASSERT_TRUE(stream);
    EXPECT_EQ(ReadAll(stream), payload);
    stream = nullptr;
    reopened->ReleaseStorageStream(CComBSTR(u"WELDMENT_STORAGE"));

    // The legacy names are absent: no stream, and the caller moves on to the next name.
    HRESULT hr = E_FAIL;
    EXPECT_FALSE(OpenStream(reopened, u"MACHINING_STORAGE", false, &hr));
    EXPECT_EQ(hr, S_FALSE);
    reopened->ReleaseStorageStream(CComBSTR(u"MACHINING_STORAGE"));
  }
  EXPECT_EQ(com::RefLedger::LeaksSince(mark), "");
}

TEST(HostDocument, CreateStartsEmptyAndUnsavedWritesStayOutOfTheFile) {
  CComPtr<HostApplication> app = HostApplication::Create();
  ModelDescription d = hosttest::PartDescription();
  d.streams["COSTING_STORAGE"] = {1, 2, 3};
  CComPtr<HostDocument> doc = app->AddDocument(d);
  CComPtr<IStream> old = OpenStream(doc, u"COSTING_STORAGE", false);
  ASSERT_TRUE(old);
  EXPECT_EQ(ReadAll(old), std::string("\x01\x02\x03"));
  CComPtr<IStream> created = OpenStream(doc, u"COSTING_STORAGE", true);
  ASSERT_TRUE(created);
  // Creating over an existing name empties it: the three seeded bytes are gone.
  EXPECT_EQ(ReadAll(created), "");
  created->Write("xy", 2, nullptr);
  // Reading while the writer is still open sees what was written so far.
  EXPECT_EQ(ReadAll(OpenStream(doc, u"COSTING_STORAGE", false)), "xy");
  doc->ReleaseStorageStream(CComBSTR(u"COSTING_STORAGE"));
  // After the release the description holds the new bytes, with no save made.
  EXPECT_EQ(doc->Description().streams["COSTING_STORAGE"], (std::vector<uint8_t>{'x', 'y'}));
}

TEST(HostDocument, NamesThatCouldLeaveThePackageAreRefused) {
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  // The empty name, the parent folder, both slashes and a colon are refused even with create set.
  for (const char16_t* name : {u"", u"..", u"a/b", u"..\\x", u"c:d"}) {
    HRESULT hr = S_OK;
    EXPECT_FALSE(OpenStream(doc, name, true, &hr)) << CString(name).ToUtf8();
    EXPECT_EQ(hr, E_INVALIDARG) << CString(name).ToUtf8();
  }
}

TEST(HostDocument, WhatTheSaveNotificationWritesIsInTheSavedFile) {
  hosttest::ScratchFolder folder;
  CComPtr<HostApplication> app = HostApplication::Create();
  CComPtr<HostDocument> doc = app->AddDocument(hosttest::PartDescription());
  std::vector<std::string> log;
  auto* sink = new hosttest::RecordingSink(&log);
  // An add-in writes its data when the host tells it the document is being saved.
  sink->onEvent = [&](DISPID id) {
    if (id != mrvPartSaved) return;
    CComPtr<IStream> stream = OpenStream(doc, u"WELDMENT_STORAGE", true);
    stream->Write("saved", 5, nullptr);
    // Dropped and released before the handler returns, so the stream is complete when the save
    // goes on.
    stream = nullptr;
    doc->ReleaseStorageStream(CComBSTR(u"WELDMENT_STORAGE"));
  };
  DWORD cookie = 0;
  // The cast picks one base interface as the event source; AtlUnadvise below uses the same one
  // with the cookie.
  ASSERT_EQ(AtlAdvise(static_cast<IModelDocument*>(doc.p), sink, DPartDocEvents::kIID, &cookie), S_OK);
  long errors = -1;
  VARIANT_BOOL saved = VARIANT_FALSE;
  ASSERT_EQ(doc->SaveAs(CComBSTR(folder.Path("n.mrvprt")), 0, 0, &errors, &saved), S_OK);
  EXPECT_EQ(saved, VARIANT_TRUE);
  EXPECT_EQ(log, std::vector<std::string>{"9()"});
  AtlUnadvise(static_cast<IModelDocument*>(doc.p), DPartDocEvents::kIID, cookie);
  sink->Release();

  ModelDescription read;
  std::string error;
  ASSERT_TRUE(DocumentFile::Read(folder.Path("n.mrvprt"), read, error)) << error;
  // Checked first because operator[] would insert an empty stream for a missing name.
  ASSERT_EQ(read.streams.count("WELDMENT_STORAGE"), 1u);
  EXPECT_EQ(read.streams["WELDMENT_STORAGE"], (std::vector<uint8_t>{'s', 'a', 'v', 'e', 'd'}));
  app->CloseAll();
}
