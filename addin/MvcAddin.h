// The add-in object the host creates when it loads EstimatorPlugin: the one way from the host into the
// costing system and back. It connects (callback registration, host revision and language, the bridge,
// the application events, the costing menu), turns the host's application notifications into the
// events of AddinInterface, keeps one sink per open document, makes the costing task pane on the costing
// command and answers the engine's host services.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "AddinIdentities.h"
#include "AddinInterface.h"
#include "CostingAppBridgeInterface.h"

#include "com/AtlBase.h"
#include "com/DispEvent.h"
#include "com/SmartPtr.h"
#include "host/AddinInterfaces.h"
#include "host/MorvhostInterfaces.h"

class Taskpane;
class PropertyPage;
class PropertyPageHandler;

class MvcAddin : public IDispatchImpl<IMvcAddin>,
                 public Morvhost::IMorvAddin,
                 public IDispEventImpl<1, MvcAddin, &Morvhost::DMorvhostEvents::kIID>,
                 public AddinInterface,
                 public CComObjectRootEx<CComSingleThreadModel>,
                 public CComCoClass<MvcAddin, &mrvaddin::CLSID_MvcAddin> {
 public:
  MvcAddin();
  ~MvcAddin() override;

  // The add-in's registration adds the host's add-in key; its replacements are the add-in's own.
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister);

  BEGIN_COM_MAP(MvcAddin)
  COM_INTERFACE_ENTRY(IMvcAddin)
  COM_INTERFACE_ENTRY2(IDispatch, IMvcAddin)
  COM_INTERFACE_ENTRY(Morvhost::IMorvAddin)
  END_COM_MAP()

  BEGIN_SINK_MAP(MvcAddin)
  SINK_ENTRY_EX(1, Morvhost::DMorvhostEvents::kIID, 12, &MvcAddin::OnHostEvent12)
  SINK_ENTRY_EX(1, Morvhost::DMorvhostEvents::kIID, 22, &MvcAddin::OnHostEvent22)
  SINK_ENTRY_EX(1, Morvhost::DMorvhostEvents::kIID, 20, &MvcAddin::OnHostEvent20)
  SINK_ENTRY_EX(1, Morvhost::DMorvhostEvents::kIID, 5, &MvcAddin::OnHostEvent5)
  SINK_ENTRY_EX(1, Morvhost::DMorvhostEvents::kIID, 29, &MvcAddin::OnCommandEndedNotification)
  SINK_ENTRY_EX(1, Morvhost::DMorvhostEvents::kIID, 31, &MvcAddin::OnCommandStartedNotification)
  SINK_ENTRY_EX(1, Morvhost::DMorvhostEvents::kIID, 28, &MvcAddin::OnHostEvent28)
  SINK_ENTRY_EX(1, Morvhost::DMorvhostEvents::kIID, 35, &MvcAddin::OnHostEvent35)
  END_SINK_MAP()

  HRESULT FinalConstruct();
  void FinalRelease();

  // Both dispatch faces answer from the one dispatch map: the host calls the menu callback by name.
  HRESULT GetTypeInfoCount(UINT* count) override { return IDispatchImpl<IMvcAddin>::GetTypeInfoCount(count); }
  HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return IDispatchImpl<IMvcAddin>::GetTypeInfo(index, lcid, info);
  }
  HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return IDispatchImpl<IMvcAddin>::GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                 EXCEPINFO* excep, UINT* argErr) override {
    return IDispatchImpl<IMvcAddin>::Invoke(id, riid, lcid, flags, params, result, excep, argErr);
  }

  // ---- IMvcAddin ----
  HRESULT ShowTaskpane() override;
  HRESULT IsCostingRunningAndCostAssociated(IDispatch* pModelDoc, VARIANT_BOOL* bResult) override;
  HRESULT GetCostManager(IDispatch** pCostMgr) override;
  HRESULT IsCostingActive(VARIANT_BOOL* bResult) override;
  // GetCostManager as late-bound callers see it: the manager as the call's result.
  LPDISPATCH GetCostManagerDispatch();

  // ---- the host's add-in contract ----
  HRESULT ConnectToHost(IDispatch* app, long cookie, VARIANT_BOOL* connected) override;
  HRESULT DisconnectFromHost(VARIANT_BOOL* disconnected) override;

  // ---- host application notifications ----
  virtual HRESULT OnHostEvent12();
  virtual HRESULT OnHostEvent22();
  virtual HRESULT OnHostEvent20();
  virtual HRESULT OnHostEvent5();
  virtual HRESULT OnCommandEndedNotification(long command, long value);
  virtual HRESULT OnCommandStartedNotification(long command, long value);
  virtual HRESULT OnHostEvent28();
  virtual HRESULT OnHostEvent35();

  // Brings the three document maps up to date with the host's open documents.
  void ScanOpenDocuments() override;
  // A sink tells the add-in that its document closed (it has unadvised itself).
  void ForgetDocument(Morvhost::IModelDocument* document);
  void DeleteTaskpane();
  void AnnounceTaskpaneCreated();
  // Notes a host command as running (an existing entry stays) or drops it.
  void SetCommandRunning(int32_t command, bool running);
  // Whether any part or assembly sink is still tracked (the temporary folder's users).
  bool HasModelDocuments() const;
  const DocumentMap& DeferredDocs() const { return m_deferredDocs; }
  bool InCommand() const { return m_inCommand; }
  CostingAppBridgeInterface* GetBridge() const { return m_bridge.get(); }

  // ---- AddinInterface ----
  Morvhost::IMorvApp* GetHostApp() override;
  Morvhost::IModelDocument* GetActiveDoc() override;
  int16_t GetHostMajorVersion() override { return static_cast<int16_t>(m_majorVersion); }
  int16_t GetHostMinorVersion() override { return static_cast<int16_t>(m_minorVersion); }
  CString GetHostLanguage() override { return m_language; }
  ModelDocInterface* FindModelDoc(Morvhost::IModelDocument* hostDoc) override;
  TaskpaneInterface* GetTaskpane() override;
  PropertyPageInterface* CreatePropertyPage() override;
  void DestroyPropertyPage() override;
  void ClearDocumentMap() override;
  IUnknown* GetHostObjectA() override;
  IUnknown* GetHostObjectB() override;
  bool ShouldQueueUpdates() override;
  bool GetCommandState(int32_t commandId) override;
  bool IsHostMode60015() override;
  void ShowHelpTopic(const CString& helpFile, uint32_t topic) override;
  void ShowNotification(int32_t number1, int32_t number2, const CString& text1, const CString& text2, int32_t number3,
                        int32_t mode, const CString& text3) override;
  void RefreshHost() override;
  void SendUsageText(const CString& text) override;
  CString GetHostInstallFolder() override;
  std::vector<CString> GetMaterialDatabaseFiles() override;
  void GetWeldmentProfileFolders(std::vector<CString>& folders) override;
  CString GetReportFolder() override;
  void CloseTaskpane() override;
  const DocumentMap& GetPartDocs() override { return m_shownDocs; }
  const DocumentMap& GetAssemblyDocs() override { return m_setAsideDocs; }
  void ClearCommandStates() override { m_commandStates.clear(); }
  int32_t CountPartDocs() override;
  int32_t CountAssemblyDocs() override;

  DECLARE_DISPATCH_MAP()

 private:
  void ReadHostRevision();
  void ReadHostLanguage();
  HRESULT AdviseHostEvents();
  void UnadviseHostEvents();
  bool AddCostingMenuItem(long docType);
  bool RemoveCostingMenus();
  void ParkHiddenDocument(Morvhost::IModelDocument* document);
  ModelDocInterface* TakeDeferredSink(Morvhost::IModelDocument* document, bool flagB);
  ModelDocInterface* MakeSink(Morvhost::IModelDocument* document, long type);
  void RaiseDocumentClosing(ModelDocInterface* sink);
  int32_t CountDocs(int32_t type) const;

  long m_cookie = -1;
  uintptr_t m_gdiplusToken = 0;
  CComPtr<Morvhost::IMorvApp> m_hostApp;
  HINSTANCE m_resourceModule = nullptr;
  uint16_t m_majorVersion = 65535;
  uint16_t m_minorVersion = 65535;
  CString m_language;
  bool m_announceCreated = false;
  bool m_inCommand = false;
  std::shared_ptr<CostingAppBridgeInterface> m_bridge;
  CComPtr<Morvhost::IMorvNotifier> m_notifier;
  std::unique_ptr<Taskpane> m_taskpane;
  std::unique_ptr<PropertyPage> m_propertyPage;
  CComPtr<CComObject<PropertyPageHandler>> m_pageHandler;
  DocumentMap m_shownDocs;
  DocumentMap m_setAsideDocs;
  DocumentMap m_deferredDocs;
  // The host's documents in the order the last scan met them, each shown and followed one with its flags'
  // role (null for the others): a scan meeting it again at its place reads flag A through that role and
  // skips the look-up. Unowned: a document stays alive while its sink is in a map, and any removal from a
  // map (counted) since the list was made drops it.
  struct FollowedInWalk {
    Morvhost::IModelDocument* document;
    Morvhost::IModelDocModes* modes;
  };
  std::vector<FollowedInWalk> m_followedWalk;
  uint64_t m_mapRemovals = 0, m_walkRemovals = 0;
  bool m_scanning = false;
  std::map<int32_t, bool> m_commandStates;
};

// The process-wide add-in while connected; null otherwise.
MvcAddin* GetConnectedAddin();
