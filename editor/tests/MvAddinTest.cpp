// The editor program's host adapter: starting the host by activation, the revision, material database
// lists of either type, profile folders, and life without a registered host.
#include <gtest/gtest.h>

#include "MvAddin.h"

#include "com/ClassFactory.h"
#include "com/SmartPtr.h"
#include "com/Variant.h"
#include "host/HostApplication.h"

// Batched with other test files: what this file declares stays in its own namespace.
namespace MvAddinTestFile {

using Morvhost::HostApplication;
using Morvhost::IMorvApp;

namespace {

// A host that answers as the simulated host does, except for the revision and the material list, which
// a test sets (the list also as an array of VARIANTs, which the real host never hands out).
class ScriptedHost final : public IMorvApp {
 public:
  // Answers whatever the script does not cover. Tests also set its preference texts directly, and
  // the adapter sees them because the calls are forwarded to this object.
  CComPtr<HostApplication> real = HostApplication::Create();
  CString revision = u"26.1.0";
  std::vector<CString> databases;
  long countOverride = -1;          // >= 0: the count the host claims
  VARTYPE listType = VT_BSTR;       // VT_BSTR, VT_VARIANT, or VT_EMPTY for no array
  std::vector<CString> helpCalls;

  // Hands out this object and not real, so the adapter keeps talking to the script. An interface
  // it does not have leaves the caller's pointer null.
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IDispatch::kIID && riid != IMorvApp::kIID) return E_NOINTERFACE;
    *ppv = static_cast<IMorvApp*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }  // lives on the test's stack
  // Starts at 0, not at the usual 1, and so counts only the references others hold. A value of 0
  // after the adapter is gone shows that it released each one it took.
  ULONG refs = 0;

  HRESULT GetTypeInfoCount(UINT* n) override { return real->GetTypeInfoCount(n); }
  HRESULT GetTypeInfo(UINT i, LCID l, ITypeInfo** t) override { return real->GetTypeInfo(i, l, t); }
  HRESULT GetIDsOfNames(REFIID r, LPOLESTR* n, UINT c, LCID l, DISPID* d) override {
    return real->GetIDsOfNames(r, n, c, l, d);
  }
  HRESULT Invoke(DISPID d, REFIID r, LCID l, WORD f, DISPPARAMS* p, VARIANT* v, EXCEPINFO* e, UINT* a) override {
    return real->Invoke(d, r, l, f, p, v, e, a);
  }
  HRESULT GetActiveDoc(Morvhost::IModelDocument** d) override { return real->GetActiveDoc(d); }
  HRESULT GetDocumentCount(long* c) override { return real->GetDocumentCount(c); }
  HRESULT GetFirstDocument(Morvhost::IModelDocument** d) override { return real->GetFirstDocument(d); }
  HRESULT OpenDoc(BSTR p, long t, long o, BSTR c, long* e, long* w, Morvhost::IModelDocument** d) override {
    return real->OpenDoc(p, t, o, c, e, w, d);
  }
  HRESULT ActivateDoc(BSTR p, long* e, Morvhost::IModelDocument** d) override { return real->ActivateDoc(p, e, d); }
  HRESULT CloseDoc(BSTR p) override { return real->CloseDoc(p); }
  HRESULT IsSame(IUnknown* a, IUnknown* b, long* s) override { return real->IsSame(a, b, s); }
  HRESULT RevisionNumber(BSTR* r) override {
    *r = SysAllocString(revision.GetString());
    return S_OK;
  }
  HRESULT GetLanguageName(BSTR* l) override { return real->GetLanguageName(l); }
  HRESULT GetInstallFolder(BSTR* f) override { return real->GetInstallFolder(f); }
  HRESULT GetHostInfoText(BSTR* t) override { return real->GetHostInfoText(t); }
  // The count comes apart from the list, so countOverride can make the two disagree, as with a
  // claim of 3 for an array of 2.
  HRESULT GetMaterialDatabaseCount(long* c) override {
    *c = countOverride >= 0 ? countOverride : static_cast<long>(databases.size());
    return S_OK;
  }
  // Success with an empty VARIANT is the VT_EMPTY case. Otherwise the new array passes to the
  // caller inside the VARIANT, and the caller has to clear it.
  HRESULT GetMaterialDatabases(VARIANT* names) override {
    VariantInit(names);
    if (listType == VT_EMPTY) return S_OK;
    SAFEARRAY* array = SafeArrayCreateVector(listType, 0, static_cast<ULONG>(databases.size()));
    for (LONG i = 0; i < static_cast<LONG>(databases.size()); ++i) {
      CComVariant text(databases[i].GetString());
      // SafeArrayPutElement takes a BSTR itself but a VARIANT by address. It stores a copy in both
      // cases, so text may be freed at the end of each round.
      if (listType == VT_BSTR) {
        SafeArrayPutElement(array, &i, text.bstrVal);
      } else {
        SafeArrayPutElement(array, &i, &text);
      }
    }
    names->vt = VT_ARRAY | listType;
    names->parray = array;
    return S_OK;
  }
  HRESULT GetUserPreferenceText(long id, BSTR* t) override { return real->GetUserPreferenceText(id, t); }
  HRESULT CallById(long id, VARIANT input, VARIANT* output) override {
    // Notes the three texts of a help call, then still forwards the call. SafeArrayGetElement
    // returns a copy of each BSTR, which has to be freed here once helpCalls has its own.
    if (id == 7001 && input.vt == (VT_ARRAY | VT_BSTR)) {
      for (LONG i = 0; i < 3; ++i) {
        BSTR text = nullptr;
        SafeArrayGetElement(input.parray, &i, &text);
        helpCalls.push_back(CString(text));
        SysFreeString(text);
      }
    }
    return real->CallById(id, input, output);
  }
  HRESULT RunCommand(long c, BSTR t, VARIANT_BOOL* d) override { return real->RunCommand(c, t, d); }
  HRESULT GetCommandSetting(long c, long* v) override { return real->GetCommandSetting(c, v); }
  HRESULT SuspendUpdates(long v, VARIANT_BOOL f) override { return real->SuspendUpdates(v, f); }
  HRESULT GetFrameSize(long* w, long* h) override { return real->GetFrameSize(w, h); }
  HRESULT ShowNotification(long x, long y, long k, BSTR t, BSTR m, long f, BSTR i, long r1, long r2, long r3,
                           IUnknown* r4, IUnknown* r5) override {
    return real->ShowNotification(x, y, k, t, m, f, i, r1, r2, r3, r4, r5);
  }
  HRESULT GetModeller(Morvhost::IModeller** m) override { return real->GetModeller(m); }
  HRESULT GetMathUtility(Morvhost::IMathUtility** u) override { return real->GetMathUtility(u); }
  HRESULT Refresh() override { return real->Refresh(); }
};

// Offers `host` as the host application's class while alive, as the host's local server would.
class OfferedHost final : public IClassFactory {
 public:
  // Registers the class before the ProgID that leads to it, and the destructor takes them back in
  // the opposite order, so the ProgID does not point to a class that is no longer registered.
  // Tests declare this object after the host and before the adapter.
  explicit OfferedHost(IMorvApp* host) : m_host(host) {
    CoRegisterClassObject(kClass, this, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &m_cookie);
    com::RegisterProcessProgID(MvAddin::kHostProgId, kClass);
  }
  ~OfferedHost() {
    com::RevokeProcessProgID(MvAddin::kHostProgId);
    CoRevokeClassObject(m_cookie);
  }
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    *ppv = riid == IClassFactory::kIID || riid == IUnknown::kIID ? static_cast<IClassFactory*>(this) : nullptr;
    return *ppv ? S_OK : E_NOINTERFACE;
  }
  // Fixed counts: the object lives on the stack of a test and its life does not depend on its
  // references.
  ULONG AddRef() override { return 2; }
  ULONG Release() override { return 1; }
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override { return m_host->QueryInterface(riid, ppv); }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  static constexpr CLSID kClass = com_detail::ParseGuid("0A6E21C4-1F3B-4C55-8E0D-7B2A9C1D3E40");
  // Held without a reference, so that refs in the host counts the adapter alone; the host has to
  // outlive this object.
  IMorvApp* m_host;
  DWORD m_cookie = 0;
};

}  // namespace

// The major version is the number before the first dot. Without a dot there is none to read: 26
// alone gives 0, as does the empty text, while 27.3 gives 27.
TEST(MvAddin, RevisionGivesTheMajorVersionOnlyWhenItHasADot) {
  const struct {
    const char16_t* revision;
    int major;
  } cases[] = {{u"26.1.0", 26}, {u"26", 0}, {u"27.3", 27}, {u"", 0}};
  for (const auto& c : cases) {
    ScriptedHost host;
    host.revision = c.revision;
    {
      const OfferedHost offered(&host);
      // Declared last in the inner block, so it is destroyed first, while the host is still
      // registered. The block ends before the count of references is checked.
      MvAddin addin;
      ASSERT_TRUE(addin.HasHost());
      EXPECT_EQ(addin.GetHostMajorVersion(), c.major) << CString(c.revision).ToUtf8();
      EXPECT_EQ(addin.GetHostMinorVersion(), 0);
      EXPECT_EQ(addin.GetHostInstallFolder(), u"/opt/morvane/");
      EXPECT_EQ(addin.GetHostLanguage(), u"english");
      IMorvApp* app = addin.GetHostApp();
      EXPECT_EQ(app, &host);
      // GetHostApp returns a reference of the caller's own; without this Release the count below
      // would be 1.
      app->Release();
      EXPECT_EQ(addin.GetReportFolder(), u"");
      EXPECT_EQ(addin.CountPartDocs(), 0);
      EXPECT_TRUE(addin.GetPartDocs().empty());
    }
    EXPECT_EQ(host.refs, 0u);  // the adapter let go of the host
  }
}

// A count below the array's length cuts the list, so 1 gives only the first path. A count of 3 for
// two entries gives an empty list, not the two that are there.
TEST(MvAddin, MaterialDatabaseListsOfEitherType) {
  const char* existing = "/tmp";
  const struct {
    VARTYPE type;
    long count;  // -1: the array's length
    std::vector<CString> expected;
  } cases[] = {
      {VT_BSTR, -1, {u"/tmp", u"/no/such/steel.mrvmat"}},  // an unmade long form keeps the path
      {VT_VARIANT, -1, {}},                               // not an array of texts: empty, nothing thrown
      {VT_EMPTY, 0, {}},                                  // no array at all
      {VT_BSTR, 3, {}},                                   // a count past the array's end
      {VT_BSTR, 1, {u"/tmp"}},
  };
  for (const auto& c : cases) {
    ScriptedHost host;
    host.databases = {CString::FromUtf8(existing), u"/no/such/steel.mrvmat"};
    host.listType = c.type;
    host.countOverride = c.count;
    const OfferedHost offered(&host);
    MvAddin addin;
    EXPECT_EQ(addin.GetMaterialDatabaseFiles(), c.expected) << c.type << " " << c.count;
  }
}

// The preference is split at semicolons, empty parts are dropped and the rest is lowercased. The
// host's own folder is appended unless it is already there: in the first text it is, in capitals,
// so it appears once; after A;b it comes as a third entry.
TEST(MvAddin, ProfileFoldersAndHelp) {
  ScriptedHost host;
  host.real->SetUserPreferenceText(29, u";D:\\Profiles\\Mine;;/OPT/MORVANE/LANG/ENGLISH/Weldment Profiles;");
  const OfferedHost offered(&host);
  MvAddin addin;
  std::vector<CString> folders;
  addin.GetWeldmentProfileFolders(folders);
  EXPECT_EQ(folders, (std::vector<CString>{u"d:\\profiles\\mine", u"/opt/morvane/lang/english/weldment profiles"}));

  host.real->SetUserPreferenceText(29, u"A;b");
  folders.clear();
  addin.GetWeldmentProfileFolders(folders);
  EXPECT_EQ(folders, (std::vector<CString>{u"a", u"b", u"/opt/morvane/lang/english/weldment profiles"}));

  addin.ShowHelpTopic(u"/opt/help.chm", 4071);
  EXPECT_EQ(host.helpCalls, (std::vector<CString>{u"/opt/help.chm", u"4071", u""}));
}

// No OfferedHost lives here, so activation finds no class under the ProgID, and the start problem
// has to name it.
TEST(MvAddin, WithoutARegisteredHostEverythingAnswersEmpty) {
  MvAddin addin;
  EXPECT_FALSE(addin.HasHost());
  EXPECT_NE(addin.GetStartProblem().Find(u"Morvane.Application"), -1) << addin.GetStartProblem().ToUtf8();
  EXPECT_EQ(addin.GetHostApp(), nullptr);
  EXPECT_EQ(addin.GetHostMajorVersion(), 0);
  EXPECT_EQ(addin.GetHostInstallFolder(), u"");
  EXPECT_EQ(addin.GetHostLanguage(), u"");
  EXPECT_TRUE(addin.GetMaterialDatabaseFiles().empty());
  std::vector<CString> folders;
  addin.GetWeldmentProfileFolders(folders);
  // With install folder and language empty, the host's own folder shrinks to this relative path.
  EXPECT_EQ(folders, (std::vector<CString>{u"lang/weldment profiles"}));
  addin.ShowHelpTopic(u"help.chm", 1);  // nothing to call: nothing happens
}

}  // namespace MvAddinTestFile
