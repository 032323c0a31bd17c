// The editor object: runs the main window modally and answers its file requests (new, open, save, save
// as, Limited Access Copy), asks before unsaved work would be lost, and relinks the default multibody
// templates of every language in its windowless batch mode. One editor exists per process.
#pragma once

#include <memory>

#include "mteTemplateEditorInterface.h"

#include "base/CString.h"
#include "base/WinTypes.h"

class CostingAppBridgeInterface;
class mvcDrawItemInterface;

namespace Weldment {

class mteCostingDocument;
class mteTemplateEditorDlg;

class mteTemplateEditor : public mteTemplateEditorInterface {
 public:
  explicit mteTemplateEditor(CostingAppBridgeInterface* bridge);
  ~mteTemplateEditor() override;
  mteTemplateEditor(const mteTemplateEditor&) = delete;
  mteTemplateEditor& operator=(const mteTemplateEditor&) = delete;

  void SetHostFolder(const CString& folder) override;
  intptr_t Run(const CString& filePath, const CString& argument) override;
  void SetHostRevision(int32_t revision) override;

  // The main window's material spreadsheet path; empty (and ignored when set) without a main window.
  CString GetMaterialXlsPath() const;
  void SetMaterialXlsPath(const CString& path);
  std::shared_ptr<mteTemplateEditorDlg> GetMainWindow() const { return m_mainWindow; }
  int GetLastSaveResult() const { return m_lastSaveResult; }

  // The template kind of a path from its extension, ignoring case: 1 ".mrvcts", 2 ".mrvctm", 3 ".mrvctc",
  // 0 for anything else (also a name that is only the extension).
  static int KindFromPath(const CString& path);

  // Relinks the default multibody templates of every language under the folder; answers how many
  // templates failed (each reported on the error stream).
  int ProcessPerLanguage(const CString& folder);

 private:
  void iOnNewTemplate();
  void iOnOpenTemplate();
  void iOnSaveTemplate(mteCostingDocument* document);
  void iOnSaveTemplateAs(mteCostingDocument* document);
  // Save As without asking the document first (the save offered on closing asks nothing).
  void iSaveTemplateAs(mteCostingDocument* document);
  void iOnSaveLimitedAccessCopy(mteCostingDocument* document);
  void iOnOpenTemplatePath(CString path);
  void iOnClosing();
  void iOnSheetMetalDocumentReplacing();
  void iOnMachiningDocumentReplacing();
  void iOnHelp(UINT topic);
  void iSubscribe(bool subscribe);

  // False when the request was stopped (Cancel at the unsaved-changes question).
  bool iCreateDocument(int kind);
  int iAskSaveChanges();
  int iPrepareLimitedAccessCopy();
  int iSaveMainDocuments(int question);
  int iSaveDocument(mteCostingDocument* document);
  void iOfferToSave(int kind);
  int iAskSave(UINT question);
  int iAskSaveFirst();
  void iShowTemplateError(UINT textId);
  bool iIsLiveDocument(mteCostingDocument* document) const;
  CString iTemplateFolder() const;
  CString iRegistryKey() const;
  void iStoreOpenFolder(const CString& path);
  // Runs the save dialog of the kind; empty when cancelled.
  CString iRunSaveDialog(int kind, bool limited, bool withCost);
  bool iRelinkMultibodyTemplate(const CString& multibody, const CString& sheetMetal, const CString& machining);

  CostingAppBridgeInterface* m_bridge;
  std::shared_ptr<mteTemplateEditorDlg> m_mainWindow;
  int32_t m_hostRevision = -1;
  HINSTANCE m_editorResources = nullptr;
  HINSTANCE m_ownModule = nullptr;
  HINSTANCE m_bridgeResources = nullptr;
  int m_dialogConfirmed = 1;
  CString m_extension;
  int m_lastSaveResult = 1;
};

// The module-wide editor, null while none exists.
mteTemplateEditor* GetTemplateEditor();
CostingAppBridgeInterface* GetCostingAppBridge();
// The bridge's resource module (message boxes of the shared controls).
HINSTANCE GetResourceHandle();
std::shared_ptr<mvcDrawItemInterface> GetDrawItem();
CString GetMaterialXlsPath();
void SetMaterialXlsPath(const CString& path);

}  // namespace Weldment
