// Test add-ins served by an in-process library, as the host loads real ones: one that connects, puts
// its menu item into the host for parts, assemblies and drawings and runs a command from it (one shows a
// task pane of plain controls that tell the user what they were given), and one whose connect fails.
#include "TestAddin.h"

#include <string>

#include "com/AtlBase.h"
#include "com/ClassFactory.h"
#include "com/SmartPtr.h"
#include "com/Stream.h"
#include "host/AddinInterfaces.h"
#include "host/MorvhostInterfaces.h"
#include "NeutralPageHandler.h"
#include "host/PropertyPageInterfaces.h"
#include "host/UiInterfaces.h"
#include "ui/WinUser.h"
#include "ui/ctl/ButtonControl.h"
#include "ui/ctl/ComboBoxControl.h"
#include "ui/ctl/EditControl.h"
#include "ui/ctl/ListBoxControl.h"
#include "ui/mfc/MessageBoxes.h"

namespace {

// The host obtains a class object through DllGetClassObject and calls ConnectToHost, which
// registers the add-in's IDispatch as the callback target and adds menu items that carry method
// names; the dispatch map ties those names to RunTest, NoteTest, AskTest and PaneTest. Each
// callback that needs the host queries the interface it wants from the stored m_app. The note page
// runs across several calls: NoteTest opens it, OnTextboxChanged collects the text, and OnClose
// and AfterClose decide on it and write it. The pane's window procedures have no object behind
// them, so they report through the file-level g_paneNotifier.
class CTestAddinModule : public CAtlDllModuleT<CTestAddinModule> {};
CTestAddinModule _AtlModule;

// The item texts in ConnectToHost repeat this name after their "@", so a change here has to be
// made there too. DisconnectFromHost removes the menus by it.
const char16_t kMenu[] = u"mrvTest";

// ---- the test pane: boxes with labelled fields, a check box, a combo box, a list and buttons ----

constexpr CLSID kPaneControlClass = com_detail::ParseGuid("0D6C3E52-7B7F-4E0C-9C41-6A2D58B5E0A7");
// AddControl is given only this name, so PaneTest first maps it to kPaneControlClass for this
// process.
constexpr const char16_t* kPaneProgId = u"HostTest.Pane";
// Holds no reference of its own: the add-in's m_notifier keeps the object alive. While it is null,
// Tell does nothing.
Morvhost::IMorvNotifier* g_paneNotifier = nullptr;  // the add-in's, while its pane is shown
// The edit control's own procedure, saved when MakePane replaces it on the first box's field;
// QuantityProc passes on to it whatever it does not handle.
WNDPROC g_editProc = nullptr;

// Returns at most 127 characters, as the buffer also holds the terminator. The zeroed buffer makes
// the result empty when nothing could be read.
std::u16string TextOf(HWND window) {
  char16_t text[128] = {};
  GetWindowTextW(window, text, 128);
  return text;
}

// Tells the user; `at`: the notice points at that window's top-left corner.
void Tell(const std::u16string& text, HWND at = nullptr) {
  // Stays all zero without a window, which puts the notice at 0, 0.
  RECT r{};
  if (at) GetWindowRect(at, &r);
  if (g_paneNotifier) g_paneNotifier->Show(r.left, r.top, 1, CComBSTR(u"Pane"), CComBSTR(text.c_str()), CComBSTR(u""));
}

// The quantity field takes its text on Enter; 0 is refused with a notice at the field.
LRESULT CALLBACK QuantityProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN && wParam == VK_RETURN) {
    if (TextOf(hwnd) == u"0") {
      Tell(u"Please enter a quantity above 0", hwnd);
      SetWindowTextW(hwnd, u"1");
    } else {
      Tell(u"quantity " + TextOf(hwnd));
    }
    // Enter's key press ends here and does not reach the edit control's own procedure.
    return 0;
  }
  return CallWindowProcW(g_editProc, hwnd, msg, wParam, lParam);
}

// Serves the pane and both boxes, which share one window class. A control notifies its direct
// parent, so news from a field goes to its box first; no case there matches id 11, and the box,
// having id 100 or 101, sends the message on to the pane. The pane was created without an id, so
// GetDlgCtrlID gives 0 and the forwarding stops there.
LRESULT CALLBACK PaneProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_COMMAND) return DefWindowProcW(hwnd, msg, wParam, lParam);
  HWND from = reinterpret_cast<HWND>(lParam);
  const int id = LOWORD(wParam), code = HIWORD(wParam);
  // CB_GETLBTEXT and LB_GETTEXT take no buffer size, so the entries added in MakePane must fit in
  // 64 characters with the terminator. The longest, "Aluminium", needs 10.
  char16_t item[64] = {};
  // An automatic check box changes its state before it sends BN_CLICKED, so the state read here is
  // the new one. For the two lists, no selection gives index -1, the text request then answers
  // with a negative value, and nothing is told.
  if (id == 12 && code == BN_CLICKED)
    Tell(SendMessageW(from, BM_GETCHECK, 0, 0) == BST_CHECKED ? u"preview on" : u"preview off");
  else if (id == 13 && code == CBN_SELCHANGE && SendMessageW(from, CB_GETLBTEXT, SendMessageW(from, CB_GETCURSEL, 0, 0),
                                                             reinterpret_cast<LPARAM>(item)) >= 0)
    Tell(std::u16string(u"picked ") + item);
  else if (id == 14 && code == LBN_SELCHANGE && SendMessageW(from, LB_GETTEXT, SendMessageW(from, LB_GETCURSEL, 0, 0),
                                                             reinterpret_cast<LPARAM>(item)) >= 0)
    Tell(std::u16string(u"listed ") + item);
  else if (id == 15 && code == BN_CLICKED)
    Tell(u"applied");
  else if (GetParent(hwnd) && GetDlgCtrlID(hwnd) != 0)
    return SendMessageW(GetParent(hwnd), msg, wParam, lParam);  // a box hands its fields' news on
  return 0;
}

// For a child window the menu argument of CreateWindowExW carries the control id, hence the cast.
// PaneProc tells the controls apart by this id.
HWND Make(const char16_t* kind, const char16_t* text, DWORD style, int id, HWND parent, int x, int y, int cx, int cy) {
  return CreateWindowExW(0, kind, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}

// Two boxes hold a field labelled "Total quantity" each (id 11): only the first one's is the quantity.
HWND MakePane(HWND panel, long width, long height) {
  // A window class name can be registered only once per module, so the static runs this on the
  // first call and keeps the result for later panes.
  static const bool registered = [] {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &PaneProc;
    wc.lpszClassName = u"HostTestPane";
    return RegisterClassW(&wc) != 0;
  }();
  if (!registered) return nullptr;
  // The null menu argument leaves the pane with id 0, which PaneProc relies on to stop forwarding.
  HWND pane = CreateWindowExW(0, u"HostTestPane", u"", WS_CHILD | WS_VISIBLE, 0, 0, static_cast<int>(width),
                              static_cast<int>(height), panel, nullptr, nullptr, nullptr);
  for (int box = 0; box < 2; ++box) {
    // The boxes get ids 100 and 101 and tops 5 and 65; at 55 high they end at 60 and 120, clear of
    // the check box at 130.
    HWND holder = Make(u"HostTestPane", box ? u"Lot" : u"Quantity", 0, 100 + box, pane, 5, 5 + 60 * box, 200, 55);
    Make(u"Static", u"Total quantity:", 0, 0, holder, 0, 0, 190, 16);
    HWND field = Make(u"Edit", box ? u"4" : u"1", WS_BORDER | ES_AUTOHSCROLL, 11, holder, 0, 20, 120, 22);
    // Only the first field gets QuantityProc; Enter in the second box's field tells nothing.
    if (!box) g_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&QuantityProc)));
  }
  Make(u"Button", u"&Preview", BS_AUTOCHECKBOX, 12, pane, 5, 130, 150, 20);
  // The height of 120 includes the list that drops down, not just the closed box.
  HWND combo = Make(u"ComboBox", u"", CBS_DROPDOWNLIST | WS_VSCROLL, 13, pane, 5, 155, 150, 120);
  for (const char16_t* entry : {u"Steel", u"Aluminium", u"Copper"}) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  // Selecting by message sends no CBN_SELCHANGE, so building the pane does not tell "picked
  // Steel".
  SendMessageW(combo, CB_SETCURSEL, 0, 0);
  // Without LBS_NOTIFY the list would send no LBN_SELCHANGE and the "listed" notice would never
  // come.
  HWND list = Make(u"ListBox", u"", LBS_NOTIFY | WS_BORDER, 14, pane, 5, 185, 150, 60);
  for (const char16_t* entry : {u"One", u"Two", u"Three"}) SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  Make(u"Button", u"Apply", BS_PUSHBUTTON, 15, pane, 5, 250, 70, 24);
  EnableWindow(Make(u"Button", u"Locked", BS_PUSHBUTTON, 16, pane, 80, 250, 70, 24), FALSE);
  Make(u"Static", u"Cost", 0, 0, pane, 5, 280, 40, 16);
  Make(u"Static", u"12.50", 0, 17, pane, 50, 280, 60, 16);
  return pane;
}

// The object behind the pane: AttachPanel builds the windows inside the panel it is given,
// PanelResized follows its size and DetachPanel destroys them. It counts its own references,
// starting at 1 for whoever creates it.
class TestPaneControl final : public Morvhost::IHostedControl {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != Morvhost::IHostedControl::kIID) return E_NOINTERFACE;
    *ppv = static_cast<Morvhost::IHostedControl*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    // The count is kept in a local because the member is gone once the object has deleted itself.
    const ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT AttachPanel(LONG_PTR window, long width, long height) override {
    // Without a panel window no pane is made, and m_pane stays null, which the other two methods
    // check for.
    if (window) m_pane = MakePane(reinterpret_cast<HWND>(window), width, height);
    return S_OK;
  }
  HRESULT PanelResized(long width, long height) override {
    // The zeros for the position are ignored because of SWP_NOMOVE. Only the pane itself is
    // resized; its controls keep their places.
    if (m_pane) SetWindowPos(m_pane, nullptr, 0, 0, static_cast<int>(width), static_cast<int>(height), SWP_NOMOVE | SWP_NOZORDER);
    return S_OK;
  }
  HRESULT DetachPanel() override {
    // Destroying the pane destroys its boxes and controls with it. Clearing the handle makes a
    // second detach do nothing.
    if (m_pane) DestroyWindow(m_pane);
    m_pane = nullptr;
    return S_OK;
  }

 private:
  // Private, so the object can end only through Release.
  ~TestPaneControl() = default;
  HWND m_pane = nullptr;
  ULONG m_ref = 1;
};

class TestPaneFactory final : public IClassFactory {
 public:
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid != IUnknown::kIID && riid != IClassFactory::kIID) return E_NOINTERFACE;
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++m_ref; }
  ULONG Release() override {
    const ULONG left = --m_ref;
    if (!left) delete this;
    return left;
  }
  HRESULT CreateInstance(IUnknown*, REFIID riid, void** ppv) override {
    auto* control = new TestPaneControl();
    const HRESULT hr = control->QueryInterface(riid, ppv);
    // Drops the creator's reference. After a successful query the count goes from 2 to 1, which
    // the caller owns; after a failed one it goes from 1 to 0 and the control is deleted.
    control->Release();
    return hr;
  }
  HRESULT LockServer(BOOL) override { return S_OK; }

 private:
  ~TestPaneFactory() = default;
  ULONG m_ref = 1;
};

}  // namespace

class HostTestAddin : public IDispatchImpl<Morvhost::IMorvAddin>,
                      public NeutralPageHandler,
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
    // Kept for the callbacks, which query their host interfaces from it.
    m_app = app;
    VARIANT_BOOL done = VARIANT_FALSE;
    // The call can succeed and still report through `done` that nothing was registered, so both
    // are checked.
    if (FAILED(services->SetAddinCallbackInfo(0, static_cast<IDispatch*>(this), cookie, &done)) || !done)
      return E_FAIL;
    for (long type : {1L, 2L, 3L}) {
      services->PrepareMenu(4, CComBSTR(kMenu), &done);
      // The callback goes over as text and must match a name in the dispatch map at the end of the
      // class.
      services->AddMenuItem(type, cookie, CComBSTR(u"&Run test@mrvTest"), -1, CComBSTR(u"RunTest"),
                            CComBSTR(u"UpdateTest"), CComBSTR(u"About the test"), nullptr, &done);
    }
    services->AddMenuItem(1, cookie, CComBSTR(u"&Note test@mrvTest"), -1, CComBSTR(u"NoteTest"), nullptr,
                          CComBSTR(u"Note a text"), nullptr, &done);
    services->AddMenuItem(1, cookie, CComBSTR(u"&Ask test@mrvTest"), -1, CComBSTR(u"AskTest"), nullptr,
                          CComBSTR(u"Ask the user"), nullptr, &done);
    services->AddMenuItem(1, cookie, CComBSTR(u"&Pane test@mrvTest"), -1, CComBSTR(u"PaneTest"), nullptr,
                          CComBSTR(u"Show the test pane"), nullptr, &done);
    // The result is not checked: without a notifier the add-in still connects, and RunTest and
    // AskTest test m_notifier before using it.
    CoCreateInstance(Morvhost::CLSID_MorvNotifier, nullptr, CLSCTX_ALL, Morvhost::IMorvNotifier::kIID,
                     reinterpret_cast<void**>(&m_notifier));
    return S_OK;
  }

  HRESULT DisconnectFromHost(VARIANT_BOOL* disconnected) override {
    if (m_paneView) {
      VARIANT_BOOL deleted = VARIANT_FALSE;
      m_paneView->DeleteView(&deleted);
      m_paneView.Release();
      // Cleared before m_notifier lets go of the object this points at.
      g_paneNotifier = nullptr;
      com::RevokeProcessProgID(kPaneProgId);
      CoRevokeClassObject(m_paneRegistration);
    }
    m_notifier.Release();
    if (m_page) m_page->Close(VARIANT_FALSE);
    m_page.Release();
    if (disconnected && m_app) {
      CComQIPtr<Morvhost::IAddinServices> services(m_app);
      // Starts true so that the first removal is tried; the loop then ends at the first type the
      // host reports as not removed.
      VARIANT_BOOL done = VARIANT_TRUE;
      for (long type : {3L, 2L, 1L, 0L}) {
        if (!done) break;
        services->RemoveMenu(type, CComBSTR(kMenu), 0, &done);
      }
      // Released last, since the menu services above are queried from it.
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
    // Any result other than yes or no, such as 0 when the box could not be shown, is told as
    // "none".
    const int answer = MessageBoxW(nullptr, u"Cost the part now?", u"Test", MB_YESNO);
    if (m_notifier)
      m_notifier->Show(0, 0, 1, CComBSTR(u"Test"), CComBSTR(answer == IDYES ? u"yes" : answer == IDNO ? u"no" : u"none"),
                       CComBSTR(u""));
    return S_OK;
  }

  // The fourth menu callback: the test pane, shown in the host's task-pane area.
  HRESULT PaneTest() {
    CComQIPtr<Morvhost::ITaskpaneServices> services(m_app);
    // One pane at a time: m_paneView stays set until DisconnectFromHost.
    if (!services || m_paneView) return E_FAIL;
    auto* factory = new TestPaneFactory();
    CoRegisterClassObject(kPaneControlClass, factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_paneRegistration);
    // COM holds its own reference from the registration, so the factory lives on until
    // CoRevokeClassObject is called with m_paneRegistration.
    factory->Release();
    com::RegisterProcessProgID(kPaneProgId, kPaneControlClass);
    g_paneNotifier = m_notifier;
    CComPtr<IUnknown> control;
    VARIANT_BOOL shown = VARIANT_FALSE;
    // AddControl runs only if the view was created, so m_paneView is not used while null.
    if (FAILED(services->CreateTaskpaneView(CComBSTR(u""), CComBSTR(u"Test pane"), &m_paneView)) ||
        FAILED(m_paneView->AddControl(CComBSTR(kPaneProgId), CComBSTR(u""), &control)))
      return E_FAIL;
    return m_paneView->ShowView(&shown);
  }

  // The second menu callback: a page with one text box; closing with OK writes what was typed into the
  // add-in's stream, and is refused while nothing was typed.
  HRESULT NoteTest() {
    CComQIPtr<Morvhost::IAddinServices> services(m_app);
    // One page at a time: AfterClose empties m_page, and only then can another be opened.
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
    // Drops the text of an earlier page, so that OnClose refuses OK until something is typed into
    // this one.
    m_note.Empty();
    return S_OK;
  }

  HRESULT OnClose(long reason) override {
    // AfterClose is not told the reason, so it is kept here. OK with an empty note returns S_FALSE
    // and refuses the close; any other reason returns S_OK even when the note is empty.
    m_closeReason = reason;
    return reason == Morvhost::mrvPageCloseOkay && m_note.IsEmpty() ? S_FALSE : S_OK;
  }
  HRESULT AfterClose() override {
    if (m_closeReason == Morvhost::mrvPageCloseOkay) WriteStream(m_note.ToUtf8());
    m_page.Release();  // the host keeps the page alive until this callback returns
    return S_OK;
  }
  // The control id is ignored because the page has a single text box. A null BSTR counts as empty
  // text.
  HRESULT OnTextboxChanged(long, BSTR text) override {
    m_note = text ? CString(text) : CString();
    return S_OK;
  }

  DECLARE_DISPATCH_MAP()

 private:
  HRESULT WriteStream(const std::string& bytes) {
    CComQIPtr<Morvhost::IMorvApp> app(m_app);
    if (!app) return E_FAIL;
    CComPtr<Morvhost::IModelDocument> doc;
    // Compared with S_OK rather than tested with FAILED, so a success code such as S_FALSE also
    // counts as having no document.
    if (app->GetActiveDoc(&doc) != S_OK || !doc) return E_FAIL;
    CComPtr<IUnknown> unknown;
    if (FAILED(doc->OpenStorageStream(CComBSTR(HOST_TEST_ADDIN_STREAM), VARIANT_TRUE, &unknown)) || !unknown)
      return E_FAIL;
    CComQIPtr<IStream> stream(unknown);
    ULONG written = 0;
    if (stream) stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    // Both pointers are released by hand, so the add-in holds no reference to the stream when the
    // document is told to release it.
    stream.Release();
    unknown.Release();
    doc->ReleaseStorageStream(CComBSTR(HOST_TEST_ADDIN_STREAM));
    // A short write is a failure: RunTest's text is 25 bytes, so 24 written gives E_FAIL and no
    // "costed" notice.
    return written == bytes.size() ? S_OK : E_FAIL;
  }

  CComPtr<Morvhost::IPropertyManagerPage> m_page;
  CString m_note;
  long m_closeReason = 0;
  CComPtr<IDispatch> m_app;
  CComPtr<Morvhost::IMorvNotifier> m_notifier;
  CComPtr<Morvhost::ITaskpaneView> m_paneView;
  // The cookie from CoRegisterClassObject, needed to revoke the pane's factory.
  DWORD m_paneRegistration = 0;
};

// Maps the names and ids a caller uses through IDispatch to the methods. A callback that is
// renamed has to change here and in its AddMenuItem call.
BEGIN_DISPATCH_MAP(HostTestAddin, com::NoDispatchBase)
  DISP_FUNCTION_ID(HostTestAddin, u"RunTest", 1, RunTest, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(HostTestAddin, u"NoteTest", 2, NoteTest, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(HostTestAddin, u"AskTest", 3, AskTest, VT_EMPTY, VTS_NONE)
  DISP_FUNCTION_ID(HostTestAddin, u"PaneTest", 4, PaneTest, VT_EMPTY, VTS_NONE)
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

// Empty because ConnectToHost fails before any callback is registered.
BEGIN_DISPATCH_MAP(HostTestFailingAddin, com::NoDispatchBase)
END_DISPATCH_MAP()

OBJECT_ENTRY_AUTO(CLSID_HostTestAddin, HostTestAddin)
OBJECT_ENTRY_AUTO(CLSID_HostTestFailingAddin, HostTestFailingAddin)

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  // The module looks the class up among the OBJECT_ENTRY_AUTO entries above, so an add-in without
  // an entry there cannot be created.
  return _AtlModule.DllGetClassObject(rclsid, riid, ppv);
}
STDAPI DllCanUnloadNow() { return _AtlModule.DllCanUnloadNow(); }
