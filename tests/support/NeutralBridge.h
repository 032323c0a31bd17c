// The costing application's bridge, neutral: no engine, no services, no folders, no languages, no resource
// modules, no documents, every message box dismissed. A layer's bridge double derives from it and overrides
// what its tests hand out or watch.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "CostingAppBridgeInterface.h"

// Stores no calls and keeps no state but one empty map, so a double that watches a call has to
// record it in its own override.
class NeutralBridge : public CostingAppBridgeInterface {
 public:
  // This and the other shared services are null pointers. Code under test that uses one needs a
  // double that overrides its getter.
  std::shared_ptr<WeldmentPrjInterface> GetEngine() override { return nullptr; }
  void CloseTaskpane() override {}
  void SendUsageText(CString) override {}
  void LaunchTemplateEditor(const CString&) override {}
  std::shared_ptr<TemplateManagerInterface> GetTemplateManager() override { return nullptr; }
  std::shared_ptr<Weldment::MaterialManagerInterface> GetMaterialManager() override { return nullptr; }
  std::shared_ptr<UnitSystemInterface> GetUnitSystem() override { return nullptr; }
  std::shared_ptr<ResourceManagerInterface> GetResourceManager() override { return nullptr; }
  // Methods that fill a list or map given by the caller add nothing and clear nothing, so earlier
  // entries remain.
  void GetTemplateFiles(const CString&, std::list<CString>&) override {}
  CString GetReportFolder() override { return CString(); }
  void GetTemplateFolders(std::list<CString>&) override {}
  CString GetLanguageFolder() override { return CString(); }
  CString GetLanguageFolderById(int16_t) override { return CString(); }
  void GetLanguages(std::list<CString>&) override {}
  void GetWeldmentProfileFolders(std::vector<CString>&) override {}
  HMODULE GetEditorResourceModule() override { return nullptr; }
  HMODULE GetBridgeResourceModule() override { return nullptr; }
  HMODULE GetEngineResourceModule() override { return nullptr; }
  HMODULE GetTreeViewResourceModule() override { return nullptr; }
  HMODULE GetTaskpaneResourceModule() override { return nullptr; }
  // The name keeps its text, so tests see the untranslated name.
  void TranslateName(CString&, bool) override {}
  CString GetDataFolder() override { return CString(); }
  // Zero is none of the Win32 button ids, which start at IDOK = 1. A caller that asks for IDOK or
  // IDYES therefore takes its other branch.
  int32_t ShowMessageBox(const CString&, const CString&, uint32_t, int32_t, const CString&) override { return 0; }
  void ShowHelp(uint32_t) override {}
  void ShowWhatsNew(uint32_t) override {}
  bool GetDocCostingState(ModelDocInterface*) override { return false; }
  void GetWeldBeadTypes(std::map<CString, std::vector<CString>>&) override {}
  // The reference points into this object and must not be used after the bridge is gone.
  const AddinInterface::DocumentMap& GetPartDocs() override { return m_noDocuments; }
  const AddinInterface::DocumentMap& GetAssemblyDocs() override { return m_noDocuments; }
  void ClearCommandStates() override {}
  bool GetCommandState(int32_t) override { return false; }
  std::shared_ptr<mvcDrawItemInterface> GetDrawItem() override { return nullptr; }
  void ListOnlineTemplateFolders(std::list<CString>&) override {}
  // The VARIANT behind the pointer is left as the caller set it.
  void RefreshHostSettings(VARIANT*, VARIANT) override {}
  uint32_t GetHostColor3() override { return 0; }
  uint32_t GetHostColor1() override { return 0; }

 private:
  // Serves both the part and the assembly getter and stays empty, as nothing here adds to it.
  AddinInterface::DocumentMap m_noDocuments;
};
