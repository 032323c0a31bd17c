// The root of the costing engine, one per process: made by the bridge on the first showing of the pane,
// it owns the costed documents' wrappers, the queue of deferred host events, the pane, the watch of the
// templates in use, the costing defaults and the options manager, and answers WeldmentPrjInterface.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "CMVFileDownloadInternetSession.h"
#include "CostingDefaultsChecksInterface.h"
#include "PostEventQueue.h"
#include "WeldmentPrjInterface.h"
#include "mvuDirectoryChangeWatcher.h"

#include "base/CString.h"
#include "base/WinTypes.h"
#include "ui/WinUserTypes.h"

namespace Morvhost {
struct IMorvApp;
}
struct IUnknown;

namespace Weldment {

class BaseModelInterface;
class CustomOperationPage;
class CostingDefaults;
class CostingOptionsManager;
class DocSynchronizer;
class TemplateFilesHandler;
class WeldmentTaskpaneInterface;
class WeldmentTreeViewInterface;

class WeldmentPrj : public WeldmentPrjInterface {
 public:
  WeldmentPrj(CostingAppBridgeInterface* bridge, AddinInterface* addin);
  ~WeldmentPrj() override;
  WeldmentPrj(const WeldmentPrj&) = delete;
  WeldmentPrj& operator=(const WeldmentPrj&) = delete;

  // The process-wide project without the missing-object message; null when there is none.
  static WeldmentPrj* Current();

  void SetDataLoaded(bool loaded) override { m_dataLoaded = loaded; }
  bool IsDataLoaded() override { return m_dataLoaded; }
  // Set: the other bodies of a costed body's cut-list folder follow the rule the caller gives rather
  // than the body's own visibility.
  bool IsCutListOptionSet() const { return m_cutListOption; }
  void SetCutListOption(bool set) { m_cutListOption = set; }
  bool IsActiveDocPart() override { return ActiveDocType() == 1; }
  void Show() override;
  void GetTemplateFiles(const CString& pattern, std::list<CString>& files) override;
  bool ShouldQueueUpdates() override;
  // A costing tree shown in a document's tab takes its updates while the add-in queues them.
  void ApplyUpdateQueueing(WeldmentTreeViewInterface& tree);
  PartInterface* GetCurrentPart() override;
  AssemblyInterface* GetAssembly(bool fromActiveDocument) override;
  void ShowCustomOperationPage(bool flag, void* context) override;
  void ShowAssemblyOperationPage(bool flag, void* context) override;
  void CloseOperationPage() override;
  CustomOperationPage* GetOperationPage() const { return m_operationPage.get(); }
  void ShowNotification(int32_t number1, int32_t number2, const CString& text1, const CString& text2, int32_t number3,
                        int32_t mode, const CString& text3) override;
  void RefreshHost() override;
  void UpdateCostBreakdown() override;
  bool GetDocCostingState(ModelDocInterface* sink, bool flag) override;
  CString GetBodyCustomPropertyValue(ModelDocInterface* sink, int32_t configurationId, const CString& bodyName,
                                     int32_t propertyKind) override;
  CString GetCustomPropertyValue(ModelDocInterface* sink, int32_t configurationId, int32_t propertyKind,
                                 double* value) override;
  void RunClickToUpdate(ModelDocInterface* sink) override;
  bool GetDataUpdatedStatus(ModelDocInterface* sink) override;
  bool ApplyCostingTemplate(const CString& path, int pageKind) override;
  bool ApplyTotalQuantity(int count, int pageKind) override;
  bool ApplyLotSize(int count, int pageKind) override;
  bool ApplyBlankSizeType(int type, int pageKind) override;
  bool ApplyCustomBlankWidth(double width, int pageKind) override;
  bool ApplyCustomBlankLength(double length, int pageKind) override;
  bool ApplyBlankOffset(double offset, int pageKind) override;
  bool ApplyMaterialClass(const CString& materialClass, int pageKind) override;
  bool ApplyMaterial(const CString& material, int pageKind) override;
  bool ApplySheetThickness(double thickness, int pageKind) override;
  bool ApplyMaterialCost(double cost, int pageKind) override;
  bool ApplyStockType(int type) override;
  bool ApplyPlateThickness(double thickness) override;
  bool ApplyMargins(const double* margins, int count) override;
  bool ApplyShopRate(double rate) override;
  bool ResetShopRate() override;
  bool ApplyShopRateApplied(bool applied) override;
  bool ApplyBlankSize(const double* sizes, int count) override;
  bool ApplyPreviewShown(bool shown, int pageKind) override;
  void WatchTemplateFile(const CString& path) override;
  void StopWatchingTemplates(const CString& ignored) override;
  bool ApplyGroupOption(bool option) override;
  bool IsHostCommandFlagSet(const CString& ignored) override;
  void AddTemplatePath(const CString& path) override;
  CString GetHostInfoText() override;
  CString GetActiveDocPath() override;
  void SaveCostingDefaults(CostingDefaults* defaults, const CString& section) override;
  void SaveAllCostingDefaults(CostingDefaults* defaults) override;
  CostingDefaultsInterface* GetCostingDefaults() override;
  CString GetRegistryRoot() override { return m_registryRoot; }
  void SetProcessPartshelf(int32_t value) override;
  void GetProcessPartshelf(int32_t& value) override;
  void ClearTemplatePaths() override;
  void AddTemporaryFile(const CString& fileName) override { m_temporaryFiles.push_back(fileName); }
  // How many temporary files are registered; the files registered after such a mark are deleted and
  // forgotten by DeleteTemporaryFilesSince (a document whose stored data failed to read keeps none).
  size_t TemporaryFileMark() const { return m_temporaryFiles.size(); }
  void DeleteTemporaryFilesSince(size_t mark);
  bool IsActiveDocDrawing() override { return ActiveDocType() == 3; }
  bool GetUpdateState() override { return m_updateState; }
  void SetUpdateState(bool state) override { m_updateState = state; }
  int32_t GetStatusValue() override { return m_statusValue; }
  bool SetPageValue(const CString& name, double value) override;
  CMVFileDownloadInternetSession* GetDownloadSession() override { return &m_downloadSession; }
  // 1 when the user opted in to online templates ("Costing Options\Online Templates" = 1), else 0.
  uint8_t GetStatusByte() override;
  std::shared_ptr<MaterialManagerInterface> GetMaterialManager() override;
  void SaveOwnCostingDefaults(const CString& section) override;
  CostingDefaultsChecksInterface* GetCostingDefaultsChecks() override;

  // ---- outside the interface ----
  // The host application with a reference the caller releases, null without one.
  Morvhost::IMorvApp* GetHostApplication();
  IUnknown* GetAddinHostObject();
  // The wrapper of a document sink; null when the document has none.
  BaseModelInterface* FindDocument(ModelDocInterface* sink) const;
  // The project owns the wrapper from here on.
  void AddDocument(ModelDocInterface* sink, BaseModelInterface* wrapper);
  // Deletes the wrapper of the sink and its queued event.
  void RemoveDocument(ModelDocInterface* sink);
  size_t DocumentCount() const { return m_documents.size(); }
  const std::map<ModelDocInterface*, BaseModelInterface*>& GetDocuments() const { return m_documents; }
  DocSynchronizer* GetSynchronizer() const { return m_synchronizer.get(); }
  void SetCurrentDocument(BaseModelInterface* wrapper) { m_currentWrapper = wrapper; }
  BaseModelInterface* GetCurrentDocument() const { return m_currentWrapper; }
  WeldmentTaskpaneInterface* GetPane() const { return m_pane.get(); }
  // The pane is made by the pane library; the project keeps it with that library's deleter.
  void SetPane(std::shared_ptr<WeldmentTaskpaneInterface> pane) { m_pane = std::move(pane); }
  PostEventQueue& GetEventQueue() { return m_eventQueue; }
  bool IsPaneShown() const { return m_paneShown; }
  bool IsRefreshPending() const { return m_pendingRefresh; }
  bool IsActivationPending() const { return m_activationPending; }
  // The pane library's maker and destroyer of the costing pane; none: Show makes no pane.
  using CreateTaskpaneFunction = WeldmentTaskpaneInterface* (*)(HWND parent, CostingAppBridgeInterface* bridge);
  using DestroyTaskpaneFunction = void (*)(WeldmentTaskpaneInterface* pane);
  static void SetTaskpaneFunctions(CreateTaskpaneFunction create, DestroyTaskpaneFunction destroy);
  // Wraps the host's active document on its first activation and attaches the pane to its wrapper.
  void ActivateActiveDocument();
  // The wrapper of the sink's type (null for a type without one), entered in the map and loaded.
  BaseModelInterface* CreateDocumentWrapper(ModelDocInterface* sink);
  CostingOptionsManager* GetOptionsManager() { return m_optionsManager.get(); }
  HMODULE GetEngineResourceModule() const { return m_engineResources; }
  const std::vector<CString>& GetTemporaryFiles() const { return m_temporaryFiles; }

 private:
  // The add-in's events.
  void iOnTaskpaneCreated();
  void iOnTaskpaneClosed();
  void iOnPendingEventsDue();
  void iOnCommandEnded(int32_t command, int32_t value);
  void iOnCommandStarted(int32_t command, int32_t value);
  void iOnDocumentClosing(ModelDocInterface* sink);
  void iOnDisconnecting();
  void iSubscribe(bool add);
  void iOnPaneViewShown();
  void iOnPaneViewHidden();

  // The type of the active host document's sink (1, 2, 3), 0 without one.
  int32_t ActiveDocType();
  ModelDocInterface* ActiveSink();
  void DeleteOnlineTemplateFolder();

  CMVFileDownloadInternetSession m_downloadSession;
  AddinInterface* m_addin;
  bool m_pendingRefresh = false;
  bool m_activationPending = true;
  bool m_paneShown = false;
  bool m_dataLoaded = false;
  bool m_cutListOption = false;
  int32_t m_statusValue = 0;
  HMODULE m_engineResources = nullptr;
  PostEventQueue m_eventQueue;
  std::map<ModelDocInterface*, BaseModelInterface*> m_documents;
  std::shared_ptr<WeldmentTaskpaneInterface> m_pane;
  BaseModelInterface* m_currentWrapper = nullptr;
  // The watcher and its handler; the handler is reference counted, so it is held, not embedded.
  struct TemplateWatch {
    TemplateWatch();
    ~TemplateWatch();
    mvuDirectoryChangeWatcher watcher;
    TemplateFilesHandler* handler;
  } m_templateWatch;
  std::vector<CString> m_extraTemplatePaths;
  std::unique_ptr<CostingDefaults> m_costingDefaults;
  std::unique_ptr<CostingDefaultsChecksInterface> m_defaultsChecks;
  CString m_registryRoot;
  std::unique_ptr<CostingOptionsManager> m_optionsManager;
  std::unique_ptr<DocSynchronizer> m_synchronizer;
  std::vector<CString> m_temporaryFiles;
  bool m_updateState = false;
  int m_viewSubscriptions = 0;
  // The open custom-operation page, and the one the host closed last: a page closes from inside its own
  // Closed dispatch, which goes on to its other group boxes, so it is deleted only at the next page request
  // or with the project.
  std::unique_ptr<CustomOperationPage> m_operationPage;
  std::unique_ptr<CustomOperationPage> m_closedOperationPage;
};

}  // namespace Weldment
