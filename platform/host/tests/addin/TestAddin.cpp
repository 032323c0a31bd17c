// Test add-ins served by an in-process library, as the host loads real ones: one that connects, puts
// its menu item into the host for parts, assemblies and drawings and runs a command from it, and one
// whose connect fails.
#include "TestAddin.h"

#include "com/AtlBase.h"
#include "com/SmartPtr.h"
#include "com/Stream.h"
#include "host/AddinInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "host/PropertyPageInterfaces.h"
#include "ui/mfc/MessageBoxes.h"

namespace {

class CTestAddinModule : public CAtlDllModuleT<CTestAddinModule> {};
CTestAddinModule _AtlModule;

const char16_t kMenu[] = u"mrvTest";

}  // namespace

class HostTestAddin : public IDispatchImpl<Morvhost::IMorvAddin>,
                      public Morvhost::IPropertyManagerPageHandler,
                      public CComObjectRootEx<CComSingleThreadModel>,
                      public CComCoClass<HostTestAddin, &CLSID_HostTestAddin> {
 public:
  // Tests write the registrations themselves, so the host's loading can be checked key by key.
  static HRESULT WINAPI UpdateRegistry(BOOL) { return S_OK; }

  BEGIN_COM_MAP(HostTestAddin)
  COM_INTERFACE_ENTRY(Morvhost::IMorvAddin)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(Morvhost::IPropertyManagerPageHandler)
  END_COM_MAP()

  HRESULT ConnectToHost(IDispatch* app, long cookie, VARIANT_BOOL* connected) override {
    if (!connected) return E_POINTER;
    CComQIPtr<Morvhost::IAddinServices> services(app);
    if (!services) return E_FAIL;
    m_app = app;
    VARIANT_BOOL done = VARIANT_FALSE;
    if (FAILED(services->SetAddinCallbackInfo(0, static_cast<IDispatch*>(this), cookie, &done)) || !done)
      return E_FAIL;
    for (long type : {1L, 2L, 3L}) {
      services->PrepareMenu(4, CComBSTR(kMenu), &done);
      services->AddMenuItem(type, cookie, CComBSTR(u"&Run test@mrvTest"), -1, CComBSTR(u"RunTest"),
                            CComBSTR(u"UpdateTest"), CComBSTR(u"About the test"), nullptr, &done);
    }
    services->AddMenuItem(1, cookie, CComBSTR(u"&Note test@mrvTest"), -1, CComBSTR(u"NoteTest"), nullptr,
                          CComBSTR(u"Note a text"), nullptr, &done);
    services->AddMenuItem(1, cookie, CComBSTR(u"&Ask test@mrvTest"), -1, CComBSTR(u"AskTest"), nullptr,
                          CComBSTR(u"Ask the user"), nullptr, &done);
    {
    }
    CoCreateInstance(Morvhost::CLSID_MorvNotifier, nullptr, CLSCTX_ALL, Morvhost::IMorvNotifier::kIID,
                     reinterpret_cast<void**>(&m_notifier));
    return S_OK;
  }

  HRESULT DisconnectFromHost(VARIANT_BOOL* disconnected) override {
    m_notifier.Release();
    if (m_page) m_page->Close(VARIANT_FALSE);
    m_page.Release();
    if (disconnected && m_app) {
      CComQIPtr<Morvhost::IAddinServices> services(m_app);
      VARIANT_BOOL done = VARIANT_TRUE;
      for (long type : {3L, 2L, 1L, 0L}) {
        if (!done) break;
        services->RemoveMenu(type, CComBSTR(kMenu), 0, &done);
      }
      m_app.Release();
    }
    return S_OK;
  }

  // The menu callback: writes the add-in's stream into the active document and tells the user.
  HRESULT RunTest() {
    HRESULT hr = WriteStream(HOST_TEST_ADDIN_STREAM_TEXT);
    if (SUCCEEDED(hr) && m_notifier)
      m_notifier->Show(0, 0, 1, CComBSTR(u"Test"), CComBSTR(u"costed"), CComBSTR(u""));
    return hr;
  }

  // The third menu callback: asks the user and tells what was answered.
  HRESULT AskTest() {
    const int answer = MessageBoxW(nullptr, u"Cost the part now?", u"Test", MB_YESNO);
    if (m_notifier)
      m_notifier->Show(0, 0, 1, CComBSTR(u"Test"), CComBSTR(answer == IDYES ? u"yes" : answer == IDNO ? u"no" : u"none"),
                       CComBSTR(u""));
    return S_OK;
  }

  // The second menu callback: a page with one text box; closing with OK writes what was typed into the
  // add-in's stream, and is refused while nothing was typed.
  HRESULT NoteTest() {
    CComQIPtr<Morvhost::IAddinServices> services(m_app);
    if (!services || m_page) return E_FAIL;
    long errors = 0;
    if (FAILED(services->CreatePropertyManagerPage(CComBSTR(u"Test note"), 8195,
                                                   static_cast<Morvhost::IPropertyManagerPageHandler*>(this),
                                                   &errors, &m_page)))
      return E_FAIL;
    CComPtr<Morvhost::IPropertyManagerPageGroup> group;
    m_page->AddGroupBox(0, CComBSTR(u"Note"), 12, &group);
    CComPtr<Morvhost::IPropertyManagerPageControl> control;
    group->AddControl(1, Morvhost::mrvPageTextbox, CComBSTR(u""), 2, 3, CComBSTR(u""), &control);
    long status = 0;
    m_page->Show(&status);
    m_note.Empty();
    return S_OK;
  }

  HRESULT OnClose(long reason) override {
    m_closeReason = reason;
    return reason == Morvhost::mrvPageCloseOkay && m_note.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT AfterClose() override {
    if (m_closeReason == Morvhost::mrvPageCloseOkay) WriteStream(m_note.ToUtf8());
    m_page.Release();  // the host keeps the page alive until this callback returns
    return S_OK;
  }
  HRESULT OnTextboxChanged(long, BSTR text) override {
    m_note = text ? CString(text) : CString();
    return S_OK;
  }
  HRESULT OnHelp(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnPreviousPage(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnNextPage(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnOptionCheck(long) override { return S_OK; }
  HRESULT OnButtonPress(long) override { return S_OK; }
  HRESULT OnNumberboxChanged(long, double) override { return S_OK; }
  HRESULT OnComboboxSelectionChanged(long, long) override { return S_OK; }
  HRESULT OnComboboxEditChanged(long, BSTR) override { return S_OK; }
  HRESULT OnSelectionboxFocusChanged(long) override { return S_OK; }
  HRESULT OnSelectionboxListChanged(long, long) override { return S_OK; }
  HRESULT OnSelectionboxCalloutCreated(long) override { return S_OK; }
  HRESULT OnSelectionboxCalloutDestroyed(long) override { return S_OK; }
  HRESULT OnSubmitSelection(long, IDispatch*, long, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnActiveXControlCreated(long, VARIANT_BOOL, long*) override { return S_OK; }
  HRESULT OnUndo(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnRedo(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnPageActivated(VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnGainedFocus(long, long, long, long, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnLostFocus(long, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnGroupExpand(long, VARIANT_BOOL) override { return S_OK; }
  HRESULT OnWhatsNew() override { return S_OK; }
  HRESULT OnGroupCheck(long, VARIANT_BOOL) override { return S_OK; }
  HRESULT OnSliderPositionChanged(long, double) override { return S_OK; }
  HRESULT OnKeystroke(long, long, long, long, VARIANT_BOOL*) override { return S_OK; }
  HRESULT OnPopupMenuItem(long) override { return S_OK; }
  HRESULT OnPopupMenuItemUpdate(long, long*) override { return S_OK; }
  HRESULT OnSliderTrackingCompleted(long, double) override { return S_OK; }

  DECLARE_DISPATCH_MAP()

 private:
  HRESULT WriteStream(const std::string& bytes) {
    CComQIPtr<Morvhost::IMorvApp> app(m_app);
    if (!app) return E_FAIL;
    CComPtr<Morvhost::IModelDocument> doc;
    if (app->GetActiveDoc(&doc) != S_OK || !doc) return E_FAIL;
    CComPtr<IUnknown> unknown;
    if (FAILED(doc->OpenStorageStream(CComBSTR(HOST_TEST_ADDIN_STREAM), VARIANT_TRUE, &unknown)) || !unknown)
      return E_FAIL;
    CComQIPtr<IStream> stream(unknown);
    ULONG written = 0;
    if (stream) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    stream.Release();
    unknown.Release();
    doc->ReleaseStorageStream(CComBSTR(HOST_TEST_ADDIN_STREAM));
    return written == bytes.size() ? S_OK : E_FAIL;
  }

  CComPtr<Morvhost::IPropertyManagerPage> m_page;
  CString m_note;
  long m_closeReason = 0;
  CComPtr<IDispatch> m_app;
  CComPtr<Morvhost::IMorvNotifier> m_notifier;
};

BEGIN_DISPATCH_MAP(HostTestAddin, com::NoDispatchBase)
  DISP_FUNCTION_ID(HostTestAddin, u"RunTest", 1, RunTest, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(HostTestAddin, u"NoteTest", 2, NoteTest, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(HostTestAddin, u"AskTest", 3, AskTest, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

class HostTestFailingAddin : public IDispatchImpl<Morvhost::IMorvAddin>,
                             public CComObjectRootEx<CComSingleThreadModel>,
                             public CComCoClass<HostTestFailingAddin, &CLSID_HostTestFailingAddin> {
 public:
  static HRESULT WINAPI UpdateRegistry(BOOL) { return S_OK; }

  BEGIN_COM_MAP(HostTestFailingAddin)
  COM_INTERFACE_ENTRY(Morvhost::IMorvAddin)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  HRESULT ConnectToHost(IDispatch*, long, VARIANT_BOOL*) override { return E_FAIL; }
  HRESULT DisconnectFromHost(VARIANT_BOOL*) override { return S_OK; }
  DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(HostTestFailingAddin, com::NoDispatchBase)
END_DISPATCH_MAP()

OBJECT_ENTRY_AUTO(CLSID_HostTestAddin, HostTestAddin)
OBJECT_ENTRY_AUTO(CLSID_HostTestFailingAddin, HostTestFailingAddin)

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  return _AtlModule.DllGetClassObject(rclsid, riid, ppv);
}
STDAPI DllCanUnloadNow() { return _AtlModule.DllCanUnloadNow(); }
