// The editor object: runs the main window and answers its file requests (new, open, save, save as).
#include "mteTemplateEditor.h"

#include <cstdio>
#include <list>

#include "controls/mteEditorServices.h"
#include "mteCostingDocument.h"
#include "mteEditorTexts.h"
#include "mteNewTemplateDlg.h"
#include "mteTemplateEditorDlg.h"

#include "CostingAppBridgeInterface.h"
#include "GetUiFaceName.h"
#include "TemplateErrorException.h"
#include "TemplateManagerInterface.h"
#include "WeldmentTemplateInterface.h"
#include "mvcDrawItemInterface.h"
#include "mvcMessageBox.h"
#include "mvuPathHelpers.h"
#include "mvuRegistry.h"
#include "mvuTextHelpers.h"

#include "com/Variant.h"
#include "ui/mfc/CFileDialog.h"
#include "ui/mfc/MessageBoxes.h"
#include "ui/res/ModuleState.h"
#include "mteEventBinding.h"

namespace Weldment {

namespace {

// Runs the main window modally and carries out its requests to create, open and save templates.
// The constructor publishes the editor, the bridge and the drawing helper in these globals, which
// the free functions hand out. Run sets up the resource modules and then either relinks a folder
// of language templates without a window or shows the window with the handlers bound. In the save
// flow 0 stands for saved, 1 for nothing to save or declined, and 2 for stopped; m_lastSaveResult
// and m_dialogConfirmed carry a save dialog's outcome between methods.
mteTemplateEditor* g_editor = nullptr;
CostingAppBridgeInterface* g_bridge = nullptr;
std::shared_ptr<mvcDrawItemInterface> g_drawItem;

constexpr const char16_t* kRegistrationProblem = u"Usually this message indicates problem with Costing registration.";
// A document with this name has no file name to offer, so iRunSaveDialog puts a default text in
// its place.
constexpr const char16_t* kTemporaryName = u"<temporary>";

void ReportRegistrationProblem() { AfxMessageBox(kRegistrationProblem, MB_OK); }

bool IsTemporary(const CString& name) { return name.CompareNoCase(kTemporaryName) == 0; }

// Restores the current resource module on every way out of Run.
class ResourceHandleRestorer {
 public:
  // Reads the current handle when built, so in Run it must stand before the first
  // AfxSetResourceHandle.
  ResourceHandleRestorer() : m_previous(AfxGetResourceHandle()) {}
  ~ResourceHandleRestorer() { AfxSetResourceHandle(m_previous); }
  ResourceHandleRestorer(const ResourceHandleRestorer&) = delete;
  ResourceHandleRestorer& operator=(const ResourceHandleRestorer&) = delete;

 private:
  HINSTANCE m_previous;
};

// The folder part of a path, with its separator; the whole path when it has none.
CString FolderOf(const CString& path) {
  // ReverseFind gives -1 for a missing character, so the larger result is the last separator of
  // either sort, also in a mixed path: "C:/a\b.mrvcts" gives "C:/a\".
  const int slash = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\'));
  return slash < 0 ? path : path.Left(slash + 1);
}

CString WithSeparator(CString folder) {
  // An empty folder stays empty, because a lone separator would turn it into the root folder.
  if (folder.IsEmpty()) return folder;
  const char16_t last = folder[folder.GetLength() - 1];
  if (last != u'/' && last != u'\\') folder += u'/';
  return folder;
}

}  // namespace

mteTemplateEditor* GetTemplateEditor() { return g_editor; }
CostingAppBridgeInterface* GetCostingAppBridge() { return g_bridge; }
HINSTANCE GetResourceHandle() { return GetBridgeResourceHandle(); }
std::shared_ptr<mvcDrawItemInterface> GetDrawItem() { return g_drawItem; }

CString GetMaterialXlsPath() {
  if (!g_editor) return CString();
  return g_editor->GetMaterialXlsPath();
}

void SetMaterialXlsPath(const CString& path) {
  if (g_editor) g_editor->SetMaterialXlsPath(path);
}

mteTemplateEditor::mteTemplateEditor(CostingAppBridgeInterface* bridge) : m_bridge(bridge) {
  // Published before the null test, so GetTemplateEditor finds an editor without a bridge too. A
  // later editor takes the place of an earlier one.
  g_editor = this;
  g_bridge = bridge;
  if (!bridge) {
    ReportRegistrationProblem();
    return;
  }
  // The bridge's resource module is not among these yet; Run sets the services again once it has
  // that module.
  mteEditorServices services;
  services.resourceManager = bridge->GetResourceManager();
  services.materialManager = bridge->GetMaterialManager();
  services.unitSystem = bridge->GetUnitSystem();
  g_drawItem = bridge->GetDrawItem();
  SetEditorServices(services);
}

mteTemplateEditor::~mteTemplateEditor() {
  // Services and globals are withdrawn before the window goes, so code that runs while it is
  // destroyed gets null from GetCostingAppBridge.
  SetEditorServices({});
  g_bridge = nullptr;
  g_drawItem.reset();
  // An editor that a later one has replaced must not clear the later one's pointer.
  if (g_editor == this) g_editor = nullptr;
  m_mainWindow.reset();
}

void mteTemplateEditor::SetHostFolder(const CString&) { AFX_MANAGE_STATE(AfxGetStaticModuleState()); }

void mteTemplateEditor::SetHostRevision(int32_t revision) {
  // Must be set before Run to reach the window, which is given the revision just before DoModal.
  m_hostRevision = revision;
  SetUiFaceHostRevision(revision);
}

CString mteTemplateEditor::GetMaterialXlsPath() const {
  return m_mainWindow ? m_mainWindow->GetMaterialXlsPath() : CString();
}

void mteTemplateEditor::SetMaterialXlsPath(const CString& path) {
  if (m_mainWindow) m_mainWindow->SetMaterialXlsPath(path);
}

CString mteTemplateEditor::iRegistryKey() const {
  // The last used folder is read and written under this one key. The revision is cut to 16 bits on
  // the way.
  return mvuGetHostRegistryRoot(static_cast<uint16_t>(m_hostRevision)) + u"ExtReferences";
}

// Returns 0 without a bridge, 1 or -1 after a folder run, and otherwise the main window's DoModal
// result.
intptr_t mteTemplateEditor::Run(const CString& filePath, const CString& argument) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  ResourceHandleRestorer restorer;
  if (!m_bridge) {
    ReportRegistrationProblem();
    return 0;
  }
  // Must be read before the next AfxSetResourceHandle; afterwards the current handle is the
  // editor's resource module and the own module would be lost.
  m_ownModule = AfxGetResourceHandle();
  m_editorResources = m_bridge->GetEditorResourceModule();
  AfxSetResourceHandle(m_editorResources);
  m_bridgeResources = m_bridge->GetBridgeResourceModule();
  mteEditorServices services{GetResourceManager(), GetMaterialManager(), GetUnitSystem(), m_bridgeResources};
  SetEditorServices(services);
  VARIANT hostArgument;
  VariantInit(&hostArgument);
  m_bridge->RefreshHostSettings(nullptr, hostArgument);

  // An argument that names an existing folder selects the run without a window; any other argument
  // is ignored and the window opens.
  if (!argument.IsEmpty() && mvuDirectoryExists(argument)) {
    // A failed template is reported and the run answers -1, so the program exits with an error.
    return ProcessPerLanguage(argument) == 0 ? 1 : -1;
  }

  m_mainWindow = std::make_shared<mteTemplateEditorDlg>(nullptr, filePath, m_editorResources, m_ownModule);
  // Bound only while the window is modal. The handlers use m_mainWindow, so it must be assigned
  // first.
  iSubscribe(true);
  m_mainWindow->SetHostRevision(static_cast<uint16_t>(m_hostRevision));
  const INT_PTR result = m_mainWindow->DoModal();
  iSubscribe(false);
  return result;
}

// One list serves both binding and unbinding, so a new event added here is also taken off again.
void mteTemplateEditor::iSubscribe(bool subscribe) {
  mteTemplateEditorDlg& w = *m_mainWindow;
  mteBindEvent(subscribe, w.NewTemplateRequested, this, &mteTemplateEditor::iOnNewTemplate);
  mteBindEvent(subscribe, w.OpenTemplateRequested, this, &mteTemplateEditor::iOnOpenTemplate);
  mteBindEvent(subscribe, w.SaveTemplateRequested, this, &mteTemplateEditor::iOnSaveTemplate);
  mteBindEvent(subscribe, w.SaveTemplateAsRequested, this, &mteTemplateEditor::iOnSaveTemplateAs);
  mteBindEvent(subscribe, w.SaveLimitedAccessCopyRequested, this, &mteTemplateEditor::iOnSaveLimitedAccessCopy);
  mteBindEvent(subscribe, w.OpenTemplatePathRequested, this, &mteTemplateEditor::iOnOpenTemplatePath);
  mteBindEvent(subscribe, w.EditorClosing, this, &mteTemplateEditor::iOnClosing);
  mteBindEvent(subscribe, w.SheetMetalDocumentReplacing, this, &mteTemplateEditor::iOnSheetMetalDocumentReplacing);
  mteBindEvent(subscribe, w.MachiningDocumentReplacing, this, &mteTemplateEditor::iOnMachiningDocumentReplacing);
  mteBindEvent(subscribe, w.HelpRequested, this, &mteTemplateEditor::iOnHelp);
}

int mteTemplateEditor::KindFromPath(const CString& path) {
  // The real extension only: a name like "x.mrvctm.mrvcts" is a sheet-metal template.
  const int nameStart = std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')) + 1;
  const int dot = path.ReverseFind(u'.');
  // Refuses a dot that belongs to a folder or starts the name. In "/a.b/file" the name starts at 5
  // and the last dot is at 2, so the result is 0; ".mrvcts" gives 0 as well.
  if (dot <= nameStart) return 0;
  const CString extension = path.Mid(dot + 1);
  for (int kind = 1; kind <= 3; ++kind)
    if (extension.CompareNoCase(mteEditorTexts::ExtensionOfKind(kind)) == 0) return kind;
  return 0;
}

bool mteTemplateEditor::iIsLiveDocument(mteCostingDocument* document) const {
  return document && document->m_hWnd && ::IsWindow(document->m_hWnd);
}

// Returns false only when the user stops at the question about unsaved changes. True does not
// promise a document, so callers fetch the selected one and test it.
bool mteTemplateEditor::iCreateDocument(int kind) {
  if (m_mainWindow->GetSelectedDocument()) {
    if (iAskSaveChanges() == 2) return false;
    m_mainWindow->CloseAllDocuments();
    if (m_mainWindow->m_hWnd) {
      m_mainWindow->Invalidate();
      // Repaints at once, so the closed pages do not stay on screen while the next document is
      // built.
      m_mainWindow->UpdateWindow();
    }
  }
  std::unique_ptr<mteCostingDocument> document = ConstructDocument(kind, m_editorResources, m_ownModule);
  if (document) m_mainWindow->AddDocument(std::move(document));
  return true;
}

void mteTemplateEditor::iOnNewTemplate() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  int kind = 0;
  mteNewTemplateDlg dialog(nullptr, m_editorResources, m_ownModule, &kind);
  dialog.DoModal();
  // The kind is still 0 when the dialog was cancelled.
  if (kind < 1 || kind > 3) return;
  // Cancel at the unsaved-changes question keeps the open template as it is.
  if (!iCreateDocument(kind)) return;
  mteCostingDocument* document = m_mainWindow->GetSelectedDocument();
  if (!document) return;
  try {
    document->NewTemplate();
  } catch (const TemplateErrorException&) {
    // The document was added before it was filled, so after the message it has to be closed again.
    iShowTemplateError(4305);
    m_mainWindow->CloseAllDocuments();
  }
  m_mainWindow->ShowTabControl(true);
}

void mteTemplateEditor::iOnOpenTemplatePath(CString path) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const int kind = KindFromPath(path);
  // An unknown extension is ignored before anything is closed, so the open template stays.
  if (kind == 0) return;
  if (!iCreateDocument(kind)) return;
  mteCostingDocument* document = m_mainWindow->GetSelectedDocument();
  if (!document) return;
  bool opened = false;
  if (m_lastSaveResult) {
    try {
      opened = document->OpenTemplate(path);
    } catch (const TemplateErrorException&) {
      iShowTemplateError(4304);
      m_mainWindow->CloseAllDocuments();
      m_mainWindow->ShowTabControl(false);
      return;
    }
  }
  if (opened) {
    m_mainWindow->ShowTabControl(true);
  } else {
    // The empty document was already added to the window, so an opening that failed has to take it
    // away again.
    m_mainWindow->CloseAllDocuments();
    m_mainWindow->ShowTabControl(false);
  }
}

// Tries the folder stored by the last open or save, then the first folder the bridge names, then
// the templates folder under the data folder. Callers append a file name directly, so the
// fallbacks are given a closing separator.
CString mteTemplateEditor::iTemplateFolder() const {
  CString folder;
  // Returned as it is, since iStoreOpenFolder writes the folder with its separator.
  if (mvuReadRegistryString(u"TemplateOpenPath", iRegistryKey(), folder)) return folder;
  std::list<CString> folders;
  if (m_bridge) m_bridge->GetTemplateFolders(folders);
  if (!folders.empty()) return WithSeparator(folders.front());
  return m_bridge ? WithSeparator(WithSeparator(m_bridge->GetDataFolder()) + mteEditorTexts::kTemplatesFolder)
                  : CString();
}

void mteTemplateEditor::iStoreOpenFolder(const CString& path) {
  mvuWriteRegistryString(u"TemplateOpenPath", FolderOf(path), iRegistryKey());
}

void mteTemplateEditor::iOnOpenTemplate() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Label and pattern pairs as they are: no separator character is taken out of a text.
  const CString filter =
      u"All templates|*.mrvcts;*.mrvctm;*.mrvctc;|Sheet Metal templates (*.mrvcts)|*.mrvcts|"
      u"Machining templates (*.mrvctm)|*.mrvctm|Multibody common templates (*.mrvctc)|*.mrvctc||";
  const CString initial = iTemplateFolder();
  CFileDialog dialog(TRUE, nullptr, initial, OFN_FILEMUSTEXIST, filter);
  if (dialog.DoModal() != IDOK) return;
  const CString path = dialog.GetPathName();
  iOnOpenTemplatePath(path);
  // The folder is remembered whatever came of the opening.
  iStoreOpenFolder(path);
}

// An empty result means the dialog was cancelled. Callers that need to tell this from a failed
// write look at m_dialogConfirmed.
CString mteTemplateEditor::iRunSaveDialog(int kind, bool limited, bool withCost) {
  const UINT nameText = kind == 1 ? 4310 : kind == 2 ? 4311 : 4351;
  const CString extension = mteEditorTexts::ExtensionOfKind(kind);
  CString name;
  if (mteCostingDocument* selected = m_mainWindow->GetSelectedDocument())
    name = selected->GetCopyFileName(limited, withCost);
  // The default text depends on the kind and serves documents that have no real name yet.
  if (name.IsEmpty() || IsTemporary(name)) name = mvuLoadString(m_editorResources, nameText);
  m_extension = extension;
  // Folder "C:/t/", name "part" and kind 1 give "C:/t/part.mrvcts".
  const CString offered = iTemplateFolder() + name + u"." + extension;
  DWORD flags = OFN_HIDEREADONLY;
  // A limited copy gets no overwrite prompt, because iOnSaveLimitedAccessCopy refuses an existing
  // file afterwards; a prompt would offer a choice that is then denied.
  if (!limited) flags |= OFN_OVERWRITEPROMPT;
  const CString filter = mvuLoadString(m_editorResources, 4306) + u"(*." + extension + u")|*." + extension + u"|" +
                         mvuLoadString(m_editorResources, 4053) + u"|*.*||";
  CFileDialog dialog(FALSE, m_extension, offered, flags, filter);
  if (dialog.DoModal() != IDOK) {
    // Tells iSaveDocument that the user backed out, which it must report as 2.
    m_dialogConfirmed = 0;
    m_lastSaveResult = 0;
    return CString();
  }
  return dialog.GetPathName();
}

void mteTemplateEditor::iOnSaveTemplate(mteCostingDocument* document) {
  if (!iIsLiveDocument(document) || !document->ConfirmSave()) return;
  // A document that cannot be saved in place goes on to the name dialog, with ConfirmSave already
  // answered.
  if (!document->SaveInPlace()) iSaveTemplateAs(document);
}

void mteTemplateEditor::iOnSaveTemplateAs(mteCostingDocument* document) {
  if (iIsLiveDocument(document) && document->ConfirmSave()) iSaveTemplateAs(document);
}

// Does not call ConfirmSave itself: the two event handlers do so first, while iSaveDocument comes
// here without it. The document must not be null.
void mteTemplateEditor::iSaveTemplateAs(mteCostingDocument* document) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  const int kind = document->GetTemplateKind();
  if (kind < 1 || kind > 3) return;
  const CString path = iRunSaveDialog(kind, false, true);
  if (path.IsEmpty()) return;
  // Stored before saving, so the next dialog starts in this folder even if the write fails.
  iStoreOpenFolder(path);
  m_lastSaveResult = document->SaveTemplate(path, false, true) ? 1 : 0;
}

void mteTemplateEditor::iOnSaveLimitedAccessCopy(mteCostingDocument* document) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (!iIsLiveDocument(document)) return;
  const int kind = document->GetTemplateKind();
  if (kind < 1 || kind > 3) return;
  if (mteCostingDocument* ofKind = m_mainWindow->GetDocumentOfKind(kind)) {
    const int state = ofKind->GetSaveState();
    if (state == 3) {
      mvcShowInformation(m_bridgeResources, mvuLoadString(m_editorResources, 32926), nullptr, CString());
      return;
    }
    // State 0 means unsaved changes. They are dealt with first, and this request ends there
    // without making a copy.
    if (state == 0) {
      iPrepareLimitedAccessCopy();
      return;
    }
  }
  const int answer =
      mvcAskYesNoCancel(m_bridgeResources, mvuLoadString(m_editorResources, 33071), nullptr, false);
  if (answer != IDYES && answer != IDNO) return;
  // Yes and No both go on and differ only in whether the cost goes into the copy; any other answer
  // has already ended the request.
  const bool withCost = answer == IDYES;
  const CString path = iRunSaveDialog(kind, true, withCost);
  if (path.IsEmpty()) return;
  // An existing file is refused outright, so a limited copy cannot replace a full template by
  // accident.
  if (mvuFileExists(path) && !mvuDirectoryExists(path)) {
    mvcShowInformation(m_bridgeResources,
                       u"You cannot save a Limited Access Copy with the same name already present in current folder.",
                       nullptr, CString());
    return;
  }
  m_lastSaveResult = document->SaveTemplate(path, true, withCost) ? 1 : 0;
}

int mteTemplateEditor::iSaveMainDocuments(int mainKind) {
  if (mainKind == 3) {
    int recorded = 1;
    int last = 1;
    bool anyCancelled = false;
    // Each kind is tried even after one was cancelled, and a kind without a document counts as 1.
    // Results 0, 2, 1 give 2 in total, while 0, 0, 1 give the last one, 1.
    for (int kind : {1, 2, 3}) {
      mteCostingDocument* document = m_mainWindow->GetDocumentOfKind(kind);
      last = document ? iSaveDocument(document) : 1;
      if (last == 2) anyCancelled = true;
    }
    // A cancelled save of any of the three stops the request, not only of the last one: otherwise the
    // documents would be closed with that template's changes unsaved.
    recorded = anyCancelled ? 2 : last;
    m_mainWindow->SetCloseAnswer(recorded);
    return recorded;
  }
  if (mainKind == 1 || mainKind == 2) {
    mteCostingDocument* document = m_mainWindow->GetDocumentOfKind(mainKind);
    const int result = document ? iSaveDocument(document) : 1;
    // The window learns the outcome through this call as well as from the return value, since
    // iOnClosing drops the latter.
    m_mainWindow->SetCloseAnswer(result);
    return result;
  }
  m_mainWindow->SetCloseAnswer(0);
  return 0;
}

// Returns 2 when the caller must stop; on any other value iCreateDocument closes the documents.
int mteTemplateEditor::iAskSaveChanges() {
  const int mainKind = m_mainWindow->GetMainKind();
  mteCostingDocument* main = m_mainWindow->GetDocumentOfKind(mainKind);
  if (!main) return 1;
  if (main->GetSaveState() != 0) {
    m_mainWindow->SetCloseAnswer(1);
    // Nonzero lets iOnOpenTemplatePath go on to open the requested file.
    m_lastSaveResult = 1;
    return 1;
  }
  // Kind 3 has its own question, because iSaveMainDocuments then goes through the documents of all
  // three kinds.
  const int answer = iAskSave(mainKind == 3 ? 32875 : 4043);
  if (answer == 1) {
    m_mainWindow->SetCloseAnswer(1);
    m_lastSaveResult = 1;
    return 1;
  }
  if (answer == 2) {
    // Cancel stops the request: the window stays, and nothing is closed or replaced.
    m_mainWindow->SetCloseAnswer(2);
    m_lastSaveResult = 1;
    return 2;
  }
  return iSaveMainDocuments(mainKind);
}

// Works like iAskSaveChanges, but its question offers only saving or cancelling, and a cancel
// leaves the window's close answer alone.
int mteTemplateEditor::iPrepareLimitedAccessCopy() {
  const int mainKind = m_mainWindow->GetMainKind();
  mteCostingDocument* main = m_mainWindow->GetDocumentOfKind(mainKind);
  if (!main) return 1;
  if (main->GetSaveState() != 0) {
    m_mainWindow->SetCloseAnswer(1);
    m_lastSaveResult = 1;
    return 1;
  }
  const int answer = iAskSaveFirst();
  if (answer == 2) {
    m_lastSaveResult = 1;
    return 2;
  }
  if (answer == 1) return 1;
  return iSaveMainDocuments(mainKind);
}

// Returns 0 when saved, 1 when there was nothing to save, and 2 when the user cancelled or the
// write failed.
int mteTemplateEditor::iSaveDocument(mteCostingDocument* document) {
  if (document->GetSaveState() != 0) return 1;
  if (document->SaveInPlace()) return 0;
  iSaveTemplateAs(document);
  if (m_dialogConfirmed == 0) {
    // Set back at once, so one cancelled dialog does not count against the next document.
    m_dialogConfirmed = 1;
    return 2;
  }
  // A failed write is reported like a cancel, which keeps iCreateDocument from closing a document
  // whose changes are not on disk.
  return m_lastSaveResult ? 0 : 2;
}

void mteTemplateEditor::iOfferToSave(int kind) {
  mteCostingDocument* document = m_mainWindow ? m_mainWindow->GetDocumentOfKind(kind) : nullptr;
  // No and Cancel have the same effect here: nothing is saved and the replacement goes on, as this
  // method returns no answer.
  if (document && document->GetSaveState() == 0 && iAskSave(4043) == 0) iSaveDocument(document);
}

void mteTemplateEditor::iOnSheetMetalDocumentReplacing() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  iOfferToSave(1);
}

void mteTemplateEditor::iOnMachiningDocumentReplacing() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  iOfferToSave(2);
}

void mteTemplateEditor::iOnClosing() {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // The result is dropped, since the window takes its answer from SetCloseAnswer.
  iAskSaveChanges();
}

void mteTemplateEditor::iOnHelp(UINT topic) {
  if (m_bridge) m_bridge->ShowHelp(topic);
}

int mteTemplateEditor::iAskSave(UINT question) {
  // Declared before the box so that it outlives it. The texts name their module explicitly and do
  // not depend on this scope.
  mvuResourceScope scope(m_bridgeResources);
  mvcMessageBox box;
  box.SetContent(mvuLoadString(m_editorResources, 4041), mvuLoadString(m_editorResources, question),
                 mvuLoadString(m_editorResources, 4096), 1, 0);
  // Callers read the answers as 0 save, 1 go on without saving, 2 cancel.
  box.AddStandardButton(3, 0);
  box.AddStandardButton(4, 1);
  box.AddStandardButton(5, 2);
  const INT_PTR answer = box.DoModal();
  // A box closed any other way counts as Cancel: nothing is lost by asking again.
  return answer == 0 || answer == 1 ? static_cast<int>(answer) : 2;
}

int mteTemplateEditor::iAskSaveFirst() {
  mvuResourceScope scope(m_bridgeResources);
  mvcMessageBox box;
  box.SetContent(mvuLoadString(m_editorResources, 4041), mvuLoadString(m_editorResources, 32925),
                 mvuLoadString(m_editorResources, 4096), 1, 0);
  box.AddStandardButton(3, 0);
  box.AddStandardButton(5, 2);
  const INT_PTR answer = box.DoModal();
  // Closing the box in another way gives 1 here, not 2 as in iAskSave; iPrepareLimitedAccessCopy
  // then returns without saving.
  return answer == 0 || answer == 2 ? static_cast<int>(answer) : 1;
}

void mteTemplateEditor::iShowTemplateError(UINT textId) {
  mvcMessageBox box;
  box.SetContent(CString(), CString(), mvuLoadString(m_editorResources, textId), 3, 0);
  box.AddStandardButton(0, IDOK);
  box.DoModal();
}

// Relinks two multibody templates for each language and returns how many failed. With three
// languages that is up to six attempts, and one failure is enough for Run to answer -1.
int mteTemplateEditor::ProcessPerLanguage(const CString& folder) {
  std::list<CString> languages;
  m_bridge->GetLanguages(languages);
  int failures = 0;
  for (const CString& language : languages) {
    for (const char16_t* name : {mteEditorTexts::kDefaultMultibodyEnglish, mteEditorTexts::kDefaultMultibodyMetric}) {
      const CString base = WithSeparator(folder) + mteEditorTexts::kLanguagesFolder + u"/" + language + u"/" +
                           mteEditorTexts::kTemplatesFolder + u"/";
      const CString stem = base + name + u".";
      // The three files of a set share one stem and differ only in their extension.
      if (!iRelinkMultibodyTemplate(stem + mteEditorTexts::kMultibodyExtension,
                                    stem + mteEditorTexts::kSheetMetalExtension,
                                    stem + mteEditorTexts::kMachiningExtension))
        ++failures;
    }
  }
  return failures;
}

bool mteTemplateEditor::iRelinkMultibodyTemplate(const CString& multibody, const CString& sheetMetal,
                                                 const CString& machining) {
  auto isFile = [](const CString& p) { return mvuFileExists(p) && !mvuDirectoryExists(p); };
  // An incomplete set is skipped and counts as success, so a language without these templates does
  // not fail the run.
  if (!isFile(multibody) || !isFile(sheetMetal) || !isFile(machining)) return true;
  std::shared_ptr<TemplateManagerInterface> manager = m_bridge->GetTemplateManager();
  if (!manager) return true;
  // One damaged template must not end the run for the others: it is reported and counted.
  try {
    std::unique_ptr<TemplateInterface> opened = manager->OpenTemplateIfExists(2, multibody);
    // A cast from null gives null, so the test below covers both a file that did not open and a
    // template of another type. The pointer is borrowed from `opened`, which must stay alive until
    // after SaveAs.
    auto* weldment = dynamic_cast<WeldmentTemplateInterface*>(opened.get());
    if (!weldment) throw TemplateErrorException("not a multibody template");
    std::unique_ptr<WeldmentTemplateInfo> info = weldment->GetTemplateInfo();
    if (!info) throw TemplateErrorException("the template has no information record");
    // The store names linked templates by bare file name (a template must not point elsewhere on disk);
    // the three files lie side by side, where the costing finds a linked template it has not got.
    auto fileName = [](const CString& path) {
      // Without a separator the position is -1 + 1 = 0, so a bare name is kept whole.
      return mvuRemoveInvalidFileNameChars(path.Mid(std::max(path.ReverseFind(u'/'), path.ReverseFind(u'\\')) + 1));
    };
    info->sheetmetal_template = fileName(sheetMetal);
    info->machining_template = fileName(machining);
    info->read_only = true;
    // The changed record must be handed back before SaveAs, or the file would be written with the
    // old links.
    weldment->SetTemplateInfo(*info);
    if (!weldment->SaveAs(multibody, false, true)) throw TemplateErrorException("the template could not be saved");
    std::printf("%s: linked to %s, %s\n", multibody.ToUtf8().c_str(), info->sheetmetal_template.ToUtf8().c_str(),
                info->machining_template.ToUtf8().c_str());
    return true;
  } catch (const std::exception& error) {
    // The exceptions thrown above end here too, so each becomes one line on the error stream and
    // one counted failure.
    std::fprintf(stderr, "%s: %s\n", multibody.ToUtf8().c_str(), error.what());
    return false;
  }
}

}  // namespace Weldment
