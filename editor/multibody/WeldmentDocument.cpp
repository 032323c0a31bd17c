// The multibody template document.
#include "WeldmentDocument.h"

#include <filesystem>
#include <string>

#include "CustomTab.h"
#include "GeneralTab.h"
#include "FilletBeadTab.h"
#include "PurchasedComponentTab.h"
#include "WeldBeadTab.h"
#include "WeldmentBlankTab.h"
#include "WeldmentTab.h"
#include "controls/mteEditorServices.h"
#include "machining/MachiningDocument.h"
#include "machining/MachiningDocumentPages.h"
#include "sheetmetal/SheetMetalDocument.h"
#include "shell/TabControl.h"
#include "shell/mteAccessCode.h"
#include "shell/mteEditorTexts.h"
#include "shell/mteTemplateEditor.h"

#include "CostingAppBridgeInterface.h"
#include "TemplateErrorException.h"
#include "mvcDPIScaling.h"
#include "mvcMessageBox.h"
#include "mvuPathHelpers.h"
#include "mvuTextHelpers.h"

#include "ui/WinUser.h"

namespace Weldment {

namespace {

// The store's kinds: 0 sheet metal, 2 multibody (machining, 1, has its own opener).
constexpr int32_t kWeldmentSheetMetalStoreKind = 0;
constexpr int32_t kWeldmentStoreKind = 2;
// Access states as GetAccessState reports them. Saving in place demands kWeldmentEditing;
// GetAccessLevel also knows a state 3, so "not read-only" does not imply "may be edited".
constexpr int32_t kWeldmentReadOnly = 1;
constexpr int32_t kWeldmentEditing = 2;
constexpr int kWeldmentTreeItemHeight = 23;
// Text of a save that could not be written; "%s" is the file.
constexpr UINT kWeldmentSaveFailedText = 33201;
// Fixed text rather than a string resource. It stands alone when OpenTemplate meets a wrong
// document type, and is followed by the path and reason when a referenced template fails to open.
constexpr const char16_t* kWeldmentUnableToOpenText = u"Unable to open template.";

// The initializer runs once during static initialization and registers the factory for document
// type 3, so the shell can create this document without naming its class. The bool exists just to
// give that call a place to run.
const bool kWeldmentDocumentRegistered = [] {
  RegisterDocumentConstructor(3, [](HINSTANCE language, HINSTANCE library) -> std::unique_ptr<mteCostingDocument> {
    return std::make_unique<WeldmentDocument>(language, library);
  });
  return true;
}();

// Shared opener for both store kinds. Mode 0 creates a template and ignores the path, 1 opens the
// path, 2 opens it through OpenTemplateIfExists; another mode, a missing manager or an object of
// the wrong interface gives null. Errors thrown by the store pass through to the caller.
template <class Interface>
std::shared_ptr<Interface> WeldmentOpenByMode(TemplateManagerInterface* manager, int32_t kind, int mode,
                                              const CString& path) {
  if (!manager) return nullptr;
  std::unique_ptr<TemplateInterface> opened;
  switch (mode) {
    case 0: opened = manager->CreateTemplate(kind); break;
    case 1: opened = manager->OpenTemplate(kind, path); break;
    case 2: opened = manager->OpenTemplateIfExists(kind, path); break;
    default: return nullptr;
  }
  // The cast is checked while the unique_ptr still owns the object, so an object of the wrong type
  // is destroyed on return.
  auto* typed = dynamic_cast<Interface*>(opened.get());
  if (!typed) return nullptr;
  // Ownership must leave the unique_ptr before the shared_ptr takes the pointer; without the
  // release both would delete the same object.
  opened.release();
  return std::shared_ptr<Interface>(typed);
}

// The error is recognised by its wording alone, so the phrase "newer version" in the store's
// message is part of the contract: reword it and later files are no longer told apart from other
// failures.
bool WeldmentIsNewerVersionError(const TemplateErrorException& error) {
  return std::string(error.what()).find("newer version") != std::string::npos;
}

// What a page of the document is: its caption and, for the pages still blank, its dialog id.
struct WeldmentPageEntry {
  UINT captionId;
  UINT dialogId;  // 0: a page of its own class
};

// CreatePages adds the pages in this order, and FillCommandTree lists the same captions in the
// same order from its own list; a new page has to be entered in both.
const WeldmentPageEntry kWeldmentPages[] = {
    {WeldmentDocument::kGeneralCaption, 0},
    {WeldmentDocument::kCustomCaption, 4048},
    {WeldmentDocument::kWeldBeadCaption, 4060},
    {WeldmentDocument::kFilletBeadCaption, 4067},
    {WeldmentDocument::kPurchasedComponentCaption, 4396},
};

}  // namespace

std::shared_ptr<WeldmentTemplateInterface> OpenWeldmentTemplateByMode(TemplateManagerInterface* manager, int mode,
                                                                      const CString& path) {
  return WeldmentOpenByMode<WeldmentTemplateInterface>(manager, kWeldmentStoreKind, mode, path);
}

std::shared_ptr<SheetMetalTemplateInterface> OpenSheetMetalTemplateByMode(TemplateManagerInterface* manager, int mode,
                                                                          const CString& path) {
  return WeldmentOpenByMode<SheetMetalTemplateInterface>(manager, kWeldmentSheetMetalStoreKind, mode, path);
}

WeldmentDocument::WeldmentDocument(HINSTANCE languageModule, HINSTANCE libraryModule, CWnd* pParent)
    : mteCostingDocument(languageModule, libraryModule, pParent) {
  (void)kWeldmentDocumentRegistered;
}

// The order matters. Resetting m_alive first makes the handlers left in referenced documents do
// nothing; then the general page is detached and the window destroyed; the pages give up their raw
// template pointer before the template itself is released. The WM_DESTROY sent meanwhile finds
// m_bound already false and does not unbind twice.
WeldmentDocument::~WeldmentDocument() {
  m_alive.reset();
  iUnbindGeneralPage();
  DestroyDocumentWindow();
  for (mteTabBase* page : m_pages)
    if (auto* weldment = dynamic_cast<WeldmentTab*>(page)) weldment->SetTemplate(nullptr);
  m_template.reset();
}

// Asks the bridge anew at each call and returns null when there is no bridge, so callers must test
// the result.
std::shared_ptr<TemplateManagerInterface> WeldmentDocument::iTemplateManager() {
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  return bridge ? bridge->GetTemplateManager() : nullptr;
}

// Null without a template. Reading the record may throw TemplateErrorException, which both
// OnGeneralSettingsChanged and iCheck catch around this call.
std::unique_ptr<WeldmentTemplateInfo> WeldmentDocument::iInfo() const {
  return m_template ? m_template->GetTemplateInfo() : nullptr;
}

void WeldmentDocument::CreatePages() {
  // A second call must not add the pages again or replace m_generalTab while handlers are bound to
  // the first one.
  if (!m_pages.empty()) return;
  for (const WeldmentPageEntry& entry : kWeldmentPages) {
    const CString caption = mvuLoadString(m_languageModule, entry.captionId);
    mteTabBase* page = nullptr;
    if (entry.captionId == kGeneralCaption) {
      // The pages receive a raw pointer that may still be null here; iGiveTemplateToPages hands
      // them the real one whenever a template is installed.
      m_generalTab = new GeneralTab(this, caption, m_template.get(), m_languageModule, m_libraryModule);
      page = m_generalTab;
      AddPage(page);
      // Binding has to wait until m_generalTab is set, since iBindGeneralPage returns at once
      // without it.
      iBindGeneralPage();
      continue;
    }
    if (entry.captionId == kCustomCaption) {
      AddPage(new CustomTab(this, caption, m_template.get(), m_languageModule, m_libraryModule));
      continue;
    }
    if (entry.captionId == kWeldBeadCaption) {
      AddPage(new WeldBeadTab(this, caption, m_template.get(), m_languageModule, m_libraryModule));
      continue;
    }
    if (entry.captionId == kFilletBeadCaption) {
      AddPage(new FilletBeadTab(this, caption, m_template.get(), m_languageModule, m_libraryModule));
      continue;
    }
    if (entry.captionId == kPurchasedComponentCaption) {
      AddPage(new PurchasedComponentTab(this, caption, m_template.get(), m_languageModule, m_libraryModule));
      continue;
    }
    // Reached by an entry whose caption has no branch above; this is the place where dialogId is
    // used. Giving a page its own class therefore means adding a branch before this line.
    page = new WeldmentBlankTab(this, caption, m_template.get(), m_languageModule, m_libraryModule, entry.dialogId);
    AddPage(page);
  }
}

// Connects the general page to this document: the page raises an event with a path, and the
// document answers by opening a document or by writing into the page's CheckFlags. Each
// subscription needs its equal in iUnbindGeneralPage, because removal names the same object and
// method pair.
void WeldmentDocument::iBindGeneralPage() {
  // m_bound keeps a repeated call from subscribing twice, which would run each handler twice per
  // event.
  if (m_bound || !m_generalTab) return;
  GeneralTab& page = *m_generalTab;
  page.SettingsChanged += std::make_pair(this, &WeldmentDocument::OnGeneralSettingsChanged);
  page.EditSheetMetalTemplateRequested += std::make_pair(this, &WeldmentDocument::EditSheetMetalTemplate);
  page.EditMachiningTemplateRequested += std::make_pair(this, &WeldmentDocument::EditMachiningTemplate);
  page.SheetMetalTemplateChosen += std::make_pair(this, &WeldmentDocument::OnSheetMetalTemplateChosen);
  page.MachiningTemplateChosen += std::make_pair(this, &WeldmentDocument::OnMachiningTemplateChosen);
  page.CheckSheetMetalUnits += std::make_pair(this, &WeldmentDocument::CheckSheetMetalUnits);
  page.CheckMachiningUnits += std::make_pair(this, &WeldmentDocument::CheckMachiningUnits);
  page.CheckMachiningVersion += std::make_pair(this, &WeldmentDocument::CheckMachiningVersion);
  page.CheckSheetMetalVersion += std::make_pair(this, &WeldmentDocument::CheckSheetMetalVersion);
  page.CheckSheetMetalReadOnly += std::make_pair(this, &WeldmentDocument::CheckSheetMetalReadOnly);
  page.CheckMachiningReadOnly += std::make_pair(this, &WeldmentDocument::CheckMachiningReadOnly);
  page.CheckSheetMetalCurrency += std::make_pair(this, &WeldmentDocument::CheckSheetMetalCurrency);
  page.CheckMachiningCurrency += std::make_pair(this, &WeldmentDocument::CheckMachiningCurrency);
  page.CheckSheetMetalKind += std::make_pair(this, &WeldmentDocument::CheckSheetMetalKind);
  page.CheckMachiningKind += std::make_pair(this, &WeldmentDocument::CheckMachiningKind);
  // The lambda captures this, so it must be taken out of the page before the document goes;
  // iUnbindGeneralPage does so by setting a null resolver.
  page.SetReferenceResolver([this](const CString& reference) { return ResolveReference(reference); });
  m_bound = true;
}

// Runs from WM_DESTROY and from the destructor, whichever comes first; m_bound turns the later
// call into a no-op.
void WeldmentDocument::iUnbindGeneralPage() {
  if (!m_bound || !m_generalTab) return;
  m_bound = false;
  GeneralTab& page = *m_generalTab;
  page.SettingsChanged -= std::make_pair(this, &WeldmentDocument::OnGeneralSettingsChanged);
  page.EditSheetMetalTemplateRequested -= std::make_pair(this, &WeldmentDocument::EditSheetMetalTemplate);
  page.EditMachiningTemplateRequested -= std::make_pair(this, &WeldmentDocument::EditMachiningTemplate);
  page.SheetMetalTemplateChosen -= std::make_pair(this, &WeldmentDocument::OnSheetMetalTemplateChosen);
  page.MachiningTemplateChosen -= std::make_pair(this, &WeldmentDocument::OnMachiningTemplateChosen);
  page.CheckSheetMetalUnits -= std::make_pair(this, &WeldmentDocument::CheckSheetMetalUnits);
  page.CheckMachiningUnits -= std::make_pair(this, &WeldmentDocument::CheckMachiningUnits);
  page.CheckMachiningVersion -= std::make_pair(this, &WeldmentDocument::CheckMachiningVersion);
  page.CheckSheetMetalVersion -= std::make_pair(this, &WeldmentDocument::CheckSheetMetalVersion);
  page.CheckSheetMetalReadOnly -= std::make_pair(this, &WeldmentDocument::CheckSheetMetalReadOnly);
  page.CheckMachiningReadOnly -= std::make_pair(this, &WeldmentDocument::CheckMachiningReadOnly);
  page.CheckSheetMetalCurrency -= std::make_pair(this, &WeldmentDocument::CheckSheetMetalCurrency);
  page.CheckMachiningCurrency -= std::make_pair(this, &WeldmentDocument::CheckMachiningCurrency);
  page.CheckSheetMetalKind -= std::make_pair(this, &WeldmentDocument::CheckSheetMetalKind);
  page.CheckMachiningKind -= std::make_pair(this, &WeldmentDocument::CheckMachiningKind);
  page.SetReferenceResolver(nullptr);
}

LRESULT WeldmentDocument::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Detach before the base class handles the message, so that the page raises no more events into
  // this document while the window is being torn down.
  if (message == WM_DESTROY) iUnbindGeneralPage();
  return mteCostingDocument::WindowProc(message, wParam, lParam);
}

void WeldmentDocument::FillCommandTree() {
  InsertCommandItem(0, 3, nullptr);
  // The handle of the first caption is kept so that it can be selected at the end, when the tree
  // is complete and its item height is set.
  HTREEITEM general = AddCommandItem(kGeneralCaption);
  for (UINT caption : {kCustomCaption, kWeldBeadCaption, kFilletBeadCaption, kPurchasedComponentCaption})
    AddCommandItem(caption);
  InsertCommandItem(0, 3, nullptr);
  // 23 is the unscaled height; it is scaled for the display first and then narrowed to the SHORT
  // that the tree control takes.
  m_commandTree.SetItemHeight(static_cast<SHORT>(mvcScaleX(kWeldmentTreeItemHeight)));
  if (general) m_commandTree.SelectItem(general);
}

// Compares titles without regard to case and returns the first match, or null. Titles come from
// the language module, so the caption passed in must be in the same language.
mteTabBase* WeldmentDocument::FindPageByCaption(const CString& caption) const {
  for (mteTabBase* page : m_pages)
    if (page && page->GetTitle().CompareNoCase(caption) == 0) return page;
  return nullptr;
}

// Pages hold a plain pointer, not a share of ownership. This must run after m_template is
// replaced, or they keep pointing at the old template. Pages not derived from WeldmentTab are
// skipped by the cast.
void WeldmentDocument::iGiveTemplateToPages() {
  for (mteTabBase* page : m_pages)
    if (auto* weldment = dynamic_cast<WeldmentTab*>(page)) weldment->SetTemplate(m_template.get());
}

void WeldmentDocument::iGiveSettingsToPages(const WeldmentTemplateInfo& info) {
  for (mteTabBase* page : m_pages)
    if (auto* weldment = dynamic_cast<WeldmentTab*>(page)) weldment->ApplyGeneralSettings(info);
}

void WeldmentDocument::iRaiseTemplateChanged() {
  if (m_tabs) m_tabs->LayoutChanged();
}

void WeldmentDocument::iShowMessage(const CString& text) {
  // A document without a window cannot own a message box, so the owner is then null.
  mvcShowInformation(GetBridgeResourceHandle(), text, m_hWnd ? this : nullptr, CString());
}

void WeldmentDocument::iShowSaveFailure(const CString& path, const CString& reason) {
  // The text falls back to a built-in sentence if the resource yields nothing. With path "a.tpl"
  // and reason "disk full", the fallback reads "a.tpl: the template could not be written (disk
  // full)".
  CString text = Machining::FillTextPlaceholders(mvuLoadString(m_languageModule, kWeldmentSaveFailedText), {path});
  if (text.IsEmpty()) text = path + u": the template could not be written";
  if (!reason.IsEmpty()) text += u" (" + reason + u")";
  iShowMessage(text);
}

// Maps access states 1, 2 and 3 to levels 2, 3 and 4. Level 1 covers the rest: no template, an
// unknown state, or a state that cannot be read. A read-only template (state 1) thus gives level
// 2, an editable one (state 2) level 3.
int WeldmentDocument::GetAccessLevel() {
  if (!m_template) return 1;
  try {
    switch (m_template->GetAccessState()) {
      case 1: return 2;
      case 2: return 3;
      case 3: return 4;
      default: return 1;
    }
  } catch (const TemplateErrorException&) {
    return 1;
  }
}

void WeldmentDocument::UpdatePageAvailability() {
  if (!m_tabs) return;
  m_tabs->CommandStateChanged(32873, 0);
  m_tabs->CommandStateChanged(32874, 0);
}

// Runs when the general page reports a change and at the end of creating or opening a template. It
// reads the record back from m_template, so the template must hold the new values before this is
// called.
void WeldmentDocument::OnGeneralSettingsChanged() {
  std::unique_ptr<WeldmentTemplateInfo> info;
  try {
    info = iInfo();
  } catch (const TemplateErrorException& error) {
    iShowMessage(GetTemplatePath() + u": " + CString::FromUtf8(error.what()));
    return;
  }
  // No template means no settings to spread; the unit system and the pages keep what they have.
  if (!info) return;
  // Units 0 and 1 pass through and other values become -1; delimiter 1 selects the comma and 0 the
  // point. The shared unit system is set before the pages receive the settings, so a page that
  // consults it meanwhile sees the new values.
  if (std::shared_ptr<UnitSystemInterface> units = GetUnitSystem())
    units->SetUnitSystem(info->units == 0 ? 0 : info->units == 1 ? 1 : -1,
                         info->delimiter == 1 ? u"," : info->delimiter == 0 ? u"." : u"", info->currency_code);
  iGiveSettingsToPages(*info);
}

void WeldmentDocument::NewTemplate() {
  // OnTemplateCreated below works on a page that is on screen, so nothing happens until the
  // current page has a live window.
  if (!m_currentPage || !m_currentPage->m_hWnd || !::IsWindow(m_currentPage->m_hWnd)) return;
  if (auto manager = iTemplateManager()) {
    if (auto made = OpenWeldmentTemplateByMode(manager.get(), 0, CString())) {
      // The pages go back to default settings while the old template still exists; the new
      // template's own settings follow through OnGeneralSettingsChanged.
      iGiveSettingsToPages(WeldmentTemplateInfo());
      m_template = std::move(made);
    }
  }
  if (m_tabs) m_tabs->SetMainKind(3);
  m_templateOrigin = 1;
  iGiveTemplateToPages();
  OnGeneralSettingsChanged();
  if (m_currentPage) m_currentPage->OnTemplateCreated();
  iRaiseTemplateChanged();
  UpdateModifiedState();
}

// Opens the file, decides every refusal, then installs it. Each return of false comes before
// m_template is touched, so a refused file leaves the current template in place. Store errors
// other than the two recognised below leave as exceptions, so callers need a handler as well as
// the result.
bool WeldmentDocument::OpenTemplate(const CString& path) {
  std::shared_ptr<TemplateManagerInterface> manager = iTemplateManager();
  if (!manager) return false;
  // Returns false so that both version checks can show the message and leave in one statement: the
  // one for a store error and the one for a record the store did open.
  auto newerVersion = [&] {
    iShowMessage(mvuLoadString(m_languageModule, 32896) + u" " +
                 Machining::FillTextPlaceholders(mvuLoadString(m_languageModule, 32895), {path}));
    return false;
  };
  std::shared_ptr<WeldmentTemplateInterface> opened;
  try {
    opened = OpenWeldmentTemplateByMode(manager.get(), 2, path);
  } catch (const TemplateErrorException& error) {
    // The store refuses to edit a file of a later version; any other error goes to the shell.
    if (WeldmentIsNewerVersionError(error)) return newerVersion();
    // A version below every known layout has no way up to the current one: the file is refused as it is.
    if (std::string(error.what()).find("upgrade script") != std::string::npos) {
      iShowMessage(mvuLoadString(m_languageModule, 4283));
      return false;
    }
    throw;
  }
  // Nothing was handed back and nothing was thrown: the caller gets false and no message is shown
  // here.
  if (!opened) return false;
  // Every refusal is decided before the template is installed: a refused file stays out of the pages.
  if (!opened->IsValidDocType()) {
    iShowMessage(kWeldmentUnableToOpenText);
    return false;
  }
  std::unique_ptr<WeldmentTemplateInfo> info = opened->GetTemplateInfo();
  if (info && info->version < 0) {
    // A damaged version is refused; the file is not replaced by an empty template.
    iShowMessage(mvuLoadString(m_languageModule, 4283));
    return false;
  }
  // The store may open a file whose record is still too new for this editor. A version equal to
  // kLatestVersion is accepted, the next higher one refused.
  if (info && info->version > kLatestVersion) return newerVersion();
  if (info && info->protected_copy) {
    iShowMessage(mvuLoadString(m_languageModule, 32927));
    return false;
  }
  // From here on the file is accepted. Old settings are cleared first, then the template is
  // replaced, handed to the pages, and its settings spread; the current page is told last, when
  // all pages already have the new template.
  iGiveSettingsToPages(WeldmentTemplateInfo());
  m_template = std::move(opened);
  if (m_tabs) m_tabs->SetMainKind(3);
  m_templateOrigin = 2;
  iGiveTemplateToPages();
  OnGeneralSettingsChanged();
  if (m_currentPage) m_currentPage->OnTemplateOpened();
  // Comes after installation because locating a missing reference runs a browse method of the
  // general page, which has to work on the new template. It uses the record read before
  // installation.
  if (info) iResolveReferencedTemplates(*info);
  iRaiseTemplateChanged();
  UpdateModifiedState();
  return true;
}

// Accepts a plain file name and nothing that can name another folder. "steel.tpl" passes;
// "a/steel.tpl", "..\steel.tpl" and also "steel..tpl" fail, since two dots in a row are refused
// anywhere.
bool WeldmentDocument::IsBareTemplateName(const CString& name) {
  if (name.IsEmpty() || name == u"." || name == u"..") return false;
  if (name.Find(u'/') >= 0 || name.Find(u'\\') >= 0 || name.Find(u"..") >= 0) return false;
  // A null character inside the name would end it early for functions that take C strings, so the
  // name checked and the name opened could differ.
  for (int i = 0; i < name.GetLength(); ++i)
    if (name[i] == u'\0') return false;
  return true;
}

// Turns a bare reference into a full path in the templates folder, or into an empty string when
// the name, the bridge, the data folder or the path resolution fails. A result does not mean the
// file exists: weakly_canonical accepts missing last parts, so callers test for existence
// themselves.
CString WeldmentDocument::ResolveReference(const CString& reference) const {
  if (!IsBareTemplateName(reference)) return CString();
  CostingAppBridgeInterface* bridge = GetCostingAppBridge();
  if (!bridge) return CString();
  const CString dataFolder = bridge->GetDataFolder();
  if (dataFolder.IsEmpty()) return CString();
  namespace fs = std::filesystem;
  std::error_code error;
  // The folder is made canonical too, because the comparison below needs both sides in the same
  // form.
  const fs::path folder = fs::weakly_canonical(fs::path(dataFolder.ToUtf8()) / mteEditorTexts::kTemplatesFolder, error);
  if (error) return CString();
  const fs::path candidate = fs::weakly_canonical(folder / reference.ToUtf8(), error);
  // Links are resolved by now. A link in the folder that leads to a file elsewhere has a different
  // parent and is refused, though its name alone looked fine.
  if (error || candidate.parent_path() != folder) return CString();
  return CString::FromUtf8(candidate.string());
}

void WeldmentDocument::iResolveReferencedTemplates(const WeldmentTemplateInfo& info) {
  // A reference is a file name in the templates folder; the file itself is never changed here. A name
  // that cannot be found there (or that is no bare name) is offered to the user to locate.
  struct Reference {
    // Refers to the string inside info, so the table must not outlive this call.
    const CString& name;
    void (GeneralTab::*browse)();
  };
  const Reference references[] = {{info.sheetmetal_template, &GeneralTab::BrowseSheetMetalTemplate},
                                  {info.machining_template, &GeneralTab::BrowseMachiningTemplate}};
  for (const Reference& reference : references) {
    // An empty name means that the template refers to nothing on this side, so there is nothing to
    // look for.
    if (reference.name.IsEmpty()) continue;
    const CString resolved = ResolveReference(reference.name);
    if (!resolved.IsEmpty() && mvuFileExists(resolved)) continue;
    // The user is asked once per missing file, and the browse method belonging to that side runs
    // only after a yes.
    if (iAskToLocateTemplate(reference.name) && m_generalTab) (m_generalTab->*reference.browse)();
  }
}

bool WeldmentDocument::iAskToLocateTemplate(const CString& name) {
  // Lives until the function returns, so it also covers the modal loop.
  mvuResourceScope scope(GetBridgeResourceHandle());
  mvcMessageBox box(m_hWnd ? this : nullptr);
  box.SetContent(mvuLoadString(m_languageModule, 4041), CString(),
                 mvuLoadString(m_languageModule, 4366) + u" " + name + u"." + u" " + mvuLoadString(m_languageModule, 4367),
                 2, 0);
  // The second argument is what DoModal returns for the button: 0 accepts the offer to locate the
  // file, and the other button's 1 declines it.
  box.AddButton(mvuLoadString(m_languageModule, 3063), 0);
  box.AddButton(mvuLoadString(m_languageModule, 3062), 1);
  return box.DoModal() == 0;
}

// Saving over the template's own file requires the editing state; another target is refused only
// if it opens as read-only. When the target cannot be examined the answer is true, which leaves it
// to SaveAs to report the failure. The target opened here is released on return, before SaveAs
// writes.
bool WeldmentDocument::iCanSaveTo(const CString& path) {
  std::shared_ptr<TemplateManagerInterface> manager = iTemplateManager();
  if (!manager) return true;
  try {
    if (m_template && path.CompareNoCase(m_template->GetTemplatePath().GetString()) == 0)
      return m_template->GetAccessState() == kWeldmentEditing;
    std::shared_ptr<WeldmentTemplateInterface> target = OpenWeldmentTemplateByMode(manager.get(), 2, path);
    return !(target && target->GetAccessState() == kWeldmentReadOnly);
  } catch (const TemplateErrorException&) {
    return true;
  }
}

// Checks the target, writes, then adopts the template that SaveAs returns, so later edits go to
// the new file. On each failure the user sees a message, except when there is no template or no
// manager, and m_template stays as it was.
bool WeldmentDocument::SaveTemplate(const CString& path, bool asProtectedCopy, bool showDetailedCostingData) {
  if (!iCanSaveTo(path)) {
    iShowMessage(mvuLoadString(m_languageModule, 4108));
    return false;
  }
  if (!m_template || !iTemplateManager()) return false;
  std::shared_ptr<WeldmentTemplateInterface> saved;
  try {
    saved = m_template->SaveAs(path, asProtectedCopy, showDetailedCostingData);
  } catch (const TemplateErrorException& error) {
    iShowSaveFailure(path, CString::FromUtf8(error.what()));
    return false;
  }
  // A protected copy hands back no template; the file tells whether it was written.
  if (!saved && !(asProtectedCopy && mvuFileExists(path))) {
    iShowSaveFailure(path, CString());
    return false;
  }
  // Without a returned template, as with a protected copy, the document goes on editing the
  // original.
  if (saved) m_template = std::move(saved);
  iRaiseTemplateChanged();
  // The adopted template is a new object, so the pages need its pointer in place of the former
  // one.
  iGiveTemplateToPages();
  return true;
}

// Writes to the current file and leaves the pages alone; SaveAndRefresh does the same write and
// then updates them. A template not open for editing returns false without a message, while a
// failed write shows one.
bool WeldmentDocument::SaveInPlace() {
  if (!m_template) return false;
  try {
    if (m_template->GetAccessState() != kWeldmentEditing) return false;
    m_template->Save();
  } catch (const TemplateErrorException& error) {
    iShowSaveFailure(GetTemplatePath(), CString::FromUtf8(error.what()));
    return false;
  }
  return true;
}

bool WeldmentDocument::SaveAndRefresh() {
  if (!m_template) return false;
  try {
    if (m_template->GetAccessState() != kWeldmentEditing) return false;
    m_template->Save();
  } catch (const TemplateErrorException& error) {
    iShowSaveFailure(GetTemplatePath(), CString::FromUtf8(error.what()));
    return false;
  }
  // Reached only after a successful write, so a failed save refreshes nothing.
  iRaiseTemplateChanged();
  iGiveTemplateToPages();
  return true;
}

// The tab control owns the referenced documents and may close them without telling this one. The
// pointer is therefore only compared with the open documents and not dereferenced, which allows a
// stale one to be passed in.
bool WeldmentDocument::iIsLive(const mteCostingDocument* document) const {
  if (!document || !m_tabs) return false;
  for (int i = 0; i < m_tabs->GetDocumentCount(); ++i)
    if (m_tabs->GetDocumentAt(i) == document) return true;
  return false;
}

// Use this rather than m_machiningDocument: a pointer whose document is no longer in the tab
// control is cleared here before anyone can follow it.
Machining::MachiningDocument* WeldmentDocument::GetMachiningDocument() {
  if (!iIsLive(m_machiningDocument)) m_machiningDocument = nullptr;
  return m_machiningDocument;
}

SheetMetal::SheetMetalDocument* WeldmentDocument::GetSheetMetalDocument() {
  if (!iIsLive(m_sheetMetalDocument)) m_sheetMetalDocument = nullptr;
  return m_sheetMetalDocument;
}

// Returns 0 for unsaved changes, 3 for an unmodified read-only template and 1 otherwise. The
// document's own state is decided first; then unsaved changes in an open machining or sheet metal
// document count as changes here. Without a template, or on a store error, the answer is 1.
int WeldmentDocument::GetSaveState() {
  if (!m_template) return 1;
  try {
    if (m_template->IsModified()) return 0;
    if (m_template->GetAccessState() == kWeldmentReadOnly) return 3;
  } catch (const TemplateErrorException&) {
    return 1;
  }
  if (Machining::MachiningDocument* machining = GetMachiningDocument())
    if (machining->GetSaveState() == 0) return 0;
  if (SheetMetal::SheetMetalDocument* sheetMetal = GetSheetMetalDocument())
    if (sheetMetal->GetSaveState() == 0) return 0;
  return 1;
}

// Store errors become an empty path, so the error messages that call this while handling another
// failure cannot throw again for that reason.
CString WeldmentDocument::GetTemplatePath() {
  if (!m_template) return CString();
  try {
    return m_template->GetTemplatePath();
  } catch (const TemplateErrorException&) {
    return CString();
  }
}

CString WeldmentDocument::GetFileName() {
  const CString path = GetTemplatePath();
  return path.IsEmpty() ? CString() : mvuGetFileTitle(path, false, false, false);
}

CString WeldmentDocument::GetCopyFileName(bool asProtectedCopy, bool withCost) {
  const CString path = GetTemplatePath();
  return path.IsEmpty() ? CString() : mvuGetFileTitle(path, true, asProtectedCopy, withCost);
}

// Callers must have checked m_tabs. The document goes into the tab control before it opens the
// file, and ownership goes with it; on failure it is removed again, so the caller's raw pointer
// may be kept only when this returns true.
bool WeldmentDocument::iOpenReferencedDocument(std::unique_ptr<mteCostingDocument> document, const CString& path) {
  mteCostingDocument* added = document.get();
  m_tabs->AddDocument(std::move(document));
  bool opened = false;
  CString reason;
  try {
    opened = added->OpenTemplate(path);
  } catch (const TemplateErrorException& error) {
    // A refusal that threw supplies its reason for the message below; a plain false leaves the
    // reason empty and the brackets out.
    reason = CString::FromUtf8(error.what());
  }
  if (opened) return true;
  m_tabs->RemoveDocument(added);
  iShowMessage(CString(kWeldmentUnableToOpenText) + u" " + path + (reason.IsEmpty() ? CString() : u" (" + reason + u")"));
  return false;
}

void WeldmentDocument::EditMachiningTemplate(const CString& path) {
  if (!m_template || !m_tabs) return;
  Machining::MachiningDocument* document = GetMachiningDocument();
  // A document already open on the same file, ignoring case, is just selected, which keeps its
  // unsaved edits. A different path replaces it.
  if (!document || document->GetTemplatePath().CompareNoCase(path.GetString()) != 0) {
    m_tabs->MachiningDocumentReplacing();
    auto made = std::make_unique<Machining::MachiningDocument>(m_languageModule, m_libraryModule);
    Machining::MachiningDocument* candidate = made.get();
    // Cleared before the attempt, so a failed open leaves no pointer to the document that was
    // replaced or removed.
    m_machiningDocument = nullptr;
    if (!iOpenReferencedDocument(std::move(made), path)) return;
    m_machiningDocument = candidate;
    // The machining document belongs to the tab control and can outlive this one. Its handlers
    // capture this, so they first test the weak pointer, which expires when the destructor resets
    // m_alive.
    const std::weak_ptr<int> alive = m_alive;
    candidate->SetSavedAsHandler([this, alive](const CString& newPath) {
      if (alive.expired() || !m_template) return;
      // Saving under another name moves the reference: the general page takes over the new path.
      if (m_generalTab) m_generalTab->SetMachiningTemplatePath(newPath);
    });
    candidate->SetSavedHandler([this, alive](int value) {
      if (alive.expired()) return;
      if (value && m_generalTab) m_generalTab->RefreshMachiningState();
    });
    m_tabs->SetMainKind(3);
    document = candidate;
  }
  // The tab control selects by index, so the document has to be searched for by its pointer.
  for (int i = 0; i < m_tabs->GetDocumentCount(); ++i)
    if (m_tabs->GetDocumentAt(i) == document) m_tabs->SelectDocument(i);
  m_tabs->SetMainKind(3);
}

// The sheet metal counterpart of EditMachiningTemplate, with the same rules for reuse, ownership
// and expiring handlers.
void WeldmentDocument::EditSheetMetalTemplate(const CString& path) {
  if (!m_template || !m_tabs) return;
  SheetMetal::SheetMetalDocument* document = GetSheetMetalDocument();
  if (!document || document->GetTemplatePath().CompareNoCase(path.GetString()) != 0) {
    m_tabs->SheetMetalDocumentReplacing();
    auto made = std::make_unique<SheetMetal::SheetMetalDocument>(m_languageModule, m_libraryModule);
    SheetMetal::SheetMetalDocument* candidate = made.get();
    m_sheetMetalDocument = nullptr;
    if (!iOpenReferencedDocument(std::move(made), path)) return;
    m_sheetMetalDocument = candidate;
    const std::weak_ptr<int> alive = m_alive;
    // Guarded by the weak pointer for the same reason as on the machining side: this handler may
    // be called after the weldment document is gone.
    candidate->SetSavedAsHandler([this, alive](const CString& newPath) {
      if (alive.expired() || !m_template) return;
      if (m_generalTab) m_generalTab->SetSheetMetalTemplatePath(newPath);
    });
    candidate->SetSavedHandler([this, alive](int value) {
      if (alive.expired()) return;
      if (value && m_generalTab) m_generalTab->RefreshSheetMetalState();
    });
    document = candidate;
  }
  for (int i = 0; i < m_tabs->GetDocumentCount(); ++i)
    if (m_tabs->GetDocumentAt(i) == document) m_tabs->SelectDocument(i);
  m_tabs->SetMainKind(3);
}

void WeldmentDocument::OnSheetMetalTemplateChosen(const CString& path) {
  if (!m_template) return;
  // The page has stored the chosen file's name; the store keeps bare names only.
  (void)path;
}

void WeldmentDocument::OnMachiningTemplateChosen(const CString& path) {
  if (!m_template) return;
  (void)path;
}

// ---- checks of a candidate template ----

WeldmentDocument::Candidate WeldmentDocument::iReadCandidate(bool sheetMetal, const CString& path) {
  // Defaults describe a candidate that did not open. The steps fill it in turn, so an error
  // halfway can leave opened set together with failed; readers must test failed first.
  Candidate c;
  try {
    std::shared_ptr<TemplateManagerInterface> manager = iTemplateManager();
    if (sheetMetal) {
      // Mode 1 opens the file plainly. The template lives only inside this block; what the checks
      // need is copied into the candidate.
      if (auto opened = OpenSheetMetalTemplateByMode(manager.get(), 1, path)) {
        c.opened = true;
        c.validDocType = opened->IsValidDocType();
        mvcTemplateInfo info;
        opened->GetTemplateInfo(info);
        // Sheet metal fills a record passed in, so one always exists after the call; the machining
        // side returns a pointer and sets record only if it is not null.
        c.record = true;
        c.version = info.version;
        c.units = info.units;
        c.currency = info.currency_code;
        c.readOnly = info.read_only;
        c.protectedCopy = info.protected_copy;
      }
    } else if (auto opened = Machining::OpenMachiningTemplateByMode(manager.get(), 1, path)) {
      c.opened = true;
      c.validDocType = opened->IsValidDocType();
      if (auto info = opened->GetTemplateInfo()) {
        c.record = true;
        c.version = info->version;
        c.units = info->units;
        c.currency = info->currency_code;
        c.readOnly = info->read_only;
        c.protectedCopy = info->protected_copy;
      }
    }
  } catch (const TemplateErrorException& error) {
    // The store refuses to open a later version at all: that candidate is one too new to use.
    c.failed = true;
    c.newer = WeldmentIsNewerVersionError(error);
  }
  return c;
}

namespace {

// Names, for one kind of referenced template, the flag each check writes and the latest version it
// accepts. Being pointers to members, they let iCheck serve both kinds with one body; a mix-up
// between the two tables would send results to the other side's flags.
struct WeldmentCheckSide {
  int GeneralTab::CheckFlags::*opened;
  int GeneralTab::CheckFlags::*tooNew;
  int GeneralTab::CheckFlags::*kindOk;
  int GeneralTab::CheckFlags::*readOnly;
  int GeneralTab::CheckFlags::*unitsMatch;
  int GeneralTab::CheckFlags::*currencyMatches;
  int GeneralTab::CheckFlags::*protectedCopy;
  int32_t latestVersion;
};

const WeldmentCheckSide kWeldmentSheetMetalCheck{&GeneralTab::CheckFlags::sheetMetalOpened,
                                         &GeneralTab::CheckFlags::sheetMetalTooNew,
                                         &GeneralTab::CheckFlags::sheetMetalKindOk,
                                         &GeneralTab::CheckFlags::sheetMetalReadOnly,
                                         &GeneralTab::CheckFlags::sheetMetalUnitsMatch,
                                         &GeneralTab::CheckFlags::sheetMetalCurrencyMatches,
                                         &GeneralTab::CheckFlags::sheetMetalProtectedCopy,
                                         WeldmentDocument::kLatestSheetMetalVersion};
const WeldmentCheckSide kWeldmentMachiningCheck{&GeneralTab::CheckFlags::machiningOpened,
                                        &GeneralTab::CheckFlags::machiningTooNew,
                                        &GeneralTab::CheckFlags::machiningKindOk,
                                        &GeneralTab::CheckFlags::machiningReadOnly,
                                        &GeneralTab::CheckFlags::machiningUnitsMatch,
                                        &GeneralTab::CheckFlags::machiningCurrencyMatches,
                                        &GeneralTab::CheckFlags::machiningProtectedCopy,
                                        WeldmentDocument::kLatestMachiningVersion};

}  // namespace

// Answers one question about a candidate file by writing into the general page's flags; nothing is
// returned. It first resets the flags of that question, then reads the file, then sets the result,
// so a file that cannot be read leaves the reset values.
void WeldmentDocument::iCheck(bool sheetMetal, CheckKind kind, const CString& path) {
  if (!m_template || !m_generalTab) return;
  const WeldmentCheckSide& side = sheetMetal ? kWeldmentSheetMetalCheck : kWeldmentMachiningCheck;
  GeneralTab::CheckFlags& flags = m_generalTab->Flags();
  switch (kind) {
    case CheckKind::Version: flags.*side.opened = 0; flags.*side.tooNew = 0; break;
    case CheckKind::ReadOnly:
      flags.*side.readOnly = 0;
      // -1 means no answer yet; it changes to 0 or 1 only when the candidate's record could be
      // read.
      flags.*side.protectedCopy = -1;
      break;
    case CheckKind::Units: flags.*side.unitsMatch = 0; break;
    case CheckKind::Currency: flags.*side.currencyMatches = 0; break;
    // Not reset: a candidate that fails with an error leaves the kind flag at its earlier value.
    case CheckKind::Kind: break;
  }
  const Candidate c = iReadCandidate(sheetMetal, path);
  if (c.failed) {
    // The store refused the file as too new: tooNew becomes 1 while opened stays 0, so the page
    // can tell this from a file that is merely unreadable.
    if (kind == CheckKind::Version && c.newer) flags.*side.tooNew = 1;
    return;
  }
  // This document's own settings, needed by the units and currency checks. If they cannot be read,
  // own stays null and both report no match.
  std::unique_ptr<WeldmentTemplateInfo> own;
  try {
    own = iInfo();
  } catch (const TemplateErrorException&) {
  }
  switch (kind) {
    case CheckKind::Version:
      flags.*side.opened = c.opened ? 1 : 0;
      // A candidate at exactly latestVersion is fine; one version higher sets the flag.
      flags.*side.tooNew = c.record && c.version > side.latestVersion ? 1 : 0;
      break;
    // Only a file that opened with the wrong document type gives 0. One that did not open gives 1,
    // since that failure is reported by the version check's opened flag.
    case CheckKind::Kind: flags.*side.kindOk = c.opened && !c.validDocType ? 0 : 1; break;
    case CheckKind::ReadOnly:
      flags.*side.readOnly = c.record && c.readOnly ? 1 : 0;
      if (c.record) flags.*side.protectedCopy = c.protectedCopy ? 1 : 0;
      break;
    case CheckKind::Units: flags.*side.unitsMatch = c.record && own && own->units == c.units ? 1 : 0; break;
    case CheckKind::Currency:
      flags.*side.currencyMatches = c.record && own && own->currency_code == c.currency ? 1 : 0;
      break;
  }
}

// The page's events carry just a path, so each of these handlers fixes the side (true for sheet
// metal) and the question, and iCheck does the work.
void WeldmentDocument::CheckSheetMetalUnits(const CString& path) { iCheck(true, CheckKind::Units, path); }
void WeldmentDocument::CheckMachiningUnits(const CString& path) { iCheck(false, CheckKind::Units, path); }
void WeldmentDocument::CheckSheetMetalVersion(const CString& path) { iCheck(true, CheckKind::Version, path); }
void WeldmentDocument::CheckMachiningVersion(const CString& path) { iCheck(false, CheckKind::Version, path); }
void WeldmentDocument::CheckSheetMetalReadOnly(const CString& path) { iCheck(true, CheckKind::ReadOnly, path); }
void WeldmentDocument::CheckMachiningReadOnly(const CString& path) { iCheck(false, CheckKind::ReadOnly, path); }
void WeldmentDocument::CheckSheetMetalCurrency(const CString& path) { iCheck(true, CheckKind::Currency, path); }
void WeldmentDocument::CheckMachiningCurrency(const CString& path) { iCheck(false, CheckKind::Currency, path); }
void WeldmentDocument::CheckSheetMetalKind(const CString& path) { iCheck(true, CheckKind::Kind, path); }
void WeldmentDocument::CheckMachiningKind(const CString& path) { iCheck(false, CheckKind::Kind, path); }

}  // namespace Weldment
