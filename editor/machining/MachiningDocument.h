// The document window of a machining template (".mrvctm"): it owns the open template, makes the fifteen
// machining pages and their command tree, keeps the pages supplied with the template and its general
// settings, locks the operation pages (and unlocks the unit system) by what the material pages report,
// and carries out new, open, save, save as and Limited Access Copy for the editor shell.
#pragma once

#include <functional>
#include <memory>

#include "MachiningTemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "mvmTemplateInfo.h"
#include "shell/mteCostingDocument.h"

namespace Weldment {
class mteTabBase;
}

namespace Weldment::Machining {

class MachiningGeneralTab;

// Opens (mode 2, for editing; mode 1, for reading) or creates (mode 0) a machining template through the
// manager; none for another mode, no manager, or an object that is not a machining template.
// TemplateErrorException passes to the caller.
std::shared_ptr<MachiningTemplateInterface> OpenMachiningTemplateByMode(TemplateManagerInterface* manager, int mode,
                                                                        const CString& path);

class MachiningDocument : public mteCostingDocument {
 public:
  // The newest template version this editor opens.
  static constexpr int32_t kLatestVersion = 5;

  MachiningDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent = nullptr);
  ~MachiningDocument() override;

  // --- The shell's frame operations ---
  void CreatePages() override;
  void NewTemplate() override;
  bool OpenTemplate(const CString& path) override;
  // Save As; false, with a message naming the file, when the file could not be written.
  bool SaveTemplate(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) override;
  bool SaveAndRefresh() override;
  int GetSaveState() override;
  bool SaveInPlace() override;
  int GetTemplateKind() override { return 2; }
  CString GetCopyFileName(bool asProtectedCopy, bool withCost) override;
  CString GetFileName() override;
  CString GetTemplatePath() override;

  // --- The document's own operations ---
  int GetAccessLevel() override;
  void UpdatePageAvailability() override;
  void FillCommandTree() override;
  // Re-reads the settings, sets the editor's unit system and hands the settings to every page.
  void OnGeneralSettingsChanged();
  void SetSavedAsHandler(std::function<void(const CString&)> handler) { m_savedAs = std::move(handler); }
  void SetSavedHandler(std::function<void(int)> handler) { m_saved = std::move(handler); }
  // Asked before the Save and Save As commands: false stops the command.
  bool CheckRulesBeforeSave();
  bool ConfirmSave() override { return CheckRulesBeforeSave(); }

  MachiningTemplateInterface* GetTemplate() const { return m_template.get(); }
  MachiningGeneralTab* GetGeneralPage() const { return m_generalPage; }
  mteTabBase* GetMachinePage() const { return m_machinePage; }
  // The five material pages, in the order they are asked for their state.
  const std::vector<mteTabBase*>& GetMaterialPages() const { return m_materialPages; }
  // The first page whose caption is the text, ignoring case; null when none is.
  mteTabBase* FindPageByCaption(const CString& caption) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  mteTabBase* iAddPage(size_t index);
  void iGiveTemplateToPages();
  void iGiveTemplateToRulesPage();
  void iGiveSettingsToPages(const mvmTemplateInfo& info);
  bool iCanSaveTo(const CString& path);
  void iShowMessage(const CString& text);
  void iShowSaveFailure(const CString& path);
  void iUnbindPages();
  void iRaiseTemplateChanged();
  static std::shared_ptr<TemplateManagerInterface> iTemplateManager();

  std::shared_ptr<MachiningTemplateInterface> m_template;
  MachiningGeneralTab* m_generalPage = nullptr;
  std::vector<mteTabBase*> m_materialPages;
  std::vector<costingDelegateDefine::delegate<void()>*> m_stateEvents;
  mteTabBase* m_machinePage = nullptr;
  std::function<void(const CString&)> m_savedAs;
  std::function<void(int)> m_saved;
  bool m_bound = false;
};

}  // namespace Weldment::Machining
