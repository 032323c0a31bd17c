// Machining template document: pages and tree, new, open, save, save state and the navigation lock.
#include "MachiningDocument.h"

#include "MachiningDocumentPages.h"
#include "MachiningGeneralTab.h"
#include "MachiningRulesTab.h"
#include "controls/mteEditorServices.h"
#include "pages/mteMachiningTab.h"
#include "shell/TabControl.h"
#include "shell/mteAccessCode.h"
#include "shell/mteTemplateEditor.h"

#include "CostingAppBridgeInterface.h"
#include "TemplateErrorException.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

#include <algorithm>

namespace Weldment::Machining {

namespace {

constexpr UINT kSaveCommand = 32873;
constexpr UINT kSaveAsCommand = 32874;
constexpr int kTreeItemHeight = 23;
// Access states of the store: 1 read only, 2 open for editing, 3 in use by another editor.
constexpr int32_t kReadOnly = 1;
constexpr int32_t kEditing = 2;
constexpr int32_t kInUse = 3;
// Text of a save that could not be written; "%s" is the file.
constexpr UINT kSaveFailedText = 33201;

// The machining kind of the template store (its numbering: 0 sheet metal, 1 machining, 2 multibody).
constexpr int32_t kStoreKind = 1;

// The initializer runs once at program start and registers the maker under 2, the value
// GetTemplateKind returns. That numbering differs from the store's, where machining is kStoreKind
// 1.
const bool kRegistered = [] {
  RegisterDocumentConstructor(2, [](HINSTANCE language, HINSTANCE library) -> std::unique_ptr<mteCostingDocument> {
    return std::make_unique<MachiningDocument>(language, library);
  });
  return true;
}();

}  // namespace

std::shared_ptr<MachiningTemplateInterface> OpenMachiningTemplateByMode(TemplateManagerInterface* manager, int mode,
                                                                        const CString& path) {
  if (!manager) return nullptr;
  std::unique_ptr<TemplateInterface> opened;
  switch (mode) {
    case 0: opened = manager->CreateTemplate(kStoreKind); break;
    case 1: opened = manager->OpenTemplate(kStoreKind, path); break;
    case 2: opened = manager->OpenTemplateIfExists(kStoreKind, path); break;
    default: return nullptr;
  }
  // The cast also yields null when the manager returned nothing. On failure `opened` still owns
  // the object and deletes it on return.
  auto* machining = dynamic_cast<MachiningTemplateInterface*>(opened.get());
  if (!machining) return nullptr;
  // Ownership is given up only after the cast has succeeded, so that exactly one owner, the shared
  // pointer made next, deletes the object.
  opened.release();
  return std::shared_ptr<MachiningTemplateInterface>(machining);
}

MachiningDocument::MachiningDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent)
    : mteCostingDocument(languageModule, libraryModule, pParent) {
  (void)kRegistered;
}

MachiningDocument::~MachiningDocument() {
  // The base destroys the window after this class is gone: the page events are released here.
  iUnbindPages();
  // The handlers are dropped before the window goes, so nothing during teardown can call back into
  // the shell through them.
  m_savedAs = nullptr;
  m_saved = nullptr;
  // WM_DESTROY may reach WindowProc from here and call iUnbindPages again; m_bound is already
  // false by then, so that call does nothing.
  DestroyDocumentWindow();
  // The page windows go while the template they point to still exists; then the pages forget it (the base
  // deletes them after this) and the template is released.
  for (mteTabBase* page : m_pages) {
    if (auto* machining = dynamic_cast<mteMachiningTab*>(page)) machining->SetTemplate(nullptr);
    else if (auto* rules = dynamic_cast<RulesTab*>(page)) rules->SetTemplate(nullptr);
  }
  m_template.reset();
}

std::shared_ptr<TemplateManagerInterface> MachiningDocument::iTemplateManager() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetTemplateManager() : nullptr;
}

// Makes the page of one table row and hands it to the base, which owns it from then on. The
// template pointer is null while no template is open; iGiveTemplateToPages and
// iGiveTemplateToRulesPage supply it later.
mteTabBase* MachiningDocument::iAddPage(size_t index) {
  const MachiningPageEntry& entry = MachiningPageTable()[index];
  const CString caption = mvuLoadString(m_languageModule, entry.captionId);
  mteTabBase* page =
      entry.create(this, caption, m_template.get(), m_languageModule, m_libraryModule, entry.dialogId);
  AddPage(page);
  return page;
}

void MachiningDocument::CreatePages() {
  // A second call must not add the pages again or subscribe their events twice.
  if (!m_pages.empty()) return;
  if (auto materials = GetMaterialManager()) materials->ClearMaterialEntries();
  const auto& table = MachiningPageTable();
  for (size_t i = 0; i < table.size(); ++i) {
    mteTabBase* page = iAddPage(i);
    switch (table[i].role) {
      case MachiningPageRole::General:
        m_generalPage = dynamic_cast<MachiningGeneralTab*>(page);
        if (m_generalPage) m_generalPage->SettingsChanged += std::make_pair(this, &MachiningDocument::OnGeneralSettingsChanged);
        break;
      case MachiningPageRole::Material: {
        // Pages are collected in table order, so the stock material page comes first; OpenTemplate
        // relies on that when it marks the front page.
        m_materialPages.push_back(page);
        costingDelegateDefine::delegate<void()>* event = table[i].stateEvent ? table[i].stateEvent(page) : nullptr;
        if (event) *event += std::make_pair(this, &MachiningDocument::UpdatePageAvailability);
        // A null event is stored too, which keeps this list in step with m_materialPages;
        // iUnbindPages skips the nulls.
        m_stateEvents.push_back(event);
        break;
      }
      case MachiningPageRole::Machines: m_machinePage = page; break;
      default: break;
    }
  }
  m_bound = true;
}

// Removes the subscriptions made in CreatePages. The stored events are bare pointers obtained from
// the pages, so this must run while the pages still exist. Both WM_DESTROY and the destructor call
// it, and m_bound lets only the first call after CreatePages do the work.
void MachiningDocument::iUnbindPages() {
  if (!m_bound) return;
  m_bound = false;
  if (m_generalPage) m_generalPage->SettingsChanged -= std::make_pair(this, &MachiningDocument::OnGeneralSettingsChanged);
  for (costingDelegateDefine::delegate<void()>* event : m_stateEvents)
    if (event) *event -= std::make_pair(this, &MachiningDocument::UpdatePageAvailability);
}

LRESULT MachiningDocument::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Child windows still exist while their parent handles WM_DESTROY, so the events are released
  // before the base goes on with the teardown.
  if (message == WM_DESTROY) iUnbindPages();
  return mteCostingDocument::WindowProc(message, wParam, lParam);
}

// The item ids are the caption ids of MachiningPageTable, so a page added or renumbered there
// needs the same change here. 4012 and 4068 are group headings and have no page.
void MachiningDocument::FillCommandTree() {
  HTREEITEM general = AddCommandItem(4118);
  HTREEITEM materials = AddGroupHeading(4012);
  AddGroupItems(materials, {4316, 32931, 32938, 32934, 32935});
  AddCommandItem(4324);
  m_commandTree.SetItemHeight(static_cast<SHORT>(mvcScaleX(kTreeItemHeight)));
  m_commandTree.Expand(materials, TVE_EXPAND);
  HTREEITEM operations = AddExpandableGroup(4068, {4112, 4113, 4114, 4323, 32987, 4116, 4117});
  m_commandTree.SetItemHeight(static_cast<SHORT>(mvcScaleX(kTreeItemHeight)));
  m_commandTree.Expand(operations, TVE_EXPAND);
  if (general) m_commandTree.SelectItem(general);
  AddCommandItem(4405);
}

mteTabBase* MachiningDocument::FindPageByCaption(const CString& caption) const {
  for (mteTabBase* page : m_pages)
    if (page && page->GetTitle().CompareNoCase(caption) == 0) return page;
  return nullptr;
}

// The pages receive a bare pointer and m_template keeps the ownership. The rules page fails the
// cast and is served by iGiveTemplateToRulesPage.
void MachiningDocument::iGiveTemplateToPages() {
  for (mteTabBase* page : m_pages)
    if (auto* machining = dynamic_cast<mteMachiningTab*>(page)) machining->SetTemplate(m_template.get());
}

// The search by caption works in any language, because iAddPage gave the page its caption from the
// same text id, 4405.
void MachiningDocument::iGiveTemplateToRulesPage() {
  if (!m_template) return;
  // The rules page is no machining page: it takes the template through its own class.
  if (auto* rules = dynamic_cast<RulesTab*>(FindPageByCaption(mvuLoadString(m_languageModule, 4405))))
    rules->SetTemplate(m_template.get());
}

void MachiningDocument::iGiveSettingsToPages(const mvmTemplateInfo& info) {
  for (mteTabBase* page : m_pages)
    if (auto* machining = dynamic_cast<mteMachiningTab*>(page)) machining->ApplyGeneralSettings(info);
}

void MachiningDocument::iRaiseTemplateChanged() {
  if (m_tabs) m_tabs->LayoutChanged();
}

void MachiningDocument::iShowMessage(const CString& text) {
  mvcShowWarning(GetBridgeResourceHandle(), text, nullptr, false);
}

void MachiningDocument::iShowSaveFailure(const CString& path) {
  iShowMessage(FillTextPlaceholders(mvuLoadString(m_languageModule, kSaveFailedText), {path}));
}

// Creates an empty template and resets the pages to it. It does nothing unless the current page
// has a live window. The pages get the template before the settings are applied to them, and the
// material flags are cleared before the availability is worked out from them.
void MachiningDocument::NewTemplate() {
  if (!m_currentPage || !m_currentPage->m_hWnd || !::IsWindow(m_currentPage->m_hWnd)) return;
  if (auto manager = iTemplateManager()) m_template = OpenMachiningTemplateByMode(manager.get(), 0, CString());
  if (m_tabs) m_tabs->SetMainKind(2);
  m_templateOrigin = 1;
  iGiveTemplateToPages();
  iGiveTemplateToRulesPage();
  // The general and machine pages stay selected; from any other page the selection moves to the
  // general page.
  if (m_currentPage != m_generalPage && m_currentPage != m_machinePage)
    m_commandTree.SelectByText(mvuLoadString(m_languageModule, 4118));
  OnGeneralSettingsChanged();
  if (m_currentPage) m_currentPage->OnTemplateCreated();
  iRaiseTemplateChanged();
  // With every material page at 0, UpdatePageAvailability arrives at flag 0: the operation pages
  // are locked and the units combo is enabled.
  for (mteTabBase* page : m_materialPages)
    if (page) page->SetModified(0);
  UpdatePageAvailability();
}

// Mode 2 opens only a file that exists, so a missing file, like a missing manager, gives null and
// returns false without a message. A TemplateErrorException is not caught here and reaches the
// caller.
bool MachiningDocument::OpenTemplate(const CString& path) {
  auto manager = iTemplateManager();
  m_template = OpenMachiningTemplateByMode(manager.get(), 2, path);
  if (!m_template) return false;
  if (!m_template->IsValidDocType()) {
    iShowMessage(mvuLoadString(m_languageModule, 32916));
    return false;
  }
  // The newest known version is still accepted: with kLatestVersion 5, version 5 opens and version
  // 6 is refused.
  if (std::unique_ptr<mvmTemplateInfo> info = m_template->GetTemplateInfo(); info && info->version > kLatestVersion) {
    // The path goes into the text's placeholder; it is never read as a format.
    iShowMessage(mvuLoadString(m_languageModule, 32896) + u" " +
                 FillTextPlaceholders(mvuLoadString(m_languageModule, 32895), {path}));
    return false;
  }
  if (m_tabs) m_tabs->SetMainKind(2);
  m_templateOrigin = 2;
  iGiveTemplateToPages();
  iGiveTemplateToRulesPage();
  OnGeneralSettingsChanged();
  if (std::unique_ptr<mvmTemplateInfo> info = m_template->GetTemplateInfo(); info && info->protected_copy) {
    iShowMessage(mvuLoadString(m_languageModule, 32927));
    return false;
  }
  if (m_currentPage) m_currentPage->OnTemplateOpened();
  // One material page at 1 is enough for UpdatePageAvailability to unlock the operation pages, so
  // an opened template starts with them available and the units combo disabled.
  if (!m_materialPages.empty() && m_materialPages.front()) m_materialPages.front()->SetModified(1);
  iRaiseTemplateChanged();
  UpdatePageAvailability();
  return true;
}

// Opens the target as a trial and refuses only an existing machining template that reports read
// only. A missing file or one that fails to open counts as writable, which leaves the verdict to
// SaveAs. The trial object is released on return, before SaveTemplate writes.
bool MachiningDocument::iCanSaveTo(const CString& path) {
  try {
    auto manager = iTemplateManager();
    std::shared_ptr<MachiningTemplateInterface> probe = OpenMachiningTemplateByMode(manager.get(), 2, path);
    return !(probe && probe->GetAccessState() == kReadOnly);
  } catch (const TemplateErrorException&) {
    return true;
  }
}

bool MachiningDocument::SaveTemplate(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) {
  if (!iCanSaveTo(path)) {
    iShowMessage(mvuLoadString(m_languageModule, 4108));
    return false;
  }
  auto manager = iTemplateManager();
  // Without a store or a template nothing can be written: the shell must not take the template as saved.
  if (!manager || !m_template) {
    iShowSaveFailure(path);
    return false;
  }
  try {
    // The second reference keeps the old template alive while its own SaveAs runs and while
    // m_template is replaced. If SaveAs returns null, m_template stays as it was.
    std::shared_ptr<MachiningTemplateInterface> current = m_template;
    if (std::shared_ptr<MachiningTemplateInterface> saved = current->SaveAs(path, asProtectedCopy, showDetailedCostingData))
      m_template = std::move(saved);
  } catch (const TemplateErrorException&) {
    iShowSaveFailure(path);
    return false;
  }
  iRaiseTemplateChanged();
  iGiveTemplateToPages();
  iGiveTemplateToRulesPage();
  // The handler is called last, when the pages already hold the template that SaveAs returned.
  if (m_savedAs) m_savedAs(path);
  return true;
}

// Saves to the template's own file, and only when it is open for editing; otherwise it returns
// false without a message. Unlike SaveAndRefresh it tells the saved handler and leaves the pages
// alone.
bool MachiningDocument::SaveInPlace() {
  if (!m_template || m_template->GetAccessState() != kEditing) return false;
  try {
    m_template->Save();
  } catch (const TemplateErrorException&) {
    iShowSaveFailure(GetTemplatePath());
    return false;
  }
  if (m_saved) m_saved(1);
  return true;
}

// Has the same precondition as SaveInPlace, but gives the template to the pages again after
// writing and does not call the saved handler.
bool MachiningDocument::SaveAndRefresh() {
  if (!m_template || m_template->GetAccessState() != kEditing) return false;
  try {
    m_template->Save();
  } catch (const TemplateErrorException&) {
    iShowSaveFailure(GetTemplatePath());
    return false;
  }
  iRaiseTemplateChanged();
  iGiveTemplateToPages();
  iGiveTemplateToRulesPage();
  return true;
}

// Returns 0 when there are edits to save, 3 for a read-only template and 1 when there is nothing
// to save or no way to do it. Access is tested before the edits, so a read-only template gives 3
// even if it was modified.
int MachiningDocument::GetSaveState() {
  if (!m_template) return 1;
  const int32_t access = m_template->GetAccessState();
  if (access == kReadOnly) return 3;
  if (access == kInUse) return 1;
  if (!m_machinePage) return 1;
  // The template's own record of edits decides, so that a page that raised no event loses nothing.
  return m_template->IsModified() ? 0 : 1;
}

int MachiningDocument::GetAccessLevel() { return GetAccessCode(m_template.get()); }

CString MachiningDocument::GetCopyFileName(bool asProtectedCopy, bool withCost) {
  if (!m_template) return CString();
  return mvuGetFileTitle(m_template->GetTemplatePath(), true, asProtectedCopy, withCost);
}

CString MachiningDocument::GetFileName() {
  if (!m_template) return CString();
  // For "C:\a/b.mrvctm" the separators are at 2 and 4, so the text from 5 on, "b.mrvctm", is
  // returned. Without a separator both searches give -1 and the whole path is returned.
  const CString path = m_template->GetTemplatePath();
  // Stored paths may hold either separator.
  return path.Mid(std::max(path.ReverseFind(u'\\'), path.ReverseFind(u'/')) + 1);
}

CString MachiningDocument::GetTemplatePath() {
  if (!m_template) return CString();
  return m_template->GetTemplatePath();
}

// The user is asked only when some rule lacks parameters, and the answer becomes the result.
// Without a template the command is stopped.
bool MachiningDocument::CheckRulesBeforeSave() {
  if (!m_template) return false;
  if (m_template->AllRulesHaveParameters()) return true;
  return mvcAskYesNo(GetBridgeResourceHandle(), mvuLoadString(m_languageModule, 4497), nullptr, false);
}

// Subscribed to the material pages' state events and also called after New and Open. A single
// material page reporting 1 sets the flag, which unlocks the operation pages and disables the
// units combo; with none, both are reversed.
void MachiningDocument::UpdatePageAvailability() {
  int flag = 0;
  for (mteTabBase* page : m_materialPages)
    if (page && page->IsModified() == 1) {
      flag = 1;
      break;
    }
  m_commandTree.SetPagesAvailable(flag);
  if (m_tabs) {
    m_tabs->CommandStateChanged(static_cast<int>(kSaveCommand), 0);
    m_tabs->CommandStateChanged(static_cast<int>(kSaveAsCommand), 0);
  }
  // The tree may have no window at this point, so the handle is checked before the repaint;
  // UpdateWindow then paints at once instead of waiting for the next message.
  if (m_commandTree.m_hWnd && ::IsWindow(m_commandTree.m_hWnd)) {
    m_commandTree.Invalidate(TRUE);
    m_commandTree.UpdateWindow();
  }
  if (m_generalPage) m_generalPage->EnableUnitsCombo(flag == 0 ? 1 : 0);
}

// Runs when the general page reports a change and after New and Open. The shared unit system is
// set first, so that the pages apply the settings with the new units already in force.
void MachiningDocument::OnGeneralSettingsChanged() {
  if (!m_template) return;
  std::unique_ptr<mvmTemplateInfo> info = m_template->GetTemplateInfo();
  if (!info) return;
  // Values outside the known ones are not passed on: units 1 with delimiter 1 give 1 and ",",
  // while units 7 with delimiter 3 give -1 and an empty separator.
  const int32_t units = info->units == 0 || info->units == 1 ? info->units : -1;
  const CString separator = info->delimiter == 1 ? CString(u",") : info->delimiter == 0 ? CString(u".") : CString();
  if (auto unitSystem = GetUnitSystem()) unitSystem->SetUnitSystem(units, separator, info->currency_code);
  iGiveSettingsToPages(*info);
}

}  // namespace Weldment::Machining
