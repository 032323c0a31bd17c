// The document of one sheet-metal costing template (".mrvcts"): it owns the open template, makes the eight
// pages (general, materials, thicknesses, cuts, bends, punches, custom operations, rules) and the command
// tree that switches between them, opens, creates and saves the template, and keeps the unit system and
// the pages in step with the template's settings. The multibody document embeds it for a referenced
// template and learns of its saves through the two handlers.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "SheetMetalTemplateInterface.h"
#include "pages/mteCostingTab.h"
#include "shell/mteCostingDocument.h"

class TemplateErrorException;

namespace Weldment::SheetMetal {

class SheetMetalGeneralTab;
class MaterialTab;

// One message naming the template's file and the place (page, row) where a template error stopped an edit.
void ShowTemplateError(CWnd* parent, HINSTANCE languageModule, SheetMetalTemplateInterface* pTemplate,
                       const CString& where, const TemplateErrorException& error);

class SheetMetalDocument : public mteCostingDocument {
 public:
  // Page name texts, in page order.
  static constexpr UINT kGeneralName = 4011;
  static constexpr UINT kMaterialName = 4012;
  static constexpr UINT kThicknessName = 4013;
  static constexpr UINT kCutName = 4014;
  static constexpr UINT kBendName = 4015;
  static constexpr UINT kPunchName = 4016;
  static constexpr UINT kCustomOperationsName = 4017;
  static constexpr UINT kRulesName = 4547;
  static constexpr UINT kOperationsGroup = 4068;
  // The newest template version this editor writes.
  static constexpr int kLatestVersion = 6;

  SheetMetalDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent = nullptr);
  ~SheetMetalDocument() override;

  // --- Document operations ---
  int GetAccessLevel() override;
  // Opens the operation pages while materials and thicknesses exist, refreshes the save commands and
  // enables the general page's units and input method.
  void UpdatePageAvailability() override;
  void UpdateModifiedState() { UpdatePageAvailability(); }
  void FillCommandTree() override;
  // The general page wrote the settings: the unit system and every page follow them.
  void OnSettingsChanged();

  // --- mteTemplateEditorFrameInterface ---
  void CreatePages() override;
  void NewTemplate() override;
  bool OpenTemplate(const CString& path) override;
  bool SaveTemplate(const CString& path, bool limitedAccess, bool withCost) override;
  bool SaveAndRefresh() override;
  int GetSaveState() override;
  bool SaveInPlace() override;
  int GetTemplateKind() override { return 1; }
  CString GetCopyFileName(bool limitedAccess, bool withCost) override;
  CString GetFileName() override;
  CString GetTemplatePath() override;

  // The multibody page's handlers: after a save as (the path), after a save in place (1).
  void SetSavedAsHandler(const std::function<void(const CString&)>& handler) { m_onSavedAs = handler; }
  void SetSavedHandler(const std::function<void(int)>& handler) { m_onSaved = handler; }

  // Texts 124-130 of the library's own string table: the material classes a sheet-metal template never
  // offers.
  static std::vector<CString> GetExcludedMaterialClasses(HINSTANCE libraryModule);
  // False when the file at the path exists and is not a sheet-metal template that may be written.
  bool CanSaveTo(const CString& path);
  void ApplyTemplateSettings();

  SheetMetalTemplateInterface* GetTemplate() const { return m_template.get(); }
  SheetMetalGeneralTab* GetGeneralTab() const { return m_generalTab; }
  MaterialTab* GetMaterialTab() const { return m_materialTab; }
  mteCostingTab* GetThicknessTab() const { return m_thicknessTab; }
  mteCostingTab* GetCutTab() const { return m_cutTab; }
  mteTabBase* FindTabByName(const CString& name) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void SetTemplateOnTabs();
  void SetTemplateInfoOnTabs(const mvcTemplateInfo& info);
  void SetRulesTabTemplate(SheetMetalTemplateInterface* pTemplate);
  void BindPageEvents();
  void UnbindPageEvents();
  void ShowMessage(const CString& text);
  // The data flags of the material and thickness pages, and of the cut page.
  void SetDataFlags(int materials, int thicknesses, int cuts);
  static bool HasMaterialRows(SheetMetalTemplateInterface& opened);

  std::shared_ptr<SheetMetalTemplateInterface> m_template;
  MaterialTab* m_materialTab = nullptr;
  mteCostingTab* m_thicknessTab = nullptr;
  SheetMetalGeneralTab* m_generalTab = nullptr;
  mteCostingTab* m_cutTab = nullptr;
  std::function<void(const CString&)> m_onSavedAs;
  std::function<void(int)> m_onSaved;
  bool m_eventsBound = false;
};

// Registers the document's constructor for kind 1 (done once when the library loads).
void RegisterSheetMetalDocument();

}  // namespace Weldment::SheetMetal
