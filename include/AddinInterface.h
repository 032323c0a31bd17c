// The host as the bridge and the engine see it. Implemented by the add-in inside the host and by the
// editor program; the event lists belong to the implementation and are raised on the UI thread.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "costingDelegateDefine.h"
#include "mrvExport.h"

#include "base/CString.h"
#include "base/WinTypes.h"

namespace Morvhost {
struct IMorvApp;
struct IModelDocument;
}  // namespace Morvhost
struct IUnknown;
class ModelDocInterface;
class TaskpaneInterface;
class PropertyPageInterface;
class CostingAppBridgeInterface;

class MRV_EXPORT_CLASS AddinInterface {
 public:
  using DocumentMap = std::map<Morvhost::IModelDocument*, ModelDocInterface*>;

  AddinInterface() = default;
  AddinInterface(const AddinInterface&) = delete;
  AddinInterface& operator=(const AddinInterface&) = delete;
  virtual ~AddinInterface() = default;

  // Host objects come back with a reference the caller releases; null when not connected.
  virtual Morvhost::IMorvApp* GetHostApp() = 0;
  virtual Morvhost::IModelDocument* GetActiveDoc() = 0;
  virtual int16_t GetHostMajorVersion() = 0;
  virtual int16_t GetHostMinorVersion() = 0;
  virtual CString GetHostLanguage() = 0;
  virtual ModelDocInterface* FindModelDoc(Morvhost::IModelDocument* hostDoc) = 0;
  virtual TaskpaneInterface* GetTaskpane() = 0;
  virtual PropertyPageInterface* CreatePropertyPage() = 0;
  virtual void DestroyPropertyPage() = 0;
  virtual void ClearDocumentMap() = 0;
  virtual IUnknown* GetHostObjectA() = 0;
  virtual IUnknown* GetHostObjectB() = 0;
  virtual bool ShouldQueueUpdates() = 0;
  virtual bool GetCommandState(int32_t commandId) = 0;
  virtual bool IsHostMode60015() = 0;
  virtual void ShowHelpTopic(const CString& helpFile, uint32_t topic) = 0;
  virtual void ShowNotification(int32_t number1, int32_t number2, const CString& text1, const CString& text2,
                                int32_t number3, int32_t mode, const CString& text3) = 0;
  virtual void RefreshHost() = 0;
  virtual void SendUsageText(const CString& text) = 0;
  virtual CString GetHostInstallFolder() = 0;
  virtual std::vector<CString> GetMaterialDatabaseFiles() = 0;
  virtual void GetWeldmentProfileFolders(std::vector<CString>& folders) = 0;
  virtual CString GetReportFolder() = 0;
  virtual void CloseTaskpane() = 0;
  // Despite their names: GetPartDocs answers the sinks of every shown document (parts, assemblies and
  // drawings whose window is up and which finished loading); GetAssemblyDocs the sinks of the parts and
  // assemblies set aside because no window shows them. Callers read them and do not change them.
  virtual const DocumentMap& GetPartDocs() = 0;
  virtual const DocumentMap& GetAssemblyDocs() = 0;
  virtual void ClearCommandStates() = 0;
  virtual int32_t CountPartDocs() = 0;
  virtual int32_t CountAssemblyDocs() = 0;
  virtual void ScanOpenDocuments() = 0;

  costingDelegateDefine::delegate<void()> TaskpaneShown;
  costingDelegateDefine::delegate<void()> TaskpaneClosed;
  costingDelegateDefine::delegate<void()> TaskpaneCreated;
  costingDelegateDefine::delegate<void()> PendingEventsDue;
  costingDelegateDefine::delegate<void(int32_t, int32_t)> CommandEnded;
  costingDelegateDefine::delegate<void(int32_t, int32_t)> CommandStarted;
  costingDelegateDefine::delegate<void(ModelDocInterface*)> DocumentClosing;
  costingDelegateDefine::delegate<void()> Disconnecting;
};
