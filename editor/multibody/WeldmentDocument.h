// The document window of a multibody costing template (".mrvctc"): it owns the open template, makes the
// five multibody pages and their command tree, opens, creates and saves the template for the editor shell,
// answers the general page's checks of a candidate sheet-metal or machining template, finds the templates
// the multibody template names by file name in the data folder's templates folder, and opens them for
// editing as further documents of the tab strip.
#pragma once

#include <functional>
#include <memory>

#include "MachiningTemplateInterface.h"
#include "SheetMetalTemplateInterface.h"
#include "TemplateManagerInterface.h"
#include "WeldmentTemplateInterface.h"
#include "shell/mteCostingDocument.h"

namespace Weldment {

class GeneralTab;
class WeldmentTab;
namespace Machining {
class MachiningDocument;
}
namespace SheetMetal {
class SheetMetalDocument;
}

// Opens (mode 1 for reading, 2 for editing) or creates (mode 0) a template of the store's kind through the
// manager; none for another mode, no manager, or an object of another interface. TemplateErrorException
// passes to the caller.
std::shared_ptr<WeldmentTemplateInterface> OpenWeldmentTemplateByMode(TemplateManagerInterface* manager, int mode,
                                                                      const CString& path);
std::shared_ptr<SheetMetalTemplateInterface> OpenSheetMetalTemplateByMode(TemplateManagerInterface* manager, int mode,
                                                                          const CString& path);

class WeldmentDocument : public mteCostingDocument {
 public:
  // The newest versions this editor opens.
  static constexpr int32_t kLatestVersion = 4;
  static constexpr int32_t kLatestMachiningVersion = 5;
  static constexpr int32_t kLatestSheetMetalVersion = 6;
  // Page captions, in page order.
  static constexpr UINT kGeneralCaption = 4319;
  static constexpr UINT kCustomCaption = 4321;
  static constexpr UINT kWeldBeadCaption = 32959;
  static constexpr UINT kFilletBeadCaption = 4383;
  static constexpr UINT kPurchasedComponentCaption = 4395;

  WeldmentDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent = nullptr);
  ~WeldmentDocument() override;

  // --- The shell's frame operations ---
  void CreatePages() override;
  void NewTemplate() override;
  bool OpenTemplate(const CString& path) override;
  // Save As; false, with a message naming the file, when nothing was written.
  bool SaveTemplate(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) override;
  bool SaveAndRefresh() override;
  int GetSaveState() override;
  bool SaveInPlace() override;
  int GetTemplateKind() override { return 3; }
  CString GetCopyFileName(bool asProtectedCopy, bool withCost) override;
  CString GetFileName() override;
  CString GetTemplatePath() override;

  // --- The document's own operations ---
  int GetAccessLevel() override;
  void UpdatePageAvailability() override;
  void UpdateModifiedState() { UpdatePageAvailability(); }
  void FillCommandTree() override;
  void OnGeneralSettingsChanged();

  // --- Handlers of the general page's events ---
  void EditSheetMetalTemplate(const CString& path);
  void EditMachiningTemplate(const CString& path);
  void OnSheetMetalTemplateChosen(const CString& path);
  void OnMachiningTemplateChosen(const CString& path);
  void CheckSheetMetalUnits(const CString& path);
  void CheckMachiningUnits(const CString& path);
  void CheckMachiningVersion(const CString& path);
  void CheckSheetMetalVersion(const CString& path);
  void CheckSheetMetalReadOnly(const CString& path);
  void CheckMachiningReadOnly(const CString& path);
  void CheckSheetMetalCurrency(const CString& path);
  void CheckMachiningCurrency(const CString& path);
  void CheckSheetMetalKind(const CString& path);
  void CheckMachiningKind(const CString& path);

  // A name the template may give a linked template: a file name alone, nothing that leaves a folder.
  static bool IsBareTemplateName(const CString& name);
  // The file a stored reference names in the data folder's templates folder; empty for a reference that
  // is no bare name or would lead outside that folder.
  CString ResolveReference(const CString& reference) const;

  WeldmentTemplateInterface* GetTemplate() const { return m_template.get(); }
  GeneralTab* GetGeneralTab() const { return m_generalTab; }
  // The documents this one opened for its references, while the tab strip still holds them.
  Machining::MachiningDocument* GetMachiningDocument();
  SheetMetal::SheetMetalDocument* GetSheetMetalDocument();
  mteTabBase* FindPageByCaption(const CString& caption) const;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // What a check reads of a candidate template.
  struct Candidate {
    bool opened = false;
    bool failed = false;
    bool newer = false;
    bool validDocType = false;
    bool record = false;
    int32_t version = 0;
    int32_t units = -1;
    CString currency;
    bool readOnly = false;
    bool protectedCopy = false;
  };
  enum class CheckKind { Version, Kind, ReadOnly, Units, Currency };
  Candidate iReadCandidate(bool sheetMetal, const CString& path);
  void iCheck(bool sheetMetal, CheckKind kind, const CString& path);
  void iGiveTemplateToPages();
  void iGiveSettingsToPages(const WeldmentTemplateInfo& info);
  void iBindGeneralPage();
  void iUnbindGeneralPage();
  void iResolveReferencedTemplates(const WeldmentTemplateInfo& info);
  bool iAskToLocateTemplate(const CString& name);
  bool iCanSaveTo(const CString& path);
  void iShowMessage(const CString& text);
  void iShowSaveFailure(const CString& path, const CString& reason);
  void iRaiseTemplateChanged();
  bool iIsLive(const mteCostingDocument* document) const;
  // Opens the referenced template in a document of its own; false (with a message, and no tab left) when
  // it cannot be opened.
  bool iOpenReferencedDocument(std::unique_ptr<mteCostingDocument> document, const CString& path);
  std::unique_ptr<WeldmentTemplateInfo> iInfo() const;
  static std::shared_ptr<TemplateManagerInterface> iTemplateManager();

  std::shared_ptr<WeldmentTemplateInterface> m_template;
  Machining::MachiningDocument* m_machiningDocument = nullptr;
  SheetMetal::SheetMetalDocument* m_sheetMetalDocument = nullptr;
  GeneralTab* m_generalTab = nullptr;
  bool m_bound = false;
  // The referenced documents may outlive this one in the tab strip: their handlers hold this token
  // weakly and do nothing once it is gone.
  std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace Weldment
