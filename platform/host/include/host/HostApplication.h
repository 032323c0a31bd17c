// The simulated host application: its open documents (first/next order, one active), opening and closing
// document files, application settings and generic calls, commands and the application notifications
// (DMorvhostEvents) raised around them. Tests and the `morvane` program drive it from C++ as well.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "com/ConnectionPoint.h"
#include "com/SmartPtr.h"
#include "host/AddinInterfaces.h"
#include "host/HostDocument.h"
#include "host/HostPanels.h"
#include "host/HostObject.h"
#include "host/PropertyPage.h"
#include "host/ModelDescription.h"
#include "host/MorvhostInterfaces.h"

namespace Morvhost {

class PLATFORM_API HostApplication final
    : public HostObject<IMorvApp, IConnectionPointContainer, IUsageReport, IThemeServices, IOwnerDraw,
                        IAddinServices, ITaskpaneServices> {
 public:
  static CComPtr<HostApplication> Create();

  // ---- driving the host from C++ ----
  // Adds a document made from `description` (not read from a file) and makes it active.
  CComPtr<HostDocument> AddDocument(ModelDescription description);
  // Opens a document file (or finds it open); null with `error` naming the file and the problem.
  CComPtr<HostDocument> OpenDocument(const CString& path, std::string& error, bool* alreadyOpen = nullptr);
  CComPtr<HostDocument> FindDocument(const CString& pathOrTitle) const;
  const std::vector<CComPtr<HostDocument>>& Documents() const { return m_documents; }
  bool CloseDocument(HostDocument* document);
  void CloseAll();
  const std::string& LastOpenError() const { return m_lastOpenError; }

  // Test switch: hand out a new proxy object for every request instead of one stable object per entity.
  void SetDistinctProxies(bool distinct) { m_distinctProxies = distinct; }
  bool DistinctProxies() const { return m_distinctProxies; }

  void SetRevision(const CString& revision) { m_revision = revision; }
  void SetUserPreferenceText(long id, const CString& text) { m_preferenceTexts[id] = text; }
  void SetMaterialDatabases(std::vector<CString> names) { m_materialDatabases = std::move(names); }
  void SetCommandSetting(long command, long value) { m_commandSettings[command] = value; }
  long CommandRunning() const { return m_runningCommand; }
  // What a scripted command does between its start and end notifications.
  void SetCommandAction(long command, std::function<void()> action) { m_commandActions[command] = std::move(action); }
  // The host's own commands on the selected components of the active assembly, run when no scripted action
  // stands for them: marked excluded from costing, and costed again.
  static constexpr long kExcludeSelectedComponents = 1471;
  static constexpr long kIncludeSelectedComponents = 1472;

  HRESULT Raise(DISPID dispid, std::initializer_list<VARIANT> args);
  size_t SinkCount() const { return m_events.GetConnectionCount(); }

  struct NotificationRecord {
    long x, y, kind, flag;
    CString title, message, imagePath;
  };
  const std::vector<NotificationRecord>& Notifications() const { return m_notifications; }
  struct SuspendRecord {
    long value;
    bool flag;
  };
  const std::vector<SuspendRecord>& SuspendCalls() const { return m_suspendCalls; }

  // ---- IUnknown, IConnectionPointContainer ----
  HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
  HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

  // ---- IMorvApp ----
  HRESULT GetActiveDoc(IModelDocument** doc) override;
  HRESULT GetDocumentCount(long* count) override;
  HRESULT GetFirstDocument(IModelDocument** doc) override;
  HRESULT OpenDoc(BSTR path, long type, long options, BSTR configuration, long* errors, long* warnings,
                  IModelDocument** doc) override;
  HRESULT ActivateDoc(BSTR pathOrTitle, long* errors, IModelDocument** doc) override;
  HRESULT CloseDoc(BSTR pathOrTitle) override;
  HRESULT IsSame(IUnknown* a, IUnknown* b, long* same) override;
  HRESULT RevisionNumber(BSTR* revision) override;
  HRESULT GetLanguageName(BSTR* language) override;
  HRESULT GetInstallFolder(BSTR* folder) override;
  HRESULT GetHostInfoText(BSTR* text) override;
  HRESULT GetMaterialDatabaseCount(long* count) override;
  HRESULT GetMaterialDatabases(VARIANT* names) override;
  HRESULT GetUserPreferenceText(long id, BSTR* text) override;
  HRESULT CallById(long id, VARIANT input, VARIANT* output) override;
  HRESULT RunCommand(long command, BSTR title, VARIANT_BOOL* done) override;
  HRESULT GetCommandSetting(long command, long* value) override;
  HRESULT SuspendUpdates(long value, VARIANT_BOOL flag) override;
  HRESULT GetFrameSize(long* width, long* height) override;
  HRESULT ShowNotification(long x, long y, long kind, BSTR title, BSTR message, long flag, BSTR imagePath,
                           long reserved1, long reserved2, long reserved3, IUnknown* reserved4,
                           IUnknown* reserved5) override;
  HRESULT GetModeller(IModeller** modeller) override;
  HRESULT GetMathUtility(IMathUtility** utility) override;
  HRESULT Refresh() override;

  // ---- IUsageReport ----
  HRESULT Report(BSTR text) override;
  const std::vector<CString>& UsageReports() const { return m_usageReports; }
  int RefreshCount() const { return m_refreshCount; }

  // ---- IThemeServices, IOwnerDraw ----
  HRESULT GetColorSettings(VARIANT* colours, VARIANT option) override;
  HRESULT GetOwnerDraw(IOwnerDraw** ownerDraw) override;
  HRESULT DrawItem(LONG_PTR hdc, long left, long top, long right, long bottom, short flag, short value1, short value2,
                   short value3, long value4, short value5, short value6, short value7) override;
  HRESULT DrawItem2(LONG_PTR hdc, long left, long top, long right, long bottom, short value1, short value2) override;
  HRESULT DrawItem3(LONG_PTR hdc, long left, long top, long right, long bottom, short value1, short value2) override;
  // Nine COLORREF values; an empty table makes GetColorSettings answer S_FALSE with no array.
  void SetColorSettings(std::vector<DWORD> colours) { m_colours = std::move(colours); }
  // The last `option` GetColorSettings received.
  const VARIANT& LastColorOption() const { return m_lastColorOption; }
  void SetOwnerDrawAvailable(bool available) { m_ownerDrawAvailable = available; }
  struct DrawRecord {
    int operation;  // 1, 2 or 3
    LONG_PTR hdc;
    long left, top, right, bottom;
    std::vector<long> values;  // in call order, the flag first for operation 1
  };
  const std::vector<DrawRecord>& DrawCalls() const { return m_drawCalls; }

  // ---- add-ins (HostAddins.cpp) ----
  // The version title of the host's registry keys ("SOFTWARE\Morvane\<title>\AddIns").
  void SetVersionTitle(const CString& title) { m_versionTitle = title; }
  const CString& VersionTitle() const { return m_versionTitle; }
  // Creates every add-in registered under the HKLM add-ins key by its class id (in-process servers of the
  // registry store) and connects it; one line per add-in in `report` ("connected <name>" or the problem).
  // Also offers the notification component's class. Returns the number connected.
  int LoadAddins(std::vector<std::string>& report);
  // Creates and connects one add-in class; false with `problem` when it cannot be created or connected.
  bool LoadAddin(const CLSID& clsid, const CString& name, std::string& problem);
  // Disconnects and releases every loaded add-in, newest first, and withdraws the notification class.
  void UnloadAddins();
  size_t AddinCount() const { return m_addins.size(); }

  struct MenuItem {
    long docType;
    long cookie;
    CString menu;  // the part of the text after "@"
    CString text;  // the part before it
    CString callback, enable, hint;
  };
  const std::vector<MenuItem>& MenuItems() const { return m_menuItems; }
  // The items shown for a document type, as "menu/text".
  std::vector<CString> MenuTexts(long docType) const;
  // The user picks a menu item: the host asks its enable method (an unknown name counts as enabled)
  // and calls its callback by name on the add-in's callback object. False when there is no such item.
  bool PickMenuItem(long docType, const CString& text);
  // The state a menu shows an item in, from its update (enable) method's answer: 0 disabled, 1 enabled,
  // 2 checked and disabled, 3 checked and enabled; no method, an unknown name or another answer reads
  // as enabled. Called as the menu opens, recorded like a pick's calls.
  struct MenuItemState {
    bool enabled = true, checked = false;
  };
  MenuItemState QueryMenuItemState(const MenuItem& item);
  // What the host did on behalf of add-ins, in order ("ShowTaskpane called", "UpdateTaskpane unknown").
  const std::vector<std::string>& AddinLog() const { return m_addinLog; }
  // Application notifications a running host raises: 5 once the host is up with its add-ins, 20 when it
  // goes idle, 28 when mode 60015 changes, 35 when its settings change.
  void Announce();
  void GoIdle();
  void SetHostMode60015(bool on);
  void ChangeSettings();
  void SetExtendedState(bool commandFlag, bool dataLoaded) {
    m_commandFlag = commandFlag;
    m_dataLoaded = dataLoaded;
  }
  struct NotifierRecord {
    long n1, n2, n3;
    CString title, message, text3;
  };
  const std::vector<NotifierRecord>& NotifierShows() const { return m_notifierShows; }
  void RecordNotifierShow(NotifierRecord record) { m_notifierShows.push_back(std::move(record)); }
  const std::vector<CString>& DefinedAttributes() const { return m_attributes; }

  // ---- IAddinServices ----
  HRESULT SetAddinCallbackInfo(long instance, IDispatch* callbacks, long cookie, VARIANT_BOOL* done) override;
  HRESULT PrepareMenu(long value, BSTR menu, VARIANT_BOOL* done) override;
  HRESULT AddMenuItem(long docType, long cookie, BSTR text, long position, BSTR callback, BSTR enable, BSTR hint,
                      BSTR image, VARIANT_BOOL* done) override;
  HRESULT RemoveMenu(long docType, BSTR menu, long options, VARIANT_BOOL* done) override;
  HRESULT GetExtendedState(VARIANT_BOOL* commandFlag, VARIANT_BOOL* dataLoaded) override;
  HRESULT DefineAttribute(BSTR name, IDispatch** definition) override;
  HRESULT CreatePropertyManagerPage(BSTR title, long options, IUnknown* handler, long* errors,
                                    IPropertyManagerPage** page) override;
  HRESULT GetAddInObject(BSTR progId, IDispatch** object) override;
  // The newest page that is still open, for the user's actions; null when none.
  CComPtr<HostPropertyPage> OpenPage() const;

  // ---- ITaskpaneServices (HostPanels.cpp) ----
  HRESULT CreateTaskpaneView(BSTR iconPath, BSTR caption, ITaskpaneView** view) override;
  // Task-pane views made so far, oldest first (deleted ones included).
  const std::vector<CComPtr<HostTaskpaneView>>& Taskpanes() const { return m_taskpanes; }
  // Windows for panels (not owned; null = no windows). Set before panels are made.
  void SetPanelWindows(PanelWindows* windows) { m_panelWindows = windows; }
  PanelWindows* GetPanelWindows() const { return m_panelWindows; }
  void DeleteTaskpanes();

  // The document after `document` in opening order (null at the end), not held. A walk asks for the one
  // after the one it was last given: that one is found without a search, so walking all open documents
  // takes linear time (a host's document list is linked). Inline: a scan of thousands of documents asks
  // for each.
  HostDocument* NextDocument(const HostDocument* document) const {
    size_t at = m_walkPosition;
    if (at >= m_documents.size() || m_documents[at].p != document) at = PositionOf(document);
    if (at + 1 >= m_documents.size()) return nullptr;
    m_walkPosition = at + 1;
    // The caller counts a reference on each document, a locked instruction that keeps the next one's loads
    // from starting before it ends: past the caches every document waited for its own lines alone.
    if (at + 1 + kWalkAhead < m_documents.size()) m_documents[at + 1 + kWalkAhead]->PrefetchForWalk();
    return m_documents[at + 1].p;
  }

 private:
  void MarkSelectedComponentsExcluded(bool excluded);
  // Where `document` stands in m_documents; their count when it is none of them.
  size_t PositionOf(const HostDocument* document) const;
  // How many documents ahead of the one it answers a walk of the open documents asks for.
  static constexpr size_t kWalkAhead = 8;
  HostApplication();
  ~HostApplication() override;

  com::ConnectionPoint m_events;
  std::vector<CComPtr<HostDocument>> m_documents;
  HostDocument* m_active = nullptr;
  bool m_distinctProxies = false;
  std::string m_lastOpenError;
  CString m_revision = u"26.1.0";
  std::map<long, CString> m_preferenceTexts;
  std::vector<CString> m_materialDatabases;
  std::map<long, long> m_commandSettings;
  std::map<long, std::function<void()>> m_commandActions;
  long m_runningCommand = 0;
  std::vector<NotificationRecord> m_notifications;
  std::vector<SuspendRecord> m_suspendCalls;
  std::vector<CString> m_usageReports;
  int m_refreshCount = 0;
  std::vector<DWORD> m_colours = {0x00F0F0F0, 0x00191919, 0x00FFFFFF, 0x00F7F7F7, 0x00D5D5D5,
                                  0x00C0C0C0, 0x00E28A2B, 0x00FFFFFF, 0x00808080};
  VARIANT m_lastColorOption{};
  bool m_ownerDrawAvailable = true;
  std::vector<DrawRecord> m_drawCalls;

  struct LoadedAddin {
    CString name;
    long cookie;
    CComPtr<IMorvAddin> addin;
    CLSID clsid;
  };
  CString m_versionTitle = u"MORVANE 2018";
  std::vector<LoadedAddin> m_addins;
  long m_nextCookie = 1;
  std::map<long, CComPtr<IDispatch>> m_addinCallbacks;  // by cookie
  std::vector<CString> m_preparedMenus;
  std::vector<MenuItem> m_menuItems;
  std::vector<std::string> m_addinLog;
  std::vector<NotifierRecord> m_notifierShows;
  std::vector<CString> m_attributes;
  std::vector<CComPtr<HostPropertyPage>> m_pages;
  DWORD m_notifierRegistration = 0;
  bool m_commandFlag = false;
  bool m_dataLoaded = false;
  PanelWindows* m_panelWindows = nullptr;
  std::vector<CComPtr<HostTaskpaneView>> m_taskpanes;
  mutable size_t m_walkPosition = 0;  // where the last NextDocument answer stood in m_documents
  // Each open document's path as FindDocument compares it (absolute, normalised, case-folded), beside
  // m_documents, with the document and the path it was made from: a walk of an assembly asks for a
  // component's document several times a component.
  struct PathKey {
    const HostDocument* document = nullptr;
    CString path, key;
  };
  mutable std::vector<PathKey> m_pathKeys;
};

}  // namespace Morvhost
