// The application bridge: the one object the add-in (or the editor program) creates in StudioLink. It owns
// the process-wide services, answers folder, language and help questions, forwards a few calls to the host
// side and creates the costing engine the first time the costing pane is shown.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <vector>

#include "CostingAppBridgeInterface.h"
#include "FileSystemManager.h"

#include "base/CString.h"

class CostingAppBridge : public CostingAppBridgeInterface {
 public:
  explicit CostingAppBridge(AddinInterface* addin);
  ~CostingAppBridge() override;
  CostingAppBridge(const CostingAppBridge&) = delete;
  CostingAppBridge& operator=(const CostingAppBridge&) = delete;

  std::shared_ptr<WeldmentPrjInterface> GetEngine() override;
  void CloseTaskpane() override;
  void SendUsageText(CString text) override;
  void LaunchTemplateEditor(const CString& argument) override;
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override;
  std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() override;
  std::shared_ptr<UnitSystemInterface> GetUnitSystem() override;
  std::shared_ptr<ResourceManagerInterface> GetResourceManager() override;
  void GetTemplateFiles(const CString& extension, std::list<CString>& files) override;
  CString GetReportFolder() override;
  void GetTemplateFolders(std::list<CString>& folders) override;
  CString GetLanguageFolder() override;
  CString GetLanguageFolderById(int16_t languageId) override;
  void GetLanguages(std::list<CString>& languages) override;
  void GetWeldmentProfileFolders(std::vector<CString>& folders) override;
  HMODULE GetEditorResourceModule() override;
  HMODULE GetBridgeResourceModule() override;
  HMODULE GetEngineResourceModule() override;
  HMODULE GetTreeViewResourceModule() override;
  HMODULE GetTaskpaneResourceModule() override;
  void TranslateName(CString& name, bool direction) override;
  CString GetDataFolder() override;
  int32_t ShowMessageBox(const CString& text, const CString& message, uint32_t buttons, int32_t icon,
                         const CString& checkBoxText) override;
  void ShowHelp(uint32_t topic) override;
  void ShowWhatsNew(uint32_t topic) override;
  bool GetDocCostingState(ModelDocInterface* doc) override;
  void GetWeldBeadTypes(std::map<CString, std::vector<CString>>& types) override;
  const AddinInterface::DocumentMap& GetPartDocs() override;
  const AddinInterface::DocumentMap& GetAssemblyDocs() override;
  void ClearCommandStates() override;
  bool GetCommandState(int32_t commandId) override;
  std::shared_ptr<mvcDrawItemInterface> GetDrawItem() override;
  void ListOnlineTemplateFolders(std::list<CString>& folders) override;
  void RefreshHostSettings(VARIANT* colours, VARIANT hostArgument) override;
  uint32_t GetHostColor3() override;
  uint32_t GetHostColor1() override;

  // The editor program beside the add-in's library; empty when the add-in's library is not loaded.
  virtual CString GetEditorProgramPath();
  AddinInterface* GetAddin() const { return m_addin; }
  // The pairs of "weldmentprofiles.txt" read at construction.
  const std::map<CString, CString>& GetProfileNameMap() const { return m_profileNames; }

 private:
  void OnTaskpaneCreated();
  void OnTaskpaneShown();
  void OnTaskpaneClosed();
  void CreateAndShowEngine();
  void LoadProfileNameMap();
  // The host's user-preference text of that number; false without a host application.
  bool GetHostPreferenceText(long preference, CString& text);

  AddinInterface* m_addin;
  bool m_paneShown = false;
  uint32_t m_hostColor3 = 0;
  uint32_t m_hostColor1 = 0;
  FileSystemManager m_fileSystemManager;
  std::shared_ptr<TemplateManagerInterface> m_templateManager;
  std::shared_ptr<Weldment::MaterialManagerInterface> m_materialManager;
  std::shared_ptr<ResourceManagerInterface> m_resourceManager;
  std::shared_ptr<UnitSystemInterface> m_unitSystem;
  std::shared_ptr<WeldmentPrjInterface> m_engine;
  std::shared_ptr<mvcDrawItemInterface> m_drawItem;
  std::map<CString, CString> m_profileNames;
};
