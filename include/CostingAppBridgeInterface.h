// The application bridge as every other deliverable sees it: the process-wide services, folders,
// languages, help and the costing engine, created by StudioLink's mrvCreateCostingAppBridge.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "AddinInterface.h"
#include "mrvExport.h"

#include "base/CString.h"
#include "base/WinTypes.h"
#include "com/Variant.h"

class WeldmentPrjInterface;
class TemplateManagerInterface;
class UnitSystemInterface;
class ResourceManagerInterface;
class mvcDrawItemInterface;
namespace Weldment {
class MaterialManagerInterface;
}

class MRV_EXPORT_CLASS CostingAppBridgeInterface {
 public:
  virtual ~CostingAppBridgeInterface() = default;
  virtual std::shared_ptr<WeldmentPrjInterface> GetEngine() = 0;
  virtual void CloseTaskpane() = 0;
  virtual void SendUsageText(CString text) = 0;
  virtual void LaunchTemplateEditor(const CString& argument) = 0;
  virtual std::shared_ptr<TemplateManagerInterface> GetTemplateManager() = 0;
  virtual std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() = 0;
  virtual std::shared_ptr<UnitSystemInterface> GetUnitSystem() = 0;
  virtual std::shared_ptr<ResourceManagerInterface> GetResourceManager() = 0;
  virtual void GetTemplateFiles(const CString& extension, std::list<CString>& files) = 0;
  virtual CString GetReportFolder() = 0;
  virtual void GetTemplateFolders(std::list<CString>& folders) = 0;
  virtual CString GetLanguageFolder() = 0;
  virtual CString GetLanguageFolderById(int16_t languageId) = 0;
  virtual void GetLanguages(std::list<CString>& languages) = 0;
  virtual void GetWeldmentProfileFolders(std::vector<CString>& folders) = 0;
  virtual HMODULE GetEditorResourceModule() = 0;
  virtual HMODULE GetBridgeResourceModule() = 0;
  virtual HMODULE GetEngineResourceModule() = 0;
  virtual HMODULE GetTreeViewResourceModule() = 0;
  virtual HMODULE GetTaskpaneResourceModule() = 0;
  // direction false: a stored (English) name becomes the user's language's one; true: back again.
  virtual void TranslateName(CString& name, bool direction) = 0;
  virtual CString GetDataFolder() = 0;
  virtual int32_t ShowMessageBox(const CString& text, const CString& message, uint32_t buttons, int32_t icon,
                                 const CString& checkBoxText) = 0;
  virtual void ShowHelp(uint32_t topic) = 0;
  virtual void ShowWhatsNew(uint32_t topic) = 0;
  virtual bool GetDocCostingState(ModelDocInterface* doc) = 0;
  virtual void GetWeldBeadTypes(std::map<CString, std::vector<CString>>& types) = 0;
  virtual const AddinInterface::DocumentMap& GetPartDocs() = 0;
  virtual const AddinInterface::DocumentMap& GetAssemblyDocs() = 0;
  virtual void ClearCommandStates() = 0;
  virtual bool GetCommandState(int32_t commandId) = 0;
  virtual std::shared_ptr<mvcDrawItemInterface> GetDrawItem() = 0;
  virtual void ListOnlineTemplateFolders(std::list<CString>& folders) = 0;
  virtual void RefreshHostSettings(VARIANT* colours, VARIANT hostArgument) = 0;
  virtual uint32_t GetHostColor3() = 0;
  virtual uint32_t GetHostColor1() = 0;
};

// The bridge library's exports. Callers keep the bridge in a shared pointer whose deleter is
// mrvDestroyCostingAppBridge; null when the bridge could not be made.
MRV_EXTERN_C CostingAppBridgeInterface* mrvCreateCostingAppBridge(AddinInterface* addin);
MRV_EXTERN_C void mrvDestroyCostingAppBridge(CostingAppBridgeInterface* bridge);
